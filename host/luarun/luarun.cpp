// luarun FILE.lua [ARG...] [--frames N]
//
// Creates the script engine as the application start-up does, sets the global "arg", runs the
// file and, with --frames, drives up to N frames of the director (stopping early when a script
// ends it). The global table "luarun" holds the runner's test hooks: luarun.liveObjects()
// answers the number of engine objects alive, luarun.drawnBatches() the last frame's draws
// (luarun_draws.h), luarun.seedRandom(n) seeds the engine's random generator (particles, random
// grid effects), and scripts inject window input through it
// (luarun_input.h). A Lua error prints its message and traceback on standard error and exits 1;
// errors inside handlers are caught the same way unless the script installs its own
// "__G__TRACKBACK__".

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Random.h"
#include "base/Ref.h"
#include "base/ScriptSupport.h"
#include "host/engine/LuaEngine.h"
#include "host/luarun/luarun_draws.h"
#include "host/luarun/luarun_input.h"
#include "host/stack/LuaStack.h"
#include "host/startup/host_startup.h"
#include "platform/Application.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"

namespace {

bool g_failed = false;

// The application object and the window the player has, so scripts see the same host: the
// script runs in place of the game's start.
class RunnerApplication : public cocos2d::Application {
public:
    bool startGame() override { return true; }
};

// The default "__G__TRACKBACK__": message and traceback to standard error; the run then fails.
int report_error(lua_State* L) {
    const char* message = lua_tostring(L, 1);
    luaL_traceback(L, L, message ? message : "(error object is not a string)", 1);
    std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    g_failed = true;
    return 1;
}

struct Options {
    std::string file;
    std::vector<std::string> args;
    long frames = 0;
};

bool parse(int argc, char** argv, Options& options) {
    if (argc < 2) {
        return false;
    }
    options.file = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--frames") {
            if (i + 1 >= argc) {
                return false;
            }
            char* end = nullptr;
            options.frames = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || options.frames < 0) {
                return false;
            }
        } else {
            options.args.push_back(a);
        }
    }
    return true;
}

void set_arg(lua_State* L, const char* program, const Options& options) {
    lua_createtable(L, static_cast<int>(options.args.size()), 2);
    lua_pushstring(L, program);
    lua_rawseti(L, -2, -1);
    lua_pushstring(L, options.file.c_str());
    lua_rawseti(L, -2, 0);
    for (size_t i = 0; i < options.args.size(); ++i) {
        lua_pushstring(L, options.args[i].c_str());
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    lua_setglobal(L, "arg");
}

int run(const char* program, const Options& options) {
    RunnerApplication application;
    cocos2d::Director* director = cocos2d::Director::getInstance();
    const cocos2d::Size& size = director->getWinSize();
    director->setOpenGLView(cocos2d::GLViewImpl::createWithRect(
        "luarun", cocos2d::Rect(0, 0, size.width, size.height)));
    cocos2d::LuaEngine* engine = host_start_script_engine();
    if (!engine) {
        std::fprintf(stderr, "luarun: cannot create the Lua state\n");
        return 1;
    }
    cocos2d::LuaStack* stack = engine->stack();
    lua_State* L = stack->state();
    set_arg(L, program, options);
    lua_pushcfunction(L, report_error);
    lua_setglobal(L, "__G__TRACKBACK__");
    // Test hooks of the runner (no such table exists in the player).
    lua_newtable(L);
    lua_pushcfunction(L, [](lua_State* S) {
        lua_pushnumber(S, static_cast<lua_Number>(cocos2d::Ref::getLiveObjectCount()));
        return 1;
    });
    lua_setfield(L, -2, "liveObjects");
    lua_pushcfunction(L, [](lua_State* S) {
        cocos2d::random_seed(static_cast<uint32_t>(luaL_checkinteger(S, 1)));
        return 0;
    });
    lua_setfield(L, -2, "seedRandom");
    lua_setglobal(L, "luarun");
    luarun_register_input(L);
    luarun_register_draws(L);

    cocos2d::Data data = cocos2d::FileUtils::getInstance()->getDataFromFile(options.file);
    if (data.isNull() && !cocos2d::FileUtils::getInstance()->isFileExist(options.file)) {
        std::fprintf(stderr, "luarun: cannot read %s\n", options.file.c_str());
        return 1;
    }
    const std::string chunkName = "@" + options.file;
    if (stack->loadScriptBuffer(L, reinterpret_cast<const char*>(data.getBytes()),
                                static_cast<int>(data.getSize()), chunkName.c_str()) != 0) {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        lua_settop(L, 0);
        return 1;
    }
    stack->callPushedFunction(0);
    stack->clearStack();

    for (long frame = 0; frame < options.frames && !g_failed && !director->isEnded(); ++frame) {
        director->mainLoop();
    }
    return g_failed ? 1 : 0;
}

void shut_down() {
    cocos2d::Director::destroyInstance();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    cocos2d::ScriptEngineManager::destroyInstance();
    cocos2d::PoolManager::destroyInstance();
    cocos2d::FileUtils::destroyInstance();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s FILE.lua [ARG...] [--frames N]\n", argv[0]);
        return 2;
    }
    const int status = run(argv[0], options);
    shut_down();
    return status;
}
