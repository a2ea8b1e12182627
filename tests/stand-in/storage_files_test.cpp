// The storage-folder steps of the assets updaters: which relative paths stay inside the folder,
// and what unpacking a downloaded archive writes there (damaged entry names included).

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/ZipFile.h"
#include "extensions/assets/StorageFiles.h"

namespace {

namespace fs = std::filesystem;
using cocos2d::extension::assets::staysInside;
using cocos2d::extension::assets::unpackZip;

TEST(StorageFiles, PathsThatStayInside) {
    using namespace std::string_literals;
    const std::pair<std::string, bool> cases[] = {
        {"res/a.txt", true},
        {"a..b/c", true},
        {"..a/b", true},
        {"a/b..", true},
        {"./a", true},
        {"", false},
        {"/etc/passwd", false},
        {"\\a", false},
        {"../a", false},
        {"a/../../b", false},
        {"a\\..\\b", false},
        {"a/..", false},
        {"..", false},
        // File names end at a zero byte: what follows it is never what gets written.
        {"a\0b"s, false},
        {"a/..\0x"s, false},
        {"res/a.txt\0"s, false},
    };
    for (const auto& [path, inside] : cases) {
        std::string shown;
        for (char c : path) shown += c ? std::string(1, c) : "\\0";
        EXPECT_EQ(staysInside(path), inside) << shown;
    }
}

// What the manifest updater fetches (http and https, the scheme in any case, with something after
// it) and which manifest digests it checks (32 hexadecimal digits, in any case).
TEST(StorageFiles, HttpUrlsAndDigests) {
    using cocos2d::extension::assets::isHttpUrl;
    using cocos2d::extension::assets::looksLikeMd5;
    const std::pair<const char*, bool> urls[] = {
        {"http://a/b", true}, {"HTTPS://a", true},  {"Http://a", true},   {"http://", false},
        {"https://", false},  {"ftp://a", false},   {"file:///a", false}, {"httpx://a", false},
        {"", false},          {" http://a", false}, {"https:/a", false},
    };
    for (const auto& [url, http] : urls) EXPECT_EQ(isHttpUrl(url), http) << url;
    const std::pair<std::string, bool> digests[] = {
        {"0123456789abcdef0123456789ABCDEF", true},
        {"0123456789abcdef0123456789abcde", false},
        {"0123456789abcdef0123456789abcdef0", false},
        {"0123456789abcdef0123456789abcdeg", false},
        {"", false},
    };
    for (const auto& [digest, md5] : digests) EXPECT_EQ(looksLikeMd5(digest), md5) << digest;
}

// Writes a zip of stored entries with minizip; a '#' in a name becomes a zero byte afterwards
// (minizip takes C strings).
std::string zipWithNames(const fs::path& path,
                         const std::vector<std::pair<std::string, std::string>>& entries) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(zip, nullptr);
    for (const auto& [name, bytes] : entries) {
        zip_fileinfo info{};
        EXPECT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        0, 0, 0),
                  ZIP_OK);
        if (!bytes.empty()) zipWriteInFileInZip(zip, bytes.data(), unsigned(bytes.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    std::ifstream in(path, std::ios::binary);
    std::string archive((std::istreambuf_iterator<char>(in)), {});
    for (char& c : archive)
        if (c == '#') c = '\0';
    return archive;
}

std::set<std::string> filesUnder(const fs::path& folder) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.insert(entry.path().lexically_relative(folder).string());
    return files;
}

// An entry whose name holds a zero byte is skipped: writing it would put its bytes under the name
// cut there, past the temporary file, over another entry's file or as a file where the archive
// names none. The others are unpacked.
TEST(StorageFiles, UnpackingSkipsNamesWithAZeroByte) {
    const fs::path folder =
        fs::temp_directory_path() / ("storage_files_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "store");
    const std::string archive = zipWithNames(folder / "a.zip", {{"res/kept.txt", "kept"},
                                                                {"res/cut#.lua", "cut"},
                                                                {"res/kept.txt#x", "over"},
                                                                {"b", "b"}});
    std::unique_ptr<cocos2d::ZipFile> zip(
        cocos2d::ZipFile::createWithBuffer(archive.data(), archive.size()));
    ASSERT_TRUE(zip);
    const std::string store = (folder / "store").string() + "/";
    EXPECT_TRUE(unpackZip(*zip, store, "test"));
    EXPECT_EQ(filesUnder(folder / "store"), (std::set<std::string>{"res/kept.txt", "b"}));
    std::ifstream kept(folder / "store/res/kept.txt", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), "kept");
    fs::remove_all(folder);
}

}  // namespace
