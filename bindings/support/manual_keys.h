#pragma once
// The check that a module's hand-written registration stores exactly the keys its list
// (bindings/<module>/manual_keys.lua) gives: tools/bindgen turns the list into a table of
// ManualKey rows (lua_cocos2dx_<module>_manual_keys), and the registration compares the functions
// of the module's class tables before and after its extenders run with that table.

#include <lua.hpp>

#include <map>
#include <string>
#include <vector>

namespace bindings {

// One listed key: the class's Lua type ("cc.Node"), the key, and whether its function is
// written (false for the keys the list marks not built). A table ends with a row of nulls.
struct ManualKey {
    const char* type;
    const char* key;
    bool built;
};

// The functions of the class tables whose Lua type starts with `prefix` ("cc."), as
// "type:key" -> the function object.
using ClassFunctions = std::map<std::string, const void*>;
ClassFunctions class_functions(lua_State* L, const char* prefix);

// What the functions stored between `before` and `after` (new keys and replaced functions) say
// against the list: a stored key the list lacks, a built key not stored, a key stored though
// marked not built. One text for each, in key order; empty when they agree.
std::vector<std::string> manual_key_problems(const ClassFunctions& before,
                                             const ClassFunctions& after, const ManualKey* list);

// Runs `extend` (the extenders of a module) between two looks at the class tables of `prefix` and
// answers what the functions it stored say against the list (as manual_key_problems).
std::vector<std::string> stored_key_problems(lua_State* L, const char* prefix,
                                             const ManualKey* list, void (*extend)(lua_State*));

// Runs `extend`. With HOST_CHECK_MANUAL_KEYS set in the environment (the tests set it) it does so
// through stored_key_problems, then logs each problem and keeps them for
// manual_key_problems_found(): the check walks every class function twice, about a sixth of what
// a start costs, so a host that is only playing leaves it out.
void check_manual_keys(lua_State* L, const char* prefix, const ManualKey* list,
                       void (*extend)(lua_State*));

// The problems of every check made since the process started.
const std::vector<std::string>& manual_key_problems_found();

// Whether a check has run since the process started.
bool manual_keys_checked();

}  // namespace bindings
