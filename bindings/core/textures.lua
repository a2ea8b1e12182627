-- Textures, the texture cache and images.
local FORMAT = "integer as cocos2d::Texture2D::PixelFormat"
return {
  Texture2D = ([=[
    static new()
    static getDefaultAlphaPixelFormat() -> number
    static setDefaultAlphaPixelFormat(format: FORMAT)
    drawAtPoint(point: Vec2)
    drawInRect(rect: Rect)
    generateMipmap()
    getBitsPerPixelForFormat(format: FORMAT) -> number | () -> number
    getContentSize() -> Size
    getContentSizeInPixels() -> Size
    getDescription() -> string
    getGLProgram() -> "cc.GLProgram"
    setGLProgram(program: "cc.GLProgram")
    getMaxS() -> number
    setMaxS(maxS: number)
    getMaxT() -> number
    setMaxT(maxT: number)
    getName() -> number
    getPixelFormat() -> number
    getPixelsHigh() -> number
    getPixelsWide() -> number
    getStringForFormat() -> string
    hasMipmaps() -> boolean
    hasPremultipliedAlpha() -> boolean
    initWithImage(image: "cc.Image"!, format: FORMAT) -> boolean | (image: "cc.Image"!) -> boolean
    initWithString(text: string, definition: FontDefinition) -> boolean | (text: string, fontName: string, fontSize: number[, dimensions: Size = cocos2d::Size(0, 0)[, hAlignment: integer = 1[, vAlignment: integer = 0]]]) -> boolean
    releaseGLTexture()
    setAliasTexParameters()
    setAntiAliasTexParameters()
  ]=]):gsub("FORMAT", FORMAT),

  TextureCache = [[
    static new()
    addImage(image: "cc.Image"!, key: string) -> "cc.Texture2D" | (path: string) -> "cc.Texture2D"
    getCachedTextureInfo() -> string
    getDescription() -> string
    getTextureForKey(key: string) -> "cc.Texture2D"
    reloadTexture(fileName: string) -> boolean
    removeAllTextures()
    removeTexture(texture: "cc.Texture2D")
    removeTextureForKey(key: string)
    removeUnusedTextures()
    unbindAllImageAsync()
    unbindImageAsync(file: string)
    waitForQuit()
  ]],

  Image = [[
    static new()
    initWithImageFile(path: string) -> boolean
    saveToFile(filename: string[, isToRGB: boolean = true]) -> boolean
    static setPVRImagesHavePremultipliedAlpha(haveAlphaPremultiplied: boolean)
    getWidth() -> number
    getHeight() -> number
    getBitPerPixel() -> number
    getFileType() -> number
    getRenderFormat() -> number
    getNumberOfMipmaps() -> number
    hasAlpha() -> boolean
    hasPremultipliedAlpha() -> boolean
    isCompressed() -> boolean
  ]],
}
