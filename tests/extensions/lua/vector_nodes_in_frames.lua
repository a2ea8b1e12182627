-- Vector-drawing nodes in running frames, read back from the window (luarun --frames 5):
-- - left: a clipping node by stencil over the left half, then a red dot after it (outside any
--   clip); the stencil bits the clip leaves behind every frame must not turn the dot into its
--   bounding square nor drop it;
-- - right: a render texture made without a stencil buffer (cc.RenderTexture:create), into which a
--   red ring is drawn every frame; it must come out a ring, not a filled square.
local t = require("harness")

local W, H = 128, 64
local director = cc.Director:getInstance()
if not t.gl_view(W, H) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })
local scene = cc.Scene:create()
local red = { r = 1, g = 0, b = 0, a = 1 }
local none = { r = 0, g = 0, b = 0, a = -1 }

local stencil = cc.DrawNode:create()
stencil:drawSolidRect({ x = 0, y = 0 }, { x = 64, y = 64 }, { r = 1, g = 1, b = 1, a = 1 })
local clip = cc.ClippingNode:create(stencil)
clip:addChild(cc.LayerColor:create({ r = 0, g = 0, b = 255, a = 255 }, 8, 8))
scene:addChild(clip)
local dot = cc.NVGDrawNode:create()
dot:drawDot({ x = 32, y = 32 }, 12, red)
dot:setLineColor(none)
scene:addChild(dot)

-- The target covers the view: its sprite shows what was drawn into it where it was drawn.
local target = cc.RenderTexture:create(W, H)
target:setPosition(W / 2, H / 2)
scene:addChild(target)
local ring = cc.NVGDrawNode:create()
ring:drawCircle({ x = 96, y = 32 }, 16, red)
ring:setLineWidth(2)
ring:retain()

local shots = t.read_frames(scene, W, H)
director:runWithScene(scene)

local function pixel(shot, x, y)
  local k = (y * W + x) * 4
  return shot[k + 1], shot[k + 2], shot[k + 3]
end

-- (x, y from the bottom), and whether it is red (else black).
local probes = {
  { "the dot's middle", 32, 32, true },
  { "a corner of the dot's bounds", 22, 22, false },
  { "another corner of the dot's bounds", 42, 42, false },
  { "the ring", 112, 32, true },
  { "the ring's middle", 96, 32, false },
  { "a corner of the ring's bounds", 83, 19, false },
}

t.every_frame(function(frame)
  if frame == 4 then
    -- What frame 3 showed, the clip's stencil bits left from the frames before.
    for _, p in ipairs(probes) do
      local r, g, b = pixel(shots.last, p[2], p[3])
      local ok = g == 0 and b == 0 and (p[4] and r > 200 or not p[4] and r == 0)
      t.later(ok, string.format("%s (%d, %d): %d %d %d", p[1], p[2], p[3], r, g, b))
    end
    ring:release()
    t.done()
    return
  end
  target:beginWithClear(0, 0, 0, 0)
  ring:visit()
  target:endToLua()
end)
