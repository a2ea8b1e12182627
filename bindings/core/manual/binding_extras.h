#pragma once
// Helpers of the computed calls in the core row files: forms the notation has no reader or
// writer for (font definitions, property-list tables), results the binding takes ownership of,
// and the destruction of singletons that scripts hold as plain boxes.

#include <lua.hpp>

#include <algorithm>
#include <string>

#include "3d/AABB.h"
#include "base/Value.h"
#include "bindings/support/binding_support.h"

namespace cocos2d {
class EventFocus;
class FileUtils;
}  // namespace cocos2d

namespace bindings {

inline bool read_shape(lua_State* L, int index, cocos2d::FontDefinition* out, const char* fn) {
    return luaval_to_fontdefinition(L, index, out, fn);
}

// A new object the engine hands over with one reference: given to the autorelease pool, so the
// box is all that keeps it past the frame (a script retains it to keep it longer).
template <class T>
T* autoreleased(T* object) {
    if (object) object->autorelease();
    return object;
}

// A script's byte count, kept within the bytes it gave.
inline int clamp_size(int size, std::size_t available) {
    return static_cast<int>(
        std::min<std::size_t>(size < 0 ? 0 : static_cast<std::size_t>(size), available));
}

int push_value_map(lua_State* L, const cocos2d::ValueMap& map);
int push_value_vector(lua_State* L, const cocos2d::ValueVector& vector);

// Reads the table at index 2 as a ValueMap (else the invalid-arguments error) and writes it.
bool write_value_map(lua_State* L, cocos2d::FileUtils* self, const std::string& fullPath,
                     const char* c_name);
void set_filename_lookup(lua_State* L, cocos2d::FileUtils* self, const char* c_name);

// Destroys a singleton that scripts reach through a plain box (no reference count): the box
// is detached first, so later calls through it raise an error instead of reaching freed memory.
void destroy_plain_singleton(lua_State* L, const char* type_name, void* instance,
                             void (*destroy)());
// Detaches the plain box of an object from its Lua type's box cache (nothing when it has none).
void detach_plain_box(lua_State* L, const char* type_name, void* object);

// The focus event of two widgets (nil for none); anything else raises the invalid-arguments error.
cocos2d::EventFocus* new_focus_event(lua_State* L, const char* c_name);

}  // namespace bindings
