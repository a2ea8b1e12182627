// The functions of the script class "cc.WebSocket".
#include <limits>
#include <string>
#include <vector>

#include "base/Array.h"
#include "base/BoxedScalars.h"
#include "base/NumberTruncation.h"
#include "bindings/support/class_registration.h"
#include "bindings/support/strict_arguments.h"
#include "extensions/network/LuaWebSocket.h"
#include "extensions/network/lua_network_module.h"
#include "host/engine/ScriptHandlerMgr.h"
#include "host/tolua/toluafix.h"
#include "host/tolua/tolua_runtime.h"

using cocos2d::LuaWebSocket;
using cocos2d::ScriptHandlerKind;
using cocos2d::ScriptHandlerMgr;

namespace {

constexpr int kKindBase = ScriptHandlerKind::HANDLER_SOCKET_OPENED;  // script number 0

// The socket at index 1 (nil passes the check and reads as none).
LuaWebSocket* socket_at(lua_State* L) {
    return static_cast<LuaWebSocket*>(tolua_arg_object(L, 1, nullptr));
}

// Checks a socket function's arguments: the socket (or nil), then `more` checks from index 2,
// then nothing else; a failure raises "#ferror in function '<name>'.".
template <class More>
void check_socket_call(lua_State* L, const char* name, int next, More&& more) {
    tolua_failure err{};
    if (!tolua_check_object(L, 1, LuaWebSocket::kLuaType, 0, &err) || !more(&err) ||
        !tolua_check_no_more_args(L, next, &err)) {
        bindings::raise_function_error(L, name, &err);
    }
}

// A checked string argument with all its bytes (a zero byte is refused by the socket, not cut
// short).
std::string text_argument(lua_State* L, int index, const char* name) {
    bindings::Text text;
    bindings::read_string(L, index, &text, name);
    return text.s;
}

// Makes, starts and pushes a socket owned by its box; nil for a missing URL. A URL the socket
// refuses still gives a socket: it notifies its failure and its close, as one that cannot connect.
int create_socket(lua_State* L, const std::vector<std::string>* protocols) {
    auto* socket = lua_isnil(L, 2) ? nullptr : new (std::nothrow) LuaWebSocket();
    if (!socket) {
        lua_pushnil(L);
        return 1;
    }
    socket->init(*socket, text_argument(L, 2, "create"), protocols);
    tolua_push_object(L, socket, LuaWebSocket::kLuaType);
    tolua_mark_owned(L, lua_gettop(L));
    // Until the socket has closed, the host holds its handlers, which its box keeps otherwise.
    ScriptHandlerMgr::getInstance()->holdObjectHandlers(socket);
    return 1;
}

int ws_create(lua_State* L) {
    tolua_failure err{};
    if (!tolua_check_class_table(L, 1, LuaWebSocket::kLuaType, 0, &err) ||
        !tolua_check_string(L, 2, 0, &err) || !tolua_check_no_more_args(L, 3, &err)) {
        bindings::raise_function_error(L, "create", &err);
    }
    return create_socket(L, nullptr);
}

int ws_createByAProtocol(lua_State* L) {
    tolua_failure err{};
    if (!tolua_check_class_table(L, 1, LuaWebSocket::kLuaType, 0, &err) ||
        !tolua_check_string(L, 2, 0, &err) || !tolua_check_string(L, 3, 0, &err) ||
        !tolua_check_no_more_args(L, 4, &err)) {
        bindings::raise_function_error(L, "createByAProtocol", &err);
    }
    std::vector<std::string> protocols;
    if (lua_isstring(L, 3)) protocols.push_back(text_argument(L, 3, "createByAProtocol"));
    return create_socket(L, &protocols);
}

int ws_createByProtocolArray(lua_State* L) {
    tolua_failure err{};
    if (!tolua_check_class_table(L, 1, LuaWebSocket::kLuaType, 0, &err) ||
        !tolua_check_string(L, 2, 0, &err) || !tolua_check_object(L, 3, "CCArray", 0, &err) ||
        !tolua_check_no_more_args(L, 4, &err)) {
        bindings::raise_function_error(L, "createByProtocolArray", &err);
    }
    std::vector<std::string> protocols;
    if (auto* array = static_cast<cocos2d::__Array*>(tolua_arg_object(L, 3, nullptr))) {
        for (size_t i = 0; i < array->count(); ++i) {
            auto* text = dynamic_cast<cocos2d::__String*>(array->getObjectAtIndex(i));
            if (!text) break;  // the list ends at the first slot that holds no text
            protocols.emplace_back(text->getCString());
        }
    }
    return create_socket(L, &protocols);
}

int ws_getReadyState(lua_State* L) {
    check_socket_call(L, "getReadyState", 2, [](tolua_failure*) { return true; });
    LuaWebSocket* socket = socket_at(L);
    lua_pushnumber(L, socket ? static_cast<int>(socket->getReadyState()) : -1);
    return 1;
}

int ws_close(lua_State* L) {
    check_socket_call(L, "close", 2, [](tolua_failure*) { return true; });
    if (LuaWebSocket* socket = socket_at(L)) socket->close();
    return 0;
}

// A text holding a zero byte goes as a binary message of all its bytes.
int ws_sendString(lua_State* L) {
    check_socket_call(L, "sendString", 3,
                      [L](tolua_failure* err) { return tolua_check_string(L, 2, 0, err) != 0; });
    LuaWebSocket* socket = socket_at(L);
    size_t length = 0;
    const char* text = lua_isstring(L, 2) ? lua_tolstring(L, 2, &length) : nullptr;
    if (!socket || !text) return 0;
    if (std::char_traits<char>::length(text) == length) {
        socket->send(std::string(text, length));
    } else {
        socket->send(reinterpret_cast<const unsigned char*>(text), static_cast<unsigned>(length));
    }
    return 0;
}

// The handler kind of a script number (0 for "open"); false for a number no kind can be.
bool socket_kind(lua_State* L, int index, int* kind) {
    const long long k =
        static_cast<long long>(cocos2d::truncateToInt32(lua_tonumber(L, index))) + kKindBase;
    if (k < std::numeric_limits<int>::min() || k > std::numeric_limits<int>::max()) return false;
    *kind = static_cast<int>(k);
    return true;
}

int ws_registerScriptHandler(lua_State* L) {
    check_socket_call(L, "registerScriptHandler", 4, [L](tolua_failure* err) {
        return toluafix_check_function(L, 2, "LUA_FUNCTION", 0, err) &&
               tolua_check_number(L, 3, 0, err);
    });
    LuaWebSocket* socket = socket_at(L);
    int kind = 0;
    if (!socket || !socket_kind(L, 3, &kind)) return 0;
    ScriptHandlerMgr::getInstance()->registerScriptHandler(
        socket, bindings::store_box_handler(L, 2, 1), kind);
    return 0;
}

int ws_unregisterScriptHandler(lua_State* L) {
    check_socket_call(L, "unregisterScriptHandler", 3,
                      [L](tolua_failure* err) { return tolua_check_number(L, 2, 0, err) != 0; });
    LuaWebSocket* socket = socket_at(L);
    int kind = 0;
    if (!socket || !socket_kind(L, 2, &kind)) return 0;
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(socket, kind);
    return 0;
}

// The box owns its socket: deleted once collected, after the notification being delivered when
// the collection happens inside one.
int ws_collect(lua_State* L) {
    void** box = static_cast<void**>(lua_touserdata(L, 1));
    if (box && *box) static_cast<LuaWebSocket*>(*box)->deleteWhenIdle();
    return 0;
}

const bindings::Function kFunctions[] = {
    {"create", ws_create},
    {"createByAProtocol", ws_createByAProtocol},
    {"createByProtocolArray", ws_createByProtocolArray},
    {"getReadyState", ws_getReadyState},
    {"close", ws_close},
    {"sendString", ws_sendString},
};

}  // namespace

int lua_cocos2dx_network_WebSocket_register(lua_State* L) {
    tolua_install_runtime(L);
    tolua_declare_type(L, LuaWebSocket::kLuaType);
    tolua_declare_module(L, "cc", 0);
    tolua_enter_module(L, "cc");
    bindings::add_class(L, "WebSocket", LuaWebSocket::kLuaType, "", ws_collect,
                        [](lua_State* state) { bindings::add_functions(state, kFunctions); });
    tolua_leave_module(L);
    return 1;
}

int lua_cocos2dx_network_WebSocket_extend(lua_State* L) {
    if (!L) return 0;
    static const bindings::Function handlers[] = {
        {"registerScriptHandler", ws_registerScriptHandler},
        {"unregisterScriptHandler", ws_unregisterScriptHandler},
    };
    bindings::extend_type(L, LuaWebSocket::kLuaType, handlers);
    return 1;
}
