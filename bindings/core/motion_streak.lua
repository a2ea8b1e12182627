-- The motion streak: a fading ribbon behind a moving node. Its texture is held with a reference
-- (bindings/core/manual/streak_rows.h).
return {
  MotionStreak = [[
    static create(fadeTime: number, minSegment: number, strokeWidth: number, color: Color3B, texture: "cc.Texture2D") -> "cc.MotionStreak" => rows::streak::streak<cocos2d::MotionStreak>(a0, a1, a2, a3, a4) | (fadeTime: number, minSegment: number, strokeWidth: number, color: Color3B, texturePath: string) -> "cc.MotionStreak" => rows::streak::streak<cocos2d::MotionStreak>(a0, a1, a2, a3, rows::streak::texture_for_file<cocos2d::Texture2D>(a4))
    getTexture() -> "cc.Texture2D" => rows::held<cocos2d::Texture2D>(self, "Texture")
    setTexture(texture: "cc.Texture2D") => rows::hold(self, "Texture", a0)
    getBlendFunc() -> BlendFunc
    setBlendFunc(blendFunc: BlendFunc)
    tintWithColor(color: Color3B) => self->setColor(a0)
    reset()
    isFastMode() -> boolean
    setFastMode(fastMode: boolean)
    isStartingPositionInitialized() -> boolean
    setStartingPositionInitialized(initialized: boolean)
  ]],
}
