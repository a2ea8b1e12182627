-- Labels: text from bitmap fonts, character maps, TrueType configurations and system fonts.
-- The engine's label (stand-in/engine/2d/Label.h) measures, wraps and aligns its text; the rows
-- only convert the alignments, which cross as integers.
return {
  Label = [[
    static create() -> "cc.Label"
    static createWithBMFont(BMFontFilePath: string, string: string[, horizontalAlignment: integer as cocos2d::TextHAlignment = cocos2d::TextHAlignment::LEFT, maxLineWidth: integer = 0, imageOffset: Vec2 = cocos2d::Vec2::ZERO]) -> "cc.Label"
    static createWithSystemFont(string: string, systemFontName: string, systemFontSize: number[, dimensions: Size = cocos2d::Size::ZERO, horizontalAlignment: integer as cocos2d::TextHAlignment = cocos2d::TextHAlignment::LEFT, verticalAlignment: integer as cocos2d::TextVAlignment = cocos2d::TextVAlignment::TOP]) -> "cc.Label"
    static createWithCharMap(charMapTexture: "cc.Texture2D", itemWidth: integer, itemHeight: integer, startCharMap: integer) -> "cc.Label" | (charMapFile: string, itemWidth: integer, itemHeight: integer, startCharMap: integer) -> "cc.Label" | (plistFile: string) -> "cc.Label"
    setString(text: string)
    getString() -> string
    getStringLength() -> number
    getStringNumLines() -> number
    setBMFontFilePath(fontFile: string[, imageOffset: Vec2 = cocos2d::Vec2::ZERO]) -> boolean
    getBMFontFilePath() -> string
    setCharMap(texture: "cc.Texture2D", itemWidth: integer, itemHeight: integer, startCharMap: integer) -> boolean | (charMapFile: string, itemWidth: integer, itemHeight: integer, startCharMap: integer) -> boolean | (plistFile: string) -> boolean
    setTTFConfig(config: TTFConfig) -> boolean
    getTTFConfig() -> TTFConfig
    setSystemFontName(fontName: string)
    getSystemFontName() -> string
    setSystemFontSize(fontSize: number)
    getSystemFontSize() -> number
    requestSystemFontRefresh()
    setAlignment(hAlignment: integer as cocos2d::TextHAlignment, vAlignment: integer as cocos2d::TextVAlignment) | (hAlignment: integer as cocos2d::TextHAlignment)
    setHorizontalAlignment(hAlignment: integer as cocos2d::TextHAlignment)
    getHorizontalAlignment() -> number
    getTextAlignment() -> number
    setVerticalAlignment(vAlignment: integer as cocos2d::TextVAlignment)
    getVerticalAlignment() -> number
    setDimensions(width: number, height: number)
    getDimensions() -> Size
    setWidth(width: number)
    getWidth() -> number
    setHeight(height: number)
    getHeight() -> number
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
    enableShadow([shadowColor: Color4B = cocos2d::Color4B::BLACK, offset: Size = cocos2d::Size(2, -2), blurRadius: integer = 0])
    enableOutline(outlineColor: Color4B[, outlineSize: integer = -1])
    enableGlow(glowColor: Color4B)
    disableEffect()
    getLetter(letterIndex: integer) -> "cc.Sprite"
    getFontAtlas() -> "cc.FontAtlas"
    updateContent()
  ]],

  LabelAtlas = [[
    static _create<create>(string: string, charMapFile: string, itemWidth: integer, itemHeight: integer, startCharMap: integer) -> "cc.LabelAtlas" | () -> "cc.LabelAtlas" | (string: string, fontFile: string) -> "cc.LabelAtlas"
    initWithString(text: string, fontFile: string) -> boolean | (text: string, charMapFile: string, itemWidth: integer, itemHeight: integer, startCharMap: integer) -> boolean | (text: string, texture: "cc.Texture2D", itemWidth: integer, itemHeight: integer, startCharMap: integer) -> boolean
    setString(text: string)
    getString() -> string
  ]],
}
