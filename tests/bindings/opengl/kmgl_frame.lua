-- The matrix-stack globals over a frame (run with --frames 1): a translation a script leaves on
-- the model-view stack moves what "cc.DrawPrimitives" draws, never the scene's nodes.
local GL_RGBA, GL_UNSIGNED_BYTE = 0x1908, 0x1401
local t = require("harness")
if not t.gl_view(32, 32) then return end

kmGLTranslatef(16, 0, 0)  -- outside any draw handler, and never popped

local scene = cc.Scene:create()
scene:addChild(cc.LayerColor:create({ r = 255, g = 0, b = 0, a = 255 }, 8, 8))
local marker = cc.GLNode:create()
marker:registerScriptDrawHandler(function()
  cc.DrawPrimitives.drawColor4B(0, 255, 0, 255)
  cc.DrawPrimitives.setPointSize(2)
  cc.DrawPrimitives.drawPoint({ x = 4, y = 20 })
end)
scene:addChild(marker)
local shots = t.read_frames(scene, 32, 32)
cc.Director:getInstance():runWithScene(scene)

t.at_close(function()
  local red = t.pixel_box(shots.last, 32, function(r, g) return r == 255 and g == 0 end, 0, 0, 32, 32)
  t.close(red, { x0 = 0, y0 = 0, x1 = 7, y1 = 7 }, "the layer where the scene puts it", 0)
  local green = t.pixel_box(shots.last, 32, function(r, g) return r == 0 and g == 255 end, 0, 0, 32, 32)
  t.close(green, { x0 = 19, y0 = 19, x1 = 20, y1 = 20 }, "the point moved by the translation", 0)
end)
