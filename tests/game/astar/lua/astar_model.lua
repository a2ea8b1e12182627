-- The grid path finder against a plain model of its rules, over seeded random grids (open,
-- scattered blocks, thin walls with gaps, solid), driven through the script interface: found or
-- not, the exact path (tie order included), every node's parent, the smoothed path, searches
-- continued with "search", the line-of-sight test, the nodes under a point, replacers with their
-- buried depths, and heaps of searched nodes, while the grid changes between searches (cells
-- opened and closed, nodes reset by "init", the grid rebuilt by "setSize").
-- Replay one seed with ASTAR_SEED=N.
require("harness") -- the shared test setup (temporary files in the test's folder)
local seeded = require("seeded")
local ffi = require("ffi")

-- Single precision, as the finder computes: every operation is rounded to a float.
local box = ffi.new("float[1]")
local function F(v)
  box[0] = v
  return box[0]
end
local DIAGONAL = F(math.sqrt(2))

local function trunc(v) return v >= 0 and math.floor(v) or -math.floor(-v) end

---------------------------------------------------------------------------------------------
-- The model.

local function newNode(x, y)
  return { x = x, y = y, walk = false, depth = -1, f = 0, g = 0, h = 0, parent = nil }
end

local function newGrid()
  return { cols = 0, rows = 0, nodes = {} }
end

local function setSize(grid, cols, rows)
  grid.cols, grid.rows, grid.nodes = cols, rows, {}
  for x = 0, cols - 1 do
    grid.nodes[x] = {}
    for y = 0, rows - 1 do grid.nodes[x][y] = newNode(x, y) end
  end
  grid.start, grid.goal = nil, nil
end

local function nodeAt(grid, x, y)
  if x < 0 or x >= grid.cols or y < 0 or y >= grid.rows then return nil end
  return grid.nodes[x][y]
end

local function walkable(grid, x, y)
  local n = nodeAt(grid, x, y)
  return n ~= nil and n.walk
end

local function measure(grid, n, limit)
  for i = 1, limit do
    for x = math.max(0, n.x - i), math.min(grid.cols - 1, n.x + i) do
      for y = math.max(0, n.y - i), math.min(grid.rows - 1, n.y + i) do
        local q = grid.nodes[x][y]
        if q ~= n and q.walk then return i end
      end
    end
  end
  return limit + 1
end

local function calculateBuriedDepth(grid)
  local limit = math.max(grid.cols, grid.rows)
  for x = 0, grid.cols - 1 do
    for y = 0, grid.rows - 1 do
      local n = grid.nodes[x][y]
      n.depth = n.walk and 0 or measure(grid, n, limit)
    end
  end
end

local function distance(a, b) return F(math.sqrt((b.x - a.x) ^ 2 + (b.y - a.y) ^ 2)) end

local function findReplacer(grid, from, to)
  if to.walk then return to end
  if to.depth == -1 then to.depth = measure(grid, to, math.max(grid.cols, grid.rows)) end
  local e, best, bestDistance = to.depth, nil, nil
  for x = math.max(0, to.x - e), math.min(grid.cols - 1, to.x + e) do
    for y = math.max(0, to.y - e), math.min(grid.rows - 1, to.y + e) do
      local q = grid.nodes[x][y]
      if q.walk then
        local d = distance(q, from)
        if best == nil or d < bestDistance then best, bestDistance = q, d end
      end
    end
  end
  return best
end

-- The cells touching a point, in their order (coordinates truncated toward zero).
local function cellsUnderPoint(grid, x, y)
  x, y = F(x), F(y)
  local out = {}
  if not (math.abs(x) < 1e9 and math.abs(y) < 1e9) then return out end
  local xi, yi = trunc(x), trunc(y)
  local wholeX, wholeY = x == xi, y == yi
  local function at(cx, cy)
    local n = nodeAt(grid, cx, cy)
    if n then out[#out + 1] = n end
  end
  if wholeX and wholeY then
    at(xi - 1, yi - 1); at(xi, yi - 1); at(xi - 1, yi); at(xi, yi)
  elseif wholeX then
    at(xi - 1, yi); at(xi, yi)
  elseif wholeY then
    at(xi, yi - 1); at(xi, yi)
  else
    at(xi, yi)
  end
  return out
end

local function hasBarrier(grid, x1, y1, x2, y2)
  if x1 == x2 and y1 == y2 then return false end
  if not walkable(grid, x2, y2) then return true end
  local ax, ay, bx, by = x1 + 0.5, y1 + 0.5, x2 + 0.5, y2 + 0.5
  local alongX = math.abs(x2 - x1) > math.abs(y2 - y1)
  local line
  if alongX then
    if ay == by then
      line = function() return ay end
    else
      local k = F((ay - by) / (ax - bx))
      local b = F(ay - F(k * ax))
      line = function(v) return F(F(k * v) + b) end
    end
  else
    if ax == bx then
      line = function() return ax end
    else
      local k = F((ay - by) / (ax - bx))
      local b = F(ay - F(k * ax))
      line = function(v) return F(F(v - b) / k) end
    end
  end
  local from = alongX and math.min(x1, x2) or math.min(y1, y2)
  local to = alongX and math.max(x1, x2) or math.max(y1, y2)
  local samples = { from + 0.5 }
  for v = from + 1, to do samples[#samples + 1] = v end
  for _, v in ipairs(samples) do
    local w = line(v)
    local px, py = v, w
    if not alongX then px, py = w, v end
    for _, n in ipairs(cellsUnderPoint(grid, px, py)) do
      if not n.walk then return true end
    end
  end
  return false
end

-- The heap of nodes on their f as it is at each comparison.
local function newHeap()
  return { items = {} } -- 1-based Lua array of the 0-based heap
end

local function heapIndexOf(heap, node)
  for i, n in ipairs(heap.items) do
    if n == node then return i - 1 end
  end
  return -1
end

local function siftUp(heap, index)
  local items = heap.items
  local node = items[index + 1]
  local n = index + 1
  while n >= 2 do
    local parent = items[math.floor(n / 2)]
    if not (parent.f > node.f) then break end
    items[n] = parent
    n = math.floor(n / 2)
  end
  items[n] = node
end

local function heapPush(heap, node)
  heap.items[#heap.items + 1] = node
  siftUp(heap, #heap.items - 1)
end

local function heapShift(heap)
  local items = heap.items
  if #items == 0 then return nil end
  local top = items[1]
  local last = table.remove(items)
  if #items == 0 then return top end
  items[1] = last
  local i, count = 0, #items
  while true do
    local left = 2 * i + 1
    if left >= count then break end
    local child = left
    if left + 1 < count and not (items[left + 2].f > items[left + 1].f) then child = left + 1 end
    if not (last.f > items[child + 1].f) then break end
    items[i + 1] = items[child + 1]
    i = child
  end
  items[i + 1] = last
  return top
end

local function heapUpdate(heap, node)
  local i = heapIndexOf(heap, node)
  if i >= 0 then siftUp(heap, i) end
end

local function heapText(heap)
  local parts = {}
  for i, n in ipairs(heap.items) do parts[i] = string.format("%f", n.f) end
  return table.concat(parts, ",")
end

-- The finder.
local function newFinder()
  return {}
end

local function estimate(n, goal)
  local dx, dy = math.abs(n.x - goal.x), math.abs(n.y - goal.y)
  local m = math.min(dx, dy)
  return F((dx + dy - 2 * m) + F(DIAGONAL * m))
end

local function search(finder)
  if not finder.prepared or finder.grid.layout ~= finder.layout then return false end
  local grid, open, closed, goal = finder.grid, finder.open, finder.closed, finder.goal
  local p = finder.start
  while p ~= goal do
    for x = math.max(0, p.x - 1), math.min(p.x + 1, grid.cols - 1) do
      for y = math.max(0, p.y - 1), math.min(p.y + 1, grid.rows - 1) do
        local r = grid.nodes[x][y]
        if r ~= p and r.walk and (walkable(grid, p.x, y) or walkable(grid, x, p.y)) then
          local step = (x == p.x or y == p.y) and 1 or DIAGONAL
          local g = F(step + p.g)
          local h = estimate(r, goal)
          local f = F(g + h)
          local inOpen = heapIndexOf(open, r) >= 0
          if not inOpen and heapIndexOf(closed, r) < 0 then
            r.g, r.f, r.h, r.parent = g, f, h, p
            heapPush(open, r)
          elseif f < r.f then
            r.g, r.f, r.h, r.parent = g, f, h, p
            if inOpen then heapUpdate(open, r) end
          end
        end
      end
    end
    heapPush(closed, p)
    if #open.items == 0 then return false end
    p = heapShift(open)
  end
  local path, seen = { goal }, { [goal] = true }
  local n = goal
  while n ~= finder.start do
    n = n.parent
    if n == nil or seen[n] then break end
    seen[n] = true
    table.insert(path, 1, n)
  end
  finder.path = path
  return true
end

local function findPath(finder, grid)
  finder.grid = grid
  finder.open, finder.closed = newHeap(), newHeap()
  finder.start, finder.goal = grid.start, grid.goal
  finder.prepared = finder.start ~= nil and finder.goal ~= nil
  if not finder.prepared then return false end
  finder.layout = grid.layout
  local s = finder.start
  s.g = 0
  s.h = estimate(s, finder.goal)
  s.f = F(s.g + s.h)
  return search(finder)
end

local function floyd(finder)
  local path = finder.path
  if path == nil then return end
  if #path > 2 then
    local function step(i) return path[i + 2].x - path[i + 1].x, path[i + 2].y - path[i + 1].y end
    local dx, dy = step(#path - 2)
    for i = #path - 3, 0, -1 do
      local sx, sy = step(i)
      if sx == dx and sy == dy then
        table.remove(path, i + 2)
      else
        dx, dy = sx, sy
      end
    end
  end
  local i = #path - 1
  while i >= 0 do
    local found
    for j = 0, i - 3 do
      local a, b = path[i + 1], path[j + 1]
      if not hasBarrier(finder.grid, a.x, a.y, b.x, b.y) then
        found = j
        break
      end
    end
    if found then
      for k = i - 1, found + 1, -1 do table.remove(path, k + 1) end
      i = found - 1
    else
      i = i - 1
    end
  end
end

---------------------------------------------------------------------------------------------
-- The host beside the model, and the comparisons.

local function cell(node)
  if node == nil then return "nil" end
  return node:getX() .. "," .. node:getY()
end

local function modelCell(node)
  if node == nil then return "nil" end
  return node.x .. "," .. node.y
end

local function cellsOf(array)
  if array == nil then return "nil" end
  local out = {}
  for i = 0, array:count() - 1 do out[#out + 1] = cell(array:objectAtIndex(i)) end
  return table.concat(out, " ")
end

local function modelCells(list)
  if list == nil then return "nil" end
  local out = {}
  for i, n in ipairs(list) do out[i] = modelCell(n) end
  return table.concat(out, " ")
end

local seed, step -- for the failure message
local function same(got, want, what)
  if got ~= want then
    error(string.format("seed %d step %d, %s:\n  host  %s\n  model %s", seed, step, what,
      tostring(got), tostring(want)), 0)
  end
end

local function hostPath(astar)
  local out = {}
  local count = astar:getCount()
  for i = 0, count - 1 do out[#out + 1] = cell(astar:getNodeAtIndex(i)) end
  same(astar:getNodeAtIndex(count), nil, "the node past the path's end")
  same(astar:getNodeAtIndex(-1), nil, "the node before the path's start")
  local array = astar:getFloydPath()
  same(array and array:count() or 0, count, "the path array's length")
  return count == 0 and (array and "" or "nil") or table.concat(out, " ")
end

local function comparePath(world, k, what)
  same(hostPath(world.astars[k]), modelCells(world.finders[k].path), what)
end

local function compareParents(world)
  local grid, model = world.grid, world.model
  for x = 0, model.cols - 1 do
    for y = 0, model.rows - 1 do
      same(cell(grid:getNode(x, y):getParent()), modelCell(model.nodes[x][y].parent),
        "parent of " .. x .. "," .. y)
    end
  end
end

-- Grids of several kinds.
local function fill(world, g)
  local model, grid = world.model, world.grid
  local kind = g.int(1, 5)
  local density = g.int(55, 95) / 100
  for x = 0, model.cols - 1 do
    for y = 0, model.rows - 1 do
      local open
      if kind == 1 then
        open = true
      elseif kind == 2 then
        open = g.chance(density)
      elseif kind == 3 then -- thin walls with a gap or two
        open = x % 3 ~= 1 or g.chance(0.15)
      elseif kind == 4 then
        open = y % 3 ~= 1 or g.chance(0.15)
      else
        open = g.chance(0.25)
      end
      model.nodes[x][y].walk = open
      grid:setWalkable(x, y, open)
    end
  end
end

local function resize(world, g)
  local cols, rows = g.int(1, 11), g.int(1, 11)
  if g.chance(0.1) then cols, rows = g.int(0, 2) == 0 and 0 or cols, rows end
  world.grid:setSize(cols, rows)
  setSize(world.model, cols, rows)
  world.model.layout = (world.model.layout or 0) + 1
  if cols > 0 and rows > 0 then fill(world, g) end
end

local function randomCell(world, g, margin)
  margin = margin or 0
  local function pick(extent) return g.int(-margin, math.max(extent - 1 + margin, -margin)) end
  return pick(world.model.cols), pick(world.model.rows)
end

local ops = {}

function ops.findPath(world, g)
  local model, grid = world.model, world.grid
  local sx, sy = randomCell(world, g, g.chance(0.05) and 1 or 0)
  local ex, ey = randomCell(world, g, g.chance(0.05) and 1 or 0)
  if g.chance(0.1) then ex, ey = sx, sy end
  if model.cols > 0 and g.chance(0.5) then -- often a walkable goal
    for _ = 1, 10 do
      if walkable(model, ex, ey) then break end
      ex, ey = randomCell(world, g)
    end
  end
  grid:setStartNode(sx, sy)
  grid:setEndNode(ex, ey)
  model.start, model.goal = nodeAt(model, sx, sy), nodeAt(model, ex, ey)
  same(cell(grid:getStartNode()), modelCell(model.start), "start node")
  same(cell(grid:getEndNode()), modelCell(model.goal), "end node")
  local k = g.int(1, 2)
  same(world.astars[k]:findPath(grid), findPath(world.finders[k], model),
    string.format("findPath from %d,%d to %d,%d found", sx, sy, ex, ey))
  comparePath(world, k, "path")
  compareParents(world)
end

-- Goes on from a finder's lists, also after the other finder has searched the same nodes.
function ops.search(world, g)
  local k = g.int(1, 2)
  same(world.astars[k]:search(), search(world.finders[k]), "search again")
  comparePath(world, k, "path of the search again")
  compareParents(world)
end

function ops.floyd(world, g)
  local k = g.int(1, 2)
  local before = modelCells(world.finders[k].path)
  same(world.astars[k]:floyd(), world.astars[k], "floyd's result")
  floyd(world.finders[k])
  comparePath(world, k, "smoothed path of " .. before)
end

function ops.setWalkable(world, g)
  for _ = 1, g.int(1, 4) do
    local x, y = randomCell(world, g, 1)
    local open = g.chance(0.5)
    world.grid:setWalkable(x, y, open)
    local n = nodeAt(world.model, x, y)
    if n then n.walk = open end
  end
end

-- Scripts may edit the path array they are given: the finder smooths what it then holds.
function ops.editPath(world, g)
  local k = g.int(1, 2)
  local path, array = world.finders[k].path, world.astars[k]:getFloydPath()
  if path == nil or #path < 2 then return end
  if g.chance(0.5) then
    local i = g.int(0, #path - 1)
    array:removeObjectAtIndex(i, true)
    table.remove(path, i + 1)
  else
    local i, j = g.int(0, #path - 1), g.int(0, #path - 1)
    array:exchangeObjectAtIndex(i, j)
    path[i + 1], path[j + 1] = path[j + 1], path[i + 1]
  end
end

function ops.initFinder(world, g)
  local k = g.int(1, 2)
  same(world.astars[k]:init(), true, "a finder's init")
  world.finders[k].path = nil
end

function ops.initNode(world, g)
  local x, y = randomCell(world, g)
  local n = nodeAt(world.model, x, y)
  if not n then return end
  same(world.grid:getNode(x, y):init(), true, "init")
  n.walk, n.depth, n.parent = false, -1, nil
end

function ops.setParent(world, g)
  local x, y = randomCell(world, g)
  local px, py = randomCell(world, g)
  local n, p = nodeAt(world.model, x, y), nodeAt(world.model, px, py)
  if not (n and p) then return end
  local node = world.grid:getNode(x, y)
  same(node:setParent(world.grid:getNode(px, py)), node, "setParent's result")
  n.parent = p
end

function ops.resize(world, g)
  resize(world, g)
  same(world.grid:getNumCols(), world.model.cols, "columns")
  same(world.grid:getNumRows(), world.model.rows, "rows")
  same(world.grid:getStartNode(), nil, "start node of a rebuilt grid")
end

function ops.depths(world)
  same(world.grid:calculateBuriedDepth(), world.grid, "calculateBuriedDepth's result")
  calculateBuriedDepth(world.model)
end

function ops.replacer(world, g)
  local model, grid = world.model, world.grid
  if model.cols == 0 or model.rows == 0 then return end
  for _ = 1, 3 do
    local fx, fy = randomCell(world, g)
    local tx, ty = randomCell(world, g)
    local from, to = grid:getNode(fx, fy), grid:getNode(tx, ty)
    local mFrom, mTo = model.nodes[fx][fy], model.nodes[tx][ty]
    if g.chance(0.2) then -- a node of no grid, anywhere near it
      fx, fy = randomCell(world, g, 4)
      from, mFrom = ANode:create(fx, fy), newNode(fx, fy)
    end
    if g.chance(0.15) then -- a blocked goal of no grid, measured where it lies
      tx, ty = randomCell(world, g, 3)
      to, mTo = ANode:create(tx, ty), newNode(tx, ty)
    end
    local got = grid:findReplacer(from, to)
    local want = findReplacer(model, mFrom, mTo)
    same(cell(got), modelCell(want), string.format("replacer of %d,%d from %d,%d", tx, ty, fx, fy))
    if got then same(got == grid:getNode(want.x, want.y), true, "the replacer is the grid's node") end
  end
end

function ops.barrier(world, g)
  for _ = 1, 8 do
    local x1, y1 = randomCell(world, g, g.chance(0.1) and 2 or 0)
    local x2, y2 = randomCell(world, g, g.chance(0.1) and 2 or 0)
    same(world.grid:hasBarrier(x1, y1, x2, y2), hasBarrier(world.model, x1, y1, x2, y2),
      string.format("hasBarrier(%d, %d, %d, %d)", x1, y1, x2, y2))
  end
end

function ops.underPoint(world, g)
  local model, grid = world.model, world.grid
  for _ = 1, 4 do
    local function coordinate(extent)
      local v = g.int(-2, extent + 1)
      local frac = g.pick({ 0, 0, 0.5, 0.25, 0.3, 0.999 })
      return g.chance(0.5) and v + frac or v - frac
    end
    local x, y = coordinate(model.cols), coordinate(model.rows)
    local want = cellsUnderPoint(model, x, y)
    if g.chance(0.3) then
      local except, keep, array = {}, {}, CCArray:create()
      for _, n in ipairs(want) do
        if g.chance(0.5) then except[n] = true; array:addObject(grid:getNode(n.x, n.y)) end
      end
      for _, n in ipairs(want) do
        if not except[n] then keep[#keep + 1] = n end
      end
      same(cellsOf(grid:getNodesUnderPoint(x, y, array)), modelCells(keep),
        string.format("nodes under %s, %s but some", x, y))
    else
      same(cellsOf(grid:getNodesUnderPoint(x, y)), modelCells(want),
        string.format("nodes under %s, %s", x, y))
    end
  end
end

-- Heaps of the grid's nodes, whose f the searches write.
function ops.heap(world, g)
  local model, grid = world.model, world.grid
  if model.cols == 0 or model.rows == 0 then return end
  local k = g.int(1, 2)
  local heap, mHeap = world.heaps[k], world.mHeaps[k]
  for _ = 1, g.int(1, 8) do
    local x, y = randomCell(world, g)
    local node, mNode = grid:getNode(x, y), model.nodes[x][y]
    local what = g.int(1, 6)
    if what <= 2 then
      same(heap:push(node), heap, "push's result")
      heapPush(mHeap, mNode)
    elseif what == 3 then
      same(cell(heap:shift()), modelCell(heapShift(mHeap)), "shift")
    elseif what == 4 then
      heap:updateNode(node)
      heapUpdate(mHeap, mNode)
    elseif what == 5 then
      same(heap:indexOf(node), heapIndexOf(mHeap, mNode), "indexOf " .. x .. "," .. y)
    else
      local x2, y2 = randomCell(world, g)
      same(heap:compareTwoNodes(node, grid:getNode(x2, y2)), model.nodes[x2][y2].f > mNode.f,
        "compareTwoNodes")
    end
  end
  same(heap:getLength(), #mHeap.items, "heap length")
  same(heap:toString(), heapText(mHeap), "heap")
  if g.chance(0.1) then
    same(heap:init(), true, "a heap's init")
    world.mHeaps[k] = newHeap()
  end
end

local weights = {
  { "findPath", 6 }, { "search", 1 }, { "initFinder", 1 }, { "editPath", 1 }, { "floyd", 3 }, { "setWalkable", 3 }, { "initNode", 1 },
  { "setParent", 1 }, { "resize", 1 }, { "depths", 1 }, { "replacer", 2 }, { "barrier", 2 },
  { "underPoint", 1 }, { "heap", 2 },
}
local bag = {}
for _, w in ipairs(weights) do
  for _ = 1, w[2] do bag[#bag + 1] = w[1] end
end

local function run(s)
  seed = s
  local g = seeded.generator(s)
  local world = {
    grid = AStarNodeGrid:create(),
    model = newGrid(),
    astars = { AStar:create(), AStar:create() },
    finders = { newFinder(), newFinder() },
    heaps = { Binary:create(), Binary:create() },
    mHeaps = { newHeap(), newHeap() },
  }
  world.model.layout = 0
  resize(world, g)
  for i = 1, 30 do
    step = i
    local name = g.pick(bag)
    ops[name](world, g)
  end
end

-- The two single-precision measures a script reads directly: the distance between two nodes
-- and the slope between two points.
local function measures(s)
  seed, step = s, 0
  local g = seeded.generator(s)
  for _ = 1, 20 do
    local big = g.chance(0.3) and 100000 or 20
    local x1, y1, x2, y2 = g.int(-big, big), g.int(-big, big), g.int(-big, big), g.int(-big, big)
    local dx, dy = F(x2 - x1), F(y2 - y1)
    local want = F(math.sqrt(F(F(dx * dx) + F(dy * dy))))
    same(ANode:create(x1, y1):getDistanceTo(ANode:create(x2, y2)), want,
      string.format("distance from %d,%d to %d,%d", x1, y1, x2, y2))
    local a = { x = x1 / 4, y = y1 / 3 }
    local b = { x = g.chance(0.1) and a.x or x2 / 4, y = g.chance(0.1) and a.y or y2 / 3 }
    local slope = F(F(F(b.y) - F(a.y)) / F(F(b.x) - F(a.x)))
    local got = AStarMathUtil:getSlope(a, b)
    if not (got ~= got and slope ~= slope) then
      same(got, slope, string.format("slope from %s,%s to %s,%s", a.x, a.y, b.x, b.y))
    end
  end
end

local only = tonumber(os.getenv("ASTAR_SEED") or "")
if only then
  run(only)
  measures(only)
else
  for s = 1, 250 do run(s) end
  for s = 1, 20 do measures(s) end
end
