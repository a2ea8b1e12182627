-- What the stand-in tests over frames share: checks that collect their failures, steps run on
-- the frame of their number (counted from 1), and the verdict when the Lua state closes (luarun
-- gives a script no call after its frames): the process exits with status 1 when a check failed
-- or the last step never ran. The last step calls finish(), which also ends the director.
local M = { failures = {} }

function M.check(ok, what)
  if not ok then M.failures[#M.failures + 1] = what end
end

function M.now() return cc.Director:getInstance():getTotalFrames() + 1 end

function M.finish()
  M.finished = true
  cc.Director:getInstance():endToLua()
end

function M.run_steps(at)
  cc.Director:getInstance():getScheduler():scheduleScriptFunc(function()
    local step = at[M.now()]
    if step then step() end
  end, 0, false)
  over_frames_probe = newproxy(true)
  getmetatable(over_frames_probe).__gc = function()
    M.check(M.finished, "the frames ran to the last check")
    if #M.failures > 0 then
      io.stderr:write(table.concat(M.failures, "\n"), "\n")
      os.exit(1)
    end
  end
end

return M
