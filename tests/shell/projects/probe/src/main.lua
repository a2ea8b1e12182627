-- Says what the player set up before it ran this script, then leaves.
local say = release_print
local director = cc.Director:getInstance()
local view = director:getOpenGLView()
local files = cc.FileUtils:getInstance()
local size = view:getFrameSize()
say(string.format("probe frame %.0f %.0f", size.width, size.height))
say(string.format("probe zoom %.4f", view:getFrameZoomFactor()))
say("probe view " .. tostring(view:getViewName()))
say(string.format("probe interval %.6f", director:getAnimationInterval()))
say("probe writable " .. files:getWritablePath())
say("probe search " .. table.concat(files:getSearchPaths(), "|"))
say("probe cwd " .. require("lfs").currentdir())
os.exit(0)
