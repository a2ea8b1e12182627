-- Shared by the node touch tests: a running scene, nodes built from rows, the recording
-- "EventDispatcher" and a strict reader of the event tables it receives.
local M = {}

local director = cc.Director:getInstance()
M.scene = cc.Scene:create()
director:runWithScene(M.scene)
director:mainLoop()  -- the scene change takes effect in the next frame
assert(M.scene:isRunning(), "the test scene runs")
local height = director:getWinSize().height

-- Rows: {label, parent = label, x, y, w, h, z = local z, gz = global z, visible = false,
-- offscene = true, holder = true (a cc.ProtectedNode), guarded = true (a protected child of its
-- parent), touch = {enabled = true, mode = , swallow = , capture = }} (nodes anchor at their lower
-- left; an off-scene node is made but never added, so it does not run).
function M.build(rows)
  local container = cc.Node:create()
  M.scene:addChild(container)
  local nodes, labels = {}, {}
  for _, row in ipairs(rows) do
    local n = row.holder and cc.ProtectedNode:create() or cc.Node:create()
    n:setContentSize({ width = row[4], height = row[5] })
    n:setPosition(row[2], row[3])
    if row.gz then n:setGlobalZOrder(row.gz) end
    if row.visible == false then n:setVisible(false) end
    if not row.offscene then
      local parent = row.parent and nodes[row.parent] or container
      if row.guarded then parent:addProtectedChild(n, row.z or 0) else parent:addChild(n, row.z or 0) end
    end
    local t = row.touch
    if t then
      if t.mode ~= nil then n:setTouchMode(t.mode) end
      if t.swallow ~= nil then n:setTouchSwallowEnabled(t.swallow) end
      if t.capture ~= nil then n:setTouchCaptureEnabled(t.capture) end
      if t.enabled ~= false then n:setTouchEnabled(true) end
    end
    nodes[row[1]], labels[n] = n, row[1]
  end
  return container, nodes, labels
end

function M.teardown(container, nodes)
  for _, n in pairs(nodes) do n:removeTouchEvent() end
  container:removeFromParent()
end

local function f(v) return string.format("%g", v) end

-- Checks the table's exact keys and value types and returns it in short form:
-- one touch "(x,y)(prevX,prevY)", all touches "[id(x,y)(prevX,prevY) ...]" by rising id.
function M.describe(ev)
  local one = ev.mode == 1
  local expected = one and { name = "string", mode = "number", phase = "string", x = "number", y = "number",
                             prevX = "number", prevY = "number" }
                       or { name = "string", mode = "number", phase = "string", points = "table" }
  for k, v in pairs(ev) do
    assert(expected[k] == type(v), "unexpected key or type in the event: " .. tostring(k) .. "=" .. tostring(v))
  end
  for k in pairs(expected) do assert(ev[k] ~= nil, "the event lacks " .. k) end
  if one then return string.format("(%s,%s)(%s,%s)", f(ev.x), f(ev.y), f(ev.prevX), f(ev.prevY)) end
  local ids = {}
  for k, p in pairs(ev.points) do
    assert(type(k) == "string" and p.id == k, "points are keyed by the id's text, and carry it as text")
    for key, v in pairs(p) do
      assert(key == "id" or ((key == "x" or key == "y" or key == "prevX" or key == "prevY") and type(v) == "number"),
             "unexpected key in a point: " .. tostring(key))
    end
    ids[#ids + 1] = tonumber(k)
  end
  table.sort(ids)
  local parts = {}
  for _, id in ipairs(ids) do
    local p = ev.points[tostring(id)]
    parts[#parts + 1] = string.format("%d(%s,%s)(%s,%s)", id, f(p.x), f(p.y), f(p.prevX), f(p.prevY))
  end
  return "[" .. table.concat(parts, " ") .. "]"
end

-- Installs the recording dispatcher. `answer(label, phaseCode, name)` gives its reply (default true);
-- `act(label, phaseCode, name, node)` may change the scene while an event is delivered.
function M.record(labels, answer, act)
  local log = {}
  cc.Node.EventDispatcher = function(node, phase, ev)
    local label = labels[node] or "?"
    log[#log + 1] = string.format("%s %d %s %s %s", label, phase, ev.name, ev.phase, M.describe(ev))
    assert((phase == 3) == (ev.phase == "capturing"), "phase code and phase word agree")
    if act then act(label, phase, ev.name, node) end
    if answer then return answer(label, phase, ev.name) end
    return true
  end
  return log
end

-- Injects one step: {phase, {{id, x, y}, ...}} with x, y in GL coordinates (origin lower left).
function M.inject(step)
  local touches = {}
  for i, t in ipairs(step[2]) do touches[i] = { id = t[1], x = t[2], y = height - t[3] } end
  luarun.touch(step[1], touches)
end

function M.compare(name, got, want)
  local ok = #got == #want
  for i = 1, math.max(#got, #want) do ok = ok and got[i] == want[i] end
  if not ok then
    error(string.format("%s:\n  got:\n    %s\n  want:\n    %s", name, table.concat(got, "\n    "),
                        table.concat(want, "\n    ")), 2)
  end
end

return M
