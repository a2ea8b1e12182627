-- An entry script whose start fails: the player reports the traceback and exits with status 1.
local function load_level(name)
    local levels = {}
    return levels[name].units
end

load_level("first")
