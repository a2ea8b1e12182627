-- Edge shapes (segment, box, chain) follow their node's scale (run with luarun --frames 120):
-- their points scale from the shape's own, per axis, mirrored by a negative scale and back at 1;
-- and what collides is the scaled edge: a ball dropped beyond the floor segment's own ends lands
-- on the segment its node scaled out to.

local t = require("harness")

local scene = cc.Scene:createWithPhysics()
cc.Director:getInstance():runWithScene(scene)

local function place(body, x, y)
  return t.body_node(scene, body, x, y)
end

local function points_of(shape)
  local list = {}
  if shape.getPointA then
    local a, b = shape:getPointA(), shape:getPointB()
    list = { a, b }
  else
    list = shape:getPoints()
  end
  local parts = {}
  -- (adding 0 writes a negative zero as 0)
  for _, p in ipairs(list) do parts[#parts + 1] = string.format("%g,%g", p.x + 0, p.y + 0) end
  return table.concat(parts, " ")
end

local segment = cc.PhysicsBody:createEdgeSegment({ x = -10, y = 0 }, { x = 10, y = 5 })
local box = cc.PhysicsBody:createEdgeBox({ width = 20, height = 10 })
local chain = cc.PhysicsBody:createEdgeChain({ { x = 0, y = 0 }, { x = 10, y = 0 }, { x = 10, y = 10 } })
local nodes = { place(segment, 600, 400), place(box, 700, 400), place(chain, 800, 400) }
local bodies = { segment, box, chain }

-- A floor segment of 100 points scaled 4 times wide, and a ball above it beyond its own ends.
local floor = place(cc.PhysicsBody:createEdgeSegment({ x = -50, y = 0 }, { x = 50, y = 0 }), 300, 100)
local ball = place(cc.PhysicsBody:createCircle(10), 450, 140)

-- scale x and y of the three nodes, then their points wanted
local steps = {
  { 2, 2, { "-20,0 20,10", "-20,-10 -20,10 20,10 20,-10", "0,0 20,0 20,20" } },
  { 3, 1, { "-30,0 30,5", "-30,-5 -30,5 30,5 30,-5", "0,0 30,0 30,10" } },
  { 0.5, 2, { "-5,0 5,10", "-5,-10 -5,10 5,10 5,-10", "0,0 5,0 5,20" } },
  { -1, -1, { "10,0 -10,-5", "10,5 10,-5 -10,-5 -10,5", "0,0 -10,0 -10,-10" } },
  { 1, 1, { "-10,0 10,5", "-10,-5 -10,5 10,5 10,-5", "0,0 10,0 10,10" } },
}

local frame, step = 0, 0
t.every_frame(function()
  frame = frame + 1
  if frame == 1 then floor:setScale(4) end
  if frame >= 2 and frame <= 2 + #steps * 2 and frame % 2 == 0 then
    -- Each scale is checked a frame after it was set; then the next is set.
    if step > 0 then
      for i, body in ipairs(bodies) do
        local got = points_of(body:getShapes()[1])
        t.later(got == steps[step][3][i], string.format("step %d, shape %d: %s", step, i, got))
      end
    end
    step = step + 1
    if steps[step] then
      for _, node in ipairs(nodes) do
        node:setScaleX(steps[step][1])
        node:setScaleY(steps[step][2])
      end
    end
  end
  if frame == 110 then
    local y = ball:getPositionY()
    t.later(math.abs(y - 110) < 2, "the ball rests on the scaled floor, at " .. y)
    t.done()
  end
end)
