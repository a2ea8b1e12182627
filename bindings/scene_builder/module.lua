-- The scene-builder module: the document reader and its animation manager, classes of table "cc"
-- over the engine's cocosbuilder classes (named in namespace cocos2d by the stand-in's header).
-- The proxy "cc.CCBProxy", the reader's "load" and the manager's
-- "setCallFuncForLuaCallbackNamed" are hand-written (manual/); the module entry runs this
-- registration (lua_cocos2dx_scene_builder_register_all) and then theirs.
return {
  name = "scene_builder",        -- lua_cocos2dx_scene_builder_register_all
  table = "cc",
  word = "cocosbuilder",         -- binding names lua_cocos2dx_cocosbuilder_<Class>_<method>
  namespaces = { cc = "cocos2d" },

  rows = { "reader.lua" },

  extra_includes = { "bindings/scene_builder/manual/reader_rows.h" },

  headers = {
    { "scene-builder/CCBReader.h", "CCBAnimationManager", "CCBReader" },
  },

  classes = {
  "CCBAnimationManager : cc.Ref",
  "CCBReader : cc.Ref",
  },
}
