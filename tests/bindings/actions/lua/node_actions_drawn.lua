-- What node actions put on screen, frame by frame, over seeded frame times (frames of no time and
-- frames longer than whole actions among them), against a model of each frame's picture
-- (luarun --frames 62):
--   a world layer follows its hero inside a boundary: the hero is drawn in the middle of the
--   window until the boundary holds the layer, then off the middle; a marker at the world's
--   origin is drawn where the layer stands;
--   a white square fades in, out and to an opacity: its grey is its opacity over black;
--   a sprite of a red and a blue texel is flipped and flipped back by a sequence and its reverse;
--   a green square jumps.
-- The follow is drawn in the lower 92 rows, the other nodes above them.

local t = require("harness")
local zlib = require("zlib")

local W, H = 160, 120
local FRAMES, SEED = 60, 97
local director = cc.Director:getInstance()
if not t.gl_view(W, H) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })

local state = SEED
local function rnd(a, b)
  state = (state * 1103515245 + 12345) % 2147483648
  return a + math.floor(state / 65536) % (b - a + 1)
end
local function pick(list) return list[rnd(1, #list)] end
local function clamp01(v) return v < 0 and 0 or (v > 1 and 1 or v) end
local function trunc(v) return v < 0 and math.ceil(v) or math.floor(v) end

local scene = cc.Scene:create()

-- ---- The followed hero (magenta, 6 x 6) and the world's origin marker (yellow, 4 x 4) in a layer
-- that follows the hero within the world { -60, -40, 300 x 200 }.
local WORLD = { x = -60, y = -40, width = 300, height = 200 }
local world = cc.Layer:create()
scene:addChild(world)
local marker = cc.LayerColor:create({ r = 255, g = 255, b = 0, a = 255 }, 4, 4)
world:addChild(marker)
local hero = cc.LayerColor:create({ r = 255, g = 0, b = 255, a = 255 }, 6, 6)
hero:setPosition(0, 0)
world:addChild(hero)
world:runAction(cc.Follow:create(hero, WORLD))
local left, right = -((WORLD.x + WORLD.width) - W), -WORLD.x
local bottom, top = -((WORLD.y + WORLD.height) - H), -WORLD.y
local function followed(p)
  return { math.max(left, math.min(right, W / 2 - p[1])), math.max(bottom, math.min(top, H / 2 - p[2])) }
end

-- ---- A white 8 x 8 square at (4, 100) fading in, out and to 90.
local fader = cc.LayerColor:create({ r = 255, g = 255, b = 255, a = 255 }, 8, 8)
fader:setPosition(4, 100)
fader:setOpacity(30)
scene:addChild(fader)
local fadeIn = cc.FadeIn:create(0.5)
fader:runAction(cc.Sequence:create(fadeIn, cc.FadeTo:create(0.75, 90), fadeIn:reverse()))
local function faded(E)
  if E < 0.5 then return trunc(30 + 225 * clamp01(E / 0.5)) end
  if E < 1.25 then return trunc(255 - 165 * clamp01((E - 0.5) / 0.75)) end
  return trunc(90 + (30 - 90) * clamp01((E - 1.25) / 0.5))
end

-- ---- A sprite of two texels, red then blue, each drawn 8 x 8, at (20, 100) to (36, 108).
local function be32(v)
  return string.char(math.floor(v / 16777216) % 256, math.floor(v / 65536) % 256, math.floor(v / 256) % 256, v % 256)
end
local function chunk(kind, data) return be32(#data) .. kind .. data .. be32(zlib.crc32()(kind .. data)) end
local path = os.tmpname() .. ".png"
local file = assert(io.open(path, "wb"))
file:write("\137PNG\r\n\26\n" .. chunk("IHDR", be32(2) .. be32(1) .. "\8\6\0\0\0") ..
           chunk("IDAT", zlib.deflate()("\0\255\0\0\255\0\0\255\255", "finish")) .. chunk("IEND", ""))
file:close()
local texture = director:getTextureCache():addImage(path)
os.remove(path)
t.check(texture ~= nil, "the two-texel texture loads")
texture:setAliasTexParameters()
local sprite = cc.Sprite:createWithTexture(texture)
sprite:setAnchorPoint({ x = 0, y = 0 })
sprite:setScale(8)
sprite:setPosition(20, 100)
scene:addChild(sprite)
-- Flip at 0.25 s, unflip (the flip's reverse) at 0.75 s; then the reverse of that sequence:
-- the unflip's reverse (a flip) at once, the flip's reverse 0.5 s later, then 0.25 s of wait.
local flips = cc.Sequence:create(cc.DelayTime:create(0.25), cc.FlipX:create(true), cc.DelayTime:create(0.5),
  cc.FlipX:create(true):reverse())
sprite:runAction(cc.Sequence:create(flips, flips:reverse()))
local function flipped(E)
  if E < 0.25 then return false end
  if E < 0.75 then return true end
  return E < 1.25
end

-- ---- A green 6 x 6 square jumping from (60, 96) by (40, 2), 12 high, 2 jumps in 1.5 s.
local jumper = cc.LayerColor:create({ r = 0, g = 255, b = 0, a = 255 }, 6, 6)
jumper:setPosition(60, 96)
scene:addChild(jumper)
jumper:runAction(cc.JumpBy:create(1.5, { x = 40, y = 2 }, 12, 2))
local function jumped(E)
  local k = clamp01(E / 1.5)
  local f = math.fmod(k * 2, 1)
  return { 60 + 40 * k, 96 + 12 * 4 * f * (1 - f) + 2 * k }
end

local shots = t.read_frames(scene, W, H) -- drawn after the nodes above
director:runWithScene(scene)

-- ---- Each frame's picture as the model sees it, judged against the shot of that frame.
local function magenta(r, g, b) return r > 200 and g < 50 and b > 200 end
local function yellow(r, g, b) return r > 200 and g > 200 and b < 50 end
local function green(r, g, b) return r < 50 and g > 200 and b < 50 end
-- The pixels a w x h square at (x, y) covers within the view: those whose centres it holds.
-- Where an edge falls on a row or column of centres either way is right, so the answer is the
-- list of boxes it may cover.
local function boxOf(x, y, w, h)
  local function firsts(v)
    local a, b = math.ceil(v - 0.5), math.floor(v + 0.5)
    if math.abs(v - math.floor(v) - 0.5) < 1e-3 then return { a, b } end
    return { a }
  end
  local boxes = {}
  for _, x0 in ipairs(firsts(x)) do
    for _, y0 in ipairs(firsts(y)) do
      local b = { x0 = math.max(0, x0), y0 = math.max(0, y0), x1 = math.min(W, x0 + w) - 1, y1 = math.min(H, y0 + h) - 1 }
      boxes[#boxes + 1] = (b.x1 < b.x0 or b.y1 < b.y0) and "none" or b
    end
  end
  return boxes
end
local function oneOf(got, boxes)
  for _, b in ipairs(boxes) do if t.same(got, b, 0) then return true end end
  return false
end
local function pixel(shot, x, y)
  local i = (y * W + x) * 4
  return { shot[i + 1], shot[i + 2], shot[i + 3] }
end
local pending = {} -- frame -> the model's picture
local function judge(frame, want, what)
  local shot = shots[frame]
  if not shot then return t.later(false, "no shot of frame " .. frame) end
  local where = string.format("director frame %d (seed %d, %s)", frame, SEED, what)
  local got = t.pixel_box(shot, W, magenta, 0, 0, W, 92)
  t.later(oneOf(got, want.hero), where .. ": hero drawn at " .. t.describe(got) .. ", expected " .. t.describe(want.hero))
  got = t.pixel_box(shot, W, yellow, 0, 0, W, 92)
  t.later(oneOf(got, want.marker), where .. ": marker at " .. t.describe(got) .. ", expected " .. t.describe(want.marker))
  got = pixel(shot, 8, 104)
  t.later(math.abs(got[1] - want.grey) <= 1 and got[1] == got[2] and got[2] == got[3],
    where .. ": fade shows " .. t.describe(got) .. ", expected grey " .. want.grey)
  local l, r = pixel(shot, 24, 104), pixel(shot, 32, 104)
  local lw, rw = want.flipped and { 0, 0, 255 } or { 255, 0, 0 }, want.flipped and { 255, 0, 0 } or { 0, 0, 255 }
  t.later(t.same({ l, r }, { lw, rw }, 1), where .. ": sprite halves " .. t.describe({ l, r }) .. ", expected " .. t.describe({ lw, rw }))
  got = t.pixel_box(shot, W, green, 44, 92, W, H)
  t.later(oneOf(got, want.jumper), where .. ": jumper at " .. t.describe(got) .. ", expected " .. t.describe(want.jumper))
end

local frame, clock, trace = 0, 0, {}
local heroAt, seen = { 0, 0 }, { 0, 0 } -- where the hero stands; where the follow saw it last
local driver = cc.Node:create()
scene:addChild(driver)
driver:scheduleUpdateWithPriorityLua(function(dt)
  frame = frame + 1
  if frame > 1 then clock = clock + dt end
  trace[#trace + 1] = string.format("%g", dt * 64)
  -- The picture of the frame before, keyed as the director counts frames (the first frame
  -- only enters the scene, so this driver's frames run one behind).
  local now = t.frame()
  local last = pending[now - 1]
  if last then judge(now - 1, last.want, last.what); pending[now - 1] = nil end
  if frame > FRAMES then
    if frame == FRAMES + 1 then t.done() end
    return
  end
  -- This frame's follow step saw the hero where the last frame left it; the hero then moves on
  -- and is drawn at its new place.
  local layer = followed(seen)
  -- Its places keep it below the other nodes and off the marker it is drawn over.
  heroAt = { rnd(-60, 230), rnd(-40, math.min(120, 92 - 6 - layer[2])) }
  if math.abs(heroAt[1]) < 8 and math.abs(heroAt[2]) < 8 then heroAt[1] = heroAt[1] + 20 end
  hero:setPosition(heroAt[1], heroAt[2])
  seen = heroAt
  local p = jumped(clock)
  pending[now] = {
    what = "frame times /64 " .. table.concat(trace, " "),
    want = {
      hero = boxOf(layer[1] + heroAt[1], layer[2] + heroAt[2], 6, 6),
      marker = boxOf(layer[1], layer[2], 4, 4),
      grey = faded(clock),
      flipped = flipped(clock),
      jumper = boxOf(p[1], p[2], 6, 6),
    },
  }
  -- Short frames while the actions run; later, frames longer than all of them as well.
  director:setAnimationInterval(pick(frame < 40 and { 0, 0, 1, 2, 3, 5, 8, 13 } or { 0, 5, 200 }) / 64)
end, 0)

t.at_close(function()
  t.check(frame >= FRAMES and next(pending) == nil, "frames run: " .. frame)
end)
