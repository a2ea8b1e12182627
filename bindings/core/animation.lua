-- Frame animation: frames, animations, the animation cache and the Animate action.
return {
  Animate = [[
    static create(animation: "cc.Animation"!) -> "cc.Animate"
    getAnimation() -> "cc.Animation"
    setAnimation(animation: "cc.Animation"!)
  ]],

  Animation = [=[
    addSpriteFrame(frame: "cc.SpriteFrame")
    addSpriteFrameWithFile(file: string)
    addSpriteFrameWithTexture(texture: "cc.Texture2D"!, rect: Rect)
    clone() -> "cc.Animation"
    static create(frames: array of "cc.AnimationFrame", delayPerUnit: number[, loops: unsigned = 1]) -> "cc.Animation" | () -> "cc.Animation"
    static createWithSpriteFrames(frames: array of "cc.SpriteFrame"[, delay: number = 0[, loops: unsigned = 1]]) -> "cc.Animation"
    getDelayPerUnit() -> number
    getDuration() -> number
    getFrames() -> array of "cc.AnimationFrame"
    getLoops() -> number
    getRestoreOriginalFrame() -> boolean
    getTotalDelayUnits() -> number
    setDelayPerUnit(delay: number)
    setFrames(frames: array of "cc.AnimationFrame")
    setLoops(loops: unsigned)
    setRestoreOriginalFrame(restore: boolean)
  ]=],

  AnimationCache = [[
    static new()
    addAnimation(animation: "cc.Animation"!, name: string)
    addAnimations<addAnimationsWithFile>(file: string)
    addAnimationsWithDictionary(dictionary: ValueMap, plist: string)
    static destroyInstance()
    getAnimation(name: string) -> "cc.Animation"
    static getInstance() -> "cc.AnimationCache"
    init() -> boolean
    removeAnimation(name: string)
  ]],

  AnimationFrame = [[
    clone() -> "cc.AnimationFrame"
    static create(spriteFrame: "cc.SpriteFrame", delayUnits: number, userInfo: ValueMap) -> "cc.AnimationFrame"
    getDelayUnits() -> number
    getSpriteFrame() -> "cc.SpriteFrame"
    getUserInfo() -> ValueMap
    setDelayUnits(units: number)
    setSpriteFrame(frame: "cc.SpriteFrame")
    setUserInfo(info: ValueMap)
  ]],
}
