-- Labels: text from bitmap fonts, character maps, TrueType configurations and system fonts.
-- Alignment, dimension and effect setters keep the label's state through the helpers of
-- bindings/core/manual/label_rows.h; the create functions' argument labels are the names of the
-- properties they set, so a label made by them answers its getters. (An object argument is never
-- labelled as a property a getter reads: the generated stand-ins keep objects without a reference.)
return {
  Label = [[
    static create() -> "cc.Label"
    static createWithBMFont(BMFontFilePath: string, string: string[, horizontalAlignment: integer = 0, maxLineWidth: integer = 0, imageOffset: Vec2 = cocos2d::Vec2::ZERO]) -> "cc.Label"
    static createWithSystemFont(string: string, systemFontName: string, systemFontSize: number[, dimensions: Size = cocos2d::Size::ZERO, horizontalAlignment: integer = 0, verticalAlignment: integer = 0]) -> "cc.Label"
    static createWithCharMap(charMapTexture: "cc.Texture2D", itemWidth: integer, itemHeight: integer, startCharMap: integer) -> "cc.Label" | (charMapFile: string, itemWidth: integer, itemHeight: integer, startCharMap: integer) -> "cc.Label" | (plistFile: string) -> "cc.Label"
    setString(text: string)
    getString() -> string
    getStringLength() -> number => rows::label::label_length(self)
    getStringNumLines() -> number => rows::label::label_lines(self)
    setBMFontFilePath(fontFile: string[, imageOffset: Vec2 = cocos2d::Vec2::ZERO]) -> boolean => rows::label::label_bmfont(self, a0)
    getBMFontFilePath() -> string
    setCharMap(texture: "cc.Texture2D", itemWidth: integer, itemHeight: integer, startCharMap: integer) -> boolean => (self->setCharMap(a0, a1, a2, a3), true) | (charMapFile: string, itemWidth: integer, itemHeight: integer, startCharMap: integer) -> boolean => (self->setCharMap(a0, a1, a2, a3), true) | (plistFile: string) -> boolean => (self->setCharMap(a0), true)
    setTTFConfig(config: TTFConfig) -> boolean => (self->setTTFConfig(a0), true)
    getTTFConfig() -> TTFConfig
    setSystemFontName(fontName: string)
    getSystemFontName() -> string
    setSystemFontSize(fontSize: number)
    getSystemFontSize() -> number
    requestSystemFontRefresh()
    setAlignment(hAlignment: integer, vAlignment: integer) => rows::label::label_align(self, a0, a1) | (hAlignment: integer) => rows::label::label_align(self, a0, self->getVerticalAlignment())
    setHorizontalAlignment(hAlignment: integer) => rows::label::label_align(self, a0, self->getVerticalAlignment())
    getHorizontalAlignment() -> number
    getTextAlignment() -> number => self->getHorizontalAlignment()
    setVerticalAlignment(vAlignment: integer) => rows::label::label_align(self, self->getHorizontalAlignment(), a0)
    getVerticalAlignment() -> number
    setDimensions(width: number, height: number) => rows::label::label_dimensions(self, a0, a1)
    getDimensions() -> Size
    setWidth(width: number) => rows::label::label_dimensions(self, a0, self->getDimensions().height)
    getWidth() -> number => self->getDimensions().width
    setHeight(height: number) => rows::label::label_dimensions(self, self->getDimensions().width, a0)
    getHeight() -> number => self->getDimensions().height
    setMaxLineWidth(maxLineWidth: number)
    getMaxLineWidth() -> number
    setLineHeight(lineHeight: number)
    getLineHeight() -> number
    setAdditionalKerning(space: number)
    getAdditionalKerning() -> number
    setLineBreakWithoutSpace(breakWithoutSpace: boolean)
    setClipMarginEnabled(enabled: boolean)
    isClipMarginEnabled() -> boolean
    setTextColor(color: Color4B)
    getTextColor() -> Color4B
    enableShadow([shadowColor: Color4B = cocos2d::Color4B::BLACK, offset: Size = cocos2d::Size(2, -2), blurRadius: integer = 0]) => rows::label::label_shadow(self, L, argc)
    enableOutline(outlineColor: Color4B[, outlineSize: integer = -1]) => rows::label::label_outline(self, L, argc)
    enableGlow(glowColor: Color4B) => rows::label::label_glow(self, a0)
    disableEffect() => rows::label::label_no_effects(self)
    getLetter(letterIndex: integer) -> "cc.Sprite"
    getFontAtlas() -> "cc.FontAtlas"
    updateContent()
  ]],

  LabelAtlas = [[
    static _create<create>(string: string, charMapFile: string, itemWidth: integer, itemHeight: integer, startCharMap: integer) -> "cc.LabelAtlas" | () -> "cc.LabelAtlas" | (string: string, fontFile: string) -> "cc.LabelAtlas"
    initWithString(text: string, fontFile: string) -> boolean => (self->initWithString(a0, a1), true) | (text: string, charMapFile: string, itemWidth: integer, itemHeight: integer, startCharMap: integer) -> boolean => (self->initWithString(a0, a1, a2, a3, a4), true) | (text: string, texture: "cc.Texture2D", itemWidth: integer, itemHeight: integer, startCharMap: integer) -> boolean => (self->initWithString(a0, a1, a2, a3, a4), true)
    setString(text: string)
    getString() -> string
  ]],
}
