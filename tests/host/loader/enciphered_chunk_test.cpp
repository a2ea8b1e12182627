// Chunks that begin with the tag are deciphered with the script key before Lua sees them; a
// tagged chunk that does not decipher fails with a clear error instead of loading as nothing.
#include "chunk_fixture.h"

#include "host/engine/ScriptCipherSetting.h"

namespace loadertest {
namespace {

// A chunk of exactly n bytes: blanks below 9 bytes (a chunk that does nothing), else "return 42"
// padded.
std::string chunkOfLength(size_t n) {
    return n < 9 ? std::string(n, ' ') : "return 42" + std::string(n - 9, ' ');
}

TEST_F(ChunkFixture, TaggedChunksOfEveryLengthClassLoadAfterDeciphering) {
    for (size_t n = 0; n <= 17; ++n) {
        std::string plain = chunkOfLength(n);
        EXPECT_EQ(load(encipher(plain)), n < 9 ? "nil" : "42") << "plain length " << n;
        EXPECT_EQ(load(plain), n < 9 ? "nil" : "42") << "plain length " << n;
    }
}

TEST_F(ChunkFixture, ChunksThatDoNotDecipherFailWithAClearError) {
    const std::string undecipherable =
        "error: chunk: enciphered chunk does not decipher with the script key";
    struct Case {
        const char* name;
        std::string bytes;
        std::string outcome;
    } cases[] = {
        {"another key", encipher("return 1", "another key 12345"), undecipherable},
        {"the tag alone", kTag, undecipherable},
        {"cipher text cut short", encipher("return 1").substr(0, kTag.size() + 8), undecipherable},
        {"cipher text of one word", kTag + "abcd", undecipherable},
        {"enciphered empty text", encipher(""), "nil"},
        {"shorter than the tag is plain", "return '1510'", "1510"},
        {"tag inside the chunk is plain", "return '" + kTag + "'", kTag},
    };
    for (const Case& c : cases) EXPECT_EQ(load(c.bytes), c.outcome) << c.name;
}

TEST_F(ChunkFixture, WithoutKeyAndTagTaggedChunksReachLuaUnchanged) {
    struct Case {
        const char* name;
        const char* key;
        int keyLength;
        const char* tag;
        int tagLength;
    } cases[] = {
        {"cleared", nullptr, 0, nullptr, 0},
        {"zero tag length", kKey.data(), int(kKey.size()), kTag.data(), 0},
        {"null key", nullptr, 17, kTag.data(), int(kTag.size())},
        {"zero key length", kKey.data(), 0, kTag.data(), int(kTag.size())},
    };
    for (const Case& c : cases) {
        stack->setScriptKeyAndTag(c.key, c.keyLength, c.tag, c.tagLength);
        std::string outcome = load(encipher("return 1"));
        EXPECT_EQ(outcome.rfind("error: ", 0), 0u) << c.name;
        EXPECT_EQ(outcome.find("decipher"), std::string::npos) << c.name << ": " << outcome;
        EXPECT_EQ(load("return 2"), "2") << c.name;
    }
}

TEST_F(ChunkFixture, ScriptFilesRunEncipheredOrPlain) {
    std::string enciphered = write("src/main.luac", encipher("return 5"));
    std::string plain = write("src/other.lua", "return '6'");
    // Cut at the last ".luac": the folder's ".luac" is part of the name.
    std::string inFolder = write("src/v.luac.d/main.luac", encipher("return 7"));
    EXPECT_EQ(stack->runScriptFile(enciphered.c_str()), 5);
    EXPECT_EQ(stack->runScriptFile(plain.c_str()), 6);
    EXPECT_EQ(stack->runScriptFile(inFolder.c_str()), 7);
    lua_settop(L, 0);
}

TEST_F(ChunkFixture, TheScriptKeyAndTagAreSettingsWithTheirDefaults) {
    ::unsetenv("HOST_SCRIPT_KEY");
    ::unsetenv("HOST_SCRIPT_TAG");
    cocos2d::ScriptCipherSetting defaults = cocos2d::configuredScriptCipher();
    EXPECT_EQ(defaults.tag, "1510-Rwjj-@-OQINS");
    EXPECT_EQ(defaults.key.size(), 17u);

    ::setenv("HOST_SCRIPT_KEY", "a key of my own!!", 1);
    ::setenv("HOST_SCRIPT_TAG", "", 1);  // empty counts as unset
    cocos2d::applyConfiguredScriptCipher(stack);
    EXPECT_EQ(load(encipher("return 8", "a key of my own!!")), "8");
    EXPECT_EQ(load(encipher("return 8")).rfind("error: ", 0), 0u);
    ::unsetenv("HOST_SCRIPT_KEY");
    ::unsetenv("HOST_SCRIPT_TAG");
}

}  // namespace
}  // namespace loadertest
