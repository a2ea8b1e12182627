-- TMX tile maps: the records a map file is parsed into (stand-in/engine/2d/TMXXMLParser.h), the
-- map node with one layer node per map layer (2d/TMXTiledMap.h, 2d/TMXLayer.h), and the older
-- colour-image tile map (2d/TileMapAtlas.h).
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
    static create(tmxFile: string) -> "cc.TMXTiledMap"
    static createWithXML(tmxText: string, resourcePath: string) -> "cc.TMXTiledMap"
    getLayer(layerName: string) -> "cc.TMXLayer"
    getMapOrientation() -> number
    getMapSize() -> Size
    getObjectGroup(groupName: string) -> "cc.TMXObjectGroup"
    getObjectGroups() -> array of "cc.TMXObjectGroup"
    getProperties() => return rows::push(L, self->getProperties())
    getProperty(propertyName: string) => return rows::push(L, self->getProperty(a0))
    getTileSize() -> Size
    setMapOrientation(mapOrientation: integer)
    setMapSize(mapSize: Size)
    setObjectGroups(groups: array of "cc.TMXObjectGroup")
    setProperties(properties: any) => return rows::read_into(L, $CNAME, [&](cocos2d::ValueMap& v) { self->setProperties(v); })
    setTileSize(tileSize: Size)
  ]],

  TMXLayer = [[
    static new()
    static create(tileset: "cc.TMXTilesetInfo", layerInfo: "cc.TMXLayerInfo", mapInfo: "cc.TMXMapInfo") -> "cc.TMXLayer"
    getLayerName() -> string
    getLayerOrientation() -> number
    getLayerSize() -> Size
    getMapTileSize() -> Size
    getPositionAt(tileCoordinate: Vec2) -> Vec2
    getProperties() => return rows::push(L, self->getProperties())
    getProperty(propertyName: string) => return rows::push(L, self->getProperty(a0))
    getTileAt(tileCoordinate: Vec2) -> "cc.Sprite"
    getTileSet() -> "cc.TMXTilesetInfo"
    initWithTilesetInfo(tileset: "cc.TMXTilesetInfo", layerInfo: "cc.TMXLayerInfo", mapInfo: "cc.TMXMapInfo") -> boolean
    releaseMap()
    removeTileAt(tileCoordinate: Vec2)
    setLayerName(layerName: string)
    setLayerOrientation(layerOrientation: integer)
    setLayerSize(layerSize: Size)
    setMapTileSize(mapTileSize: Size)
    setProperties(properties: any) => return rows::read_into(L, $CNAME, [&](cocos2d::ValueMap& v) { self->setProperties(v); })
    setTileGID(gid: unsigned, tileCoordinate: Vec2, flags: integer as cocos2d::TMXTileFlags) | (gid: unsigned, tileCoordinate: Vec2)
    setTileSet(tileset: "cc.TMXTilesetInfo")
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
