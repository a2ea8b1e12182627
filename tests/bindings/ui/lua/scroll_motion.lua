-- Scroll views and page views over frames (run with luarun --frames 600): a released drag keeps
-- scrolling and slows down (inertia), a drag past an edge moves back (bounce), timed scrolls
-- arrive after their time with their edge event, and pages turn by a drag past the threshold or
-- by scrollToPage, sliding over frames and reporting the turn when they arrive. Touches come
-- through luarun.touch; the scenes run one after another in a coroutine that waits for frames.

local t = require("harness")
local scenes = require("scenes")

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
local winHeight = director:getWinSize().height
local dt = 1 / 60

-- ScrollView event numbers.
local TOP, BOTTOM, LEFT, RIGHT, SCROLLING = 0, 1, 2, 3, 4
local BOUNCE_BOTTOM = 6
local NONE, VERTICAL, BOTH = 0, 1, 3

local wait = scenes.wait
local function touch(phase, x, y) luarun.touch(phase, { { id = 1, x = x, y = winHeight - y } }) end
-- A drag of (dx, dy) in `steps` moves, one frame apart; the release comes a frame after the last.
local function drag(x, y, dx, dy, steps)
  touch("began", x, y)
  wait(1)
  for i = 1, steps do
    touch("moved", x + dx * i / steps, y + dy * i / steps)
    wait(1)
  end
  touch("ended", x + dx, y + dy)
end

-- A 200 x 200 view at (0, 300) over a 1000 x 1000 container (its lowest position -800, -800).
local function scroll_view(direction, bounce, inertia)
  local view = ccui.ScrollView:create()
  view:setContentSize({ width = 200, height = 200 })
  view:setInnerContainerSize({ width = 1000, height = 1000 })
  view:setDirection(direction)
  view:setBounceEnabled(bounce)
  view:setInertiaScrollEnabled(inertia)
  view:setPosition(0, 300)
  scene:addChild(view)
  local events = {}
  view:addEventListener(function(sender, event)
    t.later(sender == view, "the listener hears its view")
    events[#events + 1] = event
  end)
  return view, events
end

local function container_y(view) return view:getInnerContainer():getPositionY() end
local function position(view)
  local inner = view:getInnerContainer()
  return { x = inner:getPositionX(), y = inner:getPositionY() }
end
local function count(events, wanted)
  local n = 0
  for _, e in ipairs(events) do if e == wanted then n = n + 1 end end
  return n
end
local function without_scrolling(events)
  local kept = {}
  for _, e in ipairs(events) do if e ~= SCROLLING then kept[#kept + 1] = e end end
  return table.concat(kept, ",")
end

-- Follows the container's y over frames until it rests for 3 frames (at most `frames`).
local function follow(view, frames)
  local ys = {}
  local still = 0
  for _ = 1, frames do
    wait(1)
    ys[#ys + 1] = container_y(view)
    still = (#ys > 1 and ys[#ys] == ys[#ys - 1]) and still + 1 or 0
    if still == 3 then break end
  end
  return ys
end

local function inertia_cases()
  local cases = {
    -- name, inertia on, the coast after the release (min, max)
    { "a fling coasts and slows down", true, 350, 600 },
    { "without inertia the container stays", false, 0, 0 },
  }
  for _, case in ipairs(cases) do
    local name, inertia, least, most = case[1], case[2], case[3], case[4]
    local view, events = scroll_view(VERTICAL, false, inertia)
    t.later(container_y(view) == -800, name .. ": the top shows first")
    drag(100, 310, 0, 90, 3)
    local released = container_y(view)
    t.later(released == -710, name .. ": the drag moved 90, at " .. released)
    local ys = follow(view, 120)
    local coast = ys[#ys] - released
    t.later(coast >= least and coast <= most, name .. ": coasted " .. coast)
    if inertia then
      t.later(#ys > 10, name .. ": coasting lasts frames, " .. #ys)
      if #ys > 10 then
        local first, later = ys[2] - ys[1], ys[#ys - 4] - ys[#ys - 5]
        t.later(first > later and later >= 0, name .. ": slows down " .. first .. " then " .. later)
      end
      t.later(count(events, SCROLLING) > 10, name .. ": SCROLLING every frame it moves")
    end
    t.later(without_scrolling(events) == "", name .. ": no edge reached")
    view:removeFromParent()
  end

  -- A fling towards the bottom edge stops there, reported once.
  local view, events = scroll_view(VERTICAL, false, true)
  view:jumpToPercentVertical(90) -- y -80
  drag(100, 310, 0, 60, 3)
  follow(view, 60)
  t.later(container_y(view) == 0, "a fling stops at the edge: " .. container_y(view))
  t.later(without_scrolling(events) == tostring(BOTTOM), "edge once: " .. without_scrolling(events))
  view:removeFromParent()
end

local function bounce_cases()
  local cases = {
    -- name, bounce on, inertia on, start percent, drag dy, how far past the bottom edge the
    -- container goes (min, max), the events besides SCROLLING
    { "a drag past the edge moves back", true, false, 100, 60, 60, 60, tostring(BOUNCE_BOTTOM) },
    { "a drag goes past the edge by the view's height at most", true, false, 100, 300, 200, 200,
      tostring(BOUNCE_BOTTOM) },
    { "a fling past the edge moves back", true, true, 90, 60, 10, 200, BOTTOM .. "," .. BOUNCE_BOTTOM },
    { "without bounce the drag stops at the edge", false, false, 100, 60, 0, 0, "" },
  }
  for _, case in ipairs(cases) do
    local name, bounce, inertia, percent, dy, least, most, expected = unpack(case)
    local view, events = scroll_view(VERTICAL, bounce, inertia)
    view:jumpToPercentVertical(percent)
    drag(100, 310, 0, dy, 3)
    local highest = container_y(view)
    for _, y in ipairs(follow(view, 90)) do highest = math.max(highest, y) end
    t.later(highest >= least and highest <= most, name .. ": past the edge by " .. highest)
    t.later(container_y(view) == 0, name .. ": rests inside at " .. container_y(view))
    t.later(without_scrolling(events) == expected, name .. ": events " .. without_scrolling(events))
    t.later(events[#events] ~= SCROLLING or expected == "", name .. ": the bounce is reported last")
    view:removeFromParent()
  end
end

local function timed_cases()
  local cases = {
    -- name, start, call, destination {x, y}, edge event ("" for none)
    { "scrollToBottom", "jumpToTopLeft", function(v, time) v:scrollToBottom(time, true) end, { 0, 0 }, tostring(BOTTOM) },
    { "scrollToTop", "jumpToBottomLeft", function(v, time) v:scrollToTop(time, false) end, { 0, -800 }, tostring(TOP) },
    { "scrollToRight", "jumpToTopLeft", function(v, time) v:scrollToRight(time, true) end, { -800, -800 }, tostring(RIGHT) },
    { "scrollToBottomLeft", "jumpToTopRight", function(v, time) v:scrollToBottomLeft(time, false) end, { 0, 0 }, BOTTOM .. "," .. LEFT },
    { "scrollToPercentVertical", "jumpToTopLeft", function(v, time) v:scrollToPercentVertical(50, time, false) end, { 0, -400 }, "" },
    { "scrollToPercentBothDirection", "jumpToTopLeft", function(v, time) v:scrollToPercentBothDirection({ x = 25, y = 100 }, time, true) end, { -200, 0 }, tostring(BOTTOM) },
  }
  local frames = 30
  for _, case in ipairs(cases) do
    local name, start, call, destination, edge = unpack(case)
    local view, events = scroll_view(BOTH, false, true)
    view[start](view)
    local from = position(view)
    call(view, frames * dt)
    wait(frames - 2)
    local at = position(view)
    t.later(at.x ~= destination[1] or at.y ~= destination[2], name .. ": not there before its time")
    t.later(without_scrolling(events) == "", name .. ": no edge before arriving")
    local moved = math.abs(at.x - from.x) + math.abs(at.y - from.y)
    local whole = math.abs(destination[1] - from.x) + math.abs(destination[2] - from.y)
    t.later(moved > whole * 0.8, name .. ": most of the way near the end, " .. moved .. " of " .. whole)
    wait(3)
    at = position(view)
    t.later(at.x == destination[1] and at.y == destination[2], name .. ": arrived at " .. at.x .. "," .. at.y)
    t.later(without_scrolling(events) == edge, name .. ": edge events " .. without_scrolling(events))
    local n = #events
    wait(2)
    t.later(#events == n, name .. ": quiet after arriving")
    view:removeFromParent()
  end

  -- A press stops a timed scroll where it is; a time of 0 jumps at once.
  local view, events = scroll_view(VERTICAL, false, false)
  view:scrollToBottom(1, false)
  wait(10)
  touch("began", 100, 400)
  local held = container_y(view)
  wait(5)
  touch("ended", 100, 400)
  wait(5)
  t.later(container_y(view) == held and held > -800 and held < 0, "a press stops the scroll at " .. held)
  view:scrollToTop(0, false)
  t.later(container_y(view) == -800 and events[#events] == TOP, "time 0 arrives at once")
  view:removeFromParent()
end

local function page_cases()
  -- Three 200 x 100 pages at (400, 300): the view spans x 400..600.
  local function page_view()
    local view = ccui.PageView:create()
    view:setContentSize({ width = 200, height = 100 })
    view:setPosition(400, 300)
    for _ = 1, 3 do view:addPage(ccui.Layout:create()) end
    scene:addChild(view)
    local turns = {}
    view:addEventListener(function(sender, event) turns[#turns + 1] = sender:getCurPageIndex() .. ":" .. event end)
    return view, turns
  end
  local cases = {
    -- name, start page, action, index at once, page x at once (nil: not checked), turns heard
    { "a drag past the threshold turns", 0, function() drag(550, 350, -120, 0, 3) end, 1, 80, "1:0" },
    { "a custom threshold turns sooner", 0, function(v)
        v:setUsingCustomScrollThreshold(true)
        v:setCustomScrollThreshold(40)
        drag(550, 350, -50, 0, 2)
      end, 1, 150, "1:0" },
    { "a custom threshold set alone is used", 0, function(v)
        v:setCustomScrollThreshold(40)
        drag(550, 350, -50, 0, 2)
      end, 1, 150, "1:0" },
    { "a drag to the threshold exactly turns", 0, function(v)
        v:setCustomScrollThreshold(40)
        drag(550, 350, -40, 0, 2)
      end, 1, 160, "1:0" },
    { "a short drag slides back", 1, function() drag(450, 350, 60, 0, 3) end, 1, 60, "1:0" },
    { "a drag short of half the width slides back", 1, function() drag(450, 350, 90, 0, 3) end,
      1, 90, "1:0" },
    { "no page before the first", 0, function() drag(450, 350, 150, 0, 3) end, 0, nil, "" },
    { "scrollToPage", 0, function(v) v:scrollToPage(2) end, 2, 400, "2:0" },
    { "scrollToPage past the last page", 1, function(v) v:scrollToPage(3) end, 1, 0, "" },
    { "scrollToPage before the first page", 1, function(v) v:scrollToPage(-1) end, 1, 0, "" },
  }
  for _, case in ipairs(cases) do
    local name, start, action, index, x, heard = unpack(case)
    local view, turns = page_view()
    view:scrollToPage(start)
    wait(20)
    for k in pairs(turns) do turns[k] = nil end
    action(view)
    t.later(view:getCurPageIndex() == index, name .. ": index at once " .. view:getCurPageIndex())
    local page = view:getPage(index)
    if x then t.later(page:getPositionX() == x, name .. ": the page starts at " .. page:getPositionX()) end
    wait(3)
    if x and x ~= 0 then
      local moving = page:getPositionX()
      t.later(moving > 0 and moving < x, name .. ": the page slides, at " .. moving)
      t.later(#turns == 0, name .. ": no turn heard while sliding")
    end
    wait(15)
    t.later(page:getPositionX() == 0, name .. ": the page arrives at " .. page:getPositionX())
    t.later(view:getCurPageIndex() == index, name .. ": index kept")
    t.later(table.concat(turns, ",") == heard, name .. ": turns heard " .. table.concat(turns, ","))
    view:removeFromParent()
  end
end

-- A view whose touch is off stays where it is when a drag over a button it holds is offered to
-- it; the button keeps its press.
local function locked_cases()
  local function held_button(view, x, y)
    local button = ccui.Button:create()
    button:ignoreContentAdaptWithSize(false)
    button:setContentSize({ width = 100, height = 60 })
    button:setPosition(x, y)
    view:addChild(button)
    local heard = {}
    button:addTouchEventListener(function(_, event) heard[#heard + 1] = event end)
    return heard
  end
  local scroll = scroll_view(BOTH, false, true)
  scroll:setTouchEnabled(false)
  local inner = scroll:getInnerContainer()
  -- The view shows the container's part y 800..1000; the button stands at 100, 900 in it.
  local heard = held_button(scroll, 100, 900)
  local page = ccui.PageView:create()
  page:setContentSize({ width = 200, height = 100 })
  page:setPosition(400, 300)
  page:addPage(ccui.Layout:create())
  page:addPage(ccui.Layout:create())
  scene:addChild(page)
  page:setTouchEnabled(false)
  local pageHeard = held_button(page:getPage(0), 100, 50)
  wait(1)
  drag(100, 400, -30, 20, 3)
  drag(500, 350, -40, 0, 3)
  local pageX = page:getPage(0):getPositionX()
  wait(20)
  t.later(inner:getPositionX() == 0 and inner:getPositionY() == -800,
          "a locked scroll view stays at " .. inner:getPositionX() .. "," .. inner:getPositionY())
  t.later(table.concat(heard, ",") == "0,1,1,1,2", "the button keeps its press: " .. table.concat(heard, ","))
  t.later(page:getCurPageIndex() == 0 and pageX == 0, "a locked page view stays on its page at " .. pageX)
  t.later(table.concat(pageHeard, ",") == "0,1,1,1,2", "the page's button keeps its press: " .. table.concat(pageHeard, ","))
  scroll:removeFromParent()
  page:removeFromParent()
end

-- A view whose scroll listener removes it (its only holder) goes at once, and what moved it stops
-- there: a timed scroll, a bounce back, and a drag over a list item offered to the list.
local function removed_by_listener_cases()
  local gone = {}
  local function removing(view, name)
    view:addEventListener(function(sender)
      gone[#gone + 1] = name
      sender:removeFromParent()
    end)
  end
  local timed = scroll_view(VERTICAL, false, true)
  removing(timed, "timed")
  timed:scrollToBottom(0.2, false)
  local bouncing = scroll_view(VERTICAL, true, false)
  bouncing:jumpToBottom()
  drag(100, 310, 0, 60, 2)
  removing(bouncing, "bounce")
  local list = ccui.ListView:create()
  list:setContentSize({ width = 200, height = 100 })
  list:setPosition(400, 300)
  for _ = 1, 5 do
    local item = ccui.Button:create()
    item:ignoreContentAdaptWithSize(false)
    item:setContentSize({ width = 200, height = 50 })
    list:pushBackCustomItem(item)
  end
  scene:addChild(list)
  list:addScrollViewEventListener(function(sender)
    gone[#gone + 1] = "list"
    sender:removeFromParent()
  end)
  wait(1)
  drag(450, 380, 0, 40, 2)
  wait(20)
  table.sort(gone)
  t.later(table.concat(gone, ",") == "bounce,list,timed", "each heard once before it went: " .. table.concat(gone, ","))
  local left = 0
  for _, child in ipairs(scene:getChildren()) do
    if tolua.type(child) ~= "cc.Camera" then left = left + 1 end
  end
  t.later(left == 0, "the views are gone: " .. left)
end

scenes.run(function()
  wait(2)
  removed_by_listener_cases()
  locked_cases()
  inertia_cases()
  bounce_cases()
  timed_cases()
  page_cases()
end)
