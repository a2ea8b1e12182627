-- A game whose frame handler raises once and which then ends its director normally: the error is
-- the game's own handler's to report, and the run still ends with status 0.
function __G__TRACKBACK__(message)
    release_print("game reported: " .. tostring(message))
end
local director = cc.Director:getInstance()
local scheduler = director:getScheduler()
local frames, entry = 0, nil
entry = scheduler:scheduleScriptFunc(function()
    frames = frames + 1
    if frames == 1 then
        error("the first frame fails")
    end
    scheduler:unscheduleScriptEntry(entry)
    director:endToLua()
end, 0, false)
