#include "host/tolua/script_references.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "base/Ref.h"
#include "host/tolua/tolua_internal.h"
#include "host/tolua/toluafix.h"

using namespace tolua_detail;

namespace {

// The count of the object; -1 when scripts never counted it.
int count_of(lua_State* L, const void* object) {
    push_runtime_table(L, kScriptRefs);
    rawget_pointer(L, -1, const_cast<void*>(object));
    const int count = lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) : -1;
    lua_pop(L, 2);
    return count;
}

// The counts again, outside the state, by the address of the state's count table: what a closed
// state leaves in them (its closing steps done) are references scripts never gave back.
std::unordered_map<const void*, std::unordered_map<const void*, int>>& counts_outside() {
    static std::unordered_map<const void*, std::unordered_map<const void*, int>> counts;
    return counts;
}

// Sets the count of the object; a negative count removes its row.
void set_count(lua_State* L, const void* object, int count) {
    push_runtime_table(L, kScriptRefs);
    if (lua_istable(L, -1)) {
        auto& outside = counts_outside()[lua_topointer(L, -1)];
        if (count > 0) {
            outside[object] = count;
        } else {
            outside.erase(object);
        }
    }
    lua_pushlightuserdata(L, const_cast<void*>(object));
    if (count < 0) {
        lua_pushnil(L);
    } else {
        lua_pushinteger(L, count);
    }
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void add_reference(lua_State* L, cocos2d::Ref* object) {
    object->retain();
    set_count(L, object, std::max(count_of(L, object), 0) + 1);
}

// Takes one counted reference off the books; false when scripts hold none.
bool take_reference(lua_State* L, const cocos2d::Ref* object) {
    const int count = count_of(L, object);
    if (count <= 0) {
        return false;
    }
    set_count(L, object, count - 1);  // before the engine call, which may destroy the object
    return true;
}

bool in_table(lua_State* L, const char* table, void* object) {
    push_runtime_table(L, table);
    rawget_pointer(L, -1, object);
    const bool present = !lua_isnil(L, -1);
    lua_pop(L, 2);
    return present;
}

}  // namespace

void tolua_script_retain(lua_State* L, cocos2d::Ref* object) { add_reference(L, object); }

bool tolua_script_release(lua_State* L, cocos2d::Ref* object) {
    if (!take_reference(L, object)) {
        return false;
    }
    object->release();
    return true;
}

bool tolua_script_autorelease(lua_State* L, cocos2d::Ref* object) {
    if (!take_reference(L, object)) {
        return false;
    }
    object->autorelease();
    return true;
}

int tolua_script_references(lua_State* L, const cocos2d::Ref* object) {
    return std::max(count_of(L, object), 0);
}

void tolua_push_box_owned_object(lua_State* L, cocos2d::Ref* object, const char* type) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    toluafix_push_ref_object(L, static_cast<int>(object->_ID), &object->_luaID, object, type);
    if (lua_type(L, -1) == LUA_TUSERDATA && tolua_mark_owned(L, lua_gettop(L))) {
        add_reference(L, object);
    }
}

cocos2d::Ref* tolua_engine_object(lua_State* L, int index) {
    void* object = is_box(L, index) ? box_pointer(L, index) : nullptr;
    // Engine objects are pushed with their identity: rooted, or counted when their box owns them.
    if (!object || !(in_table(L, kValueRoot, object) || in_table(L, kScriptRefs, object))) {
        return nullptr;
    }
    return static_cast<cocos2d::Ref*>(object);
}

bool tolua_script_collect(lua_State* L, void* object) {
    if (count_of(L, object) < 0) {
        return false;
    }
    auto* ref = static_cast<cocos2d::Ref*>(object);
    if (take_reference(L, ref)) {
        ref->release();
    }
    return true;
}

const void* tolua_script_references_key(lua_State* L) {
    push_runtime_table(L, kScriptRefs);
    const void* key = lua_topointer(L, -1);
    lua_pop(L, 1);
    return key;
}

void tolua_script_give_back(const void* key) {
    auto found = counts_outside().find(key);
    if (found == counts_outside().end()) return;
    const auto counts = std::move(found->second);
    counts_outside().erase(found);
    // Each object listed still holds the references counted for it: none can be gone.
    for (const auto& [object, count] : counts) {
        auto* ref = static_cast<cocos2d::Ref*>(const_cast<void*>(object));
        for (int i = 0; i < count; ++i) ref->release();
    }
}

void tolua_script_forget(lua_State* L, void* object) {
    set_count(L, object, -1);
    // An engine object made by a "new" constructor is recorded as made by Lua as well: its row
    // goes with it, or every such object would leave one behind for as long as the state lives.
    for (const char* table : {kGc, kLuaMade}) {
        push_runtime_table(L, table);
        lua_pushlightuserdata(L, object);
        lua_pushnil(L);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
}
