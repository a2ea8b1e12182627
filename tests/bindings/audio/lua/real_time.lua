-- Sounds on the silent sink keep real time (luarun --frames 30, 1/60 s each): the scheduler's time
-- scale speeds up the game's updates, not its sounds.

local t = require("harness")
local wav = dofile("lua/wav.lua")
local A = ccexp.AudioEngine

local short = wav.write(2000, 8000, 1, 16)  -- 0.25 s: 15 frames
local id, started, finished
cc.Director:getInstance():getScheduler():setTimeScale(4)

t.at_frames({
  [2] = function()
    id, started = A:play2d(short), t.frame()
    A:setFinishCallback(id, function() finished = t.frame() end)
  end,
  [10] = function()
    local time = A:getCurrentTime(id)
    t.check(A:getState(id) == 1 and math.abs(time - 8 / 60) < 1.5 / 60,
            "playing at the real time after 8 frames: " .. time)
  end,
  [25] = function()
    t.check(finished and finished - started >= 14 and finished - started <= 17,
            "finished after its real length: " .. tostring(finished and finished - started))
    os.remove(short)
    t.done()
  end,
})
