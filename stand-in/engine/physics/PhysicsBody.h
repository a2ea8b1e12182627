#pragma once
// A rigid body on a Chipmunk body: its shapes, mass and moment (from its shapes unless set),
// velocity and its limits, damping, collision masks handed to its shapes, and the node it moves.
// A body joins a world when its node enters a scene with physics, or through the world.

#include <functional>
#include <vector>

#include "base/Ref.h"
#include "base/Vector.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "physics/PhysicsMaterial.h"
#include "physics/PhysicsShape.h"

struct cpBody;

namespace cocos2d {

class Node;
class PhysicsJoint;
class PhysicsWorld;

class PhysicsBody : public Ref {
public:
    static constexpr float MASS_DEFAULT = 1.0f;
    static constexpr float MOMENT_DEFAULT = 200.0f;

    static PhysicsBody* create();
    static PhysicsBody* create(float mass);
    static PhysicsBody* create(float mass, float moment);
    static PhysicsBody* createCircle(float radius, const PhysicsMaterial& material,
                                     const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createBox(const Size& size, const PhysicsMaterial& material,
                                  const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createPolygon(const Vec2* points, int count,
                                      const PhysicsMaterial& material,
                                      const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createEdgeSegment(const Vec2& a, const Vec2& b,
                                          const PhysicsMaterial& material, float border = 1);
    static PhysicsBody* createEdgeBox(const Size& size, const PhysicsMaterial& material,
                                      float border = 1, const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createEdgePolygon(const Vec2* points, int count,
                                          const PhysicsMaterial& material, float border = 1);
    static PhysicsBody* createEdgeChain(const Vec2* points, int count,
                                        const PhysicsMaterial& material, float border = 1);

    ~PhysicsBody() override;

    // Adds the shape (null, or a shape of another body, is refused with null).
    PhysicsShape* addShape(PhysicsShape* shape, bool addMassAndMoment = true);
    void removeShape(PhysicsShape* shape, bool reduceMassAndMoment = true);
    void removeShape(int tag, bool reduceMassAndMoment = true);
    void removeAllShapes(bool reduceMassAndMoment = true);
    const Vector<PhysicsShape*>& getShapes() const { return _shapes; }
    PhysicsShape* getFirstShape() const { return _shapes.empty() ? nullptr : _shapes.at(0); }
    PhysicsShape* getShape(int tag) const;

    void applyForce(const Vec2& force, const Vec2& offset = Vec2::ZERO);
    void resetForces();
    void applyImpulse(const Vec2& impulse, const Vec2& offset = Vec2::ZERO);
    void applyTorque(float torque);

    void setVelocity(const Vec2& velocity);
    Vec2 getVelocity() const;
    void setAngularVelocity(float velocity);
    float getAngularVelocity() const;
    void setVelocityLimit(float limit) { _velocityLimit = limit; }
    float getVelocityLimit() const { return _velocityLimit; }
    void setAngularVelocityLimit(float limit) { _angularVelocityLimit = limit; }
    float getAngularVelocityLimit() const { return _angularVelocityLimit; }

    void removeFromWorld();
    PhysicsWorld* getWorld() const { return _world; }
    const std::vector<PhysicsJoint*>& getJoints() const { return _joints; }
    Node* getNode() const { return _node; }

    void setCategoryBitmask(int bitmask);
    int getCategoryBitmask() const { return _categoryBitmask; }
    void setContactTestBitmask(int bitmask);
    int getContactTestBitmask() const { return _contactTestBitmask; }
    void setCollisionBitmask(int bitmask);
    int getCollisionBitmask() const { return _collisionBitmask; }
    void setGroup(int group);
    int getGroup() const { return _group; }

    // The position of the body's node in the world (the body's position less its offset).
    Vec2 getPosition() const;
    void setPosition(const Vec2& position);
    // Degrees, clockwise as nodes turn.
    float getRotation() const;
    void setRotation(float degrees);
    void setPositionOffset(const Vec2& offset);
    const Vec2& getPositionOffset() const { return _positionOffset; }
    void setRotationOffset(float rotation);
    float getRotationOffset() const { return _rotationOffset; }

    bool isDynamic() const { return _dynamic; }
    void setDynamic(bool dynamic);
    void setMass(float mass);
    float getMass() const { return static_cast<float>(_mass); }
    void addMass(float mass);
    void setMoment(float moment);
    float getMoment() const { return static_cast<float>(_moment); }
    void addMoment(float moment);
    float getLinearDamping() const { return _linearDamping; }
    void setLinearDamping(float damping) { _linearDamping = damping; }
    float getAngularDamping() const { return _angularDamping; }
    void setAngularDamping(float damping) { _angularDamping = damping; }
    bool isResting() const;
    // Puts the body to sleep until something wakes it; a body touching others, or joined to
    // another dynamic body, is refused (logged).
    void setResting(bool rest) const;
    bool isEnabled() const { return _enabled; }
    void setEnable(bool enable);
    bool isRotationEnabled() const { return _rotationEnabled; }
    void setRotationEnable(bool enable);
    bool isGravityEnabled() const { return _gravityEnabled; }
    void setGravityEnable(bool enable) { _gravityEnabled = enable; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    Vec2 world2Local(const Vec2& point);
    Vec2 local2World(const Vec2& point);
    cpBody* getCPBody() const { return _cpBody; }
    Vec2 getVelocityAtLocalPoint(const Vec2& point);
    Vec2 getVelocityAtWorldPoint(const Vec2& point);

    // ---- for nodes, joints and the world
    void setNode(Node* node) { _node = node; }
    void setWorld(PhysicsWorld* world) { _world = world; }
    void addJoint(PhysicsJoint* joint);
    void forgetJoint(PhysicsJoint* joint);
    // The node's position and rotation in the world last handed between the node and the body
    // (see PhysicsWorld).
    bool nodeSynced = false;
    // The world whose add of this body waits for the end of its step.
    PhysicsWorld* joiningWorld = nullptr;
    Vec2 nodePosition;
    float nodeRotation = 0.0f;

private:
    PhysicsBody();
    static PhysicsBody* withShape(PhysicsShape* shape, bool dynamic);
    bool deferredInStep(PhysicsShape* shape, std::function<void()> change);
    void applyMass();
    void applyMoment();

    cpBody* _cpBody = nullptr;
    Vector<PhysicsShape*> _shapes;
    std::vector<PhysicsJoint*> _joints;
    Node* _node = nullptr;
    PhysicsWorld* _world = nullptr;
    bool _dynamic = true;
    bool _enabled = true;
    bool _rotationEnabled = true;
    bool _gravityEnabled = true;
    bool _massDefault = true;
    bool _momentDefault = true;
    // Sums of the shapes' single-precision amounts, kept wide enough that taking every shape off
    // again leaves exactly nothing (and so the default), never a rounding residue.
    double _mass = MASS_DEFAULT;
    double _moment = MOMENT_DEFAULT;
    float _area = 0.0f;
    float _velocityLimit;
    float _angularVelocityLimit;
    float _linearDamping = 0.0f;
    float _angularDamping = 0.0f;
    float _rotationOffset = 0.0f;
    Vec2 _positionOffset;
    int _tag = 0;
    int _categoryBitmask = -1;
    int _contactTestBitmask = 0;
    int _collisionBitmask = -1;
    int _group = 0;
};

}  // namespace cocos2d
