-- Layers (stand-in/engine/2d/Layer.h): the plain layer, colour and gradient fills, and the
-- multiplexer that shows one of its layers at a time (its indexes are checked here).
return {
  Layer = [[
    static create() -> "cc.Layer"
  ]],

  LayerColor = [[
    static create(color: Color4B, width: number, height: number) -> "cc.LayerColor" | () -> "cc.LayerColor" | (color: Color4B) -> "cc.LayerColor"
    changeWidth(width: number)
    changeHeight(height: number)
    changeWidthAndHeight(width: number, height: number)
    getBlendFunc() -> BlendFunc
    setBlendFunc(blendFunc: BlendFunc)
  ]],

  LayerGradient = [[
    static create(start: Color4B, finish: Color4B) -> "cc.LayerGradient" | () -> "cc.LayerGradient" | (start: Color4B, finish: Color4B, vector: Vec2) -> "cc.LayerGradient"
    getStartColor() -> Color3B
    setStartColor(color: Color3B)
    getEndColor() -> Color3B
    setEndColor(color: Color3B)
    getStartOpacity() -> number
    setStartOpacity(opacity: byte)
    getEndOpacity() -> number
    setEndOpacity(opacity: byte)
    getVector() -> Vec2
    setVector(vector: Vec2)
    isCompressedInterpolation() -> boolean
    setCompressedInterpolation(compress: boolean)
  ]],

  LayerMultiplex = [[
    addLayer(layer: "cc.Layer")
    switchTo(index: integer) => rows::layer::multiplex_switch(L, self, a0, $CNAME, false)
    switchToAndReleaseMe(index: integer) => rows::layer::multiplex_switch(L, self, a0, $CNAME, true)
  ]],
}
