-- Clones of widgets keep their listeners after the widgets they came from are gone (run with
-- luarun --frames 6): a button, a slider, a check box and a scroll view made as templates,
-- cloned, and dropped; the clones, in the scene, hear their touches with themselves as sender.
-- Once the clones are gone too, the functions are let go.

local t = require("harness")

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
local winHeight = director:getWinSize().height
local function touch(phase, x, y) luarun.touch(phase, { { id = 1, x = x, y = winHeight - y } }) end

local heard = {}
local held = setmetatable({}, { __mode = "k" }) -- the listener functions, weakly
local function hear(f) held[f] = true return f end
local clones = {}

-- Templates, never added anywhere: they go with the first frame's pool.
local button = ccui.Button:create()
button:ignoreContentAdaptWithSize(false)
button:setContentSize({ width = 60, height = 40 })
button:addTouchEventListener(hear(function(sender, event)
  heard[#heard + 1] = tolua.type(sender) .. (sender == clones.button and ":clone:" or ":other:") .. event
end))
button:addClickEventListener(hear(function(sender)
  heard[#heard + 1] = "click" .. (sender == clones.button and ":clone" or ":other")
end))
local slider = ccui.Slider:create()
slider:ignoreContentAdaptWithSize(false)
slider:setContentSize({ width = 100, height = 20 })
slider:addEventListener(hear(function(sender, event)
  heard[#heard + 1] = "slider" .. (sender == clones.slider and ":clone:" or ":other:") .. sender:getPercent()
end))
local box = ccui.CheckBox:create()
box:ignoreContentAdaptWithSize(false)
box:setContentSize({ width = 40, height = 40 })
box:addEventListener(hear(function(sender, event)
  heard[#heard + 1] = "box" .. (sender == clones.box and ":clone:" or ":other:") .. event
end))
clones.button, clones.slider, clones.box = button:clone(), slider:clone(), box:clone()
clones.button:setPosition(100, 100)
clones.slider:setPosition(300, 100)
clones.box:setPosition(500, 100)
scene:addChild(clones.button)
scene:addChild(clones.slider)
scene:addChild(clones.box)
button, slider, box = nil, nil, nil

t.at_frames({
  [3] = function()
    touch("began", 100, 100)
    touch("ended", 100, 100)
    touch("began", 275, 100)
    touch("ended", 275, 100)
    touch("began", 500, 100)
    touch("ended", 500, 100)
    t.equal(table.concat(heard, ","),
            "ccui.Button:clone:0,ccui.Button:clone:2,click:clone,slider:clone:25,box:clone:0",
            "the clones' listeners")
    clones.button:removeFromParent()
    clones.slider:removeFromParent()
    clones.box:removeFromParent()
    clones = {}
  end,
  [5] = function()
    collectgarbage()
    collectgarbage()
    local left = 0
    for _ in pairs(held) do left = left + 1 end
    t.equal(left, 0, "functions still held once every widget is gone")
    t.done()
  end,
})
