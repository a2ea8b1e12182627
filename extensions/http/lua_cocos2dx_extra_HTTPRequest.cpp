// The functions of the script class "HTTPRequest" in "cc", and the box that scripts hold.
#include "bindings/support/class_registration.h"
#include "extensions/extra/lua_cocos2dx_extra.h"
#include "extensions/extra/lua_extra_args.h"
#include "extensions/http/HTTPRequest.h"
#include "host/tolua/toluafix.h"
#include "host/tolua/tolua_runtime.h"

using cocos2d::extra::HTTPRequest;

namespace cocos2d::extra {

// Not rooted: the box lives as long as scripts reach it, and owns one reference meanwhile.
void push_http_request(lua_State* L, HTTPRequest* request) {
    bindings::push_box_owned(L, request, HTTPRequest::kLuaType);
}

}  // namespace cocos2d::extra

namespace {

// Each binding below gets its request through this helper and passes its own C name; argument 1 is
// the receiver, so each binding's own arguments start at index 2.
HTTPRequest* self(lua_State* L, const char* c_name) {
    return bindings::live_self<HTTPRequest>(L, HTTPRequest::kLuaType, c_name);
}

}  // namespace

// The box's collector: gives up the reference the box owns.
int lua_cocos2dx_extra_HTTPRequest_collect(lua_State* L) {
    return bindings::collect_box_reference(L);
}

// Called with the class at argument 1, so the listener function sits at 2, the URL at 3 and the
// method at 4.
int lua_cocos2dx_extra_HTTPRequest_createWithUrl(lua_State* L) {
    // The function is stored under a handler id; the request owns that id and calls it with its
    // events, and the box is tied to the same id below.
    const int listener = toluafix_store_function(L, 2);
    HTTPRequest* request =
        HTTPRequest::createWithUrlForLua(listener, extra_arg_text(L, 3), extra_arg_int(L, 4));
    // The box must be on the stack before the tie, which finds it at index -1; with a null request
    // no handler is tied.
    cocos2d::extra::push_http_request(L, request);
    // The box keeps the listener (the request holds it itself from start to its last event).
    if (request) bindings::tie_box_handler(L, listener, -1);
    return 1;
}

int lua_cocos2dx_extra_HTTPRequest_setRequestUrl(lua_State* L) {
    self(L, "lua_cocos2dx_extra_HTTPRequest_setRequestUrl")->setRequestUrl(extra_arg_text(L, 2));
    return 0;
}

int lua_cocos2dx_extra_HTTPRequest_getRequestUrl(lua_State* L) {
    return extra_return_text(
        L, self(L, "lua_cocos2dx_extra_HTTPRequest_getRequestUrl")->getRequestUrl());
}

// The answer of addRequestHeader is not passed on: a line refused for CR or LF returns nothing to
// the script, and the refusal shows only in the log.
int lua_cocos2dx_extra_HTTPRequest_addRequestHeader(lua_State* L) {
    self(L, "lua_cocos2dx_extra_HTTPRequest_addRequestHeader")
        ->addRequestHeader(extra_arg_text(L, 2));
    return 0;
}

// Both arguments are read as byte strings with their lengths, so a key or value holding zero bytes
// reaches the length-taking overload whole instead of stopping at its first zero.
int lua_cocos2dx_extra_HTTPRequest_addPOSTValue(lua_State* L) {
    HTTPRequest* request = self(L, "lua_cocos2dx_extra_HTTPRequest_addPOSTValue");
    const LuaBytes key = extra_arg_bytes(L, 2);
    const LuaBytes value = extra_arg_bytes(L, 3);
    request->addPOSTValue(key.data, key.size, value.data, value.size);
    return 0;
}

// The body is taken with its byte length, so binary data with embedded zeros is posted in full.
int lua_cocos2dx_extra_HTTPRequest_setPOSTData(lua_State* L) {
    HTTPRequest* request = self(L, "lua_cocos2dx_extra_HTTPRequest_setPOSTData");
    const LuaBytes data = extra_arg_bytes(L, 2);
    request->setPOSTData(data.data, data.size);
    return 0;
}

// When argument 4 yields no text, the part's content type falls back to application/octet-stream;
// the name is argument 2 and the file path argument 3.
int lua_cocos2dx_extra_HTTPRequest_addFormFile(lua_State* L) {
    HTTPRequest* request = self(L, "lua_cocos2dx_extra_HTTPRequest_addFormFile");
    const char* type = extra_arg_text(L, 4);
    request->addFormFile(extra_arg_text(L, 2), extra_arg_text(L, 3),
                         type ? type : "application/octet-stream");
    return 0;
}

// The part name is read as text but the value as bytes, so a value with zero bytes goes in whole.
int lua_cocos2dx_extra_HTTPRequest_addFormContents(lua_State* L) {
    HTTPRequest* request = self(L, "lua_cocos2dx_extra_HTTPRequest_addFormContents");
    const LuaBytes value = extra_arg_bytes(L, 3);
    request->addFormContents(extra_arg_text(L, 2), value.data, value.size);
    return 0;
}

// As with headers, the false answer for a cookie holding CR or LF is dropped here, and the script
// sees no return value.
int lua_cocos2dx_extra_HTTPRequest_setCookieString(lua_State* L) {
    self(L, "lua_cocos2dx_extra_HTTPRequest_setCookieString")
        ->setCookieString(extra_arg_text(L, 2));
    return 0;
}

int lua_cocos2dx_extra_HTTPRequest_getCookieString(lua_State* L) {
    return extra_return_text(
        L, self(L, "lua_cocos2dx_extra_HTTPRequest_getCookieString")->getCookieString());
}

int lua_cocos2dx_extra_HTTPRequest_setAcceptEncoding(lua_State* L) {
    self(L, "lua_cocos2dx_extra_HTTPRequest_setAcceptEncoding")
        ->setAcceptEncoding(extra_arg_int(L, 2));
    return 0;
}

int lua_cocos2dx_extra_HTTPRequest_setTimeout(lua_State* L) {
    self(L, "lua_cocos2dx_extra_HTTPRequest_setTimeout")->setTimeout(extra_arg_int(L, 2));
    return 0;
}

// Returns the start's boolean to the script: true for the first start, false for any later one.
int lua_cocos2dx_extra_HTTPRequest_start(lua_State* L) {
    return bindings::return_boolean(L, self(L, "lua_cocos2dx_extra_HTTPRequest_start")->start());
}

// The state that cancel answers from before the call is dropped, so the binding returns nothing;
// getState then reports Cancelled for a request that was Idle or InProgress.
int lua_cocos2dx_extra_HTTPRequest_cancel(lua_State* L) {
    self(L, "lua_cocos2dx_extra_HTTPRequest_cancel")->cancel();
    return 0;
}

int lua_cocos2dx_extra_HTTPRequest_getState(lua_State* L) {
    return bindings::return_number(L,
                                   self(L, "lua_cocos2dx_extra_HTTPRequest_getState")->getState());
}

int lua_cocos2dx_extra_HTTPRequest_getResponseStatusCode(lua_State* L) {
    HTTPRequest* request = self(L, "lua_cocos2dx_extra_HTTPRequest_getResponseStatusCode");
    return bindings::return_number(L, request->getResponseStatusCode());
}

int lua_cocos2dx_extra_HTTPRequest_getResponseHeadersString(lua_State* L) {
    HTTPRequest* request = self(L, "lua_cocos2dx_extra_HTTPRequest_getResponseHeadersString");
    return extra_return_text(L, request->getResponseHeadersString());
}

int lua_cocos2dx_extra_HTTPRequest_getResponseString(lua_State* L) {
    return extra_return_text(
        L, self(L, "lua_cocos2dx_extra_HTTPRequest_getResponseString")->getResponseString());
}

// The request pushes the body itself as one Lua string with its zero bytes kept, and answers the
// single result count returned here.
int lua_cocos2dx_extra_HTTPRequest_getResponseData(lua_State* L) {
    return self(L, "lua_cocos2dx_extra_HTTPRequest_getResponseData")->getResponseDataForLua(L);
}

// The length travels as a Lua number, which is a double; the body is capped at kMostBodyBytes, 256
// << 20 = 268435456 bytes, far below 2^53, so the count stays exact.
int lua_cocos2dx_extra_HTTPRequest_getResponseDataLength(lua_State* L) {
    HTTPRequest* request = self(L, "lua_cocos2dx_extra_HTTPRequest_getResponseDataLength");
    return bindings::return_number(L, static_cast<double>(request->getResponseDataLength()));
}

// The long result becomes a Lua number with -1 included, so a failed save reaches the script as a
// negative count rather than nil.
int lua_cocos2dx_extra_HTTPRequest_saveResponseData(lua_State* L) {
    HTTPRequest* request = self(L, "lua_cocos2dx_extra_HTTPRequest_saveResponseData");
    return bindings::return_number(
        L, static_cast<double>(request->saveResponseData(extra_arg_text(L, 2))));
}

int lua_cocos2dx_extra_HTTPRequest_getErrorCode(lua_State* L) {
    return bindings::return_number(
        L, self(L, "lua_cocos2dx_extra_HTTPRequest_getErrorCode")->getErrorCode());
}

int lua_cocos2dx_extra_HTTPRequest_getErrorMessage(lua_State* L) {
    return extra_return_text(
        L, self(L, "lua_cocos2dx_extra_HTTPRequest_getErrorMessage")->getErrorMessage());
}

// Maps each name that scripts call to its C function; the box's collector is not among them.
int lua_cocos2dx_extra_HTTPRequest_register_functions(lua_State* L) {
    static const bindings::Function functions[] = {
        {"createWithUrl", lua_cocos2dx_extra_HTTPRequest_createWithUrl},
        {"setRequestUrl", lua_cocos2dx_extra_HTTPRequest_setRequestUrl},
        {"getRequestUrl", lua_cocos2dx_extra_HTTPRequest_getRequestUrl},
        {"addRequestHeader", lua_cocos2dx_extra_HTTPRequest_addRequestHeader},
        {"addPOSTValue", lua_cocos2dx_extra_HTTPRequest_addPOSTValue},
        {"setPOSTData", lua_cocos2dx_extra_HTTPRequest_setPOSTData},
        {"addFormFile", lua_cocos2dx_extra_HTTPRequest_addFormFile},
        {"addFormContents", lua_cocos2dx_extra_HTTPRequest_addFormContents},
        {"setCookieString", lua_cocos2dx_extra_HTTPRequest_setCookieString},
        {"getCookieString", lua_cocos2dx_extra_HTTPRequest_getCookieString},
        {"setAcceptEncoding", lua_cocos2dx_extra_HTTPRequest_setAcceptEncoding},
        {"setTimeout", lua_cocos2dx_extra_HTTPRequest_setTimeout},
        {"start", lua_cocos2dx_extra_HTTPRequest_start},
        {"cancel", lua_cocos2dx_extra_HTTPRequest_cancel},
        {"getState", lua_cocos2dx_extra_HTTPRequest_getState},
        {"getResponseStatusCode", lua_cocos2dx_extra_HTTPRequest_getResponseStatusCode},
        {"getResponseHeadersString", lua_cocos2dx_extra_HTTPRequest_getResponseHeadersString},
        {"getResponseString", lua_cocos2dx_extra_HTTPRequest_getResponseString},
        {"getResponseData", lua_cocos2dx_extra_HTTPRequest_getResponseData},
        {"getResponseDataLength", lua_cocos2dx_extra_HTTPRequest_getResponseDataLength},
        {"saveResponseData", lua_cocos2dx_extra_HTTPRequest_saveResponseData},
        {"getErrorCode", lua_cocos2dx_extra_HTTPRequest_getErrorCode},
        {"getErrorMessage", lua_cocos2dx_extra_HTTPRequest_getErrorMessage},
    };
    bindings::add_functions(L, functions);
    return 0;
}
