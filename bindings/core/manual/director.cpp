// The hand-written functions of the director row family (director.lua): the three
// "cc.Console" functions (commands backed by script functions, sending on a client's socket,
// waiting) and "cc.Application:isIOS64bit".

#include <sys/socket.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "base/Console.h"
#include "base/ScriptSupport.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/binding_support.h"
#include "host/engine/LuaEngine.h"
#include "host/engine/ScriptHandlerMgr.h"
#include "host/stack/LuaStack.h"
#include "host/tolua/toluafix.h"
#include "platform/Application.h"

namespace {

using cocos2d::Console;

// A console command: calls its handler with the client's descriptor and the argument text.
void forward_console_command_to_lua(int handler, int fd, const std::string& args) {
    cocos2d::LuaEngine* engine = cocos2d::LuaEngine::getInstance();
    if (!engine || !handler) return;
    cocos2d::LuaStack* stack = engine->stack();
    lua_State* L = stack->state();
    const int top = lua_gettop(L);
    lua_pushnumber(L, fd);
    bindings::push_string(L, args);
    stack->callHandler(handler, 2);
    lua_settop(L, top);
}

// A command's handler, registered as a custom handler of its console and given back when the
// console drops the command: replaced by one of the same name, refused (no name), or the console
// gone.
class CommandHandler {
public:
    CommandHandler(Console* console, int handler)
        : _console(console),
          _handler(handler),
          _kind(cocos2d::ScriptHandlerMgr::getInstance()->registerCustomScriptHandler(console,
                                                                                      handler)) {}
    ~CommandHandler() {
        // At exit the script engine may be gone already; nothing is held then.
        if (cocos2d::ScriptEngineManager::getInstance()->getScriptEngine())
            cocos2d::ScriptHandlerMgr::getInstance()->unregisterScriptHandler(_console, _kind);
    }
    CommandHandler(const CommandHandler&) = delete;
    CommandHandler& operator=(const CommandHandler&) = delete;
    int handler() const { return _handler; }

private:
    Console* _console;
    int _handler;
    int _kind;
};

// (command {name, help}, handler): returns self, also when the table does not read.
int addCommand(lua_State* L) {
    auto* self = bindings::self_of<Console>(L, "cc.Console", "lua_cocos2dx_Console_addCommand");
    const int argc = bindings::argument_count(L);
    if (argc != 2) return bindings::wrong_count_chain(L, "cc.Console:addCommand", argc, 2);
    cocos2d::ValueMap table;
    if (luaval_to_valuemap(L, 2, &table, "cc.Console:addCommand")) {
        auto text = [&](const char* key) {
            const auto found = table.find(key);
            return found == table.end() ? std::string() : found->second.asString();
        };
        auto held = std::make_shared<CommandHandler>(self, toluafix_store_function(L, 3));
        self->addCommand({text("name"), text("help"), [held](int fd, const std::string& args) {
                              forward_console_command_to_lua(held->handler(), fd, args);
                          }});
    }
    lua_settop(L, 1);
    return 1;
}

// (socket descriptor, text): sends the text's bytes on the socket.
int send(lua_State* L) {
    bindings::self_of<Console>(L, "cc.Console", "lua_cocos2dx_Console_send");
    const int argc = bindings::argument_count(L);
    if (argc != 2) return bindings::wrong_count_chain(L, "cc.Console:send", argc, 2);
    int fd = 0;
    std::string text;
    if (luaval_to_int32(L, 2, &fd, "cc.Console:send") &&
        luaval_to_std_string(L, 3, &text, "cc.Console:send"))
        (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    return 0;
}

// (seconds): blocks the calling thread.
int wait(lua_State* L) {
    bindings::self_of<Console>(L, "cc.Console", "lua_cocos2dx_Console_wait");
    const int argc = bindings::argument_count(L);
    if (argc != 1) return bindings::wrong_count_chain(L, "cc.Console:wait", argc, 1);
    int seconds = 0;
    if (luaval_to_int32(L, 2, &seconds, "cc.Console:wait") && seconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(seconds * 1000LL));
    return 0;
}

int isIOS64bit(lua_State* L) {
    auto* self = bindings::self_of<cocos2d::Application>(L, "cc.Application",
                                                         "lua_cocos2dx_Application_isIOS64bit");
    const int argc = bindings::argument_count(L);
    if (argc != 0) return bindings::wrong_count_member(L, "cc.Application:isIOS64bit", argc, 0);
    (void)self->getTargetPlatform();
    lua_pushboolean(L, 0);
    return 1;
}

}  // namespace

int lua_cocos2dx_Console_extend(lua_State* L) {
    if (!L) return 0;
    bindings::extend_class(L, "cc.Console",
                           {{"wait", wait}, {"send", send}, {"addCommand", addCommand}});
    return 1;
}

int lua_cocos2dx_Application_extend(lua_State* L) {
    if (!L) return 0;
    bindings::extend_class(L, "cc.Application", {{"isIOS64bit", isIOS64bit}});
    return 1;
}
