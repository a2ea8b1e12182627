-- The root object and the scene-graph node.

-- A node added to itself or to one of its descendants is refused with a Lua error.
-- While the JIT runs, Node's setPosition and setRotation are compiled Lua forms that hand every
-- call but the plain one to these rows' C functions (manual/ref_node.cpp).
local ADOPT = 'bindings::refuse_cycle(L, self, a0, "cc.Node:addChild")'

return {
  Ref = [[
    release() => bindings::release_from_script(L, self, "cc.Ref:release")
    retain() => bindings::retain_from_script(L, self)
    getReferenceCount() -> number
  ]],

  Node = ([[
    static create() -> "cc.Node"
    addChild(child: "cc.Node"!, localZOrder: integer) => (ADOPT, self->addChild(a0, a1)) | (child: "cc.Node"!) => (ADOPT, self->addChild(a0)) | (child: "cc.Node"!, localZOrder: integer, tag: integer) => (ADOPT, self->addChild(a0, a1, a2)) | (child: "cc.Node"!, localZOrder: integer, name: string) => (ADOPT, self->addChild(a0, a1, a2))
    removeChild(child: "cc.Node"[, cleanup: boolean = true])
    removeChildByTag(tag: integer[, cleanup: boolean = true])
    removeChildByName(name: string[, cleanup: boolean = true])
    removeAllChildren<removeAllChildrenWithCleanup>(cleanup: boolean) | <removeAllChildren>()
    removeFromParent<removeFromParentAndCleanup>(cleanup: boolean) | <removeFromParent>()
    reorderChild(child: "cc.Node"!, localZOrder: integer)
    sortAllChildren()
    getChildByTag(tag: integer) -> "cc.Node"
    getChildByName(name: string) -> "cc.Node"
    getChildren() -> array of "cc.Node"
    getChildrenCount() -> number
    getParent() -> "cc.Node"
    setParent(parent: "cc.Node") => (bindings::refuse_cycle(L, a0, self, "cc.Node:setParent"), self->setParent(a0))
    getScene() -> "cc.Scene"
    addComponent(component: "cc.Component"!) -> boolean
    getComponent(name: string) -> "cc.Component"
    removeComponent(component: "cc.Component") -> boolean | (name: string) -> boolean
    removeAllComponents()
    getTag() -> number
    setTag(tag: integer)
    getName() -> string
    setName(name: string)
    getDescription() -> string
    setUserObject(object: "cc.Ref")
    getLocalZOrder() -> number
    setLocalZOrder(localZOrder: integer)
    getGlobalZOrder() -> number
    setGlobalZOrder(globalZOrder: number)
    getOrderOfArrival() -> number
    setOrderOfArrival(order: integer)
    setPosition(x: number, y: number) | (position: Vec2)
    getPositionX() -> number
    setPositionX(x: number)
    getPositionY() -> number
    setPositionY(y: number)
    getPositionZ() -> number
    setPositionZ(z: number)
    getPosition3D() -> Vec3
    setPosition3D(position: Vec3)
    getNormalizedPosition() -> Vec2
    setNormalizedPosition(position: Vec2)
    getAnchorPoint() -> Vec2
    getAnchorPointInPoints() -> Vec2
    ignoreAnchorPointForPosition(ignore: boolean)
    isIgnoreAnchorPointForPosition() -> boolean
    getContentSize() -> Size
    getBoundingBox() -> Rect
    getScale() -> number
    setScale(scaleX: number, scaleY: number) | (scale: number)
    getScaleX() -> number
    setScaleX(scaleX: number)
    getScaleY() -> number
    setScaleY(scaleY: number)
    getScaleZ() -> number
    setScaleZ(scaleZ: number)
    getRotation() -> number
    setRotation(rotation: number)
    getRotation3D() -> Vec3
    setRotation3D(rotation: Vec3)
    getRotationSkewX() -> number
    setRotationSkewX(rotationX: number)
    getRotationSkewY() -> number
    setRotationSkewY(rotationY: number)
    getSkewX() -> number
    setSkewX(skewX: number)
    getSkewY() -> number
    setSkewY(skewY: number)
    isVisible() -> boolean
    setVisible(visible: boolean)
    getOpacity() -> number
    setOpacity(opacity: byte)
    getDisplayedOpacity() -> number
    updateDisplayedOpacity(parentOpacity: byte)
    isCascadeOpacityEnabled() -> boolean
    setCascadeOpacityEnabled(enabled: boolean)
    getColor() -> Color3B
    setColor(color: Color3B)
    getDisplayedColor() -> Color3B
    updateDisplayedColor(parentColor: Color3B)
    isCascadeColorEnabled() -> boolean
    setCascadeColorEnabled(enabled: boolean)
    isOpacityModifyRGB() -> boolean
    setOpacityModifyRGB(modify: boolean)
    getCameraMask() -> number
    setCameraMask(mask: ushort[, applyChildren: boolean = true])
    getGLProgram() -> "cc.GLProgram"
    setGLProgram(program: "cc.GLProgram")
    getGLProgramState() -> "cc.GLProgramState"
    setGLProgramState(state: "cc.GLProgramState")
    getNodeToParentTransform() -> Mat4
    setNodeToParentTransform(transform: Mat4)
    getNodeToParentAffineTransform() -> AffineTransform
    getParentToNodeTransform() -> Mat4
    getParentToNodeAffineTransform() -> AffineTransform
    getNodeToWorldTransform() -> Mat4
    getNodeToWorldAffineTransform() -> AffineTransform
    getWorldToNodeTransform() -> Mat4
    getWorldToNodeAffineTransform() -> AffineTransform
    convertToNodeSpace(worldPoint: Vec2) -> Vec2
    convertToNodeSpaceAR(worldPoint: Vec2) -> Vec2
    convertToWorldSpace(nodePoint: Vec2) -> Vec2
    convertToWorldSpaceAR(nodePoint: Vec2) -> Vec2
    convertTouchToNodeSpace(touch: "cc.Touch"!) -> Vec2
    convertTouchToNodeSpaceAR(touch: "cc.Touch"!) -> Vec2
    updateTransform()
    draw() | (renderer: "cc.Renderer", transform: Mat4, flags: unsigned)
    visit() | (renderer: "cc.Renderer", parentTransform: Mat4, parentFlags: unsigned)
    isRunning() -> boolean
    cleanup()
    pause()
    resume()
    update(delta: number)
    isScheduled(key: string) -> boolean
    getScheduler() -> "cc.Scheduler"
    setScheduler(scheduler: "cc.Scheduler"!)
    getEventDispatcher() -> "cc.EventDispatcher"
    setEventDispatcher(dispatcher: "cc.EventDispatcher"!)
    getActionManager() -> "cc.ActionManager"
    setActionManager(manager: "cc.ActionManager"!)
    runAction(action: "cc.Action"!) -> "cc.Action"
    stopAction(action: "cc.Action")
    stopActionByTag(tag: integer)
    stopAllActions()
    stopAllActionsByTag(tag: integer)
    getActionByTag(tag: integer) -> "cc.Action"
    getNumberOfRunningActions() -> number
    setOnEnterCallback(callback: any)
    setOnExitCallback(callback: any)
    setonEnterTransitionDidFinishCallback(callback: any)
    setonExitTransitionDidStartCallback(callback: any)
  ]]):gsub("ADOPT", ADOPT),
}
