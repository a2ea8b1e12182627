-- Tints, the remaining instant actions and the targeted action.
return {
  StopGrid = [[ static create() -> "cc.StopGrid" ]],
  ToggleVisibility = [[ static create() -> "cc.ToggleVisibility" ]],

  TargetedAction = [[
    static create(target: "cc.Node"!, action: "cc.FiniteTimeAction"!) -> "cc.TargetedAction"
    getForcedTarget() -> "cc.Node"
    setForcedTarget(target: "cc.Node"!)
  ]],

  -- The deltas are the engine's 16-bit signed values: the low 16 bits of the integer count.
  TintBy = [[
    static create(duration: number, deltaRed: integer as int16_t, deltaGreen: integer as int16_t, deltaBlue: integer as int16_t) -> "cc.TintBy"
  ]],
  TintTo = [[
    static create(duration: number, color: Color3B) -> "cc.TintTo" | (duration: number, red: byte, green: byte, blue: byte) -> "cc.TintTo"
  ]],
}
