// The application delegate: module order at start, script key and tag, the entry script's
// outcome, and the background pause. The module entries are wrapped at link time, so each call
// is recorded on its way to the real entry.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/SimpleAudioEngine.h"
#include "base/Director.h"
#include "host/engine/LuaEngine.h"
#include "host/engine/ScriptCipherSetting.h"
#include "host/stack/LuaStack.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "shell/app/AppDelegate.h"
#include "shell_test_support.h"
#include "wrapped_entries.h"

namespace {
// The wrappers append their names here in call order, and the ordering test clears it before
// starting.
std::vector<std::string> g_calls;
}

// This forward declaration is all the wrapper signatures need, so no Lua header is included.
struct lua_State;

// The link-time wrapping sends calls of the mangled symbol to __wrap_, which records the readable
// name and then forwards to __real_, the original entry.
#define RECORDED_ENTRY(name, mangled)               \
    extern "C" int __real_##mangled(lua_State* L);  \
    extern "C" int __wrap_##mangled(lua_State* L) { \
        g_calls.push_back(#name);                   \
        return __real_##mangled(L);                 \
    }
// The macro is applied once per (name, mangled) pair listed in MODULE_ENTRIES.
MODULE_ENTRIES(RECORDED_ENTRY)

extern "C" void __real__Z26register_engine_extensionsv();
// register_engine_extensions takes no arguments and returns nothing, so it is wrapped by hand
// instead of through the int(lua_State*) macro.
extern "C" void __wrap__Z26register_engine_extensionsv() {
    g_calls.push_back("register_engine_extensions");
    __real__Z26register_engine_extensionsv();
}

namespace {

class AppDelegateTest : public testing::Test {
protected:
    void SetUp() override {
        cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(project.path());
    }
    void TearDown() override { cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(""); }

    // With a null mainLua no entry script is written. The log capture covers only startGame.
    bool start(const char* mainLua, std::string* log = nullptr) {
        if (mainLua) {
            project.write("src/main.lua", mainLua);
        }
        LogCapture capture;
        const bool answer = delegate.startGame();
        const std::string text = capture.text();
        if (log) *log = text;
        return answer;
    }

    TempDir project;
    AppDelegate delegate;
};

TEST_F(AppDelegateTest, GameUnitsRegisterFirstThenModulesThenExtensions) {
    g_calls.clear();
    ASSERT_TRUE(start("return 0"));
    const std::vector<std::string> expected = {
#define NAME_OF(name, mangled) #name,
        MODULE_ENTRIES(NAME_OF)
#undef NAME_OF
            "register_engine_extensions"};
    EXPECT_EQ(g_calls, expected);
    EXPECT_EQ(cocos2d::Director::getInstance()->getAnimationInterval(), 1.0 / 60);
}

TEST_F(AppDelegateTest, ScriptKeyAndTagReachTheStack) {
    ASSERT_TRUE(start("return 0"));
    cocos2d::LuaStack* stack = cocos2d::LuaEngine::getInstance()->stack();
    const cocos2d::ScriptCipherSetting configured = cocos2d::configuredScriptCipher();
    ASSERT_TRUE(stack->isCipherEnabled());
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(stack->scriptKey()), stack->scriptKeyLength()),
        configured.key);
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(stack->scriptTag()), stack->scriptTagLength()),
        "1510-Rwjj-@-OQINS");
}

// A missing or failing entry script used to count as a good start.
TEST_F(AppDelegateTest, EntryScriptOutcomeDecidesTheStart) {
    struct Case {
        const char* main;
        bool started;
        const char* logged;
    } cases[] = {
        {"x = 1", true, ""},
        {"return 0", true, ""},
        {"return 1", false, ""},
        {"return true", false, ""},
        {"return '2'", false, ""},
        {"error('boom')", false, "LUA ERROR: "},
        {"local t = nil; t.x = 1", false, "stack traceback:"},
        {"this is not lua", false, "LUA ERROR: "},
        {"__G__TRACKBACK__ = function(m) release_print('own: ' .. m) end error('mine')", false,
         "own: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.main);
        std::string log;
        EXPECT_EQ(start(c.main, &log), c.started);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // The handler is cleared so that the next case uses the default error output again.
        cocos2d::LuaEngine::getInstance()->runString("__G__TRACKBACK__ = nil");
    }
}

TEST_F(AppDelegateTest, MissingEntryScriptIsReported) {
    std::string log;
    // Each test gets a fresh project directory, so with no script written src/main.lua is absent.
    EXPECT_FALSE(start(nullptr, &log));
    EXPECT_NE(log.find("AppDelegate: cannot find src/main.lua"), std::string::npos) << log;
}

TEST_F(AppDelegateTest, ContextAttributesAndBackgroundPause) {
    delegate.requestGLContextAttrs();
    const cocos2d::GLContextAttrs attrs = cocos2d::GLView::getGLContextAttrs();
    // Only the sum is fixed, so any split of 32 colour bits passes.
    EXPECT_EQ(attrs.redBits + attrs.greenBits + attrs.blueBits + attrs.alphaBits, 32);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);

    // A second of silence as the music: 8 kHz, 8-bit mono PCM.
    const std::string music = (std::filesystem::temp_directory_path() / "app_delegate_music.wav");
    {
        const uint32_t frames = 8000;
        std::string wav = "RIFF" + std::string(4, '\0') + "WAVEfmt ";
        const unsigned char format[20] = {16, 0, 0,    0,    1, 0, 1, 0, 0x40, 0x1f,
                                          0,  0, 0x40, 0x1f, 0, 0, 1, 0, 8,    0};
        wav.append(reinterpret_cast<const char*>(format), sizeof format);
        wav += "data";
        // The data chunk length is written as four little-endian bytes. With one byte per frame it
        // is the frame count, 8000.
        for (int i = 0; i < 4; ++i) wav += static_cast<char>((frames >> (8 * i)) & 0xff);
        // 128 is the midpoint of unsigned 8-bit samples, that is, silence.
        wav.append(frames, static_cast<char>(128));
        std::ofstream(music, std::ios::binary) << wav;
    }
    auto* audio = CocosDenshion::SimpleAudioEngine::getInstance();
    audio->playBackgroundMusic(music.c_str(), true);
    ASSERT_TRUE(audio->isBackgroundMusicPlaying());
    delegate.suspendGame();
    EXPECT_FALSE(cocos2d::Director::getInstance()->isAnimating());
    EXPECT_TRUE(audio->isBackgroundMusicPaused());
    delegate.resumeGame();
    EXPECT_TRUE(cocos2d::Director::getInstance()->isAnimating());
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // The audio engine is ended before the file it plays from is removed.
    CocosDenshion::SimpleAudioEngine::end();
    std::filesystem::remove(music);
}

}  // namespace
