-- Steps over frames written as one straight function (`local scenes = require("scenes")`):
-- scenes.run(body) runs body in a coroutine from the harness's frame callback, and inside it
-- scenes.wait(n) lets n frames (1 when left out) run before it goes on. When body returns the run
-- ends with t.done(); an error in it is recorded with its traceback and ends the run too.

local t = require("harness")

local scenes = {}

function scenes.wait(frames) coroutine.yield(frames or 1) end

function scenes.run(body)
  local steps = coroutine.create(body)
  local waiting = 0
  t.every_frame(function()
    if waiting > 1 then
      waiting = waiting - 1
      return
    end
    local ok, frames = coroutine.resume(steps)
    if not ok then
      t.later(false, debug.traceback(steps, tostring(frames)))
      t.done()
    elseif coroutine.status(steps) == "dead" then
      t.done()
    else
      waiting = frames
    end
  end)
end

return scenes
