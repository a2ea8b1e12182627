#include "bindings/support/manual_keys.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <set>
#include <functional>

#include "base/Log.h"
#include "bindings/support/error_texts.h"

namespace bindings {

namespace {

bool& checked() {
    static bool any = false;
    return any;
}

std::vector<std::string>& found() {
    static std::vector<std::string> problems;
    return problems;
}

std::string format(const char* text, const std::string& type, const std::string& key) {
    const int size = std::snprintf(nullptr, 0, text, type.c_str(), key.c_str());
    std::string out(static_cast<size_t>(size), '\0');
    std::snprintf(out.data(), out.size() + 1, text, type.c_str(), key.c_str());
    return out;
}

// Calls fn(type, key, function) for each function stored under a string key in the class tables
// (registry tables) whose Lua type starts with `prefix`. The texts are the state's own interned
// strings, alive while the stack entries are; fn must leave the stack as it found it.
template <typename Fn>
void for_each_class_function(lua_State* L, const char* prefix, Fn&& fn) {
    const size_t length = std::strlen(prefix);
    const int top = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1) &&
            std::strncmp(lua_tostring(L, -2), prefix, length) == 0) {
            const char* type = lua_tostring(L, -2);
            lua_pushnil(L);
            while (lua_next(L, -2) != 0) {
                if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1))
                    fn(type, lua_tostring(L, -2), lua_topointer(L, -1));
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
    }
    lua_settop(L, top);
}

// A class function by the identity of its type and key strings: the state interns every string,
// so equal texts alive at the same time share one address.
struct Slot {
    const char* key;
    const void* function;
};

// The functions of one class table in the order the first look visited them, [begin, end) of the
// look's array.
struct TypeRange {
    const char* type;
    std::size_t begin;
    std::size_t end;
};

}  // namespace

ClassFunctions class_functions(lua_State* L, const char* prefix) {
    ClassFunctions functions;
    for_each_class_function(L, prefix,
                            [&](const char* type, const char* key, const void* function) {
                                functions[std::string(type) + ":" + key] = function;
                            });
    return functions;
}

std::vector<std::string> manual_key_problems(const ClassFunctions& before,
                                             const ClassFunctions& after, const ManualKey* list) {
    std::set<std::string> stored;
    for (const auto& [name, function] : after) {
        const auto old = before.find(name);
        if (old == before.end() || old->second != function) stored.insert(name);
    }
    std::map<std::string, const ManualKey*> listed;
    for (const ManualKey* row = list; row && row->type; ++row)
        listed[std::string(row->type) + ":" + row->key] = row;

    std::vector<std::string> problems;
    auto add = [&problems](const char* text, const std::string& name) {
        const size_t colon = name.rfind(':');
        problems.push_back(format(text, name.substr(0, colon), name.substr(colon + 1)));
    };
    for (const std::string& name : stored) {
        const auto row = listed.find(name);
        if (row == listed.end())
            add(error_text::kManualKeyNotListed, name);
        else if (!row->second->built)
            add(error_text::kManualKeyStoredNotBuilt, name);
    }
    for (const auto& [name, row] : listed)
        if (row->built && !stored.count(name)) add(error_text::kManualKeyNotStored, name);
    return problems;
}

// Runs at every start, over thousands of class functions: the looks compare string identities,
// and only the functions the extenders stored are named. A table the extenders did not touch is
// visited in the same order both times, so the second look mostly walks the first one's array;
// where the order differs it searches that class's functions by key.
std::vector<std::string> stored_key_problems(lua_State* L, const char* prefix,
                                             const ManualKey* list, void (*extend)(lua_State*)) {
    constexpr int kExpected = 8192;  // about the functions of the core classes, with room
    std::vector<Slot> before;
    before.reserve(kExpected);
    std::vector<TypeRange> types;
    // The strings of the first look stay referenced until the second, so no text seen in both can
    // have moved to another address in between. While a function is visited its key lies at -2
    // and its type at -4.
    lua_createtable(L, kExpected, 0);
    const int anchor = lua_gettop(L);
    int anchored = 0;
    for_each_class_function(L, prefix,
                            [&](const char* type, const char* key, const void* function) {
                                if (types.empty() || types.back().type != type) {
                                    types.push_back({type, before.size(), before.size()});
                                    lua_pushvalue(L, -4);
                                    lua_rawseti(L, anchor, ++anchored);
                                }
                                before.push_back({key, function});
                                types.back().end = before.size();
                                lua_pushvalue(L, -2);
                                lua_rawseti(L, anchor, ++anchored);
                            });
    const auto byType = [](const TypeRange& a, const TypeRange& b) {
        return std::less<>()(a.type, b.type);
    };
    std::sort(types.begin(), types.end(), byType);
    extend(L);

    ClassFunctions stored;
    const char* type = nullptr;
    const TypeRange* range = nullptr;
    std::size_t cursor = 0;
    std::vector<Slot> byKey;  // the class's functions sorted by key, made on its first mismatch
    const auto keyLess = [](const Slot& a, const Slot& b) { return std::less<>()(a.key, b.key); };
    for_each_class_function(L, prefix, [&](const char* t, const char* key, const void* function) {
        if (t != type) {
            type = t;
            const auto found =
                std::lower_bound(types.begin(), types.end(), TypeRange{t, 0, 0}, byType);
            range = found != types.end() && found->type == t ? &*found : nullptr;
            cursor = range ? range->begin : 0;
            byKey.clear();
        }
        const Slot* old = nullptr;
        if (range && cursor < range->end && before[cursor].key == key) {
            old = &before[cursor++];
        } else if (range) {
            if (byKey.empty()) {
                byKey.assign(before.begin() + range->begin, before.begin() + range->end);
                std::sort(byKey.begin(), byKey.end(), keyLess);
            }
            const auto found =
                std::lower_bound(byKey.begin(), byKey.end(), Slot{key, nullptr}, keyLess);
            if (found != byKey.end() && found->key == key) old = &*found;
        }
        if (!old || old->function != function) stored[std::string(t) + ":" + key] = function;
    });
    lua_remove(L, anchor);
    return manual_key_problems(ClassFunctions{}, stored, list);
}

void check_manual_keys(lua_State* L, const char* prefix, const ManualKey* list,
                       void (*extend)(lua_State*)) {
    if (!std::getenv("HOST_CHECK_MANUAL_KEYS")) {
        extend(L);
        return;
    }
    checked() = true;
    for (const std::string& problem : stored_key_problems(L, prefix, list, extend)) {
        cocos2d::log("%s", problem.c_str());
        found().push_back(problem);
    }
}

const std::vector<std::string>& manual_key_problems_found() { return found(); }

bool manual_keys_checked() { return checked(); }

}  // namespace bindings
