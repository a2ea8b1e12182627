#include "extensions/network/LuaWebSocket.h"

#include "base/ScriptEventPayloads.h"
#include "base/ScriptSupport.h"
#include "base/Log.h"
#include "bindings/support/byte_table.h"
#include "bindings/support/error_texts.h"
#include "host/engine/LuaEngine.h"
#include "host/engine/ScriptHandlerMgr.h"
#include "host/stack/LuaStack.h"

namespace cocos2d {

namespace {

int handler_of(LuaWebSocket* socket, int kind) {
    return ScriptHandlerMgr::getInstance()->findScriptHandler(socket, kind);
}

LuaStack* script_stack() {
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    auto* lua = dynamic_cast<LuaEngine*>(engine);
    return lua ? lua->stack() : nullptr;
}

// Calls the handler of kind with one argument, the event's name.
void notify(LuaWebSocket* socket, int kind, const char* name) {
    ScriptHandlerMgr::getInstance()->dispatchCommonEvent(socket, kind, name);
}

}  // namespace

LuaWebSocket::~LuaWebSocket() { ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this); }

void LuaWebSocket::onOpen(network::WebSocket* ws) {
    if (dynamic_cast<LuaWebSocket*>(ws) != this) return;
    notify(this, ScriptHandlerKind::HANDLER_SOCKET_OPENED, "");
}

void LuaWebSocket::onMessage(network::WebSocket* ws, const network::WebSocket::Data& data) {
    if (dynamic_cast<LuaWebSocket*>(ws) != this) return;
    const int handler = handler_of(this, ScriptHandlerKind::HANDLER_SOCKET_RECEIVED);
    if (handler == 0) return;
    if (data.isBinary) {
        lua_cocos2dx_network_call_handler_with_bytes(
            handler, reinterpret_cast<const unsigned char*>(data.bytes),
            static_cast<int>(data.len));
        return;
    }
    LuaStack* stack = script_stack();
    if (!stack) return;
    stack->pushBytes(data.bytes, static_cast<int>(data.len));
    stack->callHandler(handler, 1);
}

void LuaWebSocket::onClose(network::WebSocket* ws) {
    if (dynamic_cast<LuaWebSocket*>(ws) != this) return;
    notify(this, ScriptHandlerKind::HANDLER_SOCKET_CLOSED, "");
    // Closed for good: the handlers go back to the box (held since the socket was made).
    ScriptHandlerMgr::getInstance()->releaseObjectHandlers(this);
}

void LuaWebSocket::onError(network::WebSocket* ws, const network::WebSocket::ErrorCode& error) {
    if (dynamic_cast<LuaWebSocket*>(ws) != this) return;
    const char* name = error == ErrorCode::TIME_OUT             ? "timeout"
                       : error == ErrorCode::CONNECTION_FAILURE ? "connection failure"
                                                                : "unknown";
    notify(this, ScriptHandlerKind::HANDLER_SOCKET_FAILED, name);
}

int lua_cocos2dx_network_call_handler_with_bytes(int handler, const unsigned char* bytes,
                                                 int length) {
    LuaStack* stack = script_stack();
    if (!bytes || handler <= 0 || !stack || !stack->state()) return 0;
    // Straight into the table: a copy of each byte on the way took 48 bytes a byte. No script
    // call protects a notice: a table that cannot be made is logged, not raised.
    const size_t count = length > 0 ? static_cast<size_t>(length) : 0;
    if (!bindings::try_push_byte_table(stack->state(), bytes, count)) {
        log(bindings::error_text::kByteTableNotMade, length);
        return 0;
    }
    return stack->callHandler(handler, 1);
}

}  // namespace cocos2d
