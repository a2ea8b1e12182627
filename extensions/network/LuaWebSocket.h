#pragma once
// The scripts' web socket ("cc.WebSocket"): an engine web socket that is its own delegate and
// hands each notification to the Lua function the script registered for its kind (16 open,
// 17 message, 18 close, 19 error). Its Lua box owns it: collected, the socket is deleted, after
// the notification being delivered when that is where it happens. The box keeps the handlers; the
// host holds them too until the close notice, so an open socket keeps its box through handlers
// that refer to it, and a closed one is collected once scripts drop it.

#include "network/WebSocket.h"

namespace cocos2d {

class LuaWebSocket : public network::WebSocket, public network::WebSocket::Delegate {
public:
    static constexpr char kLuaType[] = "cc.WebSocket";

    ~LuaWebSocket() override;

    void onOpen(network::WebSocket* ws) override;
    void onMessage(network::WebSocket* ws, const network::WebSocket::Data& data) override;
    void onClose(network::WebSocket* ws) override;
    // The kind-19 handler gets the error's name: "timeout", "connection failure" or "unknown".
    void onError(network::WebSocket* ws, const network::WebSocket::ErrorCode& error) override;
};

// Calls a handler with a table of bytes (integers 0..255, index 1 first); answers its result, 0
// when nothing was called (a message no table can hold is dropped with a log line).
int lua_cocos2dx_network_call_handler_with_bytes(int handler, const unsigned char* bytes,
                                                 int length);

}  // namespace cocos2d
