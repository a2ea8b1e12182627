-- What a world's debug drawing shows, pixel by pixel, against a rasteriser of its rules over
-- seeded scenes of every shape kind (luarun --frames 62): a solid shape is filled in red at 0.3
-- (fills over fills build up) inside a red outline one pixel each side of it, mitred at its
-- corners; a circle is drawn as a 24-sided polygon with a red radius towards the body's turn;
-- an edge is a red band of its border each side (1 where it has none) with round ends; joints
-- draw a green line between their anchors, over the shapes; contact points are marked by a red
-- line along the contact's normal. The drawing follows bodies moved and turned by their nodes
-- and goes with the bits of the mask. PHYSICS_SEED=n replays a run.

local t = require("harness")
local seeded = require("seeded")

local SEED = tonumber(os.getenv("PHYSICS_SEED") or "") or 2811
local g = seeded.generator(SEED)
local function rnd(a, b) return a + (b - a) * (g.int(0, 32767) * 32768 + g.int(0, 32767)) / (32768 * 32768 - 1) end
local function where(what) return string.format("seed %d: %s", SEED, what) end

local W, H = 160, 120
local director = cc.Director:getInstance()
if not t.gl_view(W, H) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })

local scene = cc.Scene:createWithPhysics()
local world = scene:getPhysicsWorld()
world:setGravity({ x = 0, y = 0 })

local rad = math.pi / 180
local function add(a, b) return { x = a.x + b.x, y = a.y + b.y } end
local function sub(a, b) return { x = a.x - b.x, y = a.y - b.y } end
local function mul(a, k) return { x = a.x * k, y = a.y * k } end
local function dot(a, b) return a.x * b.x + a.y * b.y end
local function len(a) return math.sqrt(dot(a, a)) end
local function turn(p, deg) -- clockwise, as nodes turn
  local c, s = math.cos(-deg * rad), math.sin(-deg * rad)
  return { x = c * p.x - s * p.y, y = s * p.x + c * p.y }
end
local function segment_distance(p, a, b)
  local d = sub(b, a)
  local l2 = dot(d, d)
  local s = l2 > 0 and math.max(0, math.min(1, dot(sub(p, a), d) / l2)) or 0
  return len(sub(p, add(a, mul(d, s))))
end

local function convex(n, rx, ry)
  local points, a, steps, total = {}, rnd(0, 360), {}, 0
  for i = 1, n do steps[i] = rnd(0.6, 1.4); total = total + steps[i] end
  for i = 1, n do
    points[i] = { x = rx * math.cos(a * rad), y = ry * math.sin(a * rad) }
    a = a + 360 * steps[i] / total
  end
  return points
end
local function shifted(points, o)
  local out = {}
  for i, p in ipairs(points) do out[i] = add(p, o) end
  return out
end
local M = { density = 1, restitution = 0, friction = 0 }
local function offset() return { x = rnd(-8, 8), y = rnd(-8, 8) } end
local function border() return g.pick({ 0, 1, rnd(1.5, 4) }) end
local function edges(points, closed, r)
  local out = {}
  for i = 1, closed and #points or #points - 1 do out[i] = { kind = "seg", a = points[i], b = points[i % #points + 1], r = r } end
  return out
end

-- Makers answer the shape and its pieces in the body's frame.
local makers = {
  function()
    local r, o = rnd(4, 14), offset()
    return cc.PhysicsShapeCircle:create(r, M, o), { { kind = "circle", c = o, r = r } }
  end,
  function()
    local w, h, o = rnd(6, 26), rnd(6, 26), offset()
    return cc.PhysicsShapeBox:create({ width = w, height = h }, M, o),
      { { kind = "poly", points = shifted({ { x = -w / 2, y = -h / 2 }, { x = w / 2, y = -h / 2 }, { x = w / 2, y = h / 2 }, { x = -w / 2, y = h / 2 } }, o) } }
  end,
  function()
    local points, o = convex(g.int(3, 6), rnd(6, 16), rnd(6, 16)), offset()
    return cc.PhysicsShapePolygon:create(points, M, o), { { kind = "poly", points = shifted(points, o) } }
  end,
  function()
    local a, b, r = offset(), add(offset(), { x = rnd(-20, 20), y = rnd(10, 20) }), border()
    return cc.PhysicsShapeEdgeSegment:create(a, b, M, r), { { kind = "seg", a = a, b = b, r = r } }
  end,
  function()
    local w, h, r, o = rnd(10, 30), rnd(10, 30), border(), offset()
    local points = shifted({ { x = -w / 2, y = -h / 2 }, { x = -w / 2, y = h / 2 }, { x = w / 2, y = h / 2 }, { x = w / 2, y = -h / 2 } }, o)
    return cc.PhysicsShapeEdgeBox:create({ width = w, height = h }, M, r, o), edges(points, true, r)
  end,
  function()
    local points, r = shifted(convex(g.int(3, 5), rnd(8, 16), rnd(8, 16)), offset()), border()
    return cc.PhysicsShapeEdgePolygon:create(points, M, r), edges(points, true, r)
  end,
  function()
    local points, r = shifted(convex(g.int(3, 5), rnd(8, 16), rnd(8, 16)), offset()), border()
    return cc.PhysicsShapeEdgeChain:create(points, M, r), edges(points, false, r)
  end,
}

local items = {}
local function place(item)
  local centre, angle = { x = item.x, y = item.y }, item.rot
  item.world = {}
  for _, piece in ipairs(item.pieces) do
    local function w(p) return add(centre, turn(p, angle)) end
    if piece.kind == "circle" then
      item.world[#item.world + 1] = { kind = "circle", c = w(piece.c), r = piece.r, angle = -angle * rad }
    elseif piece.kind == "seg" then
      item.world[#item.world + 1] = { kind = "seg", a = w(piece.a), b = w(piece.b), r = piece.r }
    else
      local points = {}
      for k, p in ipairs(piece.points) do points[k] = w(p) end
      item.world[#item.world + 1] = { kind = "poly", points = points }
    end
  end
end
for i = 1, 8 do
  local body = cc.PhysicsBody:create()
  local item = { body = body, pieces = {}, x = rnd(20, W - 20), y = rnd(20, H - 20), rot = rnd(-180, 180) }
  for _ = 1, g.int(1, 2) do
    local shape, pieces = g.pick(makers)()
    body:addShape(shape)
    for _, p in ipairs(pieces) do item.pieces[#item.pieces + 1] = p end
  end
  body:setDynamic(false)
  item.node = t.body_node(scene, body, item.x, item.y)
  item.node:setRotation(item.rot)
  place(item)
  items[i] = item
end

-- ---- the rasteriser: what covers the centre of a pixel, and whether that is sure.

-- The outline drawn for a circle: 24 corners from angle 0.
local function circle_outline(piece)
  local points = {}
  for i = 0, 23 do
    local a = 2 * math.pi * i / 24
    points[i + 1] = { x = piece.c.x + piece.r * math.cos(a), y = piece.c.y + piece.r * math.sin(a) }
  end
  return points
end

local function inside_polygon(points, p)
  local sign = 0
  for i = 1, #points do
    local a, b = points[i], points[i % #points + 1]
    local c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)
    if c ~= 0 then
      local s = c > 0 and 1 or -1
      if sign == 0 then sign = s elseif s ~= sign then return false end
    end
  end
  return true
end
local function outline_distance(points, p)
  local d = math.huge
  for i = 1, #points do d = math.min(d, segment_distance(p, points[i], points[i % #points + 1])) end
  return d
end
-- How far past the outline a mitred corner of a band of 1 reaches.
local function mitre_reach(points)
  local reach = 1
  for i = 1, #points do
    local a, b, c = points[(i - 2) % #points + 1], points[i], points[i % #points + 1]
    local u, v = sub(a, b), sub(c, b)
    local cosine = dot(u, v) / (len(u) * len(v))
    local half = math.acos(math.max(-1, math.min(1, cosine))) / 2
    if half > 1e-3 then reach = math.max(reach, 1 / math.sin(half)) end
  end
  return reach
end

local MARGIN = 0.3
-- Each drawn thing answers for a point "in", "out" or "unsure", with its colour and whether it
-- is a fill (translucent) or opaque.
local function things(withShapes, joints)
  local list = {}
  local function band(points)
    local reach = mitre_reach(points)
    list[#list + 1] = { opaque = "red", test = function(p)
      local d = outline_distance(points, p)
      if d < 1 - MARGIN then return "in" end
      if d > reach + MARGIN then return "out" end
      if d > 1 + MARGIN then
        for _, q in ipairs(points) do
          if len(sub(p, q)) < reach + MARGIN then return "unsure" end
        end
        return "out"
      end
      return "unsure"
    end }
  end
  local function fill(points)
    list[#list + 1] = { fill = true, test = function(p)
      local d = outline_distance(points, p)
      if d < MARGIN then return "unsure" end
      return inside_polygon(points, p) and "in" or "out"
    end }
  end
  local function capsule(a, b, r, colour)
    list[#list + 1] = { opaque = colour, test = function(p)
      local d = segment_distance(p, a, b)
      if d < r - MARGIN then return "in" end
      if d > r + MARGIN then return "out" end
      return "unsure"
    end }
  end
  if withShapes then
    for _, item in ipairs(items) do
      if not item.gone then
        for _, piece in ipairs(item.world) do
          if piece.kind == "seg" then
            capsule(piece.a, piece.b, piece.r > 0 and piece.r or 1, "red")
          else
            local points = piece.kind == "circle" and circle_outline(piece) or piece.points
            fill(points)
            band(points)
            if piece.kind == "circle" then
              capsule(piece.c, add(piece.c, { x = piece.r * math.cos(piece.angle), y = piece.r * math.sin(piece.angle) }), 1, "red")
            end
          end
        end
      end
    end
  end
  for _, j in ipairs(joints or {}) do
    -- The line between the anchors; the marks at the anchors are left out.
    list[#list + 1] = { opaque = "green", test = function(p)
      if len(sub(p, j.a)) < 6 or len(sub(p, j.b)) < 6 then return "unsure" end
      local d = segment_distance(p, j.a, j.b)
      if d < 1 - MARGIN then return "in" end
      if d > 1 + MARGIN then return "out" end
      return "unsure"
    end }
  end
  return list
end

-- The colour of a pixel: green over everything where a joint is, red where an opaque red piece
-- is, else red built up by the fills over black; nil when unsure.
local FILL = 0.3
local function expected(list, x, y)
  local p = { x = x + 0.5, y = y + 0.5 }
  local fills, red, green = 0, false, false
  for _, thing in ipairs(list) do
    local r = thing.test(p)
    if r == "unsure" then return nil end
    if r == "in" then
      if thing.fill then fills = fills + 1
      elseif thing.opaque == "green" then green = true
      else red = true end
    end
  end
  if green then return { 0, 255, 0 } end
  if red then return { 255, 0, 0 } end
  return { 255 * (1 - (1 - FILL) ^ fills), 0, 0 }
end

local function compare(what, list)
  local shot = gl.readPixels(0, 0, W, H, 0x1908, 0x1401, W * H * 4)
  local compared = 0
  local bad, first = t.shot_differences(shot, W, function(x, y)
    local want = expected(list, x, y)
    if want then compared = compared + 1 end
    return want
  end, 0, 0, W, H, 4)
  t.check(bad == 0, where(string.format("%s: %d pixels differ, first %s", what, bad, tostring(first))))
  t.check(compared > W * H * 0.8, where(what .. ": too few pixels compared: " .. compared))
end

local joints, touching = {}, nil
t.at_frames({
  [2] = function() world:setDebugDrawMask(cc.PhysicsWorld.DEBUGDRAW_SHAPE) end,
  -- At a frame's update the surface holds the frame before.
  [5] = function()
    compare("the shapes", things(true))
    -- Bodies moved and turned by their nodes, one taken away.
    for i, item in ipairs(items) do
      if i % 3 == 0 then
        item.x, item.y, item.rot = rnd(20, W - 20), rnd(20, H - 20), rnd(-180, 180)
        item.node:setPosition(item.x, item.y)
        item.node:setRotation(item.rot)
        place(item)
      end
    end
    items[1].node:removeFromParent()
    items[1].gone = true
  end,
  [8] = function()
    compare("the shapes moved and turned", things(true))
    -- Joints between bodies: drawn in green with the joints' bit only.
    local a, b, c = items[2], items[3], items[4]
    for _, pair in ipairs({ { a, b }, { b, c } }) do
      local joint = cc.PhysicsJointDistance:construct(pair[1].body, pair[2].body, { x = 0, y = 0 }, { x = 0, y = 0 })
      world:addJoint(joint)
      joints[#joints + 1] = { a = { x = pair[1].x, y = pair[1].y }, b = { x = pair[2].x, y = pair[2].y } }
    end
    world:setDebugDrawMask(cc.PhysicsWorld.DEBUGDRAW_JOINT)
  end,
  [11] = function()
    compare("the joints alone", things(false, joints))
    world:setDebugDrawMask(cc.PhysicsWorld.DEBUGDRAW_ALL)
  end,
  [13] = function()
    compare("shapes and joints", things(true, joints))
    t.check(world:getDebugDrawMask() == cc.PhysicsWorld.DEBUGDRAW_ALL, where("the mask reads back"))
    -- Contacts alone: a box comes to rest on a floor; each contact point is marked by a red
    -- line 2 along the normal each side, and nothing else is drawn.
    for _, item in ipairs(items) do
      if not item.gone then item.node:removeFromParent() end
      item.gone = true
    end
    world:setGravity({ x = 0, y = -300 })
    local floor = cc.PhysicsBody:createEdgeSegment({ x = -60, y = 0 }, { x = 60, y = 0 }, M, 1)
    floor:setContactTestBitmask(-1)
    t.body_node(scene, floor, 80, 20)
    local box = cc.PhysicsBody:createBox({ width = 24, height = 16 }, { density = 1, restitution = 0, friction = 1 })
    box:setContactTestBitmask(-1)
    t.body_node(scene, box, 80, 31)
    local listener = cc.EventListenerPhysicsContact:create()
    listener:registerScriptHandler(function() return true end, 53)
    listener:registerScriptHandler(function(contact)
      touching = contact:getContactData()
      return true
    end, 54)
    director:getEventDispatcher():addEventListenerWithSceneGraphPriority(listener, scene)
    world:setDebugDrawMask(cc.PhysicsWorld.DEBUGDRAW_CONTACT)
  end,
  [60] = function()
    t.check(touching and #touching.points >= 1, where("the box rests on the floor"))
    local marks = {}
    for _, c in ipairs(touching.points) do
      local n = touching.normal
      marks[#marks + 1] = { a = add(c, mul(n, -2)), b = add(c, mul(n, 2)), c = c }
    end
    local shot = gl.readPixels(0, 0, W, H, 0x1908, 0x1401, W * H * 4)
    local bad, first = t.shot_differences(shot, W, function(x, y)
      local p = { x = x + 0.5, y = y + 0.5 }
      local near = math.huge
      for _, m in ipairs(marks) do
        if segment_distance(p, m.a, m.b) < 0.5 then return { 255, 0, 0 } end
        near = math.min(near, len(sub(p, m.c)))
      end
      if near > 4 then return { 0, 0, 0 } end
    end, 0, 0, W, H, 4)
    t.check(bad == 0, where(string.format("the contact points %s: %d pixels differ, first %s", t.describe(touching),
      bad, tostring(first))))
    t.done()
  end,
})
director:runWithScene(scene)
