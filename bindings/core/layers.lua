-- Layers: the plain layer, colour and gradient fills, and the multiplexer that shows one of its
-- layers at a time (bindings/core/manual/layer_rows.h keeps its list and checks its indexes).
return {
  Layer = [[
    static create() -> "cc.Layer"
  ]],

  LayerColor = [[
    static create(color: Color4B, width: number, height: number) -> "cc.LayerColor" => rows::layer::layer_color<cocos2d::LayerColor>(a0, cocos2d::Size(a1, a2)) | () -> "cc.LayerColor" | (color: Color4B) -> "cc.LayerColor" => rows::layer::layer_color<cocos2d::LayerColor>(a0, rows::layer::screen_size())
    changeWidth(width: number) => self->setContentSize(cocos2d::Size(a0, self->getContentSize().height))
    changeHeight(height: number) => self->setContentSize(cocos2d::Size(self->getContentSize().width, a0))
    changeWidthAndHeight(width: number, height: number) => self->setContentSize(cocos2d::Size(a0, a1))
    getBlendFunc() -> BlendFunc
    setBlendFunc(blendFunc: BlendFunc)
  ]],

  LayerGradient = [[
    static create(start: Color4B, finish: Color4B) -> "cc.LayerGradient" => rows::layer::layer_gradient<cocos2d::LayerGradient>(a0, a1, cocos2d::Vec2(0, -1)) | () -> "cc.LayerGradient" => rows::layer::layer_gradient<cocos2d::LayerGradient>(cocos2d::Color4B::BLACK, cocos2d::Color4B::BLACK, cocos2d::Vec2(0, -1)) | (start: Color4B, finish: Color4B, vector: Vec2) -> "cc.LayerGradient" => rows::layer::layer_gradient<cocos2d::LayerGradient>(a0, a1, a2)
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
    addLayer(layer: "cc.Layer") => rows::layer::multiplex_add(self, a0)
    switchTo(index: integer) => rows::layer::multiplex_switch(L, self, a0, $CNAME)
    switchToAndReleaseMe(index: integer) => rows::layer::multiplex_switch(L, self, a0, $CNAME)
  ]],
}
