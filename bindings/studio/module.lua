-- The editor-runtime module: the classes of table "ccs" in registration order, the scene loader
-- "cc.CSLoader" (registered by its own entry into table "cc") and "ccs.CustomGUIReader"
-- (registered by hand, manual/readers.cpp). The module entry lua_cocos2dx_studio_register_module
-- (manual/module.cpp) runs them all.
--
-- Timeline classes live in the C++ namespace cocostudio::timeline; "Tween" and
-- "ArmatureAnimation" name the Lua base "ccs.ProcessBase", which no registration declares, so
-- they reach only their own functions.
local timeline = "cocostudio::timeline"

return {
  name = "studio",               -- lua_cocos2dx_studio_register_all
  table = "ccs",
  word = "studio",               -- binding names lua_cocos2dx_studio_<Class>_<method>
  namespaces = { ccs = "cocostudio", cc = "cocos2d", ccui = "cocos2d::ui" },

  -- Loaders made by "new" belong to the script's box, which deletes them when it is collected.
  collectors = { CSLoader = "tolua_delete_collector<cocos2d::CSLoader>" },

  -- The engine base of the two animation processes; no Lua type of it is registered.
  undeclared = { ProcessBase = "cocos2d::Ref" },

  rows = { "armature.lua", "armature_data.lua", "components.lua", "readers.lua", "scene_loader.lua",
           "timelines.lua", "key_frames.lua", "action_frames.lua" },

  extra_includes = { "2d/Action.h", "2d/Component.h", "2d/Node.h", "2d/Sprite.h", "ui/UIWidget.h",
                     "bindings/studio/manual/timelines_rows.h" },

  -- Hand-written stand-in classes under stand-in/engine, grouped by header.
  headers = {
    { "editor/armature/Armature.h", "Armature", "BatchNode" },
    { "editor/armature/ArmatureAnimation.h", "ArmatureAnimation", "Tween", "ProcessBase" },
    { "editor/armature/ArmatureDataManager.h", "ArmatureDataManager" },
    { "editor/armature/ArmatureDatas.h", "BaseData", "FrameData", "BoneData", "ArmatureData",
      "DisplayData", "SpriteDisplayData", "ArmatureDisplayData", "ParticleDisplayData",
      "AnimationData", "MovementData", "MovementBoneData", "TextureData", "ContourData" },
    { "editor/armature/Bone.h", "Bone", "Skin", "DisplayManager", "DecorativeDisplay" },
    { "editor/components/Components.h", "ComAttribute", "ComController", "ComRender" },
    { "editor/components/ComAudio.h", "ComAudio" },
    { "editor/readers/GUIReader.h", "GUIReader" },
    { "editor/readers/SceneReader.h", "SceneReader" },
    { "editor/readers/CustomGUIReader.h", "CustomGUIReader" },
    { "editor/timeline/Frame.h", "Frame", "VisibleFrame", "TextureFrame", "RotationFrame",
      "SkewFrame", "RotationSkewFrame", "PositionFrame", "ScaleFrame", "AnchorPointFrame",
      "InnerActionFrame", "ColorFrame", "AlphaFrame", "EventFrame", "ZOrderFrame" },
    { "editor/timeline/Timeline.h", "Timeline" },
    { "editor/timeline/ActionTimeline.h", "ActionTimeline", "ActionTimelineData" },
    { "editor/timeline/ActionTimelineNode.h", "ActionTimelineNode" },
    { "editor/timeline/ActionTimelineCache.h", "ActionTimelineCache" },
    { "editor/actions/ActionFrame.h", "ActionFrame", "ActionFadeFrame", "ActionMoveFrame",
      "ActionRotationFrame", "ActionScaleFrame", "ActionTintFrame" },
    { "editor/actions/ActionObject.h", "ActionObject", "ActionManagerEx" },
    { "editor/loader/CSLoader.h", "CSLoader" },
  },

  classes = {
    { "ActionTimelineNode : cc.Node", namespace = timeline },
    "ActionFrame : cc.Ref",
    "ActionRotationFrame : ActionFrame",
    { "Frame : cc.Ref", namespace = timeline },
    { "ScaleFrame : Frame", namespace = timeline },
    "Tween : ccs.ProcessBase",
    "ContourData : cc.Ref",
    "ComAudio : cc.Component",
    { "ActionTimeline : cc.Action", namespace = timeline },
    { "InnerActionFrame : Frame", namespace = timeline },
    { "ActionTimelineData : cc.Ref", namespace = timeline },
    "DisplayData : cc.Ref",
    "ArmatureDisplayData : DisplayData",
    "MovementData : cc.Ref",
    "ArmatureDataManager : cc.Ref",
    { "ColorFrame : Frame", namespace = timeline },
    "BatchNode : cc.Node",
    "BaseData : cc.Ref",
    "FrameData : BaseData",
    { "Timeline : cc.Ref", namespace = timeline },
    "ComController : cc.Component",
    "BoneData : BaseData",
    "ComRender : cc.Component",
    { "SkewFrame : Frame", namespace = timeline },
    { "RotationSkewFrame : SkewFrame", namespace = timeline },
    "ParticleDisplayData : DisplayData",
    "ActionFadeFrame : ActionFrame",
    { "VisibleFrame : Frame", namespace = timeline },
    { "PositionFrame : Frame", namespace = timeline },
    { "RotationFrame : Frame", namespace = timeline },
    "ArmatureData : cc.Ref",
    "ActionObject : cc.Ref",
    "Skin : cc.Sprite",
    "MovementBoneData : cc.Ref",
    { "EventFrame : Frame", namespace = timeline },
    "DisplayManager : cc.Ref",
    "GUIReader : cc.Ref",
    "ArmatureAnimation : ccs.ProcessBase",
    "Armature : cc.Node",
    "SpriteDisplayData : DisplayData",
    "ActionManagerEx : cc.Ref",
    "Bone : cc.Node",
    { "ZOrderFrame : Frame", namespace = timeline },
    "ActionTintFrame : ActionFrame",
    "TextureData : cc.Ref",
    "ActionMoveFrame : ActionFrame",
    "SceneReader",
    { "ActionTimelineCache", namespace = timeline },
    { "AlphaFrame : Frame", namespace = timeline },
    "AnimationData : cc.Ref",
    { "AnchorPointFrame : Frame", namespace = timeline },
    "ActionScaleFrame : ActionFrame",
    { "TextureFrame : Frame", namespace = timeline },
    "ComAttribute : cc.Component",
    -- Registered by lua_cocos2dx_csloader_register_all into table "cc".
    { "CSLoader", table = "cc", word = "csloader", entry = "lua_cocos2dx_csloader_register_all" },
    -- Registered by hand with its one function "create" (manual/readers.cpp).
    { "CustomGUIReader : cc.Ref", manual = true },
  },
}
