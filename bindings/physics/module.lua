-- The physics module: bodies, shapes, joints, the world, contacts and contact listeners, as
-- classes of table "cc", in registration order. Their bases "Ref", "EventCustom" and
-- "EventListenerCustom" belong to the core module, registered before this one. Every class has
-- a hand-written stand-in on Chipmunk (stand-in/engine/physics/).
return {
  name = "physics",              -- lua_cocos2dx_physics_register_all
  table = "cc",
  word = "physics",              -- binding names lua_cocos2dx_physics_<Class>_<method>
  namespaces = { cc = "cocos2d" },

  -- Classes of other modules named as bases here, with their own C++ base ("" for none).
  external = { Ref = "", EventCustom = "Ref", EventListenerCustom = "Ref" },

  rows = { "bodies.lua", "shapes.lua", "joints.lua", "world.lua" },

  extra_includes = { "2d/Node.h", "bindings/physics/manual/physics_rows.h" },

  headers = {
    { "physics/PhysicsBody.h", "PhysicsBody" },
    { "physics/PhysicsContact.h", "EventListenerPhysicsContact", "EventListenerPhysicsContactWithGroup",
      "EventListenerPhysicsContactWithBodies", "EventListenerPhysicsContactWithShapes",
      "PhysicsContact", "PhysicsContactPreSolve", "PhysicsContactPostSolve" },
    { "physics/PhysicsJoint.h", "PhysicsJoint", "PhysicsJointLimit", "PhysicsJointFixed",
      "PhysicsJointMotor", "PhysicsJointRatchet", "PhysicsJointDistance", "PhysicsJointPin",
      "PhysicsJointGear", "PhysicsJointRotarySpring", "PhysicsJointGroove",
      "PhysicsJointRotaryLimit", "PhysicsJointSpring" },
    { "physics/PhysicsShape.h", "PhysicsShape", "PhysicsShapePolygon", "PhysicsShapeBox",
      "PhysicsShapeCircle", "PhysicsShapeEdgePolygon", "PhysicsShapeEdgeChain",
      "PhysicsShapeEdgeSegment", "PhysicsShapeEdgeBox" },
    { "physics/PhysicsWorld.h", "PhysicsWorld", "PhysicsDebugDraw" },
  },

  classes = {
    "PhysicsBody : Ref",
    "PhysicsWorld",
    "PhysicsJoint",
    "PhysicsJointLimit : PhysicsJoint",
    "PhysicsJointFixed : PhysicsJoint",
    "EventListenerPhysicsContact : EventListenerCustom",
    "EventListenerPhysicsContactWithGroup : EventListenerPhysicsContact",
    "PhysicsShape : Ref",
    "PhysicsShapePolygon : PhysicsShape",
    "PhysicsShapeBox : PhysicsShapePolygon",
    "PhysicsJointMotor : PhysicsJoint",
    "PhysicsJointRatchet : PhysicsJoint",
    "PhysicsJointDistance : PhysicsJoint",
    "PhysicsShapeCircle : PhysicsShape",
    "PhysicsShapeEdgePolygon : PhysicsShape",
    "PhysicsJointPin : PhysicsJoint",
    "PhysicsContactPreSolve",
    "PhysicsDebugDraw",
    "PhysicsShapeEdgeChain : PhysicsShape",
    "PhysicsShapeEdgeSegment : PhysicsShape",
    "PhysicsJointGear : PhysicsJoint",
    "PhysicsContact : EventCustom",
    "EventListenerPhysicsContactWithBodies : EventListenerPhysicsContact",
    "PhysicsJointRotarySpring : PhysicsJoint",
    "PhysicsContactPostSolve",
    "PhysicsJointGroove : PhysicsJoint",
    "PhysicsShapeEdgeBox : PhysicsShapeEdgePolygon",
    "PhysicsJointRotaryLimit : PhysicsJoint",
    "PhysicsJointSpring : PhysicsJoint",
    "EventListenerPhysicsContactWithShapes : EventListenerPhysicsContact",
  },
}
