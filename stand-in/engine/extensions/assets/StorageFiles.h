#pragma once
// File steps the assets managers share: keeping downloaded paths inside the storage folder,
// writing files, unpacking zip archives, checking URLs and digests.

#include <string>

namespace cocos2d {
class ZipFile;
}

namespace cocos2d::extension::assets {

// A relative path that stays inside the folder it is joined to: not empty, not absolute, without
// a ".." part (either slash separates parts) and without a zero byte.
bool staysInside(const std::string& relative);

// Writes the bytes to the path through a temporary file renamed into place, making the missing
// folders on the way. False when any step fails (nothing is left half written).
bool writeFile(const std::string& path, const std::string& bytes);

// Unpacks every entry of the archive, in archive order, into folder (which ends with a slash): a
// name the archive holds twice ends with its later entry's bytes. An entry whose name would leave
// the folder is skipped and logged with `who`. False when an entry cannot be read or written.
bool unpackZip(ZipFile& zip, const std::string& folder, const char* who);

// True for an http:// or https:// URL (scheme in any case).
bool isHttpUrl(const std::string& url);

// The MD5 digest of the bytes as 32 lowercase hex digits.
std::string md5Hex(const std::string& bytes);

// The MD5 digest of the file's bytes, read in pieces; empty when it cannot be read.
std::string md5FileHex(const std::string& path);

// True when the text is 32 hex digits (either case): a digest that can be checked.
bool looksLikeMd5(const std::string& text);

}  // namespace cocos2d::extension::assets
