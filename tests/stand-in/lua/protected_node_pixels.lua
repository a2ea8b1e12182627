-- Protected nodes against a small rasteriser over seeded frames (luarun --frames 7). Each frame
-- every 32 x 32 cell of the view holds a protected node with coloured layers as children and as
-- protected children, at random local Z orders, some reordered or removed afterwards, under a
-- colour and an opacity the node may pass down. A protected node draws its children of negative
-- Z, then its protected children of negative Z, then its protected children of Z zero and up,
-- then its other children; each list by Z, then by the order of arrival (a reorder arrives anew).
-- The frame after, every pixel must be the model's.

local t = require("harness")
local seeded = require("seeded")

local W, H, CELL = 256, 64, 32
local director = cc.Director:getInstance()
if not t.gl_view(W, H) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })
local scene = cc.Scene:create()
local rnd = seeded.generator(4143)
local holder = cc.Node:create()
scene:addChild(holder)
local shots = t.read_frames(scene, W, H)

local palette = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 255, 255, 0 }, { 0, 255, 255 }, { 255, 0, 255 }, { 255, 255, 255 }, { 128, 64, 32 } }

local painted
local arrival = 0

local function cell(cx, cy)
  local node = cc.ProtectedNode:create()
  node:setPosition(cx, cy)
  holder:addChild(node)
  -- What the node passes down: set before or after its layers arrive.
  local tint, fade = { 255, 255, 255 }, 255
  local cascade_colour, cascade_opacity = rnd.chance(0.5), rnd.chance(0.5)
  local function pass_down()
    tint, fade = rnd.pick(palette), rnd.pick({ 255, 200, 100 })
    node:setCascadeColorEnabled(cascade_colour)
    node:setCascadeOpacityEnabled(cascade_opacity)
    node:setColor({ r = tint[1], g = tint[2], b = tint[3] })
    node:setOpacity(fade)
  end
  local early = rnd.chance(0.5)
  if early then pass_down() end

  local lists = { plain = {}, protected = {} }
  local tag = 0
  for _ = 1, rnd.int(2, 6) do
    local colour = rnd.pick(palette)
    local w, h = rnd.int(4, 24), rnd.int(4, 24)
    local x, y = rnd.int(0, CELL - w), rnd.int(0, CELL - h)
    local l = cc.LayerColor:create({ r = colour[1], g = colour[2], b = colour[3], a = 255 }, w, h)
    l:setPosition(x, y)
    local z = rnd.int(-2, 2)
    tag = tag + 1
    arrival = arrival + 1
    local item = { obj = l, colour = colour, x = x, y = y, w = w, h = h, z = z, arrival = arrival, tag = tag }
    if rnd.chance(0.5) then
      node:addProtectedChild(l, z, tag)
      lists.protected[#lists.protected + 1] = item
    else
      node:addChild(l, z, tag)
      lists.plain[#lists.plain + 1] = item
    end
  end
  -- Reorders and removals after the layers arrived.
  for _ = 1, rnd.int(0, 3) do
    local which = rnd.chance(0.5) and "protected" or "plain"
    local list = lists[which]
    if #list > 0 then
      local k = rnd.int(1, #list)
      local item = list[k]
      local step = rnd.int(1, 3)
      if step == 1 then
        item.z = rnd.int(-2, 2)
        arrival = arrival + 1
        item.arrival = arrival
        if which == "protected" then node:reorderProtectedChild(item.obj, item.z) else node:reorderChild(item.obj, item.z) end
      elseif step == 2 then
        table.remove(list, k)
        if which == "protected" then node:removeProtectedChildByTag(item.tag) else node:removeChildByTag(item.tag) end
      else
        table.remove(list, k)
        if which == "protected" then node:removeProtectedChild(item.obj) else node:removeChild(item.obj) end
      end
    end
  end
  if not early then pass_down() end
  if rnd.chance(0.2) then
    node:setCascadeOpacityEnabled(false)
    cascade_opacity = false
  end

  local function sorted(list)
    local copy = {}
    for k, v in ipairs(list) do copy[k] = v end
    table.sort(copy, function(a, b)
      if a.z ~= b.z then return a.z < b.z end
      return a.arrival < b.arrival
    end)
    return copy
  end
  local order = {}
  local plain, protected = sorted(lists.plain), sorted(lists.protected)
  for _, i in ipairs(plain) do if i.z < 0 then order[#order + 1] = i end end
  for _, i in ipairs(protected) do if i.z < 0 then order[#order + 1] = i end end
  for _, i in ipairs(protected) do if i.z >= 0 then order[#order + 1] = i end end
  for _, i in ipairs(plain) do if i.z >= 0 then order[#order + 1] = i end end
  for _, i in ipairs(order) do
    local a = cascade_opacity and fade / 255 or 1
    local c = {}
    for n = 1, 3 do c[n] = i.colour[n] * (cascade_colour and tint[n] / 255 or 1) end
    -- A faded layer blends over what lies below it.
    for j = cy + i.y, cy + i.y + i.h - 1 do
      for x = cx + i.x, cx + i.x + i.w - 1 do
        local below = painted[j][x]
        painted[j][x] = { c[1] * a + below[1] * (1 - a), c[2] * a + below[2] * (1 - a), c[3] * a + below[3] * (1 - a) }
      end
    end
  end
end

local function build()
  holder:removeAllChildren()
  painted = {}
  for j = 0, H - 1 do
    painted[j] = {}
    for i = 0, W - 1 do painted[j][i] = { 0, 0, 0 } end
  end
  for cy = 0, H - CELL, CELL do
    for cx = 0, W - CELL, CELL do cell(cx, cy) end
  end
  return painted
end

local function compare(shot, model, frame)
  local bad, first = 0, nil
  for j = 0, H - 1 do
    for i = 0, W - 1 do
      local k = (j * W + i) * 4
      local m = model[j][i]
      local r, g, b = shot[k + 1], shot[k + 2], shot[k + 3]
      if math.abs(r - m[1]) > 3 or math.abs(g - m[2]) > 3 or math.abs(b - m[3]) > 3 then
        bad = bad + 1
        first = first or string.format("(%d, %d) cell (%d, %d): %d %d %d, model %d %d %d", i, j,
          math.floor(i / CELL), math.floor(j / CELL), r, g, b, m[1], m[2], m[3])
      end
    end
  end
  t.later(bad == 0, string.format("frame %d (seed 4143): %d pixels differ, first %s", frame, bad, tostring(first)))
end

local LAST = 6
local built = {}
t.every_frame(function(frame)
  if built[frame - 1] then
    compare(shots[frame - 1], built[frame - 1], frame - 1)
    built[frame - 1] = nil
  end
  if frame > LAST then
    holder:removeAllChildren()
    t.done()
    return
  end
  built[frame] = build()
end)

director:runWithScene(scene)
