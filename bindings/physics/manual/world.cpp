// cc.PhysicsWorld's scene, point, rect and ray queries and debug-draw constants; the script
// handlers of the contact listeners (kinds 53 to 56: begin, pre-solve, post-solve, separate).

#include "2d/Scene.h"
#include "base/NumberTruncation.h"
#include "bindings/core/manual/events_rows.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/physics/manual/physics_rows.h"
#include "bindings/support/binding_support.h"
#include "host/engine/LuaEngine.h"
#include "host/engine/ScriptHandlerMgr.h"
#include "host/stack/LuaStack.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsWorld.h"

using cocos2d::PhysicsContact;
using cocos2d::PhysicsShape;
using cocos2d::PhysicsWorld;
using cocos2d::ScriptHandlerMgr;

namespace {

PhysicsWorld* world_self(lua_State* L, const char* c_name) {
    return bindings::self_of<PhysicsWorld>(L, "cc.PhysicsWorld", c_name);
}

// Takes no arguments and answers the world's scene as a cc.Scene object.
int getScene(lua_State* L) {
    PhysicsWorld* world = world_self(L, "lua_cocos2dx_physics_PhysicsWorld_getScene");
    const int argc = bindings::argument_count(L);
    if (argc != 0) return bindings::wrong_count_member(L, "getScene", argc, 0);
    return bindings::return_object(L, "cc.Scene", world->getScene());
}

// The query callable: calls the handler with (world, shape); its answer goes on with the query.
cocos2d::PhysicsQueryPointCallbackFunc query_handler(lua_State* L, int handler) {
    // Each shape the query meets calls the handler with the world and the shape, and the handler's
    // answer is returned to the engine. call_handler consumes the two pushed values even when the
    // handler cannot be called, so the stack below stays as it was.
    return [L, handler](PhysicsWorld& world, PhysicsShape& shape, void*) {
        bindings::push_object(L, "cc.PhysicsWorld", &world);
        bindings::push_object(L, "cc.PhysicsShape", &shape);
        return rows::physics::call_handler(L, handler, 2);
    };
}

// Runs one query with the handler at index 2, which lives for this call only; answers the world.
template <class Query>
int run_query(lua_State* L, PhysicsWorld* world, int handler, Query query) {
    // The query runs before the handler is let go, because every callback fetches the handler by
    // its id during the query.
    query();
    toluafix_forget_function(L, handler);
    return bindings::return_object(L, "cc.PhysicsWorld", world);
}

// queryPoint and queryRect: (handler, where), where is read as a point or a rect; the query
// runs with the handler and answers the world (nothing, with the handler let go, when `where`
// does not read).
template <class Where, class Query>
int query(lua_State* L, const char* key, const char* lua_name, const char* c_name, Query run) {
    PhysicsWorld* world = world_self(L, c_name);
    const int argc = bindings::argument_count(L);
    // The count excludes self: (handler, where) is 2 arguments, while the message is given 3.
    if (argc != 2) return bindings::wrong_count_member(L, key, argc, 3);
    // The handler is stored before `where` is read, so every exit after this point must forget it,
    // as the failed read below does.
    const int handler = toluafix_store_function(L, 2);
    Where where;
    if (!bindings::read_shape(L, 3, &where, lua_name)) {
        toluafix_forget_function(L, handler);
        return 0;
    }
    // The lambda captures by reference, which holds because run_query calls it before this frame
    // returns.
    return run_query(L, world, handler, [&] { run(world, query_handler(L, handler), where); });
}

// `where` is read as a Vec2; the query's extra data pointer is null.
int queryPoint(lua_State* L) {
    return query<cocos2d::Vec2>(
        L, "queryPoint", "cc.PhysicsWorld:queryPoint",
        "lua_cocos2dx_physics_PhysicsWorld_queryPoint",
        [](PhysicsWorld* w, auto&& f, const cocos2d::Vec2& p) { w->queryPoint(f, p, nullptr); });
}

// `where` is read as a Rect; otherwise the same path as queryPoint.
int queryRect(lua_State* L) {
    return query<cocos2d::Rect>(
        L, "queryRect", "cc.PhysicsWorld:queryRect", "lua_cocos2dx_physics_PhysicsWorld_queryRect",
        [](PhysicsWorld* w, auto&& f, const cocos2d::Rect& r) { w->queryRect(f, r, nullptr); });
}

int rayCast(lua_State* L) {
    const char* c_name = "lua_cocos2dx_physics_PhysicsWorld_rayCast";
    PhysicsWorld* world = world_self(L, c_name);
    const int argc = bindings::argument_count(L);
    // Takes (handler, start, end), three arguments; the message is given 4.
    if (argc != 3) return bindings::wrong_count_member(L, "rayCast", argc, 4);
    const int handler = toluafix_store_function(L, 2);
    cocos2d::Vec2 start, end;
    // Both points are read before the check, so a failure in either still lets the handler go and
    // answers nothing.
    bool ok = bindings::read_shape(L, 3, &start, "cc.PhysicsWorld:rayCast");
    ok &= bindings::read_shape(L, 4, &end, "cc.PhysicsWorld:rayCast");
    if (!ok) {
        toluafix_forget_function(L, handler);
        return 0;
    }
    // Each hit calls the handler with the world and a value built from the hit info; the handler's
    // answer goes back to the engine.
    auto callable = [L, handler](PhysicsWorld& w, const cocos2d::PhysicsRayCastInfo& info, void*) {
        bindings::push_object(L, "cc.PhysicsWorld", &w);
        physics_raycastinfo_to_luaval(L, info);
        return rows::physics::call_handler(L, handler, 2);
    };
    return run_query(L, world, handler, [&] { world->rayCast(callable, start, end, nullptr); });
}

// ---- contact listeners

// The Lua state of the script engine, where contact handlers live; null when there is none.
lua_State* engine_state() {
    cocos2d::LuaEngine* engine = cocos2d::LuaEngine::getInstance();
    return engine && engine->stack() ? engine->stack()->state() : nullptr;
}

// Calls the handler with the contact and, for the solve stages, the record of the step, which
// is valid only during the call: its box detaches when the handler returns.
template <class Record>
bool call_contact(int handler, PhysicsContact& contact, Record* record, const char* record_type) {
    // Contact handlers run on the engine's state, not on a state captured at registration. Without
    // an engine, no handler runs and the answer is false.
    lua_State* L = engine_state();
    if (!L) return false;
    bindings::push_object(L, "cc.PhysicsContact", &contact);
    int args = 1;
    if (record) {
        // The record is pushed as an object of record_type. The casts let the const post-solve
        // record share this path with the pre-solve one.
        tolua_push_object(L, const_cast<void*>(static_cast<const void*>(record)), record_type);
        ++args;
    }
    const bool answer = rows::physics::call_handler(L, handler, args);
    // Detaching happens only when a record was pushed; begin and separate push none.
    if (record)
        tolua_forget_plain_object(L, const_cast<void*>(static_cast<const void*>(record)),
                                  record_type);
    return answer;
}

// Sets the one listener callback that matches `kind`, each forwarding to call_contact with the
// stored handler id. Any kind other than the first three lands in separate, so callers pass only
// contact kinds; both callers here keep to begin through separate.
void install_contact_handler(cocos2d::EventListenerPhysicsContact* listener, int handler,
                             int kind) {
    using Kind = cocos2d::ScriptHandlerKind;
    using Pre = cocos2d::PhysicsContactPreSolve;
    using Post = cocos2d::PhysicsContactPostSolve;
    switch (kind) {
        case Kind::HANDLER_CONTACT_BEGIN:
            // Begin and pre-solve return the handler's answer to the engine; post-solve and
            // separate discard it.
            listener->onContactBegin = [handler](PhysicsContact& contact) {
                // <Pre> only fills the template argument; with a null record, nothing of that type
                // is pushed.
                return call_contact<Pre>(handler, contact, nullptr, nullptr);
            };
            break;
        case Kind::HANDLER_CONTACT_PRE_SOLVE:
            listener->onContactPreSolve = [handler](PhysicsContact& contact, Pre& record) {
                return call_contact(handler, contact, &record, "cc.PhysicsContactPreSolve");
            };
            break;
        case Kind::HANDLER_CONTACT_POST_SOLVE:
            listener->onContactPostSolve = [handler](PhysicsContact& contact, const Post& record) {
                call_contact(handler, contact, &record, "cc.PhysicsContactPostSolve");
            };
            break;
        default:  // separate
            listener->onContactSeparate = [handler](PhysicsContact& contact) {
                call_contact<Pre>(handler, contact, nullptr, nullptr);
            };
            break;
    }
}

// A clone of a contact listener gets its own handlers, for the source's functions: the source's
// handlers go with the source.
bool copy_contact_handlers(cocos2d::EventListener* source, cocos2d::EventListener* copy) {
    auto* from = dynamic_cast<cocos2d::EventListenerPhysicsContact*>(source);
    auto* to = dynamic_cast<cocos2d::EventListenerPhysicsContact*>(copy);
    // Both sides must be contact listeners. Any other pair answers false and copies nothing.
    if (!from || !to) return false;
    using Kind = cocos2d::ScriptHandlerKind;
    // copy_script_handlers gets the contact kind range, begin to separate. For each handler it
    // hands back, the lambda sets the copy's callback of that kind.
    rows::events::copy_script_handlers(
        from, to, Kind::HANDLER_CONTACT_BEGIN, Kind::HANDLER_CONTACT_SEPARATE,
        [to](int kind, int handler) { install_contact_handler(to, handler, kind); });
    return true;
}

int registerScriptHandler(lua_State* L) {
    auto* listener = bindings::self_of<cocos2d::EventListenerPhysicsContact>(
        L, "cc.EventListenerPhysicsContact",
        "lua_cocos2dx_physics_EventListenerPhysicsContact_registerScriptHandler");
    const int argc = bindings::argument_count(L);
    if (argc != 2)
        return luaL_error(L, bindings::error_text::kWrongCountRegisterScriptHandler, argc, 2);
    // The kind is argument 3, converted to a 32-bit int. A kind outside begin through separate,
    // such as 57, returns before any function is stored.
    const int kind = cocos2d::truncateToInt32(tolua_arg_double(L, 3, 0));
    using Kind = cocos2d::ScriptHandlerKind;
    if (kind < Kind::HANDLER_CONTACT_BEGIN || kind > Kind::HANDLER_CONTACT_SEPARATE) {
        return 0;  // another kind changes nothing
    }
    // Stores the handler only after the kind passes. It is registered with ScriptHandlerMgr under
    // this listener and kind, then set as the listener's callback.
    const int handler = toluafix_store_function(L, 2);
    ScriptHandlerMgr::getInstance()->registerScriptHandler(listener, handler, kind);
    install_contact_handler(listener, handler, kind);
    return 0;
}

}  // namespace

void rows::physics::register_world_entries(lua_State* L) {
    bindings::extend_class(L, "cc.PhysicsWorld",
                           {{"getScene", getScene},
                            {"queryPoint", queryPoint},
                            {"queryRect", queryRect},
                            {"rayCast", rayCast}});
    // luaL_getmetatable pushes nil when the type is unknown. The constants are then skipped, but
    // the pop below still runs, so the stack stays balanced either way.
    luaL_getmetatable(L, "cc.PhysicsWorld");
    if (lua_istable(L, -1)) {
        const std::pair<const char*, int> constants[] = {
            {"DEBUGDRAW_NONE", PhysicsWorld::DEBUGDRAW_NONE},
            {"DEBUGDRAW_SHAPE", PhysicsWorld::DEBUGDRAW_SHAPE},
            {"DEBUGDRAW_JOINT", PhysicsWorld::DEBUGDRAW_JOINT},
            {"DEBUGDRAW_CONTACT", PhysicsWorld::DEBUGDRAW_CONTACT},
            {"DEBUGDRAW_ALL", PhysicsWorld::DEBUGDRAW_ALL}};
        for (const auto& [name, value] : constants) {
            lua_pushstring(L, name);
            lua_pushnumber(L, value);
            // rawset pops the name and value, leaving the metatable at -1 for the next pair.
            lua_rawset(L, -3);
        }
    }
    lua_pop(L, 1);
    bindings::extend_class(L, "cc.EventListenerPhysicsContact",
                           {{"registerScriptHandler", registerScriptHandler}});
    // Registers the copier, so a cloned contact listener gets handlers of its own instead of
    // sharing the source's.
    rows::events::add_handler_copier(copy_contact_handlers);
}

// The handler call of physics_rows.h.
namespace rows::physics {

bool call_handler(lua_State* L, int handler, int args) {
    cocos2d::LuaEngine* engine = cocos2d::LuaEngine::getInstance();
    cocos2d::LuaStack* stack = engine ? engine->stack() : nullptr;
    if (!stack || stack->state() != L || !stack->pushHandler(handler)) {
        lua_pop(L, args);
        return false;
    }
    lua_insert(L, -(args + 1));
    return stack->callPushedFunction(args) != 0;
}

}  // namespace rows::physics
