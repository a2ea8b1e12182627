// The value classes cc.AABB, cc.OBB and cc.Ray: boxes made by "new" are owned by the script (the
// collector deletes the value); their vectors are properties read as fresh {x, y, z} tables.
// Failed reads of the geometry functions and of the property setters are silent.

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "3d/AABB.h"
#include "3d/OBB.h"
#include "3d/Ray.h"
#include "bindings/3d/manual/sprites_rows.h"
#include "bindings/support/binding_support.h"
#include "bindings/support/class_registration.h"

using cocos2d::AABB;
using cocos2d::Mat4;
using cocos2d::OBB;
using cocos2d::Ray;
using cocos2d::Vec3;

namespace {

// Passes the Lua type and the C-side name to bindings::live_self; every method below except new
// calls it before it counts arguments, so the box at index 1 is checked first.
template <class T>
T* value_self(lua_State* L, const char* lua_type, const char* c_name) {
    return bindings::live_self<T>(L, lua_type, c_name);
}

// Pushes a new value owned by the script's box.
template <class T>
int push_owned(lua_State* L, T* value, const char* lua_type) {
    // The pushed value is left on top of the stack, so lua_gettop names the box just made; marking
    // it owned ties the value's delete to collect_value when the collector frees the box.
    tolua_push_object(L, value, lua_type);
    tolua_mark_owned(L, lua_gettop(L));
    return 1;
}

// The collector reads the box's pointer at index 1 and deletes it as T. A missing box or a null
// pointer is skipped. register_value_class passes collect_value<T> with the same T it declares, so
// the delete type matches the class.
template <class T>
int collect_value(lua_State* L) {
    void** box = static_cast<void**>(lua_touserdata(L, 1));
    if (box && *box) delete static_cast<T*>(*box);
    return 0;
}

// The Lua type of each value class with properties: their getters and setters, which scripts
// can reach and call by hand, take only a live box of it.
template <class T>
constexpr const char* kValueType = nullptr;
// Only these three specializations give a type name; quiet_self in get_field and set_field checks
// the box against it.
template <>
constexpr const char* kValueType<AABB> = "cc.AABB";
template <>
constexpr const char* kValueType<OBB> = "cc.OBB";
template <>
constexpr const char* kValueType<Ray> = "cc.Ray";

// One property: the getter pushes a fresh table, the setter reads a table into the field.
template <class T, Vec3 T::*Field>
int get_field(lua_State* L) {
    // On a box of the wrong type or a dead box, the getter answers no values instead of raising an
    // error.
    auto* self = bindings::quiet_self<T>(L, kValueType<T>);
    if (!self) return 0;
    // Each read pushes a new table. Writing to that table leaves the box as it was, so a script
    // must assign the whole property again to change it.
    bindings::push_shape(L, self->*Field);
    return 1;
}

template <class T, Vec3 T::*Field>
int set_field(lua_State* L) {
    auto* self = bindings::quiet_self<T>(L, kValueType<T>);
    // The property value arrives at index 2, with the box at index 1; only a table is read.
    if (self && lua_gettop(L) == 2 && lua_istable(L, 2)) {
        Vec3 v;
        // The table is read into a temporary first, so a table that does not read leaves the field
        // unchanged.
        if (bindings::read_shape(L, 2, &v, "")) self->*Field = v;
    }
    return 0;
}

// Reads Vec3 tables at the stack positions.
bool read_vectors(lua_State* L, int first, int count, Vec3* out, const char* lua_name) {
    // Stops at the first position that does not read. Earlier entries of out may already be
    // written, but callers use out only when this returns true.
    for (int i = 0; i < count; ++i) {
        if (!bindings::read_shape(L, first + i, &out[i], lua_name)) return false;
    }
    return true;
}

// A list of Vec3 tables and a count (clamped to the list): the points of updateMinMax and of the
// points form of cc.OBB:new. False when the list is no table or the count does not read.
bool read_points(lua_State* L, int list, int count_at, const char* lua_name,
                 std::vector<Vec3>* out) {
    // Callers pass the list at position 2 and the count at 3. Points are appended to *out.
    std::vector<Vec3>& points = *out;
    if (!lua_istable(L, list)) return false;
    int count = 0;
    if (!bindings::read_integer(L, count_at, &count, lua_name)) return false;
    // The count is clamped to the list's length. A count of 5 with 3 entries takes 3; a count of 2
    // takes the first 2. A zero or negative count gives no points and still returns true.
    const int n = std::min(count, static_cast<int>(lua_objlen(L, list)));
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, list, i);
        Vec3 v;
        // An entry that is not a table, or does not read, is still appended as a
        // default-constructed Vec3, so positions in the list are kept.
        if (lua_istable(L, -1)) bindings::read_shape(L, lua_gettop(L), &v, lua_name);
        // Pops the entry pushed by lua_rawgeti so the stack is balanced for the next index.
        lua_pop(L, 1);
        points.push_back(v);
    }
    return true;
}

// An object argument that must not be nil (the engine takes it by reference).
template <class T>
T* read_value(lua_State* L, int index, const char* lua_type) {
    T* value = nullptr;
    // A failed read yields nullptr; the callers then answer no values, or in obb_new fall through
    // to the count error.
    if (!bindings::read_object(L, index, lua_type, &value)) return nullptr;
    return value;
}

// ---- cc.AABB

int aabb_new(lua_State* L) {
    // The count leaves out the class at index 1, so the two vectors of the two-argument form are
    // at positions 2 and 3.
    const int argc = bindings::argument_count(L);
    if (argc == 0) return push_owned(L, new AABB(), "cc.AABB");
    Vec3 v[2];
    if (argc == 2 && read_vectors(L, 2, 2, v, "cc.AABB:AABB"))
        return push_owned(L, new AABB(v[0], v[1]), "cc.AABB");
    // Reached for any other count and also when two arguments fail to read; the reported expected
    // count is 0 in both cases.
    return bindings::wrong_count_member(L, "cc.AABB:AABB", argc, 0);
}

int aabb_reset(lua_State* L) {
    auto* self = value_self<AABB>(L, "cc.AABB", "lua_cocos2dx_3d_AABB_reset");
    const int argc = bindings::argument_count(L);
    // A wrong count raises an error, while failed reads of the arguments in the methods below only
    // skip the call and answer nothing.
    if (argc != 0) return bindings::wrong_count_member(L, "cc.AABB:reset", argc, 0);
    self->reset();
    return bindings::keep_first(L);
}

int aabb_set(lua_State* L) {
    auto* self = value_self<AABB>(L, "cc.AABB", "lua_cocos2dx_3d_AABB_set");
    const int argc = bindings::argument_count(L);
    if (argc != 2) return bindings::wrong_count_member(L, "cc.AABB:set", argc, 2);
    Vec3 v[2];
    if (read_vectors(L, 2, 2, v, "cc.AABB:set")) self->set(v[0], v[1]);
    return 0;
}

int aabb_transform(lua_State* L) {
    auto* self = value_self<AABB>(L, "cc.AABB", "lua_cocos2dx_3d_AABB_transform");
    const int argc = bindings::argument_count(L);
    if (argc != 1) return bindings::wrong_count_member(L, "cc.AABB:transform", argc, 1);
    Mat4 m;
    // The matrix is read from a table at position 2; if it does not read, the box is left
    // untransformed.
    if (bindings::read_shape(L, 2, &m, "cc.AABB:transform")) self->transform(m);
    return 0;
}

int aabb_getCenter(lua_State* L) {
    auto* self = value_self<AABB>(L, "cc.AABB", "lua_cocos2dx_3d_AABB_getCenter");
    const int argc = bindings::argument_count(L);
    if (argc != 0) return bindings::wrong_count_member(L, "cc.AABB:getCenter", argc, 0);
    // The center is computed by the engine and pushed as a new table, not a view into the box.
    bindings::push_shape(L, self->getCenter());
    return 1;
}

int aabb_isEmpty(lua_State* L) {
    auto* self = value_self<AABB>(L, "cc.AABB", "lua_cocos2dx_3d_AABB_isEmpty");
    const int argc = bindings::argument_count(L);
    if (argc != 0) return bindings::wrong_count_member(L, "cc.AABB:isEmpty", argc, 0);
    return bindings::return_boolean(L, self->isEmpty());
}

// getCorners(any): answers a new table of the eight corners (no Lua type names a vector object
// the engine could write them through).
int aabb_getCorners(lua_State* L) {
    auto* self = value_self<AABB>(L, "cc.AABB", "lua_cocos2dx_3d_AABB_getCorners");
    const int argc = bindings::argument_count(L);
    // Exactly one argument is required, but its value is never read; the corners always come from
    // the box, in a new eight-entry table indexed 1 to 8.
    if (argc != 1) return bindings::wrong_count_member(L, "cc.AABB:getCorners", argc, 1);
    Vec3 corners[8];
    self->getCorners(corners);
    lua_createtable(L, 8, 0);
    for (int i = 0; i < 8; ++i) {
        bindings::push_shape(L, corners[i]);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

// updateMinMax(points, count): a list of Vec3 tables and how many of them to take.
int aabb_updateMinMax(lua_State* L) {
    auto* self = value_self<AABB>(L, "cc.AABB", "lua_cocos2dx_3d_AABB_updateMinMax");
    const int argc = bindings::argument_count(L);
    if (argc != 2) return bindings::wrong_count_member(L, "cc.AABB:updateMinMax", argc, 2);
    std::vector<Vec3> points;
    // The engine receives the number of points actually read, which can be fewer than the count
    // the script asked for.
    if (read_points(L, 2, 3, "cc.AABB:updateMinMax", &points))
        self->updateMinMax(points.data(), static_cast<ssize_t>(points.size()));
    return 0;
}

int aabb_containPoint(lua_State* L) {
    auto* self = value_self<AABB>(L, "cc.AABB", "lua_cocos2dx_3d_AABB_containPoint");
    const int argc = bindings::argument_count(L);
    if (argc != 1) return bindings::wrong_count_member(L, "cc.AABB:containPoint", argc, 1);
    Vec3 p;
    // A point that does not read answers no values, which the script sees as nil rather than
    // false.
    if (!bindings::read_shape(L, 2, &p, "cc.AABB:containPoint")) return 0;
    return bindings::return_boolean(L, self->containPoint(p));
}

// ---- cc.OBB

int obb_new(lua_State* L) {
    const int argc = bindings::argument_count(L);
    if (argc == 0) return push_owned(L, new OBB(), "cc.OBB");
    if (argc == 1) {
        // With one argument it must be a cc.AABB box; a nil or mistyped value falls through to the
        // count error below.
        if (AABB* box = read_value<AABB>(L, 2, "cc.AABB"))
            return push_owned(L, new OBB(*box), "cc.OBB");
    } else if (argc == 2) {
        std::vector<Vec3> points;
        // The two-argument form is the point list at 2 and its count at 3, read the same way as in
        // updateMinMax.
        if (read_points(L, 2, 3, "cc.OBB:OBB", &points))
            return push_owned(L, new OBB(points.data(), static_cast<int>(points.size())), "cc.OBB");
    }
    // Reports 2 as the expected count for every failing form, including a one-argument box that
    // did not read.
    return bindings::wrong_count_member(L, "cc.OBB:OBB", argc, 2);
}

int obb_reset(lua_State* L) {
    auto* self = value_self<OBB>(L, "cc.OBB", "lua_cocos2dx_3d_OBB_reset");
    const int argc = bindings::argument_count(L);
    if (argc != 0) return bindings::wrong_count_member(L, "cc.OBB:reset", argc, 0);
    self->reset();
    return bindings::keep_first(L);
}

int obb_set(lua_State* L) {
    auto* self = value_self<OBB>(L, "cc.OBB", "lua_cocos2dx_3d_OBB_set");
    const int argc = bindings::argument_count(L);
    if (argc != 5) return bindings::wrong_count_member(L, "cc.OBB:set", argc, 5);
    Vec3 v[5];
    // All five vectors must read before set is called; one bad table leaves the box unchanged.
    if (read_vectors(L, 2, 5, v, "cc.OBB:set")) self->set(v[0], v[1], v[2], v[3], v[4]);
    return 0;
}

int obb_transform(lua_State* L) {
    auto* self = value_self<OBB>(L, "cc.OBB", "lua_cocos2dx_3d_OBB_transform");
    const int argc = bindings::argument_count(L);
    if (argc != 1) return bindings::wrong_count_member(L, "cc.OBB:transform", argc, 1);
    Mat4 m;
    if (bindings::read_shape(L, 2, &m, "cc.OBB:transform")) self->transform(m);
    return 0;
}

int obb_containPoint(lua_State* L) {
    auto* self = value_self<OBB>(L, "cc.OBB", "lua_cocos2dx_3d_OBB_containPoint");
    const int argc = bindings::argument_count(L);
    if (argc != 1) return bindings::wrong_count_member(L, "cc.OBB:containPoint", argc, 1);
    Vec3 p;
    if (!bindings::read_shape(L, 2, &p, "cc.OBB:containPoint")) return 0;
    return bindings::return_boolean(L, self->containPoint(p));
}

int obb_intersects(lua_State* L) {
    auto* self = value_self<OBB>(L, "cc.OBB", "lua_cocos2dx_3d_OBB_intersects");
    const int argc = bindings::argument_count(L);
    if (argc != 1) return bindings::wrong_count_member(L, "cc.OBB:intersects", argc, 1);
    // The other box must be a cc.OBB; a nil or wrong value answers nothing.
    OBB* other = read_value<OBB>(L, 2, "cc.OBB");
    if (!other) return 0;
    return bindings::return_boolean(L, self->intersects(*other));
}

// getCorners(list): the eight corners followed by the list's own entries 9..n; the array handed
// to the box always has room for its eight corners.
int obb_getCorners(lua_State* L) {
    auto* self = value_self<OBB>(L, "cc.OBB", "lua_cocos2dx_3d_OBB_getCorners");
    const int argc = bindings::argument_count(L);
    if (argc != 1) return bindings::wrong_count_member(L, "cc.OBB:getCorners", argc, 1);
    // A non-table argument counts as length 0 and raises the same empty-table error as an empty
    // list.
    const int n = lua_istable(L, 2) ? static_cast<int>(lua_objlen(L, 2)) : 0;
    if (n == 0) return luaL_error(L, bindings::error_text::kEmptyTable);
    // The array has max(n, 8) slots. For n = 3 it has 8, and all three read entries are
    // overwritten by corners. For n = 10 it has 10: slots 1 to 8 are corners, and 9 and 10 keep
    // the list's own values.
    const int size = std::max(n, 8);
    std::unique_ptr<Vec3[]> corners(new (std::nothrow) Vec3[static_cast<size_t>(size)]);
    // The nothrow new yields null instead of throwing, so a failed allocation becomes a Lua error.
    if (!corners) return luaL_error(L, bindings::error_text::kAllocateVec3Array);
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, 2, i);
        // Entries that are not tables keep the array's default Vec3.
        if (lua_istable(L, -1))
            bindings::read_shape(L, lua_gettop(L), &corners[static_cast<size_t>(i - 1)],
                                 "cc.OBB:getCorners");
        lua_pop(L, 1);
    }
    // Runs after the list is copied, so the corners replace the first eight slots whatever the
    // list held there.
    self->getCorners(corners.get());
    lua_createtable(L, size, 0);
    for (int i = 0; i < size; ++i) {
        bindings::push_shape(L, corners[static_cast<size_t>(i)]);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

// ---- cc.Ray

int ray_new(lua_State* L) {
    const int argc = bindings::argument_count(L);
    if (argc == 0) return push_owned(L, new Ray(), "cc.Ray");
    Vec3 v[2];
    // The two-argument form takes its first vector as the origin and its second as the direction,
    // in the order of the Ray constructor.
    if (argc == 2 && read_vectors(L, 2, 2, v, "cc.Ray:Ray"))
        return push_owned(L, new Ray(v[0], v[1]), "cc.Ray");
    return bindings::wrong_count_member(L, "cc.Ray:Ray", argc, 0);
}

int ray_set(lua_State* L) {
    auto* self = value_self<Ray>(L, "cc.Ray", "lua_cocos2dx_3d_Ray_set");
    const int argc = bindings::argument_count(L);
    if (argc != 2) return bindings::wrong_count_member(L, "cc.Ray:set", argc, 2);
    Vec3 v[2];
    if (read_vectors(L, 2, 2, v, "cc.Ray:set")) self->set(v[0], v[1]);
    return 0;
}

int ray_transform(lua_State* L) {
    auto* self = value_self<Ray>(L, "cc.Ray", "lua_cocos2dx_3d_Ray_transform");
    const int argc = bindings::argument_count(L);
    if (argc != 1) return bindings::wrong_count_member(L, "cc.Ray:transform", argc, 1);
    Mat4 m;
    if (bindings::read_shape(L, 2, &m, "cc.Ray:transform")) self->transform(m);
    return 0;
}

int ray_intersects(lua_State* L) {
    auto* self = value_self<Ray>(L, "cc.Ray", "lua_cocos2dx_3d_Ray_intersects");
    const int argc = bindings::argument_count(L);
    if (argc != 1) return bindings::wrong_count_member(L, "cc.Ray:intersects", argc, 1);
    // Rays test only against cc.OBB boxes here; any other value answers nothing.
    OBB* box = read_value<OBB>(L, 2, "cc.OBB");
    if (!box) return 0;
    return bindings::return_boolean(L, self->intersects(*box));
}

// Declares a value class with its properties and functions.
template <class T, std::size_t N>
void register_value_class(
    lua_State* L, const char* name, const char* lua_type,
    std::initializer_list<std::pair<const char*, std::pair<lua_CFunction, lua_CFunction>>>
        properties,
    const bindings::Function (&functions)[N]) {
    // The type is declared before add_class, so the class and its collector are attached to a
    // known Lua type name.
    tolua_declare_type(L, lua_type);
    bindings::add_class(L, name, lua_type, "", collect_value<T>, [&](lua_State* S) {
        // Properties are added before the functions inside the class's own scope, each as a getter
        // and setter pair.
        for (const auto& p : properties)
            tolua_add_property(S, p.first, p.second.first, p.second.second);
        bindings::add_functions(S, functions);
    });
    // Records T's C++ type with the class name and Lua type, alongside the other type rows.
    bindings::add_type_rows(typeid(T), name, lua_type);
}

template <class T, Vec3 T::*Field>
std::pair<lua_CFunction, lua_CFunction> field() {
    // Each member pointer instantiates its own getter and setter, because a plain lua_CFunction
    // cannot carry the field to read.
    return {get_field<T, Field>, set_field<T, Field>};
}

}  // namespace

int lua_cocos2dx_3d_register_geometry(lua_State* L) {
    // All three classes are registered inside the cc module; the enter here is paired with the
    // leave at the end.
    tolua_declare_module(L, "cc", 0);
    tolua_enter_module(L, "cc");
    static const bindings::Function aabb[] = {
        {"new", aabb_new},
        {"reset", aabb_reset},
        {"set", aabb_set},
        {"transform", aabb_transform},
        {"getCenter", aabb_getCenter},
        {"isEmpty", aabb_isEmpty},
        {"getCorners", aabb_getCorners},
        {"updateMinMax", aabb_updateMinMax},
        {"containPoint", aabb_containPoint},
    };
    // The property names are the engine's field names, so scripts read box._min and box._max
    // directly.
    register_value_class<AABB>(
        L, "AABB", "cc.AABB",
        {{"_min", field<AABB, &AABB::_min>()}, {"_max", field<AABB, &AABB::_max>()}}, aabb);
    static const bindings::Function obb[] = {
        {"new", obb_new},
        {"reset", obb_reset},
        {"set", obb_set},
        {"transform", obb_transform},
        {"containPoint", obb_containPoint},
        {"intersects", obb_intersects},
        {"getCorners", obb_getCorners},
    };
    // The five OBB properties appear in the same order as the five vectors that set takes.
    register_value_class<OBB>(L, "OBB", "cc.OBB",
                              {{"_center", field<OBB, &OBB::_center>()},
                               {"_xAxis", field<OBB, &OBB::_xAxis>()},
                               {"_yAxis", field<OBB, &OBB::_yAxis>()},
                               {"_zAxis", field<OBB, &OBB::_zAxis>()},
                               {"_extents", field<OBB, &OBB::_extents>()}},
                              obb);
    static const bindings::Function ray[] = {
        {"new", ray_new},
        {"set", ray_set},
        {"transform", ray_transform},
        {"intersects", ray_intersects},
    };
    // A ray has only origin and direction properties; its functions do not include reset or
    // getCorners.
    register_value_class<Ray>(
        L, "Ray", "cc.Ray",
        {{"_origin", field<Ray, &Ray::_origin>()}, {"_direction", field<Ray, &Ray::_direction>()}},
        ray);
    // Leaves the cc module entered above, so the caller's scope is restored before returning 0
    // results.
    tolua_leave_module(L);
    return 0;
}
