/*
 * Builds joints between two physics bodies as one or more Chipmunk constraints and wraps their
 * settings. Each construct stores its parameters on a fresh joint and hands it to made. made runs
 * init, which requires two distinct non-null bodies, and then the subclass's createConstraints,
 * which checks the parameters and adopts the new constraints. On any failure the joint is deleted
 * and null returned; on success both bodies record the joint. The setters write to the first
 * constraint only values Chipmunk's solver can use, silently keeping the old value otherwise. The
 * world is told of enable changes and of destruction.
 */
#include "physics/PhysicsJoint.h"

#include <new>

#include "base/ScriptSupport.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsHelper.h"
#include "physics/PhysicsWorld.h"

namespace cocos2d {

using namespace physics_detail;

namespace {

cpBody* cp(PhysicsBody* body) { return body->getCPBody(); }

// Both anchors are in their body's local space and are compared in world space: anchors that land
// 3 apart along x and 4 along y in the world give 5.
float distance_between(PhysicsBody* a, const Vec2& anchr1, PhysicsBody* b, const Vec2& anchr2) {
    return b->local2World(anchr2).distance(a->local2World(anchr1));
}

// Values that Chipmunk's solver cannot work with: it divides by a gear's ratio and along a
// groove, and a negative damping grows a spring's motion until the bodies' positions are no
// numbers, which stops the program at the next step.
bool solvable_ratio(float ratio) { return finite(ratio) && ratio != 0.0f; }
bool solvable_damping(float damping) { return finite(damping) && damping >= 0.0f; }
bool solvable_groove(const Vec2& a, const Vec2& b) { return finite(a) && finite(b) && a != b; }

}  // namespace

// The world is told first, while the constraints still exist. Freeing them and unlinking from both
// bodies follows, so neither the world nor a body keeps a pointer to this joint. Any script-side
// object bound to this joint is dropped last.
PhysicsJoint::~PhysicsJoint() {
    if (_world) _world->jointDestroyed(this);
    for (cpConstraint* c : _cpConstraints) cpConstraintFree(c);
    if (_bodyA) _bodyA->forgetJoint(this);
    if (_bodyB) _bodyB->forgetJoint(this);
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
        engine->forgetPlainObject(this, "cc.PhysicsJoint");
}

bool PhysicsJoint::init(PhysicsBody* a, PhysicsBody* b) {
    // A joint needs two different bodies; joining a body to itself is refused like a null body.
    if (!a || !b || a == b) return false;
    _bodyA = a;
    _bodyB = b;
    // By default the constraint may apply unbounded force.
    _maxForce = PHYSICS_INFINITY;
    return true;
}

template <class J>
J* PhysicsJoint::made(J* joint, PhysicsBody* a, PhysicsBody* b) {
    // The nothrow allocation may yield null, which is passed on as failure.
    if (!joint) return nullptr;
    if (!joint->init(a, b) || !joint->createConstraints()) {
        // The bodies are cleared before deleting so that the destructor does not call forgetJoint
        // on bodies that never had this joint added.
        joint->_bodyA = joint->_bodyB = nullptr;
        delete joint;
        return nullptr;
    }
    // Bodies learn of the joint only after its constraints exist, so a body never lists a joint
    // that has none.
    a->addJoint(joint);
    b->addJoint(joint);
    return joint;
}

// The user data lets code holding only the Chipmunk constraint find this joint. The collide flag
// is copied at creation so that constraints made after a setCollisionEnable call still match it.
void PhysicsJoint::adopt(cpConstraint* constraint) {
    cpConstraintSetUserData(constraint, this);
    cpConstraintSetCollideBodies(constraint, _collisionEnable);
    _cpConstraints.push_back(constraint);
}

void PhysicsJoint::setEnable(bool enable) {
    // An unchanged flag returns early, so the world is notified only of real changes.
    if (enable == _enable) return;
    _enable = enable;
    if (_world) _world->jointEnableChanged(this);
}

void PhysicsJoint::setCollisionEnable(bool enable) {
    _collisionEnable = enable;
    for (cpConstraint* c : _cpConstraints) cpConstraintSetCollideBodies(c, enable);
}

void PhysicsJoint::removeFormWorld() {
    // Without a world there is nothing to leave, and the call does nothing.
    if (_world) _world->removeJoint(this, true);
}

void PhysicsJoint::setMaxForce(float force) {
    // Written as a negated comparison so that NaN is refused as well; infinity passes.
    if (!(force >= 0.0f)) return;  // Chipmunk stops on a negative force
    _maxForce = force;
    for (cpConstraint* c : _cpConstraints) cpConstraintSetMaxForce(c, force);
}

// ---- fixed: a pivot at the anchor and a gear that keeps the angle

PhysicsJointFixed* PhysicsJointFixed::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr) {
    auto* joint = new (std::nothrow) PhysicsJointFixed();
    if (joint) joint->_anchr = anchr;
    return made(joint, a, b);
}

bool PhysicsJointFixed::createConstraints() {
    // Once constraints exist this returns true at once, so a second call never adds duplicates.
    if (!_cpConstraints.empty()) return true;
    if (!finite(_anchr)) return false;
    // Chipmunk's cpPivotJointNew takes the pivot in world space and turns it into an anchor on
    // each body from their present positions.
    adopt(cpPivotJointNew(cp(_bodyA), cp(_bodyB), cpv_of(_anchr)));
    // As the engine: the gear's phase of 0 turns body B to body A's angle.
    adopt(cpGearJointNew(cp(_bodyA), cp(_bodyB), 0.0, 1.0));
    return true;
}

// ---- limit (slide joint between local anchors)

PhysicsJointLimit* PhysicsJointLimit::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                                const Vec2& anchr2) {
    // Checked here because distance_between dereferences both bodies before made and init get to
    // check them.
    if (!a || !b) return nullptr;
    // By default the anchors may come together but never get farther apart than now: anchors 50
    // apart give limits 0 and 50.
    return construct(a, b, anchr1, anchr2, 0.0f, distance_between(a, anchr1, b, anchr2));
}

PhysicsJointLimit* PhysicsJointLimit::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                                const Vec2& anchr2, float min, float max) {
    auto* joint = new (std::nothrow) PhysicsJointLimit();
    if (joint) {
        joint->_anchr1 = anchr1;
        joint->_anchr2 = anchr2;
        joint->_min = min;
        joint->_max = max;
    }
    return made(joint, a, b);
}

bool PhysicsJointLimit::createConstraints() {
    if (!_cpConstraints.empty()) return true;
    if (!finite(_anchr1) || !finite(_anchr2) || !finite(_min) || !finite(_max)) return false;
    adopt(cpSlideJointNew(cp(_bodyA), cp(_bodyB), cpv_of(_anchr1), cpv_of(_anchr2), _min, _max));
    return true;
}

Vec2 PhysicsJointLimit::getAnchr1() const {
    // Getters read the constraint, not the stored fields, so they reflect later setters. front()
    // is always present because construct returns null when no constraint was made.
    return vec2_of(cpSlideJointGetAnchorA(_cpConstraints.front()));
}
void PhysicsJointLimit::setAnchr1(const Vec2& anchr) {
    if (finite(anchr)) cpSlideJointSetAnchorA(_cpConstraints.front(), cpv_of(anchr));
}
Vec2 PhysicsJointLimit::getAnchr2() const {
    return vec2_of(cpSlideJointGetAnchorB(_cpConstraints.front()));
}
void PhysicsJointLimit::setAnchr2(const Vec2& anchr) {
    if (finite(anchr)) cpSlideJointSetAnchorB(_cpConstraints.front(), cpv_of(anchr));
}
float PhysicsJointLimit::getMin() const {
    return static_cast<float>(cpSlideJointGetMin(_cpConstraints.front()));
}
void PhysicsJointLimit::setMin(float min) {
    // Only finiteness is checked here.
    if (finite(min)) cpSlideJointSetMin(_cpConstraints.front(), min);
}
float PhysicsJointLimit::getMax() const {
    return static_cast<float>(cpSlideJointGetMax(_cpConstraints.front()));
}
void PhysicsJointLimit::setMax(float max) {
    if (finite(max)) cpSlideJointSetMax(_cpConstraints.front(), max);
}

// ---- pin (a pivot at a world point, or between two local anchors)

PhysicsJointPin* PhysicsJointPin::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& pivot) {
    auto* joint = new (std::nothrow) PhysicsJointPin();
    if (joint) {
        // The flag makes createConstraints pick the world-point form over the two local anchors.
        joint->_usePivot = true;
        joint->_pivot = pivot;
    }
    return made(joint, a, b);
}

PhysicsJointPin* PhysicsJointPin::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                            const Vec2& anchr2) {
    auto* joint = new (std::nothrow) PhysicsJointPin();
    if (joint) {
        joint->_anchr1 = anchr1;
        joint->_anchr2 = anchr2;
    }
    return made(joint, a, b);
}

bool PhysicsJointPin::createConstraints() {
    if (!_cpConstraints.empty()) return true;
    if (_usePivot) {
        if (!finite(_pivot)) return false;
        adopt(cpPivotJointNew(cp(_bodyA), cp(_bodyB), cpv_of(_pivot)));
    } else {
        if (!finite(_anchr1) || !finite(_anchr2)) return false;
        // cpPivotJointNew2 takes each anchor in its own body's local space instead of a world
        // point.
        adopt(cpPivotJointNew2(cp(_bodyA), cp(_bodyB), cpv_of(_anchr1), cpv_of(_anchr2)));
    }
    return true;
}

// ---- distance (pin joint between local anchors)

PhysicsJointDistance* PhysicsJointDistance::construct(PhysicsBody* a, PhysicsBody* b,
                                                      const Vec2& anchr1, const Vec2& anchr2) {
    auto* joint = new (std::nothrow) PhysicsJointDistance();
    if (joint) {
        joint->_anchr1 = anchr1;
        joint->_anchr2 = anchr2;
    }
    return made(joint, a, b);
}

bool PhysicsJointDistance::createConstraints() {
    if (!_cpConstraints.empty()) return true;
    if (!finite(_anchr1) || !finite(_anchr2)) return false;
    // Chipmunk's pin joint keeps the distance the anchors have at creation, and setDistance may
    // change it later.
    adopt(cpPinJointNew(cp(_bodyA), cp(_bodyB), cpv_of(_anchr1), cpv_of(_anchr2)));
    return true;
}

float PhysicsJointDistance::getDistance() const {
    return static_cast<float>(cpPinJointGetDist(_cpConstraints.front()));
}
void PhysicsJointDistance::setDistance(float distance) {
    if (finite(distance)) cpPinJointSetDist(_cpConstraints.front(), distance);
}

// ---- spring (damped spring between local anchors, resting at their present distance)

PhysicsJointSpring* PhysicsJointSpring::construct(PhysicsBody* a, PhysicsBody* b,
                                                  const Vec2& anchr1, const Vec2& anchr2,
                                                  float stiffness, float damping) {
    auto* joint = new (std::nothrow) PhysicsJointSpring();
    if (joint) {
        joint->_anchr1 = anchr1;
        joint->_anchr2 = anchr2;
        joint->_stiffness = stiffness;
        joint->_damping = damping;
    }
    return made(joint, a, b);
}

bool PhysicsJointSpring::createConstraints() {
    if (!_cpConstraints.empty()) return true;
    if (!finite(_anchr1) || !finite(_anchr2) || !finite(_stiffness) || !solvable_damping(_damping))
        return false;
    // The spring rests at the bodies' present separation: anchors 100 apart leave it slack at 100,
    // pushing or pulling once that changes.
    const float rest = distance_between(_bodyA, _anchr1, _bodyB, _anchr2);
    adopt(cpDampedSpringNew(cp(_bodyA), cp(_bodyB), cpv_of(_anchr1), cpv_of(_anchr2), rest,
                            _stiffness, _damping));
    return true;
}

Vec2 PhysicsJointSpring::getAnchr1() const {
    return vec2_of(cpDampedSpringGetAnchorA(_cpConstraints.front()));
}
void PhysicsJointSpring::setAnchr1(const Vec2& anchr) {
    if (finite(anchr)) cpDampedSpringSetAnchorA(_cpConstraints.front(), cpv_of(anchr));
}
Vec2 PhysicsJointSpring::getAnchr2() const {
    return vec2_of(cpDampedSpringGetAnchorB(_cpConstraints.front()));
}
void PhysicsJointSpring::setAnchr2(const Vec2& anchr) {
    if (finite(anchr)) cpDampedSpringSetAnchorB(_cpConstraints.front(), cpv_of(anchr));
}
float PhysicsJointSpring::getRestLength() const {
    return static_cast<float>(cpDampedSpringGetRestLength(_cpConstraints.front()));
}
void PhysicsJointSpring::setRestLength(float restLength) {
    if (finite(restLength)) cpDampedSpringSetRestLength(_cpConstraints.front(), restLength);
}
float PhysicsJointSpring::getStiffness() const {
    return static_cast<float>(cpDampedSpringGetStiffness(_cpConstraints.front()));
}
void PhysicsJointSpring::setStiffness(float stiffness) {
    if (finite(stiffness)) cpDampedSpringSetStiffness(_cpConstraints.front(), stiffness);
}
float PhysicsJointSpring::getDamping() const {
    return static_cast<float>(cpDampedSpringGetDamping(_cpConstraints.front()));
}
void PhysicsJointSpring::setDamping(float damping) {
    // The same check as at construction, so a negative or non-finite damping never reaches the
    // solver later either.
    if (solvable_damping(damping)) cpDampedSpringSetDamping(_cpConstraints.front(), damping);
}

// ---- groove

PhysicsJointGroove* PhysicsJointGroove::construct(PhysicsBody* a, PhysicsBody* b,
                                                  const Vec2& grooveA, const Vec2& grooveB,
                                                  const Vec2& anchr2) {
    auto* joint = new (std::nothrow) PhysicsJointGroove();
    if (joint) {
        joint->_grooveA = grooveA;
        joint->_grooveB = grooveB;
        joint->_anchr2 = anchr2;
    }
    return made(joint, a, b);
}

bool PhysicsJointGroove::createConstraints() {
    if (!_cpConstraints.empty()) return true;
    if (!solvable_groove(_grooveA, _grooveB) || !finite(_anchr2)) return false;
    adopt(cpGrooveJointNew(cp(_bodyA), cp(_bodyB), cpv_of(_grooveA), cpv_of(_grooveB),
                           cpv_of(_anchr2)));
    return true;
}

Vec2 PhysicsJointGroove::getGrooveA() const {
    return vec2_of(cpGrooveJointGetGrooveA(_cpConstraints.front()));
}
void PhysicsJointGroove::setGrooveA(const Vec2& groove) {
    // The new endpoint is checked against the other current one, so the groove never shrinks to
    // zero length: with B at (10,0), setting A to (10,0) is refused.
    if (solvable_groove(groove, getGrooveB()))
        cpGrooveJointSetGrooveA(_cpConstraints.front(), cpv_of(groove));
}
Vec2 PhysicsJointGroove::getGrooveB() const {
    return vec2_of(cpGrooveJointGetGrooveB(_cpConstraints.front()));
}
void PhysicsJointGroove::setGrooveB(const Vec2& groove) {
    if (solvable_groove(getGrooveA(), groove))
        cpGrooveJointSetGrooveB(_cpConstraints.front(), cpv_of(groove));
}
Vec2 PhysicsJointGroove::getAnchr2() const {
    return vec2_of(cpGrooveJointGetAnchorB(_cpConstraints.front()));
}
void PhysicsJointGroove::setAnchr2(const Vec2& anchr) {
    if (finite(anchr)) cpGrooveJointSetAnchorB(_cpConstraints.front(), cpv_of(anchr));
}

// ---- rotary spring

PhysicsJointRotarySpring* PhysicsJointRotarySpring::construct(PhysicsBody* a, PhysicsBody* b,
                                                              float stiffness, float damping) {
    auto* joint = new (std::nothrow) PhysicsJointRotarySpring();
    if (joint) {
        joint->_stiffness = stiffness;
        joint->_damping = damping;
    }
    return made(joint, a, b);
}

bool PhysicsJointRotarySpring::createConstraints() {
    if (!_cpConstraints.empty()) return true;
    if (!finite(_stiffness) || !solvable_damping(_damping)) return false;
    // At rest as the bodies stand: Chipmunk's rotary spring measures body A's angle less B's.
    const cpFloat rest = cpBodyGetAngle(cp(_bodyA)) - cpBodyGetAngle(cp(_bodyB));
    adopt(cpDampedRotarySpringNew(cp(_bodyA), cp(_bodyB), rest, _stiffness, _damping));
    return true;
}

float PhysicsJointRotarySpring::getRestAngle() const {
    return static_cast<float>(cpDampedRotarySpringGetRestAngle(_cpConstraints.front()));
}
void PhysicsJointRotarySpring::setRestAngle(float restAngle) {
    if (finite(restAngle)) cpDampedRotarySpringSetRestAngle(_cpConstraints.front(), restAngle);
}
float PhysicsJointRotarySpring::getStiffness() const {
    return static_cast<float>(cpDampedRotarySpringGetStiffness(_cpConstraints.front()));
}
void PhysicsJointRotarySpring::setStiffness(float stiffness) {
    if (finite(stiffness)) cpDampedRotarySpringSetStiffness(_cpConstraints.front(), stiffness);
}
float PhysicsJointRotarySpring::getDamping() const {
    return static_cast<float>(cpDampedRotarySpringGetDamping(_cpConstraints.front()));
}
void PhysicsJointRotarySpring::setDamping(float damping) {
    if (solvable_damping(damping)) cpDampedRotarySpringSetDamping(_cpConstraints.front(), damping);
}

// ---- rotary limit

PhysicsJointRotaryLimit* PhysicsJointRotaryLimit::construct(PhysicsBody* a, PhysicsBody* b) {
    // Limits of 0 and 0 hold the bodies' relative angle at zero.
    return construct(a, b, 0.0f, 0.0f);
}

PhysicsJointRotaryLimit* PhysicsJointRotaryLimit::construct(PhysicsBody* a, PhysicsBody* b,
                                                            float min, float max) {
    auto* joint = new (std::nothrow) PhysicsJointRotaryLimit();
    if (joint) {
        joint->_min = min;
        joint->_max = max;
    }
    return made(joint, a, b);
}

bool PhysicsJointRotaryLimit::createConstraints() {
    if (!_cpConstraints.empty()) return true;
    if (!finite(_min) || !finite(_max)) return false;
    adopt(cpRotaryLimitJointNew(cp(_bodyA), cp(_bodyB), _min, _max));
    return true;
}

float PhysicsJointRotaryLimit::getMin() const {
    return static_cast<float>(cpRotaryLimitJointGetMin(_cpConstraints.front()));
}
void PhysicsJointRotaryLimit::setMin(float min) {
    if (finite(min)) cpRotaryLimitJointSetMin(_cpConstraints.front(), min);
}
float PhysicsJointRotaryLimit::getMax() const {
    return static_cast<float>(cpRotaryLimitJointGetMax(_cpConstraints.front()));
}
void PhysicsJointRotaryLimit::setMax(float max) {
    if (finite(max)) cpRotaryLimitJointSetMax(_cpConstraints.front(), max);
}

// ---- ratchet

PhysicsJointRatchet* PhysicsJointRatchet::construct(PhysicsBody* a, PhysicsBody* b, float phase,
                                                    float ratchet) {
    auto* joint = new (std::nothrow) PhysicsJointRatchet();
    if (joint) {
        joint->_phase = phase;
        joint->_ratchet = ratchet;
    }
    return made(joint, a, b);
}

bool PhysicsJointRatchet::createConstraints() {
    if (!_cpConstraints.empty()) return true;
    // Both values only need to be finite; no other range is enforced here.
    if (!finite(_phase) || !finite(_ratchet)) return false;
    adopt(cpRatchetJointNew(cp(_bodyA), cp(_bodyB), _phase, _ratchet));
    return true;
}

float PhysicsJointRatchet::getAngle() const {
    return static_cast<float>(cpRatchetJointGetAngle(_cpConstraints.front()));
}
void PhysicsJointRatchet::setAngle(float angle) {
    if (finite(angle)) cpRatchetJointSetAngle(_cpConstraints.front(), angle);
}
float PhysicsJointRatchet::getPhase() const {
    return static_cast<float>(cpRatchetJointGetPhase(_cpConstraints.front()));
}
void PhysicsJointRatchet::setPhase(float phase) {
    if (finite(phase)) cpRatchetJointSetPhase(_cpConstraints.front(), phase);
}
float PhysicsJointRatchet::getRatchet() const {
    return static_cast<float>(cpRatchetJointGetRatchet(_cpConstraints.front()));
}
void PhysicsJointRatchet::setRatchet(float ratchet) {
    if (finite(ratchet)) cpRatchetJointSetRatchet(_cpConstraints.front(), ratchet);
}

// ---- gear

PhysicsJointGear* PhysicsJointGear::construct(PhysicsBody* a, PhysicsBody* b, float phase,
                                              float ratio) {
    auto* joint = new (std::nothrow) PhysicsJointGear();
    if (joint) {
        joint->_phase = phase;
        joint->_ratio = ratio;
    }
    return made(joint, a, b);
}

bool PhysicsJointGear::createConstraints() {
    if (!_cpConstraints.empty()) return true;
    // A zero ratio is refused at construction, and setRatio keeps the same rule afterwards.
    if (!finite(_phase) || !solvable_ratio(_ratio)) return false;
    adopt(cpGearJointNew(cp(_bodyA), cp(_bodyB), _phase, _ratio));
    return true;
}

float PhysicsJointGear::getPhase() const {
    return static_cast<float>(cpGearJointGetPhase(_cpConstraints.front()));
}
void PhysicsJointGear::setPhase(float phase) {
    if (finite(phase)) cpGearJointSetPhase(_cpConstraints.front(), phase);
}
float PhysicsJointGear::getRatio() const {
    return static_cast<float>(cpGearJointGetRatio(_cpConstraints.front()));
}
void PhysicsJointGear::setRatio(float ratio) {
    // A refused ratio leaves the gear at its previous ratio, with no error reported.
    if (solvable_ratio(ratio)) cpGearJointSetRatio(_cpConstraints.front(), ratio);
}

// ---- motor

PhysicsJointMotor* PhysicsJointMotor::construct(PhysicsBody* a, PhysicsBody* b, float rate) {
    auto* joint = new (std::nothrow) PhysicsJointMotor();
    if (joint) joint->_rate = rate;
    return made(joint, a, b);
}

bool PhysicsJointMotor::createConstraints() {
    if (!_cpConstraints.empty()) return true;
    // The rate is given straight to Chipmunk's simple motor; only non-finite rates are refused.
    if (!finite(_rate)) return false;
    adopt(cpSimpleMotorNew(cp(_bodyA), cp(_bodyB), _rate));
    return true;
}

float PhysicsJointMotor::getRate() const {
    return static_cast<float>(cpSimpleMotorGetRate(_cpConstraints.front()));
}
void PhysicsJointMotor::setRate(float rate) {
    // Like the other setters, a non-finite rate is dropped silently and the motor keeps its
    // present rate.
    if (finite(rate)) cpSimpleMotorSetRate(_cpConstraints.front(), rate);
}

}  // namespace cocos2d
