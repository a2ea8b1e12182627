-- What "ccexp.TMXLayer" draws of its own tiles (luarun --frames 10), read back from the frames: the
-- text tests' TMX fixture (4 x 3 tiles of 32 x 16, every tile of one colour, 200 160 90) fills a
-- surface of its size; layer "ground" leaves (1, 1) empty, where layer "decor" (opacity 0.5) has
-- its one tile. At a frame's update the surface still holds the frame before.

local t = require("harness")
local GL_RGBA, GL_UNSIGNED_BYTE = 0x1908, 0x1401

local director = cc.Director:getInstance()
if not t.gl_view(128, 48) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })

local function p(x, y) return { x = x, y = y } end
local map = ccexp.TMXTiledMap:create("../text/fixtures/field.tmx")
local ground, decor = map:getLayer("ground"), map:getLayer("decor")
-- A tile taken as a sprite and left in place: drawn by the sprite alone, not over the layer's own.
local kept = decor:getTileAt(p(1, 1))
t.check(kept ~= nil, "decor's tile as a sprite")
local cache = cc.GLProgramCache:getInstance()
t.check(ground:getGLProgramState() == cc.GLProgramState:getOrCreateWithGLProgram(
          cache:getGLProgram("ShaderPositionTextureColor_noMVP")), "the default textured, coloured state")
local scene = cc.Scene:create()
scene:addChild(map)
director:runWithScene(scene)

-- The centre pixel of a tile's cell.
local function cell(x, y)
  return gl.readPixels(x * 32 + 16, (2 - y) * 16 + 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, 4)
end
local FULL, HALF, NONE = { 200, 160, 90, 255 }, { 100, 80, 45 }, { 0, 0, 0, 255 }
local function cells(cases)
  for _, c in ipairs(cases) do
    local got = cell(c[1], c[2])
    t.close({ got[1], got[2], got[3] }, { c[3][1], c[3][2], c[3][3] },
            string.format("cell (%d, %d) %s", c[1], c[2], c[4]), 3)
  end
end

t.at_frames({
  [3] = function()
    cells({
      { 0, 0, FULL, "ground" }, { 3, 0, FULL, "ground" }, { 2, 1, FULL, "ground" },
      { 0, 2, FULL, "ground, flipped" }, { 3, 2, FULL, "ground" },
      { 1, 1, HALF, "decor's half-opaque tile, drawn once" },
    })
    ground:removeTileAt(p(0, 0))
    ground:setTileGID(5, p(1, 1))
    ground:getTileAt(p(3, 2)):setPosition(-64, -64)
  end,
  [5] = function()
    cells({
      { 0, 0, NONE, "removed" }, { 1, 1, FULL, "set" }, { 3, 2, NONE, "its sprite moved away" },
      { 2, 1, FULL, "untouched" },
    })
    ground:setColor({ r = 255, g = 0, b = 0 })
    ground:setTileGID(7, p(0, 0), 0x80000000)
    decor:removeChild(kept)
  end,
  [7] = function()
    cells({
      { 0, 0, { 200, 0, 0 }, "set again, in the layer's colour" }, { 2, 1, { 200, 0, 0 }, "coloured" },
      { 1, 1, { 200, 0, 0 }, "decor's sprite taken off the layer takes its tile" },
      { 3, 2, NONE, "still empty" },
    })
    t.check(decor:getTileGIDAt(p(1, 1)) == 0, "decor's tile went with its sprite")
    ground:setColor({ r = 255, g = 255, b = 255 })
    ground:setGLProgram(cache:getGLProgram("ShaderUIGrayScale"))
  end,
  [9] = function()
    local got = cell(2, 1)
    t.check(got[1] > 0 and got[1] == got[2] and got[2] == got[3], "drawn with the program a script sets: "
            .. table.concat(got, ","))
    t.done()
  end,
})
