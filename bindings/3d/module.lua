-- The 3D module: 3D sprites with their meshes and skeletons, 3D animations and the action that
-- plays them, bill-boards, attach nodes and the 3D sprite cache, as classes of table "cc", in
-- registration order. The hand-written part (manual/) adds Sprite3D's asynchronous create, its
-- box and two-number blend function, and the value classes cc.AABB, cc.OBB and cc.Ray.
return {
  name = "3d",                   -- lua_cocos2dx_3d_register_all
  table = "cc",
  word = "3d",                   -- binding names lua_cocos2dx_3d_<Class>_<method>
  namespaces = { cc = "cocos2d" },

  rows = { "sprites.lua", "animations.lua", "geometry.lua" },

  extra_includes = { "bindings/3d/manual/sprites_rows.h" },

  headers = {
    { "3d/Animation3D.h", "Animate3D", "Animation3D" },
    { "3d/Sprite3D.h", "Sprite3D", "AttachNode", "Sprite3DCache" },
    { "3d/BillBoard.h", "BillBoard" },
    { "3d/Skeleton3D.h", "Skeleton3D" },
    { "3d/Mesh.h", "Mesh" },
  },

  classes = {
    "Animate3D : cc.ActionInterval",
    "Sprite3D : cc.Node",
    "AttachNode : cc.Node",
    "Sprite3DCache",
    "BillBoard : cc.Sprite",
    "Animation3D : cc.Ref",
    "Skeleton3D : cc.Ref",
    "Mesh : cc.Ref",
  },
}
