/*
 * Runs a scene's Chipmunk space: it keeps the scene's bodies and joints in the space, steps it,
 * and moves bodies and nodes in step with each other. Chipmunk's collision callbacks wrap each
 * touching pair in a PhysicsContact, which is stored on the arbiter from begin to separate and
 * sent to listeners through the event dispatcher. Any change to bodies, shapes or joints asked for
 * while the space is locked inside cpSpaceStep goes through whenUnlocked, which queues it with a
 * retain on its body. runDeferred runs the queue right after each step and at the start of update.
 * update copies node positions to bodies, steps, draws the debug view, then copies body positions
 * back to nodes. Queries collect the shapes first and call user callbacks only after Chipmunk's
 * query has returned.
 */
#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cfloat>

#include "2d/DrawNode.h"
#include "2d/Node.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/Log.h"
#include "base/ScriptSupport.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsHelper.h"
#include "physics/PhysicsJoint.h"

namespace cocos2d {

using namespace physics_detail;

namespace {

// Chipmunk's collision handlers: each event of a pair with notifications enabled goes to the
// contact listeners through the event dispatcher.
PhysicsWorld* world_of(cpSpace* space) {
    // The constructor stores the world as the space's user data, so a callback can get back from a
    // space to its world.
    return static_cast<PhysicsWorld*>(cpSpaceGetUserData(space));
}

void dispatch(PhysicsContact* contact, PhysicsContact::EventCode code) {
    // The result is reset to true before every event, so a listener must set it false again on
    // each event it wants to veto.
    contact->setEventCode(code);
    contact->setResult(true);
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher())
        dispatcher->dispatchEvent(contact);
}

bool notifies(PhysicsShape* a, PhysicsShape* b) {
    // Both directions must match. For example, A's category 0x1 against B's test mask 0x1 passes,
    // but if A's test mask is 0 the pair is not reported, whatever B's category is.
    return (a->getCategoryBitmask() & b->getContactTestBitmask()) != 0 &&
           (b->getCategoryBitmask() & a->getContactTestBitmask()) != 0;
}

// Shapes of one non-zero group collide when it is positive (a negative one never gets here: the
// shapes' filters part them); others when each one's category is in the other's collision mask.
bool collides(PhysicsShape* a, PhysicsShape* b) {
    // For example, shapes both in group 3 always collide, and their masks are not consulted.
    // Shapes in groups 2 and 3, or in group 0, fall through to the mask test.
    if (a->getGroup() != 0 && a->getGroup() == b->getGroup()) return a->getGroup() > 0;
    return (a->getCategoryBitmask() & b->getCollisionBitmask()) != 0 &&
           (b->getCategoryBitmask() & a->getCollisionBitmask()) != 0;
}

cpBool on_begin(cpArbiter* arb, cpSpace* space, cpDataPointer) {
    CP_ARBITER_GET_SHAPES(arb, a, b);
    // The arbiter's user data owns the new contact until on_separate releases it; the later
    // callbacks find it there.
    auto* contact = new PhysicsContact(PhysicsShape::of(a), PhysicsShape::of(b));
    contact->setWorld(world_of(space));
    // Whether a pair notifies is decided once, at begin. Mask changes made while the shapes touch
    // do not affect this contact until a new begin.
    contact->setNotificationEnabled(notifies(contact->getShapeA(), contact->getShapeB()));
    cpArbiterSetUserData(arb, contact);
    // A pair that does not collide still reports its begin and separate (a sensor's overlap).
    const bool collide = collides(contact->getShapeA(), contact->getShapeB());
    if (contact->isNotificationEnabled()) {
        contact->readPoints(arb);
        dispatch(contact, PhysicsContact::EventCode::BEGIN);
    }
    // Returning false makes Chipmunk ignore the pair until it separates. This happens when the
    // masks part the shapes or a BEGIN listener set the result false; separate still comes, so the
    // contact is still released.
    return collide && contact->getResult() ? cpTrue : cpFalse;
}

cpBool on_pre_solve(cpArbiter* arb, cpSpace*, cpDataPointer) {
    auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
    // A pair without a contact or without notifications collides normally.
    if (!contact || !contact->isNotificationEnabled()) return cpTrue;
    contact->readPoints(arb);
    // The record lives on this stack frame, so the pointer is cleared right after dispatch;
    // listeners must not keep it.
    PhysicsContactPreSolve record(arb);
    contact->preSolve = &record;
    dispatch(contact, PhysicsContact::EventCode::PRESOLVE);
    contact->preSolve = nullptr;
    // A PRESOLVE listener that sets the result false makes Chipmunk skip the collision for this
    // step only.
    return contact->getResult() ? cpTrue : cpFalse;
}

void on_post_solve(cpArbiter* arb, cpSpace*, cpDataPointer) {
    auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
    if (!contact || !contact->isNotificationEnabled()) return;
    // The post-solve record likewise lives only for the length of the dispatch.
    const PhysicsContactPostSolve record(arb);
    contact->postSolve = &record;
    dispatch(contact, PhysicsContact::EventCode::POSTSOLVE);
    contact->postSolve = nullptr;
}

void on_separate(cpArbiter* arb, cpSpace* space, cpDataPointer destroying) {
    auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
    if (!contact) return;
    // The user data is cleared before release, so no later callback finds a freed contact.
    cpArbiterSetUserData(arb, nullptr);
    // destroying is the handler's user data, the address of g_destroying. A world being torn down
    // releases its contacts without sending SEPARATE.
    if (contact->isNotificationEnabled() && !*static_cast<bool*>(destroying) && world_of(space))
        dispatch(contact, PhysicsContact::EventCode::SEPARATE);
    contact->release();
}

// The flag is shared by every world; the destructor saves and restores it rather than clearing it.
bool g_destroying = false;  // a world being destroyed separates its contacts silently

// The node's scale in the world: its own times its parents'.
Vec2 node_world_scale(Node* node) {
    Vec2 scale(1.0f, 1.0f);
    // The scales multiply up the tree. For example, a node scaled 2 under a parent scaled 0.5 gets
    // 1 on that axis.
    for (Node* n = node; n; n = n->getParent()) {
        scale.x *= n->getScaleX();
        scale.y *= n->getScaleY();
    }
    return scale;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Scene* scene) : _scene(scene) {
    _cpSpace = cpSpaceNew();
    cpSpaceSetUserData(_cpSpace, this);
    cpSpaceSetGravity(_cpSpace, cpv_of(_gravity));
    // The default handler covers every pair of shapes, so all contacts pass through the four
    // callbacks below.
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(_cpSpace);
    handler->beginFunc = on_begin;
    handler->preSolveFunc = on_pre_solve;
    handler->postSolveFunc = on_post_solve;
    handler->separateFunc = on_separate;
    handler->userData = &g_destroying;
}

PhysicsWorld::~PhysicsWorld() {
    const bool was = g_destroying;
    // Joints go first, and are destroyed, before bodies are taken out, so no constraint stays in
    // the space after its bodies have left.
    g_destroying = true;
    removeAllJoints(true);
    removeAllBodies();
    g_destroying = was;
    // Changes still waiting hold a retain on their body. That retain is dropped without running
    // the change, and a body still marked as joining this world is unmarked.
    for (auto& [body, change] : _deferred) {
        if (body->joiningWorld == this) body->joiningWorld = nullptr;
        body->release();
    }
    _deferred.clear();
    // The space is freed only after its bodies, shapes and constraints have been taken out.
    cpSpaceFree(_cpSpace);
    // The scene, going now, still holds the drawing as its child.
    if (_debugDraw) _debugDraw->release();
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
        engine->forgetPlainObject(this, "cc.PhysicsWorld");
}

// ---- deferred changes

void PhysicsWorld::whenUnlocked(PhysicsBody* body, std::function<void()> change) {
    if (!cpSpaceIsLocked(_cpSpace)) {
        change();
        return;
    }
    // The retain keeps the body alive until runDeferred runs the change and releases it.
    body->retain();
    _deferred.emplace_back(body, std::move(change));
}

void PhysicsWorld::runDeferred() {
    while (!_deferred.empty()) {
        // The queue is moved out and cleared before it runs. Changes queued while a batch runs are
        // kept for the next round of the loop, not lost or run during iteration.
        auto batch = std::move(_deferred);
        _deferred.clear();
        for (auto& [body, change] : batch) {
            change();
            body->release();
        }
    }
}

// ---- bodies

void PhysicsWorld::placeBody(PhysicsBody* body, bool inSpace) {
    cpBody* cp = body->getCPBody();
    // The body goes in before its shapes. On removal, shapes go first and only those actually in a
    // space; a shape whose deferred add has not run yet is not there.
    if (inSpace && !cpBodyGetSpace(cp)) {
        cpSpaceAddBody(_cpSpace, cp);
        for (PhysicsShape* shape : body->getShapes())
            for (cpShape* s : shape->cpShapes()) cpSpaceAddShape(_cpSpace, s);
    } else if (!inSpace && cpBodyGetSpace(cp)) {
        for (PhysicsShape* shape : body->getShapes())
            for (cpShape* s : shape->cpShapes())
                if (cpShapeGetSpace(s)) cpSpaceRemoveShape(_cpSpace, s);
        cpSpaceRemoveBody(_cpSpace, cp);
    }
}

// Inside a step both changes wait, in the order asked for: a body taken out and put back (its
// node moved to another parent) stays, one put in and taken out again does not.
void PhysicsWorld::addBody(PhysicsBody* body) {
    if (!body) return;
    const bool locked = cpSpaceIsLocked(_cpSpace);
    // Inside a step the add is queued even for a body already here, so it stays ordered after a
    // pending removal of the same body.
    if (body->getWorld() == this && !locked) return;
    if (body->getWorld() && body->getWorld() != this) body->getWorld()->removeBody(body);
    // Clearing nodeSynced makes the next syncBodiesFromNodes set both position and rotation,
    // whatever was recorded before.
    body->nodeSynced = false;
    // joiningWorld lets removeBody accept a body that is still waiting to join.
    if (locked) body->joiningWorld = this;
    whenUnlocked(body, [this, body] {
        if (body->joiningWorld == this) body->joiningWorld = nullptr;
        // A second queued add, or a body another world took meanwhile, does nothing.
        if (body->getWorld() || _bodies.contains(body)) return;
        _bodies.pushBack(body);
        body->setWorld(this);
        if (Node* node = body->getNode()) body->setPosition(node_world_position(node));
        placeBody(body, body->isEnabled());
        // Joints already attached to this world go back in once both bodies may be in the space;
        // placeJoint checks that.
        for (PhysicsJoint* joint : body->getJoints())
            if (joint->getWorld() == this) placeJoint(joint, joint->isEnabled());
    });
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    // A body neither in this world nor joining it is ignored.
    if (!body || (body->getWorld() != this && body->joiningWorld != this)) return;
    whenUnlocked(body, [this, body] {
        // When add and remove wait in that order, the add has already run by now, so the body is
        // taken out again.
        if (body->getWorld() != this) return;
        // The loop walks a copy, not the body's own list, while its joints are removed and
        // destroyed.
        std::vector<PhysicsJoint*> joints = body->getJoints();
        for (PhysicsJoint* joint : joints)
            if (joint->getWorld() == this) removeJoint(joint, true);
        placeBody(body, false);
        body->setWorld(nullptr);
        _bodies.eraseObject(body);
    });
}

void PhysicsWorld::removeBody(int tag) {
    if (PhysicsBody* body = getBody(tag)) removeBody(body);
}

void PhysicsWorld::removeAllBodies() {
    // The loop walks a copy, because each removal that runs at once erases from _bodies.
    const Vector<PhysicsBody*> bodies = _bodies;
    for (PhysicsBody* body : bodies) removeBody(body);
}

PhysicsBody* PhysicsWorld::getBody(int tag) const {
    // With several bodies on one tag, the first in insertion order is returned.
    for (PhysicsBody* body : _bodies)
        if (body->getTag() == tag) return body;
    return nullptr;
}

void PhysicsWorld::bodyEnableChanged(PhysicsBody* body) {
    whenUnlocked(body, [this, body] {
        if (body->getWorld() != this) return;
        // Joints come out before the body moves and go back afterwards, so a constraint is never
        // in the space without both of its bodies.
        const std::vector<PhysicsJoint*> joints = body->getJoints();
        for (PhysicsJoint* joint : joints)
            if (joint->getWorld() == this) placeJoint(joint, false);
        placeBody(body, body->isEnabled());
        for (PhysicsJoint* joint : joints)
            if (joint->getWorld() == this) placeJoint(joint, joint->isEnabled());
    });
}

void PhysicsWorld::shapeAdded(PhysicsShape* shape) {
    PhysicsBody* body = shape->getBody();
    // The shape is retained until the deferred add has run.
    shape->retain();
    whenUnlocked(body, [this, body, shape] {
        // The shape is added only if it still belongs to this body and the body is in this space.
        // Shapes already placed by placeBody are skipped.
        if (shape->getBody() == body && cpBodyGetSpace(body->getCPBody()) == _cpSpace)
            for (cpShape* s : shape->cpShapes())
                if (!cpShapeGetSpace(s)) cpSpaceAddShape(_cpSpace, s);
        shape->release();
    });
}

void PhysicsWorld::shapeRemoved(PhysicsShape* shape) {
    // Called by the body before it lets the shape go: never inside a step (the body defers).
    for (cpShape* s : shape->cpShapes())
        if (cpShapeGetSpace(s) == _cpSpace) cpSpaceRemoveShape(_cpSpace, s);
}

// ---- joints

bool PhysicsWorld::bodiesInSpace(PhysicsJoint* joint) const {
    return cpBodyGetSpace(joint->getBodyA()->getCPBody()) == _cpSpace &&
           cpBodyGetSpace(joint->getBodyB()->getCPBody()) == _cpSpace;
}

bool PhysicsWorld::betweenStillBodies(PhysicsJoint* joint) {
    return cpBodyGetType(joint->getBodyA()->getCPBody()) != CP_BODY_TYPE_DYNAMIC &&
           cpBodyGetType(joint->getBodyB()->getCPBody()) != CP_BODY_TYPE_DYNAMIC;
}

void PhysicsWorld::placeJoint(PhysicsJoint* joint, bool inSpace) {
    // A constraint takes part only while both of its bodies are in the space, and one of them
    // is dynamic: the solver has nothing to move between two still bodies (and stops the
    // program on such a pair).
    inSpace = inSpace && bodiesInSpace(joint) && !betweenStillBodies(joint);
    for (cpConstraint* c : joint->cpConstraints()) {
        const bool there = cpConstraintGetSpace(c) != nullptr;
        if (inSpace && !there) cpSpaceAddConstraint(_cpSpace, c);
        if (!inSpace && there) cpSpaceRemoveConstraint(_cpSpace, c);
    }
}

void PhysicsWorld::addJoint(PhysicsJoint* joint) {
    if (!joint) return;
    PhysicsBody* a = joint->getBodyA();
    PhysicsBody* b = joint->getBodyB();
    auto elsewhere = [this](PhysicsBody* body) {
        return body->getWorld() != nullptr && body->getWorld() != this;
    };
    // The joint needs both bodies. Bodies in no world yet are accepted, and the joint is placed
    // once both are in the space.
    if (!a || !b || elsewhere(a) || elsewhere(b) ||
        (joint->getWorld() && joint->getWorld() != this)) {
        log("PhysicsWorld::addJoint: the joint or its bodies belong to another world");
        return;
    }
    changeJoint(joint, {true, false});
}

void PhysicsWorld::removeJoint(PhysicsJoint* joint, bool destroy) {
    // A joint whose add is still waiting can be taken out again.
    if (!joint || (joint->getWorld() != this && !_jointChanges.count(joint))) return;
    changeJoint(joint, {false, destroy});
}

// Inside a step the change waits, and the last one asked for holds: a joint taken out and put
// back stays (not destroyed), one put in and taken out again is not added.
void PhysicsWorld::changeJoint(PhysicsJoint* joint, JointChange change) {
    // Only the first change of a joint schedules work; later ones just overwrite the wanted change
    // in the map.
    const bool waiting = _jointChanges.count(joint) != 0;
    _jointChanges[joint] = change;
    if (waiting) return;
    PhysicsBody* a = joint->getBodyA();
    // The change is queued against body A, which that body's retain keeps alive until it runs.
    whenUnlocked(a, [this, a, joint] {
        auto it = _jointChanges.find(joint);
        if (it == _jointChanges.end()) return;
        const JointChange wanted = it->second;
        _jointChanges.erase(it);
        if (std::find(a->getJoints().begin(), a->getJoints().end(), joint) == a->getJoints().end())
            return;  // destroyed meanwhile
        const auto listed = std::find(_joints.begin(), _joints.end(), joint);
        if (wanted.add) {
            // A joint already in a world is not added twice.
            if (joint->getWorld()) return;
            _joints.push_back(joint);
            joint->setWorld(this);
            placeJoint(joint, joint->isEnabled());
        } else if (listed != _joints.end()) {
            placeJoint(joint, false);
            _joints.erase(listed);
            joint->setWorld(nullptr);
            // The joint is deleted only after its constraints have left the space and it has left
            // the list.
            if (wanted.destroy) delete joint;
        }
    });
}

void PhysicsWorld::removeAllJoints(bool destroy) {
    // The loop walks a copy, because removals that run at once erase from _joints and may delete
    // joints.
    const std::vector<PhysicsJoint*> joints = _joints;
    for (PhysicsJoint* joint : joints) removeJoint(joint, destroy);
}

void PhysicsWorld::jointEnableChanged(PhysicsJoint* joint) {
    whenUnlocked(joint->getBodyA(), [this, joint] {
        // Only a joint still listed here is placed again; a removed one stays out.
        if (std::find(_joints.begin(), _joints.end(), joint) != _joints.end())
            placeJoint(joint, joint->isEnabled());
    });
}

void PhysicsWorld::jointDestroyed(PhysicsJoint* joint) {
    // Only reached outside steps: the world and bodies delete joints through whenUnlocked.
    _jointChanges.erase(joint);
    auto it = std::find(_joints.begin(), _joints.end(), joint);
    if (it == _joints.end()) return;
    placeJoint(joint, false);
    _joints.erase(it);
}

// ---- queries

namespace {

void collect_shape(cpShape* s, std::vector<PhysicsShape*>* out) {
    // One PhysicsShape can own several Chipmunk shapes, so the same shape may be collected more
    // than once.
    out->push_back(PhysicsShape::of(s));
}

// Hands the shapes a query found to the callback until it answers false. The callbacks run
// after Chipmunk's query, holding the shapes, so they may change the world.
void each_hit(PhysicsWorld& world, const std::vector<PhysicsShape*>& hits,
              const PhysicsQueryPointCallbackFunc& func, void* data) {
    Vector<PhysicsShape*> kept;
    // kept retains every hit shape, so a callback that removes bodies cannot free shapes still
    // waiting to be passed on.
    for (PhysicsShape* s : hits) kept.pushBack(s);
    for (PhysicsShape* s : kept)
        if (!func(world, *s, data)) break;
}

}  // namespace

void PhysicsWorld::queryPoint(PhysicsQueryPointCallbackFunc func, const Vec2& point, void* data) {
    // Non-finite points are refused before they reach Chipmunk; so is an empty callback.
    if (!func || !finite(point)) return;
    std::vector<PhysicsShape*> hits;
    cpSpacePointQuery(
        _cpSpace, cpv_of(point), 0.0, CP_SHAPE_FILTER_ALL,
        [](cpShape* s, cpVect, cpFloat, cpVect, void* out) {
            collect_shape(s, static_cast<std::vector<PhysicsShape*>*>(out));
        },
        &hits);
    each_hit(*this, hits, func, data);
}

void PhysicsWorld::queryRect(PhysicsQueryRectCallbackFunc func, const Rect& rect, void* data) {
    if (!func) return;
    const cpBB bb = cpBBNew(rect.getMinX(), rect.getMinY(), rect.getMaxX(), rect.getMaxY());
    // A rect with infinite or NaN bounds queries nothing.
    if (!std::isfinite(bb.l) || !std::isfinite(bb.b) || !std::isfinite(bb.r) ||
        !std::isfinite(bb.t))
        return;
    std::vector<PhysicsShape*> hits;
    cpSpaceBBQuery(
        _cpSpace, bb, CP_SHAPE_FILTER_ALL,
        [](cpShape* s, void* out) {
            collect_shape(s, static_cast<std::vector<PhysicsShape*>*>(out));
        },
        &hits);
    each_hit(*this, hits, func, data);
}

void PhysicsWorld::rayCast(PhysicsRayCastCallbackFunc func, const Vec2& start, const Vec2& end,
                           void* data) {
    // A ray of zero length finds nothing and calls nothing.
    if (!func || !finite(start) || !finite(end) || start == end) return;
    struct Hit {
        PhysicsShape* shape;
        cpVect normal;
        cpFloat alpha;
    };
    std::vector<Hit> hits;
    cpSpaceSegmentQuery(
        _cpSpace, cpv_of(start), cpv_of(end), 0.0, CP_SHAPE_FILTER_ALL,
        [](cpShape* s, cpVect, cpVect normal, cpFloat alpha, void* out) {
            static_cast<std::vector<Hit>*>(out)->push_back({PhysicsShape::of(s), normal, alpha});
        },
        &hits);
    Vector<PhysicsShape*> kept;
    // The hit shapes are held for the same reason as in each_hit.
    for (const Hit& h : hits) kept.pushBack(h.shape);
    for (const Hit& h : hits) {
        PhysicsRayCastInfo info;
        info.shape = h.shape;
        info.start = start;
        info.end = end;
        // Where along the ray it hit: Chipmunk answers a ray that starts inside a shape with
        // the fraction 0 but the ray's far end as its point.
        info.contact = start + (end - start) * static_cast<float>(h.alpha);
        info.normal = vec2_of(h.normal);
        info.fraction = static_cast<float>(h.alpha);
        info.data = data;
        if (!func(*this, info, data)) break;
    }
}

Vector<PhysicsShape*> PhysicsWorld::getShapes(const Vec2& point) const {
    Vector<PhysicsShape*> out;
    if (!finite(point)) return out;
    cpSpacePointQuery(
        _cpSpace, cpv_of(point), 0.0, CP_SHAPE_FILTER_ALL,
        [](cpShape* s, cpVect, cpFloat, cpVect, void* list) {
            auto* shapes = static_cast<Vector<PhysicsShape*>*>(list);
            PhysicsShape* shape = PhysicsShape::of(s);
            // Duplicates are skipped, because a shape with several Chipmunk pieces can be hit by
            // more than one of them.
            if (!shapes->contains(shape)) shapes->pushBack(shape);
        },
        &out);
    return out;
}

PhysicsShape* PhysicsWorld::getShape(const Vec2& point) const {
    if (!finite(point)) return nullptr;
    cpShape* s =
        cpSpacePointQueryNearest(_cpSpace, cpv_of(point), 0.0, CP_SHAPE_FILTER_ALL, nullptr);
    return s ? PhysicsShape::of(s) : nullptr;
}

// ---- stepping

void PhysicsWorld::setGravity(const Vec2& gravity) {
    if (!finite(gravity)) return;
    _gravity = gravity;
    cpSpaceSetGravity(_cpSpace, cpv_of(gravity));
}

void PhysicsWorld::setSubsteps(int steps) {
    // Zero or negative counts are ignored without a message.
    if (steps <= 0) return;
    if (steps > kMaxSubsteps) {
        log("PhysicsWorld::setSubsteps: %d substeps a frame are refused (at most %d)", steps,
            kMaxSubsteps);
        return;
    }
    _substeps = steps;
    // With several substeps the rate is forced to 1, so every frame steps.
    if (steps > 1) _updateRate = 1;
}

void PhysicsWorld::step(float delta) {
    if (_autoStep) {
        log("PhysicsWorld::step: the world steps itself with the frames; setAutoStep(false) first");
        return;
    }
    update(delta, true);
}

void PhysicsWorld::stepSpace(float dt) {
    // The negated test also rejects NaN; a zero or negative step is skipped.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    cpSpaceStep(_cpSpace, dt);
    runDeferred();
}

void PhysicsWorld::update(float delta, bool userCall) {
    // A listener calling step from inside a callback would otherwise step a locked space.
    if (cpSpaceIsLocked(_cpSpace)) {
        log("PhysicsWorld: a step asked for from inside the world's own step is refused");
        return;
    }
    // Changes queued outside a step, or left over from one, are applied before anything moves.
    runDeferred();
    if (!(delta >= FLT_EPSILON) || !std::isfinite(delta)) return;
    syncBodiesFromNodes();
    if (userCall) {
        stepSpace(delta);
    } else {
        _updateTime += delta;
        if (++_updateRateCount >= _updateRate) {
            // For example, with rate 2, speed 1, one substep and 1/60 frames, the second frame
            // steps 2/60 once. With three substeps and rate 1, each frame steps 1/180 three times.
            const float dt = _updateTime * _speed / static_cast<float>(_substeps);
            for (int i = 0; i < _substeps; ++i) stepSpace(dt);
            _updateRateCount = 0;
            _updateTime = 0.0f;
        }
    }
    debugDraw();
    // Nodes are updated last, so they show where the step left the bodies.
    syncNodesFromBodies();
}

// A body follows its node where the node's place or turn in the world changed since the last
// hand-over (the node or one of its parents moved or turned); its shapes take the node's scale
// in the world.
void PhysicsWorld::syncBodiesFromNodes() {
    for (PhysicsBody* body : _bodies) {
        Node* node = body->getNode();
        if (!node) continue;
        const Vec2 scale = node_world_scale(node);
        // Each shape gets the node's whole world scale every frame.
        for (PhysicsShape* shape : body->getShapes()) shape->setScale(scale.x, scale.y);
        const Vec2 world = node_world_position(node);
        // The body is set only when the node's world position differs from the one recorded at the
        // last hand-over, so a step's own motion is not overwritten.
        if (!body->nodeSynced || world != body->nodePosition) body->setPosition(world);
        // The rotation is the node's own plus its parents', the same sum stored back in
        // nodeRotation.
        const float rotation = node->getRotation() + parents_rotation(node);
        if (!body->nodeSynced || rotation != body->nodeRotation) body->setRotation(rotation);
        body->nodeSynced = true;
        body->nodePosition = world;
        body->nodeRotation = rotation;
    }
}

// Every node follows its body where the step moved or turned it: dynamic bodies, and the others
// moved by their velocities.
void PhysicsWorld::syncNodesFromBodies() {
    // The loop walks a copy of the list, so the walk stays valid if bodies change while nodes are
    // moved.
    const Vector<PhysicsBody*> bodies = _bodies;
    for (PhysicsBody* body : bodies) {
        Node* node = body->getNode();
        if (!node) continue;
        const Vec2 world = body->getPosition();
        if (world != body->nodePosition) {
            Node* parent = node->getParent();
            node->setPosition(parent ? parent->convertToNodeSpace(world) : world);
            // The position is recorded as the node actually holds it after conversion, so the next
            // syncBodiesFromNodes sees no change unless the node moves.
            body->nodePosition = node_world_position(node);
        }
        const float rotation = body->getRotation();
        if (rotation != body->nodeRotation) {
            const float parents = parents_rotation(node);
            node->setRotation(rotation - parents);
            // The rotation is recorded the same way, as the node's own plus its parents', matching
            // the sum syncBodiesFromNodes compares against.
            body->nodeRotation = node->getRotation() + parents;
        }
    }
}

}  // namespace cocos2d
