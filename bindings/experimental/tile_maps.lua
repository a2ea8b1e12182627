-- The map and its layers. The layer's getTileGIDAt (the id with its flags) is hand-written
-- (manual/tile_maps.cpp). Property values the map or layer lacks read as nil.
return {
  TMXTiledMap = [[
    setObjectGroups(groups: array of "cc.TMXObjectGroup")
    getProperty(propertyName: string) => return rows::push(L, self->getProperty(a0))
    setMapSize(mapSize: Size)
    getObjectGroup(groupName: string) -> "cc.TMXObjectGroup"
    getObjectGroups() -> array of "cc.TMXObjectGroup"
    getTileSize() -> Size
    getMapSize() -> Size
    getProperties() => return rows::push(L, self->getProperties())
    getPropertiesForGID(gid: integer) => return rows::push(L, self->getPropertiesForGID(a0))
    setTileSize(tileSize: Size)
    setProperties(properties: any) => return rows::read_into(L, $CNAME, [&](cocos2d::ValueMap& v) { self->setProperties(v); })
    getLayer(layerName: string) -> "ccexp.TMXLayer"
    getMapOrientation() -> number
    setMapOrientation(mapOrientation: integer)
    static create(tmxFile: string) -> "ccexp.TMXTiledMap"
    static createWithXML(tmxString: string, resourcePath: string) -> "ccexp.TMXTiledMap"
  ]],

  TMXLayer = [[
    static new()
    getPositionAt(tileCoordinate: Vec2) -> Vec2
    setLayerOrientation(orientation: integer)
    getLayerSize() -> Size
    setMapTileSize(size: Size)
    getLayerOrientation() -> number
    setProperties(properties: any) => return rows::read_into(L, $CNAME, [&](cocos2d::ValueMap& v) { self->setProperties(v); })
    setLayerName(layerName: string)
    removeTileAt(tileCoordinate: Vec2)
    getProperties() => return rows::push(L, self->getProperties())
    setupTiles()
    setupTileSprite(sprite: "cc.Sprite", position: Vec2, gid: integer)
    setTileGID(gid: integer, tileCoordinate: Vec2, flags: integer as cocos2d::TMXTileFlags_) | (gid: integer, tileCoordinate: Vec2)
    getMapTileSize() -> Size
    getProperty(propertyName: string) => return rows::push(L, self->getProperty(a0))
    setLayerSize(size: Size)
    getLayerName() -> string
    setTileSet(tileset: "cc.TMXTilesetInfo")
    getTileSet() -> "cc.TMXTilesetInfo"
    getTileAt(tileCoordinate: Vec2) -> "cc.Sprite"
    static create(tileset: "cc.TMXTilesetInfo", layerInfo: "cc.TMXLayerInfo", mapInfo: "cc.TMXMapInfo") -> "ccexp.TMXLayer"
  ]],
}
