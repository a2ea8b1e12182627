-- The director's notification node, pause and resume, a scene given twice, purgeCachedData,
-- the device's DPI and the file utilities' answers for empty files and removed folders (luarun
-- director_services.lua DIR --frames 12, with HOST_HEADLESS=1).
local t = require("harness")
local dir = assert(arg[1], "usage: director_services.lua DIR")
local director = cc.Director:getInstance()
local files = cc.FileUtils:getInstance()

-- The life-cycle events a node's script handler hears.
local function events_of(node)
  local heard = {}
  node:registerScriptHandler(function(event) heard[#heard + 1] = event end)
  return heard
end

t.run({
  { "the device answers the screen's DPI (96 without a display)", function()
    t.equal(cc.Device:getDPI(), 96, "DPI")
  end },

  { "an empty file reads as an empty text, a missing one as nil", function()
    local empty = dir .. "/empty.txt"
    io.open(empty, "wb"):close()
    t.equal(files:getStringFromFile(empty), "", "empty file")
    t.equal(files:getStringFromFile(dir .. "/missing.txt"), nil, "missing file")
    os.remove(empty)
  end },

  { "a folder removed by other means is gone for isDirectoryExist", function()
    local folder = dir .. "/made"
    t.check(files:createDirectory(folder), "created")
    t.check(files:isDirectoryExist(folder), "there")
    t.check(os.remove(folder), "removed")
    t.check(not files:isDirectoryExist(folder), "no longer there")
    t.check(files:createDirectory(folder) and files:isDirectoryExist(folder), "made again")
    os.remove(folder)
  end },

})

-- Made in one frame, purged in a later one (when the frames no longer wait in the autorelease
-- pool): unused sprite frames go, the one a sprite shows stays, and remembered full paths go.
local frames = cc.SpriteFrameCache:getInstance()
local shown_sprite, moved = nil, dir .. "/moved.txt"
local function add_frames()
  local texture = director:getTextureCache():addImage("fixtures/hero.png")
  t.check(texture ~= nil, "fixture image")
  frames:addSpriteFrame(cc.SpriteFrame:createWithTexture(texture, { x = 0, y = 0, width = 8, height = 8 }), "unused")
  frames:addSpriteFrame(cc.SpriteFrame:createWithTexture(texture, { x = 8, y = 0, width = 8, height = 8 }), "shown")
  shown_sprite = cc.Sprite:createWithSpriteFrameName("shown")
  shown_sprite:retain()
  io.open(moved, "wb"):close()
  t.equal(files:fullPathForFilename(moved), moved, "found")
  os.remove(moved)
end
local function purge()
  director:purgeCachedData()
  t.equal(frames:getSpriteFrame("unused"), nil, "the unused frame")
  t.check(frames:getSpriteFrame("shown") ~= nil, "the frame a sprite shows stays")
  t.equal(files:fullPathForFilename(moved), "", "the removed file's path")
  shown_sprite:release()
end

-- The notification node enters (its actions run over the frames), is left alone when set again,
-- and exits (cleaned up) when another takes its place or none does.
local first = cc.Node:create()
local heard_first = events_of(first)
director:setNotificationNode(first)
t.close(heard_first, { "enter", "enterTransitionFinish" }, "first set")
t.check(first:isRunning(), "the notification node runs")
first:runAction(cc.MoveBy:create(0.05, { x = 30, y = 0 }))
director:setNotificationNode(first)
t.equal(#heard_first, 2, "set again: no exit and no second enter")
director:runWithScene(cc.Scene:create())

local resumed_dt, twice, heard_twice
t.at_frames({
  [2] = add_frames,
  [3] = purge,
  [6] = function()
    t.later(first:getPositionX() == 30, "the notification node's action ran: x = " .. first:getPositionX())
    local second = cc.Node:create()
    local heard_second = events_of(second)
    director:setNotificationNode(second)
    t.close(heard_first, { "enter", "enterTransitionFinish", "exitTransitionStart", "exit", "cleanup" },
            "replaced")
    t.close(heard_second, { "enter", "enterTransitionFinish" }, "the new one")
    director:setNotificationNode(nil)
    t.equal(heard_second[#heard_second], "cleanup", "none set")
    t.later(not second:isRunning(), "the last one no longer runs")
    -- A node running in a tree of its own (here the running scene) is neither entered nor
    -- exited by it.
    local scene = director:getRunningScene()
    local heard_scene = events_of(scene)
    director:setNotificationNode(scene)
    director:setNotificationNode(nil)
    t.equal(#heard_scene, 0, "the scene's life-cycle events")
    t.check(scene:isRunning(), "the scene runs on")
    -- Nor is one given a parent after it was set: it runs on in its tree.
    local adopted = cc.Node:create()
    local heard_adopted = events_of(adopted)
    director:setNotificationNode(adopted)
    scene:addChild(adopted)
    local heard_before = #heard_adopted
    director:setNotificationNode(nil)
    t.equal(#heard_adopted, heard_before, "the adopted node's life-cycle events once it is no notification node")
    t.check(adopted:isRunning(), "the adopted node runs on")

    -- While paused the director draws four frames a second; resuming restores the interval and
    -- starts the time over from zero.
    director:setAnimationInterval(1 / 30)
    director:pause()
    t.equal(director:getAnimationInterval(), 0.25, "paused interval")
    director:pause()
    director:resume()
    t.equal(director:getAnimationInterval(), 1 / 30, "resumed interval")
    t.check(director:isNextDeltaTimeZero(), "the next frame's time starts from zero")
    -- A per-frame update hears the next frame's time (a script function's first update would
    -- only start its clock).
    local watcher = cc.Node:create()
    scene:addChild(watcher)
    watcher:scheduleUpdateWithPriorityLua(function(dt) resumed_dt = resumed_dt or dt end, 0)
  end,
  [8] = function()
    t.equal(resumed_dt, 0, "the first frame after resuming")
    -- The same scene given twice before the frame changes scenes runs once, never cleaned up.
    twice = cc.Scene:create()
    heard_twice = events_of(twice)
    director:replaceScene(twice)
    director:replaceScene(twice)
    t.check(director:isSendCleanupToScene(), "a replaced scene is cleaned up")
  end,
  [10] = function()
    t.check(director:getRunningScene() == twice, "the scene given twice runs")
    t.close(heard_twice, { "enter", "enterTransitionFinish" }, "the scene given twice")
    director:pushScene(cc.Scene:create())
    t.check(not director:isSendCleanupToScene(), "a scene pushed over is not cleaned up")
    t.done()
  end,
})
