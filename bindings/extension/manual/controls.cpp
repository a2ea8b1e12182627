// cc.Control's event handlers (kinds 7 to 15, one per event bit) and cc.ControlButton's
// functions of nine-slice backgrounds.

#include "bindings/core/manual/extend_support.h"
#include "bindings/extension/manual/extension_entries.h"
#include "bindings/support/binding_support.h"
#include "extensions/ControlButton.h"
#include "host/engine/ScriptHandlerMgr.h"

using cocos2d::ScriptHandlerKind;
using cocos2d::ScriptHandlerMgr;
using cocos2d::extension::ControlButton;

namespace {

// Nine event bits, 0 to 8, matched to the kinds HANDLER_CONTROL_BIT_0 + bit; both loops below
// ignore any mask bit above 8.
constexpr int kControlBits = 9;

// registerControlEventHandler(function, mask): each set bit of 0..8 gets its own handler id of
// the function under kind 7 + bit, so unregistering one event leaves the others working.
int registerControlEventHandler(lua_State* L) {
    // The control is only the key its handlers are filed under and is never called here, so nil or
    // a gone object comes through as null rather than raising.
    void* control = tolua_arg_object(L, 1, nullptr);
    const int argc = bindings::argument_count(L);
    if (argc != 2)
        return luaL_error(L, bindings::error_text::kWrongCountFunctionOf,
                          "cc.Control:registerControlEventHandler", "Control", argc, 2);
    if (!control) return 0;  // no control (nil, or one that went): no handler is kept for it
    // The mask is the second script argument. For example, a mask of 5 (bits 0 and 2) files two
    // handler ids, one under BIT_0 and one under BIT_0 + 2.
    const int mask = rows::extension::truncated_plus(L, 3);
    for (int bit = 0; bit < kControlBits; ++bit) {
        if (!(mask & (1 << bit))) continue;
        // The function is stored again for each set bit, and that gives each kind its own id. A
        // mask with no bit in 0..8 stores nothing.
        const int handler = toluafix_store_function(L, 2);
        ScriptHandlerMgr::getInstance()->registerScriptHandler(
            control, handler, ScriptHandlerKind::HANDLER_CONTROL_BIT_0 + bit);
    }
    return 0;
}

// unregisterControlEventHandler(mask): only the lowest set bit of 0..8 counts.
int unregisterControlEventHandler(lua_State* L) {
    void* control = tolua_arg_object(L, 1, nullptr);
    const int argc = bindings::argument_count(L);
    if (argc != 1)
        return luaL_error(L, bindings::error_text::kWrongCountFunctionOfSpaced,
                          "cc.Control:unregisterControlEventHandler", "Control", argc, 1);
    // For example, a mask of 6 (bits 1 and 2) removes only the handler under BIT_0 + 1. A mask of
    // 0, or one with bits only above 8, removes nothing.
    const int mask = rows::extension::truncated_plus(L, 2);
    for (int bit = 0; bit < kControlBits; ++bit) {
        if (!(mask & (1 << bit))) continue;
        ScriptHandlerMgr::getInstance()->unregisterScriptHandler(
            control, ScriptHandlerKind::HANDLER_CONTROL_BIT_0 + bit);
        // Stopping here is what limits the call to the lowest set bit. Removing more would need
        // one call per bit.
        break;
    }
    return 0;
}

// ---- cc.ControlButton: backgrounds are nine-slice sprites ("ccui.Scale9Sprite"), held as nodes

constexpr char kScale9[] = "ccui.Scale9Sprite";

// The button behind the call's first argument, taken as a cc.ControlButton. The C name goes with
// the lookup.
ControlButton* button_self(lua_State* L, const char* c_name) {
    return bindings::self_of<ControlButton>(L, "cc.ControlButton", c_name);
}

int getBackgroundSpriteForState(lua_State* L) {
    const char* c_name = "lua_cocos2dx_extension_ControlButton_getBackgroundSpriteForState";
    ControlButton* self = button_self(L, c_name);
    const int argc = bindings::argument_count(L);
    if (argc != 1)
        return bindings::wrong_count_member(L, "cc.ControlButton:getBackgroundSpriteForState", argc,
                                            1);
    int state = 0;
    // The state is the only argument. An unreadable one ends in the invalid-arguments report
    // before the button is asked.
    if (!bindings::read_integer(L, 2, &state, "cc.ControlButton:getBackgroundSpriteForState"))
        return bindings::invalid_arguments(L, c_name);
    // The background is pushed as ccui.Scale9Sprite, the one Lua type these four functions use for
    // it.
    return bindings::return_object(L, kScale9, self->getBackgroundSpriteForState(state));
}

int getBackgroundSprite(lua_State* L) {
    ControlButton* self =
        button_self(L, "lua_cocos2dx_extension_ControlButton_getBackgroundSprite");
    const int argc = bindings::argument_count(L);
    if (argc != 0)
        return bindings::wrong_count_member(L, "cc.ControlButton:getBackgroundSprite", argc, 0);
    return bindings::return_object(L, kScale9, self->getBackgroundSprite());
}

int setBackgroundSpriteForState(lua_State* L) {
    const char* c_name = "lua_cocos2dx_extension_ControlButton_setBackgroundSpriteForState";
    ControlButton* self = button_self(L, c_name);
    const int argc = bindings::argument_count(L);
    if (argc != 2)
        return bindings::wrong_count_member(L, "cc.ControlButton:setBackgroundSpriteForState", argc,
                                            2);
    cocos2d::Node* sprite = nullptr;
    int state = 0;
    // The &= below still runs the second read when this one fails, so both arguments are checked
    // before the single invalid-arguments report.
    bool ok = bindings::read_object(L, 2, kScale9, &sprite);
    ok &= bindings::read_integer(L, 3, &state, "cc.ControlButton:setBackgroundSpriteForState");
    if (!ok) return bindings::invalid_arguments(L, c_name);
    // The sprite and state are handed over only when both reads passed.
    self->setBackgroundSpriteForState(sprite, state);
    return bindings::keep_first(L);
}

int setBackgroundSprite(lua_State* L) {
    const char* c_name = "lua_cocos2dx_extension_ControlButton_setBackgroundSprite";
    ControlButton* self = button_self(L, c_name);
    const int argc = bindings::argument_count(L);
    if (argc != 1)
        return bindings::wrong_count_member(L, "cc.ControlButton:setBackgroundSprite", argc, 1);
    // A background that does not read as ccui.Scale9Sprite ends in the invalid-arguments report.
    cocos2d::Node* sprite = nullptr;
    if (!bindings::read_object(L, 2, kScale9, &sprite))
        return bindings::invalid_arguments(L, c_name);
    self->setBackgroundSprite(sprite);
    return bindings::keep_first(L);
}

// create(): (), (background), (label node, background), (title, font name, font size).
int create(lua_State* L) {
    const char* lua_name = "cc.ControlButton:create";
    const int argc = bindings::argument_count(L);
    cocos2d::Node* label = nullptr;
    cocos2d::Node* background = nullptr;
    // The forms are told apart by count first and then by argument types.
    if (argc == 0) return bindings::return_object(L, "cc.ControlButton", ControlButton::create());
    // A single argument that is not a nine-slice sprite does not match this form and falls through
    // to the closing error.
    if (argc == 1 && bindings::read_object(L, 2, kScale9, &background))
        return bindings::return_object(L, "cc.ControlButton", ControlButton::create(background));
    // The label may be any cc.Node, while the background must still be a nine-slice sprite. A
    // failed read falls through.
    if (argc == 2 && bindings::read_object(L, 2, "cc.Node", &label) &&
        bindings::read_object(L, 3, kScale9, &background))
        return bindings::return_object(L, "cc.ControlButton",
                                       ControlButton::create(label, background));
    if (argc == 3) {
        bindings::Text title, font;
        // The font size is read as a double and narrowed to float for the engine call. For
        // example, 18.5 stays 18.5.
        double size = 0;
        if (bindings::read_string(L, 2, &title, lua_name) &&
            bindings::read_string(L, 3, &font, lua_name) &&
            bindings::read_number(L, 4, &size, lua_name))
            return bindings::return_object(
                L, "cc.ControlButton",
                ControlButton::create(title.s, font.s, static_cast<float>(size)));
    }
    // Any count other than 0 to 3, and any matched count whose reads failed, ends here, reported
    // against the count 3.
    return bindings::wrong_count_chain(L, lua_name, argc, 3);
}

}  // namespace

// Adds to the cc.Control and cc.ControlButton tables already registered, next to their generated
// entries.
void rows::extension::register_control_entries(lua_State* L) {
    bindings::extend_class(L, "cc.Control",
                           {{"registerControlEventHandler", registerControlEventHandler},
                            {"unregisterControlEventHandler", unregisterControlEventHandler}});
    bindings::extend_class(L, "cc.ControlButton",
                           {{"getBackgroundSpriteForState", getBackgroundSpriteForState},
                            {"getBackgroundSprite", getBackgroundSprite},
                            {"setBackgroundSpriteForState", setBackgroundSpriteForState},
                            {"setBackgroundSprite", setBackgroundSprite},
                            {"create", create}});
}
