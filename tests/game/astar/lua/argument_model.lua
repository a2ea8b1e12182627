-- The path finders' script entries against the rules of their argument checks, over seeded
-- random argument lists: the count first (the method, static and two-count texts), then each
-- argument's reader (integers and numbers take numbers and numeric strings, booleans take nil
-- and booleans, objects take nil and objects of their class, points and point lists take
-- tables), naming the binding on a failed conversion; a call that passes both raises nothing.
-- Replay one seed with ARGUMENT_SEED=N.
local t = require("harness")
local seeded = require("seeded")

local node = ANode:create(1, 1)
local grid = AStarNodeGrid:create(3, 3)
local objects = {
  ANode = node,
  AStarNodeGrid = grid,
  AStar = AStar:create(),
  Binary = Binary:create(),
  CCArray = CCArray:create(),
  NewAStar = NewAStar:new(),
}

-- Each row: class, function, kind, the argument readers. Kinds: "member", "static", "pair"
-- (none or both arguments), "under" (the last argument may be left out).
local rows = {
  { "ANode", "create", "pair", { "int", "int" } },
  { "ANode", "getDistanceTo", "member", { "ANode" } },
  { "ANode", "getParent", "member", {} },
  { "ANode", "getX", "member", {} },
  { "ANode", "getY", "member", {} },
  { "ANode", "init", "member", {} },
  { "ANode", "posEquals", "member", { "ANode" } },
  { "ANode", "setParent", "member", { "ANode" } },
  { "AStar", "create", "static", {} },
  { "AStar", "findPath", "member", { "AStarNodeGrid" } },
  { "AStar", "floyd", "member", {} },
  { "AStar", "getCount", "member", {} },
  { "AStar", "getFloydPath", "member", {} },
  { "AStar", "getNodeAtIndex", "member", { "int" } },
  { "AStar", "init", "member", {} },
  { "AStar", "search", "member", {} },
  { "AStarMathUtil", "getSlope", "static", { "point", "point" } },
  { "AStarNodeGrid", "create", "pair", { "int", "int" } },
  { "AStarNodeGrid", "calculateBuriedDepth", "member", {} },
  { "AStarNodeGrid", "findReplacer", "member", { "ANode", "ANode" } },
  { "AStarNodeGrid", "getEndNode", "member", {} },
  { "AStarNodeGrid", "getStartNode", "member", {} },
  { "AStarNodeGrid", "getNode", "member", { "int", "int" } },
  { "AStarNodeGrid", "getNodesUnderPoint", "under", { "number", "number", "CCArray" } },
  { "AStarNodeGrid", "getNumCols", "member", {} },
  { "AStarNodeGrid", "getNumRows", "member", {} },
  { "AStarNodeGrid", "hasBarrier", "member", { "int", "int", "int", "int" } },
  { "AStarNodeGrid", "init", "member", {} },
  { "AStarNodeGrid", "setEndNode", "member", { "int", "int" } },
  { "AStarNodeGrid", "setStartNode", "member", { "int", "int" } },
  { "AStarNodeGrid", "setSize", "member", { "int", "int" } },
  { "AStarNodeGrid", "setWalkable", "member", { "int", "int", "bool" } },
  { "Binary", "create", "static", {} },
  { "Binary", "compareTwoNodes", "member", { "ANode", "ANode" } },
  { "Binary", "getLength", "member", {} },
  { "Binary", "indexOf", "member", { "ANode" } },
  { "Binary", "init", "member", {} },
  { "Binary", "push", "member", { "ANode" } },
  { "Binary", "updateNode", "member", { "ANode" } },
  { "Binary", "shift", "member", {} },
  { "Binary", "toString", "member", {} },
  { "NewAStar", "clickPosConvertToIndex", "member", { "int" } },
  { "NewAStar", "roadConvertToIndex", "member", { "int" } },
  { "NewAStar", "initData", "member", {} },
  { "NewAStar", "initMap", "member", {} },
  { "NewAStar", "resetMap", "member", {} },
  { "NewAStar", "selectRoad", "member", { "int", "int", "int", "int" } },
  { "NewAStar", "setGridNums", "member", { "int", "int" } },
  { "NewAStar", "setWalkableGrid", "member", { "points", "any" } },
}

-- The values drawn for arguments, by name.
local values = {
  three = 3, half = 2.5, zero = 0, numeric = "4", word = "a", yes = true, no = false,
  empty = {}, point = { x = 1, y = 2 }, fn = print,
  node = node, grid = grid, astar = objects.AStar, heap = objects.Binary,
  array = objects.CCArray, finder = objects.NewAStar,
}
local names = {}
for name in pairs(values) do names[#names + 1] = name end
table.sort(names)
names[#names + 1] = "nil"

local objectKinds = { ANode = "node", AStarNodeGrid = "grid", CCArray = "array" }

-- true, false, or "either" (a nil object: what the function makes of no object is its own).
local function accepts(reader, name)
  local v = values[name]
  if reader == "any" then return true end
  if reader == "int" or reader == "number" then
    return type(v) == "number" or (type(v) == "string" and tonumber(v) ~= nil)
  end
  if reader == "bool" then return name == "nil" or type(v) == "boolean" end
  if reader == "point" or reader == "points" then return type(v) == "table" end
  if name == "nil" then return "either" end
  return name == objectKinds[reader]
end

local unit = { NewAStar = "newastar" }

local function expected(row, args)
  local class, fn, kind, readers = row[1], row[2], row[3], row[4]
  local luaName = class .. ":" .. fn
  local n = #args
  if kind == "member" and n ~= #readers then
    return string.format("%s has wrong number of arguments: %d, was expecting %d \n", luaName, n, #readers)
  elseif kind == "static" and n ~= #readers then
    return string.format("%s has wrong number of arguments: %d, was expecting %d\n ", luaName, n, #readers)
  elseif kind == "pair" and n ~= 0 and n ~= 2 then
    return string.format("%s has wrong number of arguments: %d, was expecting 2", luaName, n)
  elseif kind == "under" and n ~= 2 and n ~= 3 then
    return string.format("%s has wrong number of arguments: %d, was expecting 2 \n", luaName, n)
  end
  local verdict = true
  for i = 1, n do
    local ok = accepts(readers[i], args[i])
    if ok == false then
      return string.format("invalid arguments in function 'lua_%s_%s_%s'", unit[class] or "astar", class, fn)
    end
    if ok == "either" then verdict = "either" end
  end
  -- A point list whose values are no points is the finder's own to refuse.
  if fn == "setWalkableGrid" and args[1] == "point" then verdict = "either" end
  -- No grid to search: false, not an error.
  if fn == "findPath" and args[1] == "nil" then verdict = true end
  return verdict
end

local function run(seed)
  local g = seeded.generator(seed)
  for _, row in ipairs(rows) do
    local readers = row[4]
    for _ = 1, 6 do
      local n = g.chance(0.6) and #readers or g.int(0, #readers + 1)
      if row[3] == "under" and g.chance(0.5) then n = 2 end
      local args = {}
      for i = 1, n do
        -- Mostly a value of the reader's own kind, so that the later readers are reached.
        local reader = readers[i]
        local name = g.pick(names)
        if g.chance(0.6) then
          if objectKinds[reader] then
            name = objectKinds[reader]
          elseif reader == "int" or reader == "number" then
            name = g.pick({ "three", "half", "zero", "numeric" })
          elseif reader == "bool" then
            name = g.pick({ "yes", "no", "nil" })
          elseif reader == "point" or reader == "points" then
            name = g.pick({ "empty", "point" })
          end
        end
        args[i] = name
      end
      local want = expected(row, args)
      local call = { n = n }
      for i = 1, n do call[i] = values[args[i]] end
      local target = (row[3] == "member" or row[3] == "under") and objects[row[1]] or _G[row[1]]
      local ok, err = pcall(target[row[2]], target, unpack(call, 1, n))
      local what = string.format("seed %d: %s:%s(%s)", seed, row[1], row[2], table.concat(args, ", "))
      if want == "either" then
        t.check(ok or type(err) == "string", what)
      elseif type(want) == "string" then
        t.check(not ok, what .. " raised nothing, expected " .. string.format("%q", want))
        t.equal(err, want, what)
      else
        t.check(ok, what .. " raised " .. tostring(err))
      end
    end
  end
end

-- The class functions of "cc.Ref" reach only the grid: the other classes' Lua base is declared
-- by no registration.
t.check(grid.retain ~= nil and grid.getReferenceCount ~= nil, "a grid reaches cc.Ref's functions")
for _, object in ipairs({ node, objects.AStar, objects.Binary }) do
  t.equal(object.retain, nil, tolua.type(object) .. " reaches no cc.Ref function")
end
for n = 1, 2 do
  t.fails_exactly(string.format("NewAStar:NewAStar has wrong number of arguments: %d, was expecting 0 \n", n),
    NewAStar.new, NewAStar, unpack({ 5, 5 }, 1, n))
end

local only = tonumber(os.getenv("ARGUMENT_SEED") or "")
if only then
  run(only)
else
  for seed = 1, 40 do run(seed) end
end
