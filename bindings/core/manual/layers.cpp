#include "bindings/support/made_objects.h"
#include "bindings/core/manual/extend_support.h"
#include "bindings/support/error_texts.h"
#include "core_standins.h"

namespace {

// cc.LayerMultiplex:create(layer, ...): boxes must be engine objects; values that are no box are
// skipped, and so are objects that are no layer.
int lua_cocos2dx_LayerMultiplex_create(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    if (argc < 1) return bindings::wrong_count(L, "cc.LayerMultiplex:create", argc, 1);
    cocos2d::Vector<cocos2d::Layer*> layers;
    for (int i = 2; i <= argc + 1; ++i) {
        if (!lua_isuserdata(L, i)) continue;
        cocos2d::Ref* object = nullptr;
        if (!bindings::read_object(L, i, "cc.Ref", &object))
            return luaL_error(L, bindings::error_text::kLayerMultiplexCreate);
        layers.pushBack(dynamic_cast<cocos2d::Layer*>(object));
    }
    auto* multiplex = bindings::make_autoreleased<cocos2d::LayerMultiplex>();
    if (multiplex) {
        for (cocos2d::Layer* layer : layers) rows::layer::multiplex_add(multiplex, layer);
    }
    bindings::push_object(L, "cc.LayerMultiplex", multiplex);
    return 1;
}

}  // namespace

int lua_cocos2dx_LayerMultiplex_extend(lua_State* L) {
    bindings::extend_class(L, "cc.LayerMultiplex",
                           {{"create", lua_cocos2dx_LayerMultiplex_create}});
    return 0;
}
