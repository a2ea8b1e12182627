-- GL nodes' draw handlers over frames against a model (run with --frames 42): seeded changes of
-- visibility, local and global z order, position and parent (the scene or a plain node in it),
-- and handlers that raise errors. On each frame the handlers of the nodes visited must run once
-- each, in the order of the visit (children by local z, then by arrival; a change of local z
-- arrives anew) sorted stably by global z, each with its node's world position in the transform.
local t = require("harness")
local seeded = require("seeded")
if not t.gl_view(16, 16) then return end

local FRAMES = 40
-- Errors of the draw handlers are counted here, and drawing goes on.
local raised, raised_by_then = 0, nil
__G__TRACKBACK__ = function(message)
  if tostring(message):find("a failing draw handler", 1, true) then raised = raised + 1 else t.later(false, tostring(message)) end
  return message
end
local g = seeded.generator(4242)
local scene = cc.Scene:create()
local parent = cc.Node:create()
scene:addChild(parent)
local arrival = 0
local function arrive(m) arrival = arrival + 1; m.arrival = arrival end
-- The model of each node: { node, under = "scene" | "parent", z, gz, x, y, visible, fails }
local P = { node = parent, visible = true, x = 0, y = 0, z = 0 }
arrive(P)
local nodes, calls = {}, {}
for i = 1, 5 do
  local m = { node = cc.GLNode:create(), under = g.chance(0.5) and "scene" or "parent", z = 0, gz = 0,
              x = g.int(0, 9), y = g.int(0, 9), visible = true, fails = false, id = i }
  m.node:setPosition(m.x, m.y)
  m.node:registerScriptDrawHandler(function(transform)
    calls[#calls + 1] = { i, transform[13], transform[14] }
    if m.fails then error("a failing draw handler " .. i) end
  end)
  ;(m.under == "scene" and scene or parent):addChild(m.node)
  arrive(m)
  nodes[i] = m
end

local function sorted(list)
  table.sort(list, function(a, b) if a.z ~= b.z then return a.z < b.z end return a.arrival < b.arrival end)
  return list
end
local failing = 0
-- The calls the model expects this frame: { id, world x, world y } in order.
local function expected()
  local visit = {}
  local function draw(m, ox, oy) if m.visible then visit[#visit + 1] = { m, ox + m.x, oy + m.y } end end
  local top = { P }
  for _, m in ipairs(nodes) do if m.under == "scene" then top[#top + 1] = m end end
  for _, m in ipairs(sorted(top)) do
    if m == P then
      if P.visible then
        local kids = {}
        for _, k in ipairs(nodes) do if k.under == "parent" then kids[#kids + 1] = k end end
        for _, k in ipairs(sorted(kids)) do draw(k, P.x, P.y) end
      end
    else
      draw(m, 0, 0)
    end
  end
  for i, v in ipairs(visit) do v.seq = i end
  table.sort(visit, function(a, b) if a[1].gz ~= b[1].gz then return a[1].gz < b[1].gz end return a.seq < b.seq end)
  local out = {}
  for _, v in ipairs(visit) do
    out[#out + 1] = { v[1].id, v[2], v[3] }
    if v[1].fails then failing = failing + 1 end
  end
  return out
end

local want, got, log = {}, {}, {}
local function change()
  local op, m = g.int(1, 7), g.pick(nodes)
  if op == 1 then m.visible = not m.visible; m.node:setVisible(m.visible); return "visible " .. m.id
  elseif op == 2 then
    local z = g.int(-2, 2)
    if z ~= m.z then m.z = z; arrive(m) end
    m.node:setLocalZOrder(z); return "local z " .. m.id .. " " .. z
  elseif op == 3 then m.gz = g.pick({ -1, 0, 0, 1 }); m.node:setGlobalZOrder(m.gz); return "global z " .. m.id
  elseif op == 4 then m.x, m.y = g.int(0, 9), g.int(0, 9); m.node:setPosition(m.x, m.y); return "position " .. m.id
  elseif op == 5 then
    m.node:retain()
    m.node:removeFromParent()
    m.under = m.under == "scene" and "parent" or "scene"
    ;(m.under == "scene" and scene or parent):addChild(m.node, m.z)
    m.node:release()
    arrive(m)
    return "moved " .. m.id
  elseif op == 6 then
    if g.chance(0.5) then P.visible = not P.visible; parent:setVisible(P.visible); return "parent visible" end
    P.x, P.y = g.int(0, 5), g.int(0, 5); parent:setPosition(P.x, P.y); return "parent position"
  else m.fails = not m.fails; return "fails " .. m.id end
end

cc.Director:getInstance():runWithScene(scene)
-- Step n comes after the updates of frame n + 1 (the first call of t.every_frame comes on frame
-- 2): it reads what frame n drew, after step n - 1's changes (step 0: frame 1, before any).
t.every_frame(function(frame)
  local n = frame - 1
  if n == 1 then want[0], log[0] = expected(), "no change" end
  got[n - 1] = calls
  calls = {}
  if n > FRAMES then
    raised_by_then = raised
    return t.done()
  end
  log[n] = change() .. ", " .. change()
  want[n] = expected()
end)

local function show(list)
  local s = {}
  for _, c in ipairs(list or {}) do s[#s + 1] = ("%d@%g,%g"):format(c[1], c[2], c[3]) end
  return table.concat(s, " ")
end
t.at_close(function()
  for n = 0, FRAMES do
    t.check(show(got[n]) == show(want[n]),
            ("frame %d (after %s): drawn %s, not %s"):format(n + 1, log[n], show(got[n]), show(want[n])))
  end
  t.equal(raised_by_then, failing, "the handlers' errors")
  t.check(failing > 0, "some handlers failed")
end)
