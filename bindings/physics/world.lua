-- The world, its contacts and the contact listeners. The world's scene, its point, rect and ray
-- queries, its debug-draw constants and the listeners' script handlers are hand-written
-- (manual/world.cpp).
return {
  PhysicsWorld = [[
    setGravity(gravity: Vec2)
    getAllBodies() -> array of "cc.PhysicsBody"
    getDebugDrawMask() -> integer
    setSubsteps(steps: integer)
    setAutoStep(autoStep: boolean)
    addJoint(joint: "cc.PhysicsJoint"!)
    removeAllJoints([destroy: boolean = true])
    isAutoStep() -> boolean
    removeBody(tag: integer) | (body: "cc.PhysicsBody"!)
    removeJoint(joint: "cc.PhysicsJoint"![, destroy: boolean = true])
    getShapes(point: Vec2) -> array of "cc.PhysicsShape"
    step(delta: number)
    setDebugDrawMask(mask: integer)
    getGravity() -> Vec2
    setUpdateRate(rate: integer)
    getSubsteps() -> integer
    getSpeed() -> number
    getUpdateRate() -> integer
    removeAllBodies()
    setSpeed(speed: number)
    getShape(point: Vec2) -> "cc.PhysicsShape"
    getBody(tag: integer) -> "cc.PhysicsBody"
  ]],

  PhysicsContact = [[
    getContactData() => physics_contactdata_to_luaval(L, self->getContactData()); return 1
    getEventCode() => return bindings::return_number(L, static_cast<int>(self->getEventCode()))
    getPreContactData() => physics_contactdata_to_luaval(L, self->getPreContactData()); return 1
    getShapeA() -> "cc.PhysicsShape"
    getShapeB() -> "cc.PhysicsShape"
  ]],

  PhysicsContactPreSolve = [[
    getFriction() -> number
    getRestitution() -> number
    setFriction(friction: number)
    ignore()
    getSurfaceVelocity() -> Vec2
    setSurfaceVelocity(velocity: Vec2)
    setRestitution(restitution: number)
  ]],

  PhysicsContactPostSolve = [[
    getFriction() -> number
    getSurfaceVelocity() -> Vec2
    getRestitution() -> number
  ]],

  EventListenerPhysicsContact = [[
    static create() -> "cc.EventListenerPhysicsContact"
  ]],

  EventListenerPhysicsContactWithGroup = [[
    hitTest(shapeA: "cc.PhysicsShape"!, shapeB: "cc.PhysicsShape"!) -> boolean
    static create(group: integer) -> "cc.EventListenerPhysicsContactWithGroup"
  ]],

  EventListenerPhysicsContactWithBodies = [[
    hitTest(shapeA: "cc.PhysicsShape"!, shapeB: "cc.PhysicsShape"!) -> boolean
    static create(bodyA: "cc.PhysicsBody"!, bodyB: "cc.PhysicsBody"!) -> "cc.EventListenerPhysicsContactWithBodies"
  ]],

  EventListenerPhysicsContactWithShapes = [[
    hitTest(shapeA: "cc.PhysicsShape"!, shapeB: "cc.PhysicsShape"!) -> boolean
    static create(shapeA: "cc.PhysicsShape"!, shapeB: "cc.PhysicsShape"!) -> "cc.EventListenerPhysicsContactWithShapes"
  ]],
}
