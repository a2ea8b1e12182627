-- The road finder against a plain model of its rules, over seeded random grids: walkable points
-- (some outside the grid, some fractional), thin walls, blocked starts that snap, blocked and
-- outside goals, grids that change between searches and a second finder that blocks them all.
-- Every answer of "NewAStar:selectRoad" (road entries in order, the last argument, or the error)
-- must match the model's. Replay one seed with ROAD_SEED=N.
local t = require("harness")
local seeded = require("seeded")

local ROWS, COLUMNS = 91, 49

local function trunc(v)
  if v ~= v or v >= 2147483648 or v < -2147483648 then return -2147483648 end
  return v >= 0 and math.floor(v) or -math.floor(-v)
end
local function idiv(a, b) return trunc(a / b) end -- C integer division, toward zero

local function clickCell(v) return math.floor(v / 16) + 1 end
local function roadCell(v) return idiv(v + 8, 16) end
local function pixel(k) return 16 * k - 8 end
local function inGrid(r, c) return r >= 0 and r < ROWS and c >= 0 and c < COLUMNS end

-- The model: blocked[r][c] is true or false; the search keeps its own fields per cell.
local model = {}

function model.reset()
  model.blocked = {}
  for r = 0, ROWS - 1 do
    model.blocked[r] = {}
    for c = 0, COLUMNS - 1 do model.blocked[r][c] = true end
  end
end

function model.walkable(points)
  for _, p in ipairs(points) do
    local r, c = roadCell(trunc(p[1])), roadCell(trunc(p[2]))
    if inGrid(r, c) then model.blocked[r][c] = false end
  end
end

-- The open list: a binary heap of cells on g + h, each cell knowing its position.
local function newHeap(cells)
  local h = { n = 0 }
  local function key(i) local c = cells[h[i]]; return c.g + c.h end
  local function place(i, id) h[i] = id; cells[id].index = i end
  function h.push(id)
    local i = h.n
    h.n = h.n + 1
    place(i, id)
    while i > 0 do
      local parent = math.floor((i - 1) / 2)
      if not (key(i) < key(parent)) then break end
      local a, b = h[i], h[parent]
      place(i, b); place(parent, a)
      i = parent
    end
  end
  function h.pop()
    local last = h[h.n - 1]
    cells[h[0]].index = -1
    h.n = h.n - 1
    if h.n == 0 then h[0] = nil; return end
    place(0, last)
    h[h.n] = nil
    local i = 0
    while true do
      local l, r = 2 * i + 1, 2 * i + 2
      if l >= h.n then break end
      local child = l
      if r < h.n and key(r) < key(l) then child = r end
      if not (key(child) < key(i)) then break end
      local a, b = h[i], h[child]
      place(i, b); place(child, a)
      i = child
    end
  end
  function h.update(i)
    while i > 0 do
      local parent = math.floor((i - 1) / 2)
      local a, b = h[i], h[parent]
      place(i, b); place(parent, a)
      i = parent
    end
    local id = h[0]
    h.pop()
    h.push(id)
  end
  return h
end

-- Answers "error", "none" or the list of {x, y} pixel entries, goal first.
function model.select(x1, y1, x2, y2)
  x1, y1, x2, y2 = trunc(x1), trunc(y1), trunc(x2), trunc(y2)
  local r0, c0 = clickCell(x1), clickCell(y1)
  local rg, cg = clickCell(x2), clickCell(y2)
  if not inGrid(r0, c0) then return "error" end
  if not inGrid(rg, cg) then return "none" end
  if model.blocked[r0][c0] then
    local best, br, bc = 100.0, r0, c0
    for dr = -3, 3 do
      for dc = -3, 3 do
        local r, c = r0 + dr, c0 + dc
        if inGrid(r, c) and not model.blocked[r][c] then
          local d = math.sqrt(dr * dr + dc * dc)
          if d < best then best, br, bc = d, r, c end
        end
      end
    end
    r0, c0 = br, bc
  end
  local cells = {}
  local function cell(r, c)
    local id = r * COLUMNS + c
    cells[id] = cells[id] or { r = r, c = c, state = 0, index = -1 }
    return cells[id], id
  end
  local function estimate(r, c) return 10 * (math.abs(rg - r) + math.abs(cg - c)) end
  local open = newHeap(cells)
  local s, sid = cell(r0, c0)
  s.g, s.h, s.state = 0, estimate(r0, c0), 1
  open.push(sid)
  local goalId = rg * COLUMNS + cg
  while open.n > 0 do
    local id = open[0]
    if id == goalId then
      local road, at = {}, cells[id]
      while at do
        road[#road + 1] = { pixel(at.r), pixel(at.c) }
        at = at.parent
      end
      return road
    end
    open.pop()
    local p = cells[id]
    p.state = 2
    for dr = -1, 1 do
      for dc = -1, 1 do
        local r, c = p.r + dr, p.c + dc
        if inGrid(r, c) and not model.blocked[r][c] then
          local n, nid = cell(r, c)
          if n.state ~= 2 then
            local g = p.g + ((dr ~= 0 and dc ~= 0) and 14 or 10)
            if n.state == 0 then
              n.parent, n.h, n.g, n.state = p, estimate(r, c), g, 1
              open.push(nid)
            elseif g < n.g then
              n.parent, n.g = p, g
              open.update(n.index)
            end
          end
        end
      end
    end
  end
  return "none"
end

-- The host's answer in the model's form.
local function host(finder, x1, y1, x2, y2)
  local ok, result = pcall(finder.selectRoad, finder, x1, y1, x2, y2)
  if not ok then
    t.check(tostring(result):find("lies outside the road grid", 1, true), tostring(result))
    return "error"
  end
  if type(result) ~= "table" then
    t.equal(result, y2, "without a road, the last argument")
    return "none"
  end
  return result
end

local function describe(answer)
  if type(answer) ~= "table" then return answer end
  local parts = {}
  for i, p in ipairs(answer) do parts[i] = p[1] .. "," .. p[2] end
  return #answer .. " entries: " .. table.concat(parts, " ")
end

-- A random pixel coordinate of a cell of the grid (sometimes just outside it, or fractional).
local function coordinate(g, cells)
  local k = g.int(-1, cells)
  local v = 16 * (k - 1) + g.int(0, 15)
  if g.chance(0.1) then v = v + g.int(0, 99) / 100 end
  if g.chance(0.05) then v = -v end
  return v
end

local function randomGrid(g, finder)
  model.reset()
  local points = {}
  local kind = g.int(1, 4)
  if kind == 1 then -- open with scattered blocks
    local density = g.int(50, 95) / 100
    for r = 0, ROWS - 1 do
      for c = 0, COLUMNS - 1 do
        if g.chance(density) then points[#points + 1] = { pixel(r) + g.int(-8, 7), pixel(c) + g.int(-8, 7) } end
      end
    end
  elseif kind == 2 then -- open, with thin walls that leave gaps
    for r = 0, ROWS - 1 do
      for c = 0, COLUMNS - 1 do
        if r % 6 ~= 3 or g.chance(0.05) then points[#points + 1] = { pixel(r), pixel(c) } end
      end
    end
  elseif kind == 3 then -- a small region, the rest blocked
    local r1, c1 = g.int(0, ROWS - 1), g.int(0, COLUMNS - 1)
    for r = r1, math.min(ROWS - 1, r1 + g.int(0, 12)) do
      for c = c1, math.min(COLUMNS - 1, c1 + g.int(0, 12)) do
        if g.chance(0.8) then points[#points + 1] = { pixel(r), pixel(c) } end
      end
    end
  else -- random points anywhere, some outside the grid
    for _ = 1, g.int(0, 800) do
      points[#points + 1] = { g.int(-40, 16 * ROWS + 40), g.int(-40, 16 * COLUMNS + 40) + g.int(0, 9) / 10 }
    end
  end
  model.walkable(points)
  t.equal(finder:setWalkableGrid(points, g.chance(0.5) or nil), finder, "setWalkableGrid")
end

local function run(seed)
  local g = seeded.generator(seed)
  local finders = { NewAStar:new() }
  model.reset()
  randomGrid(g, finders[1])
  for query = 1, 6 do
    local finder = g.pick(finders) -- every finder searches the one shared grid
    local x1, y1 = coordinate(g, ROWS), coordinate(g, COLUMNS)
    local x2, y2 = coordinate(g, ROWS), coordinate(g, COLUMNS)
    if g.chance(0.1) then x2, y2 = x1 + g.int(-15, 15), y1 end -- often the same cell
    if g.chance(0.5) then -- a walkable goal, when there is one
      local free = {}
      for r = 0, ROWS - 1 do
        for c = 0, COLUMNS - 1 do
          if not model.blocked[r][c] then free[#free + 1] = { r, c } end
        end
      end
      if #free > 0 then
        local cell = g.pick(free)
        x2, y2 = 16 * (cell[1] - 1) + g.int(0, 15), 16 * (cell[2] - 1) + g.int(0, 15)
      end
    end
    local want = model.select(x1, y1, x2, y2)
    local got = host(finder, x1, y1, x2, y2)
    if describe(got) ~= describe(want) then
      error(string.format("seed %d query %d: selectRoad(%s, %s, %s, %s)\n  host  %s\n  model %s",
        seed, query, x1, y1, x2, y2, describe(got), describe(want)), 0)
    end
    local change = g.int(1, 5)
    if change == 1 then -- more walkable cells: the grid keeps its earlier ones
      local points = {}
      for _ = 1, g.int(1, 200) do points[#points + 1] = { g.int(0, 16 * ROWS), g.int(0, 16 * COLUMNS) } end
      model.walkable(points)
      finder:setWalkableGrid(points, nil)
    elseif change == 2 then -- a new finder blocks the shared grid again
      finders[#finders + 1] = NewAStar:new()
      model.reset()
      randomGrid(g, g.pick(finders))
    elseif change == 3 then -- the search fields go, the walkable cells stay
      finder:resetMap()
      finder:initData()
    elseif change == 4 and g.chance(0.3) then -- blocked again, whatever the numbers
      if g.chance(0.5) then
        t.equal(finder:initMap(), finder, "initMap")
      else
        t.equal(finder:setGridNums(g.int(-5, 200), g.int(-5, 200)), finder, "setGridNums")
      end
      model.reset()
      randomGrid(g, finder)
    end
  end
end

local only = tonumber(os.getenv("ROAD_SEED") or "")
if only then
  run(only)
else
  for seed = 1, 150 do run(seed) end
end
