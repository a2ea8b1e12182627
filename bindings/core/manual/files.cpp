// Hand-written functions of the services: "cc.FileUtils:getStringFromFile" (replacing the
// generated one), "cc.UserDefault:getInstance", "cc.TextureCache:addImageAsync" and
// "cc.Texture2D:setTexParameters".

#include <string>

#include "bindings/core/manual/extend_support.h"
#include "bindings/support/binding_support.h"
#include "bindings/support/error_texts.h"
#include "core_bindings.h"
#include "base/NumberTruncation.h"
#include "core_standins.h"
#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"
#include "host/tolua/toluafix.h"

namespace {

int getStringFromFile(lua_State* L)
{
    auto* self = bindings::self_of<cocos2d::FileUtils>(L, "cc.FileUtils", "lua_cocos2dx_FileUtils_getStringFromFile");
    const int argc = lua_gettop(L) - 1;
    std::string name;
    if (argc != 1 || !luaval_to_std_string(L, 2, &name, "cc.FileUtils:getStringFromFile")) {
        return bindings::wrong_count(L, "cc.FileUtils:getStringFromFile", argc, 1);
    }
    const std::string full = self->fullPathForFilename(name);
    cocos2d::Data data = full.empty() ? cocos2d::Data() : self->getDataFromFile(full);
    if (data.isNull()) {
        lua_pushnil(L);
        return 1;
    }
    const auto* bytes = reinterpret_cast<const char*>(data.getBytes());
    lua_pushstring(L, std::string(bytes, static_cast<std::size_t>(data.getSize())).c_str());  // text up to a zero byte
    return 1;
}

int getUserDefault(lua_State* L)
{
    const int argc = lua_gettop(L) - 1;
    if (argc != 0) return bindings::wrong_count(L, "cc.UserDefault:getInstance", argc, 0);
    tolua_push_object(L, cocos2d::UserDefault::getInstance(), "cc.UserDefault");
    return 1;
}

int addImageAsync(lua_State* L)
{
    auto* self = bindings::self_of<cocos2d::TextureCache>(L, "cc.TextureCache", "lua_cocos2dx_TextureCache_addImageAsync");
    const int argc = lua_gettop(L) - 1;
    if (argc != 2) {
        return luaL_error(L, bindings::error_text::kWrongCountOfTextureCache,
                          "cc.TextureCache:addImageAsync", argc, 2);
    }
    std::string path;
    if (lua_type(L, 2) == LUA_TSTRING || lua_type(L, 2) == LUA_TNUMBER) path = lua_tostring(L, 2);
    const int handler = toluafix_store_function(L, 3);
    self->addImageAsync(path, [handler](cocos2d::Texture2D* texture) {  // forwards the loaded texture once
        cocos2d::LuaEngine* engine = cocos2d::LuaEngine::getInstance();
        cocos2d::LuaStack* stack = engine->stack();
        if (texture) stack->pushRefObject(texture, "cc.Texture2D");
        else stack->pushNilValue();
        stack->callHandler(handler, 1);
        engine->releaseHandler(handler);
    });
    return 0;
}

// Four GL enum values (min filter, mag filter, wrap s, wrap t); a non-number counts as 0.
int setTexParameters(lua_State* L)
{
    auto* self = bindings::self_of<cocos2d::Texture2D>(L, "cc.Texture2D", "lua_cocos2dx_Texture2D_setTexParameters");
    const int argc = lua_gettop(L) - 1;
    if (argc != 4) {
        return luaL_error(L, bindings::error_text::kWrongCountSetTexParameters,
                          argc, 4);
    }
    auto value = [L](int index) {
        return static_cast<unsigned int>(cocos2d::truncateToInt32(lua_tonumber(L, index)));
    };
    self->setTexParameters({value(2), value(3), value(4), value(5)});
    return 0;
}

}  // namespace

int lua_cocos2dx_Texture2D_extend(lua_State* L)
{
    if (!L) return 0;
    bindings::extend_class(L, "cc.Texture2D", {{"setTexParameters", setTexParameters}});
    return 1;
}

int lua_cocos2dx_FileUtils_extend(lua_State* L)
{
    if (!L) return 0;
    bindings::extend_class(L, "cc.FileUtils", {{"getStringFromFile", getStringFromFile}});
    return 1;
}

int lua_cocos2dx_UserDefault_extend(lua_State* L)
{
    if (!L) return 0;
    bindings::extend_class(L, "cc.UserDefault", {{"getInstance", getUserDefault}});
    return 1;
}

int lua_cocos2dx_TextureCache_extend(lua_State* L)
{
    if (!L) return 0;
    bindings::extend_class(L, "cc.TextureCache", {{"addImageAsync", addImageAsync}});
    return 1;
}
