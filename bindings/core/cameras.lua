-- Cameras, lights, clipping nodes, the atlas node and the node component.
return {
  Camera = [[
    static create() -> "cc.Camera"
    static createOrthographic(zoomX: number, zoomY: number, nearPlane: number, farPlane: number) -> "cc.Camera"
    static createPerspective(fieldOfView: number, aspectRatio: number, nearPlane: number, farPlane: number) -> "cc.Camera"
    static getDefaultCamera() -> "cc.Camera"
    static getVisitingCamera() -> "cc.Camera"
    getCameraFlag() -> number
    setCameraFlag(flag: integer as cocos2d::CameraFlag)
    getDepth() -> number
    setDepth(depth: integer as int8_t)
    getDepthInView(transform: Mat4) -> number
    getProjectionMatrix() -> Mat4
    getViewMatrix() -> Mat4
    getViewProjectionMatrix() -> Mat4
    getType() -> number
    isVisibleInFrustum(box: "cc.AABB") -> boolean
    lookAt(target: Vec3[, up: Vec3 = cocos2d::Vec3(0, 1, 0)])
    project(point: Vec3) -> Vec2
  ]],

  BaseLight = [[
    getIntensity() -> number
    setIntensity(intensity: number)
    getLightFlag() -> number
    setLightFlag(flag: integer as cocos2d::LightFlag)
    getLightType() -> number
    isEnabled() -> boolean
    setEnabled(enabled: boolean)
  ]],

  AmbientLight = [[
    static create(color: Color3B) -> "cc.AmbientLight"
  ]],

  DirectionLight = [[
    static create(direction: Vec3, color: Color3B) -> "cc.DirectionLight"
    getDirection() -> Vec3
    getDirectionInWorld() -> Vec3
    setDirection(direction: Vec3)
  ]],

  ClippingNode = [[
    static create(stencil: "cc.Node") -> "cc.ClippingNode" | () -> "cc.ClippingNode"
    getAlphaThreshold() -> number
    setAlphaThreshold(threshold: number)
    getStencil() -> "cc.Node"
    setStencil(stencil: "cc.Node")
    hasContent() -> boolean
    isInverted() -> boolean
    setInverted(inverted: boolean)
  ]],

  ClippingRectangleNode = [[
    static create() -> "cc.ClippingRectangleNode" | (region: Rect) -> "cc.ClippingRectangleNode"
    getClippingRegion() -> Rect
    setClippingRegion(region: Rect)
    isClippingEnabled() -> boolean
    setClippingEnabled(enabled: boolean)
  ]],

  AtlasNode = [[
    static create(tile: string, tileWidth: integer, tileHeight: integer, itemsToRender: integer) -> "cc.AtlasNode"
    getBlendFunc() -> BlendFunc
    setBlendFunc(blendFunc: BlendFunc)
    getQuadsToDraw() -> number
    setQuadsToDraw(quads: index)
    getTexture() -> "cc.Texture2D"
    setTexture(texture: "cc.Texture2D")
    getTextureAtlas() -> "cc.TextureAtlas"
    setTextureAtlas(atlas: "cc.TextureAtlas")
    updateAtlasValues()
  ]],

  Component = [[
    static create() -> "cc.Component"
    getName() -> string
    setName(name: string)
    getOwner() -> "cc.Node"
    setOwner(owner: "cc.Node")
    init() -> boolean
    isEnabled() -> boolean
    setEnabled(enabled: boolean)
    update(dt: number)
  ]],
}
