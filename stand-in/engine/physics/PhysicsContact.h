#pragma once
// Contact events of a physics world and the listeners that receive them. One PhysicsContact
// lives from the step two shapes begin touching until they separate; its result (the listeners'
// answers to begin and pre-solve) decides whether Chipmunk keeps the collision.

#include <functional>

#include "base/EventCustom.h"
#include "base/EventListenerCustom.h"
#include "physics/PhysicsContactData.h"

struct cpArbiter;

namespace cocos2d {

class PhysicsBody;
class PhysicsContactPreSolve;
class PhysicsContactPostSolve;
class PhysicsShape;
class PhysicsWorld;

class PhysicsContact : public EventCustom {
public:
    enum class EventCode { NONE, BEGIN, PRESOLVE, POSTSOLVE, SEPARATE };
    static const char* const EVENT_NAME;

    PhysicsContact(PhysicsShape* a, PhysicsShape* b);
    ~PhysicsContact() override;

    PhysicsShape* getShapeA() const { return _shapeA; }
    PhysicsShape* getShapeB() const { return _shapeB; }
    // The points of the present step; null before the first.
    const PhysicsContactData* getContactData() const { return _contactData; }
    // The points of the step before; null until there was one.
    const PhysicsContactData* getPreContactData() const { return _preContactData; }
    EventCode getEventCode() const { return _eventCode; }

    // ---- for the world and the listeners
    void setEventCode(EventCode code) { _eventCode = code; }
    void readPoints(const cpArbiter* arbiter);
    bool getResult() const { return _result; }
    void setResult(bool result) { _result = result; }
    bool isNotificationEnabled() const { return _notificationEnabled; }
    void setNotificationEnabled(bool enabled) { _notificationEnabled = enabled; }
    void setWorld(PhysicsWorld* world) { _world = world; }
    PhysicsWorld* getWorld() const { return _world; }
    // The solver records of the pre-solve or post-solve event being dispatched.
    PhysicsContactPreSolve* preSolve = nullptr;
    const PhysicsContactPostSolve* postSolve = nullptr;

private:
    PhysicsShape* _shapeA;
    PhysicsShape* _shapeB;
    PhysicsWorld* _world = nullptr;
    PhysicsContactData* _contactData = nullptr;
    PhysicsContactData* _preContactData = nullptr;
    EventCode _eventCode = EventCode::NONE;
    bool _result = true;
    bool _notificationEnabled = true;
};

// What a pre-solve listener may change on a contact for this step.
class PhysicsContactPreSolve {
public:
    explicit PhysicsContactPreSolve(cpArbiter* arbiter) : _arbiter(arbiter) {}
    float getRestitution() const;
    void setRestitution(float restitution);
    float getFriction() const;
    void setFriction(float friction);
    Vec2 getSurfaceVelocity() const;
    void setSurfaceVelocity(const Vec2& velocity);
    // Ignores the contact for this step.
    void ignore();

private:
    cpArbiter* _arbiter;
};

// What the solver made of a contact in this step.
class PhysicsContactPostSolve {
public:
    explicit PhysicsContactPostSolve(cpArbiter* arbiter) : _arbiter(arbiter) {}
    float getRestitution() const;
    float getFriction() const;
    Vec2 getSurfaceVelocity() const;

private:
    cpArbiter* _arbiter;
};

class EventListenerPhysicsContact : public EventListenerCustom {
public:
    static EventListenerPhysicsContact* create();
    EventListenerPhysicsContact* clone() override;
    bool checkAvailable() override;
    // Whether the contact of these shapes is for this listener.
    virtual bool hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB);

    std::function<bool(PhysicsContact&)> onContactBegin;
    std::function<bool(PhysicsContact&, PhysicsContactPreSolve&)> onContactPreSolve;
    std::function<void(PhysicsContact&, const PhysicsContactPostSolve&)> onContactPostSolve;
    std::function<void(PhysicsContact&)> onContactSeparate;

protected:
    bool init();
    void onEvent(EventCustom* event);
    template <class L>
    static L* made(L* listener);
    // The copy (null stays null) with this listener's callbacks.
    template <class L>
    L* withCallbacks(L* copy) const;
};

class EventListenerPhysicsContactWithBodies : public EventListenerPhysicsContact {
public:
    static EventListenerPhysicsContactWithBodies* create(PhysicsBody* bodyA, PhysicsBody* bodyB);
    ~EventListenerPhysicsContactWithBodies() override;
    bool hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB) override;
    EventListenerPhysicsContactWithBodies* clone() override;

private:
    PhysicsBody* _a = nullptr;
    PhysicsBody* _b = nullptr;
};

class EventListenerPhysicsContactWithShapes : public EventListenerPhysicsContact {
public:
    static EventListenerPhysicsContactWithShapes* create(PhysicsShape* shapeA,
                                                         PhysicsShape* shapeB);
    ~EventListenerPhysicsContactWithShapes() override;
    bool hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB) override;
    EventListenerPhysicsContactWithShapes* clone() override;

private:
    PhysicsShape* _a = nullptr;
    PhysicsShape* _b = nullptr;
};

class EventListenerPhysicsContactWithGroup : public EventListenerPhysicsContact {
public:
    static EventListenerPhysicsContactWithGroup* create(int group);
    bool hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB) override;
    EventListenerPhysicsContactWithGroup* clone() override;

private:
    int _group = 0;
};

}  // namespace cocos2d
