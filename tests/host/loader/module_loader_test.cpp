// `require` finds modules along package.path through the file utilities, ".luac" before ".lua"
// in each entry, enciphered or plain.
#include "chunk_fixture.h"

#include "host/loader/ModuleLoader.h"

#include <algorithm>

namespace loadertest {
namespace {

class ModuleLoaderTest : public ChunkFixture {
protected:
    void SetUp() override {
        ChunkFixture::SetUp();
        eval("saved_path = package.path");
    }
    void TearDown() override {
        eval(
            "package.path = saved_path; for k in pairs(package.loaded) do if k:find('^app') then "
            "package.loaded[k] = nil end end");
        ChunkFixture::TearDown();
    }

    void setPath(const std::string& entries) { eval("package.path = [[" + entries + "]]"); }

    std::string require(const std::string& name) { return eval("return require('" + name + "')"); }
};

TEST_F(ModuleLoaderTest, ModulesAreFoundAsLuacBeforeLuaInEachPathEntry) {
    std::string first = (dir / "first").string();
    std::string second = (dir / "second").string();
    write("first/app/views/Main.luac", "return 'first luac'");
    write("first/app/views/Main.lua", "return 'first lua'");
    write("first/app/Only.lua", "return 'only lua'");
    write("second/app/Later.lua", "return 'second entry'");
    write("second/app/views/Main.luac", "return 'second luac'");
    write("first/app/Sealed.luac", encipher("return 'deciphered'"));
    write("first/app/luacheck/Main.lua", "return 'cut at the last luac'");
    setPath(first + "/?.lua;" + second + "/?.lua");

    struct Case {
        const char* name;
        const char* outcome;
    } cases[] = {
        {"app.views.Main", "first luac"},
        {"app.Only", "only lua"},
        {"app.Later", "second entry"},
        {"app.Sealed", "deciphered"},
        {"app.Only.lua", "only lua"},
        {"app.Sealed.luac", "deciphered"},
        {"app.luacheck.Main.luac", "cut at the last luac"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(require(c.name), c.outcome) << c.name;
        eval("package.loaded['" + std::string(c.name) + "'] = nil");
    }
}

TEST_F(ModuleLoaderTest, APathEntryWithoutQuestionMarkOrWithDotSlashIsAPrefix) {
    write("lib/app/Prefixed.lua", "return 'prefixed'");
    setPath("./nothing/here/?.lua;" + (dir / "lib/").string());
    EXPECT_EQ(require("app.Prefixed"), "prefixed");
}

// A name that starts with a dot turns into a path that starts with "/"; behind an empty prefix
// ("./?.lua") it must stay relative to the search paths, not name a file from the root.
TEST_F(ModuleLoaderTest, ALeadingDotNeverMakesTheModulePathAbsolute) {
    write("escape.lua", "return 'outside the search paths'");
    write("lib/inside.lua", "return 'inside'");
    std::string dotted = dir.string();
    ASSERT_EQ(dotted.find('.'), std::string::npos) << dotted;
    std::replace(dotted.begin(), dotted.end(), '/', '.');

    setPath("./?.lua");
    std::string escaped = require(dotted + ".escape");
    EXPECT_NE(escaped.find("not found"), std::string::npos) << escaped;

    setPath((dir / "lib").string() + "/?.lua");
    EXPECT_EQ(require(".inside"), "inside");
}

// Every byte of a module name counts: a name holding a zero byte names no file, though the part
// before that byte names one.
TEST_F(ModuleLoaderTest, ANameHoldingAZeroByteNamesNoFile) {
    write("src/app/Main.lua", "return 'main'");
    setPath((dir / "src").string() + "/?.lua");
    lua_pushcfunction(L, lua_module_loader);
    lua_setglobal(L, "searcher");
    EXPECT_EQ(eval("return type(searcher('app.Main'))"), "function");
    EXPECT_EQ(eval("return select('#', searcher('app.Main\\0.x'))"), "0");
    eval("searcher = nil");
}

TEST_F(ModuleLoaderTest, LoadErrorsAndMissingModulesReachRequiresReport) {
    write("src/app/Broken.lua", "return +");
    write("src/app/Sealed.luac", encipher("return 1", "another key 12345"));
    write("src/app/SealedBroken.luac", encipher("return +"));
    setPath((dir / "src").string() + "/?.lua");

    std::string syntax = require("app.Broken");
    EXPECT_EQ(syntax.rfind("error: ", 0), 0u) << syntax;
    EXPECT_NE(syntax.find("Broken.lua"), std::string::npos) << syntax;
    EXPECT_NE(syntax.find("unexpected symbol near"), std::string::npos) << syntax;

    // A deciphered chunk is named by its file, like a plain one.
    std::string sealedSyntax = require("app.SealedBroken");
    EXPECT_NE(sealedSyntax.find("SealedBroken.luac"), std::string::npos) << sealedSyntax;
    EXPECT_NE(sealedSyntax.find("unexpected symbol near"), std::string::npos) << sealedSyntax;

    std::string sealed = require("app.Sealed");
    EXPECT_NE(sealed.find("does not decipher with the script key"), std::string::npos) << sealed;

    // A file that reads as nothing (an empty one) is no module either.
    write("src/app/Empty.luac", "");
    for (const char* name : {"app.Missing", "app.Empty"}) {
        std::string missing = require(name);
        EXPECT_EQ(missing.rfind("error: ", 0), 0u) << missing;
        EXPECT_NE(missing.find("module '" + std::string(name) + "' not found"), std::string::npos)
            << missing;
    }

    EXPECT_EQ(eval("return (pcall(require))"), "false");
}

// A chunk whose plain text is compiled code loads like one whose plain text is source.
TEST_F(ModuleLoaderTest, EncipheredCompiledChunksLoad) {
    ASSERT_EQ(luaL_loadstring(L, "return 'compiled'"), 0);
    std::string compiled;
    lua_dump(
        L,
        [](lua_State*, const void* p, size_t n, void* out) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(p), n);
            return 0;
        },
        &compiled);
    lua_settop(L, 0);
    write("src/app/Compiled.lua", encipher(compiled));
    write("src/app/Plain.luac", compiled);
    setPath((dir / "src").string() + "/?.lua");
    EXPECT_EQ(require("app.Compiled"), "compiled");
    EXPECT_EQ(require("app.Plain"), "compiled");
}

}  // namespace
}  // namespace loadertest
