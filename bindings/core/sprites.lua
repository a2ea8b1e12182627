-- Sprites, sprite frames, the frame cache and the sprite batch node.
return {
  Sprite = [[
    static create(file: string) -> "cc.Sprite" | () -> "cc.Sprite" | (file: string, rect: Rect) -> "cc.Sprite"
    static createWithSpriteFrame(frame: "cc.SpriteFrame") -> "cc.Sprite"
    static createWithSpriteFrameName(frameName: string) -> "cc.Sprite"
    static createWithTexture(texture: "cc.Texture2D", rect: Rect[, rotated: boolean = false]) -> "cc.Sprite" | (texture: "cc.Texture2D") -> "cc.Sprite"
    getAtlasIndex() -> number
    setAtlasIndex(atlasIndex: index)
    getBatchNode() -> "cc.SpriteBatchNode"
    setBatchNode(batchNode: "cc.SpriteBatchNode")
    getBlendFunc() -> BlendFunc
    setBlendFunc(blendFunc: BlendFunc)
    getOffsetPosition() -> Vec2
    getSpriteFrame() -> "cc.SpriteFrame"
    setSpriteFrame(frame: "cc.SpriteFrame") | (frameName: string)
    getTexture() -> "cc.Texture2D"
    setTexture(texture: "cc.Texture2D") | (file: string)
    getTextureAtlas() -> "cc.TextureAtlas"
    setTextureAtlas(atlas: "cc.TextureAtlas")
    getTextureRect() -> Rect
    setTextureRect(rect: Rect, rotated: boolean, untrimmedSize: Size) | (rect: Rect)
    setVertexRect(rect: Rect)
    isDirty() -> boolean
    setDirty(dirty: boolean)
    isFlippedX() -> boolean
    setFlippedX(flipped: boolean)
    isFlippedY() -> boolean
    setFlippedY(flipped: boolean)
    isFrameDisplayed(frame: "cc.SpriteFrame") -> boolean
    isTextureRectRotated() -> boolean
    removeAllChildrenWithCleanup(cleanup: boolean)
    setDisplayFrameWithAnimationName(animationName: string, frameIndex: index)
  ]],

  SpriteFrame = [[
    static create(file: string, rect: Rect, rotated: boolean, offset: Vec2, originalSize: Size) -> "cc.SpriteFrame" | (file: string, rect: Rect) -> "cc.SpriteFrame"
    static createWithTexture(texture: "cc.Texture2D", rect: Rect, rotated: boolean, offset: Vec2, originalSize: Size) -> "cc.SpriteFrame" | (texture: "cc.Texture2D", rect: Rect) -> "cc.SpriteFrame"
    clone() -> "cc.SpriteFrame"
    getOffset() -> Vec2
    setOffset(offset: Vec2)
    getOffsetInPixels() -> Vec2
    setOffsetInPixels(offset: Vec2)
    getOriginalSize() -> Size
    setOriginalSize(size: Size)
    getOriginalSizeInPixels() -> Size
    setOriginalSizeInPixels(size: Size)
    getRect() -> Rect
    setRect(rect: Rect)
    getRectInPixels() -> Rect
    setRectInPixels(rect: Rect)
    isRotated() -> boolean
    setRotated(rotated: boolean)
    getTexture() -> "cc.Texture2D"
    setTexture(texture: "cc.Texture2D")
  ]],

  SpriteFrameCache = [[
    static getInstance() -> "cc.SpriteFrameCache"
    static destroyInstance()
    init() -> boolean
    addSpriteFrame(frame: "cc.SpriteFrame", frameName: string)
    addSpriteFrames<addSpriteFramesWithFile>(plistFile: string) | (plistFile: string, textureFile: string) | (plistFile: string, texture: "cc.Texture2D")
    addSpriteFramesWithFileContent(plistText: string, texture: "cc.Texture2D")
    getSpriteFrame<getSpriteFrameByName>(frameName: string) -> "cc.SpriteFrame"
    removeSpriteFrameByName(frameName: string)
    removeSpriteFrames()
    removeSpriteFramesFromFile(plistFile: string)
    removeSpriteFramesFromFileContent(plistText: string)
    removeSpriteFramesFromTexture(texture: "cc.Texture2D")
    removeUnusedSpriteFrames()
  ]],

  SpriteBatchNode = [[
    static create(file: string[, capacity: index = 29]) -> "cc.SpriteBatchNode"
    static createWithTexture(texture: "cc.Texture2D"[, capacity: index = 29]) -> "cc.SpriteBatchNode"
    addSpriteWithoutQuad(child: "cc.Sprite", z: integer, tag: integer) -> "cc.SpriteBatchNode"
    appendChild(sprite: "cc.Sprite")
    atlasIndexForChild(sprite: "cc.Sprite", z: integer) -> number
    getBlendFunc() -> BlendFunc
    setBlendFunc(blendFunc: BlendFunc)
    getTexture() -> "cc.Texture2D"
    setTexture(texture: "cc.Texture2D")
    getTextureAtlas() -> "cc.TextureAtlas"
    setTextureAtlas(atlas: "cc.TextureAtlas")
    highestAtlasIndexInChild(sprite: "cc.Sprite") -> number
    lowestAtlasIndexInChild(sprite: "cc.Sprite") -> number
    increaseAtlasCapacity()
    insertQuadFromSprite(sprite: "cc.Sprite", index: index)
    rebuildIndexInOrder(parent: "cc.Sprite", index: index) -> number
    removeAllChildrenWithCleanup(cleanup: boolean)
    removeChildAtIndex(index: index, cleanup: boolean)
    removeSpriteFromAtlas(sprite: "cc.Sprite")
    reorderBatch(reorder: boolean)
  ]],
}
