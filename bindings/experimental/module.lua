-- The tile maps of the faster kind, as classes of table "ccexp", in registration order. Their base
-- "cc.Node" belongs to the core module, registered before this one; after this module runs, the
-- class names "TMXTiledMap" and "TMXLayer" name these types. Both classes have hand-written
-- stand-ins over the engine's TMX parser (stand-in/engine/experimental/).
return {
  name = "experimental",         -- lua_cocos2dx_experimental_register_all
  table = "ccexp",
  word = "experimental",         -- binding names lua_cocos2dx_experimental_<Class>_<method>
  namespaces = { ccexp = "cocos2d::experimental", cc = "cocos2d" },

  rows = { "tile_maps.lua" },

  extra_includes = { "2d/Sprite.h", "bindings/core/manual/rows_support.h" },

  headers = {
    { "experimental/TMXTiledMap.h", "TMXTiledMap" },
    { "experimental/TMXLayer.h", "TMXLayer" },
  },

  classes = {
    "TMXTiledMap : cc.Node",
    "TMXLayer : cc.Node",
  },
}
