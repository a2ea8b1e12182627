#include "shell/app/AppDelegate.h"

#include <string>

#include "audio/SimpleAudioEngine.h"
#include "base/Data.h"
#include "base/Director.h"
#include "base/Log.h"
#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"
#include "host/startup/host_startup.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"

namespace {

const char kEntryScript[] = "src/main.lua";

bool g_gameReportedEntryError = false;

// The message handler of the entry chunk's own call (the shell installs none for later calls):
// the game's "__G__TRACKBACK__" when the chunk has set one by then, else the message with its
// traceback, which the start-up then logs.
int entryMessageHandler(lua_State* L) {
    lua_getglobal(L, "__G__TRACKBACK__");
    if (lua_isfunction(L, -1)) {
        lua_pushvalue(L, 1);
        if (lua_pcall(L, 1, 0, 0) == 0) {
            g_gameReportedEntryError = true;
            lua_settop(L, 1);
            return 1;
        }
    }
    const char* message = lua_tostring(L, 1);
    luaL_traceback(L, L, message ? message : "(error object is not a string)", 1);
    return 1;
}

// The entry script's full path ("src/main.lua", else "src/main.luac"), or "" when there is none.
std::string entryScriptPath() {
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    for (const char* name : {kEntryScript, "src/main.luac"}) {
        if (files->isFileExist(name)) {
            return files->fullPathForFilename(name);
        }
    }
    return "";
}

// Loads the chunk (deciphered when it bears the tag) onto the stack; a failure is logged and
// leaves the stack as it was.
bool loadEntryScript(cocos2d::LuaStack* stack, const std::string& path) {
    lua_State* L = stack->state();
    cocos2d::Data data = cocos2d::FileUtils::getInstance()->getDataFromFile(path);
    if (data.isNull()) {
        cocos2d::log("AppDelegate: cannot read %s", path.c_str());
        return false;
    }
    const int status = stack->loadScriptBuffer(L, reinterpret_cast<const char*>(data.getBytes()),
                                               static_cast<int>(data.getSize()), path.c_str());
    if (status != 0) {
        const char* message = lua_tostring(L, -1);
        cocos2d::log("LUA ERROR: %s", message ? message : "cannot load the chunk");
        lua_pop(L, 1);
    }
    return status == 0;
}

// Runs the loaded entry chunk; a chunk that raises is reported (by the game's own handler when it
// has one) and counts as a failed start, as does one that answers a non-zero number or true.
bool runEntryScript(cocos2d::LuaStack* stack) {
    lua_State* L = stack->state();
    const int base = lua_gettop(L) - 1;
    g_gameReportedEntryError = false;
    const int status = stack->callPushedFunctionWith(0, 1, entryMessageHandler);
    const bool started = status == 0 && cocos2d::LuaStack::answerOf(L, -1) == 0;
    if (status != 0) {
        if (g_gameReportedEntryError) {
            cocos2d::log("AppDelegate: %s failed", kEntryScript);
        } else {
            const char* report = lua_tostring(L, -1);
            cocos2d::log("LUA ERROR: %s", report ? report : "(error object is not a string)");
        }
    }
    lua_settop(L, base);
    return started;
}

}  // namespace

AppDelegate::~AppDelegate() { CocosDenshion::SimpleAudioEngine::end(); }

void AppDelegate::requestGLContextAttrs() {
    cocos2d::GLContextAttrs attrs{8, 8, 8, 8, 24, 8};
    cocos2d::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::startGame() {
    cocos2d::LuaEngine* engine = host_start_script_engine();
    if (!engine) {
        cocos2d::log("AppDelegate: the script engine could not be created");
        return false;
    }
    cocos2d::LuaStack* stack = engine->stack();

    // "__G__TRACKBACK__" is the game's: errors in handlers after the start are its to report.
    const std::string path = entryScriptPath();
    if (path.empty()) {
        cocos2d::log("AppDelegate: cannot find %s", kEntryScript);
        return false;
    }
    return loadEntryScript(stack, path) && runEntryScript(stack);
}

void AppDelegate::suspendGame() {
    cocos2d::Director::getInstance()->stopAnimation();
    CocosDenshion::SimpleAudioEngine::getInstance()->pauseBackgroundMusic();
}

void AppDelegate::resumeGame() {
    cocos2d::Director::getInstance()->startAnimation();
    CocosDenshion::SimpleAudioEngine::getInstance()->resumeBackgroundMusic();
}
