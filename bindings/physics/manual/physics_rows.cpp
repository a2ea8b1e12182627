/*
 * Implements three physics binding helpers: a polygon point getter that checks its bounds, a
 * reader of script point lists, and a caller of stored script handlers. The point reader's buffer
 * is owned by the returned Points. The handler caller runs only on the engine's own Lua state. The
 * file also registers the hand-written body, shape and world entries and sets the global
 * PHYSICS_INFINITY.
 */
#include "bindings/physics/manual/physics_rows.h"

#include "base/Log.h"
#include "bindings/support/binding_support.h"
#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"

namespace rows::physics {

// Index 0 is the first point. For a polygon of 4 points, index 4 or -1 pushes nil. Either way
// exactly one value is answered.
int point_at(lua_State* L, cocos2d::PhysicsShapePolygon* shape, int index) {
    if (index < 0 || index >= shape->getPointsCount()) {
        lua_pushnil(L);
        return 1;
    }
    bindings::push_shape(L, shape->getPoint(index));
    return 1;
}

Points read_points(lua_State* L, int index, const char* lua_name, const char* c_name) {
    Points points;
    cocos2d::Vec2* raw = nullptr;
    const bool ok = luaval_to_array_of_vec2(L, index, &raw, &points.count, lua_name);
    points.data.reset(raw);
    if (!ok || !points.data || points.count <= 0) {
        cocos2d::log(bindings::error_text::kNativeObjectWhere, __FILE__, __LINE__, c_name);
        cocos2d::log("%s", bindings::error_text::kInvalidNativeObject);
        points.data.reset();  // the raise below leaves this frame without unwinding it
        bindings::invalid_arguments(L, c_name);
    }
    return points;
}

bool call_handler(lua_State* L, int handler, int args) {
    cocos2d::LuaEngine* engine = cocos2d::LuaEngine::getInstance();
    cocos2d::LuaStack* stack = engine ? engine->stack() : nullptr;
    // The handler lives in the engine's stack. On any other Lua state, the arguments are dropped
    // and the answer is false.
    if (!stack || stack->state() != L || !stack->pushHandler(handler)) {
        lua_pop(L, args);
        return false;
    }
    // Moves the handler below its arguments: with 2 args, the handler pushed on top goes to slot
    // -3.
    lua_insert(L, -(args + 1));
    return stack->callPushedFunction(args) != 0;
}

}  // namespace rows::physics

// The hand-written entries, added to the generated class tables.
int lua_cocos2dx_physics_register_manual(lua_State* L) {
    rows::physics::register_body_entries(L);
    rows::physics::register_shape_entries(L);
    rows::physics::register_world_entries(L);
    // The engine's infinity, a global.
    lua_pushnumber(L, cocos2d::PHYSICS_INFINITY);
    lua_setglobal(L, "PHYSICS_INFINITY");
    return 0;
}
