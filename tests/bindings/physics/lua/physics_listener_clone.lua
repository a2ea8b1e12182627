-- Clones of the contact listeners (luarun --frames 40): each kind of listener is cloned and only
-- the clone joins the dispatcher; the listener cloned from goes at the end of the first frame.
-- Each clone calls its own handlers, with the source's functions, when its boxes meet the floor,
-- rest on it, and leave it (thrown up at frame 30).

local t = require("harness")

local scene = cc.Scene:createWithPhysics()
local world = scene:getPhysicsWorld()
world:setGravity({ x = 0, y = -980 })
local floor = cc.PhysicsBody:createEdgeSegment({ x = -1000, y = 0 }, { x = 1000, y = 0 })
floor:setContactTestBitmask(-1)
t.body_node(scene, floor, 0, 0)

local function box(x)
  local body = cc.PhysicsBody:createBox({ width = 20, height = 20 })
  body:setContactTestBitmask(-1)
  body:setGroup(7)
  t.body_node(scene, body, x, 60)
  return body
end

-- Each row: a listener made for the box at its x.
local rows = {
  { "a plain listener", 0, function() return cc.EventListenerPhysicsContact:create() end },
  { "a listener of two bodies", 100, function(b)
      return cc.EventListenerPhysicsContactWithBodies:create(b, floor) end },
  { "a listener of two shapes", 200, function(b)
      return cc.EventListenerPhysicsContactWithShapes:create(b:getFirstShape(), floor:getFirstShape()) end },
  { "a listener of a group", 300, function() return cc.EventListenerPhysicsContactWithGroup:create(7) end },
}
local dispatcher = cc.Director:getInstance():getEventDispatcher()
for _, row in ipairs(rows) do
  row.heard, row.body = {}, box(row[2])
  local source = row[3](row.body)
  for kind = 53, 56 do
    source:registerScriptHandler(function() row.heard[kind] = (row.heard[kind] or 0) + 1; return true end, kind)
  end
  local copy = source:clone()
  t.check(tolua.type(copy) == tolua.type(source), row[1] .. ": a clone of its kind")
  dispatcher:addEventListenerWithSceneGraphPriority(copy, scene)
end

cc.Director:getInstance():runWithScene(scene)

t.at_frames({
  [30] = function()
    for _, row in ipairs(rows) do row.body:setVelocity({ x = 0, y = 300 }) end
  end,
  [40] = function()
    local names = { [53] = "begin", [54] = "pre-solve", [55] = "post-solve", [56] = "separate" }
    for _, row in ipairs(rows) do
      for kind = 53, 56 do
        t.later((row.heard[kind] or 0) >= 1, row[1] .. ": the clone calls the " .. names[kind] .. " handler")
      end
    end
    t.done()
  end,
})
