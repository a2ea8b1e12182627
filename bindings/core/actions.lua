-- Actions, the action manager, and the interval actions scripts build most.
return {
  Action = [[
    clone() -> "cc.Action"
    getOriginalTarget() -> "cc.Node"
    getTag() -> number
    getTarget() -> "cc.Node"
    isDone() -> boolean
    reverse() -> "cc.Action"
    setOriginalTarget(target: "cc.Node")
    setTag(tag: integer)
    setTarget(target: "cc.Node")
    startWithTarget(target: "cc.Node"!)
    step(dt: number)
    stop()
    update(time: number)
  ]],

  FiniteTimeAction = [[
    getDuration() -> number
    setDuration(duration: number)
  ]],

  ActionInterval = [[
    getAmplitudeRate() -> number
    getElapsed() -> number
    setAmplitudeRate(rate: number)
  ]],

  ActionCamera = [[
    static new()
    getCenter() -> Vec3
    getEye() -> Vec3
    getUp() -> Vec3
    setCenter(center: Vec3)
    setEye(x: number, y: number, z: number) | (eye: Vec3)
    setUp(up: Vec3)
  ]],

  ActionEase = [[
    getInnerAction() -> "cc.ActionInterval"
  ]],

  ActionManager = [[
    static new()
    addAction(action: "cc.Action"!, target: "cc.Node"!, paused: boolean)
    getActionByTag(tag: integer, target: "cc.Node"!) -> "cc.Action"
    getNumberOfRunningActionsInTarget(target: "cc.Node") -> number
    pauseAllRunningActions() -> array of "cc.Node"
    pauseTarget(target: "cc.Node")
    removeAction(action: "cc.Action")
    removeActionByTag(tag: integer, target: "cc.Node"!)
    removeAllActions()
    removeAllActionsByTag(tag: integer, target: "cc.Node"!)
    removeAllActionsFromTarget(target: "cc.Node")
    resumeTarget(target: "cc.Node")
    resumeTargets(targets: array of "cc.Node")
    update(dt: number)
  ]],

  ActionTween = [[
    static create(duration: number, key: string, from: number, to: number) -> "cc.ActionTween"
  ]],

  Blink = [[
    static create(duration: number, blinks: integer) -> "cc.Blink"
  ]],

  CallFunc = [[
    execute()
    getTargetCallback() -> "cc.Ref"
    setTargetCallback(target: "cc.Ref")
  ]],

  CardinalSplineTo = [[
    static new()
    getPoints() -> "cc.PointArray"
    initWithDuration(duration: number, points: "cc.PointArray", tension: number) -> boolean
    updatePosition(position: Vec2)
  ]],

  CardinalSplineBy = [[
    static new()
  ]],

  CatmullRomTo = [[
    initWithDuration(duration: number, points: "cc.PointArray") -> boolean
  ]],

  CatmullRomBy = [[
    initWithDuration(duration: number, points: "cc.PointArray") -> boolean
  ]],

  DelayTime = [[
    static create(duration: number) -> "cc.DelayTime"
  ]],

  FadeTo = [[
    static create(duration: number, opacity: byte) -> "cc.FadeTo"
  ]],

  FadeIn = [[
    static create(duration: number) -> "cc.FadeIn"
    setReverseAction(action: "cc.FadeTo")
  ]],

  FadeOut = [[
    static create(duration: number) -> "cc.FadeOut"
    setReverseAction(action: "cc.FadeTo")
  ]],

  MoveBy = [[
    chain static create(duration: number, delta: Vec3) -> "cc.MoveBy"
  ]],

  MoveTo = [[
    chain static create(duration: number, position: Vec3) -> "cc.MoveTo"
  ]],

  Repeat = [[
    static create(action: "cc.FiniteTimeAction"!, times: unsigned) -> "cc.Repeat"
    getInnerAction() -> "cc.FiniteTimeAction"
    setInnerAction(action: "cc.FiniteTimeAction"!)
  ]],

  RepeatForever = [[
    static create(action: "cc.ActionInterval"!) -> "cc.RepeatForever"
    getInnerAction() -> "cc.ActionInterval"
    setInnerAction(action: "cc.ActionInterval"!)
  ]],

  RotateBy = [[
    static create(duration: number, angleX: number, angleY: number) -> "cc.RotateBy" | (duration: number, angle: number) -> "cc.RotateBy" | (duration: number, angle3D: Vec3) -> "cc.RotateBy"
  ]],

  RotateTo = [[
    static create(duration: number, angleX: number, angleY: number) -> "cc.RotateTo" | (duration: number, angle: number) -> "cc.RotateTo" | (duration: number, angle3D: Vec3) -> "cc.RotateTo"
  ]],

  ScaleBy = [[
    static create(duration: number, scale: number) -> "cc.ScaleBy" | (duration: number, scaleX: number, scaleY: number) -> "cc.ScaleBy" | (duration: number, scaleX: number, scaleY: number, scaleZ: number) -> "cc.ScaleBy"
  ]],

  ScaleTo = [[
    static create(duration: number, scale: number) -> "cc.ScaleTo" | (duration: number, scaleX: number, scaleY: number) -> "cc.ScaleTo" | (duration: number, scaleX: number, scaleY: number, scaleZ: number) -> "cc.ScaleTo"
  ]],
}
