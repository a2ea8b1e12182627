-- Render textures against a model of their pixels over seeded frames (luarun --frames 42): each
-- frame one random step draws into target A (beginWithClear with four, five or six values, clear,
-- begin over what is there, a begin under the window's matrix kept, or B begun and ended inside
-- A's begin), and the frame after, what A's and B's sprites show upright on screen must be the
-- model's pixels. Target C draws its child itself (auto draw) over its clear colour. At the end A
-- is saved and read back, and its new image shown: the same pixels (upside down unflipped).

local t = require("harness")
local seeded = require("seeded")
local check = t.later

local W, H, S = 96, 32, 16
local director = cc.Director:getInstance()
if not t.gl_view(W, H) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })
local scene = cc.Scene:create()
local rnd = seeded.generator(4143)

-- Each shown square: its target, its lower left corner on screen, its model (rows of colours).
local function blank(colour)
  local m = {}
  for j = 0, S - 1 do
    m[j] = {}
    for i = 0, S - 1 do m[j][i] = colour end
  end
  return m
end
local function fill(m, colour, x, y, w, h)
  for j = math.max(0, y), math.min(S, y + h) - 1 do
    for i = math.max(0, x), math.min(S, x + w) - 1 do m[j][i] = colour end
  end
end

local function target_at(cx, cy)
  local rt = cc.RenderTexture:create(S, S)
  rt:setPosition(cx, cy)
  scene:addChild(rt)
  return rt
end
local A, B, C = target_at(36, 12), target_at(60, 12), target_at(8, 8)
local model = { [A] = blank({ 0, 0, 0 }), [B] = blank({ 0, 0, 0 }), [C] = blank({ 0, 0, 0 }) }
-- The saved file and the new image are shown in the holder, drawn before the reader.
local holder = cc.Node:create()
scene:addChild(holder)
local shots = t.read_frames(scene, W, H)
local corner = { [A] = { 28, 4 }, [B] = { 52, 4 }, [C] = { 0, 0 }, saved = { 76, 4 } }

local palette = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 255, 255, 0 }, { 0, 255, 255 }, { 255, 0, 255 }, { 255, 255, 255 }, { 128, 64, 0 } }
local function colour() return rnd.pick(palette) end

-- Opaque layers drawn into the targets (kept by the test between frames).
local layers = {}
local function layer(c, x, y, w, h)
  local l = cc.LayerColor:create({ r = c[1], g = c[2], b = c[3], a = 255 }, w, h)
  l:setPosition(x, y)
  l:retain()
  layers[#layers + 1] = l
  return l
end
t.at_close(function() for _, l in ipairs(layers) do l:release() end end)

-- A random layer drawn into m as the target's own points see it.
local function draw_random(m)
  local c, x, y = colour(), rnd.int(-2, 13), rnd.int(-2, 13)
  local w, h = rnd.int(1, 8), rnd.int(1, 8)
  layer(c, x, y, w, h):visit()
  fill(m, c, x, y, w, h)
end

local function clear_values(c, flags, depth, stencil)
  return { flags = flags, colour = { c[1] / 255, c[2] / 255, c[3] / 255, 1 }, depth = depth, stencil = stencil }
end
local expected_clear
local function begin_with_clear(rt)
  local c, form = colour(), rnd.int(4, 6)
  local depth, stencil = rnd.int(0, 4) / 4, rnd.int(0, 255)
  if form == 4 then
    rt:beginWithClear(c[1] / 255, c[2] / 255, c[3] / 255, 1)
    expected_clear = clear_values(c, 0x4000, 0, 0)
  elseif form == 5 then
    rt:beginWithClear(c[1] / 255, c[2] / 255, c[3] / 255, 1, depth)
    expected_clear = clear_values(c, 0x4100, depth, 0)
  else
    rt:beginWithClear(c[1] / 255, c[2] / 255, c[3] / 255, 1, depth, stencil)
    expected_clear = clear_values(c, 0x4500, depth, stencil)
  end
  model[rt] = blank(c)
  expected_clear.rt = rt
end

local steps = {
  function() -- beginWithClear, layers, end
    begin_with_clear(A)
    for _ = 1, rnd.int(0, 3) do draw_random(model[A]) end
    A["end"](A)
  end,
  function() -- clear
    local c = colour()
    A:clear(c[1] / 255, c[2] / 255, c[3] / 255, 1)
    model[A] = blank(c)
  end,
  function() -- begin over what is there
    A:begin()
    for _ = 1, rnd.int(1, 3) do draw_random(model[A]) end
    A:endToLua()
  end,
  function() -- the window's matrix kept: window points scale down onto the target's pixels
    A:setKeepMatrix(true)
    A:begin()
    local c, a, b = colour(), rnd.int(0, 14), rnd.int(0, 14)
    local w, h = rnd.int(1, 6), rnd.int(1, 6)
    layer(c, a * W / S, b * H / S, w * W / S, h * H / S):visit()
    fill(model[A], c, a, b, w, h)
    A:endToLua()
    A:setKeepMatrix(false)
  end,
  function() -- B inside A's begin: each gets its own layers only
    A:begin()
    draw_random(model[A])
    begin_with_clear(B)
    draw_random(model[B])
    B:endToLua()
    draw_random(model[A])
    A:endToLua()
  end,
}

-- C draws its child over its clear colour each frame; both change every third frame. The child is
-- drawn under C's own transform: a point (x, y) of C at (8 + x, 8 + y) of the target.
C:setAutoDraw(true)
C:setClearFlags(0x4000)
local child = cc.LayerColor:create({ r = 0, g = 0, b = 0, a = 255 }, 1, 1)
C:addChild(child)
local c_stable = 0
local function change_c()
  local back, front = colour(), colour()
  local x, y, w, h = rnd.int(-10, 6), rnd.int(-10, 6), rnd.int(1, 6), rnd.int(1, 6)
  C:setClearColor({ r = back[1] / 255, g = back[2] / 255, b = back[3] / 255, a = 1 })
  child:setColor({ r = front[1], g = front[2], b = front[3] })
  child:setPosition(x, y)
  child:setContentSize({ width = w, height = h })
  model[C] = blank(back)
  fill(model[C], front, 8 + x, 8 + y, w, h)
end

local function compare(shot, rt, what)
  local cx, cy = corner[rt][1], corner[rt][2]
  local bad, first = t.shot_differences(shot, W, function(x, y) return model[rt][y - cy][x - cx] end,
    cx, cy, cx + S, cy + S)
  check(bad == 0, string.format("%s: %d pixels differ from the model, first %s", what, bad, tostring(first)))
end

local LAST = 36
local trail = {}
t.every_frame(function(frame)
  if frame < 2 then return end
  local shot = shots.last
  compare(shot, A, "A after " .. table.concat(trail, ", "))
  compare(shot, B, "B after " .. table.concat(trail, ", "))
  if c_stable >= 2 then compare(shot, C, "C drawing its child itself") end
  if expected_clear then
    local rt, e = expected_clear.rt, expected_clear
    local got = rt:getClearColor()
    check(rt:getClearFlags() == e.flags and t.near(rt:getClearDepth(), e.depth, 1e-6) and rt:getClearStencil() == e.stencil
          and t.near(got.r, e.colour[1], 1e-6) and t.near(got.g, e.colour[2], 1e-6) and t.near(got.b, e.colour[3], 1e-6),
          "clear values after beginWithClear: " .. t.describe({ rt:getClearFlags(), rt:getClearDepth(), rt:getClearStencil() }))
    expected_clear = nil
  end
  if frame == LAST then
    -- A saved and read back, and its new image: both show A's pixels.
    local name = "render_texture_model.png"
    check(A:saveToFile(name) == true, "saveToFile answers true")
    local path = cc.FileUtils:getInstance():getWritablePath() .. name
    local saved = cc.Sprite:create(path)
    check(saved ~= nil, "the saved file loads")
    if saved then
      saved:setAnchorPoint(0, 0)
      saved:setPosition(76, 4)
      holder:addChild(saved)
    end
    os.remove(path)
    return
  end
  if frame == LAST + 1 then
    model.saved = model[A]
    compare(shot, "saved", "the saved file")
    local image = A:newImage()
    local texture = cc.Texture2D:new()
    texture:initWithImage(image)
    image:release()
    local shown = cc.Sprite:createWithTexture(texture)
    shown:setAnchorPoint(0, 0)
    shown:setPosition(76, 4)
    holder:addChild(shown)
    return
  end
  if frame == LAST + 2 then
    compare(shot, "saved", "the new image")
    -- Unflipped, the image holds the rows bottom up: shown, it is upside down.
    local flipped = {}
    for j = 0, S - 1 do flipped[j] = model[A][S - 1 - j] end
    model.saved = flipped
    local image = A:newImage(false)
    local texture = cc.Texture2D:new()
    texture:initWithImage(image)
    local shown = cc.Sprite:createWithTexture(texture)
    shown:setAnchorPoint(0, 0)
    shown:setPosition(76, 4)
    holder:addChild(shown)
    return
  end
  if frame == LAST + 3 then
    compare(shot, "saved", "the new image unflipped")
    t.done()
    return
  end
  local pick = rnd.int(1, #steps)
  trail[#trail + 1] = pick
  steps[pick]()
  if frame % 3 == 0 then change_c() c_stable = 0 else c_stable = c_stable + 1 end
end)

director:runWithScene(scene)
