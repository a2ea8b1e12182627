-- Run where EGL finds no driver: every drawing call answers the clear Lua error, none crashes,
-- and the view can be asked again.
local t = require("harness")
local view = cc.GLViewImpl:createWithRect("gl", {x = 0, y = 0, width = 8, height = 8})
local director = cc.Director:getInstance()
director:setOpenGLView(nil)  -- the runner's window: this run starts without one
local calls = {
  function() gl.clear(0x4000) end,
  function() return gl.readPixels(0, 0, 1, 1, 0x1908, 0x1401, 4) end,
  function() cc.DrawPrimitives.drawLine({x = 0, y = 0}, {x = 1, y = 1}) end,
}
for round, expected in ipairs({"no OpenGL context: the director has no GL view", "no OpenGL context: no surfaceless EGL display"}) do
  if round == 2 then director:setOpenGLView(view) end
  for _, call in ipairs(calls) do t.fails(expected, call) end
end
cc.DrawPrimitives.drawColor4F(1, 0, 0, 1)  -- setting the colour needs no context
-- A drawing node's default program state needs a context: without one it answers nil.
local skeleton = sp.SkeletonAnimation:create("../../skeletal-animation/fixtures/hero.json", "../../skeletal-animation/fixtures/hero.atlas")
t.check(skeleton ~= nil, "a skeleton is made without a context")
for _, node in ipairs({ cc.Sprite:create(), cc.LayerColor:create(), ccs.Armature:create(), skeleton }) do
  t.check(node:getGLProgramState() == nil and node:getGLProgram() == nil, tolua.type(node) .. ": no default program state without a context")
end
