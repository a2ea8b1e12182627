// Zips of chunks: every entry that loads is stored in package.preload under its module name, so
// `require` finds it before any file; the archive itself may be enciphered.
#include "chunk_fixture.h"

#include "host/loader/LuaLoadChunksFromZIP.h"

#include "base/Log.h"
#include "base/ZipFile.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

namespace loadertest {
namespace {

// The lines the engine logs while a test listens.
std::string g_logged;
void keepLogLine(const char* line) { g_logged += std::string(line) + "\n"; }

class ZipChunksTest : public ChunkFixture {
protected:
    void SetUp() override {
        ChunkFixture::SetUp();
        eval(
            "for k in pairs(package.preload) do if k:find('^game') then package.preload[k] = nil "
            "end end; "
            "for k in pairs(package.loaded) do if k:find('^game') then package.loaded[k] = nil end "
            "end");
        archive =
            makeZip(dir / "scripts.zip",
                    {
                        {"game/", ""},
                        {"game/ui/menu.lua", "return 'menu'"},
                        {"game/net.luac", encipher("return 'net'")},
                        {"game\\win\\panel.lua", "return 'panel'"},
                        {"game/broken.lua", "return +"},
                        {"game/undecipherable.luac", encipher("return 1", "another key 12345")},
                        {"game/empty.lua", ""},
                    });
    }

    // Calls the script function's body with the given arguments; answers its results as text.
    std::string preload(std::initializer_list<const char*> args) {
        for (const char* arg : args) lua_pushstring(L, arg);
        int results = stack->preloadZipChunks(L);
        std::string text = std::to_string(results) + ":";
        for (int i = 1; i <= lua_gettop(L); ++i) text += lua_toboolean(L, i) ? "true" : "false";
        lua_settop(L, 0);
        return text;
    }

    std::string preloaded() {
        return eval(
            "local names = {} for k in pairs(package.preload) do if k:find('^game') then "
            "names[#names + 1] = k end end "
            "table.sort(names) return table.concat(names, ' ')");
    }

    std::string archive;
};

TEST_F(ZipChunksTest, EntriesThatLoadArePreloadedUnderTheirModuleNames) {
    std::string path = (dir / "scripts.zip").string();
    g_logged.clear();
    cocos2d::setLogObserver(keepLogLine);
    EXPECT_EQ(preload({path.c_str()}), "1:true");
    cocos2d::setLogObserver(nullptr);
    EXPECT_EQ(preloaded(), "game.net game.ui.menu game.win.panel");
    // The entries left out are logged with the reason, so a later require that misses them can be
    // traced to the archive.
    for (const char* reason :
         {"game.broken' left out: [string \"game.broken\"]:1: unexpected symbol",
          "game.undecipherable' left out: game.undecipherable: enciphered chunk does not decipher"})
        EXPECT_NE(g_logged.find(reason), std::string::npos) << g_logged;
    EXPECT_EQ(
        eval("return require('game.ui.menu') .. require('game.net') .. require('game.win.panel')"),
        "menunetpanel");
}

TEST_F(ZipChunksTest, TheScriptFunctionPreloadsFromLua) {
    lua_pushcfunction(L, lua_cocos2dx_LuaLoadChunksFromZIP);
    lua_setglobal(L, "LuaLoadChunksFromZIP");
    std::string path = (dir / "scripts.zip").string();
    EXPECT_EQ(eval("return select('#', LuaLoadChunksFromZIP())"), "0");
    // Every byte of the path counts: one holding a zero byte names no file.
    EXPECT_EQ(eval("return LuaLoadChunksFromZIP([[" + path + "]] .. '\\0.zip')"), "false");
    EXPECT_EQ(preloaded(), "");
    EXPECT_EQ(eval("return LuaLoadChunksFromZIP([[" + path + "]]) and require('game.net')"), "net");
    eval("LuaLoadChunksFromZIP = nil");
}

TEST_F(ZipChunksTest, AnEncipheredArchiveIsDecipheredFirst) {
    std::string path = write("sealed.zip", encipher(archive));
    EXPECT_TRUE(stack->preloadZipFile(path.c_str()));
    EXPECT_EQ(preloaded(), "game.net game.ui.menu game.win.panel");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ZipChunksTest, PathsThatGiveNoArchiveAnswerFalse) {
    std::string notZip = write("plain.txt", "this is no archive");
    std::string wrongKey = write("sealed.zip", encipher(archive, "another key 12345"));
    std::string path = (dir / "scripts.zip").string();
    std::string missing = (dir / "missing.zip").string();
    struct Case {
        const char* name;
        std::initializer_list<const char*> args;
        const char* outcome;
    } cases[] = {
        {"no argument", {}, "0:"},
        {"missing file", {missing.c_str()}, "1:false"},
        {"not an archive", {notZip.c_str()}, "1:false"},
        {"enciphered with another key", {wrongKey.c_str()}, "1:false"},
        {"the last argument counts", {path.c_str(), notZip.c_str()}, "1:false"},
    };
    for (const Case& c : cases) EXPECT_EQ(preload(c.args), c.outcome) << c.name;
    EXPECT_EQ(preloaded(), "");
}

// An archive that holds a module twice (a zip appended to) preloads the later entry's chunk.
TEST_F(ZipChunksTest, AModuleHeldTwiceIsPreloadedFromTheLaterEntry) {
    std::string path = (dir / "twice.zip").string();
    makeZip(path, {{"game/twice.lua", "return 'older'"},
                   {"game/other.lua", "return 'other'"},
                   {"game/twice.lua", "return 'newer'"}});
    EXPECT_EQ(preload({path.c_str()}), "1:true");
    EXPECT_EQ(preloaded(), "game.other game.twice");
    EXPECT_EQ(eval("return require('game.twice') .. require('game.other')"), "newerother");
}

// Entry names at and past 1,024 bytes (the zip format allows 65,535) are read whole, within the
// length the archive gives: the module of each loads under its full name.
TEST_F(ZipChunksTest, LongEntryNamesAreReadWhole) {
    const std::string atLimit = "game/" + std::string(1024 - 9, 'a') + ".lua";  // 1,024 bytes
    const std::string past = "game/" + std::string(3000, 'b') + ".lua";
    ASSERT_EQ(atLimit.size(), 1024u);
    std::string path = (dir / "long.zip").string();
    makeZip(path, {{atLimit, "return 'at the limit'"},
                   {past, "return 'past it'"},
                   {"game/short.lua", "return 'short'"}});
    EXPECT_EQ(preload({path.c_str()}), "1:true");
    const std::string atModule = "game." + std::string(1024 - 9, 'a');
    const std::string pastModule = "game." + std::string(3000, 'b');
    EXPECT_EQ(preloaded(), atModule + " " + pastModule + " game.short");
    EXPECT_EQ(eval("return require('" + atModule + "') .. '|' .. require('" + pastModule + "')"),
              "at the limit|past it");
}

// An entry without a name is no module; the entries after it still load.
TEST_F(ZipChunksTest, AnEntryWithoutANameDoesNotEndTheListing) {
    std::string path = (dir / "unnamed.zip").string();
    makeZip(path, {{"game/first.lua", "return 'first'"},
                   {"", "return 'nameless'"},
                   {"game/after.lua", "return 'after'"}});
    EXPECT_EQ(preload({path.c_str()}), "1:true");
    EXPECT_EQ(preloaded(), "game.after game.first");
    EXPECT_EQ(eval("return package.preload[''] == nil"), "true");
}

// An entry name is cut at its last ".lua", so a folder's ".lua" stays part of the module name.
TEST_F(ZipChunksTest, ModuleNamesEndAtTheLastLuaOfTheEntryName) {
    std::string path = (dir / "folders.zip").string();
    makeZip(path, {{"game/old.lua.d/util.lua", "return 'util'"}});
    EXPECT_EQ(preload({path.c_str()}), "1:true");
    EXPECT_EQ(preloaded(), "game.old.lua.d.util");
}

// Without a preload table there is nowhere to put the chunks: the answer is false.
TEST_F(ZipChunksTest, WithoutAPreloadTableTheAnswerIsFalse) {
    std::string path = (dir / "scripts.zip").string();
    eval("saved_preload = package.preload; package.preload = nil");
    EXPECT_EQ(preload({path.c_str()}), "1:false");
    eval("package.preload = saved_preload; saved_preload = nil");
    EXPECT_EQ(preloaded(), "");
}

TEST(ZipFileTest, ListsEntriesInOrderAndReadsTheirBytes) {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("host-zipfile-" + std::to_string(::getpid()) + ".zip");
    std::string big(100000, 'x');
    std::string bytes = makeZip(path, {{"a.txt", "alpha"}, {"dir/", ""}, {"dir/b.bin", big}});

    for (cocos2d::ZipFile* zip : {new cocos2d::ZipFile(path.string()),
                                  cocos2d::ZipFile::createWithBuffer(bytes.data(), bytes.size())}) {
        ASSERT_TRUE(zip && zip->isOpen());
        std::string names;
        for (std::string name = zip->getFirstFilename(); !name.empty();
             name = zip->getNextFilename())
            names += name + ";";
        EXPECT_EQ(names, "a.txt;dir/;dir/b.bin;");
        ssize_t size = 0;
        unsigned char* data = zip->getFileData("dir/b.bin", &size);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size_t(size)), big);
        std::free(data);
        EXPECT_EQ(zip->getFileData("dir/", &size), nullptr);
        EXPECT_EQ(zip->getFileData("missing", &size), nullptr);
        EXPECT_EQ(size, 0);
        EXPECT_TRUE(zip->setFilter("dir/"));
        EXPECT_EQ(zip->getFirstFilename(), "dir/");
        EXPECT_FALSE(zip->fileExists("a.txt"));
        delete zip;
    }
    EXPECT_EQ(cocos2d::ZipFile::createWithBuffer(bytes.data(), 10), nullptr);
    EXPECT_FALSE(cocos2d::ZipFile("/nonexistent/file.zip").isOpen());
    std::filesystem::remove(path);
}

// Where an archive holds a name twice, the walk reads each entry's own bytes (an unpacker writes
// them in order, so the later one stays), while a read by name answers the first; an empty entry
// and the end of the walk answer as by name.
TEST(ZipFileTest, TheWalkReadsTheEntryItIsAt) {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("host-zipwalk-" + std::to_string(::getpid()) + ".zip");
    const std::string bytes =
        makeZip(path, {{"a.txt", "first"}, {"empty", ""}, {"a.txt", "second"}});
    std::filesystem::remove(path);
    std::unique_ptr<cocos2d::ZipFile> zip(
        cocos2d::ZipFile::createWithBuffer(bytes.data(), bytes.size()));
    ASSERT_TRUE(zip && zip->isOpen());
    // The bytes a read answers ("null" for none), freed.
    const auto text = [](unsigned char* data, const ssize_t& size) {
        std::string s = data ? std::string(reinterpret_cast<char*>(data), size_t(size)) : "null";
        std::free(data);
        return s;
    };
    std::string walked;
    ssize_t size = 0;
    for (std::string name = zip->getFirstFilename(); !name.empty(); name = zip->getNextFilename()) {
        unsigned char* data = zip->getCurrentFileData(&size);
        walked +=
            name + "=" + text(data, size) + (zip->isCurrentEntryEmpty() ? "(empty)" : "") + ";";
    }
    EXPECT_EQ(walked, "a.txt=first;empty=null(empty);a.txt=second;");
    EXPECT_EQ(zip->getCurrentFileData(&size), nullptr) << "the walk has ended";
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(zip->isCurrentEntryEmpty());
    unsigned char* first = zip->getFileData("a.txt", &size);
    EXPECT_EQ(text(first, size), "first");
}

// The peak of the process's address space, in bytes.
size_t peakAddressSpace() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmPeak:", 0) == 0) return size_t(std::stoull(line.substr(7))) << 10;
    return 0;
}

// The 32-bit little-endian word at `at` of the archive's bytes becomes `value`.
void patchWord(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = char(value >> (8 * i));
}

// An entry may declare up to 2 GB (and its header up to 4 GB) whatever it holds: one that declares
// more than it holds is refused with a log line, without memory for what it declares; the
// entries beside it still read.
TEST(ZipFileTest, AnEntryIsReadWithinWhatItHoldsNotWhatItDeclares) {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("host-zipsize-" + std::to_string(::getpid()) + ".zip");
    const std::string honest = makeZip(path, {{"lie.bin", "hello"}, {"after.txt", "still read"}});
    std::filesystem::remove(path);
    const struct {
        const char* name;
        uint32_t declared;
        const char* logged;
    } cases[] = {
        {"declares 2 GB", 0x7FFFFFF0u, "declares 2147483632 bytes but holds 5; refused"},
        {"declares past 2 GB", 0xFFFFFFF0u, "declares 4294967280 bytes, more than"},
        {"declares one byte more", 6, "declares 6 bytes but holds 5; refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = honest;
        // The local header's uncompressed size (offset 22) and the central directory's (24).
        patchWord(bytes, 22, c.declared);
        const size_t central = bytes.find("PK\x01\x02");
        ASSERT_NE(central, std::string::npos);
        patchWord(bytes, central + 24, c.declared);
        std::unique_ptr<cocos2d::ZipFile> zip(
            cocos2d::ZipFile::createWithBuffer(bytes.data(), bytes.size()));
        ASSERT_TRUE(zip);

        g_logged.clear();
        cocos2d::setLogObserver(keepLogLine);
        const size_t peakBefore = peakAddressSpace();
        ssize_t size = -1;
        unsigned char* data = zip->getFileData("lie.bin", &size);
        const size_t peakAfter = peakAddressSpace();
        cocos2d::setLogObserver(nullptr);
        EXPECT_EQ(data, nullptr);
        std::free(data);
        EXPECT_EQ(size, 0);
        EXPECT_LT(peakAfter - peakBefore, size_t{64} << 20);
        EXPECT_NE(g_logged.find("'lie.bin' " + std::string(c.logged)), std::string::npos)
            << g_logged;

        data = zip->getFileData("after.txt", &size);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size_t(size)), "still read");
        std::free(data);
    }
}

}  // namespace
}  // namespace loadertest
