/*
 * Implements the file steps shared by the assets managers on top of std::filesystem, C stdio and
 * OpenSSL's EVP digest calls. staysInside checks names taken from archives and manifests before
 * they are joined to a folder. unpackZip applies it to each entry and writes each entry with
 * writeFile, which is also how manifests are saved. The digest helpers return lowercase hex, or an
 * empty string when they fail.
 */
#include "extensions/assets/StorageFiles.h"

#include <openssl/evp.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/Log.h"
#include "base/ZipFile.h"
#include "network/TlsThroughExit.h"

namespace cocos2d::extension::assets {

namespace fs = std::filesystem;

bool staysInside(const std::string& relative) {
    // A leading slash or backslash marks an absolute path and is refused.
    if (relative.empty() || relative[0] == '/' || relative[0] == '\\') return false;
    // The file calls end a name at its first zero byte: an archive entry "a.txt\0x" would be
    // written as "a.txt", and "dir/..\0x" would name the folder above.
    if (relative.find('\0') != std::string::npos) return false;
    size_t start = 0;
    // The <= lets an empty last part after a trailing separator be visited as well. Only a part of
    // exactly two dots is refused: "a/../b" fails at its second part, while "a..b" and "..." pass.
    while (start <= relative.size()) {
        size_t end = relative.find_first_of("/\\", start);
        if (end == std::string::npos) end = relative.size();
        if (end - start == 2 && relative.compare(start, 2, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::error_code error;
    const fs::path target(path);
    // The folder error is not checked here; a folder that is still missing makes the fopen below
    // fail instead.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), error);
    // Writing to a side file and renaming it means the file at path is never seen half written.
    const std::string temporary = path + ".part";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        // After a short write or a failed close, the partial side file is removed.
        std::remove(temporary.c_str());
        return false;
    }
    // std::filesystem::rename replaces an existing file at the target.
    fs::rename(temporary, target, error);
    if (error) std::remove(temporary.c_str());
    return !error;
}

bool unpackZip(ZipFile& zip, const std::string& folder, const char* who) {
    if (!zip.isOpen()) return false;
    // The loop ends when the archive returns an empty name.
    for (std::string name = zip.getFirstFilename(); !name.empty(); name = zip.getNextFilename()) {
        if (!staysInside(name)) {
            cocos2d::log("%s: the archive entry '%s' leaves the storage folder; skipped", who,
                         name.c_str());
            continue;
        }
        const std::string path = folder + name;
        // An entry ending in '/' is a folder: it is created, not written.
        if (name.back() == '/') {
            std::error_code error;
            fs::create_directories(path, error);
            if (error) return false;
            continue;
        }
        // Each entry's own bytes: an archive may hold a name twice, and the later entry is the
        // one that stays (a damaged one fails the unpacking).
        ssize_t size = 0;
        unsigned char* data = zip.getCurrentFileData(&size);
        // Null data is an error only when the entry is not empty; an empty entry becomes a
        // zero-byte file.
        if (!data && !zip.isCurrentEntryEmpty()) {
            cocos2d::log("%s: the archive entry '%s' does not read; nothing more is unpacked", who,
                         name.c_str());
            return false;
        }
        const std::string bytes(reinterpret_cast<const char*>(data), data ? size : 0);
        // The entry's buffer is released with free once its bytes have been copied into the
        // string.
        std::free(data);
        if (!writeFile(path, bytes)) return false;
    }
    return true;
}

bool isHttpUrl(const std::string& url) {
    auto starts = [&url](const char* scheme) {
        const std::string s(scheme);
        if (url.size() <= s.size()) return false;
        for (size_t i = 0; i < s.size(); ++i) {
            // Only the URL side is lowered, since the scheme literals are already lowercase.
            if (std::tolower(static_cast<unsigned char>(url[i])) != s[i]) return false;
        }
        return true;
    };
    return starts("http://") || starts("https://");
}

namespace {

std::string hex(const unsigned char* digest, unsigned int length) {
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // Each byte gives its high nibble, then its low nibble; for example, 0xA7 gives "a7".
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 15];
    }
    return text;
}

}  // namespace

std::string md5Hex(const std::string& bytes) {
    network::keepLinkedTlsThroughExit();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // An empty string signals a digest failure, and looksLikeMd5 rejects it.
    if (!EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr)) return "";
    return hex(digest, length);
}

std::string md5FileHex(const std::string& path) {
    network::keepLinkedTlsThroughExit();
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return "";
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    bool ok = context && EVP_DigestInit_ex(context, EVP_md5(), nullptr);
    // The file is hashed through this 64 KiB buffer and is never held whole in memory.
    char buffer[1 << 16];
    size_t n;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        ok = EVP_DigestUpdate(context, buffer, n);
    }
    // A read error ends the loop just as end of file does, so ferror is what tells the two apart.
    ok = ok && !std::ferror(in);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    ok = ok && EVP_DigestFinal_ex(context, digest, &length);
    // The context and the file are both released whether the digest worked or not.
    EVP_MD_CTX_free(context);
    std::fclose(in);
    return ok ? hex(digest, length) : "";
}

bool looksLikeMd5(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

}  // namespace cocos2d::extension::assets
