-- TMX tile maps: the records a map file is parsed into (stand-in/engine/2d/TMXXMLParser.h), the
-- map node with one layer node per map layer, and the older colour-image tile map. The map and
-- layer nodes work on the parsed records through bindings/core/manual/tmx_rows.h.
return {
  TMXMapInfo = [[
    static new()
    static create(tmxFile: string) -> "cc.TMXMapInfo"
    static createWithXML(tmxText: string, resourcePath: string) -> "cc.TMXMapInfo"
    getCurrentString() -> string
    getLayerAttribs() -> number
    getLayers() -> array of "cc.TMXLayerInfo"
    getMapSize() -> Size
    getObjectGroups() -> array of "cc.TMXObjectGroup"
    getOrientation() -> number
    getParentElement() -> number
    getParentGID() -> number
    getProperties() => return rows::push(L, self->getProperties())
    getTMXFileName() -> string
    getTileProperties() => return rows::push(L, self->getTileProperties())
    getTileSize() -> Size
    getTilesets() -> array of "cc.TMXTilesetInfo"
    initWithTMXFile(tmxFile: string) -> boolean
    initWithXML(tmxText: string, resourcePath: string) -> boolean
    isStoringCharacters() -> boolean
    parseXMLFile(xmlFile: string) -> boolean
    parseXMLString(xmlText: string) -> boolean
    setCurrentString(text: string)
    setLayerAttribs(attributes: integer)
    setLayers(layers: array of "cc.TMXLayerInfo")
    setMapSize(size: Size)
    setObjectGroups(groups: array of "cc.TMXObjectGroup")
    setOrientation(orientation: integer)
    setParentElement(element: integer)
    setParentGID(gid: integer)
    setProperties(properties: any) => return rows::read_into(L, $CNAME, [&](cocos2d::ValueMap& v) { self->setProperties(v); })
    setStoringCharacters(storing: boolean)
    setTMXFileName(fileName: string)
    setTileProperties(properties: any) => return rows::read_into(L, $CNAME, [&](cocos2d::ValueMapIntKey& v) { self->setTileProperties(v); })
    setTileSize(size: Size)
    setTilesets(tilesets: array of "cc.TMXTilesetInfo")
  ]],

  TMXLayerInfo = [[
    static new()
    getProperties() => return rows::push(L, self->getProperties())
    setProperties(properties: any) => return rows::read_into(L, $CNAME, [&](cocos2d::ValueMap& v) { self->setProperties(v); })
  ]],

  TMXTilesetInfo = [[
    static new()
    getRectForGID(gid: unsigned) -> Rect
  ]],

  TMXObjectGroup = [[
    static new()
    getGroupName() -> string
    getObject(objectName: string) => return rows::push(L, self->getObject(a0))
    getObjects() => return rows::push(L, self->getObjects())
    getPositionOffset() -> Vec2
    getProperties() => return rows::push(L, self->getProperties())
    getProperty(propertyName: string) => return rows::push(L, self->getProperty(a0))
    setGroupName(groupName: string)
    setObjects(objects: any) => return rows::read_into(L, $CNAME, [&](cocos2d::ValueVector& v) { self->setObjects(v); })
    setPositionOffset(offset: Vec2)
    setProperties(properties: any) => return rows::read_into(L, $CNAME, [&](cocos2d::ValueMap& v) { self->setProperties(v); })
  ]],

  TMXTiledMap = [[
    static create(tmxFile: string) -> "cc.TMXTiledMap" => rows::tmx::tiled_map<cocos2d::TMXTiledMap, cocos2d::TMXLayer>(cocos2d::TMXMapInfo::create(a0))
    static createWithXML(tmxText: string, resourcePath: string) -> "cc.TMXTiledMap" => rows::tmx::tiled_map<cocos2d::TMXTiledMap, cocos2d::TMXLayer>(cocos2d::TMXMapInfo::createWithXML(a0, a1))
    getLayer(layerName: string) -> "cc.TMXLayer" => rows::tmx::layer_named<cocos2d::TMXLayer>(self, a0)
    getMapOrientation() -> number
    getMapSize() -> Size
    getObjectGroup(groupName: string) -> "cc.TMXObjectGroup" => rows::tmx::group_named(self, a0)
    getObjectGroups() -> array of "cc.TMXObjectGroup" => rows::tmx::map_groups(self)
    getProperties() => return rows::push(L, rows::tmx::map_properties(self))
    getProperty(propertyName: string) => return rows::push(L, rows::tmx::map_property(self, a0))
    getTileSize() -> Size
    setMapOrientation(mapOrientation: integer)
    setMapSize(mapSize: Size)
    setObjectGroups(groups: array of "cc.TMXObjectGroup") => rows::tmx::set_map_groups(self, a0)
    setProperties(properties: any) => return rows::read_into(L, $CNAME, [&](cocos2d::ValueMap& v) { rows::tmx::set_map_properties(self, v); })
    setTileSize(tileSize: Size)
  ]],

  TMXLayer = [[
    static new()
    static create(tileset: "cc.TMXTilesetInfo", layerInfo: "cc.TMXLayerInfo", mapInfo: "cc.TMXMapInfo") -> "cc.TMXLayer" => rows::tmx::tmx_layer<cocos2d::TMXLayer>(a0, a1, a2)
    getLayerName() -> string
    getLayerOrientation() -> number
    getLayerSize() -> Size
    getMapTileSize() -> Size
    getPositionAt(tileCoordinate: Vec2) -> Vec2 => rows::tmx::position_at(self, a0)
    getProperties() => return rows::push(L, rows::tmx::layer_properties(self))
    getProperty(propertyName: string) => return rows::push(L, rows::tmx::layer_property(self, a0))
    getTileAt(tileCoordinate: Vec2) -> "cc.Sprite" => rows::tmx::tile_sprite(self, a0)
    getTileSet() -> "cc.TMXTilesetInfo" => rows::held<cocos2d::TMXTilesetInfo>(self, "TileSet")
    initWithTilesetInfo(tileset: "cc.TMXTilesetInfo", layerInfo: "cc.TMXLayerInfo", mapInfo: "cc.TMXMapInfo") -> boolean => rows::tmx::init_layer(self, a0, a1, a2)
    releaseMap() => rows::tmx::release_tiles(self)
    removeTileAt(tileCoordinate: Vec2) => rows::tmx::set_tile(self, 0u, a0, 0)
    setLayerName(layerName: string)
    setLayerOrientation(layerOrientation: integer)
    setLayerSize(layerSize: Size)
    setMapTileSize(mapTileSize: Size)
    setProperties(properties: any) => return rows::read_into(L, $CNAME, [&](cocos2d::ValueMap& v) { rows::tmx::set_layer_properties(self, v); })
    setTileGID(gid: unsigned, tileCoordinate: Vec2, flags: integer) => rows::tmx::set_tile(self, a0, a1, a2) | (gid: unsigned, tileCoordinate: Vec2) => rows::tmx::set_tile(self, a0, a1, -1)
    setTileSet(tileset: "cc.TMXTilesetInfo") => rows::hold(self, "TileSet", a0)
    setupTiles()
  ]],

  TileMapAtlas = [[
    static new()
    static create(tileFile: string, mapFile: string, tileWidth: integer, tileHeight: integer) -> "cc.TileMapAtlas"
    getTileAt(position: Vec2) -> Color3B
    initWithTileFile(tileFile: string, mapFile: string, tileWidth: integer, tileHeight: integer) -> boolean
    releaseMap()
    setTile(tile: Color3B, position: Vec2)
  ]],
}
