-- Tile sprites of a TMX map over frames (luarun --frames 4): each tile sprite shows its tile's
-- rectangle of the tileset image, from the layer's texture, where the layer places it; it stays
-- the same sprite a frame later, follows tile edits and leaves with its tile. The fixture map is
-- 4 x 3 tiles of 32 x 16 with a 138 x 52 tileset image (margin 1, spacing 2: four tiles a row).

local t = require("harness")
local check = t.later
local function rect_of(r) return string.format("%g,%g,%g,%g", r.x, r.y, r.width, r.height) end
local function point_of(p) return string.format("%g,%g", p.x, p.y) end

local fixtures = "../bindings/text/fixtures/"
local map = cc.TMXTiledMap:create(fixtures .. "field.tmx")
check(map ~= nil, "the map loads")
local director = cc.Director:getInstance()
local scene = cc.Scene:create()
scene:addChild(map)
director:runWithScene(scene)
local ground = map:getLayer("ground")
local texture = ground:getTexture()
check(tolua.type(texture) == "cc.Texture2D" and texture:getPixelsWide() == 138, "the layer holds its tileset image")
check(map:getChildrenCount() == 3 and map:getLayer("marks"):getTag() == 2, "one layer per map layer, tagged by index")

-- { tile, id, rectangle in the tileset image, position in the layer }
local tiles = {
  { { x = 0, y = 0 }, 1, "1,1,32,16", "0,32" },
  { { x = 3, y = 0 }, 4, "103,1,32,16", "96,32" },
  { { x = 2, y = 1 }, 6, "35,19,32,16", "64,16" },
  { { x = 1, y = 2 }, 9, "1,37,32,16", "32,0" },   -- flipped vertically in the file
  { { x = 3, y = 2 }, 11, "69,37,32,16", "96,0" },
}
local sprites = {}
for i, t in ipairs(tiles) do
  local what = "tile " .. point_of(t[1])
  local s = ground:getTileAt(t[1])
  sprites[i] = s
  check(tolua.type(s) == "cc.Sprite", what .. ": a sprite")
  if s then
    check(ground:getTileGIDAt(t[1]) == t[2], what .. ": id " .. tostring(ground:getTileGIDAt(t[1])))
    check(s:getTexture() == texture, what .. ": the layer's texture")
    check(rect_of(s:getTextureRect()) == t[3], what .. ": rectangle " .. rect_of(s:getTextureRect()))
    check(point_of(s:getPosition3D()) == t[4] and point_of(ground:getPositionAt(t[1])) == t[4],
          what .. ": position " .. point_of(s:getPosition3D()))
    check(point_of(s:getAnchorPoint()) == "0,0" and s:getParent() == ground, what .. ": a child of the layer at its corner")
    check(ground:getChildByTag(t[1].x + t[1].y * 4) == s, what .. ": tagged with its index")
  end
end
check(ground:getTileAt({ x = 1, y = 1 }) == nil, "an empty tile has no sprite")
check(ground:getTileAt({ x = 4, y = 0 }) == nil and ground:getTileAt({ x = 0, y = -1 }) == nil, "no sprite outside the layer")
check(map:getLayer("decor"):getTileAt({ x = 1, y = 1 }):getOpacity() == 127, "a tile takes its layer's opacity")

-- Tile positions by orientation, on the same layer (4 x 3 tiles of 32 x 16).
local orientations = {
  { 0, { x = 1, y = 0 }, "32,32" },  -- orthogonal
  { 2, { x = 1, y = 0 }, "64,24" },  -- isometric
  { 1, { x = 1, y = 0 }, "24,24" },  -- hexagonal: odd columns half a tile lower
  { 1, { x = 2, y = 0 }, "48,32" },
  { 3, { x = 1, y = 1 }, "48,8" },   -- staggered: odd rows half a tile right
}
local decor = map:getLayer("decor")
for _, o in ipairs(orientations) do
  decor:setLayerOrientation(o[1])
  local got = point_of(decor:getPositionAt(o[2]))
  check(got == o[3], "orientation " .. o[1] .. " tile " .. point_of(o[2]) .. ": " .. got)
end

-- A map whose tileset image does not load has no layer for it.
local file = io.open(fixtures .. "field.tmx")
local text = file:read("*a")
file:close()
local blind = cc.TMXTiledMap:createWithXML(text:gsub("terrain%.png", "missing.png"), fixtures)
check(blind ~= nil and blind:getLayer("ground") == nil and blind:getChildrenCount() == 0, "no layer without its tileset image")
check(cc.TMXTiledMap:createWithXML(text, fixtures):getLayer("ground") ~= nil, "the same text with its image has the layer")

t.at_frames({
  [2] = function()
    for i, t in ipairs(tiles) do
      check(ground:getTileAt(t[1]) == sprites[i], "tile " .. point_of(t[1]) .. ": the same sprite a frame later")
    end
    ground:setTileGID(11, { x = 0, y = 0 })
    check(rect_of(sprites[1]:getTextureRect()) == "69,37,32,16", "an edited tile's sprite shows the new tile")
    ground:setTileGID(2, { x = 3, y = 0 }, 0x40000000)
    check(sprites[2]:isFlippedY() and ground:getTileGIDAt({ x = 3, y = 0 }) == 2, "an edited tile's sprite takes its flags")
    sprites[3]:retain()
    sprites[4]:retain()
    ground:removeTileAt({ x = 2, y = 1 })
    check(sprites[3]:getParent() == nil and ground:getTileAt({ x = 2, y = 1 }) == nil, "a removed tile's sprite leaves")
    check(sprites[3]:getReferenceCount() == 1, "a removed tile's sprite is released")
    ground:setTileGID(0, { x = 1, y = 2 })
    check(sprites[4]:getParent() == nil and ground:getTileGIDAt({ x = 1, y = 2 }) == 0, "id 0 removes the tile")
    sprites[3]:release()
    sprites[4]:release()
  end,
  [3] = function()
    check(ground:getTileAt({ x = 0, y = 0 }) == sprites[1] and sprites[1]:getTexture() == texture, "the edited tile keeps its sprite")
    t.done()
  end,
})
