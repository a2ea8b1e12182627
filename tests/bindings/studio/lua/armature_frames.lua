-- Armature key frames turn, skew, tint and order their bones as authored (fixtures/turn.json):
-- "blade" turns 90 degrees and tints red by its half-way key frame (linear), "tip" turns along a
-- quadratic ease-in and fades to half-transparent blue; "blade" blends additively from its
-- half-way key frame. Run with --frames 20: the finished movement is then read back from where
-- the skins lie in the world and how they are tinted.

local t = require("harness")

ccs.ArmatureDataManager:getInstance():addArmatureFileInfo("fixtures/turn.json")
local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
local turn = ccs.Armature:create("turn")
scene:addChild(turn)
local blade, tip = turn:getBone("blade"), turn:getBone("tip")
local anim = turn:getAnimation()
anim:play("turn")

local function pose(bone)
  local c = bone:getColor()
  return { rx = bone:getRotationSkewX(), ry = bone:getRotationSkewY(), r = c.r, g = c.g, b = c.b,
           a = bone:getOpacity(), z = bone:getLocalZOrder() }
end

-- Frame by frame: 0.4 of the way is 36 degrees linearly, 0.16 of 90 (14.4) eased in.
for _, case in ipairs({
  { 0, { rx = 0, ry = 0, r = 255, g = 255, b = 255, a = 255, z = 0 },
       { rx = 0, ry = 0, r = 255, g = 255, b = 255, a = 255 } },
  { 2, { rx = 36, ry = 36, r = 255, g = 153, b = 153, a = 255, z = 0 },
       { rx = 14.4, ry = 14.4, r = 214, g = 214, b = 255, a = 235 } },
  { 5, { rx = 90, ry = 90, r = 255, g = 0, b = 0, a = 255, z = 2 },
       { rx = 90, ry = 90, r = 0, g = 0, b = 255, a = 128 } },
  { 8, { rx = 90, ry = 90, r = 255, g = 0, b = 0, a = 255, z = 2 },
       { rx = 90, ry = 90, r = 0, g = 0, b = 255, a = 128 } },
}) do
  anim:gotoAndPause(case[1])
  t.close(pose(blade), case[2], "blade at frame " .. case[1], 1e-3)
  t.close(pose(tip), case[3], "tip at frame " .. case[1], 1e-3)
end
t.close(blade:getDisplayRenderNode():getDisplayedColor(), { r = 255, g = 0, b = 0 },
        "the bone's tint reaches its skin")
-- The half-way key frame blends additively from there on; before it the bone has the armature's
-- blend, which its skin keeps (the texture's alpha is premultiplied).
for _, case in ipairs({ { 5, { src = 770, dst = 1 } }, { 2, { src = 1, dst = 771 } } }) do
  anim:gotoAndPause(case[1])
  t.close(blade:getBlendFunc(), case[2], "blade's blend at frame " .. case[1])
  t.close(blade:getDisplayRenderNode():getBlendFunc(), case[2], "its skin's at frame " .. case[1])
end

-- Played through, the 64 x 32 image of each bone's skin lies upright (32 wide, 64 high) around
-- its bone in the world, blade in red, tip in half-transparent blue.
anim:play("turn")
local function shown(bone)
  local skin = bone:getDisplayRenderNode()
  local size = skin:getContentSize()
  local x0, y0, x1, y1 = math.huge, math.huge, -math.huge, -math.huge
  for _, corner in ipairs({ { 0, 0 }, { size.width, 0 }, { 0, size.height }, { size.width, size.height } }) do
    local p = skin:convertToWorldSpace({ x = corner[1], y = corner[2] })
    x0, y0, x1, y1 = math.min(x0, p.x), math.min(y0, p.y), math.max(x1, p.x), math.max(y1, p.y)
  end
  local c = skin:getDisplayedColor()
  return { x0 = x0, y0 = y0, x1 = x1, y1 = y1, r = c.r, g = c.g, b = c.b, a = skin:getDisplayedOpacity() }
end
t.at_frames({
  [16] = function()
    t.later(t.same(shown(blade), { x0 = 84, y0 = 68, x1 = 116, y1 = 132, r = 255, g = 0, b = 0, a = 255 }, 1e-2),
            "blade shown turned and red: " .. t.describe(shown(blade)))
    t.later(t.same(shown(tip), { x0 = 284, y0 = 68, x1 = 316, y1 = 132, r = 0, g = 0, b = 255, a = 128 }, 1e-2),
            "tip shown turned, blue and half-transparent: " .. t.describe(shown(tip)))
    t.done()
  end,
})
