-- What covers what, read back from the frames (luarun --frames 8), against a model of the drawing
-- order: a node draws after its children of negative local z and before the others, children in
-- local z order and then in order of arrival (a new local z order, or a reorder, makes a child
-- the last to arrive); a hidden node draws nothing of its subtree; then every node of a lower
-- global z order draws before one of a higher.
-- Each round fills a grid of 10 x 8 cells with seeded random trees of up to six colour layers
-- that all cover their cell.

local t = require("harness")

local director = cc.Director:getInstance()
local W, H, CELL = 80, 64, 8
if not t.gl_view(W, H) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })
local scene = cc.Scene:create()
director:runWithScene(scene)
-- Reads the view after everything else is drawn.
local shots = {}
local reader = cc.GLNode:create()
reader:registerScriptDrawHandler(function()
  shots[t.frame()] = gl.readPixels(0, 0, W, H, 0x1908, 0x1401, W * H * 4)
end)
reader:setGlobalZOrder(1000)
scene:addChild(reader)

local COLOURS = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 255, 255, 0 }, { 0, 255, 255 },
                  { 255, 0, 255 } }

local function draw_order(root)
  local drawn = {}
  local function visit(n)
    if n.hidden then return end
    local kids = {}
    for i, k in ipairs(n.list) do kids[i] = k end
    table.sort(kids, function(a, b) return a.z < b.z or (a.z == b.z and a.arrival < b.arrival) end)
    local i = 1
    while kids[i] and kids[i].z < 0 do visit(kids[i]); i = i + 1 end
    drawn[#drawn + 1] = n
    for k = i, #kids do visit(kids[k]) end
  end
  visit(root)
  for i, n in ipairs(drawn) do n.drawn = i end
  table.sort(drawn, function(a, b) return a.global < b.global or (a.global == b.global and a.drawn < b.drawn) end)
  return drawn[#drawn]
end

local layers, expected = {}, {}
local function build(round)
  for _, root in ipairs(layers) do root:removeFromParent() end
  layers = {}
  math.randomseed(20261217 + round)
  local arrival = 0
  for row = 0, H / CELL - 1 do
    for col = 0, W / CELL - 1 do
      local models, nodes = {}, {}
      local globals = { -2, -1, 1, 2 }
      for i = 1, math.random(1, #COLOURS) do
        local c = COLOURS[i]
        local node = cc.LayerColor:create({ r = c[1], g = c[2], b = c[3], a = 255 }, CELL, CELL)
        local m = { colour = c, list = {}, z = 0, global = 0, arrival = 0 }
        if #globals > 0 and math.random() < 0.2 then
          m.global = table.remove(globals, math.random(#globals))
          node:setGlobalZOrder(m.global)
        end
        if i == 1 then
          node:setPosition(col * CELL, row * CELL)
          scene:addChild(node)
          layers[#layers + 1] = node
        else
          local p = math.random(i - 1)
          m.z, m.parent = math.random(-2, 2), models[p]
          arrival = arrival + 1
          m.arrival = arrival
          nodes[p]:addChild(node, m.z)
          table.insert(models[p].list, m)
        end
        models[i], nodes[i] = m, node
      end
      -- Some nodes are hidden, with everything under them.
      for i = 2, #models do
        if math.random() < 0.1 then
          models[i].hidden = true
          nodes[i]:setVisible(false)
        end
      end
      -- Some children change their local z order afterwards.
      for _ = 1, math.random(0, 3) do
        local i = math.random(#models)
        local m = models[i]
        if m.parent then
          local z = math.random(-2, 2)
          if math.random() < 0.5 then
            nodes[i]:setLocalZOrder(z)
            if z ~= m.z then arrival = arrival + 1; m.arrival = arrival end
          else
            nodes[i]:getParent():reorderChild(nodes[i], z)
            arrival = arrival + 1
            m.arrival = arrival
          end
          m.z = z
        end
      end
      expected[#expected + 1] = { col * CELL + CELL / 2, row * CELL + CELL / 2, draw_order(models[1]).colour }
    end
  end
end

local function check(shot, round)
  for _, e in ipairs(expected) do
    local i = (e[2] * W + e[1]) * 4
    local got = { shot[i + 1], shot[i + 2], shot[i + 3] }
    t.later(t.same(got, e[3], 2), string.format("round %d cell at %d,%d: got %s, expected %s", round,
      e[1], e[2], t.describe(got), t.describe(e[3])))
  end
  expected = {}
end

build(1)
t.at_frames({
  [3] = function() check(shots[2], 1); build(2) end,
  [5] = function() check(shots[4], 2); build(3) end,
  [7] = function() check(shots[6], 3); t.done() end,
})
