-- A render texture freed while begun (luarun --frames 6): the script drops its last reference
-- and collects it; the director gets back the matrices the begin pushed, so what draws under the
-- director's own projection (the notification node) stays where it stood.

local t = require("harness")

local director = cc.Director:getInstance()
if not t.gl_view(32, 32) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })
local scene = cc.Scene:create()
director:runWithScene(scene)

-- A red square of 8 points at (20, 20), with a reader of the frame drawn after it.
local square = cc.LayerColor:create({ r = 255, g = 0, b = 0, a = 255 }, 8, 8)
square:setPosition(20, 20)
local shots = {}
local reader = cc.GLNode:create()
reader:registerScriptDrawHandler(function()
  shots[t.frame()] = gl.readPixels(0, 0, 32, 32, 0x1908, 0x1401, 32 * 32 * 4)
end)
square:addChild(reader)
director:setNotificationNode(square)

local function at(shot, x, y)
  local i = (y * 32 + x) * 4
  return { shot[i + 1], shot[i + 2], shot[i + 3] }
end
local red, black = { 255, 0, 0 }, { 0, 0, 0 }

t.at_frames({
  [2] = function()
    t.close(at(shots[1], 24, 24), red, "the square before", 16)
    do
      local target = cc.RenderTexture:create(8, 8)
      target:begin()
    end
    collectgarbage()
    collectgarbage()
  end,
  [5] = function()
    for frame = 3, 4 do
      t.close(at(shots[frame], 24, 24), red, "the square on frame " .. frame, 16)
      t.close(at(shots[frame], 4, 4), black, "outside the square on frame " .. frame, 16)
    end
    t.done()
  end,
})
