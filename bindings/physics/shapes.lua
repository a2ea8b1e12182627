-- Collision shapes. Creators default to the all-zero shape material; kinds, point indices and
-- masks are integers. Point lists are hand-written (manual/shapes.cpp).
return {
  PhysicsShape = [[
    getFriction() -> number
    setGroup(group: integer)
    setDensity(density: number)
    getMass() -> number
    getMaterial() -> PhysicsMaterial
    getCollisionBitmask() -> integer
    getArea() -> number
    setCategoryBitmask(bitmask: integer)
    getGroup() -> integer
    setMoment(moment: number)
    containsPoint(point: Vec2) -> boolean
    getCategoryBitmask() -> integer
    getType() => return bindings::return_number(L, static_cast<int>(self->getType()))
    getContactTestBitmask() -> integer
    getCenter() -> Vec2
    getDensity() -> number
    setMass(mass: number)
    getTag() -> integer
    calculateDefaultMoment() -> number
    setCollisionBitmask(bitmask: integer)
    getMoment() -> number
    getOffset() -> Vec2
    getRestitution() -> number
    setFriction(friction: number)
    setMaterial(material: PhysicsMaterial)
    setTag(tag: integer)
    setContactTestBitmask(bitmask: integer)
    setRestitution(restitution: number)
    getBody() -> "cc.PhysicsBody"
  ]],

  PhysicsShapePolygon = [[
    getPointsCount() -> integer
    getPoint(index: integer) => return rows::physics::point_at(L, self, a0)
  ]],

  PhysicsShapeBox = [[
    getSize() -> Size
    static create(size: Size[, material: PhysicsMaterial = rows::physics::kShapeMaterial, offset: Vec2 = cocos2d::Vec2::ZERO]) -> "cc.PhysicsShapeBox"
  ]],

  PhysicsShapeCircle = [[
    getRadius() -> number
    static create(radius: number[, material: PhysicsMaterial = rows::physics::kShapeMaterial, offset: Vec2 = cocos2d::Vec2::ZERO]) -> "cc.PhysicsShapeCircle"
    static calculateArea(radius: number) -> number
    static calculateMoment(mass: number, radius: number[, offset: Vec2 = cocos2d::Vec2::ZERO]) -> number
  ]],

  PhysicsShapeEdgePolygon = [[
    getPointsCount() -> integer
  ]],

  PhysicsShapeEdgeChain = [[
    getPointsCount() -> integer
  ]],

  PhysicsShapeEdgeSegment = [[
    getPointB() -> Vec2
    getPointA() -> Vec2
    static create(a: Vec2, b: Vec2[, material: PhysicsMaterial = rows::physics::kShapeMaterial, border: number = 1]) -> "cc.PhysicsShapeEdgeSegment"
  ]],

  PhysicsShapeEdgeBox = [[
    static create(size: Size[, material: PhysicsMaterial = rows::physics::kShapeMaterial, border: number = 1, offset: Vec2 = cocos2d::Vec2::ZERO]) -> "cc.PhysicsShapeEdgeBox"
  ]],
}
