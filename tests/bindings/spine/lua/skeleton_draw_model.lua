-- Seeded random node settings against a model of what the hero skeleton (see
-- skeleton_animation.lua) hands to the renderer: per slot, the vertex colour from node colour,
-- opacity, slot colour and premultiplied alpha, the blend function (GL_ONE as destination for the
-- additive slot) and each corner's position and texture coordinates; and the bounding box from
-- the setup quads, the node's scale and position. Run with --frames 50.
local SKELETON, ATLAS = "../../skeletal-animation/fixtures/hero.json", "../../skeletal-animation/fixtures/hero.atlas"

local t = require("harness")
local check = t.later
local ffi = require("ffi")

-- The host computes colours in single precision; the model rounds each step the same way.
local single = ffi.new("float[1]")
local function f32(x)
  single[0] = x
  return single[0]
end
local function byte(x) return x ~= x and 0 or x <= 0 and 0 or x >= 255 and 255 or math.floor(x) end

-- Draw order: body (hip, 32 x 32, slot alpha 0x80), glow (head, 16 x 16, additive), head.
-- Each quad's corners in skeleton space and the texture rect (u, v, u2, v2) of its atlas region.
local SLOTS = {
  { alpha = f32(128 / 255), additive = false, quad = { -16, -6, 16, 26 }, rect = { 0, 0, 0.5, 1 } },
  { alpha = 1, additive = true, quad = { -8, 22, 8, 38 }, rect = { 0, 0, 1, 1 } },
  { alpha = 1, additive = false, quad = { -8, 22, 8, 38 }, rect = { 0.5, 0, 0.75, 0.5 } },
}

-- Corners in the order (x, y), (x, y2), (x2, y2), (x2, y); unrotated regions put (u, v2) on
-- the first, (u, v) on the second, (u2, v) on the third and (u2, v2) on the fourth.
local function expected_vertices(slot)
  local q, r = slot.quad, slot.rect
  return {
    { q[1], q[2], r[1], r[4] }, { q[1], q[4], r[1], r[2] },
    { q[3], q[4], r[3], r[2] }, { q[3], q[2], r[3], r[4] },
  }
end

local function expected_colour(s, slot)
  local alpha = byte(f32(f32(f32(f32(s.opacity / 255) * slot.alpha) * 1) * 255))
  local m = s.premultiplied and alpha or 255
  local function channel(c) return byte(f32(f32(f32(f32(c / 255) * 1) * 1) * m)) end
  return { channel(s.r), channel(s.g), channel(s.b), alpha }
end

local function expected_box(s)
  local x0, y0, x1, y1 = math.huge, math.huge, -math.huge, -math.huge
  for _, slot in ipairs(SLOTS) do
    for _, x in ipairs({ slot.quad[1], slot.quad[3] }) do
      x0, x1 = math.min(x0, x * s.sx), math.max(x1, x * s.sx)
    end
    for _, y in ipairs({ slot.quad[2], slot.quad[4] }) do
      y0, y1 = math.min(y0, y * s.sy), math.max(y1, y * s.sy)
    end
  end
  return { s.px + x0, s.py + y0, x1 - x0, y1 - y0 }
end

local seed = 20261217
local function random(n) -- 0 .. n - 1, the same on every run
  seed = (seed * 1103515245 + 12345) % 2147483648
  return math.floor(seed / 65536) % n
end
local FACTORS = { 0, 1, 0x300, 0x301, 0x302, 0x303, 0x304, 0x305 }
local function random_settings()
  return {
    r = random(256), g = random(256), b = random(256), opacity = random(256),
    premultiplied = random(2) == 1,
    src = FACTORS[random(#FACTORS) + 1], dst = FACTORS[random(#FACTORS) + 1],
    px = random(200) - 100, py = random(200) - 100,
    sx = (random(121) - 60) / 20, sy = (random(121) - 60) / 20,
  }
end

local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)
local hero = sp.SkeletonAnimation:create(SKELETON, ATLAS)
scene:addChild(hero)

local function apply(s)
  hero:setColor({ r = s.r, g = s.g, b = s.b })
  hero:setOpacity(s.opacity)
  hero:setOpacityModifyRGB(s.premultiplied)
  hero:setBlendFunc(s.src, s.dst)
  hero:setPosition(s.px, s.py)
  hero:setScaleX(s.sx)
  hero:setScaleY(s.sy)
end

local function describe(s)
  return string.format("colour %d %d %d opacity %d premultiplied %s blend %d %d at (%d, %d) scale (%g, %g)",
                       s.r, s.g, s.b, s.opacity, tostring(s.premultiplied), s.src, s.dst, s.px, s.py, s.sx, s.sy)
end

local function compare(s)
  local batches = luarun.drawnBatches()
  -- Consecutive slots with the same page and blending share one batch; here every slot differs
  -- from the one before in page or in blending.
  check(#batches == 3, describe(s) .. ": three batches, got " .. #batches)
  for i, slot in ipairs(SLOTS) do
    local batch = batches[i]
    if not batch then return end
    local want = expected_colour(s, slot)
    for _, v in ipairs(batch.vertices) do
      local got = { v[3], v[4], v[5], v[6] }
      check(table.concat(got, " ") == table.concat(want, " "),
            string.format("%s: slot %d colour %s, want %s", describe(s), i, table.concat(got, " "), table.concat(want, " ")))
    end
    for k, want_vertex in ipairs(expected_vertices(slot)) do
      local v = batch.vertices[k] or {}
      local got = { v[1], v[2], v[7], v[8] }
      local same = #got == 4
      for j = 1, 4 do same = same and t.near(got[j], want_vertex[j], 1e-4) end
      check(same, string.format("%s: slot %d corner %d (x y u v) %s, want %s", describe(s), i, k,
                                table.concat(got, " "), table.concat(want_vertex, " ")))
    end
    local dst = slot.additive and 1 or s.dst
    check(batch.src == s.src and batch.dst == dst,
          string.format("%s: slot %d blends %d %d, want %d %d", describe(s), i, batch.src, batch.dst, s.src, dst))
  end
  local box, want = hero:getBoundingBox(), expected_box(s)
  local got = { box.x, box.y, box.width, box.height }
  for k = 1, 4 do
    check(t.near(got[k], want[k], 1e-3),
          string.format("%s: bounding box %g %g %g %g, want %g %g %g %g", describe(s),
                        got[1], got[2], got[3], got[4], want[1], want[2], want[3], want[4]))
  end
end

local CASES = 40
local applied
t.every_frame(function(frame)
  if applied then compare(applied) end
  if frame > CASES + 1 then return t.done() end -- CASES cases from frame 2, the first call
  applied = random_settings()
  apply(applied)
end)
