-- The older action system: the manager, the action and the action frames. The action node type
-- "ccs.ActionNode" is registered by nothing: addActionNode and removeActionNode refuse every value,
-- nil included, so the engine never gets a null node.
return {
  ActionManagerEx = [[
    static getInstance() -> "ccs.ActionManagerEx"
    static destroyInstance()
    getActionByName(json: string, name: string) -> "ccs.ActionObject"
    playActionByName(json: string, name: string, func: "cc.CallFunc") -> "ccs.ActionObject" | (json: string, name: string) -> "ccs.ActionObject"
    stopActionByName(json: string, name: string) -> "ccs.ActionObject"
    releaseActions()
  ]],

  ActionObject = [[
    static new()
    setName(name: string)
    getName() -> string
    setLoop(loop: boolean)
    getLoop() -> boolean
    setUnitTime(time: number)
    getUnitTime() -> number
    setCurrentTime(time: number)
    getCurrentTime() -> number
    getTotalTime() -> number
    isPlaying() -> boolean
    play(func: "cc.CallFunc") | ()
    pause()
    stop()
    updateToFrameByTime(time: number)
    simulationActionUpdate(dt: number)
    addActionNode(node: "ccs.ActionNode"!)
    removeActionNode(node: "ccs.ActionNode"!)
  ]],

  ActionFrame = [[
    static new()
    setFrameIndex(index: integer)
    getFrameIndex() -> integer
    setFrameTime(time: number)
    getFrameTime() -> number
    setFrameType(type: integer)
    getFrameType() -> integer
    setEasingType(type: integer)
    getEasingType() -> integer
    setEasingParameter(parameter: array of number)
    getAction(duration: number, from: "ccs.ActionFrame") -> "cc.ActionInterval" | (duration: number) -> "cc.ActionInterval"
  ]],

  ActionFadeFrame = [[
    static new()
    getAction(duration: number) -> "cc.ActionInterval"
    setOpacity(opacity: integer)
    getOpacity() -> integer
  ]],

  ActionMoveFrame = [[
    static new()
    getAction(duration: number) -> "cc.ActionInterval"
    setPosition(position: Vec2)
    getPosition() -> Vec2
  ]],

  ActionRotationFrame = [[
    static new()
    getAction(duration: number, from: "ccs.ActionFrame") -> "cc.ActionInterval" | (duration: number) -> "cc.ActionInterval"
    setRotation(rotation: number)
    getRotation() -> number
  ]],

  ActionScaleFrame = [[
    static new()
    getAction(duration: number) -> "cc.ActionInterval"
    setScaleX(scaleX: number)
    setScaleY(scaleY: number)
    getScaleX() -> number
    getScaleY() -> number
  ]],

  ActionTintFrame = [[
    static new()
    getAction(duration: number) -> "cc.ActionInterval"
    setColor(color: Color3B)
    getColor() -> Color3B
  ]],
}
