-- What the frame tests of this folder share (dofile'd from the test's folder): checks gathered in
-- a list, a function run after every frame's updates with the frame's number (counted from 1),
-- and a probe whose finalizer fails the run when a check failed or the test never called done().
local frames = { failures = {}, finished = false }
local director = cc.Director:getInstance()

function frames.check(ok, what)
  if not ok then frames.failures[#frames.failures + 1] = what end
end

function frames.near(a, b, eps) return math.abs(a - b) <= (eps or 1e-3) end

function frames.now() return director:getTotalFrames() + 1 end

function frames.everyFrame(f)
  director:getScheduler():scheduleScriptFunc(function() f(frames.now()) end, 0, false)
end

-- Runs the steps of a table keyed by frame number.
function frames.atFrames(steps)
  frames.everyFrame(function(frame)
    local step = steps[frame]
    if step then step() end
  end)
end

function frames.done()
  frames.finished = true
  director:endToLua()
end

frames_probe = newproxy(true)
getmetatable(frames_probe).__gc = function()
  if not frames.finished then frames.failures[#frames.failures + 1] = "the checks never all ran" end
  if #frames.failures > 0 then
    io.stderr:write(table.concat(frames.failures, "\n"), "\n")
    os.exit(1)
  end
end

return frames
