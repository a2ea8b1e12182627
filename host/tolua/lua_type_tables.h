#pragma once

// The process-wide tables from native class names to Lua type names. Class registrations write
// both rows of their class; object pushes read lua_type_by_rtti_name to type an object by its
// dynamic class.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>

struct LuaTypeNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
        return std::hash<std::string_view>{}(s);
    }
};
using LuaTypeMap = std::unordered_map<std::string, std::string, LuaTypeNameHash, std::equal_to<>>;

// A type table counts the calls that may change it (non-const access included), so that a reader
// may keep an answer while the count stands.
class LuaTypeTable : public LuaTypeMap {
public:
    using LuaTypeMap::LuaTypeMap;

    std::uint64_t generation() const { return generation_; }

    template <class K>
    std::string& operator[](K&& key) {
        return changing().LuaTypeMap::operator[](std::forward<K>(key));
    }
    template <class... A>
    auto erase(A&&... args) {
        return changing().LuaTypeMap::erase(std::forward<A>(args)...);
    }
    template <class... A>
    auto insert(A&&... args) {
        return changing().LuaTypeMap::insert(std::forward<A>(args)...);
    }
    template <class... A>
    auto insert_or_assign(A&&... args) {
        return changing().LuaTypeMap::insert_or_assign(std::forward<A>(args)...);
    }
    template <class... A>
    auto emplace(A&&... args) {
        return changing().LuaTypeMap::emplace(std::forward<A>(args)...);
    }
    template <class K>
    auto find(const K& key) {
        return changing().LuaTypeMap::find(key);
    }
    template <class K>
    auto find(const K& key) const {
        return LuaTypeMap::find(key);
    }
    template <class K>
    std::string& at(const K& key) {
        return changing().LuaTypeMap::at(key);
    }
    template <class K>
    const std::string& at(const K& key) const {
        return LuaTypeMap::at(key);
    }
    auto begin() { return changing().LuaTypeMap::begin(); }
    auto end() { return changing().LuaTypeMap::end(); }
    auto begin() const { return LuaTypeMap::begin(); }
    auto end() const { return LuaTypeMap::end(); }
    void clear() { changing().LuaTypeMap::clear(); }
    void rehash(std::size_t buckets) { changing().LuaTypeMap::rehash(buckets); }
    void swap(LuaTypeTable& other) {
        other.changing();
        changing().LuaTypeMap::swap(other);
    }

private:
    LuaTypeTable& changing() {
        ++generation_;
        return *this;
    }

    std::uint64_t generation_ = 0;
};

// Run-time type name of a native class -> Lua type name ("cc.Sprite").
extern LuaTypeTable lua_type_by_rtti_name;
// Plain class name ("Sprite") -> Lua type name.
extern LuaTypeTable lua_type_by_class_name;

// The one key of lua_type_by_rtti_name for a class: used by registrations and pushes alike.
inline std::string_view lua_rtti_key(const std::type_info& type) { return type.name(); }

template <class T>
std::string_view lua_rtti_key_of() {
    return lua_rtti_key(typeid(T));
}

// Writes both rows of a class (a later row for the same key replaces the earlier one).
void lua_register_type_rows(const std::type_info& type, const char* className, const char* luaType);

template <class T>
void lua_register_type_rows(const char* className, const char* luaType) {
    lua_register_type_rows(typeid(T), className, luaType);
}

// The one copy of a Lua type name: equal names answer the same pointer for the life of the
// process, so that a box's noted type and a push's type compare by address.
const char* lua_intern_type_name(std::string_view name);

// The Lua type registered for a dynamic class (an interned name), or null when the class has no
// row. Answers are kept by type_info address while the table is unchanged, which spares hashing
// the run-time name on every push.
const char* lua_lookup_registered_type(const std::type_info& dynamicType);

struct LuaRegisteredTypeAnswer {
    const std::type_info* type;
    std::uint64_t generation;
    const char* luaType;
};
inline LuaRegisteredTypeAnswer lua_registered_type_answers[64];

inline const char* lua_registered_type(const std::type_info& dynamicType) {
    const LuaRegisteredTypeAnswer& answer =
        lua_registered_type_answers[(reinterpret_cast<std::uintptr_t>(&dynamicType) >> 4) % 64];
    if (answer.type == &dynamicType && answer.generation == lua_type_by_rtti_name.generation()) {
        return answer.luaType;
    }
    return lua_lookup_registered_type(dynamicType);
}

// The Lua type of an object's dynamic class, else fallback (null object: null).
template <class T>
const char* lua_registered_type_of(const T* object, const char* fallback) {
    if (!object) {
        return nullptr;
    }
    const char* type = lua_registered_type(typeid(*object));
    return type ? type : fallback;
}

// Empties lua_type_by_rtti_name (the script stack does this before its registrations).
void lua_reset_rtti_table();
