-- Buttons, check boxes, images and loading bars. Texture kinds are the engine's TextureResType as
-- integers, LOCAL (0) when left out. The check box's event listener is hand-written
-- (manual/buttons.cpp) and replaces the generated entry, which only switches its events off.
return {
  Button = [[
    static new()
    getTitleText() -> string
    setTitleFontSize(size: number)
    setScale9Enabled(enabled: boolean)
    getTitleRenderer() -> "cc.Label"
    getZoomScale() -> number
    getCapInsetsDisabledRenderer() -> Rect
    setTitleColor(color: Color3B)
    setCapInsetsDisabledRenderer(capInsets: Rect)
    setCapInsets(capInsets: Rect)
    loadTextureDisabled(disabled: string[, texType: integer as cocos2d::ui::Widget::TextureResType = cocos2d::ui::Widget::TextureResType::LOCAL])
    setTitleText(text: string)
    setCapInsetsNormalRenderer(capInsets: Rect)
    loadTexturePressed(selected: string[, texType: integer as cocos2d::ui::Widget::TextureResType = cocos2d::ui::Widget::TextureResType::LOCAL])
    setTitleFontName(fontName: string)
    getCapInsetsNormalRenderer() -> Rect
    getCapInsetsPressedRenderer() -> Rect
    loadTextures(normal: string, selected: string[, disabled: string = "", texType: integer as cocos2d::ui::Widget::TextureResType = cocos2d::ui::Widget::TextureResType::LOCAL])
    isScale9Enabled() -> boolean
    loadTextureNormal(normal: string[, texType: integer as cocos2d::ui::Widget::TextureResType = cocos2d::ui::Widget::TextureResType::LOCAL])
    setCapInsetsPressedRenderer(capInsets: Rect)
    getTitleFontSize() -> number
    getTitleFontName() -> string
    getTitleColor() -> Color3B
    setPressedActionEnabled(enabled: boolean)
    setZoomScale(scale: number)
    static create(normal: string[, selected: string = "", disabled: string = "", texType: integer as cocos2d::ui::Widget::TextureResType = cocos2d::ui::Widget::TextureResType::LOCAL]) -> "ccui.Button" | () -> "ccui.Button"
    static createInstance() -> "cc.Ref"
  ]],

  CheckBox = [[
    static new()
    loadTextureBackGroundSelected(file: string[, texType: integer as cocos2d::ui::Widget::TextureResType = cocos2d::ui::Widget::TextureResType::LOCAL])
    loadTextureBackGroundDisabled(file: string[, texType: integer as cocos2d::ui::Widget::TextureResType = cocos2d::ui::Widget::TextureResType::LOCAL])
    setSelected(selected: boolean)
    addEventListener(callback: any)
    loadTextureFrontCross(file: string[, texType: integer as cocos2d::ui::Widget::TextureResType = cocos2d::ui::Widget::TextureResType::LOCAL])
    isSelected() -> boolean
    loadTextures(backGround: string, backGroundSelected: string, cross: string, backGroundDisabled: string, frontCrossDisabled: string[, texType: integer as cocos2d::ui::Widget::TextureResType = cocos2d::ui::Widget::TextureResType::LOCAL])
    getZoomScale() -> number
    loadTextureBackGround(file: string[, texType: integer as cocos2d::ui::Widget::TextureResType = cocos2d::ui::Widget::TextureResType::LOCAL])
    setZoomScale(scale: number)
    loadTextureFrontCrossDisabled(file: string[, texType: integer as cocos2d::ui::Widget::TextureResType = cocos2d::ui::Widget::TextureResType::LOCAL])
    static create() -> "ccui.CheckBox" | (backGround: string, backGroundSelected: string, cross: string, backGroundDisabled: string, frontCrossDisabled: string[, texType: integer as cocos2d::ui::Widget::TextureResType = cocos2d::ui::Widget::TextureResType::LOCAL]) -> "ccui.CheckBox" | (backGround: string, cross: string[, texType: integer as cocos2d::ui::Widget::TextureResType = cocos2d::ui::Widget::TextureResType::LOCAL]) -> "ccui.CheckBox"
    static createInstance() -> "cc.Ref"
  ]],

  ImageView = [[
    static new()
    loadTexture(file: string[, texType: integer as cocos2d::ui::Widget::TextureResType = cocos2d::ui::Widget::TextureResType::LOCAL])
    setScale9Enabled(enabled: boolean)
    setTextureRect(rect: Rect)
    setCapInsets(capInsets: Rect)
    getCapInsets() -> Rect
    isScale9Enabled() -> boolean
    static create(file: string[, texType: integer as cocos2d::ui::Widget::TextureResType = cocos2d::ui::Widget::TextureResType::LOCAL]) -> "ccui.ImageView" | () -> "ccui.ImageView"
    static createInstance() -> "cc.Ref"
  ]],

  LoadingBar = [[
    static new()
    setPercent(percent: number)
    loadTexture(file: string[, texType: integer as cocos2d::ui::Widget::TextureResType = cocos2d::ui::Widget::TextureResType::LOCAL])
    setDirection(direction: integer as cocos2d::ui::LoadingBar::Direction)
    setScale9Enabled(enabled: boolean)
    setCapInsets(capInsets: Rect)
    getDirection() -> number
    getCapInsets() -> Rect
    isScale9Enabled() -> boolean
    getPercent() -> number
    static create() -> "ccui.LoadingBar" | (file: string) -> "ccui.LoadingBar" | (file: string, texType: integer as cocos2d::ui::Widget::TextureResType, percent: number) -> "ccui.LoadingBar" | (file: string, percent: number) -> "ccui.LoadingBar"
    static createInstance() -> "cc.Ref"
  ]],
}
