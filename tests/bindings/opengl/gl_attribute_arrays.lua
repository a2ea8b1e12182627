-- The "gl" table's attribute array switches reach the engine's state cache (run with --frames 3):
-- a draw handler that turns the position array off leaves the engine's next draw, a red layer
-- over the view, drawing as ever, on the frames after the first too.
local t = require("harness")
if not t.gl_view(32, 32) then return end

local scene = cc.Scene:create()
local switcher = cc.GLNode:create()
switcher:registerScriptDrawHandler(function() gl.disableVertexAttribArray(0) end)
scene:addChild(switcher)
scene:addChild(cc.LayerColor:create({ r = 255, g = 0, b = 0, a = 255 }))
local shots = t.read_frames(scene, 32, 32)
cc.Director:getInstance():runWithScene(scene)
t.at_close(function()
  local red = function(r, g, b) return r == 255 and g == 0 and b == 0 end
  for frame = 1, 3 do
    t.equal(t.describe(t.pixel_box(shots[frame], 32, red, 0, 0, 32, 32)), "{x0=0, x1=31, y0=0, y1=31}",
            "the layer drawn in frame " .. frame)
  end
end)
