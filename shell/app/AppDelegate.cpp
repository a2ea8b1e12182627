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

int g_scriptErrors = 0;

// The default "__G__TRACKBACK__": counts the error and prints its message and traceback. When a
// script has since put its own reporter in place, that one reports instead.
int reportScriptError(lua_State* L) {
    ++g_scriptErrors;
    lua_getglobal(L, "__G__TRACKBACK__");
    if (lua_isfunction(L, -1) && lua_tocfunction(L, -1) != reportScriptError) {
        lua_pushvalue(L, 1);
        if (lua_pcall(L, 1, 1, 0) == 0) {
            return 1;
        }
    }
    const char* message = lua_tostring(L, 1);
    luaL_traceback(L, L, message ? message : "(error object is not a string)", 1);
    cocos2d::log("LUA ERROR: %s", lua_tostring(L, -1));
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

// Whether the chunk compiles (deciphered when it bears the tag); a failure is logged.
bool entryScriptLoads(cocos2d::LuaStack* stack, const std::string& path) {
    lua_State* L = stack->state();
    cocos2d::Data data = cocos2d::FileUtils::getInstance()->getDataFromFile(path);
    if (data.isNull()) {
        cocos2d::log("AppDelegate: cannot read %s", path.c_str());
        return false;
    }
    const int top = lua_gettop(L);
    const int status = stack->loadScriptBuffer(L, reinterpret_cast<const char*>(data.getBytes()),
                                               static_cast<int>(data.getSize()), path.c_str());
    if (status != 0) {
        const char* message = lua_tostring(L, -1);
        cocos2d::log("LUA ERROR: %s", message ? message : "cannot load the chunk");
    }
    lua_settop(L, top);
    return status == 0;
}

}  // namespace

int AppDelegate::scriptErrorCount() { return g_scriptErrors; }

AppDelegate::~AppDelegate() {
    CocosDenshion::SimpleAudioEngine::end();
}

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

    lua_State* L = stack->state();
    lua_getglobal(L, "__G__TRACKBACK__");
    const bool scriptHasReporter = lua_isfunction(L, -1);
    lua_pop(L, 1);
    if (!scriptHasReporter) {
        lua_pushcfunction(L, reportScriptError);
        lua_setglobal(L, "__G__TRACKBACK__");
    }

    const std::string path = entryScriptPath();
    if (path.empty()) {
        cocos2d::log("AppDelegate: cannot find %s", kEntryScript);
        return false;
    }
    if (!entryScriptLoads(stack, path)) {
        return false;
    }
    const int errorsBefore = g_scriptErrors;
    const int answer = engine->runScriptFile(kEntryScript);
    if (g_scriptErrors != errorsBefore) {
        cocos2d::log("AppDelegate: %s failed", kEntryScript);
        return false;
    }
    return answer == 0;
}

void AppDelegate::suspendGame() {
    cocos2d::Director::getInstance()->stopAnimation();
    CocosDenshion::SimpleAudioEngine::getInstance()->pauseBackgroundMusic();
}

void AppDelegate::resumeGame() {
    cocos2d::Director::getInstance()->startAnimation();
    CocosDenshion::SimpleAudioEngine::getInstance()->resumeBackgroundMusic();
}
