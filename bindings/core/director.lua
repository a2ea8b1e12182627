-- The process-wide services: director, application, task pool, console and device.
local MATRIX = "integer as cocos2d::MATRIX_STACK_TYPE"
return {
  Director = ([[
    static getInstance() -> "cc.Director"
    init() -> boolean
    convertToGL(point: Vec2) -> Vec2
    convertToUI(point: Vec2) -> Vec2
    drawScene()
    endToLua<end>()
    mainLoop()
    restart()
    pause()
    resume()
    isPaused() -> boolean
    startAnimation()
    stopAnimation()
    purgeCachedData()
    getActionManager() -> "cc.ActionManager"
    setActionManager(manager: "cc.ActionManager"!)
    getScheduler() -> "cc.Scheduler"
    setScheduler(scheduler: "cc.Scheduler"!)
    getEventDispatcher() -> "cc.EventDispatcher"
    setEventDispatcher(dispatcher: "cc.EventDispatcher"!)
    getTextureCache() -> "cc.TextureCache"
    getConsole() -> "cc.Console"
    getOpenGLView() -> "cc.GLView"
    setOpenGLView(view: "cc.GLView")
    getNotificationNode() -> "cc.Node"
    setNotificationNode(node: "cc.Node")
    getRunningScene() -> "cc.Scene"
    runWithScene(scene: "cc.Scene"!)
    pushScene(scene: "cc.Scene"!)
    replaceScene(scene: "cc.Scene"!)
    popScene()
    popToRootScene()
    popToSceneStackLevel(level: integer)
    isSendCleanupToScene() -> boolean
    getAnimationInterval() -> number
    setAnimationInterval(interval: number) => self->setAnimationInterval(lua_tonumber(L, 2))
    getDeltaTime() -> number
    getFrameRate() -> number
    getSecondsPerFrame() -> number
    getTotalFrames() -> number
    isNextDeltaTimeZero() -> boolean
    setNextDeltaTimeZero(zero: boolean)
    getWinSize() -> Size
    getWinSizeInPixels() -> Size
    getVisibleSize() -> Size
    getVisibleOrigin() -> Vec2
    getContentScaleFactor() -> number
    setContentScaleFactor(scale: number)
    getZEye() -> number
    isDisplayStats() -> boolean
    setDisplayStats(display: boolean)
    setAlphaBlending(on: boolean)
    setDepthTest(on: boolean)
    setClearColor(color: Color4F)
    setProjection(projection: integer as cocos2d::Director::Projection)
    setViewport()
    setDefaultValues()
    setGLDefaultValues()
    pushMatrix(type: MATRIX)
    popMatrix(type: MATRIX)
    loadIdentityMatrix(type: MATRIX)
    loadMatrix(type: MATRIX, matrix: Mat4)
    multiplyMatrix(type: MATRIX, matrix: Mat4)
    getMatrix(type: MATRIX) -> Mat4
    resetMatrixStack()
  ]]):gsub("MATRIX", MATRIX),

  Application = [[
    static getInstance() -> "cc.Application"
    getCurrentLanguage() -> number
    getCurrentLanguageCode() -> string
    getTargetPlatform() -> number
    openURL(url: string) -> boolean
    setAnimationInterval(interval: number) => self->setAnimationInterval(lua_tonumber(L, 2))
  ]],

  AsyncTaskPool = [[
    static getInstance() -> "cc.AsyncTaskPool"
    static destoryInstance() => bindings::destroy_plain_singleton(L, "cc.AsyncTaskPool", cocos2d::AsyncTaskPool::getInstance(), &cocos2d::AsyncTaskPool::destoryInstance)
    stopTasks(type: integer as cocos2d::AsyncTaskPool::TaskType)
  ]],

  Console = [[
    listenOnTCP(port: integer) -> boolean
    listenOnFileDescriptor(fd: integer) -> boolean
    log(text: string)
    setBindAddress(address: string)
    stop()
  ]],

  Device = [[
    static getDPI() -> number
    static setAccelerometerEnabled(enabled: boolean)
    static setAccelerometerInterval(interval: number)
    static setKeepScreenOn(on: boolean)
  ]],
}
