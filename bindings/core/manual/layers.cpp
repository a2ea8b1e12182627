// The hand-written functions of the layers row family (layers.lua): the multiplexer's create, the
// layer's input functions and the colour layer's two-number "setBlendFunc" entry.

#include <string>

#include "base/NumberTruncation.h"
#include "bindings/core/manual/blend_func_entry.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/error_texts.h"
#include "bindings/support/made_objects.h"
#include "core_bindings.h"
#include "core_standins.h"
#include "host/engine/ScriptHandlerMgr.h"
#include "host/tolua/toluafix.h"

namespace {

// cc.LayerMultiplex:create(layer, ...): boxes must be engine objects; values that are no box are
// skipped, and so are objects that are no layer.
int lua_cocos2dx_LayerMultiplex_create(lua_State* L) {
    // The class table sits at index 1, so the layers occupy indexes 2 through argc + 1.
    const int argc = lua_gettop(L) - 1;
    if (argc < 1) return bindings::wrong_count(L, "cc.LayerMultiplex:create", argc, 1);
    cocos2d::Vector<cocos2d::Layer*> layers;
    for (int i = 2; i <= argc + 1; ++i) {
        // Numbers, strings, nil and plain tables are passed over without error.
        if (!lua_isuserdata(L, i)) continue;
        cocos2d::Ref* object = nullptr;
        // A userdata that does not read as a cc.Ref raises the multiplexer-create error;
        // luaL_error does not return, so the return only satisfies the signature.
        if (!bindings::read_object(L, i, "cc.Ref", &object))
            return luaL_error(L, bindings::error_text::kLayerMultiplexCreate);
        layers.pushBack(dynamic_cast<cocos2d::Layer*>(object));
    }
    // The multiplexer is built from the vector in argument order, so layer index 0 is the first
    // layer given.
    auto* multiplex = cocos2d::LayerMultiplex::createWithArray(layers);
    bindings::push_object(L, "cc.LayerMultiplex", multiplex);
    return 1;
}

}  // namespace

int lua_cocos2dx_LayerMultiplex_extend(lua_State* L) {
    // Replaces or adds "create" on the cc.LayerMultiplex class table; nothing is left on the stack
    // for the caller.
    bindings::extend_class(L, "cc.LayerMultiplex",
                           {{"create", lua_cocos2dx_LayerMultiplex_create}});
    return 0;
}

// The layer's touch, keypad and accelerometer input: settings and listeners live in the layer
// (stand-in/engine/2d/Layer.h); these functions read their arguments, call it and push.
namespace {

using cocos2d::Layer;
using cocos2d::ScriptHandlerMgr;
using Kind = cocos2d::ScriptHandlerKind;

// The layer at index 1 when the count of arguments after it is in [low, high]; else the
// wrong-count error naming the expected count.
Layer* layer_self(lua_State* L, const char* name, int low, int high, int expected) {
    // The count excludes the layer itself at index 1.
    const int argc = lua_gettop(L) - 1;
    // The reported count is the single expected value, even when a range is accepted; for example,
    // the touch registration accepts 1 to 4 but reports 1.
    if (argc < low || argc > high) {
        bindings::wrong_count(L, (std::string("cc.Layer:") + name).c_str(), argc, expected);
    }
    return bindings::self_of<Layer>(L, "cc.Layer", name);
}

// Exact-count form: the range collapses to the one count expected.
Layer* layer_self(lua_State* L, const char* name, int expected) {
    return layer_self(L, name, expected, expected, expected);
}

// Lua numbers become int through truncateToInt32, which is used by every integer argument in this
// group.
int number_as_int(lua_State* L, int index) {
    return cocos2d::truncateToInt32(lua_tonumber(L, index));
}

// A getter answers nothing while the layer has never had an input setting.
template <class Get>
int setting(lua_State* L, const char* name, Get get) {
    // Getters take no argument beyond the layer.
    Layer* layer = layer_self(L, name, 0);
    // Returning 0 pushes nothing, so the script gets nil rather than a default value until the
    // touch registration below has marked the layer.
    if (!layer->hasInputSettings()) return 0;
    return get(layer);
}

int registerScriptTouchHandler(lua_State* L) {
    // Accepts handler, multi-touch flag, priority and swallow flag; only the handler is required.
    Layer* layer = layer_self(L, "registerScriptTouchHandler", 1, 4, 1);
    const int argc = lua_gettop(L) - 1;
    // The function at index 2 is stored and replaced by an integer handle, which the handler
    // manager keeps for this layer.
    const int handler = toluafix_store_function(L, 2);
    // lua_toboolean treats nil and false as false, so a missing or false second argument means
    // single touch.
    const bool multi = argc >= 2 && lua_toboolean(L, 3);
    const int priority = argc >= 3 ? number_as_int(L, 4) : 0;
    // Swallowing defaults to true when the fourth argument is absent; when given, only nil and
    // false turn it off.
    const bool swallow = argc >= 4 ? lua_toboolean(L, 5) != 0 : true;
    // Marking comes before the settings so that the getters answer from now on.
    layer->markInputSettings();
    // Multi-touch maps to mode 0 and single touch to mode 1; registerScriptTouchHandler(f) gives
    // mode 1, priority 0 and swallowing on.
    layer->setTouchMode(multi ? 0 : 1);
    layer->setTouchPriority(priority);
    layer->setSwallowsTouches(swallow);
    ScriptHandlerMgr::getInstance()->registerScriptHandler(layer, handler,
                                                           Kind::HANDLER_LAYER_TOUCH);
    return 0;
}

int unregisterScriptTouchHandler(lua_State* L) {
    Layer* layer = layer_self(L, "unregisterScriptTouchHandler", 0);
    // The engine's touch listener is removed before the script handler is dropped from the
    // manager.
    layer->removeTouchListener();
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(layer, Kind::HANDLER_LAYER_TOUCH);
    return 0;
}

int registerScriptKeypadHandler(lua_State* L) {
    // Exactly one argument, the function to store; no touch-style options apply to the keypad.
    Layer* layer = layer_self(L, "registerScriptKeypadHandler", 1);
    ScriptHandlerMgr::getInstance()->registerScriptHandler(layer, toluafix_store_function(L, 2),
                                                           Kind::HANDLER_LAYER_KEYPAD);
    return 0;
}

int unregisterScriptKeypadHandler(lua_State* L) {
    Layer* layer = layer_self(L, "unregisterScriptKeypadHandler", 0);
    // The keyboard listener goes first, then the handler kept under the keypad kind.
    layer->removeKeyboardListener();
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(layer, Kind::HANDLER_LAYER_KEYPAD);
    return 0;
}

int registerScriptAccelerateHandler(lua_State* L) {
    Layer* layer = layer_self(L, "registerScriptAccelerateHandler", 1);
    ScriptHandlerMgr::getInstance()->registerScriptHandler(layer, toluafix_store_function(L, 2),
                                                           Kind::HANDLER_LAYER_ACCELERATION);
    return 0;
}

int unregisterScriptAccelerateHandler(lua_State* L) {
    Layer* layer = layer_self(L, "unregisterScriptAccelerateHandler", 0);
    // The accelerometer listener goes first, then the handler kept under the acceleration kind.
    layer->removeAccelerometerListener();
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(layer,
                                                             Kind::HANDLER_LAYER_ACCELERATION);
    return 0;
}

int setTouchEnabled(lua_State* L) {
    // Any value other than nil or false enables touch.
    layer_self(L, "setTouchEnabled", 1)->setTouchEnabled(lua_toboolean(L, 2));
    return 0;
}

int isTouchEnabled(lua_State* L) {
    // Answers nil while the layer has no input settings, otherwise a boolean.
    return setting(L, "isTouchEnabled",
                   [L](Layer* l) { return bindings::return_boolean(L, l->isTouchEnabled()); });
}

int setTouchMode(lua_State* L) {
    // A fractional mode is truncated to an integer before it reaches the layer.
    layer_self(L, "setTouchMode", 1)->setTouchMode(number_as_int(L, 2));
    return 0;
}

int getTouchMode(lua_State* L) {
    // Answers nil while the layer has no input settings, otherwise the mode number.
    return setting(L, "getTouchMode",
                   [L](Layer* l) { return bindings::return_number(L, l->getTouchMode()); });
}

int setSwallowsTouches(lua_State* L) {
    layer_self(L, "setSwallowsTouches", 1)->setSwallowsTouches(lua_toboolean(L, 2));
    return 0;
}

int isSwallowsTouches(lua_State* L) {
    return setting(L, "isSwallowsTouches",
                   [L](Layer* l) { return bindings::return_boolean(L, l->isSwallowsTouches()); });
}

int setKeyboardEnabled(lua_State* L) {
    layer_self(L, "setKeyboardEnabled", 1)->setKeyboardEnabled(lua_toboolean(L, 2));
    return 0;
}

int isKeyboardEnabled(lua_State* L) {
    return setting(L, "isKeyboardEnabled",
                   [L](Layer* l) { return bindings::return_boolean(L, l->isKeyboardEnabled()); });
}

int setAccelerometerEnabled(lua_State* L) {
    layer_self(L, "setAccelerometerEnabled", 1)->setAccelerometerEnabled(lua_toboolean(L, 2));
    return 0;
}

int isAccelerometerEnabled(lua_State* L) {
    return setting(L, "isAccelerometerEnabled", [L](Layer* l) {
        return bindings::return_boolean(L, l->isAccelerometerEnabled());
    });
}

int setAccelerometerInterval(lua_State* L) {
    // The layer is read only to check self and the count; the interval goes to Device, which is
    // not tied to this layer.
    layer_self(L, "setAccelerometerInterval", 1);
    // The interval is passed on as a float.
    cocos2d::Device::setAccelerometerInterval(static_cast<float>(lua_tonumber(L, 2)));
    return 0;
}

}  // namespace

int lua_cocos2dx_Layer_extend(lua_State* L) {
    // Installs all 17 input functions on the cc.Layer class table in one call.
    bindings::extend_class(
        L, "cc.Layer",
        {{"registerScriptTouchHandler", registerScriptTouchHandler},
         {"unregisterScriptTouchHandler", unregisterScriptTouchHandler},
         {"registerScriptKeypadHandler", registerScriptKeypadHandler},
         {"unregisterScriptKeypadHandler", unregisterScriptKeypadHandler},
         {"registerScriptAccelerateHandler", registerScriptAccelerateHandler},
         {"unregisterScriptAccelerateHandler", unregisterScriptAccelerateHandler},
         {"setTouchEnabled", setTouchEnabled},
         {"isTouchEnabled", isTouchEnabled},
         {"setTouchMode", setTouchMode},
         {"getTouchMode", getTouchMode},
         {"setSwallowsTouches", setSwallowsTouches},
         {"isSwallowsTouches", isSwallowsTouches},
         {"setKeyboardEnabled", setKeyboardEnabled},
         {"isKeyboardEnabled", isKeyboardEnabled},
         {"setAccelerometerEnabled", setAccelerometerEnabled},
         {"isAccelerometerEnabled", isAccelerometerEnabled},
         {"setAccelerometerInterval", setAccelerometerInterval}});
    return 0;
}

namespace {
// Named array so the class name can be a template argument of the blend-func entry.
constexpr char kLayerColor[] = "cc.LayerColor";
}  // namespace

int lua_cocos2dx_LayerColor_extend(lua_State* L) {
    // The shared template pairs cc.LayerColor with its generated setBlendFunc binding for the
    // two-number form.
    return extend_with_blend_func_entry<cocos2d::LayerColor, kLayerColor,
                                        lua_cocos2dx_LayerColor_setBlendFunc>(L);
}
