-- An armature's blend function on screen (fixtures/displays.json: the "arm" bone shows a red block,
-- here over green): a bone's sprite display draws with the armature's blend function unless both
-- of the bone's own factors (one and one-minus-source-alpha from its key frames) differ from it.
-- Two of the armatures are under a batch node, where they draw as under any other node.
-- Run with --frames 3.

local ONE, SRC_ALPHA = 1, 0x0302
local W, H = 200, 100
local t = require("harness")
if not t.gl_view(W, H) then return end

ccs.ArmatureDataManager:getInstance():addArmatureFileInfo("fixtures/displays.json")
local scene = cc.Scene:create()
scene:addChild(cc.LayerColor:create({ r = 0, g = 128, b = 0, a = 255 }, W, H))

-- Each armature's arm block is 32 x 8 pixels; x, y is the pixel at its middle.
local cases = {
  { at = { 0, 0 }, blend = { src = ONE, dst = ONE }, x = 65, y = 37,
    rgb = { 255, 128, 0 }, what = "the armature's additive blend adds the block to the green" },
  { at = { 0, 50 }, blend = { src = SRC_ALPHA, dst = ONE }, x = 65, y = 87,
    rgb = { 255, 0, 0 }, what = "both factors differ from the bone's: the bone's blend draws" },
  { at = { -50, 50 }, x = 15, y = 87, rgb = { 255, 0, 0 }, what = "the default blend covers" },
  -- Under a batch node an armature draws as under any other node.
  { at = { 100, 0 }, blend = { src = ONE, dst = ONE }, x = 165, y = 37, batched = true,
    rgb = { 255, 128, 0 }, what = "in a batch node, the additive blend adds" },
  { at = { 100, 50 }, x = 165, y = 87, batched = true, rgb = { 255, 0, 0 },
    what = "in a batch node, the default blend covers" },
}
local batch = ccs.BatchNode:create()
scene:addChild(batch)
for _, c in ipairs(cases) do
  local rig = ccs.Armature:create("rig")
  rig:setPosition(c.at[1], c.at[2])
  if c.blend then
    t.check(rawequal(rig:setBlendFunc(c.blend), rig), "setBlendFunc returns the armature")
    t.close(rig:getBlendFunc(), c.blend, "getBlendFunc answers what was set")
  end
  local parent = c.batched and batch or scene
  parent:addChild(rig)
  rig:getAnimation():play("mount")
end

local shots = t.read_frames(scene, W, H)
cc.Director:getInstance():runWithScene(scene)

t.at_frames({
  [3] = function()
    local shot = shots[2]
    for _, c in ipairs(cases) do
      local i = (c.y * W + c.x) * 4
      t.close({ shot[i + 1], shot[i + 2], shot[i + 3] }, c.rgb, c.what, 2)
    end
    t.done()
  end,
})
