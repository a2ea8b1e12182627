-- Scroll views against a plain model of their container's place, over seeded inputs (run with
-- luarun --frames 150): random views and directions take random jumps, percent jumps, container
-- resizes and drags (no bounce, no inertia), then random timed scrolls that run over frames.
-- The model keeps the container's position; a drag moves it along the view's directions inside
-- its bounds, reporting SCROLLING for each move that moved it and then each edge it reached from
-- inside (top or bottom before left or right).

local t = require("harness")
local seeded = require("seeded")

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
local winHeight = director:getWinSize().height

local TOP, BOTTOM, LEFT, RIGHT, SCROLLING = 0, 1, 2, 3, 4
local VERTICAL, HORIZONTAL, BOTH = 1, 2, 3

local function touch(phase, x, y) luarun.touch(phase, { { id = 1, x = x, y = winHeight - y } }) end

local function clamp(v, lo, hi) return math.max(lo, math.min(hi, v)) end

local function new_view(g)
  local m = { dir = g.pick({ VERTICAL, HORIZONTAL, BOTH }), w = g.int(100, 300), h = g.int(100, 300) }
  m.iw, m.ih = g.int(m.w - 50, 900), g.int(m.h - 50, 900)
  local view = ccui.ScrollView:create()
  view:setContentSize({ width = m.w, height = m.h })
  view:setDirection(m.dir)
  view:setBounceEnabled(false)
  view:setInertiaScrollEnabled(false)
  view:setInnerContainerSize({ width = m.iw, height = m.ih })
  -- The container is never smaller than the view; it starts with its top at the view's top.
  m.iw, m.ih = math.max(m.iw, m.w), math.max(m.ih, m.h)
  m.x, m.y = 0, m.h - m.ih
  view:setPosition(g.int(50, 400), g.int(50, 250))
  scene:addChild(view)
  local events = {}
  view:addEventListener(function(_, event) events[#events + 1] = event end)
  return view, m, events
end

local function min_x(m) return m.w - m.iw end
local function min_y(m) return m.h - m.ih end

-- The jumps: each answers the place it goes to, nil where the view's direction refuses it.
local function both(m, x, y) if m.dir == BOTH then return x, y end end
local jumps = {
  jumpToTop = function(m) return m.x, min_y(m) end,
  jumpToBottom = function(m) return m.x, 0 end,
  jumpToLeft = function(m) return 0, m.y end,
  jumpToRight = function(m) return min_x(m), m.y end,
  jumpToTopLeft = function(m) return both(m, 0, min_y(m)) end,
  jumpToTopRight = function(m) return both(m, min_x(m), min_y(m)) end,
  jumpToBottomLeft = function(m) return both(m, 0, 0) end,
  jumpToBottomRight = function(m) return both(m, min_x(m), 0) end,
}
local jumpNames = {}
for name in pairs(jumps) do jumpNames[#jumpNames + 1] = name end
table.sort(jumpNames)

local function check(view, m, what)
  local inner = view:getInnerContainer()
  local size = view:getInnerContainerSize()
  local got = { x = inner:getPositionX(), y = inner:getPositionY(), iw = size.width, ih = size.height }
  for _, k in ipairs({ "iw", "ih", "x", "y" }) do
    if not t.near(got[k], m[k], 1e-3) then
      error(string.format("%s: %s is %s, model %s", what, k, tostring(got[k]), tostring(m[k])))
    end
  end
end

local function step_cases()
  for seed = 1, 150 do
    local g = seeded.generator(5000 + seed)
    local view, m, events = new_view(g)
    local trail = { string.format("seed %d: view %dx%d dir %d inner %dx%d", seed, m.w, m.h, m.dir, m.iw, m.ih) }
    check(view, m, trail[1])
    for step = 1, 10 do
      local op = g.int(1, 10)
      local model = {}
      if op <= 3 then
        local name = g.pick(jumpNames)
        trail[#trail + 1] = name
        view[name](view)
        local x, y = jumps[name](m)
        if x then m.x, m.y = x, y end
      elseif op <= 5 then
        local p, q = g.int(0, 100), g.int(0, 100)
        local kind = g.int(1, 3)
        if kind == 1 then
          trail[#trail + 1] = "jumpToPercentVertical " .. p
          view:jumpToPercentVertical(p)
          m.y = min_y(m) * (1 - p / 100)
        elseif kind == 2 then
          trail[#trail + 1] = "jumpToPercentHorizontal " .. p
          view:jumpToPercentHorizontal(p)
          m.x = min_x(m) * p / 100
        else
          trail[#trail + 1] = "jumpToPercentBothDirection " .. p .. "," .. q
          view:jumpToPercentBothDirection({ x = p, y = q })
          if m.dir == BOTH then m.x, m.y = min_x(m) * p / 100, min_y(m) * (1 - q / 100) end
        end
      elseif op == 6 then
        -- A new container size keeps the content's top edge where it was, inside the bounds.
        local iw, ih = g.int(m.w - 50, 900), g.int(m.h - 50, 900)
        trail[#trail + 1] = "setInnerContainerSize " .. iw .. "x" .. ih
        view:setInnerContainerSize({ width = iw, height = ih })
        local top = m.y + m.ih
        m.iw, m.ih = math.max(iw, m.w), math.max(ih, m.h)
        m.y = clamp(top - m.ih, min_y(m), 0)
        -- Across, only the bounds are certain.
        local x = view:getInnerContainer():getPositionX()
        if x < min_x(m) - 1e-3 or x > 1e-3 then
          error(table.concat(trail, ", ") .. ": container x " .. x .. " out of its bounds")
        end
        m.x = x
      else
        -- A drag inside the view, three moves.
        local vx, vy = view:getPositionX(), view:getPositionY()
        local px, py = vx + g.int(5, m.w - 5), vy + g.int(5, m.h - 5)
        trail[#trail + 1] = string.format("drag from %d,%d", px, py)
        touch("began", px, py)
        for i = 1, 3 do
          local nx, ny = px + g.int(-120, 120), py + g.int(-120, 120)
          trail[#trail] = trail[#trail] .. string.format(" to %d,%d", nx, ny)
          touch("moved", nx, ny)
          local dx = m.dir ~= VERTICAL and nx - px or 0
          local dy = m.dir ~= HORIZONTAL and ny - py or 0
          local x, y = clamp(m.x + dx, min_x(m), 0), clamp(m.y + dy, min_y(m), 0)
          if x ~= m.x or y ~= m.y then
            model[#model + 1] = SCROLLING
            if y == 0 and m.y ~= 0 then model[#model + 1] = BOTTOM end
            if y == min_y(m) and m.y ~= min_y(m) then model[#model + 1] = TOP end
            if x == 0 and m.x ~= 0 then model[#model + 1] = LEFT end
            if x == min_x(m) and m.x ~= min_x(m) then model[#model + 1] = RIGHT end
          end
          m.x, m.y = x, y
          px, py = nx, ny
        end
        touch("ended", px, py)
      end
      local what = table.concat(trail, ", ")
      check(view, m, what)
      if op > 6 or op <= 5 then
        local got, want = table.concat(events, ","), table.concat(model, ",")
        if got ~= want then error(what .. ": events " .. got .. ", model " .. want) end
      end
      for k in pairs(events) do events[k] = nil end
    end
    view:removeFromParent()
  end
end

-- Timed scrolls, all at once in their own views: each arrives at its place when its time is up,
-- not before, coming nearer every frame, and then stays.
local timed = {}
local dt = 1 / 60
local function start_timed()
  local calls = {
    { "scrollToTop", function(m) return m.x, min_y(m) end },
    { "scrollToBottom", function(m) return m.x, 0 end },
    { "scrollToLeft", function(m) return 0, m.y end },
    { "scrollToRight", function(m) return min_x(m), m.y end },
    { "scrollToTopLeft", function(m) return both(m, 0, min_y(m)) end },
    { "scrollToBottomRight", function(m) return both(m, min_x(m), 0) end },
    { "scrollToPercentVertical", function(m, p) return m.x, min_y(m) * (1 - p / 100) end },
    { "scrollToPercentHorizontal", function(m, p) return min_x(m) * p / 100, m.y end },
  }
  for seed = 1, 40 do
    local g = seeded.generator(6000 + seed)
    local view, m = new_view(g)
    view:jumpToPercentHorizontal(g.int(0, 100))
    view:jumpToPercentVertical(g.int(0, 100))
    m.x, m.y = view:getInnerContainer():getPositionX(), view:getInnerContainer():getPositionY()
    local call = g.pick(calls)
    local frames, attenuated, p = g.int(5, 40), g.chance(0.5), g.int(0, 100)
    local x, y = call[2](m, p)
    if call[1]:find("Percent") then
      view[call[1]](view, p, frames * dt, attenuated)
    else
      view[call[1]](view, frames * dt, attenuated)
    end
    local what = string.format("seed %d: %s (%d) over %d frames from %.1f,%.1f", seed, call[1], p,
                               frames, m.x, m.y)
    if x and (math.abs(x - m.x) + math.abs(y - m.y)) > 1 then
      timed[#timed + 1] = { view = view, x = x, y = y, frames = frames, what = what,
                            last = math.abs(x - m.x) + math.abs(y - m.y) }
    else
      view:removeFromParent()
    end
  end
end

local function follow_timed(k)
  for _, c in ipairs(timed) do
    local inner = c.view:getInnerContainer()
    local x, y = inner:getPositionX(), inner:getPositionY()
    local left = math.abs(c.x - x) + math.abs(c.y - y)
    local there = left < 1e-3
    if k < c.frames - 1 and there then error(c.what .. ": there after " .. k .. " frames") end
    if k > c.frames + 1 and not there then
      error(string.format("%s: at %.2f,%.2f after %d frames, model %.2f,%.2f", c.what, x, y, k, c.x, c.y))
    end
    if left > c.last + 1e-3 then error(c.what .. ": went away from its place at frame " .. k) end
    c.last = left
  end
end

-- The corners and the percents of both directions leave a view that scrolls one way alone: on
-- it they would shift the content along the axis no drag reaches.
local function one_way_cases()
  local calls = {
    { "jumpToTopLeft" }, { "jumpToTopRight" }, { "jumpToBottomLeft" }, { "jumpToBottomRight" },
    { "jumpToPercentBothDirection", { x = 50, y = 50 } }, { "scrollToTopLeft", 0, false },
    { "scrollToTopRight", 0, false }, { "scrollToBottomLeft", 0, false },
    { "scrollToBottomRight", 0, false }, { "scrollToPercentBothDirection", { x = 50, y = 50 }, 0, false },
  }
  for _, dir in ipairs({ VERTICAL, HORIZONTAL }) do
    for _, call in ipairs(calls) do
      local view = ccui.ScrollView:create()
      view:setContentSize({ width = 100, height = 100 })
      view:setDirection(dir)
      view:setInnerContainerSize({ width = 400, height = 400 })
      view:jumpToPercentVertical(50)
      view:jumpToPercentHorizontal(50)
      view[call[1]](view, unpack(call, 2))
      local inner = view:getInnerContainer()
      t.equal(inner:getPositionX() .. "," .. inner:getPositionY(), "-150,-150",
              call[1] .. " on a view of direction " .. dir)
    end
  end
end

-- Percents beyond 0 and 100 stop at the edges, jumps and timed scrolls alike, whatever the
-- direction: the container never leaves its bounds.
local function percent_edge_cases()
  local cases = {
    -- call, its arguments, where the container goes
    { "jumpToPercentVertical", { 150 }, "0,0" }, { "jumpToPercentVertical", { -50 }, "0,-300" },
    { "jumpToPercentHorizontal", { 150 }, "-300,-300" }, { "jumpToPercentHorizontal", { -50 }, "0,-300" },
    { "jumpToPercentBothDirection", { { x = 250, y = -20 } }, "-300,-300", 3 },
    { "jumpToPercentBothDirection", { { x = -20, y = 250 } }, "0,0", 3 },
    { "scrollToPercentVertical", { 150, 0, false }, "0,0" },
    { "scrollToPercentHorizontal", { -50, 0, true }, "0,-300" },
  }
  for _, case in ipairs(cases) do
    for _, dir in ipairs(case[4] and { case[4] } or { VERTICAL, HORIZONTAL, BOTH }) do
      local view = ccui.ScrollView:create()
      view:setContentSize({ width = 100, height = 100 })
      view:setDirection(dir)
      view:setInnerContainerSize({ width = 400, height = 400 })
      view[case[1]](view, unpack(case[2]))
      local inner = view:getInnerContainer()
      t.equal(inner:getPositionX() .. "," .. inner:getPositionY(), case[3],
              case[1] .. " " .. tostring(case[2][1]) .. " on a view of direction " .. dir)
    end
  end
end

-- Flings: twelve views side by side, each dragged by its own touch over three frames and let
-- go, then followed for 90 frames. Whatever the speeds: without bounce the container never
-- leaves its bounds; with bounce it strays by at most the view's size and comes back; every
-- view comes to rest inside its bounds; an edge event comes with the container at that edge (or
-- past it), a bounce event once it is back at that edge; without inertia nor bounce it stops at
-- the release.
local flung = {}
local function start_flings()
  local win = cc.Director:getInstance():getWinSize()
  local cw, ch = math.floor(win.width / 4), math.floor(win.height / 3)
  for i = 1, 12 do
    local g = seeded.generator(10000 + i)
    local view = ccui.ScrollView:create()
    local m = { dir = g.pick({ VERTICAL, HORIZONTAL, BOTH }), w = cw - 10, h = ch - 10,
                bounce = g.chance(0.5), inertia = g.chance(0.75), g = g }
    m.iw, m.ih = g.int(m.w, 3 * m.w), g.int(m.h, 3 * m.h)
    view:setContentSize({ width = m.w, height = m.h })
    view:setDirection(m.dir)
    view:setBounceEnabled(m.bounce)
    view:setInertiaScrollEnabled(m.inertia)
    view:setInnerContainerSize({ width = m.iw, height = m.ih })
    local col, row = (i - 1) % 4, math.floor((i - 1) / 4)
    view:setPosition(col * cw + 5, row * ch + 5)
    view:jumpToPercentHorizontal(g.int(0, 100))
    view:jumpToPercentVertical(g.int(0, 100))
    scene:addChild(view)
    m.view, m.id = view, i
    m.tx, m.ty = col * cw + cw / 2, row * ch + ch / 2
    m.what = string.format("fling %d (dir %d, bounce %s, inertia %s, view %dx%d, inner %dx%d)", i,
                           m.dir, tostring(m.bounce), tostring(m.inertia), m.w, m.h, m.iw, m.ih)
    view:addEventListener(function(_, event)
      local inner = view:getInnerContainer()
      local x, y = inner:getPositionX(), inner:getPositionY()
      local low = { x = m.w - m.iw, y = m.h - m.ih }
      local ok = ({ [TOP] = y <= low.y + 1e-3, [BOTTOM] = y >= -1e-3, [LEFT] = x >= -1e-3,
                    [RIGHT] = x <= low.x + 1e-3, [5] = math.abs(y - low.y) < 1e-3,
                    [6] = math.abs(y) < 1e-3, [7] = math.abs(x) < 1e-3,
                    [8] = math.abs(x - low.x) < 1e-3 })[event]
      if ok == false then t.later(false, string.format("%s: event %d at %.2f,%.2f", m.what, event, x, y)) end
    end)
    flung[i] = m
  end
end

local function fling_touches(phase)
  local list = {}
  for _, m in ipairs(flung) do
    if phase == "moved" then
      m.tx = m.tx + m.g.int(-60, 60)
      m.ty = m.ty + m.g.int(-60, 60)
    end
    list[#list + 1] = { id = m.id, x = m.tx, y = winHeight - m.ty }
  end
  luarun.touch(phase, list)
end

local function follow_flings(k)
  for _, m in ipairs(flung) do
    local inner = m.view:getInnerContainer()
    local x, y = inner:getPositionX(), inner:getPositionY()
    local lowX, lowY = m.w - m.iw, m.h - m.ih
    local slack = m.bounce and k < 90 and 1 or 0
    local what = string.format("%s at frame %d: %.2f,%.2f", m.what, k, x, y)
    if x < lowX - slack * m.w - 1e-3 or x > slack * m.w + 1e-3 or y < lowY - slack * m.h - 1e-3 or
       y > slack * m.h + 1e-3 then
      error(what .. " out of " .. (slack == 1 and "its overshoot" or "its bounds"))
    end
    if k == 1 then m.released = { x = x, y = y } end
    if not m.inertia and not m.bounce and (x ~= m.released.x or y ~= m.released.y) then
      error(what .. ": moved after the release without inertia")
    end
    if k >= 88 then
      if m.rest and (m.rest.x ~= x or m.rest.y ~= y) then error(what .. ": still moving") end
      m.rest = { x = x, y = y }
    end
  end
end

-- Drags over turned and scaled views: the content follows the finger, so each move shifts the
-- container by the move seen in the view's own space (turned back, divided by the scale), inside
-- its bounds.
local function turned_cases()
  for seed = 1, 60 do
    local g = seeded.generator(11000 + seed)
    local scale, rotation = g.pick({ 0.5, 1, 2 }), g.pick({ 0, 90, 180, -90, 30 })
    local view = ccui.ScrollView:create()
    view:setContentSize({ width = 100, height = 100 })
    view:setDirection(BOTH)
    view:setBounceEnabled(false)
    view:setInertiaScrollEnabled(false)
    view:setInnerContainerSize({ width = 400, height = 400 })
    view:setAnchorPoint({ x = 0.5, y = 0.5 })
    view:setPosition(400, 300)
    view:setScale(scale)
    view:setRotation(rotation)
    scene:addChild(view)
    view:jumpToPercentBothDirection({ x = 50, y = 50 })
    local inner = view:getInnerContainer()
    local x, y = inner:getPositionX(), inner:getPositionY()
    local r = math.rad(rotation)
    local px, py = 400, 300
    local path = {}
    touch("began", px, py)
    for i = 1, 3 do
      local nx, ny = px + g.int(-30, 30), py + g.int(-30, 30)
      path[#path + 1] = nx .. "," .. ny
      touch("moved", nx, ny)
      local dx, dy = nx - px, ny - py
      x = clamp(x + (math.cos(r) * dx - math.sin(r) * dy) / scale, -300, 0)
      y = clamp(y + (math.sin(r) * dx + math.cos(r) * dy) / scale, -300, 0)
      px, py = nx, ny
    end
    touch("ended", px, py)
    local gx, gy = inner:getPositionX(), inner:getPositionY()
    if not (t.near(gx, x, 1e-2) and t.near(gy, y, 1e-2)) then
      error(string.format("seed %d: view scaled %g, turned %d, dragged from 400,300 to %s:"
                            .. " container %.2f,%.2f, model %.2f,%.2f", seed, scale, rotation,
                          table.concat(path, " "), gx, gy, x, y))
    end
    view:removeFromParent()
  end
end

local steps = { [2] = function()
  t.run({ { "jumps, resizes and drags", step_cases }, { "one way", one_way_cases },
          { "percent edges", percent_edge_cases },
          { "turned and scaled", turned_cases } })
  start_timed()
end }
for k = 1, 45 do steps[2 + k] = function() follow_timed(k) end end
steps[48] = function()
  for _, c in ipairs(timed) do c.view:removeFromParent() end
  start_flings()
  fling_touches("began")
end
for k = 1, 3 do steps[48 + k] = function() fling_touches("moved") end end
steps[52] = function() fling_touches("ended") end
for k = 1, 90 do steps[52 + k] = function() follow_flings(k) end end
steps[143] = function() t.done() end
t.at_frames(steps)
