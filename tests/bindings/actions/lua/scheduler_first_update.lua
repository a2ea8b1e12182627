-- When the scheduler's script functions are first called, over frames of 0.1 s (run with
-- --frames 10): a function's first update only starts its clock, so one scheduled before the
-- first frame is first called on frame 2; from then on it gathers the frames' times and is called
-- with the time it gathered once that reaches its interval (on every update for interval 0). One
-- scheduled during a frame's updates, by a script function or a per-frame update, starts its
-- clock on the next frame and is first called on the frame after that. A paused one is passed
-- over.
local t = require("harness")

local FRAMES = 10
local director = cc.Director:getInstance()
director:setAnimationInterval(0.1)
local scheduler = director:getScheduler()

local calls = {} -- name -> { { frame, elapsed }, ... }
local function logger(name)
  calls[name] = {}
  return function(elapsed)
    local list = calls[name]
    list[#list + 1] = { t.frame(), elapsed }
  end
end

-- The frames' times, noted by a per-frame update (it runs from the first frame), which on frame 3
-- also schedules a function.
local times = {}
local from_update = logger("from an update on frame 3")
local driver = cc.Node:create()
driver:retain()
driver:scheduleUpdateWithPriorityLua(function(dt)
  times[t.frame()] = dt
  if t.frame() == 3 then scheduler:scheduleScriptFunc(from_update, 0, false) end
end, -100)
driver:resume()

scheduler:scheduleScriptFunc(logger("interval 0"), 0, false)
scheduler:scheduleScriptFunc(logger("interval 0.05"), 0.05, false)
scheduler:scheduleScriptFunc(logger("interval 0.25"), 0.25, false)
scheduler:scheduleScriptFunc(logger("paused"), 0, true)
local from_call = logger("from a call on frame 2")
local outer = logger("outer")
scheduler:scheduleScriptFunc(function(elapsed)
  outer(elapsed)
  if t.frame() == 2 then scheduler:scheduleScriptFunc(from_call, 0, false) end
end, 0, false)

local function range(first, last, step)
  local list = {}
  for f = first, last, step or 1 do list[#list + 1] = f end
  return list
end

t.at_close(function()
  driver:unscheduleUpdate()
  driver:release()
  for f = 2, FRAMES do t.check(t.near(times[f], 0.1, 1e-6), "frame " .. f .. " lasts 0.1 s: " .. tostring(times[f])) end
  -- name, the frames of its calls, the time each call is given
  local cases = {
    { "interval 0", range(2, FRAMES), 0.1 },
    { "interval 0.05", range(2, FRAMES), 0.1 },
    { "interval 0.25", { 4, 7, 10 }, 0.3 },
    { "paused", {}, nil },
    { "outer", range(2, FRAMES), 0.1 },
    { "from a call on frame 2", range(4, FRAMES), 0.1 },
    { "from an update on frame 3", range(5, FRAMES), 0.1 },
  }
  for _, case in ipairs(cases) do
    local name, frames, elapsed = case[1], case[2], case[3]
    local got = {}
    for i, call in ipairs(calls[name]) do
      got[i] = call[1]
      t.check(t.near(call[2], elapsed, 1e-5), string.format("%s: the call on frame %d is given %g, not %g",
        name, call[1], call[2], elapsed))
    end
    t.equal(table.concat(got, ","), table.concat(frames, ","), name .. ": the frames of its calls")
  end
end)
