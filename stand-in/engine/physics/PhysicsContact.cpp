/*
 * Carries contact events from a physics world to the listeners that filter and answer them. A
 * PhysicsContact holds the contact points of the latest two steps, rotated by readPoints, and the
 * pre-solve and post-solve wrappers read or change a Chipmunk arbiter. The pre-solve setters
 * refuse negative or non-finite values. Each listener registers under EVENT_NAME. Its onEvent
 * first asks hitTest whether the pair of shapes concerns it, then runs the callback matching the
 * event code, folding begin and pre-solve answers into the contact's result. The body, shape and
 * group listeners differ only in hitTest and in what they hold.
 */
#include "physics/PhysicsContact.h"

#include <new>

#include "physics/PhysicsBody.h"
#include "physics/PhysicsHelper.h"
#include "physics/PhysicsShape.h"

namespace cocos2d {

using namespace physics_detail;

const char* const PhysicsContact::EVENT_NAME = "PhysicsContactEvent";

PhysicsContact::PhysicsContact(PhysicsShape* a, PhysicsShape* b)
    : EventCustom(EVENT_NAME), _shapeA(a), _shapeB(b) {}

PhysicsContact::~PhysicsContact() {
    delete _contactData;
    delete _preContactData;
}

// Frees the record from two steps back, moves the present one to "before" and fills a new one, so
// a contact owns at most two records, both freed by the destructor.
void PhysicsContact::readPoints(const cpArbiter* arbiter) {
    delete _preContactData;
    _preContactData = _contactData;
    _contactData = new PhysicsContactData();
    const cpContactPointSet set = cpArbiterGetContactPointSet(arbiter);
    // Clamped so that the loop below never writes past the fixed POINT_MAX slots, whatever count
    // Chipmunk reports.
    _contactData->count = std::min(set.count, PhysicsContactData::POINT_MAX);
    for (int i = 0; i < _contactData->count; ++i)
        _contactData->points[i] = vec2_of(set.points[i].pointA);
    _contactData->normal = vec2_of(set.normal);
}

// ---- solver records

float PhysicsContactPreSolve::getRestitution() const {
    return static_cast<float>(cpArbiterGetRestitution(_arbiter));
}
void PhysicsContactPreSolve::setRestitution(float restitution) {
    // A NaN already fails the comparison, and finite also rejects infinity, so a bad value leaves
    // the arbiter's restitution unchanged.
    if (restitution >= 0.0f && finite(restitution)) cpArbiterSetRestitution(_arbiter, restitution);
}
float PhysicsContactPreSolve::getFriction() const {
    return static_cast<float>(cpArbiterGetFriction(_arbiter));
}
void PhysicsContactPreSolve::setFriction(float friction) {
    if (friction >= 0.0f && finite(friction)) cpArbiterSetFriction(_arbiter, friction);
}
Vec2 PhysicsContactPreSolve::getSurfaceVelocity() const {
    return vec2_of(cpArbiterGetSurfaceVelocity(_arbiter));
}
void PhysicsContactPreSolve::setSurfaceVelocity(const Vec2& velocity) {
    // A non-finite component in either axis leaves the present surface velocity in place.
    if (finite(velocity)) cpArbiterSetSurfaceVelocity(_arbiter, cpv_of(velocity));
}
void PhysicsContactPreSolve::ignore() { cpArbiterIgnore(_arbiter); }

float PhysicsContactPostSolve::getRestitution() const {
    return static_cast<float>(cpArbiterGetRestitution(_arbiter));
}
float PhysicsContactPostSolve::getFriction() const {
    return static_cast<float>(cpArbiterGetFriction(_arbiter));
}
Vec2 PhysicsContactPostSolve::getSurfaceVelocity() const {
    return vec2_of(cpArbiterGetSurfaceVelocity(_arbiter));
}

// ---- listeners

template <class L>
L* EventListenerPhysicsContact::made(L* listener) {
    // When init fails the listener has not been autoreleased yet, so it is deleted directly. On
    // success the caller gets an autoreleased object and must retain it to keep it.
    if (listener && listener->init()) {
        listener->autorelease();
        return listener;
    }
    delete listener;
    return nullptr;
}

EventListenerPhysicsContact* EventListenerPhysicsContact::create() {
    return made(new (std::nothrow) EventListenerPhysicsContact());
}

bool EventListenerPhysicsContact::init() {
    // The lambda captures this, so the listener must outlive its registration with the dispatcher.
    return EventListenerCustom::init(PhysicsContact::EVENT_NAME,
                                     [this](EventCustom* event) { onEvent(event); });
}

bool EventListenerPhysicsContact::checkAvailable() {
    return onContactBegin || onContactPreSolve || onContactPostSolve || onContactSeparate;
}

// The plain listener accepts every pair of shapes; the subclasses narrow this.
bool EventListenerPhysicsContact::hitTest(PhysicsShape*, PhysicsShape*) { return true; }

template <class L>
L* EventListenerPhysicsContact::withCallbacks(L* copy) const {
    if (copy) {
        copy->onContactBegin = onContactBegin;
        copy->onContactPreSolve = onContactPreSolve;
        copy->onContactPostSolve = onContactPostSolve;
        copy->onContactSeparate = onContactSeparate;
    }
    return copy;
}

EventListenerPhysicsContact* EventListenerPhysicsContact::clone() {
    // If create fails, withCallbacks passes the null through and no callbacks are copied.
    return withCallbacks(create());
}

void EventListenerPhysicsContact::onEvent(EventCustom* event) {
    auto* contact = static_cast<PhysicsContact*>(event);
    if (!hitTest(contact->getShapeA(), contact->getShapeB())) return;
    retain();  // a callback may remove this listener
    switch (contact->getEventCode()) {
        case PhysicsContact::EventCode::BEGIN:
            if (onContactBegin)
                contact->setResult(onContactBegin(*contact) && contact->getResult());
            break;
        case PhysicsContact::EventCode::PRESOLVE:
            // The preSolve record is set only while a pre-solve event is being dispatched; without
            // it the callback is skipped rather than handed a null reference.
            if (onContactPreSolve && contact->preSolve)
                contact->setResult(onContactPreSolve(*contact, *contact->preSolve) &&
                                   contact->getResult());
            break;
        case PhysicsContact::EventCode::POSTSOLVE:
            // A post-solve callback gets no say in the result: the collision has already been
            // solved for this step.
            if (onContactPostSolve && contact->postSolve)
                onContactPostSolve(*contact, *contact->postSolve);
            break;
        case PhysicsContact::EventCode::SEPARATE:
            if (onContactSeparate) onContactSeparate(*contact);
            break;
        default:
            break;
    }
    // Balances the retain above; every case falls through to here, so any early return added
    // inside the switch must also release.
    release();
}

EventListenerPhysicsContactWithBodies* EventListenerPhysicsContactWithBodies::create(
    PhysicsBody* bodyA, PhysicsBody* bodyB) {
    auto* listener = made(new (std::nothrow) EventListenerPhysicsContactWithBodies());
    if (listener) {
        listener->_a = bodyA;
        listener->_b = bodyB;
        // Retained so the pointers compared in hitTest stay valid for the listener's whole life;
        // the destructor releases them, and null bodies are neither retained nor released.
        if (bodyA) bodyA->retain();
        if (bodyB) bodyB->retain();
    }
    return listener;
}

EventListenerPhysicsContactWithBodies::~EventListenerPhysicsContactWithBodies() {
    if (_a) _a->release();
    if (_b) _b->release();
}

bool EventListenerPhysicsContactWithBodies::hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB) {
    PhysicsBody* a = shapeA->getBody();
    PhysicsBody* b = shapeB->getBody();
    // Order does not matter: the pair matches with either shape as A.
    return (a == _a && b == _b) || (a == _b && b == _a);
}

EventListenerPhysicsContactWithBodies* EventListenerPhysicsContactWithBodies::clone() {
    // The copy retains the same two bodies again, so each listener releases its own references.
    return withCallbacks(create(_a, _b));
}

EventListenerPhysicsContactWithShapes* EventListenerPhysicsContactWithShapes::create(
    PhysicsShape* shapeA, PhysicsShape* shapeB) {
    auto* listener = made(new (std::nothrow) EventListenerPhysicsContactWithShapes());
    if (listener) {
        listener->_a = shapeA;
        listener->_b = shapeB;
        if (shapeA) shapeA->retain();
        if (shapeB) shapeB->retain();
    }
    return listener;
}

EventListenerPhysicsContactWithShapes::~EventListenerPhysicsContactWithShapes() {
    if (_a) _a->release();
    if (_b) _b->release();
}

bool EventListenerPhysicsContactWithShapes::hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB) {
    return (shapeA == _a && shapeB == _b) || (shapeA == _b && shapeB == _a);
}

EventListenerPhysicsContactWithShapes* EventListenerPhysicsContactWithShapes::clone() {
    return withCallbacks(create(_a, _b));
}

EventListenerPhysicsContactWithGroup* EventListenerPhysicsContactWithGroup::create(int group) {
    auto* listener = made(new (std::nothrow) EventListenerPhysicsContactWithGroup());
    if (listener) listener->_group = group;
    return listener;
}

bool EventListenerPhysicsContactWithGroup::hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB) {
    // One shape in the group is enough: with group 3, shapes of groups 3 and 0 match, while 0 and
    // 5 do not.
    return shapeA->getGroup() == _group || shapeB->getGroup() == _group;
}

EventListenerPhysicsContactWithGroup* EventListenerPhysicsContactWithGroup::clone() {
    return withCallbacks(create(_group));
}

}  // namespace cocos2d
