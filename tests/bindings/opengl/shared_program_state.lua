-- A program's shared state outlives the frame it was asked for in (run with --frames 6): a
-- uniform a script sets on it before any node draws with it is what a sprite given that state
-- frames later draws with.
local t = require("harness")
if not t.gl_view(64, 64) then return end

local painted = cc.GLProgram:createWithByteArrays([[
attribute vec4 a_position;
void main() { gl_Position = CC_PMatrix * a_position; }
]], [[
uniform vec4 u_color;
void main() { gl_FragColor = u_color; }
]])
cc.GLProgramCache:getInstance():addGLProgram(painted, "shared state test")
local state = cc.GLProgramState:getOrCreateWithGLProgramName("shared state test")
state:setUniformVec4("u_color", { x = 0, y = 1, z = 0, w = 1 })
t.check(rawequal(cc.GLProgramState:getOrCreateWithGLProgram(painted), state), "one state per program")

local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)
t.at_frames({
  [3] = function()
    local again = cc.GLProgramState:getOrCreateWithGLProgramName("shared state test")
    t.later(rawequal(again, state), "the state asked for two frames later is the same")
    local sprite = cc.Sprite:create("../services/fixtures/hero.png")
    sprite:setTextureRect({ x = 0, y = 0, width = 20, height = 20 })
    sprite:setPosition(32, 32)
    sprite:setGLProgramState(again)
    scene:addChild(sprite)
  end,
  [5] = function()
    local shot = gl.readPixels(0, 0, 64, 64, 0x1908, 0x1401, 64 * 64 * 4)
    local green = function(r, g, b) return r == 0 and g == 255 and b == 0 end
    local box = t.describe(t.pixel_box(shot, 64, green, 0, 0, 64, 64))
    t.later(box == "{x0=22, x1=41, y0=22, y1=41}",
            "the sprite draws with the uniform set frames before: green box " .. box)
    t.done()
  end,
})
