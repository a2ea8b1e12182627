-- Layers: their defaults and sizes, the multiplexer, and the layer's touch, keypad and
-- accelerometer input in the running scene (run with luarun --frames 6). A failed check raises;
-- the input cases run on the second frame, once the scene runs, and the end of the run checks
-- that they ran.

local t = require("harness")

local function colour(c) return string.format("%d,%d,%d", c.r, c.g, c.b) end
local function size(node) local s = node:getContentSize() return string.format("%gx%g", s.width, s.height) end

-- ---- defaults and sizes, as {what, got, expected}
local red = { r = 255, g = 0, b = 0, a = 128 }
local blue = { r = 0, g = 0, b = 255, a = 64 }
local plain, filled, sized = cc.LayerColor:create(), cc.LayerColor:create(red), cc.LayerColor:create(red, 30, 20)
local gradient, along, dark = cc.LayerGradient:create(red, blue), cc.LayerGradient:create(red, blue, { x = 1, y = 0 }),
  cc.LayerGradient:create()
local blend = plain:getBlendFunc()
local v, w = gradient:getVector(), along:getVector()
local cases = {
  { "Layer size", size(cc.Layer:create()), "960x640" },
  { "LayerColor size", size(plain), "960x640" },
  { "LayerColor colour and opacity", colour(plain:getColor()) .. "/" .. plain:getOpacity(), "0,0,0/0" },
  { "LayerColor blend function", blend.src .. "," .. blend.dst, "770,771" },
  { "LayerColor of a colour", size(filled) .. " " .. colour(filled:getColor()) .. "/" .. filled:getOpacity(), "960x640 255,0,0/128" },
  { "LayerColor of a colour and size", size(sized), "30x20" },
  { "LayerGradient start", colour(gradient:getStartColor()) .. "/" .. gradient:getStartOpacity(), "255,0,0/128" },
  { "LayerGradient end", colour(gradient:getEndColor()) .. "/" .. gradient:getEndOpacity(), "0,0,255/64" },
  { "LayerGradient colour is the start's, opaque", colour(gradient:getColor()) .. "/" .. gradient:getOpacity(), "255,0,0/255" },
  { "LayerGradient vector and interpolation", v.x .. "," .. v.y .. " " .. tostring(gradient:isCompressedInterpolation()), "0,-1 true" },
  { "LayerGradient along a vector", w.x .. "," .. w.y .. " " .. size(along), "1,0 960x640" },
  { "LayerGradient default colours", colour(dark:getStartColor()) .. "/" .. dark:getStartOpacity() .. " " .. colour(dark:getEndColor()) .. "/" .. dark:getEndOpacity(), "0,0,0/255 0,0,0/255" },
}
sized:changeWidth(50)
cases[#cases + 1] = { "changeWidth", size(sized), "50x20" }
sized:changeHeight(60)
cases[#cases + 1] = { "changeHeight", size(sized), "50x60" }
sized:changeWidthAndHeight(7, 8)
cases[#cases + 1] = { "changeWidthAndHeight", size(sized), "7x8" }
gradient:setStartOpacity(300)
cases[#cases + 1] = { "opacity kept to a byte", gradient:getStartOpacity(), 44 }
for _, case in ipairs(cases) do
  t.equal(case[2], case[3], case[1])
end

-- ---- the host as the player has it, and a create whose engine init fails
local director = cc.Director:getInstance()
local host = {
  { "Application:getInstance()", cc.Application:getInstance() ~= nil },
  { "Director:getOpenGLView()", director:getOpenGLView() ~= nil },
  { "Director:getConsole()", tolua.type(director:getConsole()) == "cc.Console" },
  { "Sprite:create of a missing file", cc.Sprite:create("missing.png") == nil },
  { "MenuItemImage of missing files", cc.MenuItemImage:create("missing.png", "missing.png"):getNormalImage() == nil },
}
for _, case in ipairs(host) do assert(case[2], case[1]) end

-- ---- the multiplexer shows one layer and holds the others
do
  local l1, l2, l3 = cc.Layer:create(), cc.LayerColor:create(), cc.Layer:create()
  local m = cc.LayerMultiplex:create(l1, 5, l2)
  local steps = {
    { "created", function() end, l1 },
    { "switched to 1", function() m:switchTo(1) end, l2 },
    { "added and switched to 2", function() m:addLayer(l3) m:switchTo(2) end, l3 },
    { "back to 0", function() m:switchTo(0) end, l1 },
  }
  for _, step in ipairs(steps) do
    step[2]()
    assert(m:getChildrenCount() == 1 and step[3]:getParent() == m, "multiplexer " .. step[1])
  end
  collectgarbage()
  m:switchTo(1)
  assert(l2:getParent() == m and l1:getParent() == nil, "the layers not shown stay held")
  assert(not pcall(m.switchTo, m, 3), "an index past the layers is refused")
end

-- ---- a multiplexer refuses itself and the layers that hold it: it stays where it stands, holds
-- no reference to itself, and a layer that came to hold it after it was added is not shown
do
  local root, holder, later = cc.Node:create(), cc.Layer:create(), cc.Layer:create()
  local m = cc.LayerMultiplex:create(cc.Layer:create(), later)
  root:addChild(holder)
  holder:addChild(m)
  local count = m:getReferenceCount()
  m:addLayer(m)
  m:addLayer(holder)
  t.equal(m:getParent(), holder, "the multiplexer's parent")
  t.equal(holder:getParent(), root, "the holder's parent")
  t.equal(m:getReferenceCount(), count, "the multiplexer's references")
  t.check(not pcall(m.switchTo, m, 2), "no layer was added")
  m:removeFromParent()
  later:addChild(m)
  root:addChild(later)
  m:switchTo(1)
  t.equal(later:getParent(), root, "the layer holding the multiplexer stays in place")
  t.equal(m:getParent(), later, "the multiplexer stays in that layer")
end

-- ---- layer input, in the running scene
local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)

-- Each case puts a probe layer (one touch at a time, not swallowing, the layer's scene-graph
-- priority, answering true) under a subject layer given the settings, taps once and reads who
-- heard the touch, in order: "P" the probe, "S" the subject one touch at a time, "S*" the subject
-- with all touches at once.
local heard
local function subject_handler(phase, x, y)
  if phase == "began" then heard[#heard + 1] = type(x) == "table" and "S*" or "S" end
  return true
end
local input_cases = {
  { "enabled alone: all at once", function(s)
      s:setTouchEnabled(true)
      ScriptHandlerMgr:getInstance():registerScriptHandler(s, subject_handler, 4) end, "P,S*" },
  { "handler then enabled: one by one, swallowing", function(s)
      s:registerScriptTouchHandler(subject_handler) s:setTouchEnabled(true) end, "S" },
  { "not swallowing", function(s)
      s:registerScriptTouchHandler(subject_handler, false, 0, false) s:setTouchEnabled(true) end, "S,P" },
  { "three arguments keep swallowing", function(s)
      s:registerScriptTouchHandler(subject_handler, false, 0) s:setTouchEnabled(true) end, "S" },
  { "fixed priority after the scene graph", function(s)
      s:registerScriptTouchHandler(subject_handler, false, 10) s:setTouchEnabled(true) end, "P,S" },
  { "fixed priority before the scene graph", function(s)
      s:setTouchEnabled(true) s:registerScriptTouchHandler(subject_handler, false, -10) end, "S" },
  { "multi-touch with a fixed priority while on", function(s)
      s:setTouchEnabled(true) s:registerScriptTouchHandler(subject_handler, true, -128) end, "P,S*" },
  { "swallowing switched off while on", function(s)
      s:registerScriptTouchHandler(subject_handler) s:setTouchEnabled(true) s:setSwallowsTouches(false) end, "S,P" },
  { "mode switched to all at once while on", function(s)
      s:registerScriptTouchHandler(subject_handler) s:setTouchEnabled(true) s:setTouchMode(0) end, "P,S*" },
  { "switched off", function(s)
      s:registerScriptTouchHandler(subject_handler) s:setTouchEnabled(true) s:setTouchEnabled(false) end, "P" },
  { "handler unregistered", function(s)
      s:registerScriptTouchHandler(subject_handler) s:setTouchEnabled(true) s:unregisterScriptTouchHandler() end, "P" },
  { "handler unregistered, touch rebuilt", function(s)
      s:registerScriptTouchHandler(subject_handler) s:setTouchEnabled(true) s:unregisterScriptTouchHandler()
      assert(s:isTouchEnabled(), "unregistering leaves touch on")
      s:setTouchEnabled(true) end, "P" },
  { "paused layer", function(s)
      s:registerScriptTouchHandler(subject_handler) s:setTouchEnabled(true) s:pause() end, "P" },
  { "paused and resumed", function(s)
      s:registerScriptTouchHandler(subject_handler) s:setTouchEnabled(true) s:pause() s:resume() end, "S" },
  { "a user object of the script's own", function(s)
      local own = cc.Node:create()
      s:setUserObject(own)
      s:registerScriptTouchHandler(subject_handler) s:setTouchEnabled(true)
      s:setUserObject(cc.Node:create())
      assert(s:isTouchEnabled() and s:getTouchMode() == 1, "a user object leaves the settings alone") end, "S" },
}

-- Getters and the settings a sequence leaves, as {what, calls, results}.
local getter_cases = {
  { "fresh layer", function(s) end, function(s) return select("#", s:getTouchMode()) .. select("#", s:isTouchEnabled()) end, "00" },
  { "switched off", function(s) s:setTouchEnabled(false) end,
    function(s) return s:getTouchMode() .. tostring(s:isTouchEnabled()) .. tostring(s:isSwallowsTouches()) end, "0falsefalse" },
  { "mode truncated", function(s) s:setTouchMode(1.7) end, function(s) return s:getTouchMode() end, 1 },
  { "handler defaults", function(s) s:registerScriptTouchHandler(function() end) end,
    function(s) return s:getTouchMode() .. tostring(s:isSwallowsTouches()) .. tostring(s:isTouchEnabled()) end, "1truefalse" },
  { "handler without swallowing", function(s) s:registerScriptTouchHandler(function() end, false, 0, false) end,
    function(s) return tostring(s:isSwallowsTouches()) end, "false" },
  { "keypad and accelerometer", function(s) s:setKeyboardEnabled(true) s:setAccelerometerEnabled(true) end,
    function(s) return tostring(s:isKeyboardEnabled()) .. tostring(s:isAccelerometerEnabled()) end, "truetrue" },
}
for _, case in ipairs(getter_cases) do
  local s = cc.Layer:create()
  case[2](s)
  local got = case[3](s)
  t.equal(got, case[4], case[1])
end

local wrong_counts = {
  { function(s) s:registerScriptTouchHandler() end, "cc.Layer:registerScriptTouchHandler has wrong number of arguments: 0, was expecting 1\n" },
  { function(s) s:setTouchEnabled() end, "cc.Layer:setTouchEnabled has wrong number of arguments: 0, was expecting 1\n" },
  { function(s) s:isTouchEnabled(1) end, "cc.Layer:isTouchEnabled has wrong number of arguments: 1, was expecting 0\n" },
  { function(s) s:registerScriptKeypadHandler() end, "cc.Layer:registerScriptKeypadHandler has wrong number of arguments: 0, was expecting 1\n" },
}
for _, case in ipairs(wrong_counts) do
  t.fails_ending(case[2], case[1], cc.Layer:create())
end

local function run_input_cases()
  for _, case in ipairs(input_cases) do
    heard = {}
    local probe, subject = cc.Layer:create(), cc.Layer:create()
    probe:registerScriptTouchHandler(function(phase)
      if phase == "began" then heard[#heard + 1] = "P" end
      return true
    end, false, 0, false)
    probe:setTouchEnabled(true)
    scene:addChild(probe)
    scene:addChild(subject)
    case[2](subject)
    luarun.touch("began", { { id = 1, x = 10, y = 10 } })
    luarun.touch("ended", { { id = 1, x = 10, y = 10 } })
    t.equal(table.concat(heard, ","), case[3], case[1] .. ": heard")
    -- A listener of fixed priority is not tied to the layer's place in the scene: switch it off.
    subject:setTouchEnabled(false)
    probe:removeFromParent()
    subject:removeFromParent()
  end

  -- The keypad reaches the layer's function when the keyboard is on.
  local keys = {}
  local layer = cc.Layer:create()
  scene:addChild(layer)
  layer:registerScriptKeypadHandler(function(word) keys[#keys + 1] = word end)
  luarun.key(7, true) luarun.key(7, false)
  layer:setKeyboardEnabled(true)
  luarun.key(7, true) luarun.key(7, false)
  luarun.key(18, true) luarun.key(18, false)
  layer:setKeyboardEnabled(false)
  luarun.key(7, true) luarun.key(7, false)
  t.equal(table.concat(keys, ","), "backClicked,menuClicked", "keypad")
  layer:removeFromParent()
end

-- A switch made by a layer's own exit or enter handler, in the running scene, is the one that
-- stands: one layer is shown, and the layer switched back to is still held, so that it leaves on
-- the next switch.
local function run_switches_from_handlers()
  local function shown(m)
    local names = {}
    for _, child in ipairs(m:getChildren()) do names[#names + 1] = child:getName() end
    return table.concat(names, ",")
  end
  local cases = {
    { "switched on as the shown layer leaves", function(m, a)
        a:registerScriptHandler(function(event) if event == "exit" then m:switchTo(2) end end)
        m:switchTo(1) end, "c" },
    { "switched back as the next layer enters, releasing", function(m, a, b)
        b:registerScriptHandler(function(event) if event == "enter" then m:switchToAndReleaseMe(0) end end)
        m:switchToAndReleaseMe(1)
        m:switchTo(2) end, "c" },
  }
  for _, case in ipairs(cases) do
    local a, b, c = cc.Layer:create(), cc.Layer:create(), cc.Layer:create()
    a:setName("a") b:setName("b") c:setName("c")
    local m = cc.LayerMultiplex:create(a, b, c)
    scene:addChild(m)
    case[2](m, a, b)
    t.equal(shown(m), case[3], "multiplexer " .. case[1])
    m:removeFromParent()
  end
end

-- The scene runs from the first frame on.
t.at_frames({ [2] = function()
  run_input_cases()
  run_switches_from_handlers()
  t.done()
end })
