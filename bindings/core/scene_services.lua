-- Scenes, the scheduler, render textures, point and spot lights and the container nodes.
return {
  Scene = [[
    static create() -> "cc.Scene"
    static createWithSize(size: Size) -> "cc.Scene"
    getDefaultCamera() -> "cc.Camera"
    render(renderer: "cc.Renderer")
  ]],

  Scheduler = [[
    static new()
    getTimeScale() -> number
    setTimeScale(timeScale: number)
  ]],

  RenderTexture = [[
    static new()
    static create(width: integer, height: integer, format: integer) -> "cc.RenderTexture" | (width: integer, height: integer, format: integer, depthStencilFormat: unsigned) -> "cc.RenderTexture" | (width: integer, height: integer) -> "cc.RenderTexture"
    initWithWidthAndHeight(width: integer, height: integer, format: integer, depthStencilFormat: unsigned) -> boolean | (width: integer, height: integer, format: integer) -> boolean
    begin()
    beginWithClear(r: number, g: number, b: number, a: number, depth: number) | (r: number, g: number, b: number, a: number) | (r: number, g: number, b: number, a: number, depth: number, stencil: integer)
    end()
    endToLua()
    clear(r: number, g: number, b: number, a: number)
    clearDepth(depth: number)
    clearStencil(stencil: integer)
    getClearColor() -> Color4F
    setClearColor(color: Color4F)
    getClearDepth() -> number
    setClearDepth(depth: number)
    getClearStencil() -> number
    setClearStencil(stencil: integer)
    getClearFlags() -> number
    setClearFlags(flags: unsigned)
    isAutoDraw() -> boolean
    setAutoDraw(autoDraw: boolean)
    setKeepMatrix(keepMatrix: boolean)
    getSprite() -> "cc.Sprite"
    setSprite(sprite: "cc.Sprite")
    setVirtualViewport(rtBegin: Vec2, fullRect: Rect, fullViewport: Rect)
    newImage([flipImage: boolean = true]) -> "cc.Image" => bindings::owned_by_box(L, "cc.Image", self->newImage(lua_gettop(L) < 2 || lua_toboolean(L, 2)))
    saveToFile(file: string, format: integer) -> boolean | (file: string, isRGBA: boolean) -> boolean | (file: string, format: integer, isRGBA: boolean) -> boolean | (file: string, isRGBA: boolean, callback: any) -> boolean => self->saveToFile(a0, a1, cocos2d::RenderTexture::SaveCallback()) | (file: string, format: integer, isRGBA: boolean, callback: any) -> boolean | (file: string) -> boolean
  ]],

  PointLight = [[
    static create(position: Vec3, color: Color3B, range: number) -> "cc.PointLight"
    getRange() -> number
    setRange(range: number)
  ]],

  SpotLight = [[
    static create(direction: Vec3, position: Vec3, color: Color3B, innerAngle: number, outerAngle: number, range: number) -> "cc.SpotLight"
    getDirection() -> Vec3
    setDirection(direction: Vec3)
    getDirectionInWorld() -> Vec3
    getInnerAngle() -> number
    setInnerAngle(angle: number)
    getOuterAngle() -> number
    setOuterAngle(angle: number)
    getCosInnerAngle() -> number
    getCosOuterAngle() -> number
    getRange() -> number
    setRange(range: number)
  ]],

  ProtectedNode = [[
    static create() -> "cc.ProtectedNode"
    addProtectedChild(child: "cc.Node"!, localZOrder: integer) | (child: "cc.Node"!) | (child: "cc.Node"!, localZOrder: integer, tag: integer)
    getProtectedChildByTag(tag: integer) -> "cc.Node"
    removeProtectedChild(child: "cc.Node"[, cleanup: boolean = true])
    removeProtectedChildByTag(tag: integer[, cleanup: boolean = true])
    removeAllProtectedChildren()
    removeAllProtectedChildrenWithCleanup(cleanup: boolean)
    reorderProtectedChild(child: "cc.Node"!, localZOrder: integer)
    sortAllProtectedChildren()
    disableCascadeColor()
    disableCascadeOpacity()
  ]],

  ParallaxNode = [[
    static create() -> "cc.ParallaxNode"
    addChild(child: "cc.Node"!, localZOrder: integer, parallaxRatio: Vec2, positionOffset: Vec2) => (bindings::refuse_cycle(L, self, a0, "cc.ParallaxNode:addChild"), self->addChild(a0, a1, a2, a3))
    removeAllChildrenWithCleanup(cleanup: boolean)
  ]],
}
