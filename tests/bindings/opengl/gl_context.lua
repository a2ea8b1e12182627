-- Gives the director a GL view of the given size whose headless context the "gl" entries use.
-- Answers false (after printing why) on a machine where no context can be made.
return function(width, height)
  local view = cc.GLViewImpl:createWithRect("gl", {x = 0, y = 0, width = width, height = height})
  cc.Director:getInstance():setOpenGLView(view)
  local ok, err = pcall(gl.getError)
  if not ok then
    assert(tostring(err):find("no OpenGL context", 1, true), tostring(err))
    io.stderr:write("skipped: ", tostring(err), "\n")
    return false
  end
  return true
end
