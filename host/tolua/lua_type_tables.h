#pragma once

// The process-wide tables from native class names to Lua type names. Class registrations write
// both rows of their class; object pushes read lua_type_by_rtti_name to type an object by its
// dynamic class.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <typeinfo>
#include <vector>

// A table from names to Lua type names. It keeps the texts it is given, not copies: keys and
// values must live as long as the table (registrations pass literals and run-time type names).
// The rows sit in one array with an open-addressing index over it: writing a row allocates
// nothing, and the rows of a start-up fill a few pages.
class LuaTypeTable {
public:
    struct Row {
        std::string_view key;
        const char* value;
    };

    // The value of key, or null.
    const char* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Writes a row; a later row for the same key replaces the earlier one.
    void set(std::string_view key, const char* value);
    // Answers whether a row was there.
    bool erase(std::string_view key);
    void clear();

    // The rows, in the order they were first written.
    const Row* begin() const { return rows_.data(); }
    const Row* end() const { return rows_.data() + rows_.size(); }
    std::size_t size() const { return rows_.size(); }

    // Counts the changes, so that a reader may keep an answer while the count stands.
    std::uint64_t generation() const { return generation_; }

private:
    // Slot of key in index_: its row + 1, or 0 where key would go.
    std::size_t slot(std::string_view key) const;
    void reindex(std::size_t slots);

    std::vector<Row> rows_;
    std::vector<std::uint32_t> index_;  // open addressing, a power of two long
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
