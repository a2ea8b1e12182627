-- The process-wide services: director, application, task pool, console and device.
return {
  Director = [[
    static getInstance() -> "cc.Director"
    init() -> boolean
    convertToGL(point: Vec2) -> Vec2
    convertToUI(point: Vec2) -> Vec2
    drawScene() => (bindings::refuse_nested_frame(L, self, "cc.Director:drawScene"), self->drawScene())
    endToLua<end>()
    mainLoop() => (bindings::refuse_nested_frame(L, self, "cc.Director:mainLoop"), self->mainLoop())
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
    pushMatrix(type: integer) => self->pushMatrix(bindings::matrix_stack(L, a0, "cc.Director:pushMatrix"))
    popMatrix(type: integer) => self->popMatrix(bindings::matrix_stack(L, a0, "cc.Director:popMatrix"))
    loadIdentityMatrix(type: integer) => self->loadIdentityMatrix(bindings::matrix_stack(L, a0, "cc.Director:loadIdentityMatrix"))
    loadMatrix(type: integer, matrix: Mat4) => self->loadMatrix(bindings::matrix_stack(L, a0, "cc.Director:loadMatrix"), a1)
    multiplyMatrix(type: integer, matrix: Mat4) => self->multiplyMatrix(bindings::matrix_stack(L, a0, "cc.Director:multiplyMatrix"), a1)
    getMatrix(type: integer) -> Mat4 => self->getMatrix(bindings::matrix_stack(L, a0, "cc.Director:getMatrix"))
    resetMatrixStack()
  ]],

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
