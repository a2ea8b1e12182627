-- Events, the event dispatcher, listeners, touches and timers.
return {
  Event = [[
    getCurrentTarget() -> "cc.Node"
    getType() -> number
    isStopped() -> boolean
    stopPropagation()
  ]],

  EventCustom = [[
    static new(eventName: string)
    getEventName() -> string
    getUserData()
    setUserData(data: record) => self->setUserData(nullptr)
  ]],

  EventFocus = [[
    static new(lost: any, gained: any) => rows::events::new_focus_event(L, $CNAME)
  ]],

  EventKeyboard = [[
    static new(keyCode: integer, pressed: boolean)
  ]],

  EventMouse = [[
    static new(mouseEventType: integer as cocos2d::EventMouse::MouseEventType)
    getCursorX() -> number
    getCursorY() -> number
    getDelta() -> Vec2
    getLocation() -> Vec2
    getLocationInView() -> Vec2
    getMouseButton() -> number
    setMouseButton(button: integer)
    getPreviousLocation() -> Vec2
    getPreviousLocationInView() -> Vec2
    getScrollX() -> number
    getScrollY() -> number
    getStartLocation() -> Vec2
    getStartLocationInView() -> Vec2
    setCursorPosition(x: number, y: number)
    setScrollData(scrollX: number, scrollY: number)
  ]],

  EventTouch = [[
    static new()
    getEventCode() -> number
    setEventCode(code: integer as cocos2d::EventTouch::EventCode)
  ]],

  EventDispatcher = [[
    static new()
    addCustomEventListener(eventName: string, callback: any) -> "cc.EventListenerCustom"
    addEventListenerWithFixedPriority(listener: "cc.EventListener", priority: integer)
    addEventListenerWithSceneGraphPriority(listener: "cc.EventListener", node: "cc.Node")
    dispatchCustomEvent(eventName: string[, userData: record = nullptr]) => self->dispatchCustomEvent(a0)
    dispatchEvent(event: "cc.Event")
    isEnabled() -> boolean
    setEnabled(enabled: boolean)
    pauseEventListenersForTarget(target: "cc.Node"[, recursive: boolean = false])
    resumeEventListenersForTarget(target: "cc.Node"[, recursive: boolean = false])
    removeEventListenersForTarget(target: "cc.Node"[, recursive: boolean = false])
    removeAllEventListeners()
    removeCustomEventListeners(eventName: string)
    removeEventListener(listener: "cc.EventListener")
    removeEventListenersForType(listenerType: integer as cocos2d::EventListener::Type)
    setPriority(listener: "cc.EventListener", priority: integer)
  ]],

  EventListener = [[
    checkAvailable() -> boolean
    clone() -> "cc.EventListener" => rows::events::clone_listener(self)
    isEnabled() -> boolean
    setEnabled(enabled: boolean)
  ]],

  EventListenerTouchOneByOne = [[
    isSwallowTouches() -> boolean
    setSwallowTouches(swallow: boolean)
  ]],

  Touch = [[
    static new()
    getDelta() -> Vec2
    getId<getID>() -> number
    getLocation() -> Vec2
    getLocationInView() -> Vec2
    getPreviousLocation() -> Vec2
    getPreviousLocationInView() -> Vec2
    getStartLocation() -> Vec2
    getStartLocationInView() -> Vec2
    setTouchInfo(id: integer, x: number, y: number)
  ]],

  Timer = [[
    cancel()
    getInterval() -> number
    setInterval(interval: number)
    setupTimerWithInterval(seconds: number, repeatCount: unsigned, delay: number)
    trigger()
    update(dt: number)
  ]],
}
