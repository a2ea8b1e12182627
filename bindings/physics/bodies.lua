-- Rigid bodies. A method without a result returns the body; bit masks are signed 32-bit
-- integers. The point-list creators and the joint list are hand-written (manual/bodies.cpp).
return {
  PhysicsBody = [[
    isGravityEnabled() -> boolean
    resetForces()
    getVelocityLimit() -> number
    setGroup(group: integer)
    getMass() -> number
    getCollisionBitmask() -> integer
    getRotationOffset() -> number
    getRotation() -> number
    getMoment() -> number
    applyImpulse(impulse: Vec2, offset: Vec2) | (impulse: Vec2)
    setRotationOffset(rotation: number)
    applyForce(force: Vec2, offset: Vec2) | (force: Vec2)
    addShape(shape: "cc.PhysicsShape"[, addMassAndMoment: boolean = true]) -> "cc.PhysicsShape"
    applyTorque(torque: number)
    getAngularVelocityLimit() -> number
    setAngularVelocityLimit(limit: number)
    getVelocity() -> Vec2
    getLinearDamping() -> number
    removeAllShapes([reduceMassAndMoment: boolean = true])
    setAngularDamping(damping: number)
    setVelocityLimit(limit: number)
    setResting(rest: boolean)
    getPositionOffset() -> Vec2
    setCategoryBitmask(bitmask: integer)
    getWorld() -> "cc.PhysicsWorld"
    getAngularVelocity() -> number
    getPosition() -> Vec2
    setGravityEnable(enable: boolean)
    getGroup() -> integer
    setMoment(moment: number)
    getTag() -> integer
    local2World(point: Vec2) -> Vec2
    getCategoryBitmask() -> integer
    setDynamic(dynamic: boolean)
    getFirstShape() -> "cc.PhysicsShape"
    getShapes() -> array of "cc.PhysicsShape"
    getContactTestBitmask() -> integer
    setAngularVelocity(velocity: number)
    setEnable(enable: boolean)
    world2Local(point: Vec2) -> Vec2
    isEnabled() -> boolean
    removeShape(tag: integer[, reduceMassAndMoment: boolean = true]) | (shape: "cc.PhysicsShape"![, reduceMassAndMoment: boolean = true])
    setMass(mass: number)
    addMoment(moment: number)
    setVelocity(velocity: Vec2)
    setLinearDamping(damping: number)
    setCollisionBitmask(bitmask: integer)
    setPositionOffset(offset: Vec2)
    setRotationEnable(enable: boolean)
    isRotationEnabled() -> boolean
    getCPBody() => (void)self; lua_pushnil(L); return 1  -- the native handle has no Lua form
    getAngularDamping() -> number
    getVelocityAtLocalPoint(point: Vec2) -> Vec2
    isResting() -> boolean
    addMass(mass: number)
    getShape(tag: integer) -> "cc.PhysicsShape"
    setTag(tag: integer)
    getVelocityAtWorldPoint(point: Vec2) -> Vec2
    setContactTestBitmask(bitmask: integer)
    removeFromWorld()
    isDynamic() -> boolean
    getNode() -> "cc.Node"
    static createBox(size: Size[, material: PhysicsMaterial = rows::physics::kBodyMaterial, offset: Vec2 = cocos2d::Vec2::ZERO]) -> "cc.PhysicsBody"
    static createEdgeSegment(a: Vec2, b: Vec2[, material: PhysicsMaterial = rows::physics::kBodyMaterial, border: number = 1]) -> "cc.PhysicsBody"
    static create(mass: number) -> "cc.PhysicsBody" | () -> "cc.PhysicsBody" | (mass: number, moment: number) -> "cc.PhysicsBody"
    static createEdgeBox(size: Size[, material: PhysicsMaterial = rows::physics::kBodyMaterial, border: number = 1, offset: Vec2 = cocos2d::Vec2::ZERO]) -> "cc.PhysicsBody"
    static createCircle(radius: number[, material: PhysicsMaterial = rows::physics::kBodyMaterial, offset: Vec2 = cocos2d::Vec2::ZERO]) -> "cc.PhysicsBody"
  ]],
}
