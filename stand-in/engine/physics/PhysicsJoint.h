#pragma once
// Joints: constraints between two bodies, on Chipmunk constraints. A joint takes effect once it
// is added to the world of its bodies; the world then owns it and destroys it when it is removed
// (with destroy) or when one of its bodies leaves the world. A joint never added ends with the
// first of its bodies. Joints are no reference-counted objects: scripts hold plain boxes of them,
// which detach when the joint is destroyed. Values the solver cannot work with (not finite, a gear
// ratio of 0, a groove of no length, a negative spring damping) make construct answer null; the
// setters keep the value they had.

#include <vector>

#include "math/Vec2.h"

struct cpConstraint;

namespace cocos2d {

class PhysicsBody;
class PhysicsWorld;

class PhysicsJoint {
public:
    virtual ~PhysicsJoint();

    PhysicsBody* getBodyA() const { return _bodyA; }
    PhysicsBody* getBodyB() const { return _bodyB; }
    PhysicsWorld* getWorld() const { return _world; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    bool isEnabled() const { return _enable; }
    void setEnable(bool enable);
    bool isCollisionEnabled() const { return _collisionEnable; }
    void setCollisionEnable(bool enable);
    // Removes the joint from its world, which destroys it.
    void removeFormWorld();
    void setMaxForce(float force);
    float getMaxForce() const { return _maxForce; }
    // Makes the Chipmunk constraints (once); false when they cannot be made.
    virtual bool createConstraints() = 0;

    // ---- for the world
    const std::vector<cpConstraint*>& cpConstraints() const { return _cpConstraints; }
    void setWorld(PhysicsWorld* world) { _world = world; }

protected:
    PhysicsJoint() = default;
    bool init(PhysicsBody* a, PhysicsBody* b);
    // Takes a new constraint between the two bodies.
    void adopt(cpConstraint* constraint);
    template <class J>
    static J* made(J* joint, PhysicsBody* a, PhysicsBody* b);

    std::vector<cpConstraint*> _cpConstraints;
    PhysicsBody* _bodyA = nullptr;
    PhysicsBody* _bodyB = nullptr;
    PhysicsWorld* _world = nullptr;
    int _tag = 0;
    bool _enable = true;
    bool _collisionEnable = true;
    float _maxForce = 0.0f;  // unlimited once init has run
};

class PhysicsJointFixed : public PhysicsJoint {
public:
    static PhysicsJointFixed* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr);
    bool createConstraints() override;

private:
    Vec2 _anchr;
};

class PhysicsJointLimit : public PhysicsJoint {
public:
    static PhysicsJointLimit* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                        const Vec2& anchr2);
    static PhysicsJointLimit* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                        const Vec2& anchr2, float min, float max);
    bool createConstraints() override;
    Vec2 getAnchr1() const;
    void setAnchr1(const Vec2& anchr);
    Vec2 getAnchr2() const;
    void setAnchr2(const Vec2& anchr);
    float getMin() const;
    void setMin(float min);
    float getMax() const;
    void setMax(float max);

private:
    Vec2 _anchr1, _anchr2;
    float _min = 0.0f, _max = 0.0f;
};

class PhysicsJointPin : public PhysicsJoint {
public:
    static PhysicsJointPin* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& pivot);
    static PhysicsJointPin* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                      const Vec2& anchr2);
    bool createConstraints() override;

private:
    bool _usePivot = false;
    Vec2 _pivot, _anchr1, _anchr2;
};

class PhysicsJointDistance : public PhysicsJoint {
public:
    static PhysicsJointDistance* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                           const Vec2& anchr2);
    bool createConstraints() override;
    float getDistance() const;
    void setDistance(float distance);

private:
    Vec2 _anchr1, _anchr2;
};

class PhysicsJointSpring : public PhysicsJoint {
public:
    static PhysicsJointSpring* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                         const Vec2& anchr2, float stiffness, float damping);
    bool createConstraints() override;
    Vec2 getAnchr1() const;
    void setAnchr1(const Vec2& anchr);
    Vec2 getAnchr2() const;
    void setAnchr2(const Vec2& anchr);
    float getRestLength() const;
    void setRestLength(float restLength);
    float getStiffness() const;
    void setStiffness(float stiffness);
    float getDamping() const;
    void setDamping(float damping);

private:
    Vec2 _anchr1, _anchr2;
    float _stiffness = 0.0f, _damping = 0.0f;
};

class PhysicsJointGroove : public PhysicsJoint {
public:
    static PhysicsJointGroove* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& grooveA,
                                         const Vec2& grooveB, const Vec2& anchr2);
    bool createConstraints() override;
    Vec2 getGrooveA() const;
    void setGrooveA(const Vec2& groove);
    Vec2 getGrooveB() const;
    void setGrooveB(const Vec2& groove);
    Vec2 getAnchr2() const;
    void setAnchr2(const Vec2& anchr);

private:
    Vec2 _grooveA, _grooveB, _anchr2;
};

class PhysicsJointRotarySpring : public PhysicsJoint {
public:
    static PhysicsJointRotarySpring* construct(PhysicsBody* a, PhysicsBody* b, float stiffness,
                                               float damping);
    bool createConstraints() override;
    float getRestAngle() const;
    void setRestAngle(float restAngle);
    float getStiffness() const;
    void setStiffness(float stiffness);
    float getDamping() const;
    void setDamping(float damping);

private:
    float _stiffness = 0.0f, _damping = 0.0f;
};

class PhysicsJointRotaryLimit : public PhysicsJoint {
public:
    static PhysicsJointRotaryLimit* construct(PhysicsBody* a, PhysicsBody* b);
    static PhysicsJointRotaryLimit* construct(PhysicsBody* a, PhysicsBody* b, float min, float max);
    bool createConstraints() override;
    float getMin() const;
    void setMin(float min);
    float getMax() const;
    void setMax(float max);

private:
    float _min = 0.0f, _max = 0.0f;
};

class PhysicsJointRatchet : public PhysicsJoint {
public:
    static PhysicsJointRatchet* construct(PhysicsBody* a, PhysicsBody* b, float phase,
                                          float ratchet);
    bool createConstraints() override;
    float getAngle() const;
    void setAngle(float angle);
    float getPhase() const;
    void setPhase(float phase);
    float getRatchet() const;
    void setRatchet(float ratchet);

private:
    float _phase = 0.0f, _ratchet = 0.0f;
};

class PhysicsJointGear : public PhysicsJoint {
public:
    static PhysicsJointGear* construct(PhysicsBody* a, PhysicsBody* b, float phase, float ratio);
    bool createConstraints() override;
    float getPhase() const;
    void setPhase(float phase);
    float getRatio() const;
    void setRatio(float ratio);

private:
    float _phase = 0.0f, _ratio = 0.0f;
};

class PhysicsJointMotor : public PhysicsJoint {
public:
    static PhysicsJointMotor* construct(PhysicsBody* a, PhysicsBody* b, float rate);
    bool createConstraints() override;
    float getRate() const;
    void setRate(float rate);

private:
    float _rate = 0.0f;
};

}  // namespace cocos2d
