-- 3D animations and the action that plays them.
return {
  Animate3D = [[
    getSpeed() -> number
    setWeight(weight: number)
    getOriginInterval() -> number
    setSpeed(speed: number)
    setOriginInterval(interval: number)
    getWeight() -> number
    static create(animation: "cc.Animation3D", from: number, duration: number) -> "cc.Animate3D" | (animation: "cc.Animation3D") -> "cc.Animate3D"
    static getTransitionTime() -> number
    static createWithFrames(animation: "cc.Animation3D", startFrame: integer, endFrame: integer[, frameRate: number = 30.0f]) -> "cc.Animate3D"
    static setTransitionTime(time: number)
  ]],

  Animation3D = [[
    getDuration() -> number
    static create(file: string[, name: string = ""]) -> "cc.Animation3D"
  ]],
}
