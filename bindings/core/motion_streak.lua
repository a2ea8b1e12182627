-- The motion streak: a fading ribbon behind a moving node (stand-in/engine/2d/MotionStreak.h).
return {
  MotionStreak = [[
    static create(fadeTime: number, minSegment: number, strokeWidth: number, color: Color3B, texture: "cc.Texture2D") -> "cc.MotionStreak" | (fadeTime: number, minSegment: number, strokeWidth: number, color: Color3B, texturePath: string) -> "cc.MotionStreak"
    getTexture() -> "cc.Texture2D"
    setTexture(texture: "cc.Texture2D")
    getBlendFunc() -> BlendFunc
    setBlendFunc(blendFunc: BlendFunc)
    tintWithColor(color: Color3B)
    reset()
    isFastMode() -> boolean
    setFastMode(fastMode: boolean)
    isStartingPositionInitialized() -> boolean
    setStartingPositionInitialized(initialized: boolean)
  ]],
}
