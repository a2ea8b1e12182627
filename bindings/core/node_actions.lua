-- Instant, jump, follow, skew, speed and grid-effect actions.
return {
  FlipX = [[ static create(flipX: boolean) -> "cc.FlipX" ]],
  FlipY = [[ static create(flipY: boolean) -> "cc.FlipY" ]],
  Hide = [[ static create() -> "cc.Hide" ]],
  Show = [[ static create() -> "cc.Show" ]],
  Place = [[ static create(position: Vec2) -> "cc.Place" ]],
  RemoveSelf = [[ static create([cleanup: boolean = true]) -> "cc.RemoveSelf" ]],
  ReuseGrid = [[ static create(times: integer) -> "cc.ReuseGrid" ]],

  Follow = [[
    static create(followedNode: "cc.Node"![, boundary: Rect = cocos2d::Rect::ZERO]) -> "cc.Follow"
    isBoundarySet() -> boolean
    setBoundarySet(boundarySet: boolean)
  ]],

  JumpBy = [[ static create(duration: number, position: Vec2, height: number, jumps: integer) -> "cc.JumpBy" ]],
  JumpTo = [[ static create(duration: number, position: Vec2, height: number, jumps: integer) -> "cc.JumpTo" ]],
  SkewBy = [[ static create(duration: number, skewX: number, skewY: number) -> "cc.SkewBy" ]],
  SkewTo = [[ static create(duration: number, skewX: number, skewY: number) -> "cc.SkewTo" ]],

  OrbitCamera = [[
    static create(duration: number, radius: number, deltaRadius: number, angleZ: number, deltaAngleZ: number, angleX: number, deltaAngleX: number) -> "cc.OrbitCamera"
  ]],

  Speed = [[
    static create(action: "cc.ActionInterval"!, speed: number) -> "cc.Speed"
    getInnerAction() -> "cc.ActionInterval"
    setInnerAction(action: "cc.ActionInterval"!)
    getSpeed() -> number
    setSpeed(speed: number)
  ]],

  PageTurn3D = [[ static create(duration: number, gridSize: Size) -> "cc.PageTurn3D" ]],
  Ripple3D = [[
    static create(duration: number, gridSize: Size, position: Vec2, radius: number, waves: unsigned, amplitude: number) -> "cc.Ripple3D"
    getPosition() -> Vec2
    setPosition(position: Vec2)
    getAmplitude() -> number
    setAmplitude(amplitude: number)
    getAmplitudeRate() -> number
    setAmplitudeRate(rate: number)
  ]],
  Shaky3D = [[ static create(duration: number, gridSize: Size, range: integer, shakeZ: boolean) -> "cc.Shaky3D" ]],
  ShakyTiles3D = [[ static create(duration: number, gridSize: Size, range: integer, shakeZ: boolean) -> "cc.ShakyTiles3D" ]],
  ShatteredTiles3D = [[ static create(duration: number, gridSize: Size, range: integer, shatterZ: boolean) -> "cc.ShatteredTiles3D" ]],
  ShuffleTiles = [[
    static create(duration: number, gridSize: Size, seed: unsigned) -> "cc.ShuffleTiles"
    getDelta(position: Size) -> Size
  ]],
  SplitCols = [[ static create(duration: number, columns: unsigned) -> "cc.SplitCols" ]],
  SplitRows = [[ static create(duration: number, rows: unsigned) -> "cc.SplitRows" ]],
}
