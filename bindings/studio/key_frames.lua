-- Key frames: the common base and its thirteen kinds. Bytes keep their low 8 bits (setAlpha(300)
-- stores 44); frame indices are unsigned (setFrameIndex(-1) stores 4294967295).
return {
  Frame = [[
    setFrameIndex(index: unsigned)
    getFrameIndex() -> unsigned
    setTween(tween: boolean)
    isTween() -> boolean
    isEnterWhenPassed() -> boolean
    setNode(node: "cc.Node")
    getNode() -> "cc.Node"
    setTimeline(timeline: "ccs.Timeline")
    getTimeline() -> "ccs.Timeline"
    apply(percent: number)
    clone() -> "ccs.Frame"
  ]],

  AlphaFrame = [[
    static new()
    static create() -> "ccs.AlphaFrame"
    getAlpha() -> byte
    setAlpha(alpha: byte as uint8_t)
  ]],

  AnchorPointFrame = [[
    static new()
    static create() -> "ccs.AnchorPointFrame"
    getAnchorPoint() -> Vec2
    setAnchorPoint(point: Vec2)
  ]],

  ColorFrame = [[
    static new()
    static create() -> "ccs.ColorFrame"
    getColor() -> Color3B
    setColor(color: Color3B)
  ]],

  EventFrame = [[
    static new()
    static create() -> "ccs.EventFrame"
    getEvent() -> string
    setEvent(event: string)
    init()
  ]],

  InnerActionFrame = [[
    static new()
    static create() -> "ccs.InnerActionFrame"
    getInnerActionType() -> integer
    setInnerActionType(type: integer as cocostudio::timeline::InnerActionType)
    getStartFrameIndex() -> integer
    setStartFrameIndex(index: integer)
    getEndFrameIndex() -> integer
    setEndFrameIndex(index: integer)
    getSingleFrameIndex() -> integer
    setSingleFrameIndex(index: integer)
    setAnimationName(name: string)
    setEnterWithName(enterWithName: boolean)
  ]],

  PositionFrame = [[
    static new()
    static create() -> "ccs.PositionFrame"
    getPosition() -> Vec2
    setPosition(position: Vec2)
    getX() -> number
    getY() -> number
    setX(x: number)
    setY(y: number)
  ]],

  RotationFrame = [[
    static new()
    static create() -> "ccs.RotationFrame"
    getRotation() -> number
    setRotation(rotation: number)
  ]],

  RotationSkewFrame = [[
    static new()
    static create() -> "ccs.RotationSkewFrame"
  ]],

  ScaleFrame = [[
    static new()
    static create() -> "ccs.ScaleFrame"
    getScaleX() -> number
    getScaleY() -> number
    setScaleX(scaleX: number)
    setScaleY(scaleY: number)
    setScale(scale: number)
  ]],

  SkewFrame = [[
    static new()
    static create() -> "ccs.SkewFrame"
    getSkewX() -> number
    getSkewY() -> number
    setSkewX(skewX: number)
    setSkewY(skewY: number)
  ]],

  TextureFrame = [[
    static new()
    static create() -> "ccs.TextureFrame"
    getTextureName() -> string
    setTextureName(name: string)
  ]],

  VisibleFrame = [[
    static new()
    static create() -> "ccs.VisibleFrame"
    isVisible() -> boolean
    setVisible(visible: boolean)
  ]],

  ZOrderFrame = [[
    static new()
    static create() -> "ccs.ZOrderFrame"
    getZOrder() -> integer
    setZOrder(zorder: integer)
  ]],
}
