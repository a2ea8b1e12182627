-- Protected nodes against a small rasteriser over seeded frames (luarun --frames 14). Each frame
-- every 32 x 32 cell of the lower rows holds a new protected node with coloured layers as
-- children and as protected children, at random local Z orders, some reordered (by the node or by
-- the child's own local Z order) or removed afterwards, under a colour and an opacity the node may
-- pass down; the top row keeps its protected nodes and changes them a step or two each frame. A
-- protected node draws its children of negative Z, then its protected children of negative Z,
-- then its protected children of Z zero and up, then its other children; each list by Z, then by
-- the order of arrival (a reorder arrives anew). The frame after, every pixel must be the model's.

local t = require("harness")
local seeded = require("seeded")

local W, H, CELL = 256, 96, 32
local director = cc.Director:getInstance()
if not t.gl_view(W, H) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })
local scene = cc.Scene:create()
local rnd = seeded.generator(4143)
local holder = cc.Node:create()
scene:addChild(holder)
local kept_holder = cc.Node:create()
scene:addChild(kept_holder)
local shots = t.read_frames(scene, W, H)

local palette = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 255, 255, 0 }, { 0, 255, 255 }, { 255, 0, 255 }, { 255, 255, 255 }, { 128, 64, 32 } }

local painted
local arrival = 0

-- A new layer at a random place of the cell, in its node's plain or protected list.
local function add_layer(n)
  local colour = rnd.pick(palette)
  local w, h = rnd.int(4, 24), rnd.int(4, 24)
  local x, y = rnd.int(0, CELL - w), rnd.int(0, CELL - h)
  local l = cc.LayerColor:create({ r = colour[1], g = colour[2], b = colour[3], a = 255 }, w, h)
  l:setPosition(x, y)
  local z = rnd.int(-2, 2)
  n.tag = n.tag + 1
  arrival = arrival + 1
  local item = { obj = l, colour = colour, x = x, y = y, w = w, h = h, z = z, arrival = arrival, tag = n.tag }
  if rnd.chance(0.5) then
    n.obj:addProtectedChild(l, z, n.tag)
    n.protected[#n.protected + 1] = item
  else
    n.obj:addChild(l, z, n.tag)
    n.plain[#n.plain + 1] = item
  end
end

-- What the node passes down.
local function pass_down(n)
  n.tint, n.fade = rnd.pick(palette), rnd.pick({ 255, 200, 100 })
  n.obj:setCascadeColorEnabled(n.cascade_colour)
  n.obj:setCascadeOpacityEnabled(n.cascade_opacity)
  n.obj:setColor({ r = n.tint[1], g = n.tint[2], b = n.tint[3] })
  n.obj:setOpacity(n.fade)
end

-- A reorder (by the node, or by the child's own local Z order) or a removal (by tag or by object).
local function reorder_or_remove(n)
  local which = rnd.chance(0.5) and "protected" or "plain"
  local list = n[which]
  if #list == 0 then return end
  local k = rnd.int(1, #list)
  local item = list[k]
  local step = rnd.int(1, 4)
  if step <= 2 then
    local z = rnd.int(-2, 2)
    if step == 1 then
      if which == "protected" then n.obj:reorderProtectedChild(item.obj, z) else n.obj:reorderChild(item.obj, z) end
    elseif z ~= item.z then
      item.obj:setLocalZOrder(z)
    else
      return
    end
    item.z = z
    arrival = arrival + 1
    item.arrival = arrival
  elseif step == 3 then
    table.remove(list, k)
    if which == "protected" then n.obj:removeProtectedChildByTag(item.tag) else n.obj:removeChildByTag(item.tag) end
  else
    table.remove(list, k)
    if which == "protected" then n.obj:removeProtectedChild(item.obj) else n.obj:removeChild(item.obj) end
  end
end

local function new_node(parent, cx, cy)
  local n = { obj = cc.ProtectedNode:create(), cx = cx, cy = cy, plain = {}, protected = {}, tag = 0,
              tint = { 255, 255, 255 }, fade = 255, cascade_colour = rnd.chance(0.5), cascade_opacity = rnd.chance(0.5) }
  n.obj:setPosition(cx, cy)
  parent:addChild(n.obj)
  return n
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

local function paint_node(n)
  local order = {}
  local plain, protected = sorted(n.plain), sorted(n.protected)
  for _, i in ipairs(plain) do if i.z < 0 then order[#order + 1] = i end end
  for _, i in ipairs(protected) do if i.z < 0 then order[#order + 1] = i end end
  for _, i in ipairs(protected) do if i.z >= 0 then order[#order + 1] = i end end
  for _, i in ipairs(plain) do if i.z >= 0 then order[#order + 1] = i end end
  local a = n.cascade_opacity and n.fade / 255 or 1
  for _, i in ipairs(order) do
    local c = {}
    for k = 1, 3 do c[k] = i.colour[k] * (n.cascade_colour and n.tint[k] / 255 or 1) end
    -- A faded layer blends over what lies below it.
    for j = n.cy + i.y, n.cy + i.y + i.h - 1 do
      for x = n.cx + i.x, n.cx + i.x + i.w - 1 do
        local below = painted[j][x]
        painted[j][x] = { c[1] * a + below[1] * (1 - a), c[2] * a + below[2] * (1 - a), c[3] * a + below[3] * (1 - a) }
      end
    end
  end
end

-- A node made this frame: passing down set before or after its layers arrive, then reorders and
-- removals, and at times the opacity no longer passed down.
local function cell(cx, cy)
  local n = new_node(holder, cx, cy)
  local early = rnd.chance(0.5)
  if early then pass_down(n) end
  for _ = 1, rnd.int(2, 6) do add_layer(n) end
  for _ = 1, rnd.int(0, 3) do reorder_or_remove(n) end
  if not early then pass_down(n) end
  if rnd.chance(0.2) then
    n.obj:setCascadeOpacityEnabled(false)
    n.cascade_opacity = false
  end
  paint_node(n)
end

-- Nodes kept over the frames (the top row), changed a step or two each frame after they drew.
local kept = {}
local function change_kept(n)
  for _ = 1, rnd.int(1, 2) do
    local step = rnd.int(1, 4)
    if step == 1 then add_layer(n) elseif step == 2 then pass_down(n) else reorder_or_remove(n) end
  end
  paint_node(n)
end

local function build()
  holder:removeAllChildren()
  painted = {}
  for j = 0, H - 1 do
    painted[j] = {}
    for i = 0, W - 1 do painted[j][i] = { 0, 0, 0 } end
  end
  if #kept == 0 then
    for cx = 0, W - CELL, CELL do kept[#kept + 1] = new_node(kept_holder, cx, H - CELL) end
  end
  for _, n in ipairs(kept) do change_kept(n) end
  for cy = 0, H - 2 * CELL, CELL do
    for cx = 0, W - CELL, CELL do cell(cx, cy) end
  end
  return painted
end

local function compare(shot, model, frame)
  local bad, first = t.shot_differences(shot, W, function(x, y) return model[y][x] end, 0, 0, W, H, 3)
  t.later(bad == 0, string.format("frame %d (seed 4143): %d pixels differ (cells of %d), first %s", frame,
    bad, CELL, tostring(first)))
end

local LAST = 13 -- builds on frames 2 to 13: the first call comes on frame 2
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
