#pragma once
// Helpers of the physics bindings, generated and hand-written: the two default materials, the
// bounded point getter, point lists read from scripts, handler calls from the engine, and the
// registrations of the hand-written entries of each family.

#include <lua.hpp>

#include <memory>

#include "physics/PhysicsMaterial.h"
#include "physics/PhysicsShape.h"

namespace rows::physics {

// The materials that creators use when a script leaves theirs out.
inline constexpr cocos2d::PhysicsMaterial kBodyMaterial{0.1f, 0.5f, 0.5f};
inline constexpr cocos2d::PhysicsMaterial kShapeMaterial{0.0f, 0.0f, 0.0f};

// The polygon's point at index, or nil for an index outside its points.
int point_at(lua_State* L, cocos2d::PhysicsShapePolygon* shape, int index);

// A point list read from a script (an array of {x, y} tables).
struct Points {
    std::unique_ptr<cocos2d::Vec2[]> data;
    int count = 0;
    bool read = false;  // false when the argument is no such list
};

// Reads the point list at index. When no points come of it (an empty list, or one that does not
// read) the two native-object lines naming `c_name` are logged; raises nothing. The functions of
// point lists answer no result, and raise no error, for an argument that does not read.
Points read_points(lua_State* L, int index, const char* lua_name, const char* c_name);

// Calls the handler with the `args` values on top of the stack, leaving the stack below them as
// it was; true when it answered true or a non-zero number.
bool call_handler(lua_State* L, int handler, int args);

void register_body_entries(lua_State* L);
void register_shape_entries(lua_State* L);
void register_world_entries(lua_State* L);

}  // namespace rows::physics
