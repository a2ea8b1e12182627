-- What seeded random trees of plain nodes, drawing nodes, sprites, sprite batches and batched
-- sprites draw, read back from the frames (luarun --frames 14), against a small rasteriser over a
-- model of the drawing order: a node draws after its children of negative local z and before the
-- others, children in local z order and then in order of arrival; a batch draws all its sprites
-- (the tree in that same order) at its own turn with its own global z, whatever theirs; a hidden
-- node draws nothing of its subtree; then every drawing of a lower global z comes before one of a
-- higher. The sprites show trimmed and rotated frames of property-list sheets and frames the
-- script made, or rectangles of the texture, under flips, colours and opacities; nodes turn by
-- quarter turns and scale. Between frames the trees change: z orders, reorders, global z orders,
-- visibility, places, turns, scales, flips, colours, frames and rectangles, removals of every
-- kind and re-adds (sprites moving into and out of batches with their children). After each
-- frame every pixel of the view, every batch's descendants with their atlas indices, and every
-- sprite's batch are compared with the model. A seed may be given as the first argument.

local t = require("harness")
local zlib = require("zlib")

local SEED = tonumber(arg and arg[1]) or 4162
local W, H, CELL, SCALE = 192, 128, 32, 2
local ROUNDS = 12
local director = cc.Director:getInstance()
if not t.gl_view(W, H) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })
math.randomseed(SEED)
local function int(lo, hi) return math.random(lo, hi) end
local function pick(list) return list[math.random(#list)] end
local function fail(what) t.later(false, string.format("seed %d: %s", SEED, what)) end

-- ---- the texture: 16 blocks of 8 x 16 texels, each of one colour

local BLOCKS, BW, BH = 16, 8, 16
local TW, TH = BLOCKS * BW, BH
local COLOURS = {}
for b = 0, BLOCKS - 1 do COLOURS[b] = { 40 + 13 * b, 250 - 14 * b, (b * 97) % 180 + 60 } end

local function be32(n)
  return string.char(math.floor(n / 16777216) % 256, math.floor(n / 65536) % 256, math.floor(n / 256) % 256, n % 256)
end
local function chunk(kind, data) return be32(#data) .. kind .. data .. be32(zlib.crc32()(kind .. data)) end
local rows = {}
for _ = 0, TH - 1 do
  local row = { "\0" }
  for x = 0, TW - 1 do row[#row + 1] = string.char(unpack(COLOURS[math.floor(x / BW)])) end
  rows[#rows + 1] = table.concat(row)
end
local base = os.tmpname()
local png = base .. "_order.png"
local file = assert(io.open(png, "wb"))
file:write("\137PNG\r\n\26\n" .. chunk("IHDR", be32(TW) .. be32(TH) .. "\8\2\0\0\0") ..
           chunk("IDAT", zlib.deflate()(table.concat(rows), "finish")) .. chunk("IEND", ""))
file:close()
local texture = director:getTextureCache():addImage(png)
t.check(texture ~= nil, "the texture loads")

-- ---- the sheets: trimmed and rotated frames, each inside one block with a texel to spare

-- A frame's quad starts on a whole unit flipped or not: the padding's half and the offset are
-- whole together or halves together.
local frames, entries2, entries3 = {}, {}, {}
for i = 1, 24 do
  local w, h, rotated = int(2, 6), int(2, 10), math.random() < 0.5
  if rotated then h = math.min(h, 6) end
  local across, down = rotated and h or w, rotated and w or h
  local block = int(0, BLOCKS - 1)
  local x, y = block * BW + int(1, BW - 1 - across), int(1, BH - 1 - down)
  local padx, pady = 2 * int(0, 3), 2 * int(0, 3)
  if math.random() < 0.5 then padx = padx + 1 end
  if math.random() < 0.5 then pady = pady + 1 end
  local function offset(pad)
    local o = int(-math.floor(pad / 2), math.floor(pad / 2))
    if pad % 2 == 1 then o = o + (math.random() < 0.5 and 0.5 or -0.5) end
    return o
  end
  local ox, oy = offset(padx), offset(pady)
  local name = string.format("order%d_%d", SEED, i)
  frames[i] = { name = name, w = w, h = h, ow = w + padx, oh = h + pady, ox = ox, oy = oy, colour = COLOURS[block] }
  if i % 2 == 0 then
    entries2[#entries2 + 1] = string.format(
      "<key>%s</key><dict><key>frame</key><string>{{%d,%d},{%d,%d}}</string><key>offset</key><string>{%s,%s}</string>" ..
      "<key>rotated</key><%s/><key>sourceSize</key><string>{%d,%d}</string></dict>",
      name, x, y, w, h, ox, oy, tostring(rotated), w + padx, h + pady)
  else
    entries3[#entries3 + 1] = string.format(
      "<key>%s</key><dict><key>spriteSize</key><string>{%d,%d}</string><key>spriteOffset</key><string>{%s,%s}</string>" ..
      "<key>spriteSourceSize</key><string>{%d,%d}</string><key>textureRect</key><string>{{%d,%d},{%d,%d}}</string>" ..
      "<key>textureRotated</key><%s/></dict>",
      name, w, h, ox, oy, w + padx, h + pady, x, y, across, down, tostring(rotated))
  end
end
local function sheet(format, entries)
  return '<?xml version="1.0"?><plist version="1.0"><dict><key>frames</key><dict>' .. table.concat(entries) ..
         "</dict><key>metadata</key><dict><key>format</key><integer>" .. format .. "</integer></dict></dict></plist>"
end
local cache = cc.SpriteFrameCache:getInstance()
local sheet_path = base .. "_order.plist"
file = assert(io.open(sheet_path, "w"))
file:write(sheet(2, entries2))
file:close()
cache:addSpriteFrames(sheet_path, texture)
cache:addSpriteFramesWithFileContent(sheet(3, entries3), texture)
for _, f in ipairs(frames) do
  if not cache:getSpriteFrame(f.name) then fail("frame " .. f.name .. " is in the cache") end
end
-- Frames the script makes itself, trimmed, kept by the script and by no cache.
local made = {}
for i = 1, 6 do
  local w, h = int(2, 6), int(2, 6)
  local block = int(0, BLOCKS - 1)
  local padx, pady = 2 * int(0, 3), 2 * int(0, 3)
  local ox, oy = int(-padx / 2, padx / 2), int(-pady / 2, pady / 2)
  local f = { w = w, h = h, ow = w + padx, oh = h + pady, ox = ox, oy = oy, colour = COLOURS[block] }
  local rect = { x = block * BW + 1, y = int(1, BH - 1 - h), width = w, height = h }
  f.obj = cc.SpriteFrame:createWithTexture(texture, rect, false, { x = ox, y = oy }, { width = f.ow, height = f.oh })
  f.obj:retain()
  made[i] = f
  frames[#frames + 1] = f
end

-- ---- the scene and its model

local scene = cc.Scene:create()
director:runWithScene(scene)
local shots = {}
local reader = cc.GLNode:create()
reader:registerScriptDrawHandler(function()
  shots[t.frame()] = gl.readPixels(0, 0, W, H, 0x1908, 0x1401, W * H * 4)
end)
reader:setGlobalZOrder(1000)
scene:addChild(reader)

-- Model nodes: kind ("node", "sprite" or "batch"), obj, parent, kids, x, y, z, arrival, global,
-- visible; sprites also frame, fx, fy, ax, ay. A sprite is batched when its parent is a batch or
-- a batched sprite.
local arrival = 0
local function arrive(m) arrival = arrival + 1; m.arrival = arrival end
local all, roots, loose = {}, {}, {}

local function batched(m)
  local p = m.parent
  return p ~= nil and (p.kind == "batch" or (p.kind == "sprite" and batched(p)))
end
local function batch_of(m)
  local p = m.parent
  while p and p.kind == "sprite" do p = p.parent end
  return p and p.kind == "batch" and p or nil
end
-- Whether a subtree holds sprites only, so that it may go into a batch.
local function sprites_only(m)
  if m.kind ~= "sprite" then return false end
  for _, k in ipairs(m.kids) do if not sprites_only(k) then return false end end
  return true
end
local function in_scene(m)
  while m.parent do m = m.parent end
  return m.root == true
end
local function drawn(m)
  while m.parent do
    if not m.visible then return false end
    m = m.parent
  end
  return m.root == true
end
local function within(m, root)
  while m do
    if m == root then return true end
    m = m.parent
  end
  return false
end

local PAINTS = { { 255, 0, 0 }, { 0, 0, 255 }, { 255, 255, 0 }, { 255, 0, 255 } }
local TINTS = { { 255, 255, 255 }, { 255, 128, 0 }, { 100, 200, 255 }, { 0, 255, 60 } }

local function new_node(kind)
  local m = { kind = kind, kids = {}, x = int(0, 10), y = int(0, 10), z = 0, global = 0, visible = true }
  if kind == "node" then
    m.obj = cc.Node:create()
  elseif kind == "batch" then
    m.obj = cc.SpriteBatchNode:createWithTexture(texture)
  elseif kind == "draw" then
    -- a drawing node with one solid rectangle from its origin
    m.obj = cc.DrawNode:create()
    m.w, m.h, m.colour = int(2, 8), int(2, 8), pick(PAINTS)
    m.obj:drawSolidRect({ x = 0, y = 0 }, { x = m.w, y = m.h },
                        { r = m.colour[1] / 255, g = m.colour[2] / 255, b = m.colour[3] / 255, a = 1 })
  else
    m.frame = pick(frames)
    m.obj = m.frame.obj and cc.Sprite:createWithSpriteFrame(m.frame.obj)
            or cc.Sprite:createWithSpriteFrameName(m.frame.name)
    m.fx, m.fy = math.random() < 0.3, math.random() < 0.3
    m.obj:setFlippedX(m.fx)
    m.obj:setFlippedY(m.fy)
    -- Anchors that keep the corner whole: a half only on an even size.
    m.ax = (m.frame.ow % 2 == 0 and math.random() < 0.5) and 0.5 or 0
    m.ay = (m.frame.oh % 2 == 0 and math.random() < 0.5) and 0.5 or 0
    m.obj:setAnchorPoint({ x = m.ax, y = m.ay })
    m.tint, m.opacity = { 255, 255, 255 }, 255
    if math.random() < 0.3 then
      m.tint, m.opacity = pick(TINTS), pick({ 255, 128, 200 })
      m.obj:setColor({ r = m.tint[1], g = m.tint[2], b = m.tint[3] })
      m.obj:setOpacity(m.opacity)
    end
  end
  m.obj:setPosition(m.x, m.y)
  m.rot, m.scale = 0, 1
  if math.random() < 0.3 then
    m.rot, m.scale = pick({ 0, 90, 180, 270 }), pick({ 1, 2 })
    m.obj:setRotation(m.rot)
    m.obj:setScale(m.scale)
  end
  m.obj:retain() -- released when the test ends
  m.id = #all + 1
  all[#all + 1] = m
  return m
end

local function attach(m, parent, z)
  m.parent, m.z = parent, z
  arrive(m)
  parent.kids[#parent.kids + 1] = m
  parent.obj:addChild(m.obj, z)
end
local function detach(m)
  for i, k in ipairs(m.parent.kids) do
    if k == m then table.remove(m.parent.kids, i) break end
  end
  m.parent = nil
  m.obj:removeFromParent()
  loose[#loose + 1] = m
end

-- Parents that may take the subtree m.
local function parents_for(m)
  local list = {}
  local only = sprites_only(m)
  for _, p in ipairs(roots) do list[#list + 1] = p end
  for _, p in ipairs(all) do
    if not within(p, m) and in_scene(p) then
      local inside = p.kind == "batch" or (p.kind == "sprite" and batched(p))
      if not inside or only then list[#list + 1] = p end
    end
  end
  return list
end

-- One random tree under each root of a cell.
local function grow(parent, depth)
  for _ = 1, int(depth == 0 and 2 or 0, depth == 0 and 4 or 2) do
    local inside = parent.kind == "batch" or (parent.kind == "sprite" and batched(parent))
    local kind = inside and "sprite" or pick({ "node", "sprite", "sprite", "batch", "draw" })
    local m = new_node(kind)
    if math.random() < 0.2 and not inside then
      m.global = pick({ -1, -0.5, 0.25, 1, 2 })
      m.obj:setGlobalZOrder(m.global)
    end
    attach(m, parent, int(-1, 1))
    if depth < 2 then grow(m, depth + 1) end
  end
end

for row = 0, H / CELL - 1 do
  for col = 0, W / CELL - 1 do
    local root = { kind = "node", kids = {}, root = true, obj = cc.Node:create(), z = 0, global = 0, visible = true,
                   x = col * CELL, y = row * CELL }
    root.obj:setScale(SCALE)
    root.obj:setPosition(root.x, root.y)
    scene:addChild(root.obj)
    roots[#roots + 1] = root
    grow(root, 0)
  end
end

-- ---- the model's drawing

local function sorted(kids)
  local list = { unpack(kids) }
  table.sort(list, function(a, b) return a.z < b.z or (a.z == b.z and a.arrival < b.arrival) end)
  return list
end

-- Places as affine maps { a, b, c, d, tx, ty }: x' = a x + c y + tx, y' = b x + d y + ty. A node
-- turns clockwise by its rotation (quarter turns here) and scales about its anchor.
local COS = { [0] = 1, [90] = 0, [180] = -1, [270] = 0 }
local SIN = { [0] = 0, [90] = 1, [180] = 0, [270] = -1 }
local function compose(p, q)
  return { p[1] * q[1] + p[3] * q[2], p[2] * q[1] + p[4] * q[2], p[1] * q[3] + p[3] * q[4], p[2] * q[3] + p[4] * q[4],
           p[1] * q[5] + p[3] * q[6] + p[5], p[2] * q[5] + p[4] * q[6] + p[6] }
end
local function place(parent, m)
  local c, s, k = COS[m.rot], SIN[m.rot], m.scale
  local a, b, cc_, d = c * k, -s * k, s * k, c * k
  local px, py = 0, 0
  if m.kind == "sprite" then px, py = m.ax * m.frame.ow, m.ay * m.frame.oh end
  return compose(parent, { a, b, cc_, d, m.x - (a * px + cc_ * py), m.y - (b * px + d * py) })
end
-- A rectangle of a node, in pixels of the view, as the box its corners span, with its colour.
local function box_of(at, x1, y1, x2, y2, colour, alpha)
  local xs, ys = {}, {}
  for _, corner in ipairs({ { x1, y1 }, { x2, y2 } }) do
    xs[#xs + 1] = at[1] * corner[1] + at[3] * corner[2] + at[5]
    ys[#ys + 1] = at[2] * corner[1] + at[4] * corner[2] + at[6]
  end
  return { math.min(xs[1], xs[2]), math.min(ys[1], ys[2]), math.max(xs[1], xs[2]), math.max(ys[1], ys[2]), colour,
           alpha }
end
-- The sprite's quad.
local function quad_of(m, at)
  local f = m.frame
  local x1 = (m.fx and -f.ox or f.ox) + (f.ow - f.w) / 2
  local y1 = (m.fy and -f.oy or f.oy) + (f.oh - f.h) / 2
  local c = {}
  for i = 1, 3 do c[i] = f.colour[i] * m.tint[i] / 255 end
  return box_of(at, x1, y1, x1 + f.w, y1 + f.h, c, m.opacity / 255)
end

-- The batch's sprites in atlas order: the tree in z order, children below 0 before their parent.
local function atlas_order(batch)
  local order = {}
  local function walk(m)
    local kids = sorted(m.kids)
    for _, k in ipairs(kids) do if k.z < 0 then walk(k) end end
    if m ~= batch then order[#order + 1] = m end
    for _, k in ipairs(kids) do if k.z >= 0 then walk(k) end end
  end
  walk(batch)
  return order
end

local function drawings()
  local list = {}
  local function add(global, quad)
    list[#list + 1] = { global = global, at = #list, quad[1], quad[2], quad[3], quad[4], quad[5], quad[6] }
  end
  -- A batch draws its whole tree at its own turn, with its global z.
  local function batch_quads(batch, at)
    local function walk(m, up)
      if not m.visible then return end
      local here = m == batch and up or place(up, m)
      local kids = sorted(m.kids)
      for _, k in ipairs(kids) do if k.z < 0 then walk(k, here) end end
      if m ~= batch then add(batch.global, quad_of(m, here)) end
      for _, k in ipairs(kids) do if k.z >= 0 then walk(k, here) end end
    end
    walk(batch, at)
  end
  local function visit(m, up)
    if not m.visible then return end
    local here = place(up, m)
    if m.kind == "batch" then return batch_quads(m, here) end
    local kids = sorted(m.kids)
    for _, k in ipairs(kids) do if k.z < 0 then visit(k, here) end end
    if m.kind == "sprite" then add(m.global, quad_of(m, here)) end
    if m.kind == "draw" then add(m.global, box_of(here, 0, 0, m.w, m.h, m.colour, 1)) end
    for _, k in ipairs(kids) do if k.z >= 0 then visit(k, here) end end
  end
  for _, root in ipairs(roots) do
    for _, k in ipairs(sorted(root.kids)) do visit(k, { SCALE, 0, 0, SCALE, root.x, root.y }) end
  end
  table.sort(list, function(a, b) return a.global < b.global or (a.global == b.global and a.at < b.at) end)
  return list
end

local BLACK = { 0, 0, 0 }
local function picture()
  local pic = {}
  for _, d in ipairs(drawings()) do
    for y = math.max(0, d[2]), math.min(H, d[4]) - 1 do
      for x = math.max(0, d[1]), math.min(W, d[3]) - 1 do
        -- drawn over what is there by the sprite's opacity, each write whole bytes
        local under, c, a, out = pic[y * W + x] or BLACK, d[5], d[6], {}
        for i = 1, 3 do out[i] = math.floor(c[i] * a + under[i] * (1 - a) + 0.5) end
        pic[y * W + x] = out
      end
    end
  end
  return pic
end

local function compare(shot, pic, round)
  if not shot then return fail(string.format("round %d: no frame was read", round)) end
  local bad, first = t.shot_differences(shot, W, function(x, y) return pic[y * W + x] or BLACK end, 0, 0, W, H, 3)
  if bad > 0 then fail(string.format("round %d: %d pixels differ from the model, first %s", round, bad, first)) end
  for _, m in ipairs(all) do
    -- A batch sorts its sprites when it is drawn: one drawn in the last frame holds them in the
    -- order it drew them.
    if m.kind == "batch" and drawn(m) then
      local got, want = m.obj:getDescendants(), atlas_order(m)
      local same = #got == #want
      for i, s in ipairs(want) do
        if got[i] ~= s.obj or s.obj:getAtlasIndex() ~= i - 1 then same = false end
      end
      if not same then
        local ids = {}
        for i, s in ipairs(want) do ids[i] = s.id end
        fail(string.format("round %d: batch %d draws %d sprites, the model %d in order %s", round, m.id, #got, #want,
                           table.concat(ids, " ")))
      end
    elseif m.kind == "sprite" then
      local want = batch_of(m)
      local got = m.obj:getBatchNode()
      if got ~= (want and want.obj or nil) then
        fail(string.format("round %d: sprite %d has batch %s, the model %s", round, m.id, tostring(got and "a batch"),
                           want and ("batch " .. want.id) or "none"))
      end
    end
  end
end

-- ---- changes between frames

local function placed()
  local list = {}
  for _, m in ipairs(all) do if m.parent then list[#list + 1] = m end end
  return list
end

local CHANGES = {
  function(m) -- a new local z order; the same one changes nothing
    local z = int(-1, 1)
    if z ~= m.z then arrive(m) end
    m.z = z
    m.obj:setLocalZOrder(z)
  end,
  function(m) -- a reorder by the parent: the child arrives last, except in a batch at the same z
    local z = math.random() < 0.5 and m.z or int(-1, 1)
    if m.parent.kind ~= "batch" or z ~= m.z then arrive(m) end
    m.z = z
    m.parent.obj:reorderChild(m.obj, z)
  end,
  function(m)
    m.global = pick({ -1, -0.5, 0, 0, 0.25, 1, 2 })
    m.obj:setGlobalZOrder(m.global)
  end,
  function(m)
    m.visible = not m.visible
    m.obj:setVisible(m.visible)
  end,
  function(m)
    m.x, m.y = int(0, 10), int(0, 10)
    m.obj:setPosition(m.x, m.y)
  end,
  function(m) -- a colour and an opacity
    if m.kind ~= "sprite" then return end
    m.tint, m.opacity = pick(TINTS), pick({ 255, 255, 128, 200 })
    m.obj:setColor({ r = m.tint[1], g = m.tint[2], b = m.tint[3] })
    m.obj:setOpacity(m.opacity)
  end,
  function(m) -- a quarter turn and a scale
    m.rot, m.scale = pick({ 0, 90, 180, 270 }), pick({ 1, 1, 2 })
    m.obj:setRotation(m.rot)
    m.obj:setScale(m.scale)
  end,
  function(m)
    if m.kind ~= "sprite" then return end
    if math.random() < 0.5 then
      m.fx = not m.fx
      m.obj:setFlippedX(m.fx)
    else
      m.fy = not m.fy
      m.obj:setFlippedY(m.fy)
    end
  end,
  function(m)
    if m.kind ~= "sprite" then return end
    local f = pick(frames)
    if m.ax == 0.5 and f.ow % 2 == 1 or m.ay == 0.5 and f.oh % 2 == 1 then return end
    m.frame = f
    if f.obj then
      m.obj:setSpriteFrame(f.obj)
    elseif math.random() < 0.5 then
      m.obj:setSpriteFrame(f.name)
    else
      m.obj:setSpriteFrame(cache:getSpriteFrame(f.name))
    end
  end,
  function(m) -- a rectangle of the texture: the offset stays that of the frame shown before
    if m.kind ~= "sprite" then return end
    local old = m.frame
    local w, h, block = int(2, 6), int(2, 6), int(0, BLOCKS - 1)
    local rect = { x = block * BW + 1, y = int(1, BH - 1 - h), width = w, height = h }
    local f = { w = w, h = h, ox = old.ox, oy = old.oy, colour = COLOURS[block] }
    if math.random() < 0.5 then
      -- the untrimmed size given: a padding of the offset's parity
      local function pad(o) return 2 * int(0, 3) + (o % 1 ~= 0 and 1 or 0) end
      f.ow, f.oh = w + pad(f.ox), h + pad(f.oy)
      if (m.ax == 0.5 and f.ow % 2 == 1) or (m.ay == 0.5 and f.oh % 2 == 1) then return end
      m.obj:setTextureRect(rect, false, { width = f.ow, height = f.oh })
    else
      f.ow, f.oh = w, h
      if f.ox % 1 ~= 0 or f.oy % 1 ~= 0 or (m.ax == 0.5 and w % 2 == 1) or (m.ay == 0.5 and h % 2 == 1) then return end
      m.obj:setTextureRect(rect)
    end
    m.frame = f
  end,
  function(m) -- every child goes
    for i = #m.kids, 1, -1 do
      local k = m.kids[i]
      k.parent = nil
      loose[#loose + 1] = k
    end
    m.kids = {}
    m.obj:removeAllChildren(math.random() < 0.5)
  end,
  function(m) -- a batch's child by its index
    if m.kind ~= "batch" or #m.kids == 0 then return end
    local children = m.obj:getChildren()
    local i = math.random(#children)
    for j, k in ipairs(m.kids) do
      if k.obj == children[i] then
        table.remove(m.kids, j)
        k.parent = nil
        loose[#loose + 1] = k
        break
      end
    end
    m.obj:removeChildAtIndex(i - 1, math.random() < 0.5)
  end,
  function(m) detach(m) end,
  function(m) -- to another parent that may take it, at once
    local list = parents_for(m)
    detach(m)
    table.remove(loose)
    local to = pick(list)
    attach(m, to, int(-1, 1))
  end,
}

local function change()
  for _ = 1, int(4, 10) do
    local list = placed()
    if #loose > 0 and math.random() < 0.3 then
      local i = math.random(#loose)
      local m = loose[i]
      local list = parents_for(m)
      if #list > 0 then
        table.remove(loose, i)
        attach(m, pick(list), int(-1, 1))
      end
    elseif #list > 0 then
      local m = pick(list)
      pick(CHANGES)(m)
    end
  end
end

local expected = picture()
local steps = {}
for round = 1, ROUNDS do
  steps[round + 1] = function(frame)
    compare(shots[frame - 1], expected, round)
    if round == ROUNDS then
      for _, m in ipairs(all) do m.obj:release() end
      for _, f in ipairs(made) do f.obj:release() end
      os.remove(png)
      os.remove(sheet_path)
      os.remove(base)
      return t.done()
    end
    change()
    expected = picture()
  end
end
t.at_frames(steps)
