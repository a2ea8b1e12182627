// The hand-written functions of the textures row family (textures.lua):
// "cc.TextureCache:addImageAsync" and "cc.Texture2D:setTexParameters".

#include <memory>
#include <string>
#include <utility>

#include "base/NumberTruncation.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/binding_support.h"
#include "bindings/support/error_texts.h"
#include "core_bindings.h"
#include "core_standins.h"
#include "host/engine/HeldHandler.h"
#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"
#include "host/tolua/toluafix.h"

namespace {

// cc.TextureCache:addImageAsync(path, handler): the path is read from a string or a number, and is
// otherwise empty. The function at index 3 is stored and later called once with the loaded texture
// or nil.
int addImageAsync(lua_State* L) {
    auto* self = bindings::self_of<cocos2d::TextureCache>(
        L, "cc.TextureCache", "lua_cocos2dx_TextureCache_addImageAsync");
    const int argc = lua_gettop(L) - 1;
    if (argc != 2) {
        return luaL_error(L, bindings::error_text::kWrongCountOfTextureCache,
                          "cc.TextureCache:addImageAsync", argc, 2);
    }
    std::string path;
    if (lua_type(L, 2) == LUA_TSTRING || lua_type(L, 2) == LUA_TNUMBER) path = lua_tostring(L, 2);
    // Given back after its one call, or when the cache drops the load uncalled (unbound, or
    // the cache gone first).
    auto held = std::make_shared<cocos2d::HeldHandler>(toluafix_store_function(L, 3));
    self->addImageAsync(path, [held](cocos2d::Texture2D* texture) {
        // Taking the handler and leaving 0 in its place makes any later call of this callback do
        // nothing, since a handler of 0 has nothing to call.
        const int handler = std::exchange(held->handler, 0);
        if (handler == 0) return;
        cocos2d::LuaEngine* engine = cocos2d::LuaEngine::getInstance();
        cocos2d::LuaStack* stack = engine->stack();
        if (texture)
            stack->pushRefObject(texture, "cc.Texture2D");
        else
            stack->pushNilValue();
        stack->callHandler(handler, 1);
        // The stored handler is released right after its one call.
        engine->releaseHandler(handler);
    });
    // No values are returned: the texture reaches Lua only through the handler.
    return 0;
}

// Four GL enum values (min filter, mag filter, wrap s, wrap t); a non-number counts as 0.
int setTexParameters(lua_State* L) {
    auto* self = bindings::self_of<cocos2d::Texture2D>(L, "cc.Texture2D",
                                                       "lua_cocos2dx_Texture2D_setTexParameters");
    const int argc = lua_gettop(L) - 1;
    if (argc != 4) {
        return luaL_error(L, bindings::error_text::kWrongCountSetTexParameters, argc, 4);
    }
    // Each argument is truncated to an int32 and then cast to unsigned. For example, 5.9 gives 5,
    // and -1 becomes 4294967295.
    auto value = [L](int index) {
        return static_cast<unsigned int>(cocos2d::truncateToInt32(lua_tonumber(L, index)));
    };
    self->setTexParameters({value(2), value(3), value(4), value(5)});
    return 0;
}

}  // namespace

// A null state adds nothing and returns 0; otherwise the entry is added and the function returns
// 1.
int lua_cocos2dx_Texture2D_extend(lua_State* L) {
    if (!L) return 0;
    bindings::extend_class(L, "cc.Texture2D", {{"setTexParameters", setTexParameters}});
    return 1;
}

int lua_cocos2dx_TextureCache_extend(lua_State* L) {
    if (!L) return 0;
    bindings::extend_class(L, "cc.TextureCache", {{"addImageAsync", addImageAsync}});
    return 1;
}
