-- What a timeline draws (run with --frames 45): four sprites, each with seeded random texture,
-- colour, opacity, visibility and position tracks of one looping timeline played by the director,
-- read back from the window every frame and compared with a model: the image or sprite frame of
-- the texture key frame at or before the frame played, drawn at its size about the position
-- tweened between its key frames (an image that cannot be loaded draws nothing), tinted by the
-- colour and faded by the opacity tweened likewise, nothing while hidden. Pixels within a pixel
-- of an edge are left out. A failure names the seed, the frame and the sprite.
local t = require("harness")
local seeded = require("seeded")

local SEED = 11
local W, H = 320, 64
if not t.gl_view(W, H) then return end

cc.SpriteFrameCache:getInstance():addSpriteFrames("fixtures/sheeted/parts.plist")
local IMAGES = {
  { name = "fixtures/block.png", w = 16, h = 8, rgb = { 255, 0, 0 } },
  { name = "fixtures/scene_hero.png", w = 64, h = 32, rgb = { 200, 100, 50 } },
  { name = "fixtures/readers/button.png", w = 40, h = 20, rgb = { 255, 128, 0 } },
  { name = "fixtures/readers/tree.png", w = 16, h = 24, rgb = { 255, 128, 0 } },
  { name = "red.png", w = 8, h = 8, rgb = { 255, 0, 0 } },   -- sprite frames of parts.plist
  { name = "blue.png", w = 8, h = 8, rgb = { 0, 0, 255 } },
  { name = "fixtures/no_such_image.png", w = 0, h = 0, rgb = { 0, 0, 0 } },
}
local DURATION = 30

-- Random increasing key-frame numbers from 0 to about the duration.
local function indices(g)
  local out, at = {}, g.int(0, 4)
  while at <= DURATION and #out < 6 do
    out[#out + 1] = at
    at = at + g.int(2, 10)
  end
  return out
end

local tracks = {
  { kind = "TextureFrame", value = function(g) return g.int(1, #IMAGES) end,
    set = function(f, v) f:setTextureName(IMAGES[v].name) end },
  { kind = "ColorFrame",
    value = function(g) return { g.int(0, 255), g.int(0, 255), g.int(0, 255) } end,
    set = function(f, v) f:setColor({ r = v[1], g = v[2], b = v[3] }) end },
  { kind = "AlphaFrame", value = function(g) return { g.int(0, 255) } end,
    set = function(f, v) f:setAlpha(v[1]) end },
  { kind = "VisibleFrame", value = function(g) return g.chance(0.7) end,
    set = function(f, v) f:setVisible(v) end },
  -- Offsets from the sprite's place.
  { kind = "PositionFrame", value = function(g) return { g.int(-8, 8), g.int(-8, 8) } end,
    set = function(f, v) f:setPosition({ x = v.base[1] + v[1], y = v.base[2] + v[2] }) end },
}

local scene = cc.Scene:create()
scene:addChild(cc.LayerColor:create({ r = 0, g = 0, b = 0, a = 255 }, W, H))
local root = cc.Node:create()
scene:addChild(root)
local action = ccs.ActionTimeline:create():setDuration(DURATION)
local sprites = {}
for i = 1, 4 do
  local g = seeded.generator(SEED * 10 + i)
  local sprite = cc.Sprite:create()
  sprite:setPosition(80 * i - 40, 32)
  sprite:setUserObject(ccs.ActionTimelineData:create(i))
  root:addChild(sprite)
  local keys = {}
  for k, tr in ipairs(tracks) do
    local list = {}
    local track = ccs.Timeline:create():setActionTag(i)
    for j, index in ipairs(indices(g)) do
      list[j] = { index = index, value = tr.value(g), tween = g.chance(0.75) }
      if type(list[j].value) == "table" then list[j].value.base = { 80 * i - 40, 32 } end
      local frame = ccs[tr.kind]:create():setFrameIndex(index):setTween(list[j].tween)
      tr.set(frame, list[j].value)
      track:addFrame(frame)
    end
    action:addTimeline(track)
    keys[k] = list
  end
  sprites[i] = { x = 80 * i - 40, y = 32, keys = keys }
end

-- The key frame at or before the frame (the first one before any), and the next one.
local function key_at(keys, frame)
  local key = 1
  for i, k in ipairs(keys) do
    if k.index <= frame then key = i end
  end
  return keys[key], keys[key + 1]
end
-- A byte value tweened towards the next key frame's.
local function tweened(keys, frame, c)
  local k, nxt = key_at(keys, frame)
  if not (k.tween and nxt and frame >= k.index) then return k.value[c] end
  local p = (frame - k.index) / (nxt.index - k.index)
  return k.value[c] + (nxt.value[c] - k.value[c]) * p
end

-- The colour the model draws at (x, y) for sprite s at the frame, as a function of (x, y).
local BLACK = { 0, 0, 0 }
local function near(a, b) return math.abs(a - b) < 1 end
local function model_pixels(s, frame)
  local image = IMAGES[key_at(s.keys[1], frame).value]
  if not key_at(s.keys[4], frame).value or image.w == 0 then
    return function() return BLACK end
  end
  local x0 = s.x + tweened(s.keys[5], frame, 1) - image.w / 2
  local y0 = s.y + tweened(s.keys[5], frame, 2) - image.h / 2
  local x1, y1 = x0 + image.w, y0 + image.h
  local alpha = tweened(s.keys[3], frame, 1) / 255
  local rgb = {}
  for c = 1, 3 do rgb[c] = image.rgb[c] * tweened(s.keys[2], frame, c) / 255 * alpha end
  return function(x, y)
    local cx, cy = x + 0.5, y + 0.5
    -- Pixel centres near an edge may fall either way.
    if near(cx, x0) or near(cx, x1) or near(cy, y0) or near(cy, y1) then return nil end
    if cx < x0 or cx >= x1 or cy < y0 or cy >= y1 then return BLACK end
    return rgb
  end
end

-- Each draw reads the window with the frame the timeline shows.
local shots = {}
local reader = cc.GLNode:create()
reader:registerScriptDrawHandler(function()
  shots[#shots + 1] = { frame = action:getCurrentFrame(),
                        pixels = gl.readPixels(0, 0, W, H, 0x1908, 0x1401, W * H * 4) }
end)
scene:addChild(reader)

cc.Director:getInstance():runWithScene(scene)
root:runAction(action)
action:gotoFrameAndPlay(0, true)

local seen = {}
t.at_frames({
  [45] = function()
    t.check(#shots >= 40, "the window was read every frame")
    for n, shot in ipairs(shots) do
      seen[shot.frame] = true
      for i, s in ipairs(sprites) do
        local bad, first = t.shot_differences(shot.pixels, W, model_pixels(s, shot.frame),
                                              s.x - 40, 0, s.x + 40, H, 3)
        t.check(bad == 0, string.format("seed %d, draw %d at frame %d, sprite %d: %d pixels "
                .. "differ, first %s", SEED, n, shot.frame, i, bad, tostring(first)))
      end
    end
    t.check(seen[0] and seen[DURATION], "the timeline looped")
    t.done()
  end,
})
