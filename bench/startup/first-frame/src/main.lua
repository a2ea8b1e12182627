-- A game that ends after its first frame: an empty scene runs, and the first scheduler tick ends
-- the director. With FIRST_FRAME_SMAPS=path the tick first copies /proc/self/smaps to that path,
-- so what is resident at the first frame can be broken down by mapping. luarun runs this file too.
local director = cc.Director:getInstance()
director:runWithScene(cc.Scene:create())
local scheduler = director:getScheduler()
local entry
entry = scheduler:scheduleScriptFunc(function()
    scheduler:unscheduleScriptEntry(entry)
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
end, 0, false)
