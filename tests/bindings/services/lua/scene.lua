-- A game's first scene, driven by the director's frames (luarun scene.lua PHASE DIR --frames 60):
-- sprites from a PNG and from a sprite sheet, a per-frame update, a timed script function, a
-- custom event, and user defaults in DIR. Phase "write" stores the defaults, phase "read" (a
-- second process) finds them. The director is ended by the script; the final checks run when the
-- Lua state closes (they read only Lua values: the engine objects are gone by then), and a failed
-- check exits with status 1.

local phase, dir = arg[1], arg[2]
assert(phase == "write" or phase == "read", "usage: scene.lua write|read DIR")
local t = require("harness")
local check = t.later

local director = cc.Director:getInstance()
check(rawequal(director, cc.Director:getInstance()), "the director is one box")
check(director:getRunningScene() == nil, "no running scene before the first")

local files = cc.FileUtils:getInstance()
files:addSearchPath("fixtures/")
files:setWritablePath(dir)

-- Sprites: real image sizes from the PNG and from the sheet.
local hero = cc.Sprite:create("hero.png")
local size = hero:getContentSize()
check(size.width == 48 and size.height == 32, "the PNG sprite has the image's size")
check(hero:getTexture():getPixelsWide() == 48 and hero:getTexture():getPixelsHigh() == 32, "its texture too")
check(rawequal(hero:getTexture(), director:getTextureCache():addImage("hero.png")), "the cache holds one texture per file")

cc.SpriteFrameCache:getInstance():addSpriteFrames("sheet.plist")
local frame = cc.SpriteFrameCache:getInstance():getSpriteFrame("walk_02.png")
check(frame ~= nil and frame:isRotated(), "the sheet's rotated frame")
local walker = cc.Sprite:createWithSpriteFrameName("walk_02.png")
local rect = walker:getTextureRect()
check(rect.x == 32 and rect.y == 0 and rect.width == 24 and rect.height == 30, "frame rectangle from the sheet")
check(walker:isTextureRectRotated(), "rotation from the sheet")
check(walker:getContentSize().width == 30 and walker:getContentSize().height == 24, "original size from the sheet")
check(walker:getTexture():getPixelsWide() == 64, "the sheet's texture file")
check(rawequal(walker:getSpriteFrame(), frame), "the sprite shows the cached frame box")
local first = cc.Sprite:createWithSpriteFrameName("walk_01.png")
-- The trimmed 32 x 40 rectangle's lower left corner in the 34 x 44 original: the sheet's offset
-- {1,-2} of its centre plus half the trimmed margins.
check(first:getOffsetPosition().x == 2 and first:getOffsetPosition().y == 0, "offset from the sheet")

local scene = cc.Scene:create()
scene:addChild(hero, 1, 7)
scene:addChild(walker, 2)
local lifecycle = {}
scene:registerScriptHandler(function(event) lifecycle[#lifecycle + 1] = event end)
director:runWithScene(scene)
check(director:getRunningScene() == nil, "the scene runs from the next frame")

-- Per-frame update and a timed function that unschedules itself after three calls.
local updates, ticks, elapsed = 0, 0, 0
hero:scheduleUpdateWithPriorityLua(function(dt) updates = updates + 1 end, 0)
local scheduler = director:getScheduler()
local entry
entry = scheduler:scheduleScriptFunc(function(dt)
  ticks = ticks + 1
  elapsed = elapsed + dt
  if ticks == 3 then scheduler:unscheduleScriptEntry(entry) end
end, 0.1, false)

-- A custom event reaches a script listener.
local received
local listener = cc.EventListenerCustom:create("game.start", function(event)
  received = { name = event:getEventName(), type = tolua.type(event) }
end)
director:getEventDispatcher():addEventListenerWithFixedPriority(listener, 1)

-- User defaults: written by the first process, read by the second.
local defaults = cc.UserDefault:getInstance()
check(rawequal(defaults, cc.UserDefault:getInstance()), "user defaults are one box")
if phase == "write" then
  os.remove(cc.UserDefault:getXMLFilePath())
  defaults:setIntegerForKey("best", 4200)
  defaults:setStringForKey("player", "ada")
  defaults:setBoolForKey("sound", true)
  defaults:setDoubleForKey("ratio", 0.1)
else
  check(defaults:getIntegerForKey("best") == 4200, "integer read back")
  check(defaults:getStringForKey("player", "?") == "ada", "string read back")
  check(defaults:getBoolForKey("sound", false) == true, "boolean read back")
  check(defaults:getDoubleForKey("ratio") == 0.1, "double read back at full precision")
  check(defaults:getIntegerForKey("missing", -1) == -1, "default for a missing key")
end

-- The frames are watched by a per-frame update (a script function's first update would only
-- start its clock), on a node of its own that runs outside the scene.
local frames, drawn = 0, 0
local watcher = cc.Node:create()
watcher:retain()
watcher:scheduleUpdateWithPriorityLua(function()
  frames = frames + 1
  if frames == 1 then
    check(director:getRunningScene() == nil, "a frame runs the scheduler before it changes scenes")
  elseif frames == 2 then
    check(rawequal(director:getRunningScene(), scene), "the running scene is the scene's box")
    check(rawequal(scene:getChildByTag(7), hero) and rawequal(hero:getParent(), scene), "tree getters give the same boxes")
    check(lifecycle[1] == "enter" and lifecycle[2] == "enterTransitionFinish", "the scene entered")
    director:getEventDispatcher():dispatchCustomEvent("game.start")
    check(received and received.name == "game.start" and received.type == "cc.EventCustom", "custom event delivered")
  elseif frames == 40 then
    drawn = director:getTotalFrames()
    director:endToLua()
  end
end, 0)
watcher:resume()

t.at_close(function()
  check(frames == 40, "the director ran until it was ended (" .. frames .. " frames)")
  check(drawn == 39, "thirty-nine frames drawn before the fortieth (" .. drawn .. ")")
  check(updates == 39, "one update per frame while the scene runs (" .. updates .. ")")
  check(ticks == 3 and t.near(elapsed, 0.3), "the timed function ran three times, 0.1 s apart")
  check(lifecycle[#lifecycle] == "cleanup", "ending the director exits and cleans the scene")
  watcher:unscheduleUpdate()
  watcher:release()
end)
