-- Which pairs of bodies collide and which report contacts, over seeded random category,
-- collision and contact-test masks and groups: each pair overlaps by a little, and a pair that
-- collides pushes its loose body out, one that does not leaves it in place.

local t = require("harness")

local scene = cc.Scene:createWithPhysics()
local world = scene:getPhysicsWorld()
world:setGravity({ x = 0, y = 0 })

local bit = require("bit")
local function any(a, b) return bit.band(a, b) ~= 0 end

-- The pairwise rules: a shared non-zero group decides by its sign (a negative one keeps its
-- members apart); otherwise each category must be in the other's collision mask. A contact is
-- reported when each category is in the other's contact-test mask, whether or not they collide.
local function collides(a, b)
  if a.group ~= 0 and a.group == b.group then return a.group > 0 end
  return any(a.category, b.collision) and any(b.category, a.collision)
end
local function reports(a, b)
  if a.group < 0 and a.group == b.group then return false end
  return any(a.category, b.test) and any(b.category, a.test)
end

math.randomseed(2370)
local masks = { -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0x10000, -2 }
local groups = { 0, 0, 0, 1, -1, 2, -2 }
local function settings()
  return {
    category = masks[math.random(#masks)],
    collision = masks[math.random(#masks)],
    test = masks[math.random(#masks)],
    group = groups[math.random(#groups)],
  }
end
local function apply(body, s)
  body:setCategoryBitmask(s.category)
  body:setCollisionBitmask(s.collision)
  body:setContactTestBitmask(s.test)
  body:setGroup(s.group)
end

local pairs_, byBody = {}, {}
for i = 1, 48 do
  local a, b = settings(), settings()
  if math.random(3) == 1 then b.group = a.group end
  local x, y = 60 + ((i - 1) % 8) * 100, 60 + math.floor((i - 1) / 8) * 90
  local fixed = cc.PhysicsBody:createBox({ width = 40, height = 40 })
  fixed:setDynamic(false)
  apply(fixed, a)
  t.body_node(scene, fixed, x, y)
  local loose = cc.PhysicsBody:createCircle(10)
  apply(loose, b)
  local node = t.body_node(scene, loose, x + 26, y)
  local pair = { a = a, b = b, node = node, x = x + 26, begins = 0 }
  pairs_[i] = pair
  byBody[fixed], byBody[loose] = pair, pair
  -- Masks and groups set on a body reach its shape and read back as signed values.
  local shape = loose:getFirstShape()
  t.close({ category = shape:getCategoryBitmask(), collision = shape:getCollisionBitmask(),
    test = shape:getContactTestBitmask(), group = shape:getGroup() }, b, "pair " .. i .. " shape masks")
end

local listener = cc.EventListenerPhysicsContact:create()
listener:registerScriptHandler(function(contact)
  local pair = byBody[contact:getShapeA():getBody()]
  t.check(pair and pair == byBody[contact:getShapeB():getBody()], "a contact between bodies of two pairs")
  pair.begins = pair.begins + 1
  return true
end, 53)
cc.Director:getInstance():getEventDispatcher():addEventListenerWithSceneGraphPriority(listener, scene)

cc.Director:getInstance():runWithScene(scene)
t.at_frames({
  [12] = function()
    local seen = { collide = 0, report = 0 }
    for i, p in ipairs(pairs_) do
      local moved = p.node:getPositionX() - p.x > 0.5
      local what = string.format("pair %d %s / %s", i, t.describe(p.a), t.describe(p.b))
      t.equal(moved, collides(p.a, p.b), what .. " pushed apart")
      t.equal(p.begins > 0, reports(p.a, p.b), what .. " contact begun")
      if moved then seen.collide = seen.collide + 1 end
      if p.begins > 0 then seen.report = seen.report + 1 end
    end
    t.check(seen.collide > 5 and seen.collide < 43 and seen.report > 3, "too few of a kind: " .. t.describe(seen))
    t.done()
  end,
})
