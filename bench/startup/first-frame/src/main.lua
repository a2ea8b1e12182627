-- Ends the player once its first frame is drawn: the director's first tick asks for the end,
-- the frame is drawn, and the next loop ends the game.
local director = cc.Director:getInstance()
local scheduler = director:getScheduler()
local entry
entry = scheduler:scheduleScriptFunc(function()
    scheduler:unscheduleScriptEntry(entry)
    director:endToLua()
end, 0, false)
