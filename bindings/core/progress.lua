-- The progress timer and the actions that drive its percentage.
return {
  ProgressTimer = [[
    static create(sprite: "cc.Sprite") -> "cc.ProgressTimer"
    getSprite() -> "cc.Sprite"
    setSprite(sprite: "cc.Sprite")
    getType() -> number
    setType(type: integer as cocos2d::ProgressTimer::Type)
    getPercentage() -> number
    setPercentage(percentage: number)
    getMidpoint() -> Vec2
    setMidpoint(midpoint: Vec2)
    getBarChangeRate() -> Vec2
    setBarChangeRate(rate: Vec2)
    isReverseDirection() -> boolean
    -- Built as an overload chain of the engine's other reverse setter: its errors bear that name.
    chain setReverseDirection<setReverseProgress>(reverse: boolean) => self->setReverseDirection(a0)
  ]],

  ProgressTo = [[ static create(duration: number, percent: number) -> "cc.ProgressTo" ]],
  ProgressFromTo = [[ static create(duration: number, fromPercentage: number, toPercentage: number) -> "cc.ProgressFromTo" ]],
}
