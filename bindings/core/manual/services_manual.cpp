// Hand-written functions of the services: "cc.FileUtils:getStringFromFile" (replacing the
// generated one), "cc.UserDefault:getInstance", "cc.TextureCache:addImageAsync", and the
// two-number setBlendFunc entries of the sprite, batch, draw and atlas nodes.

#include <string>

#include "bindings/core/manual/draw_node_shapes.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/binding_support.h"
#include "core_bindings.h"
#include "core_standins.h"
#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"
#include "host/tolua/toluafix.h"

namespace {

// Resolves the name to a full path first; a name that does not resolve, or a file whose data comes
// back null, returns nil instead of a string.
int getStringFromFile(lua_State* L)
{
    auto* self = bindings::self_of<cocos2d::FileUtils>(L, "cc.FileUtils", "lua_cocos2dx_FileUtils_getStringFromFile");
    const int argc = lua_gettop(L) - 1;
    std::string name;
    // A wrong count and an argument that does not read as a string raise the same wrong-count
    // error.
    if (argc != 1 || !luaval_to_std_string(L, 2, &name, "cc.FileUtils:getStringFromFile")) {
        return bindings::wrong_count(L, "cc.FileUtils:getStringFromFile", argc, 1);
    }
    const std::string full = self->fullPathForFilename(name);
    // An empty full path skips the read altogether and is handled as a null result.
    cocos2d::Data data = full.empty() ? cocos2d::Data() : self->getDataFromFile(full);
    if (data.isNull()) {
        lua_pushnil(L);
        return 1;
    }
    const auto* bytes = reinterpret_cast<const char*>(data.getBytes());
    lua_pushstring(L, std::string(bytes, static_cast<std::size_t>(data.getSize())).c_str());  // text up to a zero byte
    return 1;
}

// Takes no arguments after the class and pushes the shared instance under "cc.UserDefault".
int getUserDefault(lua_State* L)
{
    const int argc = lua_gettop(L) - 1;
    if (argc != 0) return bindings::wrong_count(L, "cc.UserDefault:getInstance", argc, 0);
    tolua_push_object(L, cocos2d::UserDefault::getInstance(), "cc.UserDefault");
    return 1;
}

// addImageAsync(path, fn) returns nothing at once; fn is called later with the loaded texture.
int addImageAsync(lua_State* L)
{
    auto* self = bindings::self_of<cocos2d::TextureCache>(L, "cc.TextureCache", "lua_cocos2dx_TextureCache_addImageAsync");
    const int argc = lua_gettop(L) - 1;
    if (argc != 2) {
        return luaL_error(L, "%s function of TextureCache has wrong number of arguments: %d, was expecting %d\n",
                          "cc.TextureCache:addImageAsync", argc, 2);
    }
    std::string path;
    // A string or number is taken as the path; any other value leaves it empty.
    if (lua_type(L, 2) == LUA_TSTRING || lua_type(L, 2) == LUA_TNUMBER) path = lua_tostring(L, 2);
    // The function is stored here and released only inside the callback, so it stays reachable
    // until the load reports back.
    const int handler = toluafix_store_function(L, 3);
    self->addImageAsync(path, [handler](cocos2d::Texture2D* texture) {  // forwards the loaded texture once
        cocos2d::LuaEngine* engine = cocos2d::LuaEngine::getInstance();
        cocos2d::LuaStack* stack = engine->stack();
        // A failed load reaches the handler as nil rather than as a texture.
        if (texture) stack->pushRefObject(texture, "cc.Texture2D");
        else stack->pushNilValue();
        stack->callHandler(handler, 1);
        // Released right after the single call, so each load consumes exactly one stored handler.
        engine->releaseHandler(handler);
    });
    return 0;
}

// setBlendFunc(src, dst) sets the factors and returns nothing; any other count goes to the
// generated setBlendFunc (one BlendFunc table).
template <class T, lua_CFunction Generated>
int setBlendFunc(lua_State* L)
{
    // Any argument count but two hands the whole call, stack untouched, to the generated function.
    if (lua_gettop(L) - 1 != 2) return Generated(L);
    // The Lua name registered for T builds the messages; when none is registered the message
    // prefix is empty and self is checked against "cc.Node".
    const char* type = lua_registered_type(typeid(T));
    const std::string fn = std::string(type ? type : "") + ":setBlendFunc";
    auto* self = bindings::self_of<T>(L, type ? type : "cc.Node", "setBlendFunc");
    int src = 0, dst = 0;
    // Both factors are read as 32-bit integers; a failed read returns no results.
    if (!luaval_to_int32(L, 2, &src, fn.c_str()) || !luaval_to_int32(L, 3, &dst, fn.c_str())) return 0;
    // Each integer is cast to GLenum unchanged.
    self->setBlendFunc(cocos2d::BlendFunc{static_cast<cocos2d::GLenum>(src), static_cast<cocos2d::GLenum>(dst)});
    return 0;
}

}  // namespace

int lua_cocos2dx_FileUtils_extend(lua_State* L)
{
    // Returns 0 for a missing state, 1 once the entry is added.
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

int lua_cocos2dx_Sprite_extend(lua_State* L)
{
    if (!L) return 0;
    bindings::extend_class(L, "cc.Sprite", {{"setBlendFunc", setBlendFunc<cocos2d::Sprite, lua_cocos2dx_Sprite_setBlendFunc>}});
    return 1;
}

int lua_cocos2dx_SpriteBatchNode_extend(lua_State* L)
{
    if (!L) return 0;
    bindings::extend_class(L, "cc.SpriteBatchNode",
                           {{"setBlendFunc", setBlendFunc<cocos2d::SpriteBatchNode, lua_cocos2dx_SpriteBatchNode_setBlendFunc>}});
    return 1;
}

int lua_cocos2dx_DrawNode_extend(lua_State* L)
{
    if (!L) return 0;
    bindings::extend_class(L, "cc.DrawNode", {{"setBlendFunc", setBlendFunc<cocos2d::DrawNode, lua_cocos2dx_DrawNode_setBlendFunc>}});
    // The draw node also gets its shape functions in the same registration.
    extend_draw_node_shapes(L);
    return 1;
}

int lua_cocos2dx_AtlasNode_extend(lua_State* L)
{
    if (!L) return 0;
    bindings::extend_class(L, "cc.AtlasNode", {{"setBlendFunc", setBlendFunc<cocos2d::AtlasNode, lua_cocos2dx_AtlasNode_setBlendFunc>}});
    return 1;
}
