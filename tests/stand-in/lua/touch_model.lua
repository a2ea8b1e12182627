-- "cc.Touch" against a plain model over seeded random sequences: touches made by scripts and
-- moved with setTouchInfo, under design resolutions and projections that change between calls,
-- and touches the view delivers to a listener; then the argument errors of the touch and timer
-- functions.
-- Rules: a new touch has id 0 and every location at the view's origin; the first setTouchInfo
-- sets the start, previous and current locations, each later one moves the current location to
-- the previous; the id is read as an int (toward zero, -2^31 beyond the range), the locations as
-- floats. Locations in GL coordinates are the view locations turned over the design height, as
-- the director converts them at the time of the call; the delta is the current GL location less
-- the previous one.
local t = require("harness")
local ffi = require("ffi")

local director = cc.Director:getInstance()
local view = director:getOpenGLView()
local frame = view:getFrameSize()

local function f32(v) return tonumber(ffi.new("float", v)) end
local function int_arg(v)
  v = tonumber(v)
  if v ~= v then return -2147483648 end
  v = v >= 0 and math.floor(v) or math.ceil(v)
  return (v >= -2147483648 and v <= 2147483647) and v or -2147483648
end

local function near(a, b) return math.abs(a - b) <= 1e-3 * math.max(1, math.abs(b)) end

local function check_touch(touch, m, where)
  local height = director:getWinSize().height
  local function gl(p) return {x = p.x, y = height - p.y} end
  local want = {
    getLocationInView = m.point, getPreviousLocationInView = m.prev, getStartLocationInView = m.start,
    getLocation = gl(m.point), getPreviousLocation = gl(m.prev), getStartLocation = gl(m.start),
  }
  want.getDelta = {x = want.getLocation.x - want.getPreviousLocation.x, y = want.getLocation.y - want.getPreviousLocation.y}
  for name, w in pairs(want) do
    local got = touch[name](touch)
    local exact = name:find("InView") ~= nil
    local ok = type(got) == "table" and (exact and got.x == w.x and got.y == w.y or
      not exact and near(got.x, w.x) and near(got.y, w.y))
    if not ok then
      error(string.format("%s: %s gave {%s, %s}, the model {%s, %s}", where, name, tostring(got and got.x),
        tostring(got and got.y), w.x, w.y), 2)
    end
  end
  t.equal(touch:getId(), m.id, where .. ": getId")
end

local ids = {0, 1, 7, -1, 3.9, -3.9, 2147483647, 2 ^ 31, -(2 ^ 31), 1e100, "12", "-5.5", math.huge}
local coordinates = {0, -0.5, 0.1, 1 / 3, 480, 639.75, 960, -100, 5000, "12.5", 123.456}
local function coordinate()
  if math.random(2) == 1 then return (math.random() - 0.3) * 2000 end
  return coordinates[math.random(#coordinates)]
end
local resolutions = {{960, 640, 0}, {480, 320, 0}, {1024, 768, 1}, {800, 600, 2}, {640, 960, 3}, {960, 640, 4}}

local steps = 0
for seed = 1, 20 do
  math.randomseed(seed)
  local touches, models = {}, {}
  for i = 1, 3 do
    touches[i] = cc.Touch:new()
    models[i] = {id = 0, point = {x = 0, y = 0}, prev = {x = 0, y = 0}, start = {x = 0, y = 0}}
    check_touch(touches[i], models[i], string.format("seed %d: new touch", seed))
  end
  for step = 1, 40 do
    local where = string.format("seed %d step %d", seed, step)
    local op = math.random(8)
    if op == 1 then
      local r = resolutions[math.random(#resolutions)]
      view:setDesignResolutionSize(r[1], r[2], r[3])
    elseif op == 2 then
      director:setProjection(math.random(0, 1))
    else
      local i = math.random(#touches)
      local id, x, y = ids[math.random(#ids)], coordinate(), coordinate()
      t.check(touches[i]:setTouchInfo(id, x, y) == touches[i], where .. ": setTouchInfo answers the touch")
      local m = models[i]
      m.id = int_arg(id)
      local point = {x = f32(tonumber(x)), y = f32(tonumber(y))}
      if m.started then
        m.prev = m.point
      else
        m.start, m.prev, m.started = point, point, true
      end
      m.point = point
    end
    for i = 1, #touches do check_touch(touches[i], models[i], where .. " touch " .. i) end
    steps = steps + 1
  end
end
view:setDesignResolutionSize(frame.width, frame.height, 0)
director:setProjection(1)

-- Touches the view delivers: frame points over the design resolution's scale, each touch moved
-- along from its beginning to its end.
local listener = cc.EventListenerTouchAllAtOnce:create()
local delivered = {}
-- What a delivered touch answers while its event is under way (an ended touch goes with it).
local getters = {"getId", "getLocation", "getLocationInView", "getPreviousLocation", "getPreviousLocationInView",
                 "getStartLocation", "getStartLocationInView", "getDelta"}
local function record(touches)
  for _, touch in ipairs(touches) do
    local answers = {}
    for _, name in ipairs(getters) do
      local value = touch[name](touch)
      answers[name] = function() return value end
    end
    delivered[#delivered + 1] = answers
  end
end
for kind = 44, 47 do listener:registerScriptHandler(record, kind) end
director:getEventDispatcher():addEventListenerWithFixedPriority(listener, 1)
for seed = 1, 10 do
  math.randomseed(100 + seed)
  local r = ({{frame.width, frame.height}, {frame.width / 2, frame.height / 2}, {frame.width * 2, frame.height / 4}})[math.random(3)]
  view:setDesignResolutionSize(r[1], r[2], 0) -- exact fit: the frame scaled to the design size
  local sx, sy = frame.width / r[1], frame.height / r[2]
  local down = {} -- fed id -> model
  for step = 1, 30 do
    local where = string.format("delivered seed %d step %d", 100 + seed, step)
    local id = math.random(1, 4)
    local x, y = math.random(0, frame.width * 4) / 4, math.random(0, frame.height * 4) / 4
    local m = down[id]
    local phase = "began"
    if m then phase = math.random(3) > 1 and "moved" or math.random(2) == 1 and "ended" or "cancelled" end
    delivered = {}
    luarun.touch(phase, {{id = id, x = x, y = y}})
    local point = {x = f32(f32(x) / f32(sx)), y = f32(f32(y) / f32(sy))}
    if phase == "began" then
      m = {point = point, prev = point, start = point}
      down[id] = m
    else
      m.prev, m.point = m.point, point
      if phase ~= "moved" then down[id] = nil end
    end
    t.equal(#delivered, 1, where .. ": touches delivered for " .. phase)
    m.id = delivered[1]:getId()
    check_touch(delivered[1], m, where .. " " .. phase)
  end
  for id in pairs(down) do luarun.touch("ended", {{id = id, x = 0, y = 0}}) end
end
director:getEventDispatcher():removeEventListener(listener)
view:setDesignResolutionSize(frame.width, frame.height, 0)

-- Argument errors: counts name the engine's method, conversions the C function; a touch or timer
-- function refuses what is no touch or timer.
local touch = cc.Touch:new()
local cases = {
  {function() touch:setTouchInfo(1, 2) end, "cc.Touch:setTouchInfo has wrong number of arguments: 2, was expecting 3 \n"},
  {function() touch:setTouchInfo(1, 2, 3, 4) end, "cc.Touch:setTouchInfo has wrong number of arguments: 4, was expecting 3 \n"},
  {function() touch:setTouchInfo(1, "x", 3) end, "invalid arguments in function 'lua_cocos2dx_Touch_setTouchInfo'"},
  {function() touch:setTouchInfo(nil, 2, 3) end, "invalid arguments in function 'lua_cocos2dx_Touch_setTouchInfo'"},
  {function() touch:getLocation(1) end, "cc.Touch:getLocation has wrong number of arguments: 1, was expecting 0 \n"},
  {function() touch:getDelta(nil) end, "cc.Touch:getDelta has wrong number of arguments: 1, was expecting 0 \n"},
  {function() touch:getId(1) end, "cc.Touch:getID has wrong number of arguments: 1, was expecting 0 \n"},
  {function() cc.Touch:new(1) end, "cc.Touch:Touch has wrong number of arguments: 1, was expecting 0 \n"},
  {function() cc.Touch.getLocation(cc.Node:create()) end, "invalid arguments in function 'lua_cocos2dx_Touch_getLocation'"},
  {function() cc.Timer.getInterval(touch) end, "invalid arguments in function 'lua_cocos2dx_Timer_getInterval'"},
  {function() cc.Timer.setInterval(nil, 1) end, "invalid arguments in function 'lua_cocos2dx_Timer_setInterval'"},
  {function() cc.Timer.update(cc.Node:create(), 0.5) end, "invalid arguments in function 'lua_cocos2dx_Timer_update'"},
  {function() cc.Timer.trigger({}) end, "invalid arguments in function 'lua_cocos2dx_Timer_trigger'"},
  {function() cc.Timer.cancel(cc.Scheduler:new()) end, "invalid arguments in function 'lua_cocos2dx_Timer_cancel'"},
  {function() cc.Timer.setupTimerWithInterval(touch, 1, 2, 3) end,
   "invalid arguments in function 'lua_cocos2dx_Timer_setupTimerWithInterval'"},
}
for i, case in ipairs(cases) do
  local ok, message = pcall(case[1])
  t.check(not ok, string.format("case %d raised nothing", i))
  t.check(tostring(message):sub(-#case[2]) == case[2], string.format("case %d: %q, expected %q", i, tostring(message), case[2]))
end
t.check(cc.Timer.new == nil and cc.Timer.create == nil, "a timer is made by the scheduler alone")

io.stdout:write(string.format("touch model: %d steps agree\n", steps))
