-- A game that ends after its first frame: an empty scene runs, and its per-frame update ends the
-- director. A script's first chance to act after the first frame is drawn is the second frame's
-- update (the scene's update is paused until the scene enters, at the end of the first frame's
-- updates), so the frame interval is made 1 ms: the run then waits no frame interval of 60 Hz
-- for it. With FIRST_FRAME_SMAPS=path the update first copies /proc/self/smaps to that path, so
-- what is resident at the first frame can be broken down by mapping. luarun runs this file too.
local director = cc.Director:getInstance()
director:setAnimationInterval(0.001)
local scene = cc.Scene:create()
director:runWithScene(scene)
scene:scheduleUpdateWithPriorityLua(function()
    scene:unscheduleUpdate()
    local path = os.getenv("FIRST_FRAME_SMAPS")
    if path then
        local from = assert(io.open("/proc/self/smaps", "r"))
        local text = from:read("*a")
        from:close()
        local to = assert(io.open(path, "w"))
        to:write(text)
        to:close()
    end
    director:endToLua()
end, 0)
