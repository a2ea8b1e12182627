-- The GL view and its desktop window (stand-in/engine/platform/GLView.h).
return {
  GLViewImpl = [[
    static create(viewName: string) -> "cc.GLViewImpl"
    static createWithFullScreen(viewName: string) -> "cc.GLViewImpl"
    static createWithRect(viewName: string, rect: Rect[, frameZoomFactor: number = 1.0f]) -> "cc.GLViewImpl"
  ]],

  GLView = [[
    end()
    isOpenGLReady() -> boolean
    swapBuffers()
    pollEvents()
    windowShouldClose() -> boolean
    setViewName(viewName: string)
    getViewName() -> string
    setFrameSize(width: number, height: number)
    getFrameSize() -> Size
    setFrameZoomFactor(zoomFactor: number)
    getFrameZoomFactor() -> number
    setDesignResolutionSize(width: number, height: number, resolutionPolicy: integer)
    getDesignResolutionSize() -> Size
    getResolutionPolicy() -> number
    getVisibleSize() -> Size
    getVisibleOrigin() -> Vec2
    getVisibleRect() -> Rect
    setContentScaleFactor(scaleFactor: number) -> boolean
    getContentScaleFactor() -> number
    getScaleX() -> number
    getScaleY() -> number
    getRetinaFactor() -> number
    isRetinaDisplay() -> boolean
    setViewPortInPoints(x: number, y: number, width: number, height: number)
    getViewPortRect() -> Rect
    setScissorInPoints(x: number, y: number, width: number, height: number)
    isScissorEnabled() -> boolean
    getScissorRect() -> Rect
    setCursorVisible(visible: boolean)
    setIMEKeyboardState(open: boolean)
    static getGLContextAttrs() => return rows::gl_view::push_context_attrs(L)
    static setGLContextAttrs(attributes: any) => bindings::invalid_arguments(L, $CNAME)
  ]],
}
