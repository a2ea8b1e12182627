/*
 * Wraps one Chipmunk body and keeps the engine's settings for it (mass, moment, masks, group,
 * shapes, joints, position and rotation offsets), copying each onto the cpBody whenever the cpBody
 * can take it. The cpBody's user data points back at its PhysicsBody, so the velocity update that
 * runs in each step reads per-body gravity, damping and speed limits from it. While a world's step
 * runs its space is locked, so shape changes, a switch of kind and rest are queued through the
 * world and run after the step. Mass and moment grow and shrink with the shapes added and removed,
 * by the rules of accumulate.
 */
#include "physics/PhysicsBody.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/Log.h"
#include "physics/PhysicsHelper.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsWorld.h"

namespace cocos2d {

using namespace physics_detail;

namespace {

constexpr float kPi = 3.14159265358979323846f;

// What a damping leaves of a velocity over dt: between none and all of it, so a damping below
// zero adds no speed (growing without end, it would stop the program).
cpFloat damping_factor(float damping, cpFloat dt) {
    // Worked numbers: damping 0.5 over dt 0.1 gives 0.95; damping -1 gives 1.1, held at 1; damping
    // 20 over dt 0.1 gives -1, held at 0.
    const cpFloat factor = 1.0 - dt * damping;
    return factor >= 1.0 ? 1.0 : (factor > 0.0 ? factor : 0.0);
}

// Gravity only for bodies that take it; linear and angular damping; the velocity limits.
void update_velocity(cpBody* cp, cpVect gravity, cpFloat damping, cpFloat dt) {
    // The constructor sets this user data, so every cpBody using this function has its
    // PhysicsBody.
    auto* body = static_cast<PhysicsBody*>(cpBodyGetUserData(cp));
    const cpVect g = body->isGravityEnabled() ? gravity : cpvzero;
    // The space's damping times the body's own factor; cpBodyUpdateVelocity scales both velocity
    // and spin by it.
    const cpFloat linear = damping * damping_factor(body->getLinearDamping(), dt);
    // Read before the update so the update's damping of the spin can be taken back out below.
    const cpFloat spin = cpBodyGetAngularVelocity(cp);
    cpBodyUpdateVelocity(cp, g, linear, dt);
    // Chipmunk damps the spin by the factor it damps the velocity with: the spin takes the
    // angular damping alone.
    const cpFloat angular = damping * damping_factor(body->getAngularDamping(), dt);
    // The update left spin*linear plus the torque's part; swapping spin*linear for spin*angular
    // keeps the torque's part. Example: spin 2, linear 0.9, angular 0.5, no torque: the update
    // gives 1.8, and w = 1.8 - 1.8 + 1.0 = 1.0.
    const cpFloat w = cpBodyGetAngularVelocity(cp) - spin * linear + spin * angular;
    // A limit is a speed: it holds by its size, whatever its sign.
    const cpFloat wLimit = std::abs(body->getAngularVelocityLimit());
    cpBodySetAngularVelocity(cp, w > wLimit ? wLimit : (w < -wLimit ? -wLimit : w));
    const cpVect v = cpBodyGetVelocity(cp);
    const cpFloat limit = std::abs(body->getVelocityLimit());
    // Squared lengths spare a square root; with the default infinite limit the test never passes.
    // cpvclamp keeps the direction and shortens the velocity to the limit.
    if (cpvlengthsq(v) > limit * limit) cpBodySetVelocity(cp, cpvclamp(v, limit));
}

}  // namespace

// Infinite limits make update_velocity clamp nothing until one is set.
PhysicsBody::PhysicsBody()
    : _velocityLimit(PHYSICS_INFINITY), _angularVelocityLimit(PHYSICS_INFINITY) {
    _cpBody = cpBodyNew(MASS_DEFAULT, MOMENT_DEFAULT);
    cpBodySetUserData(_cpBody, this);
    // Each step of a space holding this body runs update_velocity in place of Chipmunk's own.
    cpBodySetVelocityUpdateFunc(_cpBody, update_velocity);
}

PhysicsBody::~PhysicsBody() {
    // The world holds its bodies: a body dies outside any world, its joints gone before it.
    while (!_joints.empty()) delete _joints.back();
    // Each shape is detached before the cpBody it was attached to is freed.
    for (PhysicsShape* shape : _shapes) shape->attachTo(nullptr);
    cpBodyFree(_cpBody);
}

// Autoreleased; null when allocation fails, and each create below passes that null on.
PhysicsBody* PhysicsBody::create() {
    auto* body = new (std::nothrow) PhysicsBody();
    if (body) body->autorelease();
    return body;
}

PhysicsBody* PhysicsBody::create(float mass) {
    PhysicsBody* body = create();
    // A mass usable_mass refuses is ignored, leaving the body's earlier mass.
    if (body) body->setMass(mass);
    return body;
}

PhysicsBody* PhysicsBody::create(float mass, float moment) {
    PhysicsBody* body = create(mass);
    if (body) body->setMoment(moment);
    return body;
}

PhysicsBody* PhysicsBody::withShape(PhysicsShape* shape, bool dynamic) {
    // A shape whose own create failed gives a null body rather than an empty one.
    if (!shape) return nullptr;
    PhysicsBody* body = create();
    if (!body) return nullptr;
    body->addShape(shape);
    // Edge bodies are made kinematic through setDynamic(false); the other shapes stay dynamic.
    if (!dynamic) body->setDynamic(false);
    return body;
}

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material,
                                       const Vec2& offset) {
    return withShape(PhysicsShapeCircle::create(radius, material, offset), true);
}

PhysicsBody* PhysicsBody::createBox(const Size& size, const PhysicsMaterial& material,
                                    const Vec2& offset) {
    return withShape(PhysicsShapeBox::create(size, material, offset), true);
}

PhysicsBody* PhysicsBody::createPolygon(const Vec2* points, int count,
                                        const PhysicsMaterial& material, const Vec2& offset) {
    return withShape(PhysicsShapePolygon::create(points, count, material, offset), true);
}

PhysicsBody* PhysicsBody::createEdgeSegment(const Vec2& a, const Vec2& b,
                                            const PhysicsMaterial& material, float border) {
    return withShape(PhysicsShapeEdgeSegment::create(a, b, material, border), false);
}

PhysicsBody* PhysicsBody::createEdgeBox(const Size& size, const PhysicsMaterial& material,
                                        float border, const Vec2& offset) {
    return withShape(PhysicsShapeEdgeBox::create(size, material, border, offset), false);
}

PhysicsBody* PhysicsBody::createEdgePolygon(const Vec2* points, int count,
                                            const PhysicsMaterial& material, float border) {
    return withShape(PhysicsShapeEdgePolygon::create(points, count, material, border), false);
}

PhysicsBody* PhysicsBody::createEdgeChain(const Vec2* points, int count,
                                          const PhysicsMaterial& material, float border) {
    return withShape(PhysicsShapeEdgeChain::create(points, count, material, border), false);
}

// ---- shapes

// A change of the shapes of a body in a world waits for the end of a running step.
bool PhysicsBody::deferredInStep(PhysicsShape* shape, std::function<void()> change) {
    // No world, or a world not in a step: the caller makes the change at once.
    if (!_world || !cpSpaceIsLocked(_world->getSpace())) return false;
    // Kept alive until the queued change has run, then released.
    shape->retain();
    _world->whenUnlocked(this, [shape, change] {
        change();
        shape->release();
    });
    return true;
}

// Inside a step, changes wait for its end in the order asked, and each is decided then: a shape
// added and taken off again in one step ends off the body, one taken off and added back ends on it.
PhysicsShape* PhysicsBody::addShape(PhysicsShape* shape, bool addMassAndMoment) {
    if (!shape) return shape;
    // A free shape or one already on this body may be queued; a shape of another body is refused
    // with null below.
    if (shape->getBody() == nullptr || shape->getBody() == this) {
        if (deferredInStep(shape,
                           [this, shape, addMassAndMoment] { addShape(shape, addMassAndMoment); }))
            return shape;
        // Adding a shape the body already has changes nothing, mass and moment included.
        if (shape->getBody() == this) return shape;
    }
    if (shape->getBody() != nullptr) return nullptr;
    shape->attachTo(this);
    // The shape takes the body's masks; a group of 0 leaves the shape's own group.
    shape->setCategoryBitmask(_categoryBitmask);
    shape->setContactTestBitmask(_contactTestBitmask);
    shape->setCollisionBitmask(_collisionBitmask);
    if (_group != 0) shape->setGroup(_group);
    // First shape of mass 2 on a default mass: the default is replaced, so the mass becomes 2, not
    // default plus 2.
    if (addMassAndMoment) {
        _area += shape->getArea();
        addMass(shape->getMass());
        addMoment(shape->getMoment());
    }
    _shapes.pushBack(shape);
    // Tells the world so the shape joins its space.
    if (_world) _world->shapeAdded(shape);
    return shape;
}

void PhysicsBody::removeShape(PhysicsShape* shape, bool reduceMassAndMoment) {
    // A shape with no body still goes through the queue, so a removal asked after a queued add in
    // one step is decided after that add.
    if (!shape || (shape->getBody() != this && shape->getBody() != nullptr)) return;
    if (deferredInStep(
            shape, [this, shape, reduceMassAndMoment] { removeShape(shape, reduceMassAndMoment); }))
        return;
    // Decided after the step: only a shape now on this body is removed.
    if (shape->getBody() != this) return;
    // Keeps the shape alive while the world and _shapes let go of it.
    shape->retain();
    if (_world) _world->shapeRemoved(shape);
    if (reduceMassAndMoment) {
        _area -= shape->getArea();
        // A removal taking the total to zero or below brings back the default mass.
        addMass(-shape->getMass());
        addMoment(-shape->getMoment());
    }
    shape->attachTo(nullptr);
    _shapes.eraseObject(shape);
    shape->release();
}

void PhysicsBody::removeShape(int tag, bool reduceMassAndMoment) {
    removeShape(getShape(tag), reduceMassAndMoment);
}

void PhysicsBody::removeAllShapes(bool reduceMassAndMoment) {
    // Over a copy: inside a step each removal waits for the step's end.
    const Vector<PhysicsShape*> shapes = _shapes;
    // From last to first, each on the copy, so no removal shifts the shapes still to visit.
    for (size_t i = shapes.size(); i > 0; --i) removeShape(shapes.at(i - 1), reduceMassAndMoment);
}

// First shape with the tag; null if none, which removeShape(int) then ignores.
PhysicsShape* PhysicsBody::getShape(int tag) const {
    for (PhysicsShape* shape : _shapes)
        if (shape->getTag() == tag) return shape;
    return nullptr;
}

// ---- forces and velocities

void PhysicsBody::applyForce(const Vec2& force, const Vec2& offset) {
    // Non-dynamic bodies take no force, and non-finite values never reach the space; the offset is
    // in the body's own coordinates.
    if (!_dynamic || !finite(force) || !finite(offset)) return;
    cpBodyApplyForceAtLocalPoint(_cpBody, cpv_of(force), cpv_of(offset));
}

void PhysicsBody::resetForces() {
    cpBodySetForce(_cpBody, cpvzero);
    cpBodySetTorque(_cpBody, 0.0);
}

void PhysicsBody::applyImpulse(const Vec2& impulse, const Vec2& offset) {
    if (!_dynamic || !finite(impulse) || !finite(offset)) return;
    cpBodyApplyImpulseAtLocalPoint(_cpBody, cpv_of(impulse), cpv_of(offset));
}

void PhysicsBody::applyTorque(float torque) {
    if (!_dynamic || !finite(torque)) return;
    // Torques add up until resetForces clears them.
    cpBodySetTorque(_cpBody, cpBodyGetTorque(_cpBody) + torque);
}

void PhysicsBody::setVelocity(const Vec2& velocity) {
    // Unlike the forces, velocities are set whatever the body's kind.
    if (!finite(velocity)) return;
    cpBodySetVelocity(_cpBody, cpv_of(velocity));
}

Vec2 PhysicsBody::getVelocity() const { return vec2_of(cpBodyGetVelocity(_cpBody)); }

void PhysicsBody::setAngularVelocity(float velocity) {
    if (!finite(velocity)) return;
    cpBodySetAngularVelocity(_cpBody, velocity);
}

float PhysicsBody::getAngularVelocity() const {
    return static_cast<float>(cpBodyGetAngularVelocity(_cpBody));
}

Vec2 PhysicsBody::getVelocityAtLocalPoint(const Vec2& point) {
    return vec2_of(cpBodyGetVelocityAtLocalPoint(_cpBody, cpv_of(point)));
}

Vec2 PhysicsBody::getVelocityAtWorldPoint(const Vec2& point) {
    return vec2_of(cpBodyGetVelocityAtWorldPoint(_cpBody, cpv_of(point)));
}

Vec2 PhysicsBody::world2Local(const Vec2& point) {
    return vec2_of(cpBodyWorldToLocal(_cpBody, cpv_of(point)));
}

Vec2 PhysicsBody::local2World(const Vec2& point) {
    return vec2_of(cpBodyLocalToWorld(_cpBody, cpv_of(point)));
}

// ---- world, joints, node

void PhysicsBody::removeFromWorld() {
    // A body on its way into a world, not yet in it, is taken out of that world.
    if (PhysicsWorld* world = _world ? _world : joiningWorld) world->removeBody(this);
}

void PhysicsBody::addJoint(PhysicsJoint* joint) {
    // A joint is listed once however often it is added.
    if (std::find(_joints.begin(), _joints.end(), joint) == _joints.end()) _joints.push_back(joint);
}

void PhysicsBody::forgetJoint(PhysicsJoint* joint) {
    _joints.erase(std::remove(_joints.begin(), _joints.end(), joint), _joints.end());
}

// ---- masks

void PhysicsBody::setCategoryBitmask(int bitmask) {
    // Shapes added later copy these masks in addShape.
    _categoryBitmask = bitmask;
    for (PhysicsShape* shape : _shapes) shape->setCategoryBitmask(bitmask);
}

void PhysicsBody::setContactTestBitmask(int bitmask) {
    _contactTestBitmask = bitmask;
    for (PhysicsShape* shape : _shapes) shape->setContactTestBitmask(bitmask);
}

void PhysicsBody::setCollisionBitmask(int bitmask) {
    _collisionBitmask = bitmask;
    for (PhysicsShape* shape : _shapes) shape->setCollisionBitmask(bitmask);
}

void PhysicsBody::setGroup(int group) {
    _group = group;
    for (PhysicsShape* shape : _shapes) shape->setGroup(group);
}

// ---- placement

Vec2 PhysicsBody::getPosition() const {
    // The cpBody stands at position plus offset. Example: offset (5, 0), setPosition(10, 10) puts
    // the cpBody at (15, 10), and this returns (10, 10).
    return vec2_of(cpBodyGetPosition(_cpBody)) - _positionOffset;
}

void PhysicsBody::setPosition(const Vec2& position) {
    if (!finite(position)) return;
    cpBodySetPosition(_cpBody, cpv_of(position + _positionOffset));
    // Chipmunk does not reindex static bodies by itself; without this, queries and collisions
    // would see their shapes where they were.
    if (cpBodyGetType(_cpBody) == CP_BODY_TYPE_STATIC && cpBodyGetSpace(_cpBody))
        cpSpaceReindexShapesForBody(cpBodyGetSpace(_cpBody), _cpBody);
}

float PhysicsBody::getRotation() const {
    // Engine degrees turn clockwise, Chipmunk radians counter-clockwise: an angle of -pi/2 with no
    // offset reads 90.
    return -static_cast<float>(cpBodyGetAngle(_cpBody)) * 180.0f / kPi - _rotationOffset;
}

void PhysicsBody::setRotation(float degrees) {
    if (!finite(degrees)) return;
    cpBodySetAngle(_cpBody, -(degrees + _rotationOffset) * kPi / 180.0f);
}

void PhysicsBody::setPositionOffset(const Vec2& offset) {
    if (!finite(offset)) return;
    // The position as the engine sees it stays put; only the cpBody moves by the change of offset.
    const Vec2 position = getPosition();
    _positionOffset = offset;
    setPosition(position);
}

void PhysicsBody::setRotationOffset(float rotation) {
    if (!finite(rotation)) return;
    const float current = getRotation();
    _rotationOffset = rotation;
    setRotation(current);
}

// ---- kind, mass and moment

void PhysicsBody::setDynamic(bool dynamic) {
    if (dynamic == _dynamic) return;
    // The flag changes at once, so applyForce and the mass setters follow it before the space
    // does.
    _dynamic = dynamic;
    auto change = [this, dynamic] {
        // Not dynamic means kinematic, not static: it moves by its velocity and ignores forces.
        cpBodySetType(_cpBody, dynamic ? CP_BODY_TYPE_DYNAMIC : CP_BODY_TYPE_KINEMATIC);
        if (dynamic) {
            // The stored mass and moment go back onto the cpBody once it is dynamic again.
            applyMass();
            applyMoment();
        }
        // Its joints to still bodies take part while it is dynamic.
        if (_world) _world->bodyEnableChanged(this);
    };
    if (_world)
        _world->whenUnlocked(this, change);
    else
        change();
}

void PhysicsBody::applyMass() {
    // While not dynamic the mass is only stored, to be applied by setDynamic(true).
    if (_dynamic && cpBodyGetType(_cpBody) == CP_BODY_TYPE_DYNAMIC && usable_mass(getMass()))
        cpBodySetMass(_cpBody, _mass);
}

void PhysicsBody::applyMoment() {
    if (!_dynamic || cpBodyGetType(_cpBody) != CP_BODY_TYPE_DYNAMIC) return;
    // With rotation off the moment is infinite, so nothing can turn the body.
    const double moment = _rotationEnabled ? _moment : PHYSICS_INFINITY;
    if (usable_mass(static_cast<float>(moment))) cpBodySetMoment(_cpBody, moment);
}

void PhysicsBody::setMass(float mass) {
    if (!usable_mass(mass)) return;
    _mass = mass;
    _massDefault = false;
    applyMass();
}

namespace {

// Adds an amount to a mass or moment as the engine does: infinity stays, a default value is
// replaced by the first amount, and a total that would not stay positive falls back to the
// default.
void accumulate(double& total, bool& isDefault, float amount, float fallback) {
    if (amount == PHYSICS_INFINITY) {
        total = PHYSICS_INFINITY;
        isDefault = false;
        return;
    }
    // An infinite total ignores finite amounts, removals too.
    if (total == PHYSICS_INFINITY) return;
    if (isDefault) {
        total = 0.0f;
        isDefault = false;
    }
    // Example: default mass, add 2 gives 2, add 3 gives 5, add -5 leaves 0, not above zero, so the
    // default comes back and counts as default again.
    if (total + amount > 0.0f) {
        total += amount;
    } else {
        total = fallback;
        isDefault = true;
    }
}

}  // namespace

void PhysicsBody::addMass(float mass) {
    // NaN and minus infinity are refused; plus infinity makes the mass infinite.
    if (std::isnan(mass) || mass == -PHYSICS_INFINITY) return;
    accumulate(_mass, _massDefault, mass, MASS_DEFAULT);
    applyMass();
}

void PhysicsBody::setMoment(float moment) {
    if (!usable_mass(moment)) return;
    _moment = moment;
    _momentDefault = false;
    applyMoment();
}

void PhysicsBody::addMoment(float moment) {
    if (std::isnan(moment) || moment == -PHYSICS_INFINITY) return;
    accumulate(_moment, _momentDefault, moment, MOMENT_DEFAULT);
    applyMoment();
}

void PhysicsBody::setRotationEnable(bool enable) {
    _rotationEnabled = enable;
    applyMoment();
    // The spin it had stops too, since an infinite moment would keep it forever.
    if (!enable) cpBodySetAngularVelocity(_cpBody, 0.0);
}

bool PhysicsBody::isResting() const { return cpBodyIsSleeping(_cpBody) != 0; }

void PhysicsBody::setResting(bool rest) const {
    // The lambda may run after the step ends, outside this const call.
    PhysicsBody* self = const_cast<PhysicsBody*>(this);
    auto change = [self, rest] {
        cpBody* cp = self->_cpBody;
        if (!rest) {
            cpBodyActivate(cp);
        } else if (cpSpace* space = cpBodyGetSpace(cp);
                   space && cpBodyGetType(cp) == CP_BODY_TYPE_DYNAMIC && !cpBodyIsSleeping(cp)) {
            // Chipmunk sleeps a body with all it touches or is joined to, and breaks its contact
            // graph when one of those is awake: such a body is not put to rest.
            int ties = 0;
            // Every contact counts as a tie, whatever the other body is.
            cpBodyEachArbiter(
                cp, [](cpBody*, cpArbiter*, void* n) { ++*static_cast<int*>(n); }, &ties);
            cpBodyEachConstraint(
                cp,
                [](cpBody* body, cpConstraint* c, void* n) {
                    // Only dynamic partners count: a joint to a kinematic or static body does not
                    // stop rest.
                    cpBody* other = cpConstraintGetBodyA(c) == body ? cpConstraintGetBodyB(c)
                                                                    : cpConstraintGetBodyA(c);
                    if (cpBodyGetType(other) == CP_BODY_TYPE_DYNAMIC) ++*static_cast<int*>(n);
                },
                &ties);
            if (ties > 0) {
                log("PhysicsBody::setResting: a body touching or joined to others is not put "
                    "to rest");
                return;
            }
            // Sleeping starts with the first body put to rest, and never comes by itself.
            if (cpSpaceGetSleepTimeThreshold(space) == INFINITY)
                cpSpaceSetSleepTimeThreshold(space, 1e30);
            cpBodySleep(cp);
        }
    };
    // Rest needs the body's space; a wake-up works either way.
    if (_world)
        _world->whenUnlocked(self, change);
    else
        change();
}

void PhysicsBody::setEnable(bool enable) {
    if (enable == _enabled) return;
    _enabled = enable;
    // The world is told of each real change; setting the same value again does nothing.
    if (_world) _world->bodyEnableChanged(this);
}

}  // namespace cocos2d
