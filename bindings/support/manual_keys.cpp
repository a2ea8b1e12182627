/*
 * Checks that a module's extenders store exactly the class functions its ManualKey list names, by
 * looking at the registry's class tables before and after the extenders run. class_functions turns
 * each table whose Lua type starts with the prefix into "type:key" entries holding each function's
 * identity pointer. manual_key_problems compares two such snapshots and matches what was stored
 * against the list. check_manual_keys puts this behind an environment variable, and the problems
 * of every check pile up in one process-wide list.
 */
#include "bindings/support/manual_keys.h"

#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <set>

#include "base/Log.h"
#include "bindings/support/error_texts.h"

namespace bindings {

namespace {

// A function-local static, so the flag exists before any caller runs whatever the order of static
// initialisation; it is set once a check runs and never cleared.
bool& checked() {
    static bool any = false;
    return any;
}

std::vector<std::string>& found() {
    static std::vector<std::string> problems;
    return problems;
}

std::string format(const char* text, const std::string& type, const std::string& key) {
    // The first call only measures the formatted length; the second writes into a string of that
    // size, the extra byte leaving room for snprintf's terminator.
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
    // lua_next needs the previous key on top, so each pass pops only the value and keeps the key;
    // the inner loop does the same on the class table.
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
        // A name counts as stored when it is new or its function pointer changed; a function the
        // extenders removed is not reported.
        if (old == before.end() || old->second != function) stored.insert(name);
    }
    std::map<std::string, const ManualKey*> listed;
    // Rows are read until one whose type is null; a null list gives an empty map, so every stored
    // key is then reported as not listed.
    for (const ManualKey* row = list; row && row->type; ++row)
        listed[std::string(row->type) + ":" + row->key] = row;

    std::vector<std::string> problems;
    auto add = [&problems](const char* text, const std::string& name) {
        // Splits at the last colon: "cc.Node:setPosition" gives type "cc.Node" and key
        // "setPosition".
        const size_t colon = name.rfind(':');
        problems.push_back(format(text, name.substr(0, colon), name.substr(colon + 1)));
    };
    // Problems come in two passes: stored keys first, then listed built keys never stored, each
    // pass in name order.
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

std::vector<std::string> stored_key_problems(lua_State* L, const char* prefix,
                                             const ManualKey* list, void (*extend)(lua_State*)) {
    const ClassFunctions before = class_functions(L, prefix);
    extend(L);
    return manual_key_problems(before, class_functions(L, prefix), list);
}

void check_manual_keys(lua_State* L, const char* prefix, const ManualKey* list,
                       void (*extend)(lua_State*)) {
    // Without the variable the extenders run once with no snapshots, so nothing is recorded and
    // manual_keys_checked stays false.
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
