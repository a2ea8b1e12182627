-- The extension's scroll view zoomed over frames (run with luarun --frames 160): an animated
-- zoom (setZoomScale with true, setZoomScaleInDuration) starts at the old scale, passes through
-- the scales between, arrives at the new one (held within the view's limits) after its time,
-- keeps the view's middle in place all the way and tells the zoom handler of every step; a zoom
-- of no time is at once. Children added with a tag go into the container.

local t = require("harness")
local scenes = require("scenes")

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
local wait = scenes.wait

-- A 100 x 100 view over a 300 x 300 container, scales 0.5 to 3, shown from (-50, -80).
local function view()
  local sv = cc.ScrollView:create({ width = 100, height = 100 })
  sv:setContentSize({ width = 300, height = 300 })
  sv:setMinScale(0.5)
  sv:setMaxScale(3)
  sv:setContentOffset({ x = -50, y = -80 }, false)
  scene:addChild(sv)
  sv:setDelegate()
  local zooms = {}
  -- (a plain scroll view's handlers get the empty string, not the view)
  sv:registerScriptHandler(function() zooms[#zooms + 1] = sv:getZoomScale() end, 1)
  return sv, zooms
end

-- Where the view's middle lies in the container.
local function middle(sv)
  return sv:getContainer():convertToNodeSpace(sv:convertToWorldSpace({ x = 50, y = 50 }))
end

local function animated_cases()
  -- name, the zoom, the scale it arrives at
  local cases = {
    { "setZoomScale animated", function(sv) sv:setZoomScale(2, true) end, 2 },
    { "setZoomScaleInDuration", function(sv) sv:setZoomScaleInDuration(2.5, 0.5) end, 2.5 },
    { "setZoomScaleInDuration past the limit", function(sv) sv:setZoomScaleInDuration(10, 0.25) end, 3 },
  }
  for _, case in ipairs(cases) do
    local name, zoom, want = unpack(case)
    local sv, zooms = view()
    local before = middle(sv)
    zoom(sv)
    t.check(sv:getZoomScale() == 1 and #zooms == 0, name .. ": nothing changes before a frame")
    local seen, last = {}, 1
    for _ = 1, 40 do
      wait(1)
      local scale = sv:getZoomScale()
      t.check(scale >= last, name .. ": the scale only grows, " .. last .. " then " .. scale)
      if scale > 1 and scale < want then seen[#seen + 1] = scale end
      t.close(middle(sv), before, name .. ": the middle stays at scale " .. scale, 1e-2)
      last = scale
    end
    t.check(t.near(sv:getZoomScale(), want), name .. ": arrives at " .. sv:getZoomScale())
    t.check(#seen >= 3, name .. ": passes through the scales between, " .. #seen .. " seen")
    t.check(#zooms >= #seen + 1 and t.near(zooms[#zooms], want),
            name .. ": the handler hears the steps, " .. #zooms .. " heard")
    sv:removeFromParent()
  end
end

local function immediate_cases()
  local sv, zooms = view()
  local before = middle(sv)
  sv:setZoomScaleInDuration(2, 0)
  t.check(sv:getZoomScale() == 2 and #zooms == 1, "a zoom of no time is at once")
  t.close(middle(sv), before, "and keeps the middle", 1e-2)
  sv:setZoomScale(0.25, false)
  t.check(sv:getZoomScale() == 0.5, "a zoom below the limit stops at it: " .. sv:getZoomScale())

  local child = cc.Node:create()
  sv:addChild(child, 3, 77)
  t.check(child:getParent() == sv:getContainer() and sv:getContainer():getChildByTag(77) == child
            and child:getLocalZOrder() == 3, "a child added with a tag goes into the container")
  sv:removeFromParent()
end

scenes.run(function()
  immediate_cases()
  wait(1)
  animated_cases()
end)
