-- The skeleton module: the classes of table "sp". Their engine classes are the skeleton nodes of
-- skeletal-animation/; the script-facing animation node and the hand-written keys are in manual/.
return {
  name = "spine",                -- lua_cocos2dx_spine_register_all
  table = "sp",
  word = "spine",                -- binding names read lua_cocos2dx_spine_<Class>_<method>
  namespaces = { sp = "spine", cc = "cocos2d" },

  rows = { "skeleton.lua" },

  -- The node classes are hand-written; their headers are found from the project root.
  header_root = "../..",
  headers = {
    { "skeletal-animation/SkeletonRenderer.h", "SkeletonRenderer" },
    { "skeletal-animation/SkeletonAnimation.h", "SkeletonAnimation" },
  },

  classes = {
  "SkeletonRenderer : cc.Node",
  "SkeletonAnimation : SkeletonRenderer",
  },
}
