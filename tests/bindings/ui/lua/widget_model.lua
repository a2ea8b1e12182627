-- ccui.Widget against a plain model of its rules over seeded inputs (run with luarun --frames 4):
-- the hit test of widgets under random parent transforms and flips, percent sizes and positions
-- under random parents, the touch events, highlight and click of random drags over two
-- overlapping widgets that swallow or not, and the slider's percent from random touches. A
-- mismatch raises with the seed and the first difference.

local t = require("harness")
local seeded = require("seeded")

local director = cc.Director:getInstance()
local scene = cc.Scene:create()
director:runWithScene(scene)
local winHeight = director:getWinSize().height

local function touch(phase, x, y) luarun.touch(phase, { { id = 1, x = x, y = winHeight - y } }) end

local function sized(widget, w, h)
  widget:ignoreContentAdaptWithSize(false)
  widget:setContentSize({ width = w, height = h })
  return widget
end

-- A 2D affine map {a, b, c, d, tx, ty}: x' = a x + c y + tx, y' = b x + d y + ty.
local function compose(m, n)
  return { a = m.a * n.a + m.c * n.b, b = m.b * n.a + m.d * n.b, c = m.a * n.c + m.c * n.d,
           d = m.b * n.c + m.d * n.d, tx = m.a * n.tx + m.c * n.ty + m.tx,
           ty = m.b * n.tx + m.d * n.ty + m.ty }
end

-- A node's map to its parent: moved to its position, turned clockwise by its rotation, scaled,
-- then moved back by its anchor point in its own size. A flip mirrors what the widget draws,
-- not its place or its children, so it leaves the map alone.
local function local_map(n)
  local r = math.rad(n.rotation)
  local cs, sn = math.cos(r), math.sin(r)
  local sx, sy = n.scaleX, n.scaleY
  local m = { a = cs * sx, b = -sn * sx, c = sn * sy, d = cs * sy, tx = n.x, ty = n.y }
  return compose(m, { a = 1, b = 0, c = 0, d = 1, tx = -n.ax * n.w, ty = -n.ay * n.h })
end

local function inverse_apply(m, x, y)
  local det = m.a * m.d - m.b * m.c
  local dx, dy = x - m.tx, y - m.ty
  return (m.d * dx - m.c * dy) / det, (-m.b * dx + m.a * dy) / det
end

local function random_node(g)
  return { x = g.int(100, 700), y = g.int(100, 500), w = g.int(20, 200), h = g.int(20, 200),
           ax = g.pick({ 0, 0.25, 0.5, 1 }), ay = g.pick({ 0, 0.5, 0.75, 1 }),
           rotation = g.pick({ 0, 0, 30, 90, 135, -60 }), scaleX = g.pick({ 1, 1, 0.5, 2 }),
           scaleY = g.pick({ 1, 1, 0.75, 1.5 }), flipX = g.chance(0.3), flipY = g.chance(0.3) }
end

local function apply_node(widget, n)
  sized(widget, n.w, n.h)
  widget:setAnchorPoint({ x = n.ax, y = n.ay })
  widget:setPosition(n.x, n.y)
  widget:setRotation(n.rotation)
  widget:setScaleX(n.scaleX)
  widget:setScaleY(n.scaleY)
  widget:setFlippedX(n.flipX)
  widget:setFlippedY(n.flipY)
end

-- A widget in a parent widget: hitTest answers whether a world point falls in the child's own
-- rectangle (edges included), whatever the transforms and flips; its world position is its
-- anchor point's.
local function hit_test_cases()
  for seed = 1, 150 do
    local g = seeded.generator(seed)
    local pn, cn = random_node(g), random_node(g)
    cn.x, cn.y = g.int(-50, 150), g.int(-50, 150)
    local parent, child = ccui.Widget:create(), ccui.Widget:create()
    apply_node(parent, pn)
    apply_node(child, cn)
    parent:addChild(child)
    scene:addChild(parent)
    t.equal(child:getScaleX(), cn.scaleX, "seed " .. seed .. ": scale x read under a flip")
    t.equal(child:isFlippedX(), cn.flipX, "seed " .. seed .. ": flipped x")
    local m = compose(local_map(pn), local_map(cn))
    -- The world position is where the anchor point lands.
    local px, py = cn.ax * cn.w, cn.ay * cn.h
    local wx, wy = m.a * px + m.c * py + m.tx, m.b * px + m.d * py + m.ty
    local wp = child:getWorldPosition()
    if not (t.near(wp.x, wx, 1e-2) and t.near(wp.y, wy, 1e-2)) then
      error(string.format("seed %d: world position %.3f,%.3f, model %.3f,%.3f", seed, wp.x, wp.y, wx, wy))
    end
    for i = 1, 30 do
      local x, y = g.int(0, 800), g.int(0, 600)
      local lx, ly = inverse_apply(m, x, y)
      local inside = lx >= 0 and lx <= cn.w and ly >= 0 and ly <= cn.h
      local nearEdge = math.abs(lx) < 0.01 or math.abs(ly) < 0.01 or math.abs(lx - cn.w) < 0.01 or
                         math.abs(ly - cn.h) < 0.01
      if not nearEdge then
        local got = child:hitTest({ x = x, y = y })
        if got ~= inside then
          error(string.format("seed %d point %d (%d, %d): hitTest %s, model %s (local %.2f, %.2f)",
                              seed, i, x, y, tostring(got), tostring(inside), lx, ly))
        end
      end
    end
    parent:removeFromParent()
  end
end

-- Percent sizes and positions of a widget in a running parent widget, through random steps:
-- the model keeps the custom size, the size and position percents and the types, as the widget
-- does, and recomputes the child when the parent's size changes.
local function percent_cases()
  for seed = 1, 120 do
    local g = seeded.generator(1000 + seed)
    local parent = sized(ccui.Widget:create(), g.int(50, 400), g.int(50, 400))
    scene:addChild(parent)
    -- Set up while detached: the percents wait for the parent, and entering it applies them.
    local child = sized(ccui.Widget:create(), 10, 10)
    local m = { pw = parent:getContentSize().width, ph = parent:getContentSize().height,
                w = 10, h = 10, x = g.int(0, 100), y = g.int(0, 100), spx = g.int(0, 100) / 100,
                spy = g.int(0, 100) / 100, ppx = g.int(0, 100) / 100, ppy = g.int(0, 100) / 100,
                st = g.int(0, 1), pt = g.int(0, 1) }
    child:setPosition(m.x, m.y)
    child:setSizePercent({ x = m.spx, y = m.spy })
    child:setPositionPercent({ x = m.ppx, y = m.ppy })
    child:setSizeType(m.st)
    child:setPositionType(m.pt)
    parent:addChild(child)
    local function refresh()
      if m.st == 1 then
        m.w, m.h = m.pw * m.spx, m.ph * m.spy
      else
        m.spx, m.spy = m.w / m.pw, m.h / m.ph
      end
      if m.pt == 1 then
        m.x, m.y = m.pw * m.ppx, m.ph * m.ppy
      else
        m.ppx, m.ppy = m.x / m.pw, m.y / m.ph
      end
    end
    refresh()
    local trail = { string.format("entered with types %d %d", m.st, m.pt) }
    local function compare()
      local size, sp = child:getContentSize(), child:getSizePercent()
      local pp = child:getPositionPercent()
      local got = { w = size.width, h = size.height, x = child:getPositionX(), y = child:getPositionY(),
                    spx = sp.x, spy = sp.y, ppx = pp.x, ppy = pp.y, st = child:getSizeType(),
                    pt = child:getPositionType() }
      for _, k in ipairs({ "st", "pt", "w", "h", "x", "y", "spx", "spy", "ppx", "ppy" }) do
        if not t.near(got[k], m[k], 1e-3) then
          error(string.format("seed %d after %s: %s is %s, model %s", seed,
                              table.concat(trail, ", "), k, tostring(got[k]), tostring(m[k])))
        end
      end
    end
    compare()
    for step = 1, 12 do
      local op = g.int(1, 7)
      local a, b = g.int(0, 150) / 100, g.int(0, 150) / 100
      if op == 1 then
        trail[#trail + 1] = "setSizePercent"
        child:setSizePercent({ x = a, y = b })
        m.spx, m.spy = a, b
        m.w, m.h = m.pw * a, m.ph * b
      elseif op == 2 then
        local w, h = g.int(1, 300), g.int(1, 300)
        trail[#trail + 1] = "setContentSize"
        child:setContentSize({ width = w, height = h })
        m.w, m.h, m.spx, m.spy = w, h, w / m.pw, h / m.ph
      elseif op == 3 then
        trail[#trail + 1] = "setPositionPercent"
        child:setPositionPercent({ x = a, y = b })
        m.ppx, m.ppy = a, b
        m.x, m.y = m.pw * a, m.ph * b
      elseif op == 4 then
        local x, y = g.int(-50, 400), g.int(-50, 400)
        trail[#trail + 1] = "setPosition"
        child:setPosition(x, y)
        m.x, m.y, m.ppx, m.ppy = x, y, x / m.pw, y / m.ph
      elseif op == 5 then
        m.st = g.int(0, 1)
        trail[#trail + 1] = "setSizeType " .. m.st
        child:setSizeType(m.st)
      elseif op == 6 then
        m.pt = g.int(0, 1)
        trail[#trail + 1] = "setPositionType " .. m.pt
        child:setPositionType(m.pt)
      else
        m.pw, m.ph = g.int(50, 400), g.int(50, 400)
        trail[#trail + 1] = "parent size"
        parent:setContentSize({ width = m.pw, height = m.ph })
        refresh()
      end
      compare()
    end
    parent:removeFromParent()
  end
end

-- Two overlapping widgets, the later one drawn on top; random drags from random points. The
-- model: the top widget hit takes the touch first and, swallowing, keeps it from the lower
-- one; a taken touch reports BEGAN, MOVED for each move (highlighted while over the widget),
-- and ENDED with a click when it ends over it, else CANCELED; it keeps the touch's places.
local function touch_cases()
  for seed = 1, 120 do
    local g = seeded.generator(2000 + seed)
    local heard = {}
    local boxes = {}
    for k = 1, 2 do
      local n = { x = g.int(200, 400), y = g.int(200, 400), w = g.int(60, 200), h = g.int(60, 200),
                  swallow = g.chance(0.5), enabled = g.chance(0.85), visible = g.chance(0.9) }
      local w = sized(ccui.Widget:create(), n.w, n.h)
      w:setPosition(n.x, n.y)
      w:setTouchEnabled(true)
      w:setSwallowTouches(n.swallow)
      w:setEnabled(n.enabled)
      w:setVisible(n.visible)
      local name = k == 1 and "low" or "top"
      w:addTouchEventListener(function(sender, event)
        heard[#heard + 1] = name .. event .. (sender:isHighlighted() and "h" or "")
      end)
      w:addClickEventListener(function() heard[#heard + 1] = name .. "click" end)
      scene:addChild(w)
      n.widget, n.name = w, name
      boxes[k] = n
    end
    local function over(n, x, y)
      return x >= n.x - n.w / 2 and x <= n.x + n.w / 2 and y >= n.y - n.h / 2 and y <= n.y + n.h / 2
    end
    local model = {}
    local points = { { g.int(100, 500), g.int(100, 500) } }
    for i = 1, g.int(0, 3) do points[#points + 1] = { g.int(100, 500), g.int(100, 500) } end
    local takers = {}
    for k = 2, 1, -1 do
      local n = boxes[k]
      if n.visible and n.enabled and over(n, points[1][1], points[1][2]) then
        takers[#takers + 1] = n
        if n.swallow then break end
      end
    end
    -- Every taker hears each phase before the touch goes on to the next phase.
    local lit = {}
    for _, n in ipairs(takers) do
      lit[n] = true
      model[#model + 1] = n.name .. "0h"
    end
    for i = 2, #points do
      for _, n in ipairs(takers) do
        lit[n] = over(n, points[i][1], points[i][2])
        model[#model + 1] = n.name .. "1" .. (lit[n] and "h" or "")
      end
    end
    for _, n in ipairs(takers) do
      if lit[n] then
        model[#model + 1] = n.name .. "2"
        model[#model + 1] = n.name .. "click"
      else
        model[#model + 1] = n.name .. "3"
      end
    end
    touch("began", points[1][1], points[1][2])
    for i = 2, #points do touch("moved", points[i][1], points[i][2]) end
    local last = points[#points]
    touch("ended", last[1], last[2])
    local got, want = table.concat(heard, ","), table.concat(model, ",")
    if got ~= want then
      local shape = {}
      for _, n in ipairs(boxes) do
        shape[#shape + 1] = string.format("%s (%d,%d %dx%d swallow %s enabled %s visible %s)", n.name,
                                          n.x, n.y, n.w, n.h, tostring(n.swallow),
                                          tostring(n.enabled), tostring(n.visible))
      end
      local path = {}
      for _, p in ipairs(points) do path[#path + 1] = p[1] .. "," .. p[2] end
      error(string.format("seed %d: %s; path %s: heard %s, model %s", seed,
                          table.concat(shape, "; "), table.concat(path, " "), got, want))
    end
    -- A widget that took the touch keeps where it began, last moved and ended.
    for _, n in ipairs(takers) do
      local w = n.widget
      local places = { { w:getTouchBeganPosition(), points[1] }, { w:getTouchEndPosition(), last } }
      if #points > 1 then places[3] = { w:getTouchMovePosition(), points[#points] } end
      for k, pair in ipairs(places) do
        if pair[1].x ~= pair[2][1] or pair[1].y ~= pair[2][2] then
          error(string.format("seed %d: %s touch place %d is %g,%g, model %d,%d", seed, n.name, k,
                              pair[1].x, pair[1].y, pair[2][1], pair[2][2]))
        end
      end
    end
    for _, n in ipairs(boxes) do n.widget:removeFromParent() end
  end
end

-- A slider of random width, turned and scaled, takes random drags: each touch that lands on it
-- sets the percent from the touch's place along the bar (whole percents, 0 to 100) and reports
-- it, on the touch and on each move, wherever the move goes.
local function slider_cases()
  for seed = 1, 80 do
    local g = seeded.generator(3000 + seed)
    local scale = g.pick({ 1, 1, 0.5, 2 })
    local n = { x = g.int(250, 450), y = g.int(200, 400), w = g.int(50, 300), h = 20, ax = 0.5,
                ay = 0.5, rotation = g.pick({ 0, 0, 90, 180, -30 }), scaleX = scale, scaleY = scale }
    local slider = sized(ccui.Slider:create(), n.w, n.h)
    slider:setPosition(n.x, n.y)
    slider:setRotation(n.rotation)
    slider:setScale(scale)
    scene:addChild(slider)
    local start = g.int(0, 100)
    slider:setPercent(start)
    local heard = {}
    slider:addEventListener(function(sender, event) heard[#heard + 1] = sender:getPercent() .. ":" .. event end)
    local map = local_map(n)
    -- A touch point near the bar, in whole screen points, and where it falls along the bar.
    -- Points on the bar's edges are drawn again: rounding decides those either way.
    local function point(spread)
      while true do
        local lx, ly = g.int(-spread, n.w + spread), g.int(-spread, n.h + spread)
        local wx = math.floor(map.a * lx + map.c * ly + map.tx + 0.5)
        local wy = math.floor(map.b * lx + map.d * ly + map.ty + 0.5)
        local ux, uy = inverse_apply(map, wx, wy)
        local edge = math.min(math.abs(ux), math.abs(ux - n.w), math.abs(uy), math.abs(uy - n.h))
        if edge > 0.01 then return wx, wy, ux, uy end
      end
    end
    local function percent_at(ux)
      local p = ux / n.w * 100
      p = p >= 0 and math.floor(p) or math.ceil(p)
      return math.max(0, math.min(100, p))
    end
    local model, percent = {}, start
    local px, py, ux, uy = point(30)
    local hit = ux >= 0 and ux <= n.w and uy >= 0 and uy <= n.h
    local path = { px .. "," .. py }
    touch("began", px, py)
    if hit then
      percent = percent_at(ux)
      model[#model + 1] = percent .. ":0"
    end
    for i = 1, g.int(0, 3) do
      px, py, ux = point(60)
      path[#path + 1] = px .. "," .. py
      touch("moved", px, py)
      if hit then
        percent = percent_at(ux)
        model[#model + 1] = percent .. ":0"
      end
    end
    touch("ended", px, py)
    local got, want = table.concat(heard, ","), table.concat(model, ",")
    if got ~= want or slider:getPercent() ~= percent then
      error(string.format("seed %d: slider %d wide at %d,%d turned %d scaled %g, path %s: heard %s"
                            .. " (percent %d), model %s (percent %d)", seed, n.w, n.x, n.y,
                          n.rotation, scale, table.concat(path, " "), got, slider:getPercent(),
                          want, percent))
    end
    slider:removeFromParent()
  end
end

-- A detached widget through random setter steps, then its clone: the model holds every property
-- a script reads back. The swallow setting (on at first) is kept while touch is off, and read
-- back as off then; enabling sets brightness too; percents set off the scene change no size or
-- place. A clone reads back every property of its model.
local function state_cases()
  local bools = { "Enabled", "Bright", "Highlighted", "TouchEnabled", "SwallowTouches",
                  "PropagateTouchEvents", "FocusEnabled", "FlippedX", "FlippedY", "UnifySizeEnabled",
                  "Visible" }
  local getters = { Enabled = "isEnabled", Bright = "isBright", Highlighted = "isHighlighted",
                    TouchEnabled = "isTouchEnabled", SwallowTouches = "isSwallowTouches",
                    PropagateTouchEvents = "isPropagateTouchEvents", FocusEnabled = "isFocusEnabled",
                    FlippedX = "isFlippedX", FlippedY = "isFlippedY",
                    UnifySizeEnabled = "isUnifySizeEnabled", Visible = "isVisible" }
  local function read(w)
    local r = {}
    for _, k in ipairs(bools) do r[k] = w[getters[k]](w) end
    local size, sp, pp, ap = w:getContentSize(), w:getSizePercent(), w:getPositionPercent(),
                             w:getAnchorPoint()
    local c = w:getColor()
    r.actionTag, r.callbackName, r.callbackType = w:getActionTag(), w:getCallbackName(), w:getCallbackType()
    r.tag, r.name, r.z = w:getTag(), w:getName(), w:getLocalZOrder()
    r.w, r.h, r.spx, r.spy, r.ppx, r.ppy = size.width, size.height, sp.x, sp.y, pp.x, pp.y
    r.x, r.y, r.ax, r.ay = w:getPositionX(), w:getPositionY(), ap.x, ap.y
    r.sizeType, r.positionType = w:getSizeType(), w:getPositionType()
    r.rotation, r.scaleX, r.scaleY, r.opacity = w:getRotation(), w:getScaleX(), w:getScaleY(), w:getOpacity()
    r.color = c.r .. "," .. c.g .. "," .. c.b
    return r
  end
  local function compare(what, got, m)
    local keys = {}
    for k in pairs(m) do if k ~= "swallow" then keys[#keys + 1] = k end end
    table.sort(keys)
    for _, k in ipairs(keys) do
      local want = m[k]
      if k == "SwallowTouches" then want = m.TouchEnabled and m.swallow end
      if not t.same(got[k], want, 1e-3) then
        error(string.format("%s: %s is %s, model %s", what, k, tostring(got[k]), tostring(want)))
      end
    end
  end
  for seed = 1, 150 do
    local g = seeded.generator(4000 + seed)
    local w = ccui.Widget:create()
    local m = { Enabled = true, Bright = true, Highlighted = false, TouchEnabled = false,
                SwallowTouches = false, swallow = true, PropagateTouchEvents = true, FocusEnabled = true, FlippedX = false, FlippedY = false,
                UnifySizeEnabled = false, Visible = true, actionTag = 0, callbackName = "",
                callbackType = "", tag = -1, name = "", z = 0, w = 0, h = 0, spx = 0, spy = 0,
                ppx = 0, ppy = 0, x = 0, y = 0, ax = 0.5, ay = 0.5, sizeType = 0, positionType = 0,
                rotation = 0, scaleX = 1, scaleY = 1, opacity = 255, color = "255,255,255" }
    local trail = { "seed " .. seed }
    compare("fresh widget", read(w), m)
    for step = 1, 14 do
      local op = g.int(1, 12)
      if op <= 4 then
        local k, v = g.pick(bools), g.chance(0.5)
        trail[#trail + 1] = "set" .. k .. "(" .. tostring(v) .. ")"
        w["set" .. k](w, v)
        if k == "SwallowTouches" then
          m.swallow = v
        elseif k == "Enabled" then
          m.Enabled, m.Bright = v, v
        else
          m[k] = v
        end
      elseif op == 5 then
        local v = g.int(-5, 500)
        trail[#trail + 1] = "setActionTag " .. v
        w:setActionTag(v)
        m.actionTag = v
      elseif op == 6 then
        local name, kind = "cb" .. g.int(1, 99), g.pick({ "Click", "Touch", "Event", "" })
        trail[#trail + 1] = "callback " .. name .. " " .. kind
        w:setCallbackName(name)
        w:setCallbackType(kind)
        m.callbackName, m.callbackType = name, kind
      elseif op == 7 then
        local tag, z = g.int(0, 99), g.int(-3, 3)
        trail[#trail + 1] = "tag, name, z"
        w:setTag(tag)
        w:setName("n" .. tag)
        w:setLocalZOrder(z)
        m.tag, m.name, m.z = tag, "n" .. tag, z
      elseif op == 8 then
        local sw, sh = g.int(1, 300), g.int(1, 300)
        trail[#trail + 1] = "setContentSize"
        w:setContentSize({ width = sw, height = sh })
        m.w, m.h = sw, sh
      elseif op == 9 then
        local a, b, c, d = g.int(0, 100) / 100, g.int(0, 100) / 100, g.int(0, 100) / 100, g.int(0, 100) / 100
        trail[#trail + 1] = "percents"
        w:setSizePercent({ x = a, y = b })
        w:setPositionPercent({ x = c, y = d })
        m.spx, m.spy, m.ppx, m.ppy = a, b, c, d
      elseif op == 10 then
        local st, pt = g.int(0, 1), g.int(0, 1)
        trail[#trail + 1] = "types " .. st .. " " .. pt
        w:setSizeType(st)
        w:setPositionType(pt)
        m.sizeType, m.positionType = st, pt
      elseif op == 11 then
        local x, y, ax, ay = g.int(-50, 300), g.int(-50, 300), g.int(0, 4) / 4, g.int(0, 4) / 4
        trail[#trail + 1] = "place"
        w:setPosition(x, y)
        w:setAnchorPoint({ x = ax, y = ay })
        m.x, m.y, m.ax, m.ay = x, y, ax, ay
      else
        local r, sx, sy, o = g.int(-180, 180), g.int(1, 8) / 4, g.int(1, 8) / 4, g.int(0, 255)
        local col = { r = g.int(0, 255), g = g.int(0, 255), b = g.int(0, 255) }
        trail[#trail + 1] = "look"
        w:setRotation(r)
        w:setScaleX(sx)
        w:setScaleY(sy)
        w:setOpacity(o)
        w:setColor(col)
        m.rotation, m.scaleX, m.scaleY, m.opacity = r, sx, sy, o
        m.color = col.r .. "," .. col.g .. "," .. col.b
      end
      compare(table.concat(trail, ", "), read(w), m)
    end
    -- The clone reads back the same, highlight aside.
    local copy = w:clone()
    local cm = {}
    for k, v in pairs(m) do cm[k] = v end
    cm.Highlighted = false
    compare(table.concat(trail, ", ") .. ", clone", read(copy), cm)
    t.equal(tolua.type(copy), "ccui.Widget", "clone type")
  end
end

-- A widget held in a scroll view (both ways, no bounce or inertia) takes random drags. The model:
-- the widget answers as any widget, and when it passes its touches on, each move more than 5
-- points from where the touch began takes its highlight and scrolls the view by that move; a
-- widget that keeps its touches leaves the view still, unless it lets them through to the view
-- below, which then scrolls by every move, once.
local function held_cases()
  for seed = 1, 120 do
    local g = seeded.generator(7000 + seed)
    local vx, vy = g.int(100, 400), g.int(100, 300)
    local view = ccui.ScrollView:create()
    view:setContentSize({ width = 200, height = 200 })
    view:setDirection(3)
    view:setBounceEnabled(false)
    view:setInertiaScrollEnabled(false)
    view:setInnerContainerSize({ width = 600, height = 600 })
    view:setPosition(vx, vy)
    scene:addChild(view)
    view:jumpToPercentBothDirection({ x = g.int(0, 100), y = g.int(0, 100) })
    local inner = view:getInnerContainer()
    local ix, iy = inner:getPositionX(), inner:getPositionY()
    -- The widget's lower left corner, in the container, within the shown part.
    local cx, cy = -ix + g.int(0, 120), -iy + g.int(0, 120)
    local propagate, swallow = g.chance(0.6), g.chance(0.7)
    local w = sized(ccui.Widget:create(), 80, 80)
    w:setAnchorPoint({ x = 0, y = 0 })
    w:setPosition(cx, cy)
    w:setTouchEnabled(true)
    w:setPropagateTouchEvents(propagate)
    w:setSwallowTouches(swallow)
    view:addChild(w)
    local heard = {}
    w:addTouchEventListener(function(sender, event)
      heard[#heard + 1] = event .. (sender:isHighlighted() and "h" or "")
    end)
    w:addClickEventListener(function() heard[#heard + 1] = "click" end)
    local function over(x, y)
      local lx, ly = x - vx - ix - cx, y - vy - iy - cy
      return lx >= 0 and lx <= 80 and ly >= 0 and ly <= 80
    end
    local bx, by = vx + ix + cx + g.int(5, 75), vy + iy + cy + g.int(5, 75)
    local model, lit = { "0h" }, true
    local path = { bx .. "," .. by }
    touch("began", bx, by)
    local px, py = bx, by
    for i = 1, g.int(1, 4) do
      local nx, ny = px + g.int(-40, 40), py + g.int(-40, 40)
      path[#path + 1] = nx .. "," .. ny
      touch("moved", nx, ny)
      lit = over(nx, ny)
      local passedOn = propagate and math.sqrt((nx - bx) ^ 2 + (ny - by) ^ 2) > 5
      if passedOn then lit = false end
      if passedOn or not swallow then
        ix = math.max(-400, math.min(0, ix + nx - px))
        iy = math.max(-400, math.min(0, iy + ny - py))
      end
      model[#model + 1] = "1" .. (lit and "h" or "")
      px, py = nx, ny
    end
    touch("ended", px, py)
    model[#model + 1] = lit and "2" or "3"
    if lit then model[#model + 1] = "click" end
    local got, want = table.concat(heard, ","), table.concat(model, ",")
    local at = inner:getPositionX() .. "," .. inner:getPositionY()
    if got ~= want or at ~= ix .. "," .. iy then
      error(string.format("seed %d (passes on %s, swallows %s, path %s): heard %s, container at %s;"
                            .. " model %s at %s,%s", seed, tostring(propagate), tostring(swallow),
                          table.concat(path, " "), got, at, want, ix, iy))
    end
    view:removeFromParent()
  end
end

-- A touchable widget under two layouts, each clipping or not, enabled or not, shown or not, at
-- random places; random taps. The model: a tap reaches the widget when it falls in the widget,
-- in every clipping layout above it, and every layout above is enabled and shown.
local function ancestry_cases()
  for seed = 1, 150 do
    local g = seeded.generator(8000 + seed)
    local outer, middle = ccui.Layout:create(), ccui.Layout:create()
    local o = { x = g.int(100, 300), y = g.int(100, 300), w = g.int(100, 300), h = g.int(100, 300),
                clip = g.chance(0.5), enabled = g.chance(0.85), visible = g.chance(0.85) }
    local m = { x = g.int(-50, 150), y = g.int(-50, 150), w = g.int(50, 200), h = g.int(50, 200),
                clip = g.chance(0.5), enabled = g.chance(0.85), visible = g.chance(0.85) }
    local c = { x = g.int(-50, 150), y = g.int(-50, 150), w = g.int(30, 150), h = g.int(30, 150) }
    for _, pair in ipairs({ { outer, o }, { middle, m } }) do
      local layout, n = pair[1], pair[2]
      layout:setContentSize({ width = n.w, height = n.h })
      layout:setPosition(n.x, n.y)
      layout:setClippingEnabled(n.clip)
      layout:setEnabled(n.enabled)
      layout:setVisible(n.visible)
    end
    local w = sized(ccui.Widget:create(), c.w, c.h)
    w:setAnchorPoint({ x = 0, y = 0 })
    w:setPosition(c.x, c.y)
    w:setTouchEnabled(true)
    local heard = 0
    w:addClickEventListener(function() heard = heard + 1 end)
    middle:addChild(w)
    outer:addChild(middle)
    scene:addChild(outer)
    local function inside(x, y, left, bottom, n) return x >= left and x <= left + n.w and y >= bottom and y <= bottom + n.h end
    for i = 1, 20 do
      local x, y = g.int(0, 700), g.int(0, 600)
      local mx, my = o.x + m.x, o.y + m.y
      local want = inside(x, y, mx + c.x, my + c.y, c) and o.enabled and o.visible and m.enabled and
                     m.visible and (not o.clip or inside(x, y, o.x, o.y, o)) and
                     (not m.clip or inside(x, y, mx, my, m))
      local clipped = (not o.clip or inside(x, y, o.x, o.y, o)) and (not m.clip or inside(x, y, mx, my, m))
      if w:isClippingParentContainsPoint({ x = x, y = y }) ~= clipped then
        error(string.format("seed %d tap %d at %d,%d: isClippingParentContainsPoint %s", seed, i, x, y,
                            tostring(not clipped)))
      end
      heard = 0
      touch("began", x, y)
      touch("ended", x, y)
      if (heard == 1) ~= want then
        error(string.format("seed %d tap %d at %d,%d: clicked %d, model %s; outer %s, middle %s, widget %s",
                            seed, i, x, y, heard, tostring(want),
                            string.format("%d,%d %dx%d clip %s enabled %s shown %s", o.x, o.y, o.w, o.h,
                                          tostring(o.clip), tostring(o.enabled), tostring(o.visible)),
                            string.format("%d,%d %dx%d clip %s enabled %s shown %s", m.x, m.y, m.w, m.h,
                                          tostring(m.clip), tostring(m.enabled), tostring(m.visible)),
                            string.format("%d,%d %dx%d", c.x, c.y, c.w, c.h)))
      end
    end
    outer:removeFromParent()
  end
end

t.at_frames({ [2] = function()
  t.run({ { "hit test", hit_test_cases }, { "percent", percent_cases }, { "touch", touch_cases },
          { "slider", slider_cases }, { "state and clone", state_cases },
          { "held in a scroll view", held_cases },
          { "under layouts", ancestry_cases } })
  t.done()
end })
