-- The armature data records: skeletons and bones with their displays, animations with their
-- movements and key frames, and textures with their outlines.
return {
  BaseData = [[
    static new()
    static create() -> "ccs.BaseData"
    getColor() -> Color4B
    setColor(color: Color4B)
  ]],
  FrameData = [[
    static new()
    copy(baseData: "ccs.BaseData")
    static create() -> "ccs.FrameData"
  ]],
  BoneData = [[
    static new()
    addDisplayData(displayData: "ccs.DisplayData")
    static create() -> "ccs.BoneData"
    getDisplayData(index: integer) -> "ccs.DisplayData"
    init() -> boolean
  ]],
  ArmatureData = [[
    static new()
    addBoneData(boneData: "ccs.BoneData")
    static create() -> "ccs.ArmatureData"
    getBoneData(boneName: string) -> "ccs.BoneData"
    init() -> boolean
  ]],
  DisplayData = [[
    static new()
    static changeDisplayToTexture(displayName: string) -> string
    copy(displayData: "ccs.DisplayData")
    static create() -> "ccs.DisplayData"
  ]],
  SpriteDisplayData = [[
    static new()
    copy(displayData: "ccs.DisplayData")
    static create() -> "ccs.SpriteDisplayData"
  ]],
  ArmatureDisplayData = [[
    static new()
    static create() -> "ccs.ArmatureDisplayData"
  ]],
  ParticleDisplayData = [[
    static new()
    static create() -> "ccs.ParticleDisplayData"
  ]],
  AnimationData = [[
    static new()
    addMovement(movementData: "ccs.MovementData")
    static create() -> "ccs.AnimationData"
    getMovement(movementName: string) -> "ccs.MovementData"
    getMovementCount() -> integer
  ]],
  MovementData = [[
    static new()
    addMovementBoneData(movementBoneData: "ccs.MovementBoneData")
    static create() -> "ccs.MovementData"
    getMovementBoneData(boneName: string) -> "ccs.MovementBoneData"
  ]],
  MovementBoneData = [[
    static new()
    addFrameData(frameData: "ccs.FrameData")
    static create() -> "ccs.MovementBoneData"
    getFrameData(index: integer) -> "ccs.FrameData"
    init() -> boolean
  ]],
  TextureData = [[
    static new()
    addContourData(contourData: "ccs.ContourData")
    static create() -> "ccs.TextureData"
    getContourData(index: integer) -> "ccs.ContourData"
    init() -> boolean
  ]],
  ContourData = [[
    static new()
    addVertex(vertex: Vec2)
    static create() -> "ccs.ContourData"
    init() -> boolean
  ]],
}
