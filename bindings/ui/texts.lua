-- The text widgets: labels, atlas and bitmap-font labels, text fields. Alignments are the engine's
-- TextHAlignment and TextVAlignment as integers. The text field's event listener is hand-written
-- (manual/texts.cpp).
return {
  Text = [[
    static new()
    enableShadow([shadowColor: Color4B = cocos2d::Color4B::BLACK, offset: Size = cocos2d::Size(2, -2), blurRadius: integer = 0])
    getFontSize() -> number
    getString() -> string
    disableEffect()
    getTextColor() -> Color4B
    setTextVerticalAlignment(alignment: integer as cocos2d::TextVAlignment)
    setFontName(name: string)
    setTouchScaleChangeEnabled(enabled: boolean)
    setString(text: string)
    isTouchScaleChangeEnabled() -> boolean
    getFontName() -> string
    setTextAreaSize(size: Size)
    getStringLength() -> number
    getAutoRenderSize() -> Size
    enableOutline(outlineColor: Color4B[, outlineSize: integer = 1])
    getType() -> number
    getTextHorizontalAlignment() -> number
    setFontSize(size: integer)
    setTextColor(color: Color4B)
    enableGlow(glowColor: Color4B)
    getTextVerticalAlignment() -> number
    getTextAreaSize() -> Size
    setTextHorizontalAlignment(alignment: integer as cocos2d::TextHAlignment)
    static create(textContent: string, fontName: string, fontSize: integer) -> "ccui.Text" | () -> "ccui.Text"
    static createInstance() -> "cc.Ref"
  ]],

  TextAtlas = [[
    static new()
    getStringLength() -> number
    getString() -> string
    setString(value: string)
    setProperty(stringValue: string, charMapFile: string, itemWidth: integer, itemHeight: integer, startCharMap: string)
    adaptRenderers()
    static create(stringValue: string, charMapFile: string, itemWidth: integer, itemHeight: integer, startCharMap: string) -> "ccui.TextAtlas" | () -> "ccui.TextAtlas"
    static createInstance() -> "cc.Ref"
  ]],

  TextBMFont = [[
    static new()
    setFntFile(fileName: string)
    getStringLength() -> number
    setString(value: string)
    getString() -> string
    static create(text: string, filename: string) -> "ccui.TextBMFont" | () -> "ccui.TextBMFont"
    static createInstance() -> "cc.Ref"
  ]],

  TextField = [[
    static new()
    setAttachWithIME(attach: boolean)
    getFontSize() -> number
    getString() -> string
    setPasswordStyleText(styleText: string)
    getDeleteBackward() -> boolean
    getPlaceHolder() -> string
    getAttachWithIME() -> boolean
    setFontName(name: string)
    getInsertText() -> boolean
    setInsertText(insertText: boolean)
    setString(text: string)
    getDetachWithIME() -> boolean
    setTextVerticalAlignment(alignment: integer)
    addEventListener(callback: any)
    didNotSelectSelf()
    getFontName() -> string
    setTextAreaSize(size: Size)
    attachWithIME()
    getStringLength() -> number
    getAutoRenderSize() -> Size
    setPasswordEnabled(enable: boolean)
    getPlaceHolderColor() -> Color4B
    getPasswordStyleText() -> string
    setMaxLengthEnabled(enable: boolean)
    isPasswordEnabled() -> boolean
    setDeleteBackward(deleteBackward: boolean)
    setFontSize(size: integer)
    setPlaceHolder(value: string)
    chain setPlaceHolderColor(color: Color4B)
    setTextHorizontalAlignment(alignment: integer)
    setTextColor(textColor: Color4B)
    getMaxLength() -> number
    isMaxLengthEnabled() -> boolean
    setDetachWithIME(detach: boolean)
    setTouchAreaEnabled(enable: boolean)
    setMaxLength(length: integer)
    setTouchSize(size: Size)
    getTouchSize() -> Size
    static create(placeholder: string, fontName: string, fontSize: integer) -> "ccui.TextField" | () -> "ccui.TextField"
    static createInstance() -> "cc.Ref"
  ]],
}
