#pragma once
// The physics world of a scene, on a Chipmunk space. The director's frames step it: each frame
// adds its time; every updateRate-th frame steps the space substeps times over that time scaled
// by the speed. Bodies come from the nodes of the scene (or the world's own calls). Shapes collide
// where each one's category is in the other's collision mask, or where they share a positive
// group; contacts between shapes whose category and contact-test masks meet (colliding or not)
// are dispatched to the contact listeners as PhysicsContact events, whose answers decide whether
// a collision goes on.

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "base/Vector.h"
#include "math/Rect.h"
#include "math/Vec2.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsRayCastInfo.h"

struct cpSpace;

namespace cocos2d {

class DrawNode;
class PhysicsJoint;
class PhysicsWorld;
class Scene;

using PhysicsQueryPointCallbackFunc = std::function<bool(PhysicsWorld&, PhysicsShape&, void*)>;
using PhysicsQueryRectCallbackFunc = PhysicsQueryPointCallbackFunc;
using PhysicsRayCastCallbackFunc =
    std::function<bool(PhysicsWorld&, const PhysicsRayCastInfo&, void*)>;

// The class scripts know for the debug drawing of a world (the world draws through a DrawNode).
class PhysicsDebugDraw {
public:
    virtual ~PhysicsDebugDraw() = default;
};

class PhysicsWorld {
public:
    static constexpr int DEBUGDRAW_NONE = 0x00;
    static constexpr int DEBUGDRAW_SHAPE = 0x01;
    static constexpr int DEBUGDRAW_JOINT = 0x02;
    static constexpr int DEBUGDRAW_CONTACT = 0x08;
    static constexpr int DEBUGDRAW_ALL = DEBUGDRAW_SHAPE | DEBUGDRAW_JOINT | DEBUGDRAW_CONTACT;
    static constexpr int kMaxSubsteps = 1000;

    explicit PhysicsWorld(Scene* scene);
    virtual ~PhysicsWorld();

    void addBody(PhysicsBody* body);
    void removeBody(PhysicsBody* body);
    void removeBody(int tag);
    void removeAllBodies();
    // Adds a joint, which holds while both its bodies are in this world: bodies in no world yet
    // (a scene built before it runs) are waited for; a joint or bodies of another world are
    // refused (logged). Inside a step, adding and removing wait for its end, where the last
    // asked for holds.
    void addJoint(PhysicsJoint* joint);
    void removeJoint(PhysicsJoint* joint, bool destroy = true);
    void removeAllJoints(bool destroy = true);

    void rayCast(PhysicsRayCastCallbackFunc func, const Vec2& start, const Vec2& end, void* data);
    void queryRect(PhysicsQueryRectCallbackFunc func, const Rect& rect, void* data);
    void queryPoint(PhysicsQueryPointCallbackFunc func, const Vec2& point, void* data);
    Vector<PhysicsShape*> getShapes(const Vec2& point) const;
    PhysicsShape* getShape(const Vec2& point) const;
    const Vector<PhysicsBody*>& getAllBodies() const { return _bodies; }
    PhysicsBody* getBody(int tag) const;
    Scene* getScene() const { return _scene; }

    Vec2 getGravity() const { return _gravity; }
    void setGravity(const Vec2& gravity);
    // A negative speed is ignored.
    void setSpeed(float speed) {
        if (speed >= 0.0f) _speed = speed;
    }
    float getSpeed() const { return _speed; }
    // A rate of 0 or less is ignored.
    void setUpdateRate(int rate) {
        if (rate > 0) _updateRate = rate;
    }
    int getUpdateRate() const { return _updateRate; }
    // Steps of the space per update; 1 to kMaxSubsteps, others are refused (more would hold up
    // every frame).
    void setSubsteps(int steps);
    int getSubsteps() const { return _substeps; }
    // What the world draws over its scene after each step: shapes (red), joints (green) and
    // contact points (red), by the DEBUGDRAW_ bits; DEBUGDRAW_NONE takes the drawing away.
    void setDebugDrawMask(int mask);
    int getDebugDrawMask() const { return _debugDrawMask; }
    void setAutoStep(bool autoStep) { _autoStep = autoStep; }
    bool isAutoStep() const { return _autoStep; }
    // Steps by delta at once (for worlds that do not step themselves).
    void step(float delta);
    // The frame's step (userCall false) or a step asked for by the game (true); refused inside
    // a step (from its contact callbacks).
    void update(float delta, bool userCall = false);

    // ---- for bodies, shapes, joints and the scene
    // Runs the change now, or after the running step when the space is in one.
    void whenUnlocked(PhysicsBody* body, std::function<void()> change);
    void shapeAdded(PhysicsShape* shape);
    void shapeRemoved(PhysicsShape* shape);
    void bodyEnableChanged(PhysicsBody* body);
    void jointEnableChanged(PhysicsJoint* joint);
    void jointDestroyed(PhysicsJoint* joint);
    cpSpace* getSpace() const { return _cpSpace; }

private:
    void stepSpace(float dt);
    void runDeferred();
    void placeBody(PhysicsBody* body, bool inSpace);
    void placeJoint(PhysicsJoint* joint, bool inSpace);
    bool bodiesInSpace(PhysicsJoint* joint) const;
    // Neither body is dynamic: the joint stays out of the space (the solver cannot take it).
    static bool betweenStillBodies(PhysicsJoint* joint);
    struct JointChange {
        bool add;
        bool destroy;
    };
    void changeJoint(PhysicsJoint* joint, JointChange change);
    void syncBodiesFromNodes();
    void syncNodesFromBodies();
    void debugDraw();

    cpSpace* _cpSpace = nullptr;
    Scene* _scene = nullptr;
    Vector<PhysicsBody*> _bodies;
    std::vector<PhysicsJoint*> _joints;
    // Joint changes asked for inside the running step, the last one for each joint.
    std::map<PhysicsJoint*, JointChange> _jointChanges;
    std::vector<std::pair<PhysicsBody*, std::function<void()>>> _deferred;
    Vec2 _gravity{0.0f, -98.0f};
    float _speed = 1.0f;
    int _updateRate = 1;
    int _updateRateCount = 0;
    float _updateTime = 0.0f;
    int _substeps = 1;
    int _debugDrawMask = DEBUGDRAW_NONE;
    DrawNode* _debugDraw = nullptr;  // retained; put back on the scene at each step that draws
    bool _autoStep = true;
};

}  // namespace cocos2d
