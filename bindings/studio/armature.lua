-- The armature runtime: armatures, bones, their displays and skins, the animation that plays an
-- armature's movements (its event callbacks are hand-written, manual/armature.cpp) and the data
-- manager. "ccs.Tween" and "ccs.ArmatureAnimation" reach only these functions (their Lua base
-- "ccs.ProcessBase" is registered by nobody).
return {
  Armature = [[
    static new()
    addBone(bone: "ccs.Bone", parentName: string)
    changeBoneParent(bone: "ccs.Bone", parentName: string)
    static create(name: string) -> "ccs.Armature" | () -> "ccs.Armature" | (name: string, parentBone: "ccs.Bone") -> "ccs.Armature"
    getAnimation() -> "ccs.ArmatureAnimation"
    getArmatureData() -> "ccs.ArmatureData"
    getArmatureTransformDirty() -> boolean
    getBatchNode() -> "ccs.BatchNode"
    getBlendFunc() -> BlendFunc
    getBone(name: string) -> "ccs.Bone"
    getBoneAtPoint(x: number, y: number) -> "ccs.Bone"
    getBoneDic() -> map of "ccs.Bone"
    getOffsetPoints() -> Vec2
    getParentBone() -> "ccs.Bone"
    getVersion() -> number
    init(name: string) -> boolean | () -> boolean | (name: string, parentBone: "ccs.Bone") -> boolean
    removeBone(bone: "ccs.Bone", recursion: boolean)
    setAnimation(animation: "ccs.ArmatureAnimation")
    setArmatureData(armatureData: "ccs.ArmatureData")
    setBatchNode(batchNode: "ccs.BatchNode")
    setBlendFunc(blendFunc: BlendFunc)
    setParentBone(parentBone: "ccs.Bone")
    setVersion(version: number)
    updateOffsetPoint()
  ]],

  Bone = [[
    static new()
    addChildBone(child: "ccs.Bone")
    addDisplay(display: "cc.Node", index: integer) | (displayData: "ccs.DisplayData", index: integer)
    changeDisplayWithIndex(index: integer, force: boolean)
    changeDisplayWithName(name: string, force: boolean)
    static create(name: string) -> "ccs.Bone" | () -> "ccs.Bone"
    getArmature() -> "ccs.Armature"
    getBlendFunc() -> BlendFunc
    getBoneData() -> "ccs.BoneData"
    getChildArmature() -> "ccs.Armature"
    getColliderDetector() => (void)self; lua_pushnil(L); return 1  -- bones carry no collider detector
    getDisplayManager() -> "ccs.DisplayManager"
    getDisplayRenderNode() -> "cc.Node"
    getDisplayRenderNodeType() -> integer
    getNodeToArmatureTransform() -> Mat4
    getParentBone() -> "ccs.Bone"
    getTween() -> "ccs.Tween"
    getTweenData() -> "ccs.FrameData"
    getWorldInfo() -> "ccs.BaseData"
    init(name: string) -> boolean | () -> boolean
    isBlendDirty() -> boolean
    isIgnoreMovementBoneData() -> boolean
    isTransformDirty() -> boolean
    removeChildBone(bone: "ccs.Bone", recursion: boolean)
    removeDisplay(index: integer)
    removeFromParent(recursion: boolean)
    setArmature(armature: "ccs.Armature")
    setBlendDirty(dirty: boolean)
    setBlendFunc(blendFunc: BlendFunc)
    setBoneData(boneData: "ccs.BoneData")
    setChildArmature(armature: "ccs.Armature")
    setParentBone(parent: "ccs.Bone")
    setTransformDirty(dirty: boolean)
    updateColor()
    updateZOrder()
  ]],

  ArmatureAnimation = [[
    static new()
    static create(armature: "ccs.Armature") -> "ccs.ArmatureAnimation"
    getAnimationData() -> "ccs.AnimationData"
    getCurrentMovementID() -> string
    getMovementCount() -> integer
    getSpeedScale() -> number
    gotoAndPause(frameIndex: integer)
    gotoAndPlay(frameIndex: integer)
    init(armature: "ccs.Armature") -> boolean
    play(name: string[, durationTo: integer = -1, loop: integer = -1])
    playWithIndex(index: integer[, durationTo: integer = -1, loop: integer = -1])
    playWithIndexes(indexes: array of integer[, durationTo: integer = -1, loop: boolean = true])
    playWithNames(names: array of string[, durationTo: integer = -1, loop: boolean = true])
    setAnimationData(data: "ccs.AnimationData")
    setSpeedScale(speedScale: number)
  ]],

  Tween = [[
    static new()
    static create(bone: "ccs.Bone") -> "ccs.Tween"
    getAnimation() -> "ccs.ArmatureAnimation"
    gotoAndPause(frameIndex: integer)
    gotoAndPlay(frameIndex: integer)
    init(bone: "ccs.Bone") -> boolean
    play(movementBoneData: "ccs.MovementBoneData", durationTo: integer, durationTween: integer, loop: integer, tweenEasing: integer)
    setAnimation(animation: "ccs.ArmatureAnimation")
  ]],

  BatchNode = [[
    static create() -> "ccs.BatchNode"
    init() -> boolean
  ]],

  Skin = [[
    static new()
    static create(fileName: string) -> "ccs.Skin" | () -> "ccs.Skin"
    static createWithSpriteFrameName(frameName: string) -> "ccs.Skin"
    getBone() -> "ccs.Bone"
    getDisplayName() -> string
    getNodeToWorldTransformAR() -> Mat4
    initWithFile(fileName: string) -> boolean
    initWithSpriteFrameName(frameName: string) -> boolean
    setBone(bone: "ccs.Bone")
    updateArmatureTransform()
  ]],

  DisplayManager = [[
    static new()
    addDisplay(display: "cc.Node", index: integer) | (displayData: "ccs.DisplayData", index: integer)
    changeDisplayWithIndex(index: integer, force: boolean)
    changeDisplayWithName(name: string, force: boolean)
    containPoint(x: number, y: number) -> boolean | (point: Vec2) -> boolean
    static create(bone: "ccs.Bone") -> "ccs.DisplayManager"
    getAnchorPoint() -> Vec2
    getAnchorPointInPoints() -> Vec2
    getBoundingBox() -> Rect
    getContentSize() -> Size
    getCurrentDisplayIndex() -> integer
    getDecorativeDisplayList() -> array of "ccs.DecorativeDisplay"
    getDisplayRenderNode() -> "cc.Node"
    getDisplayRenderNodeType() -> integer
    init(bone: "ccs.Bone") -> boolean
    isForceChangeDisplay() -> boolean
    isVisible() -> boolean
    removeDisplay(index: integer)
    setForceChangeDisplay(force: boolean)
    setVisible(visible: boolean)
  ]],

  ArmatureDataManager = [[
    addAnimationData(id: string, animationData: "ccs.AnimationData"[, configFilePath: string = ""])
    addArmatureData(id: string, armatureData: "ccs.ArmatureData"[, configFilePath: string = ""])
    addArmatureFileInfo(imagePath: string, plistPath: string, configFilePath: string) | (configFilePath: string)
    addSpriteFrameFromFile(plistPath: string, imagePath: string[, configFilePath: string = ""])
    addTextureData(id: string, textureData: "ccs.TextureData"[, configFilePath: string = ""])
    static destroyInstance()
    getAnimationData(id: string) -> "ccs.AnimationData"
    getAnimationDatas() -> map of "ccs.AnimationData"
    getArmatureData(id: string) -> "ccs.ArmatureData"
    getArmatureDatas() -> map of "ccs.ArmatureData"
    static getInstance() -> "ccs.ArmatureDataManager"
    getTextureData(id: string) -> "ccs.TextureData"
    getTextureDatas() -> map of "ccs.TextureData"
    init() -> boolean
    isAutoLoadSpriteFile() -> boolean
    removeAnimationData(id: string)
    removeArmatureData(id: string)
    removeArmatureFileInfo(configFilePath: string)
    removeTextureData(id: string)
  ]],
}
