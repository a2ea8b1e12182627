-- What tile maps draw, read back from the frames (luarun --frames 10): the text tests' TMX fixture
-- (4 x 3 tiles of 32 x 16, every tile of one colour, 200 160 90) as a "cc" map at the bottom of the
-- view and as a "ccexp" map 64 points up, and above the first a tile map atlas of 2 x 1 cells of
-- 8 x 8 cut from the same image (its tile 18 lies inside the fixture's first tile). At a frame's
-- update the surface still holds the frame before.

local t = require("harness")
local check = t.later
local GL_RGBA, GL_UNSIGNED_BYTE = 0x1908, 0x1401

local director = cc.Director:getInstance()
if not t.gl_view(128, 112) then return end
director:setClearColor({ r = 0, g = 0, b = 0, a = 1 })

local function p(x, y) return { x = x, y = y } end
local fixtures = "../bindings/text/fixtures/"
local image = fixtures .. "terrain.png"

-- A 2 x 1 TGA map (uncompressed, 24 bits) whose cells both hold tile 18.
local tga = os.tmpname()
local file = assert(io.open(tga, "wb"))
file:write(string.char(0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0), string.char(0, 0, 18):rep(2))
file:close()

local map = cc.TMXTiledMap:create(fixtures .. "field.tmx")
local ground = map:getLayer("ground")
local fast = ccexp.TMXTiledMap:create(fixtures .. "field.tmx")
fast:setPosition(0, 64)
local fastGround = fast:getLayer("ground")
local atlas = cc.TileMapAtlas:create(image, tga, 8, 8)
check(atlas ~= nil, "the atlas loads")
atlas:setPosition(0, 48)
local scene = cc.Scene:create()
scene:addChild(map)
scene:addChild(atlas)
scene:addChild(fast)
director:runWithScene(scene)

local FULL, NONE = { 200, 160, 90 }, { 0, 0, 0 }
local function pixel(x, y, want, what)
  local got = gl.readPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, 4)
  check(t.same({ got[1], got[2], got[3] }, want, 3),
        string.format("%s: got %d,%d,%d", what, got[1], got[2], got[3]))
end
-- The centre pixel of a cell of a map's layers, the map `up` points up.
local function cell(x, y, want, what, up) pixel(x * 32 + 16, (2 - y) * 16 + 8 + (up or 0), want, what) end
local function cells(x, y, want, what)
  cell(x, y, want, what .. " (cc)")
  cell(x, y, want, what .. " (ccexp)", 64)
end
local function atlas_cells(want, what)
  pixel(4, 52, want, what .. " (atlas cell 0)")
  pixel(12, 52, want, what .. " (atlas cell 1)")
end

local freed, fastFreed = ground:getTileAt(p(2, 1)), fastGround:getTileAt(p(2, 1))
local children, fastChildren = ground:getChildrenCount(), fastGround:getChildrenCount()
t.at_frames({
  [3] = function()
    cells(2, 1, FULL, "a tile sprite in its tile's place")
    atlas_cells(FULL, "the atlas's tiles")
    -- The parent link alone is cleared: the sprite stays the layer's and is drawn where it was.
    freed:setParent(nil)
    fastFreed:setParent(nil)
    check(not atlas:initWithTileFile(image, "missing.tga", 8, 8), "an init without its map fails")
    local tile = atlas:getTileAt(p(0, 0))
    check(tile.r == 0 and tile.g == 0 and tile.b == 0, "the failed init left no map")
  end,
  [5] = function()
    cells(2, 1, FULL, "a tile sprite given setParent(nil) still drawn in its place")
    check(ground:getChildrenCount() == children and ground:getTileAt(p(2, 1)) == freed,
          "the sprite is still the layer's, and its tile's (cc)")
    check(fastGround:getChildrenCount() == fastChildren and fastGround:getTileAt(p(2, 1)) == fastFreed,
          "the sprite is still the layer's, and its tile's (ccexp)")
    atlas_cells(NONE, "the atlas whose init failed draws no tiles")
    ground:removeTileAt(p(2, 1))
    fastGround:removeTileAt(p(2, 1))
    check(atlas:initWithTileFile(image, tga, 8, 8), "the atlas set up again")
  end,
  [7] = function()
    cells(2, 1, NONE, "the removed tile")
    check(ground:getChildrenCount() == children - 1 and ground:getTileGIDAt(p(2, 1)) == 0,
          "removing its tile took the sprite off the layer (cc)")
    check(fastGround:getChildrenCount() == fastChildren - 1 and fastGround:getTileGIDAt(p(2, 1)) == 0,
          "removing its tile took the sprite off the layer (ccexp)")
    atlas_cells(FULL, "the atlas set up again")
    check(not atlas:initWithTileFile("missing.png", tga, 8, 8), "an init without its tile image fails")
    check(atlas:getTileAt(p(1, 0)).r == 0, "the failed init left no map")
  end,
  [9] = function()
    atlas_cells(NONE, "the atlas whose tile image did not load draws no tiles")
    os.remove(tga)
    t.done()
  end,
})
