-- The hand-written physics entries under seeded argument lists of every count and kind, against
-- their rules: a wrong count raises the entry's own text; a point, rect, point list or kind that
-- does not read answers nothing and calls nothing; a query that reads runs once per hit and answers the
-- world; every query's handler is let go when the call ends, whether it ran or not; a contact
-- handler registered again lets the one before go. Objects of the wrong kind are refused with
-- an error. PHYSICS_SEED=n replays a run (luarun --frames 6).

local t = require("harness")
local seeded = require("seeded")

local SEED = tonumber(os.getenv("PHYSICS_SEED") or "") or 2810
local g = seeded.generator(SEED)
local function where(what) return string.format("seed %d: %s", SEED, what) end

local scene = cc.Scene:createWithPhysics()
local world = scene:getPhysicsWorld()
world:setGravity({ x = 0, y = 0 })
-- One circle of radius 20 at (100, 100): the queries' only shape.
local CX, CY, R = 100, 100, 20
local ball = cc.PhysicsBody:createCircle(R)
ball:setDynamic(false)
t.body_node(scene, ball, CX, CY)

-- Argument values, each with what the point and rect readers make of it (nil: does not read).
local node = cc.Node:create()
local values = {
  { "a function", function() return true end },
  { "nil", nil },
  { "a number", 5 },
  { "a numeric text", "100" },
  { "a text", "x" },
  { "true", true },
  { "a node", node },
  { "an empty table", {}, { x = 0, y = 0 }, { x = 0, y = 0, width = 0, height = 0 } },
  { "the centre", { x = CX, y = CY }, { x = CX, y = CY }, { x = CX, y = CY, width = 0, height = 0 } },
  { "the centre in texts", { x = "100", y = "105" }, { x = 100, y = 105 }, { x = 100, y = 105, width = 0, height = 0 } },
  { "a far corner", { x = 300, y = 300, width = "x" }, { x = 300, y = 300 }, { x = 300, y = 300, width = 0, height = 0 } },
  { "a rect over the ball's box", { x = 115, y = 75, width = 40, height = 8 }, { x = 115, y = 75 },
    { x = 115, y = 75, width = 40, height = 8 } },
  { "a text field", { x = 100, y = "a" }, { x = 100, y = 0 }, { x = 100, y = 0, width = 0, height = 0 } },
  { "a point left of the ball", { x = 0, y = 100 }, { x = 0, y = 100 }, { x = 0, y = 100, width = 0, height = 0 } },
  { "a point right of the ball", { x = 200, y = 110 }, { x = 200, y = 110 }, { x = 200, y = 110, width = 0, height = 0 } },
}

-- How many calls a query makes: the point inside the ball, the rect over its box, the ray
-- through it from outside (a ray from inside hits at once).
local function inside(p) return (p.x - CX) ^ 2 + (p.y - CY) ^ 2 < R * R end
local function point_hits(p) return inside(p) and 1 or 0 end
local function rect_hits(r)
  return (r.x <= CX + R and CX - R <= r.x + r.width and r.y <= CY + R and CY - R <= r.y + r.height) and 1 or 0
end
local function ray_hits(a, b)
  if a.x == b.x and a.y == b.y then return nil end  -- a ray of no length: left out
  if inside(a) then return 1 end
  local dx, dy = b.x - a.x, b.y - a.y
  local f = math.max(0, math.min(1, ((CX - a.x) * dx + (CY - a.y) * dy) / (dx * dx + dy * dy)))
  return inside({ x = a.x + dx * f, y = a.y + dy * f }) and 1 or 0
end

-- The weak list of every handler handed to an entry: none may outlive its call.
local handed = setmetatable({}, { __mode = "k" })

local entries = {
  queryPoint = { count = 2, expect = 3, reads = { 3 }, hits = function(v) return point_hits(v[3]) end },
  queryRect = { count = 2, expect = 3, reads = { 4 }, hits = function(v) return rect_hits(v[4]) end },
  rayCast = { count = 3, expect = 4, reads = { 3, 3 }, hits = function(v, w) return ray_hits(v[3], w[3]) end },
}
local names = { "queryPoint", "queryRect", "rayCast" }

local function pack(...) return { n = select("#", ...), ... } end

local function call_query(name, picks)
  local entry = entries[name]
  local calls = 0
  local args = {}
  for i, v in ipairs(picks) do
    if i == 1 and v[1] == "a function" then
      local f = function(w, hit)
        calls = calls + 1
        t.check(w == world and (tolua.type(hit) == "cc.PhysicsShapeCircle" or type(hit) == "table"),
                where(name .. " hands (world, hit)"))
        return true
      end
      handed[f] = name
      args[i] = f
    else
      args[i] = v[2]
    end
  end
  local what = name .. "(" .. table.concat((function()
    local s = {}
    for i, v in ipairs(picks) do s[i] = v[1] end
    return s
  end)(), ", ") .. ")"
  local results = pack(pcall(world[name], world, unpack(args, 1, #picks)))
  if #picks ~= entry.count then
    t.check(not results[1] and results[2] == string.format(
      "%s has wrong number of arguments: %d, was expecting %d \n", name, #picks, entry.expect),
      where(what .. " raises its count text: " .. tostring(results[2])))
    t.check(calls == 0, where(what .. " calls nothing"))
    return
  end
  t.check(results[1], where(what .. " raises nothing: " .. tostring(results[2])))
  local read = true
  for k = 2, #picks do read = read and picks[k][entry.reads[k - 1]] ~= nil end
  if not read then
    t.check(results.n == 1, where(what .. " answers nothing: " .. (results.n - 1)))
    t.check(calls == 0, where(what .. " calls nothing"))
    return
  end
  t.check(results.n == 2 and results[2] == world, where(what .. " answers the world"))
  local want = entry.hits(picks[2], picks[3])
  if picks[1][1] ~= "a function" then want = 0 end
  t.check(want == nil or calls == want, where(string.format("%s called its handler %d times, expected %s", what, calls, tostring(want))))
end

local function queries()
  for n = 1, 600 do
    local name = g.pick(names)
    local count = g.chance(0.7) and entries[name].count or g.int(0, 5)
    local picks = {}
    for i = 1, count do
      picks[i] = (i == 1 and g.chance(0.6)) and values[1] or g.pick(values)
    end
    call_query(name, picks)
  end
  collectgarbage()
  collectgarbage()
  local left = {}
  for f, name in pairs(handed) do left[#left + 1] = name end
  t.check(#left == 0, where("handlers outlived their queries: " .. table.concat(left, ", ")))
end

-- getScene, getJoints and the five getPoints: no argument, else the entry's count text.
local function getters()
  local hub = cc.PhysicsBody:createCircle(5)
  local objects = {
    { "getScene", world, 0, function(r) return r == scene end },
    { "getJoints", hub, 0, function(r) return type(r) == "table" and #r == 0 end },
    { "getPoints", cc.PhysicsShapeBox:create({ width = 4, height = 2 }), 1, function(r) return #r == 4 end },
    { "getPoints", cc.PhysicsShapeEdgeBox:create({ width = 4, height = 2 }), 1, function(r) return #r == 4 end },
    { "getPoints", cc.PhysicsShapePolygon:create({ { x = 0, y = 0 }, { x = 4, y = 0 }, { x = 4, y = 4 }, { x = 1, y = 5 }, { x = 0, y = 4 } }), 1,
      function(r) return #r == 5 end },
    { "getPoints", cc.PhysicsShapeEdgePolygon:create({ { x = 0, y = 0 }, { x = 4, y = 0 }, { x = 4, y = 4 } }), 1,
      function(r) return #r == 3 end },
    { "getPoints", cc.PhysicsShapeEdgeChain:create({ { x = 0, y = 0 }, { x = 4, y = 0 }, { x = 4, y = 4 }, { x = 8, y = 4 } }), 1,
      function(r) return #r == 4 end },
  }
  for n = 1, 60 do
    local o = g.pick(objects)
    local count = g.chance(0.5) and 0 or g.int(1, 3)
    local args = {}
    for i = 1, count do args[i] = g.pick(values)[2] end
    local what = string.format("%s of %s with %d arguments", o[1], tolua.type(o[2]), count)
    local results = pack(pcall(o[2][o[1]], o[2], unpack(args, 1, count)))
    if count == 0 then
      t.check(results[1] and results.n == 2 and o[4](results[2]), where(what .. ": " .. tostring(results[2])))
    else
      t.check(not results[1] and results[2] == string.format("%s has wrong number of arguments: %d, was expecting %d \n",
        o[1], count, o[3]), where(what .. " raises its count text: " .. tostring(results[2])))
    end
  end
end

-- registerScriptHandler: two arguments, else its own text; kinds 53 to 56 (truncated toward
-- zero) install, others change nothing; a kind registered again lets the first function go.
local function contact_handlers()
  local listener = cc.EventListenerPhysicsContactWithBodies:create(ball, ball)
  local kinds = { 53, 54, 55, 56, 53.9, 56.99, 52.9, 57, -53, 0, "x", true, nil }
  for n = 1, 80 do
    local count = g.chance(0.7) and 2 or g.int(0, 4)
    local args = {}
    for i = 1, count do args[i] = i == 2 and g.pick(kinds) or g.pick(values)[2] end
    local f = function() return true end
    if count >= 1 and g.chance(0.7) then args[1] = f end
    handed[f] = "registerScriptHandler " .. tostring(args[2])
    local results = pack(pcall(listener.registerScriptHandler, listener, unpack(args, 1, count)))
    if count ~= 2 then
      t.check(not results[1] and results[2] == string.format(
        "'registerScriptHandler' has wrong number of arguments: %d, was expecting 2\n", count),
        where("registerScriptHandler with " .. count .. " arguments: " .. tostring(results[2])))
    else
      t.check(results[1] and results.n == 1, where("registerScriptHandler answers nothing: " .. tostring(results[2])))
      local kind = type(args[2]) == "number" and (args[2] >= 0 and math.floor(args[2]) or math.ceil(args[2])) or 0
      if args[1] == f and kind >= 53 and kind <= 56 then handed[f] = nil end  -- kept by the listener
    end
  end
  -- The last function of each kind stays; the ones it replaced, and the ones never installed, go.
  collectgarbage()
  collectgarbage()
  local left = {}
  for _, name in pairs(handed) do left[#left + 1] = name end
  t.check(#left == 0, where("functions not installed were kept: " .. table.concat(left, ", ")))
  local first, second = function() return true end, function() return true end
  local kept = setmetatable({ first = first, second = second }, { __mode = "v" })
  listener:registerScriptHandler(first, 54)
  listener:registerScriptHandler(second, 54.5)
  first, second = nil, nil
  collectgarbage()
  collectgarbage()
  t.check(kept.first == nil and kept.second ~= nil, where("a kind registered again lets the first function go"))
end

-- The point-list functions (class functions): counts from their first to their last argument,
-- else their bare name's count text; every reader of the count must read, else no result (and no
-- error). A list reads when every element is a table ({} and a table of no elements read as no
-- points); material, offset and centre read from any table, border and mass from numbers and
-- numeric texts.
local square = { { x = 0, y = 0 }, { x = 4, y = 0 }, { x = 4, y = 4 }, { x = 0, y = 4 } }
local listValues = {
  { "a square", square, points = 4, table = true },
  { "an empty table", {}, points = 0, table = true },
  { "a point", { x = 3, y = 1 }, points = 0, table = true },
  { "a list of numbers", { 1, 2 }, table = true },
  { "a number", 5, number = true },
  { "a numeric text", "7", number = true },
  { "a text", "x" },
  { "nil", nil },
  { "true", true },
  { "a node", node },
}
local function reads(value, as)
  if as == "points" then return value.points ~= nil end
  if as == "number" then return value.number == true end
  return value.table == true
end
local lists = {
  { cc.PhysicsBody, "createPolygon", { "points", "table", "table" }, 1, "cc.PhysicsBody", 3 },
  { cc.PhysicsBody, "createEdgeChain", { "points", "table", "number" }, 1, "cc.PhysicsBody", 2 },
  { cc.PhysicsBody, "createEdgePolygon", { "points", "table", "number" }, 1, "cc.PhysicsBody", 2 },
  { cc.PhysicsShape, "recenterPoints", { "points", "table" }, 1, "points" },
  { cc.PhysicsShape, "getPolyonCenter", { "points" }, 1, "point" },
  { cc.PhysicsShapePolygon, "create", { "points", "table", "table" }, 1, "cc.PhysicsShapePolygon", 3 },
  { cc.PhysicsShapePolygon, "calculateArea", { "points" }, 1, "number" },
  { cc.PhysicsShapePolygon, "calculateMoment", { "number", "points" }, 2, "number" },
  { cc.PhysicsShapeEdgePolygon, "create", { "points", "table", "number" }, 1, "cc.PhysicsShapeEdgePolygon", 2 },
  { cc.PhysicsShapeEdgeChain, "create", { "points", "table", "number" }, 1, "cc.PhysicsShapeEdgeChain", 2 },
}
local function point_lists()
  for n = 1, 500 do
    local f = g.pick(lists)
    local class, name, forms, least, result, fewest = f[1], f[2], f[3], f[4], f[5], f[6]
    local count = g.chance(0.8) and g.int(least, #forms) or g.int(0, 4)
    local picks, args = {}, {}
    for i = 1, count do
      picks[i] = (forms[i] == "points" and g.chance(0.6)) and listValues[1] or g.pick(listValues)
      args[i] = picks[i][2]
    end
    local names = {}
    for i, v in ipairs(picks) do names[i] = v[1] end
    local what = string.format("%s of %s (%s)", name, tolua.type(class), table.concat(names, ", "))
    local results = pack(pcall(class[name], class, unpack(args, 1, count)))
    if count < least or count > #forms then
      t.check(not results[1] and results[2] == string.format("%s has wrong number of arguments: %d, was expecting %d\n ",
        name, count, least + 1), where(what .. " raises its count text: " .. tostring(results[2])))
    else
      t.check(results[1], where(what .. " raises nothing: " .. tostring(results[2])))
      local ok, points = true, nil
      for i = 1, count do
        ok = ok and reads(picks[i], forms[i])
        if forms[i] == "points" then points = picks[i].points end
      end
      if not ok then
        t.check(results.n == 1, where(what .. " answers nothing: " .. (results.n - 1)))
      else
        local r = results[2]
        t.check(results.n == 2, where(what .. " answers one value"))
        if result == "points" then
          t.check(type(r) == "table" and #r == points, where(what .. " answers the moved points"))
        elseif result == "point" then
          t.check(type(r) == "table" and type(r.x) == "number", where(what .. " answers a point"))
        elseif result == "number" then
          t.check(type(r) == "number", where(what .. " answers a number"))
        elseif points >= fewest then
          t.check(tolua.type(r) == result, where(what .. " makes a " .. result .. ": " .. tolua.type(r)))
        end
      end
    end
  end
end

-- Entries called on objects of another kind are refused, never reach the engine.
local function wrong_objects()
  local shape = ball:getFirstShape()
  local calls = {
    { "queryPoint on a body", cc.PhysicsWorld.queryPoint, ball, function() end, { x = 0, y = 0 } },
    { "rayCast on the class", cc.PhysicsWorld.rayCast, cc.PhysicsWorld, function() end, { x = 0, y = 0 }, { x = 1, y = 1 } },
    { "queryRect on nil", cc.PhysicsWorld.queryRect, nil, function() end, { x = 0, y = 0, width = 1, height = 1 } },
    { "getScene on a node", cc.PhysicsWorld.getScene, node },
    { "getJoints on a shape", cc.PhysicsBody.getJoints, shape },
    { "box getPoints on a circle", cc.PhysicsShapeBox.getPoints, shape },
    { "chain getPoints on a box", cc.PhysicsShapeEdgeChain.getPoints, cc.PhysicsShapeBox:create({ width = 1, height = 1 }) },
    { "registerScriptHandler on a node", cc.EventListenerPhysicsContact.registerScriptHandler, node, function() end, 53 },
  }
  for _, c in ipairs(calls) do
    local ok = pcall(c[2], unpack(c, 3, table.maxn(c)))
    t.check(not ok, where(c[1] .. " is refused"))
  end
end

t.at_frames({
  [3] = function()
    queries()
    getters()
    point_lists()
    contact_handlers()
    wrong_objects()
    t.done()
  end,
})
cc.Director:getInstance():runWithScene(scene)
