-- Joints: plain boxes (joints are no reference-counted objects). Every kind's construct takes
-- the two bodies first and refuses nil for them; it is registered last in its class.
return {
  PhysicsJoint = [[
    getBodyA() -> "cc.PhysicsBody"
    getBodyB() -> "cc.PhysicsBody"
    getMaxForce() -> number
    setMaxForce(force: number)
    isEnabled() -> boolean
    setEnable(enable: boolean)
    setCollisionEnable(enable: boolean)
    getWorld() -> "cc.PhysicsWorld"
    setTag(tag: integer)
    removeFormWorld()
    isCollisionEnabled() -> boolean
    getTag() -> integer
  ]],

  PhysicsJointLimit = [[
    setAnchr2(anchr: Vec2)
    setAnchr1(anchr: Vec2)
    setMax(max: number)
    getAnchr2() -> Vec2
    getAnchr1() -> Vec2
    createConstraints() -> boolean
    getMin() -> number
    getMax() -> number
    setMin(min: number)
    static construct(a: "cc.PhysicsBody"!, b: "cc.PhysicsBody"!, anchr1: Vec2, anchr2: Vec2, min: number, max: number) -> "cc.PhysicsJointLimit" | (a: "cc.PhysicsBody"!, b: "cc.PhysicsBody"!, anchr1: Vec2, anchr2: Vec2) -> "cc.PhysicsJointLimit"
  ]],

  PhysicsJointFixed = [[
    createConstraints() -> boolean
    static construct(a: "cc.PhysicsBody"!, b: "cc.PhysicsBody"!, anchr: Vec2) -> "cc.PhysicsJointFixed"
  ]],

  PhysicsJointMotor = [[
    setRate(rate: number)
    getRate() -> number
    createConstraints() -> boolean
    static construct(a: "cc.PhysicsBody"!, b: "cc.PhysicsBody"!, rate: number) -> "cc.PhysicsJointMotor"
  ]],

  PhysicsJointRatchet = [[
    getAngle() -> number
    setAngle(angle: number)
    createConstraints() -> boolean
    setPhase(phase: number)
    getPhase() -> number
    setRatchet(ratchet: number)
    getRatchet() -> number
    static construct(a: "cc.PhysicsBody"!, b: "cc.PhysicsBody"!, phase: number, ratchet: number) -> "cc.PhysicsJointRatchet"
  ]],

  PhysicsJointDistance = [[
    createConstraints() -> boolean
    setDistance(distance: number)
    getDistance() -> number
    static construct(a: "cc.PhysicsBody"!, b: "cc.PhysicsBody"!, anchr1: Vec2, anchr2: Vec2) -> "cc.PhysicsJointDistance"
  ]],

  PhysicsJointPin = [[
    createConstraints() -> boolean
    static construct(a: "cc.PhysicsBody"!, b: "cc.PhysicsBody"!, anchr1: Vec2, anchr2: Vec2) -> "cc.PhysicsJointPin" | (a: "cc.PhysicsBody"!, b: "cc.PhysicsBody"!, pivot: Vec2) -> "cc.PhysicsJointPin"
  ]],

  PhysicsJointGear = [[
    setRatio(ratio: number)
    getPhase() -> number
    setPhase(phase: number)
    createConstraints() -> boolean
    getRatio() -> number
    static construct(a: "cc.PhysicsBody"!, b: "cc.PhysicsBody"!, phase: number, ratio: number) -> "cc.PhysicsJointGear"
  ]],

  PhysicsJointRotarySpring = [[
    getDamping() -> number
    setRestAngle(restAngle: number)
    getStiffness() -> number
    createConstraints() -> boolean
    setStiffness(stiffness: number)
    setDamping(damping: number)
    getRestAngle() -> number
    static construct(a: "cc.PhysicsBody"!, b: "cc.PhysicsBody"!, stiffness: number, damping: number) -> "cc.PhysicsJointRotarySpring"
  ]],

  PhysicsJointGroove = [[
    setAnchr2(anchr: Vec2)
    setGrooveA(groove: Vec2)
    setGrooveB(groove: Vec2)
    getGrooveA() -> Vec2
    getGrooveB() -> Vec2
    getAnchr2() -> Vec2
    createConstraints() -> boolean
    static construct(a: "cc.PhysicsBody"!, b: "cc.PhysicsBody"!, grooveA: Vec2, grooveB: Vec2, anchr2: Vec2) -> "cc.PhysicsJointGroove"
  ]],

  PhysicsJointRotaryLimit = [[
    getMax() -> number
    createConstraints() -> boolean
    setMin(min: number)
    setMax(max: number)
    getMin() -> number
    static construct(a: "cc.PhysicsBody"!, b: "cc.PhysicsBody"!) -> "cc.PhysicsJointRotaryLimit" | (a: "cc.PhysicsBody"!, b: "cc.PhysicsBody"!, min: number, max: number) -> "cc.PhysicsJointRotaryLimit"
  ]],

  PhysicsJointSpring = [[
    setAnchr2(anchr: Vec2)
    setAnchr1(anchr: Vec2)
    getDamping() -> number
    setStiffness(stiffness: number)
    getRestLength() -> number
    getAnchr2() -> Vec2
    getAnchr1() -> Vec2
    getStiffness() -> number
    createConstraints() -> boolean
    setRestLength(restLength: number)
    setDamping(damping: number)
    static construct(a: "cc.PhysicsBody"!, b: "cc.PhysicsBody"!, anchr1: Vec2, anchr2: Vec2, stiffness: number, damping: number) -> "cc.PhysicsJointSpring"
  ]],
}
