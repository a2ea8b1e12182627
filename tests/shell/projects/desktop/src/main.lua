-- A game that runs until its window is closed, for the desktop tests of the player's window. It
-- says when it runs, with its frame size, each key it gets, when a drop arrives and how an alert
-- was answered (the alert, or the text input, shows after its first frames when
-- DESKTOP_CHECK_ALERT, or DESKTOP_CHECK_INPUT, is set). With DESKTOP_CHECK_EDITBOX set it shows an
-- edit box of 200x40 in the middle of its frame and says what its handler hears. With
-- DESKTOP_CHECK_FRAMES set it counts its frames aloud, one line every tenth frame; with
-- DESKTOP_CHECK_GROW set it asks for a frame of 30000x30000 at its fifth frame.
local director = cc.Director:getInstance()
local frame = director:getOpenGLView():getFrameSize()
release_print(string.format("desktop check running at %dx%d", frame.width, frame.height))

local dispatcher = director:getEventDispatcher()
dispatcher:addEventListenerWithFixedPriority(cc.EventListenerCustom:create("APP.EVENT.DROP", function()
  release_print("desktop check: a drop arrived")
end), 1)

local keys = cc.EventListenerKeyboard:create()
keys:registerScriptHandler(function(code)
  release_print("desktop check: key " .. code)
end, 38)
dispatcher:addEventListenerWithFixedPriority(keys, 1)

local function soon(ask)
  local scene = cc.Scene:create()
  director:runWithScene(scene)
  scene:runAction(cc.Sequence:create(cc.DelayTime:create(0.3), cc.CallFunc:create(ask)))
end

if os.getenv("DESKTOP_CHECK_FRAMES") then
  local frames = 0
  director:getScheduler():scheduleScriptFunc(function()
    frames = frames + 1
    if frames % 10 == 0 then release_print("desktop check: frame " .. frames) end
    if frames == 5 and os.getenv("DESKTOP_CHECK_GROW") then
      director:getOpenGLView():setFrameSize(30000, 30000)
      release_print("desktop check: grown")
    end
  end, 0, false)
end

if os.getenv("DESKTOP_CHECK_ALERT") then
  soon(function()
    cc.Native:createAlert("Delete the saved game?", "It cannot be undone.", "Cancel")
    cc.Native:showAlert(function(event)
      release_print("desktop check: the alert answered " .. event.buttonIndex)
    end)
  end)
elseif os.getenv("DESKTOP_CHECK_EDITBOX") then
  local scene = cc.Scene:create()
  local box = ccui.EditBox:create({width = 200, height = 40}, "")
  box:setPosition(160, 120)
  box:registerScriptEditBoxHandler(function(name, sender)
    release_print("desktop check: edit box " .. name .. " [" .. sender:getText() .. "]")
  end)
  scene:addChild(box)
  director:runWithScene(scene)
elseif os.getenv("DESKTOP_CHECK_INPUT") then
  soon(function()
    release_print("desktop check: typed [" .. cc.Native:getInputText("Name", "Your name:", "") .. "]")
  end)
end
