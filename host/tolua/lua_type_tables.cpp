#include "host/tolua/lua_type_tables.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>

namespace {
// The rows a table is made with room for at its first row: the classes the start-up registers
// (about 460) fit without growing.
constexpr std::size_t kRowRoom = 512;

// Eight bytes at a time, each word mixed in by a multiply; the tail is read as a shorter word.
// Type names are short, so this is most of what a row costs.
std::size_t hash_name(std::string_view name) {
    constexpr std::uint64_t kMix = 0x9e3779b97f4a7c15ull;
    const char* text = name.data();
    std::size_t left = name.size();
    std::uint64_t hash = left * kMix;
    while (left >= 8) {
        std::uint64_t word;
        std::memcpy(&word, text, 8);
        hash = (hash ^ word) * kMix;
        hash ^= hash >> 29;
        text += 8;
        left -= 8;
    }
    if (left > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, text, left);
        hash = (hash ^ word) * kMix;
        hash ^= hash >> 29;
    }
    hash *= kMix;
    return static_cast<std::size_t>(hash ^ (hash >> 32));
}
}  // namespace

LuaTypeTable lua_type_by_rtti_name;
LuaTypeTable lua_type_by_class_name;

std::size_t LuaTypeTable::slot(std::string_view key) const {
    const std::size_t mask = index_.size() - 1;
    std::size_t at = hash_name(key) & mask;
    while (index_[at] != 0 && rows_[index_[at] - 1].key != key) at = (at + 1) & mask;
    return at;
}

void LuaTypeTable::reindex(std::size_t slots) {
    index_.assign(slots, 0);
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        index_[slot(rows_[row].key)] = static_cast<std::uint32_t>(row + 1);
    }
}

const char* LuaTypeTable::find(std::string_view key) const {
    if (index_.empty()) return nullptr;
    const std::uint32_t row = index_[slot(key)];
    return row ? rows_[row - 1].value : nullptr;
}

void LuaTypeTable::set(std::string_view key, const char* value) {
    ++generation_;
    if (index_.empty()) {
        rows_.reserve(kRowRoom);
        index_.assign(2 * kRowRoom, 0);
    }
    const std::size_t at = slot(key);
    if (index_[at] != 0) {
        rows_[index_[at] - 1].value = value;
        return;
    }
    rows_.push_back({key, value});
    if (2 * rows_.size() > index_.size()) {
        reindex(2 * index_.size());
    } else {
        index_[at] = static_cast<std::uint32_t>(rows_.size());
    }
}

bool LuaTypeTable::erase(std::string_view key) {
    ++generation_;
    if (index_.empty()) return false;
    const std::uint32_t row = index_[slot(key)];
    if (row == 0) return false;
    rows_.erase(rows_.begin() + (row - 1));
    reindex(index_.size());
    return true;
}

void LuaTypeTable::clear() {
    ++generation_;
    rows_.clear();
    std::fill(index_.begin(), index_.end(), 0);
}

void lua_register_type_rows(const std::type_info& type, const char* className,
                            const char* luaType) {
    lua_type_by_rtti_name.set(lua_rtti_key(type), luaType);
    lua_type_by_class_name.set(className, luaType);
}

const char* lua_intern_type_name(std::string_view name) {
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return hash_name(s); }
    };
    // Node-based: an element keeps its address while the set grows. Never destroyed, so that a
    // push during the process's teardown still finds it.
    static auto& names = *new std::unordered_set<std::string, Hash, std::equal_to<>>;
    auto it = names.find(name);
    if (it == names.end()) {
        it = names.emplace(name).first;
    }
    return it->c_str();
}

const char* lua_lookup_registered_type(const std::type_info& dynamicType) {
    const char* row = lua_type_by_rtti_name.find(lua_rtti_key(dynamicType));
    const char* luaType = row ? lua_intern_type_name(row) : nullptr;
    lua_registered_type_answers[(reinterpret_cast<std::uintptr_t>(&dynamicType) >> 4) % 64] = {
        &dynamicType, lua_type_by_rtti_name.generation(), luaType};
    return luaType;
}

void lua_reset_rtti_table() { lua_type_by_rtti_name.clear(); }
