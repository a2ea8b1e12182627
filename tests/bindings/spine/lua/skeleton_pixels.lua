-- The handmade hero skeleton (see skeleton_animation.lua) as the view shows it (run with
-- --frames 5). Its pages are one colour each: hero.png (200, 100, 50), glow.png (255, 255, 0).
--
-- The debugged node draws outlines: each region slot's quad in blue one pixel wide, each bone a
-- red line two pixels wide along its length, and a 4-pixel point at each bone's origin, blue for
-- the root and green for the others. It stands at (32, 8): root at (32, 8), hip at (32, 18),
-- head at (32, 38) with length 10 along x; the body quad spans x 16..48, y 2..34. The plain node
-- stands at (80, 8) on a blue layer. From frame 3 the debugged node draws its slots alone.
local SKELETON, ATLAS = "../../skeletal-animation/fixtures/hero.json", "../../skeletal-animation/fixtures/hero.atlas"

local t = require("harness")
local check = t.later

local W, H = 112, 64
if not t.gl_view(W, H) then return end
local scene = cc.Scene:create()
local hero = sp.SkeletonAnimation:create(SKELETON, ATLAS)
hero:setPosition(32, 8)
hero:setDebugSlotsEnabled(true)
hero:setDebugBonesEnabled(true)
scene:addChild(hero)
local backdrop = cc.LayerColor:create({ r = 0, g = 0, b = 255, a = 255 }, 48, 64)
backdrop:setPosition(56, 0)
scene:addChild(backdrop)
local plain = sp.SkeletonAnimation:create(SKELETON, ATLAS)
plain:setPosition(80, 8)
scene:addChild(plain)
local shots = t.read_frames(scene, W, H)
cc.Director:getInstance():runWithScene(scene)

local function red(r, g, b) return r > 200 and g < 60 and b < 60 end
local function green(r, g, b) return g > 200 and r < 60 and b < 60 end
local function blue(r, g, b) return b > 200 and r < 60 and g < 60 end
local function is(shot, x, y, matches)
  local i = (y * W + x) * 4
  return matches(shot[i + 1], shot[i + 2], shot[i + 3])
end
local function colour(shot, x, y)
  local i = (y * W + x) * 4
  return string.format("%d %d %d", shot[i + 1], shot[i + 2], shot[i + 3])
end
local function box_text(box)
  return type(box) == "table" and string.format("%d,%d..%d,%d", box.x0, box.y0, box.x1, box.y1) or box
end

-- Frame 3 follows frames whose bones drew with the wider lines: the slots take their own width.
t.at_frames({ [3] = function()
  local shot = shots.last
  local bone = t.pixel_box(shot, W, red, 0, 0, W, H)
  check(box_text(bone) == "34,37..41,38", "the head bone: a red line two rows high from its green origin, got " .. box_text(bone))
  check(box_text(t.pixel_box(shot, W, blue, 28, 4, 37, 13)) == "30,6..33,9", "the root's point: 4 blue pixels square")
  check(box_text(t.pixel_box(shot, W, green, 28, 14, 37, 23)) == "30,16..33,19", "the hip's point: 4 green pixels square")
  local edge = {}
  for x = 14, 19 do
    if is(shot, x, 20, blue) then edge[#edge + 1] = x end
  end
  check(#edge == 1, "the body's left side is one blue column, got columns " .. table.concat(edge, ","))
  -- The body's slot alpha 0x80 premultiplied: half its colour over half the blue.
  check(colour(shot, 70, 10) == "100 50 152", "the body half over the blue, got " .. colour(shot, 70, 10))
  check(colour(shot, 80, 38) == "200 100 50", "the opaque head in its page's colour, got " .. colour(shot, 80, 38))
  local body = t.pixel_box(shot, W, function(r, g, b) return r == 100 and g == 50 end, 56, 0, 104, 64)
  check(box_text(body) == "64,2..95,33", "the body's 32 pixels square around the hip, got " .. box_text(body))
  -- The outline is closed: its last side, from the fourth corner back to the first, runs along
  -- the bottom.
  local bottom = t.pixel_box(shot, W, blue, 36, 0, 46, 5)
  check(box_text(bottom) == "36,1..45,1", "the body's bottom side: one blue row, got " .. box_text(bottom))
  hero:setDebugBonesEnabled(false)
end, [4] = function()
  -- The slots are outlined without the bones.
  local shot = shots.last
  check(t.pixel_box(shot, W, red, 0, 0, W, H) == "none", "no bone drawn once bones are off")
  check(t.pixel_box(shot, W, green, 0, 0, W, H) == "none", "nor a bone's point")
  check(box_text(t.pixel_box(shot, W, blue, 36, 0, 46, 5)) == "36,1..45,1", "the body's bottom side still drawn")
  check(t.pixel_box(shot, W, blue, 14, 18, 20, 23) ~= "none", "and its left side")
  t.done()
end })
