-- A game that says everything it hears from its desktop window, for the seeded desktop model
-- test: touches (one finger), mouse buttons, moves and wheel turns, keys, menu clicks and drops,
-- with the frame size, zoom and visible size at its start and at each menu click. It draws a
-- dark blue frame with a green 40x40 square in its lower left corner, and a red 8x8 marker
-- centred where the last touch ended.
local director = cc.Director:getInstance()
local view = director:getOpenGLView()
local dispatcher = director:getEventDispatcher()

local function say(format, ...)
  release_print("model: " .. string.format(format, ...))
end

local function sizes(what)
  local frame, visible = view:getFrameSize(), director:getVisibleSize()
  say("%s frame %dx%d zoom %.2f visible %dx%d", what, frame.width, frame.height,
      view:getFrameZoomFactor(), visible.width, visible.height)
end

local scene = cc.Scene:create()
scene:addChild(cc.LayerColor:create({r = 0, g = 0, b = 160, a = 255}))
scene:addChild(cc.LayerColor:create({r = 0, g = 200, b = 0, a = 255}, 40, 40))
local marker = cc.LayerColor:create({r = 220, g = 0, b = 0, a = 255}, 8, 8)
marker:setVisible(false)
scene:addChild(marker)

local touches = cc.EventListenerTouchOneByOne:create()
local function touch(name)
  return function(t)
    local p = t:getLocation()
    say("touch %s %.2f %.2f", name, p.x, p.y)
    if name == "ended" then
      marker:setPosition(p.x - 4, p.y - 4)
      marker:setVisible(true)
    end
    return true
  end
end
touches:registerScriptHandler(touch("began"), 40)
touches:registerScriptHandler(touch("moved"), 41)
touches:registerScriptHandler(touch("ended"), 42)
touches:registerScriptHandler(touch("cancelled"), 43)
dispatcher:addEventListenerWithSceneGraphPriority(touches, scene)

local mouse = cc.EventListenerMouse:create()
local function button(name)
  return function(e)
    say("mouse %s %d %.2f %.2f", name, e:getMouseButton(), e:getCursorX(), e:getCursorY())
  end
end
mouse:registerScriptHandler(button("down"), 48)
mouse:registerScriptHandler(button("up"), 49)
mouse:registerScriptHandler(button("move"), 50)
mouse:registerScriptHandler(function(e)
  say("mouse scroll %.2f %.2f", e:getScrollX(), e:getScrollY())
end, 51)
dispatcher:addEventListenerWithSceneGraphPriority(mouse, scene)

local keys = cc.EventListenerKeyboard:create()
keys:registerScriptHandler(function(code) say("key down %d", code) end, 38)
keys:registerScriptHandler(function(code) say("key up %d", code) end, 39)
dispatcher:addEventListenerWithSceneGraphPriority(keys, scene)

dispatcher:addEventListenerWithFixedPriority(cc.EventListenerCustom:create("APP.EVENT", function()
  sizes("menu")
end), 2)
dispatcher:addEventListenerWithFixedPriority(cc.EventListenerCustom:create("APP.EVENT.DROP", function()
  say("drop")
end), 2)

director:runWithScene(scene)
sizes("running")
