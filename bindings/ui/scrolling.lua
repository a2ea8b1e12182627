-- The nine-slice sprite, the scroll view and the slider. The scroll view's and the slider's event
-- listeners are hand-written (manual/scrolling.cpp). "Rebderer" is the engine's own spelling.
local TEX = "integer as cocos2d::ui::Widget::TextureResType = cocos2d::ui::Widget::TextureResType::LOCAL"
return {
  Scale9Sprite = [[
    static new()
    disableCascadeColor()
    updateWithSprite(sprite: "cc.Sprite", rect: Rect, rotated: boolean, offset: Vec2, originalSize: Size, capInsets: Rect) -> boolean | (sprite: "cc.Sprite", rect: Rect, rotated: boolean, capInsets: Rect) -> boolean
    isFlippedX() -> boolean
    setScale9Enabled(enabled: boolean)
    setFlippedY(flippedY: boolean)
    setFlippedX(flippedX: boolean)
    resizableSpriteWithCapInsets(capInsets: Rect) -> "ccui.Scale9Sprite"
    disableCascadeOpacity()
    setState(state: integer as cocos2d::ui::Scale9Sprite::State)
    setInsetBottom(insetBottom: number)
    initWithSpriteFrameName(spriteFrameName: string) -> boolean | (spriteFrameName: string, capInsets: Rect) -> boolean
    getSprite() -> "cc.Sprite"
    setInsetTop(insetTop: number)
    init(sprite: "cc.Sprite", rect: Rect, rotated: boolean, capInsets: Rect) -> boolean | () -> boolean | (sprite: "cc.Sprite", rect: Rect, capInsets: Rect) -> boolean | (sprite: "cc.Sprite", rect: Rect, rotated: boolean, offset: Vec2, originalSize: Size, capInsets: Rect) -> boolean
    setPreferredSize(size: Size)
    setSpriteFrame(spriteFrame: "cc.SpriteFrame"[, capInsets: Rect = cocos2d::Rect::ZERO])
    getBlendFunc() -> BlendFunc
    getInsetBottom() -> number
    getCapInsets() -> Rect
    isScale9Enabled() -> boolean
    getInsetRight() -> number
    getOriginalSize() -> Size
    initWithFile(file: string, rect: Rect) -> boolean | (rect: Rect, file: string) -> boolean | (file: string, rect: Rect, capInsets: Rect) -> boolean | (file: string) -> boolean
    setBlendFunc(blendFunc: BlendFunc)
    getInsetTop() -> number
    setInsetLeft(insetLeft: number)
    initWithSpriteFrame(spriteFrame: "cc.SpriteFrame") -> boolean | (spriteFrame: "cc.SpriteFrame", capInsets: Rect) -> boolean
    getPreferredSize() -> Size
    setCapInsets(capInsets: Rect)
    isFlippedY() -> boolean
    getInsetLeft() -> number
    setInsetRight(insetRight: number)
    static create(file: string, rect: Rect, capInsets: Rect) -> "ccui.Scale9Sprite" | () -> "ccui.Scale9Sprite" | (capInsets: Rect, file: string) -> "ccui.Scale9Sprite" | (file: string, rect: Rect) -> "ccui.Scale9Sprite" | (file: string) -> "ccui.Scale9Sprite"
    static createWithSpriteFrameName(spriteFrameName: string, capInsets: Rect) -> "ccui.Scale9Sprite" | (spriteFrameName: string) -> "ccui.Scale9Sprite"
    static createWithSpriteFrame(spriteFrame: "cc.SpriteFrame", capInsets: Rect) -> "ccui.Scale9Sprite" | (spriteFrame: "cc.SpriteFrame") -> "ccui.Scale9Sprite"
  ]],

  ScrollView = [[
    static new()
    scrollToTop(time: number, attenuated: boolean)
    scrollToPercentHorizontal(percent: number, time: number, attenuated: boolean)
    isInertiaScrollEnabled() -> boolean
    scrollToPercentBothDirection(percent: Vec2, time: number, attenuated: boolean)
    getDirection() -> number
    scrollToBottomLeft(time: number, attenuated: boolean)
    getInnerContainer() -> "ccui.Layout"
    jumpToBottom()
    setDirection(direction: integer as cocos2d::ui::ScrollView::Direction)
    scrollToTopLeft(time: number, attenuated: boolean)
    jumpToTopRight()
    jumpToBottomLeft()
    setInnerContainerSize(size: Size)
    getInnerContainerSize() -> Size
    isBounceEnabled() -> boolean
    jumpToPercentVertical(percent: number)
    addEventListener(callback: any)
    setInertiaScrollEnabled(enabled: boolean)
    jumpToTopLeft()
    jumpToPercentHorizontal(percent: number)
    jumpToBottomRight()
    setBounceEnabled(enabled: boolean)
    jumpToTop()
    scrollToLeft(time: number, attenuated: boolean)
    jumpToPercentBothDirection(percent: Vec2)
    scrollToPercentVertical(percent: number, time: number, attenuated: boolean)
    scrollToBottom(time: number, attenuated: boolean)
    scrollToBottomRight(time: number, attenuated: boolean)
    jumpToLeft()
    scrollToRight(time: number, attenuated: boolean)
    jumpToRight()
    scrollToTopRight(time: number, attenuated: boolean)
    static create() -> "ccui.ScrollView"
    static createInstance() -> "cc.Ref"
  ]],

  Slider = [[
    static new()
    setPercent(percent: integer)
    loadSlidBallTextureDisabled(disabled: string[, texType: ]] .. TEX .. [[])
    loadSlidBallTextureNormal(normal: string[, texType: ]] .. TEX .. [[])
    loadBarTexture(fileName: string[, texType: ]] .. TEX .. [[])
    loadProgressBarTexture(fileName: string[, texType: ]] .. TEX .. [[])
    loadSlidBallTextures(normal: string[, pressed: string = "", disabled: string = "", texType: ]] .. TEX .. [[])
    setCapInsetProgressBarRebderer(capInsets: Rect)
    setCapInsetsBarRenderer(capInsets: Rect)
    getCapInsetsProgressBarRebderer() -> Rect
    setScale9Enabled(enabled: boolean)
    setZoomScale(scale: number)
    setCapInsets(capInsets: Rect)
    getZoomScale() -> number
    addEventListener(callback: any)
    loadSlidBallTexturePressed(pressed: string[, texType: ]] .. TEX .. [[])
    isScale9Enabled() -> boolean
    getCapInsetsBarRenderer() -> Rect
    getPercent() -> number
    static create(barTextureName: string, normalBallTextureName: string[, texType: ]] .. TEX .. [[]) -> "ccui.Slider" | () -> "ccui.Slider"
    static createInstance() -> "cc.Ref"
  ]],
}
