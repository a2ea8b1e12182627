// The functions and properties of the script class "cc.XMLHttpRequest".
#include "base/NumberTruncation.h"
#include "bindings/support/byte_table.h"
#include "bindings/support/class_registration.h"
#include "bindings/support/error_texts.h"
#include "extensions/network/LuaMinXmlHttpRequest.h"
#include "extensions/network/lua_network_module.h"
#include "host/engine/ScriptHandlerMgr.h"
#include "host/tolua/toluafix.h"
#include "host/tolua/tolua_runtime.h"

using cocos2d::LuaMinXmlHttpRequest;
using cocos2d::ScriptHandlerKind;
using cocos2d::ScriptHandlerMgr;
namespace error_text = bindings::error_text;

namespace {

// The one handler kind a request uses: registering, unregistering and the end of an exchange all
// go through it.
constexpr int kStateChange = ScriptHandlerKind::HANDLER_HTTP_STATE_CHANGE;

LuaMinXmlHttpRequest* self(lua_State* L, const char* c_name) {
    return bindings::live_self<LuaMinXmlHttpRequest>(L, LuaMinXmlHttpRequest::kLuaType, c_name);
}

// The count rule of the object's functions: "'<name>' function of XMLHttpRequest wrong number of
// arguments: <given>, was expecting <expected>".
int wrong_count(lua_State* L, const char* name, int given, int expected) {
    // The function name is formatted first and handed on as one string, so the shared error text
    // gets a ready-made subject.
    lua_pushfstring(L, "'%s' function of XMLHttpRequest", name);
    return luaL_error(L, error_text::kWrongCountNoVerb, lua_tostring(L, -1), given, expected);
}

// A text argument: strings and numbers give their text, anything else "".
std::string text_at(lua_State* L, int index) {
    size_t length = 0;
    // The length is kept, so a string with zero bytes inside reaches the request whole.
    const char* text = lua_isstring(L, index) ? lua_tolstring(L, index, &length) : nullptr;
    return text ? std::string(text, length) : std::string();
}

int xhr_new(lua_State* L) {
    // Only the form XMLHttpRequest:new() passes, with the class table as the sole value; the error
    // reports the count past it, so new(1) reports 1 where 0 was expected.
    if (lua_gettop(L) != 1 || !lua_istable(L, 1)) {
        return luaL_error(L, error_text::kWrongCountMember, "XMLHttpRequest", lua_gettop(L) - 1, 0);
    }
    auto* request = new (std::nothrow) LuaMinXmlHttpRequest();
    // Answering no values reads as nil in the script.
    if (!request) return 0;
    // This balances the constructor's reference, so once the pool drains, the box's reference is
    // the one that keeps the request.
    request->autorelease();
    // The box owns a reference while scripts reach it, so a request kept in a variable can be read
    // after its exchange has ended.
    bindings::push_box_owned(L, request, LuaMinXmlHttpRequest::kLuaType);
    return 1;
}

int xhr_open(lua_State* L) {
    LuaMinXmlHttpRequest* request = self(L, "lua_cocos2dx_XMLHttpRequest_open");
    // The count leaves out the request itself: open("GET", url) counts 2 and reads indexes 2 and
    // 3.
    const int argc = bindings::argument_count(L);
    if (argc < 2) return wrong_count(L, "open", argc, 2);
    // With two arguments the exchange is asynchronous; a third decides by Lua truth, so nil and
    // false make it synchronous and anything else, 0 included, asynchronous.
    const bool async = argc < 3 || lua_toboolean(L, 4);
    request->open(text_at(L, 2), text_at(L, 3), async);
    return 0;
}

int xhr_send(lua_State* L) {
    LuaMinXmlHttpRequest* request = self(L, "lua_cocos2dx_XMLHttpRequest_send");
    std::string body;
    // A body is taken only from exactly one string or number argument; nil, a table or two
    // arguments send without one.
    const bool withBody = bindings::argument_count(L) == 1 && lua_isstring(L, 2);
    if (withBody) body = text_at(L, 2);
    request->send(withBody ? &body : nullptr);
    return 0;
}

int xhr_abort(lua_State* L) {
    LuaMinXmlHttpRequest* request = self(L, "lua_cocos2dx_XMLHttpRequest_abort");
    // With any argument the call is ignored rather than raising.
    if (bindings::argument_count(L) == 0) request->abort();
    return 0;
}

int xhr_setRequestHeader(lua_State* L) {
    LuaMinXmlHttpRequest* request = self(L, "lua_cocos2dx_XMLHttpRequest_setRequestHeader");
    const int argc = bindings::argument_count(L);
    if (argc != 2) return wrong_count(L, "setRequestHeader", argc, 2);
    // A CR or LF in either the name or the value raises, and nothing is stored.
    if (!request->setRequestHeader(text_at(L, 2), text_at(L, 3))) {
        return luaL_error(L, error_text::kHeaderLineBreak);
    }
    return 0;
}

int xhr_getAllResponseHeaders(lua_State* L) {
    LuaMinXmlHttpRequest* request = self(L, "lua_cocos2dx_XMLHttpRequest_getAllResponseHeaders");
    const int argc = bindings::argument_count(L);
    if (argc != 0) return wrong_count(L, "getAllResponseHeaders", argc, 0);
    bindings::push_string(L, request->getAllResponseHeaders());
    return 1;
}

// A name the last response did not carry answers nil.
int xhr_getResponseHeader(lua_State* L) {
    LuaMinXmlHttpRequest* request = self(L, "lua_cocos2dx_XMLHttpRequest_getResponseHeader");
    const int argc = bindings::argument_count(L);
    if (argc != 1) return wrong_count(L, "getResponseHeader", argc, 1);
    const std::string* value = request->getResponseHeader(text_at(L, 2));
    if (value) {
        bindings::push_string(L, *value);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

int xhr_registerScriptHandler(lua_State* L) {
    LuaMinXmlHttpRequest* request = self(L, "lua_cocos2dx_XMLHttpRequest_registerScriptHandler");
    const int argc = bindings::argument_count(L);
    // Exactly one argument, the function, is accepted.
    if (argc != 1) return wrong_count(L, "registerScriptHandler", argc, 1);
    // The box keeps the handler: one that refers to the request lets it go once scripts do.
    ScriptHandlerMgr::getInstance()->registerScriptHandler(
        request, bindings::store_box_handler(L, 2, 1), kStateChange);
    return 0;
}

int xhr_unregisterScriptHandler(lua_State* L) {
    LuaMinXmlHttpRequest* request = self(L, "lua_cocos2dx_XMLHttpRequest_unregisterScriptHandler");
    const int argc = bindings::argument_count(L);
    if (argc != 0) return wrong_count(L, "unregisterScriptHandler", argc, 0);
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(request, kStateChange);
    return 0;
}

// ---- properties: getters get the object; setters the object and the new value.

LuaMinXmlHttpRequest* getter_self(lua_State* L) {
    // Getters check only the request; extra values are ignored.
    return self(L, "lua_cocos2dx_XMLHttpRequest_get");
}

LuaMinXmlHttpRequest* setter_self(lua_State* L, const char* setter) {
    LuaMinXmlHttpRequest* request = self(L, "lua_cocos2dx_XMLHttpRequest_set");
    // The count here includes the request: obj.timeout = 5 arrives with two values. wrong_count
    // raises, so a wrong count never reaches the caller's write.
    if (lua_gettop(L) != 2) wrong_count(L, setter, lua_gettop(L), 2);
    return request;
}

int get_responseType(lua_State* L) {
    lua_pushnumber(L, getter_self(L)->getResponseType());
    return 1;
}
int set_responseType(lua_State* L) {
    setter_self(L, "setResponseType")
        ->setResponseType(cocos2d::truncateToInt32(lua_tonumber(L, 2)));
    return 0;
}
int get_withCredentials(lua_State* L) {
    lua_pushboolean(L, getter_self(L)->getWithCredentials());
    return 1;
}
int set_withCredentials(lua_State* L) {
    // Only nil and false clear it; 0 sets it.
    setter_self(L, "setWithCredentials")->setWithCredentials(lua_toboolean(L, 2) != 0);
    return 0;
}
int get_timeout(lua_State* L) {
    lua_pushnumber(L, getter_self(L)->getTimeout());
    return 1;
}
int set_timeout(lua_State* L) {
    LuaMinXmlHttpRequest* request = setter_self(L, "setTimeout");
    // A value that is not a number reads as 0.
    const double seconds = lua_tonumber(L, 2);
    // Truncated to an integer, low 32 bits kept (a value out of range keeps none).
    const bool inRange = seconds > -9.2e18 && seconds < 9.2e18;
    // For example 2.9 stores 2, and -1 stores 4294967295 through the unsigned conversion.
    request->setTimeout(inRange ? static_cast<unsigned>(static_cast<long long>(seconds)) : 0);
    return 0;
}
int get_readyState(lua_State* L) {
    lua_pushinteger(L, getter_self(L)->getReadyState());
    return 1;
}
int get_status(lua_State* L) {
    lua_pushinteger(L, getter_self(L)->getStatus());
    return 1;
}
int get_statusText(lua_State* L) {
    lua_pushstring(L, getter_self(L)->getStatusText().c_str());  // up to its first zero byte
    return 1;
}
int get_responseText(lua_State* L) {
    // The body text at any state and for any response type, even mid-exchange or after a failure.
    bindings::push_string(L, getter_self(L)->getData());
    return 1;
}
int get_response(lua_State* L) {
    LuaMinXmlHttpRequest* request = getter_self(L);
    const int type = request->getResponseType();
    // Complete means readyState 4 (done) with no error flag; only array buffer and JSON wait for
    // it.
    const bool complete = request->getReadyState() == 4 && !request->getErrorFlag();
    if (type == LuaMinXmlHttpRequest::kArrayBuffer) {
        // No values read as nil, so an unfinished or failed exchange answers nil.
        if (!complete) return 0;
        const std::string& data = request->getData();
        // A body past the most a byte table may hold raises instead of building a partial table;
        // the size goes in as a Lua number for the message.
        if (data.size() > bindings::kMostByteTableLength) {
            return luaL_error(L, error_text::kResponseTooLargeForTable,
                              static_cast<lua_Number>(data.size()));
        }
        // One table entry per byte of the body, built from the stored data.
        bindings::push_byte_table(L, reinterpret_cast<const unsigned char*>(data.data()),
                                  data.size());
        return 1;
    }
    if (type == LuaMinXmlHttpRequest::kJson && !complete) return 0;
    // String, blob, document and any unknown type give the body text at any state.
    bindings::push_string(L, request->getData());
    return 1;
}

// Methods called with a colon on a request; the properties are reached as fields.
const bindings::Function kFunctions[] = {
    {"new", xhr_new},
    {"open", xhr_open},
    {"send", xhr_send},
    {"abort", xhr_abort},
    {"setRequestHeader", xhr_setRequestHeader},
    {"getAllResponseHeaders", xhr_getAllResponseHeaders},
    {"getResponseHeader", xhr_getResponseHeader},
    {"registerScriptHandler", xhr_registerScriptHandler},
    {"unregisterScriptHandler", xhr_unregisterScriptHandler},
};

}  // namespace

int lua_cocos2dx_network_XMLHttpRequest_register(lua_State* L) {
    tolua_install_runtime(L);
    tolua_declare_type(L, LuaMinXmlHttpRequest::kLuaType);
    tolua_declare_module(L, "cc", 0);
    tolua_enter_module(L, "cc");
    // The class sits under cc.Ref; collection drops the box's reference, so an exchange in flight,
    // which holds its own reference, outlives its box.
    bindings::add_class(
        L, "XMLHttpRequest", LuaMinXmlHttpRequest::kLuaType, "cc.Ref",
        bindings::collect_box_reference, [](lua_State* state) {
            tolua_add_property(state, "responseType", get_responseType, set_responseType);
            tolua_add_property(state, "withCredentials", get_withCredentials, set_withCredentials);
            tolua_add_property(state, "timeout", get_timeout, set_timeout);
            // These have no setter: scripts only read them, and the exchange fills them in.
            tolua_add_property(state, "readyState", get_readyState, nullptr);
            tolua_add_property(state, "status", get_status, nullptr);
            tolua_add_property(state, "statusText", get_statusText, nullptr);
            tolua_add_property(state, "responseText", get_responseText, nullptr);
            tolua_add_property(state, "response", get_response, nullptr);
            bindings::add_functions(state, kFunctions);
        });
    tolua_leave_module(L);
    return 1;
}
