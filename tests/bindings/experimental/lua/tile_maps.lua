-- "ccexp.TMXTiledMap" and "ccexp.TMXLayer" on the text tests' TMX fixture: 4 x 3 tiles of 32 x 16;
-- layer "ground" holds ids 1 2 3 4 / 5 0 6 7 / 8 (flipped horizontally) 9 (flipped vertically)
-- 10 11, layer "decor" one tile 12 at (1, 1), layer "marks" is hidden. Each case raises with its
-- name when it fails.

local t = require("harness")

local fixtures = "../text/fixtures/"

local function p(x, y) return { x = x, y = y } end
local map = ccexp.TMXTiledMap:create(fixtures .. "field.tmx")
assert(tolua.type(map) == "ccexp.TMXTiledMap", "the map loads as a ccexp map")
local ground = map:getLayer("ground")
assert(tolua.type(ground) == "ccexp.TMXLayer", "its layers are ccexp layers")

t.run({
  { "the map's records", function()
      local size, tile = map:getMapSize(), map:getTileSize()
      t.check(size.width == 4 and size.height == 3 and tile.width == 32 and tile.height == 16, "sizes")
      t.check(map:getMapOrientation() == 0, "orthogonal")
      t.check(map:getProperty("title") == "Test field" and map:getProperties().level == "3", "map properties")
      t.check(map:getPropertiesForGID(5).walkable == "false", "the properties of tile id 5")
      t.check(tolua.type(map:getObjectGroup("spawns")) == "cc.TMXObjectGroup", "object group by name")
      t.check(#map:getObjectGroups() == 1 and map:getObjectGroup("none") == nil, "object groups")
      t.check(ground:getProperty("speed") == "1.5" and ground:getLayerName() == "ground", "layer records")
      local layerSize = ground:getLayerSize()
      t.check(layerSize.width == 4 and layerSize.height == 3, "layer size")
    end },

  { "unknown properties read as nil", function()
      local cases = {
        { "map property", function() return map:getProperty("missing") end },
        { "tile properties", function() return map:getPropertiesForGID(99) end },
        { "layer property", function() return ground:getProperty("missing") end },
      }
      for _, c in ipairs(cases) do
        local n, v = select("#", c[2]()), c[2]()
        t.check(n == 1 and v == nil, c[1] .. ": " .. n .. " results, " .. tostring(v))
      end
    end },

  { "one layer node per visible layer, z order and tag = index in the file", function()
      t.check(map:getChildrenCount() == 2 and map:getLayer("marks") == nil, "the hidden layer has no node")
      local decor = map:getLayer("decor")
      t.check(ground:getTag() == 0 and decor:getTag() == 1 and decor:getLocalZOrder() == 1, "tags")
      t.check(decor:getOpacity() == 127, "the layer's opacity")
    end },

  { "the class-name rows name the ccexp types", function()
      t.check(tolua.type(tolua.cast(ground, "TMXLayer")) == "ccexp.TMXLayer", "TMXLayer")
      t.check(tolua.type(tolua.cast(map, "TMXTiledMap")) == "ccexp.TMXTiledMap", "TMXTiledMap")
      local core = cc.TMXTiledMap:create(fixtures .. "field.tmx")
      t.check(tolua.type(core:getLayer("ground")) == "cc.TMXLayer", "the core map keeps its own layers")
    end },

  { "getTileGIDAt forms", function()
      local cases = {
        -- position, flags argument or nil, id, flags
        { p(0, 0), nil, 1, 0 },
        { p(2, 1), nil, 6, 0 },
        { p(0, 2), nil, 8, 0 },                     -- the flags only with the second form
        { p(0, 2), 0, 8, -2147483648 },             -- horizontal flip: bit 31, a negative word
        { p(1, 2), 5, 9, 1073741824 },              -- vertical flip; the initial value is replaced
        { p(1, 1), 0, 0, 0 },                       -- empty tile
        { p(9, 9), nil, 0, 0 },                     -- outside the layer
      }
      for _, c in ipairs(cases) do
        local gid, flags
        if c[2] == nil then gid, flags = ground:getTileGIDAt(c[1]) else gid, flags = ground:getTileGIDAt(c[1], c[2]) end
        t.check(gid == c[3] and flags == c[4], string.format("(%d, %d): %s %s", c[1].x, c[1].y, tostring(gid), tostring(flags)))
      end
      t.check(select("#", ground:getTileGIDAt("here")) == 0, "an unreadable position gives nothing")
      t.check(select("#", ground:getTileGIDAt(p(0, 0), "x")) == 0, "unreadable flags give nothing")
    end },

  { "tile sprites", function()
      local tile = ground:getTileAt(p(3, 0))
      t.check(tolua.type(tile) == "cc.Sprite" and tile:getParent() == ground, "a child sprite")
      t.check(tile:getTag() == 3 and tile:getLocalZOrder() == 3, "tagged and ordered by its index")
      t.check(ground:getTileAt(p(3, 0)) == tile, "the same sprite asked again")
      local pos = tile:getPosition3D()
      t.check(pos.x == 96 and pos.y == 32, "at its tile's corner")
      t.check(ground:getTileAt(p(1, 1)) == nil and ground:getTileAt(p(4, 0)) == nil, "no sprite for empty or outside tiles")
      ground:setTileGID(11, p(3, 0))
      local r = tile:getTextureRect()
      t.check(r.x == 69 and r.y == 37 and ground:getTileGIDAt(p(3, 0)) == 11, "an edited tile's sprite shows the new tile")
      ground:setTileGID(2, p(3, 0), 0x80000000)
      local gid, flags = ground:getTileGIDAt(p(3, 0), 0)
      t.check(gid == 2 and flags == -2147483648 and tile:isFlippedX(), "the three-argument form sets the flags")
      ground:removeTileAt(p(3, 0))
      t.check(tile:getParent() == nil and ground:getTileGIDAt(p(3, 0)) == 0, "a removed tile leaves with its sprite")
      t.check(ground:getTileAt(p(3, 0)) == nil, "and has no sprite any more")
      ground:setTileGID(4, p(3, 0))
      local again = ground:getTileAt(p(3, 0))
      t.check(again ~= nil and again ~= tile, "a tile set again gets a new sprite")
      ground:removeChild(again)
      t.check(ground:getTileAt(p(3, 0)) ~= again, "a sprite taken off the layer no longer shows the tile")
    end },

  { "positions and the layer's orientation", function()
      local at = ground:getPositionAt(p(1, 2))
      t.check(at.x == 32 and at.y == 0, "orthogonal")
      ground:setLayerOrientation(2)
      at = ground:getPositionAt(p(1, 0))
      t.check(ground:getLayerOrientation() == 2 and at.x == 64 and at.y == 24, "isometric")
      ground:setLayerOrientation(0)
    end },

  { "layers made from infos; null infos are refused", function()
      local info = cc.TMXMapInfo:create(fixtures .. "field.tmx")
      local layer = ccexp.TMXLayer:create(info:getTilesets()[1], info:getLayers()[1], info)
      t.check(tolua.type(layer) == "ccexp.TMXLayer" and layer:getLayerName() == "ground", "made")
      t.check(layer:getTileSet() == info:getTilesets()[1], "keeps its tile set")
      t.check(ccexp.TMXLayer:create(nil, nil, nil) == nil, "three nils make no layer")
      t.check(ccexp.TMXLayer:create(info:getTilesets()[1], nil, info) == nil, "a missing layer info makes none")
    end },

  { "an uninitialised layer answers as empty", function()
      local blank = ccexp.TMXLayer:new()
      t.check(tolua.type(blank) == "ccexp.TMXLayer" and blank:getLayerName() == "", "made by new")
      local gid, flags = blank:getTileGIDAt(p(0, 0))
      t.check(gid == 0 and flags == 0 and blank:getTileAt(p(0, 0)) == nil, "no tiles")
      blank:setTileGID(3, p(0, 0))
      blank:removeTileAt(p(0, 0))
      blank:setupTiles()
      blank:setupTileSprite(cc.Sprite:create(), p(1, 1), 0x20000000)
      t.check(blank:getTileSet() == nil, "no tile set")
    end },

  { "maps from text, and text that does not parse", function()
      local file = io.open(fixtures .. "field.tmx")
      local text = file:read("*a")
      file:close()
      local fromText = ccexp.TMXTiledMap:createWithXML(text, fixtures)
      t.check(fromText ~= nil and fromText:getLayer("decor") ~= nil, "a map from its text")
      t.check(ccexp.TMXTiledMap:createWithXML("<map", fixtures) == nil, "broken text makes no map")
      t.check(ccexp.TMXTiledMap:create(fixtures .. "missing.tmx") == nil, "a missing file makes no map")
    end },

  { "setters read back", function()
      local m = ccexp.TMXTiledMap:create(fixtures .. "field.tmx")
      m:setMapSize({ width = 7, height = 5 })
      m:setTileSize({ width = 8, height = 8 })
      m:setMapOrientation(2)
      m:setProperties({ mood = "calm" })
      t.check(m:getMapSize().width == 7 and m:getTileSize().height == 8 and m:getMapOrientation() == 2, "sizes and orientation")
      t.check(m:getProperty("mood") == "calm" and m:getProperty("title") == nil, "properties replaced")
      m:setObjectGroups({})
      t.check(#m:getObjectGroups() == 0, "object groups replaced")
      local l = m:getLayer("ground")
      l:setLayerName("base")
      l:setLayerSize({ width = 2, height = 2 })
      l:setMapTileSize({ width = 4, height = 4 })
      l:setProperties({ speed = 2 })
      t.check(m:getLayer("base") == l and l:getLayerSize().width == 2 and l:getMapTileSize().width == 4, "layer records")
      t.check(l:getProperties().speed == 2, "layer properties replaced")
    end },
})

local errors = {
  { function() return ccexp.TMXTiledMap:create() end,
    "ccexp.TMXTiledMap:create has wrong number of arguments: 0, was expecting 1\n " },
  { function() return ccexp.TMXTiledMap:createWithXML("x") end,
    "ccexp.TMXTiledMap:createWithXML has wrong number of arguments: 1, was expecting 2\n " },
  { function() return ccexp.TMXLayer:create(nil, nil) end,
    "ccexp.TMXLayer:create has wrong number of arguments: 2, was expecting 3\n " },
  { function() return ccexp.TMXLayer:new(1) end,
    "ccexp.TMXLayer:TMXLayer has wrong number of arguments: 1, was expecting 0 \n" },
  { function() return ground:getTileGIDAt(p(0, 0), 0, 0) end,
    "ccexp.TMXLayer:getTileGIDAt has wrong number of arguments: 3, was expecting 1 \n" },
  { function() return ground:getTileGIDAt() end,
    "ccexp.TMXLayer:getTileGIDAt has wrong number of arguments: 0, was expecting 1 \n" },
  { function() return ground:setTileGID({}, p(0, 0)) end,
    "ccexp.TMXLayer:setTileGID has wrong number of arguments: 2, was expecting 2 \n" },
  { function() return ground:setTileGID({}, p(0, 0), 1) end,
    "ccexp.TMXLayer:setTileGID has wrong number of arguments: 3, was expecting 2 \n" },
  { function() return ground:setTileGID(1) end,
    "ccexp.TMXLayer:setTileGID has wrong number of arguments: 1, was expecting 2 \n" },
  { function() return map:getLayer({}) end,
    "invalid arguments in function 'lua_cocos2dx_experimental_TMXTiledMap_getLayer'" },
  { function() return ground:getTileAt("x") end,
    "invalid arguments in function 'lua_cocos2dx_experimental_TMXLayer_getTileAt'" },
  { function() return map:getMapSize(1) end,
    "ccexp.TMXTiledMap:getMapSize has wrong number of arguments: 1, was expecting 0 \n" },
}
for _, e in ipairs(errors) do t.fails(e[2], e[1]) end

-- Methods without a result return their object; getProperty of an empty value gives nil.
assert(ground:setLayerName("ground") == ground, "a setter returns its object")
print("ccexp tile maps: ok")
