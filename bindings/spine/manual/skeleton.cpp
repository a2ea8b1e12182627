// "sp": the module entry, the hand-written keys of "sp.SkeletonAnimation" and the node they
// create (skeleton_rows.h), whose track notifications reach Lua handlers.

#include <lua.hpp>

#include <new>
#include <typeinfo>

#include "bindings/core/manual/blend_func_entry.h"
#include "bindings/spine/manual/skeleton_rows.h"
#include "bindings/support/binding_support.h"
#include "bindings/support/error_texts.h"
#include "bindings/support/strict_arguments.h"
#include "host/engine/LuaEngine.h"
#include "host/engine/LuaVariant.h"
#include "host/engine/ScriptHandlerMgr.h"
#include "host/stack/LuaStack.h"
#include "host/startup/registrations.h"
#include "host/tolua/tolua_runtime.h"
#include "host/tolua/toluafix.h"
#include "skeletal-animation/SkeletonRuntime.h"
#include "spine_bindings.h"
#include "bindings/support/class_registration.h"

// ---- the script-facing node and its notifications

namespace {

// The "type" field of a notification's event table.
const char* typeText(int kind) {
    // Indexed by notification kind 0 to 3 in the order start, end, complete, event. For example,
    // kind 2 gives "complete", while -1 or 4 gives "" and the table's type field is empty.
    static const char* const kTypes[] = {"start", "end", "complete", "event"};
    return kind >= 0 && kind < kSpineNotificationKinds ? kTypes[kind] : "";
}

}  // namespace

LuaSkeletonAnimation* LuaSkeletonAnimation::createWithFile(const std::string& skeletonDataFile,
                                                           const std::string& atlasFile,
                                                           float scale) {
    return spine::makeLoadedNode<LuaSkeletonAnimation>(skeletonDataFile, atlasFile, scale);
}

// Defined here so the header's declaration of this creator has its body; the false second argument
// is passed as it stands.
LuaSkeletonAnimation* LuaSkeletonAnimation::createWithData(spine::SkeletonRenderer* source) {
    return spine::makeLoadedNode<LuaSkeletonAnimation>(source, false);
}

LuaSkeletonAnimation::~LuaSkeletonAnimation() {
    // Removes every registry entry keyed by this pointer, including the handlers stored by
    // registerSpineEventHandler under kinds 64 to 67, so none outlive the node.
    cocos2d::ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this);
}

int lua_cocos2dx_spine_call_event_handler(LuaSkeletonAnimation* node, int handler, int kind,
                                          int trackIndex, int loopCount, spEvent* event) {
    // A null node or handler id 0 calls nothing and reports 0.
    if (!node || !handler) return 0;
    cocos2d::LuaStack* stack = cocos2d::LuaEngine::getInstance()->stack();
    // Without an engine stack or its Lua state nothing is pushed, so the caller's stack is
    // untouched.
    if (!stack || !stack->state()) return 0;

    using cocos2d::LuaVariant;
    cocos2d::LuaVariantMap table;
    table["type"] = LuaVariant::fromCString(typeText(kind));
    table["trackIndex"] = LuaVariant::fromInt(trackIndex);
    // Looked up when the notification fires, so it names whatever animation that track holds at
    // that moment.
    table["animation"] = LuaVariant::fromString(node->getCurrentAniName(trackIndex));
    table["loopCount"] = LuaVariant::fromInt(loopCount);
    // Only event notifications pass an event; start, end and complete pass null, so their table
    // has no eventData.
    if (event && event->data) {
        cocos2d::LuaVariantMap data;
        data["name"] = LuaVariant::fromCString(event->data->name);
        data["intValue"] = LuaVariant::fromInt(event->intValue);
        data["floatValue"] = LuaVariant::fromFloat(event->floatValue);
        data["stringValue"] = LuaVariant::fromCString(event->stringValue);
        table["eventData"] = LuaVariant::fromMap(data);
    }
    // The one map pushed here is the single argument counted in the call below.
    stack->pushVariantMap(table);
    // Handlers also run inside script calls (setAnimation, clearTrack): the stack of the calling
    // function is kept.
    return stack->callHandlerCollect(handler, 1, 0, nullptr);
}

void forward_spine_event_to_lua(LuaSkeletonAnimation* node, int handler, int kind) {
    // Each kind has a single listener slot on the node, so a second registration for the same kind
    // replaces the first listener. The lambdas keep the node pointer and handler id by value.
    switch (kind) {
        case 0:
            // Start and end have no loop count or event, so both are passed as 0 and null.
            node->setStartListener([node, handler](int track) {
                lua_cocos2dx_spine_call_event_handler(node, handler, 0, track, 0, nullptr);
            });
            break;
        case 1:
            node->setEndListener([node, handler](int track) {
                lua_cocos2dx_spine_call_event_handler(node, handler, 1, track, 0, nullptr);
            });
            break;
        case 2:
            // Only the complete listener receives a real loop count from the node.
            node->setCompleteListener([node, handler](int track, int loopCount) {
                lua_cocos2dx_spine_call_event_handler(node, handler, 2, track, loopCount, nullptr);
            });
            break;
        case 3:
            node->setEventListener([node, handler](int track, spEvent* event) {
                lua_cocos2dx_spine_call_event_handler(node, handler, 3, track, 0, event);
            });
            break;
        // Other kinds leave the listeners unchanged; registerSpineEventHandler rejects them before
        // this point.
        default:
            break;
    }
}

// ---- the hand-written keys

using bindings::error_text::kWrongCountOfSkeletonAnimation;

namespace {

// Used both as the registry key of the class table in the extend function and as the type name for
// pushing and checking objects.
const char kType[] = "sp.SkeletonAnimation";

// Always reports one result, namely the value push_object left for the node or for null.
int push_node(lua_State* L, LuaSkeletonAnimation* node) {
    bindings::push_object(L, kType, node);
    return 1;
}

// sp.SkeletonAnimation:create(skeletonFile, atlasFile[, scale]); nil when a file cannot be read.
// The file names are read without a type check: one that is no text (nil, a table) reads as an
// absent name, which names no file, so the answer is nil.
int create(lua_State* L) {
    // Arguments start at stack index 2, after the class. For example, create(cls, "a.json",
    // "a.atlas") has argc 2 and scale 1.
    const int argc = bindings::argument_count(L);
    if (argc != 2 && argc != 3)
        return luaL_error(L, kWrongCountOfSkeletonAnimation, "createWithFile", argc, 2);
    const char* c_name = "lua_cocos2dx_spine_SkeletonAnimation_createWithFile";
    bindings::Text skeleton, atlas;
    if (!bindings::read_string(L, 2, &skeleton, c_name)) skeleton.s.clear();
    if (!bindings::read_string(L, 3, &atlas, c_name)) atlas.s.clear();
    float scale = 1;
    // Unlike the file names, a third argument that does not read as a number raises an error.
    if (argc == 3 && !bindings::read_number(L, 4, &scale, c_name))
        return bindings::invalid_arguments(L, c_name);
    return push_node(L, LuaSkeletonAnimation::createWithFile(skeleton, atlas, scale));
}

// sp.SkeletonAnimation:createWithData(source): a node over the source node's setup data.
int createWithData(lua_State* L) {
    const int argc = bindings::argument_count(L);
    if (argc != 1) return luaL_error(L, kWrongCountOfSkeletonAnimation, "createWithData", argc, 1);
    spine::SkeletonRenderer* source = nullptr;
    if (!bindings::read_object(L, 2, "sp.SkeletonRenderer", &source))
        return bindings::invalid_arguments(L,
                                           "lua_cocos2dx_spine_SkeletonAnimation_createWithData");
    // A source that reads without error but is null pushes null instead of creating a node.
    return push_node(L, source ? LuaSkeletonAnimation::createWithData(source) : nullptr);
}

int getCurrentAniName(lua_State* L) {
    const char* c_name = "lua_cocos2dx_spine_SkeletonAnimation_getCurrentAniName";
    // The receiver is checked before the argument count.
    auto* self = bindings::self_of<LuaSkeletonAnimation>(L, kType, c_name);
    const int argc = bindings::argument_count(L);
    if (argc != 1)
        return bindings::wrong_count_member(L, "sp.SkeletonAnimation:getCurrentAniName", argc, 1);
    int track = 0;
    if (!bindings::read_integer(L, 2, &track, "sp.SkeletonAnimation:getCurrentAniName"))
        return bindings::invalid_arguments(L, c_name);
    bindings::push_string(L, self->getCurrentAniName(track));
    return 1;
}

// setAnimation(track, name, loop) and addAnimation(track, name, loop[, delay]): the object, or
// nothing when a value does not read. Handlers may run inside the call.
int playOrQueue(lua_State* L, bool queue) {
    const char* c_name = queue ? "lua_cocos2dx_spine_SkeletonAnimation_addAnimation"
                               : "lua_cocos2dx_spine_SkeletonAnimation_setAnimation";
    const char* lua_name =
        queue ? "sp.SkeletonAnimation:addAnimation" : "sp.SkeletonAnimation:setAnimation";
    auto* self = bindings::self_of<LuaSkeletonAnimation>(L, kType, c_name);
    const int argc = bindings::argument_count(L);
    // setAnimation takes exactly 3 arguments; addAnimation takes 3 or 4. For example,
    // addAnimation(0, "run", true, 0.5) queues with delay 0.5, while setAnimation with 4 arguments
    // is a wrong count.
    if (argc != 3 && !(queue && argc == 4))
        return bindings::wrong_count_member(L, queue ? "addAnimation" : "setAnimation", argc, 3);
    int track = 0;
    bindings::Text name;
    bool loop = false;
    float delay = 0;
    // Reads stop at the first failure, and the method then returns no values instead of raising
    // here.
    if (!bindings::read_integer(L, 2, &track, lua_name) ||
        !bindings::read_string(L, 3, &name, lua_name) ||
        !bindings::read_boolean(L, 4, &loop, lua_name) ||
        (argc == 4 && !bindings::read_number(L, 5, &delay, lua_name)))
        return 0;
    lua_pushvalue(L, 1);  // the answer, whatever the handlers do to the stack above it
    if (queue)
        self->addAnimation(track, name, loop, delay);
    else
        self->setAnimation(track, name, loop);
    // The copy of the object pushed before the call is the single result, so calls can be chained.
    return 1;
}

int setAnimation(lua_State* L) { return playOrQueue(L, false); }
int addAnimation(lua_State* L) { return playOrQueue(L, true); }

// registerSpineEventHandler(function, kind): kind 0 start, 1 end, 2 complete, 3 event.
int registerSpineEventHandler(lua_State* L) {
    tolua_failure err;
    // The arguments are object, function, number and nothing more; any mismatch raises an error
    // through raise_function_error.
    if (!tolua_check_object(L, 1, kType, 0, &err) ||
        !toluafix_check_function(L, 2, "LUA_FUNCTION", 0, &err) ||
        !tolua_check_number(L, 3, 0, &err) || !tolua_check_no_more_args(L, 4, &err))
        bindings::raise_function_error(L, "registerSpineEventHandler", &err);
    auto* node = static_cast<LuaSkeletonAnimation*>(
        static_cast<cocos2d::Ref*>(tolua_arg_object(L, 1, nullptr)));
    if (!node) return 0;
    // The function is stored before the kind is validated, which is why an out-of-range kind must
    // give the id back below.
    const int handler = toluafix_store_function(L, 2);
    const int kind = bindings::strict_int(L, 3);
    if (kind < 0 || kind >= kSpineNotificationKinds) {
        toluafix_forget_function(L, handler);  // no listener will ever call it
        return 0;
    }
    forward_spine_event_to_lua(node, handler, kind);
    // The registry kind is 64 plus the kind; for example, complete is 66. This is what lets the
    // destructor's removeObjectAllHandlers release the handler.
    cocos2d::ScriptHandlerMgr::getInstance()->registerScriptHandler(node, handler,
                                                                    kSpineHandlerKindFirst + kind);
    return 0;
}

// unregisterSpineEventHandler(kind): 1 end, 2 complete, 3 event, any other the start handler.
int unregisterSpineEventHandler(lua_State* L) {
    tolua_failure err;
    if (!tolua_check_object(L, 1, kType, 0, &err) || !tolua_check_number(L, 2, 0, &err) ||
        !tolua_check_no_more_args(L, 3, &err))
        bindings::raise_function_error(L, "unregisterSpineEventHandler", &err);
    auto* node = static_cast<LuaSkeletonAnimation*>(
        static_cast<cocos2d::Ref*>(tolua_arg_object(L, 1, nullptr)));
    if (!node) return 0;
    const int kind = bindings::strict_int(L, 2);
    // Kinds 1 to 3 map to themselves; 0, negatives and values of 4 or more fall to the start
    // handler. For example, kind 3 unregisters 67, and kind 9 unregisters 64.
    const int offset = kind >= 1 && kind < kSpineNotificationKinds ? kind : 0;
    cocos2d::ScriptHandlerMgr::getInstance()->unregisterScriptHandler(
        node, kSpineHandlerKindFirst + offset);
    return 0;
}

int setBlendFunc(lua_State* L) {
    return lua_set_blend_func_entry<spine::SkeletonAnimation, kType,
                                    lua_cocos2dx_spine_SkeletonRenderer_setBlendFunc>(L);
}

// Expects the class table directly under the two pushed values, at -3, and sets the key without
// metamethods.
void add(lua_State* L, const char* name, lua_CFunction fn) {
    lua_pushstring(L, name);
    lua_pushcfunction(L, fn);
    lua_rawset(L, -3);
}

}  // namespace

int lua_cocos2dx_spine_SkeletonAnimation_extend(lua_State* L) {
    // The class table comes from the registry under the type name. If it is not a table, no keys
    // are added, but the type rows are still recorded.
    lua_pushstring(L, kType);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        add(L, "create", create);
        add(L, "createWithData", createWithData);
        add(L, "getCurrentAniName", getCurrentAniName);
        add(L, "registerSpineEventHandler", registerSpineEventHandler);
        add(L, "unregisterSpineEventHandler", unregisterSpineEventHandler);
        add(L, "setBlendFunc", setBlendFunc);
        add(L, "addAnimation", addAnimation);
        add(L, "setAnimation", setAnimation);
    }
    // Pops the looked-up value, whether it was a table or not.
    lua_pop(L, 1);
    bindings::add_type_rows(typeid(LuaSkeletonAnimation), "SkeletonAnimation", kType);
    return 0;
}

int lua_cocos2dx_spine_register_manual(lua_State* L) {
    if (L) lua_cocos2dx_spine_SkeletonAnimation_extend(L);
    return 0;
}

int lua_cocos2dx_spine_register_module(lua_State* L) {
    // The generated registration is listed before the manual one, and the manual extension can add
    // keys only to a class table that already exists.
    return bindings::run_module_entry(L, lua_cocos2dx_spine_register_all,
                                      lua_cocos2dx_spine_register_manual);
}
