-- Clipping nodes, parallax and protected nodes, motion streaks and lights over the director's
-- frames (luarun --frames 12): the engine's defaults, object arguments held a frame later,
-- parallax children following their node by their ratio, protected children living with their
-- node. A scene asked to run enters on frame 1.

local t = require("harness")
local check = t.later

local director = cc.Director:getInstance()
director:setAnimationInterval(0.1)
local scene = cc.Scene:create()
director:runWithScene(scene)

local red = { r = 200, g = 10, b = 20 }
local pi = math.pi

-- ---- defaults of every class, before any frame
t.later(pcall(t.values, {
  { "clipping alpha threshold", function() return cc.ClippingNode:create():getAlphaThreshold() end, 1 },
  { "clipping not inverted", function() return cc.ClippingNode:create():isInverted() end, false },
  { "clipping without stencil", function() return cc.ClippingNode:create():getStencil() end, nil },
  { "clipping without content", function() return cc.ClippingNode:create():hasContent() end, false },
  { "clipping with content", function()
      local c = cc.ClippingNode:create(); c:addChild(cc.Node:create()); return c:hasContent() end, true },
  { "clipping setters", function()
      local c = cc.ClippingNode:create():setAlphaThreshold(0.25):setInverted(true)
      return { c:getAlphaThreshold(), c:isInverted() } end, { 0.25, true } },
  { "clipping rectangle enabled", function() return cc.ClippingRectangleNode:create():isClippingEnabled() end, true },
  { "clipping rectangle empty region", function() return cc.ClippingRectangleNode:create():getClippingRegion() end,
    { x = 0, y = 0, width = 0, height = 0 } },
  { "clipping rectangle region", function()
      return cc.ClippingRectangleNode:create({ x = 1, y = 2, width = 30, height = 40 }):getClippingRegion() end,
    { x = 1, y = 2, width = 30, height = 40 } },
  { "streak fast mode", function() return cc.MotionStreak:create(1, 2, 3, red, nil):isFastMode() end, true },
  { "streak not started", function()
      return cc.MotionStreak:create(1, 2, 3, red, nil):isStartingPositionInitialized() end, false },
  { "streak started by its position", function()
      local s = cc.MotionStreak:create(1, 2, 3, red, nil); s:setPosition(5, 6)
      return { s:isStartingPositionInitialized(), s:getPositionX() } end, { true, 5 } },
  -- The position leads the ribbon; the node stays at its parent's origin, its children with it.
  { "streak's node at its parent's origin", function()
      local s = cc.MotionStreak:create(1, 2, 3, red, nil)
      local holder, child = cc.Node:create(), cc.Node:create()
      holder:setPosition(100, 200)
      holder:addChild(s)
      s:addChild(child)
      s:setPosition(5, 6)
      local placed = { s:getPosition() }
      s:setPositionY(9)
      return { placed, { s:getPosition() }, s:convertToWorldSpace({ x = 0, y = 0 }),
        child:convertToWorldSpace({ x = 1, y = 1 }), s:getBoundingBox() } end,
    { { 5, 6 }, { 5, 9 }, { x = 100, y = 200 }, { x = 101, y = 201 },
      { x = 0, y = 0, width = 0, height = 0 } } },
  { "streak colour", function() return cc.MotionStreak:create(1, 2, 3, red, nil):getColor() end, red },
  { "streak blend function", function() return cc.MotionStreak:create(1, 2, 3, red, nil):getBlendFunc() end,
    { src = 770, dst = 771 } },
  { "streak tint", function()
      return cc.MotionStreak:create(1, 2, 3, red, nil):tintWithColor({ r = 1, g = 2, b = 3 }):getColor() end,
    { r = 1, g = 2, b = 3 } },
  { "streak without image", function() return cc.MotionStreak:create(1, 2, 3, red, "missing.png"):getTexture() end, nil },
  { "ambient light", function()
      local l = cc.AmbientLight:create(red)
      return { l:getIntensity(), l:getLightFlag(), l:isEnabled(), l:getLightType(), l:getColor() } end,
    { 1, 1, true, 3, red } },
  { "light setters", function()
      local l = cc.AmbientLight:create(red):setIntensity(0.5):setLightFlag(4):setEnabled(false)
      return { l:getIntensity(), l:getLightFlag(), l:isEnabled() } end, { 0.5, 4, false } },
  { "direction light", function()
      local l = cc.DirectionLight:create({ x = 0, y = 0, z = -3 }, red)
      return { l:getLightType(), l:getDirection(), l:getIntensity(), l:getColor() } end,
    { 0, { x = 0, y = 0, z = -1 }, 1, red } },
  { "direction light in a turned parent", function()
      local parent = cc.Node:create(); parent:setRotation(90)
      local l = cc.DirectionLight:create({ x = 1, y = 0, z = 0 }, red); parent:addChild(l)
      local d = l:getDirectionInWorld()
      return { x = math.floor(d.x + 0.5), y = math.floor(d.y + 0.5) } end, { x = 0, y = -1 } },
  { "point light", function()
      local l = cc.PointLight:create({ x = 1, y = 2, z = 3 }, red, 50)
      return { l:getLightType(), l:getRange(), l:getPosition3D(), l:getIntensity() } end,
    { 1, 50, { x = 1, y = 2, z = 3 }, 1 } },
  { "spot light", function()
      local l = cc.SpotLight:create({ x = 0, y = 2, z = 0 }, { x = 4, y = 5, z = 6 }, red, pi / 6, pi / 3, 80)
      return { l:getLightType(), l:getDirection(), l:getPosition3D(), l:getInnerAngle(), l:getOuterAngle(),
               l:getCosInnerAngle(), l:getCosOuterAngle(), l:getRange(), l:isEnabled() } end,
    { 2, { x = 0, y = 1, z = 0 }, { x = 4, y = 5, z = 6 }, pi / 6, pi / 3, math.cos(pi / 6), 0.5, 80, true } },
  { "spot light angles", function()
      local l = cc.SpotLight:create({ x = 0, y = 0, z = -1 }, { x = 0, y = 0, z = 0 }, red, 0, 0, 1)
      l:setInnerAngle(pi / 3):setOuterAngle(pi / 2):setRange(9)
      return { l:getCosInnerAngle(), l:getCosOuterAngle(), l:getRange() } end, { 0.5, 0, 9 } },
}))

-- ---- object arguments held with a reference, read back frames later
local clip = cc.ClippingNode:create(cc.Node:create():setTag(41))
local replaced = cc.ClippingNode:create()
local oldStencil = cc.Node:create()
oldStencil:retain()
replaced:setStencil(oldStencil)
local streak = cc.MotionStreak:create(0.5, 1, 4, red, "../bindings/text/fixtures/terrain.png")
scene:addChild(clip)
scene:addChild(replaced)
scene:addChild(streak)

-- ---- parallax: children at -p + p * ratio + offset of the node's absolute position
local holder = cc.Node:create()
local parallax = cc.ParallaxNode:create()
holder:addChild(parallax)
scene:addChild(holder)
local layers = {
  { ratio = { x = 0.5, y = 1 }, offset = { x = 0, y = 0 } },
  { ratio = { x = 2, y = 0 }, offset = { x = 10, y = -5 } },
  { ratio = { x = 0, y = 0.25 }, offset = { x = 3, y = 4 } },
}
parallax:setPosition(100, 40)
for i, l in ipairs(layers) do
  l.node = cc.Node:create()
  parallax:addChild(l.node, i, l.ratio, l.offset)
end
local function place(l, px, py)
  return { x = -px + px * l.ratio.x + l.offset.x, y = -py + py * l.ratio.y + l.offset.y }
end
local function parallax_cases(px, py, when)
  local cases = {}
  for i, l in ipairs(layers) do
    cases[i] = { when .. ": parallax child " .. i, function() return { x = l.node:getPositionX(), y = l.node:getPositionY() } end, place(l, px, py) }
  end
  return cases
end
t.later(pcall(t.values, parallax_cases(100, 40, "placed when added")))
local removed
t.later(pcall(t.values, {
  { "parallax refuses the plain addChild", function()
      local n = cc.Node:create(); cc.Node.addChild(parallax, n); return n:getParent() end, nil },
  { "parallax children in order", function() return parallax:getChildrenCount() end, 3 },
}))

-- ---- protected children: a second, ordered child list that lives with its node
local protected = cc.ProtectedNode:create()
scene:addChild(protected)
local shield = cc.Node:create()
protected:addProtectedChild(shield, 5, 7)
protected:addProtectedChild(cc.Node:create():setName("back"), -1, 8)
protected:addProtectedChild(cc.Node:create(), 2)
local freed = cc.Node:create()
freed:retain()
protected:addProtectedChild(freed, 0, 9)
-- A node nothing holds goes at the end of the frame, and its protected children with it.
local survivor = cc.Node:create()
survivor:retain()
cc.ProtectedNode:create():addProtectedChild(survivor)
t.later(pcall(t.values, {
  { "protected children are no plain children", function() return protected:getChildrenCount() end, 0 },
  { "protected child by tag", function() return protected:getProtectedChildByTag(7) == shield end, true },
  { "protected child parent", function() return shield:getParent() == protected end, true },
  { "protected child refused twice", function()
      local other = cc.ProtectedNode:create(); other:addProtectedChild(shield); return shield:getParent() == protected end, true },
  { "protected child runs with its node", function() return shield:isRunning() end, false },
}))

t.at_frames({
  [2] = function()
    t.later(pcall(t.values, {
      { "stencil a frame later", function() return tolua.type(clip:getStencil()) .. clip:getStencil():getTag() end,
        "cc.Node41" },
      { "stencil held by the script and the clipping node", function() return oldStencil:getReferenceCount() end, 2 },
      { "streak texture a frame later", function() return tolua.type(streak:getTexture()) end, "cc.Texture2D" },
      { "protected child alive a frame later", function()
          return tolua.type(protected:getProtectedChildByTag(8)) .. protected:getProtectedChildByTag(8):getName() end,
        "cc.Nodeback" },
      { "protected child running", function() return shield:isRunning() end, true },
      { "protected child let go by its freed node", function()
          return { survivor:getParent() == nil, survivor:getReferenceCount() } end, { true, 1 } },
      { "stencil running with its node", function() return clip:getStencil():isRunning() end, true },
    }))
    survivor:release()
    replaced:setStencil(nil)
    check(oldStencil:getReferenceCount() == 1, "a replaced stencil is released")
    check(not oldStencil:isRunning(), "a replaced stencil leaves the scene")
    oldStencil:release()
    protected:removeProtectedChild(freed)
    check(freed:getParent() == nil and not freed:isRunning(), "a removed protected child leaves")
    check(protected:getProtectedChildByTag(9) == nil, "a removed protected child is gone from the list")
    check(freed:getReferenceCount() == 1, "a removed protected child is released")
    freed:release()
    parallax:setPosition(-30, 60)
  end,
  [3] = function()
    t.later(pcall(t.values, parallax_cases(-30, 60, "after the node moved")))
    -- A child taken out of the node (kept alive here) no longer follows it.
    removed = table.remove(layers).node
    removed:retain()
    parallax:removeChild(removed)
    removed:setPosition(7, 8)
    holder:setPosition(10, 10)
  end,
  [4] = function()
    t.later(pcall(t.values, parallax_cases(-20, 70, "after an ancestor moved")))
    check(removed:getPositionX() == 7 and removed:getPositionY() == 8, "a removed parallax child stays where it was put")
    removed:release()
    streak:setPosition(0, 0)
  end,
  [5] = function()
    streak:setPosition(50, 0)
    streak:reset()
    check(streak:isStartingPositionInitialized(), "a reset streak stays started")
    protected:retain()
    shield:retain()
    scene:removeChild(protected)
    check(not shield:isRunning() and shield:getParent() == protected, "protected children leave the scene with their node")
    protected:removeAllProtectedChildren()
    check(shield:getParent() == nil and protected:getProtectedChildByTag(7) == nil, "every protected child removed")
    check(shield:getReferenceCount() == 1, "removed protected children are released")
    shield:release()
    protected:release()
    t.done()
  end,
})
