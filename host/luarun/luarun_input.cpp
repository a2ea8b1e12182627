// luarun.touch(phase, touches), luarun.key(keyCode, pressed) and luarun.text(utf8): the test
// host's window input. They feed the director's GL view as a window does (the view is made on
// first use when the script has none, with the frame size of the window size) and the events are
// dispatched before the call returns.
//
//   luarun.touch("began", {{id = 0, x = 10, y = 20}, ...})   -- frame coordinates, origin top left
//   luarun.touch("moved" | "ended" | "cancelled", {...})
//                                  -- ids are the platform's ids for the fingers; the touches
//                                     delivered carry the view's slot index as id instead
//   luarun.key(keyCode, pressed)   -- 7 (backspace) deletes and 35 (enter) returns when pressed
//   luarun.text("abc")             -- typed characters, to the text field attached to the IME
//   luarun.accelerate(x, y, z, t)  -- one accelerometer reading, sent as a device sends it:
//                                     only while the accelerometer is on; answers whether it
//                                     was sent
//   luarun.answerBoxes("ok")       -- the button every message box and alert is answered with
//                                     ("ok", "cancel", "yes", "no"); with no argument no one
//                                     answers, and each box takes its safe choice and logs it

#include "host/luarun/luarun_input.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <lua.hpp>

#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventTypes.h"
#include "platform/Device.h"
#include "platform/GLView.h"
#include "win32_control.h"

namespace {

cocos2d::GLView* window_view() {
    cocos2d::Director* director = cocos2d::Director::getInstance();
    if (!director->getOpenGLView()) {
        const cocos2d::Size& size = director->getWinSize();
        director->setOpenGLView(cocos2d::GLViewImpl::createWithRect(
            "luarun", cocos2d::Rect(0, 0, size.width, size.height)));
    }
    return director->getOpenGLView();
}

int integer_field(lua_State* L, int table, int position, const char* key) {
    lua_getfield(L, table, key);
    const double value = lua_tonumber(L, -1);
    if (lua_type(L, -1) != LUA_TNUMBER || value != std::floor(value) || value < INT32_MIN ||
        value > INT32_MAX) {
        luaL_error(L, "luarun.touch: touch %d needs an integer '%s'", position, key);
    }
    lua_pop(L, 1);
    return static_cast<int>(value);
}

float number_field(lua_State* L, int table, int position, const char* key) {
    lua_getfield(L, table, key);
    if (lua_type(L, -1) != LUA_TNUMBER || !std::isfinite(lua_tonumber(L, -1))) {
        luaL_error(L, "luarun.touch: touch %d needs a number '%s'", position, key);
    }
    const float value = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return value;
}

int touch(lua_State* L) {
    using Handler = void (cocos2d::GLView::*)(int, intptr_t[], float[], float[]);
    static const struct {
        const char* name;
        Handler handle;
    } phases[] = {{"began", &cocos2d::GLView::handleTouchesBegin},
                  {"moved", &cocos2d::GLView::handleTouchesMove},
                  {"ended", &cocos2d::GLView::handleTouchesEnd},
                  {"cancelled", &cocos2d::GLView::handleTouchesCancel}};
    const char* phase = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : "";
    Handler handle = nullptr;
    for (const auto& p : phases) {
        if (std::strcmp(phase, p.name) == 0) handle = p.handle;
    }
    if (!handle)
        return luaL_error(
            L, "luarun.touch: phase must be \"began\", \"moved\", \"ended\" or \"cancelled\"");
    if (!lua_istable(L, 2))
        return luaL_error(L, "luarun.touch: touches must be a list of {id =, x =, y =}");

    const int count = static_cast<int>(lua_objlen(L, 2));
    std::vector<intptr_t> ids;
    std::vector<float> xs, ys;
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, 2, i);
        if (!lua_istable(L, -1))
            return luaL_error(L, "luarun.touch: touch %d must be a table {id =, x =, y =}", i);
        const int entry = lua_gettop(L);
        ids.push_back(integer_field(L, entry, i, "id"));
        xs.push_back(number_field(L, entry, i, "x"));
        ys.push_back(number_field(L, entry, i, "y"));
        lua_pop(L, 1);
    }
    lua_settop(L, 0);
    if (count > 0) (window_view()->*handle)(count, ids.data(), xs.data(), ys.data());
    return 0;
}

int key(lua_State* L) {
    const double code = luaL_checknumber(L, 1);
    if (code != std::floor(code) || code < INT32_MIN || code > INT32_MAX) {
        return luaL_error(L, "luarun.key: the key code must be an integer");
    }
    const bool pressed = lua_toboolean(L, 2);
    lua_settop(L, 0);
    window_view()->handleKeyEvent(static_cast<int>(code), pressed);
    return 0;
}

int accelerate(lua_State* L) {
    cocos2d::Acceleration reading;
    reading.x = luaL_checknumber(L, 1);
    reading.y = luaL_checknumber(L, 2);
    reading.z = luaL_checknumber(L, 3);
    reading.timestamp = luaL_checknumber(L, 4);
    lua_settop(L, 0);
    const bool on = cocos2d::Device::isAccelerometerEnabled();
    if (on) {
        cocos2d::EventAcceleration event(reading);
        cocos2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    }
    lua_pushboolean(L, on);
    return 1;
}

int text(lua_State* L) {
    std::size_t length = 0;
    const char* typed = luaL_checklstring(L, 1, &length);
    const std::string characters(typed, length);
    lua_settop(L, 0);
    window_view()->handleCharInput(characters);
    return 0;
}

int answer_boxes(lua_State* L) {
    static const struct {
        const char* name;
        int answer;
    } buttons[] = {{"ok", IDOK}, {"cancel", IDCANCEL}, {"yes", IDYES}, {"no", IDNO}};
    int answer = 0;
    if (!lua_isnoneornil(L, 1)) {
        const char* name = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : "";
        for (const auto& b : buttons) {
            if (std::strcmp(name, b.name) == 0) answer = b.answer;
        }
        if (!answer)
            return luaL_error(
                L, "luarun.answerBoxes: the button must be \"ok\", \"cancel\", \"yes\" or \"no\"");
    }
    win32_standin::setMessageBoxAnswer(answer);
    return 0;
}

}  // namespace

void luarun_register_input(lua_State* L) {
    lua_getglobal(L, "luarun");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
    }
    lua_pushcfunction(L, touch);
    lua_setfield(L, -2, "touch");
    lua_pushcfunction(L, key);
    lua_setfield(L, -2, "key");
    lua_pushcfunction(L, accelerate);
    lua_setfield(L, -2, "accelerate");
    lua_pushcfunction(L, text);
    lua_setfield(L, -2, "text");
    lua_pushcfunction(L, answer_boxes);
    lua_setfield(L, -2, "answerBoxes");
    lua_setglobal(L, "luarun");
}
