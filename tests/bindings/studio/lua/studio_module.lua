-- The editor-runtime module: every class of "ccs" with its Lua base, the scene loader in "cc",
-- the custom widget reader, and the two animation processes hanging under a base no
-- registration declares.

assert(type(ccs) == "table", "ccs is a global table")

-- Class name and Lua base, in registration order ("" for a class under the root).
local classes = {
  { "ActionTimelineNode", "cc.Node" }, { "ActionFrame", "cc.Ref" },
  { "ActionRotationFrame", "ccs.ActionFrame" }, { "Frame", "cc.Ref" }, { "ScaleFrame", "ccs.Frame" },
  { "Tween", nil }, { "ContourData", "cc.Ref" }, { "ComAudio", "cc.Component" },
  { "ActionTimeline", "cc.Action" }, { "InnerActionFrame", "ccs.Frame" },
  { "ActionTimelineData", "cc.Ref" }, { "DisplayData", "cc.Ref" },
  { "ArmatureDisplayData", "ccs.DisplayData" }, { "MovementData", "cc.Ref" },
  { "ArmatureDataManager", "cc.Ref" }, { "ColorFrame", "ccs.Frame" }, { "BatchNode", "cc.Node" },
  { "BaseData", "cc.Ref" }, { "FrameData", "ccs.BaseData" }, { "Timeline", "cc.Ref" },
  { "ComController", "cc.Component" }, { "BoneData", "ccs.BaseData" },
  { "ComRender", "cc.Component" }, { "SkewFrame", "ccs.Frame" },
  { "RotationSkewFrame", "ccs.SkewFrame" }, { "ParticleDisplayData", "ccs.DisplayData" },
  { "ActionFadeFrame", "ccs.ActionFrame" }, { "VisibleFrame", "ccs.Frame" },
  { "PositionFrame", "ccs.Frame" }, { "RotationFrame", "ccs.Frame" }, { "ArmatureData", "cc.Ref" },
  { "ActionObject", "cc.Ref" }, { "Skin", "cc.Sprite" }, { "MovementBoneData", "cc.Ref" },
  { "EventFrame", "ccs.Frame" }, { "DisplayManager", "cc.Ref" }, { "GUIReader", "cc.Ref" },
  { "ArmatureAnimation", nil }, { "Armature", "cc.Node" },
  { "SpriteDisplayData", "ccs.DisplayData" }, { "ActionManagerEx", "cc.Ref" },
  { "Bone", "cc.Node" }, { "ZOrderFrame", "ccs.Frame" }, { "ActionTintFrame", "ccs.ActionFrame" },
  { "TextureData", "cc.Ref" }, { "ActionMoveFrame", "ccs.ActionFrame" }, { "SceneReader", nil },
  { "ActionTimelineCache", nil }, { "AlphaFrame", "ccs.Frame" }, { "AnimationData", "cc.Ref" },
  { "AnchorPointFrame", "ccs.Frame" }, { "ActionScaleFrame", "ccs.ActionFrame" },
  { "TextureFrame", "ccs.Frame" }, { "ComAttribute", "cc.Component" },
  { "CustomGUIReader", "cc.Ref" },
}
assert(#classes == 55)

local registry = debug.getregistry()
for _, c in ipairs(classes) do
  local name, base = c[1], c[2]
  local lua_type = "ccs." .. name
  local mt = registry[lua_type]
  assert(type(mt) == "table", lua_type .. " is registered")
  assert(type(ccs[name]) == "table" and rawequal(getmetatable(ccs[name]), mt),
    "ccs." .. name .. " is the class table of its type")
  local parent = getmetatable(mt)
  if base then
    assert(rawequal(parent, registry[base]), lua_type .. " derives from " .. base)
  else
    -- Under the root (or, for the two processes, under no parent at all): no class of the engine.
    assert(parent == nil or not rawequal(parent, registry["cc.Ref"]), lua_type .. " has no engine base")
  end
end

-- The processes name "ccs.ProcessBase", which nobody registers: they do not reach cc.Ref.
assert(registry["ccs.ProcessBase"] == nil or type(registry["ccs.ProcessBase"]) ~= "table"
  or ccs.ProcessBase == nil, "ccs.ProcessBase is no class of ccs")
assert(ccs.ArmatureAnimation.retain == nil, "an armature animation has no retain")
assert(ccs.Tween.retain == nil, "a tween has no retain")

-- The scene loader is a root class of table "cc".
assert(type(cc.CSLoader) == "table" and rawequal(getmetatable(cc.CSLoader), registry["cc.CSLoader"]))
assert(ccs.CSLoader == nil, "the scene loader is not in ccs")
assert(cc.CSLoader.retain == nil, "the scene loader is no reference-counted object")

print("studio module: " .. #classes .. " classes")
