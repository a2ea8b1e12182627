// The debug drawing of a physics world: Chipmunk's debug walk of the space drawn into a DrawNode
// on the world's scene, redrawn after every step of the world.

#include <cmath>
#include <vector>

#include "2d/DrawNode.h"
#include "2d/Scene.h"
#include "physics/PhysicsHelper.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsWorld.h"

namespace cocos2d {

using namespace physics_detail;

namespace {

constexpr int kCircleSegments = 24;

Color4F color_of(cpSpaceDebugColor c) { return Color4F(c.r, c.g, c.b, c.a); }

DrawNode* node_of(cpDataPointer data) { return static_cast<DrawNode*>(data); }

// A circle as a filled polygon, with a radius marking the body's turn.
void draw_circle(cpVect pos, cpFloat angle, cpFloat radius, cpSpaceDebugColor outline,
                 cpSpaceDebugColor fill, cpDataPointer data) {
    const Vec2 centre = vec2_of(pos);
    const float r = static_cast<float>(radius);
    Vec2 rim[kCircleSegments];
    for (int i = 0; i < kCircleSegments; ++i) {
        const float a = 2.0f * static_cast<float>(M_PI) * static_cast<float>(i) / kCircleSegments;
        rim[i] = centre + Vec2(r * std::cos(a), r * std::sin(a));
    }
    node_of(data)->drawPolygon(rim, kCircleSegments, color_of(fill), 1.0f, color_of(outline));
    const Vec2 marker = centre + Vec2(r * static_cast<float>(std::cos(angle)),
                                      r * static_cast<float>(std::sin(angle)));
    node_of(data)->drawSegment(centre, marker, 1.0f, color_of(outline));
}

void draw_segment(cpVect a, cpVect b, cpSpaceDebugColor color, cpDataPointer data) {
    node_of(data)->drawSegment(vec2_of(a), vec2_of(b), 1.0f, color_of(color));
}

void draw_fat_segment(cpVect a, cpVect b, cpFloat radius, cpSpaceDebugColor outline,
                      cpSpaceDebugColor, cpDataPointer data) {
    const float r = radius > 0.0 ? static_cast<float>(radius) : 1.0f;
    node_of(data)->drawSegment(vec2_of(a), vec2_of(b), r, color_of(outline));
}

void draw_polygon(int count, const cpVect* verts, cpFloat, cpSpaceDebugColor outline,
                  cpSpaceDebugColor fill, cpDataPointer data) {
    std::vector<Vec2> points(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) points[i] = vec2_of(verts[i]);
    node_of(data)->drawPolygon(points.data(), count, color_of(fill), 1.0f, color_of(outline));
}

void draw_dot(cpFloat size, cpVect pos, cpSpaceDebugColor color, cpDataPointer data) {
    node_of(data)->drawDot(vec2_of(pos), static_cast<float>(size), color_of(color));
}

cpSpaceDebugColor fill_for_shape(cpShape*, cpDataPointer) { return {1.0f, 0.0f, 0.0f, 0.3f}; }

}  // namespace

void PhysicsWorld::setDebugDrawMask(int mask) {
    if (mask == DEBUGDRAW_NONE && _debugDraw) {
        _debugDraw->removeFromParent();
        _debugDraw->release();
        _debugDraw = nullptr;
    }
    _debugDrawMask = mask;
}

void PhysicsWorld::debugDraw() {
    if (_debugDrawMask == DEBUGDRAW_NONE || !_scene) return;
    if (!_debugDraw) {
        _debugDraw = DrawNode::create();
        if (!_debugDraw) return;
        _debugDraw->retain();
    }
    // The drawing goes with the scene's children (removeAllChildren): it comes back while the
    // mask asks for it.
    if (_debugDraw->getParent() != _scene) {
        if (_debugDraw->getParent()) _debugDraw->removeFromParent();
        _scene->addChild(_debugDraw);
    }
    int flags = 0;
    if (_debugDrawMask & DEBUGDRAW_SHAPE) flags |= CP_SPACE_DEBUG_DRAW_SHAPES;
    if (_debugDrawMask & DEBUGDRAW_JOINT) flags |= CP_SPACE_DEBUG_DRAW_CONSTRAINTS;
    if (_debugDrawMask & DEBUGDRAW_CONTACT) flags |= CP_SPACE_DEBUG_DRAW_COLLISION_POINTS;
    cpSpaceDebugDrawOptions options = {
        draw_circle,
        draw_segment,
        draw_fat_segment,
        draw_polygon,
        draw_dot,
        static_cast<cpSpaceDebugDrawFlags>(flags),
        {1.0f, 0.0f, 0.0f, 1.0f},  // shape outlines
        fill_for_shape,
        {0.0f, 1.0f, 0.0f, 1.0f},  // joints
        {1.0f, 0.0f, 0.0f, 1.0f},  // contact points
        _debugDraw,
    };
    // Joints between two still bodies are kept out of the space, yet drawn: they join it for
    // the drawing only.
    std::vector<cpConstraint*> still;
    if (_debugDrawMask & DEBUGDRAW_JOINT) {
        for (PhysicsJoint* joint : _joints) {
            if (!joint->isEnabled() || !bodiesInSpace(joint) || !betweenStillBodies(joint))
                continue;
            for (cpConstraint* c : joint->cpConstraints()) {
                if (cpConstraintGetSpace(c)) continue;
                cpSpaceAddConstraint(_cpSpace, c);
                still.push_back(c);
            }
        }
    }
    _debugDraw->clear();
    cpSpaceDebugDraw(_cpSpace, &options);
    for (cpConstraint* c : still) cpSpaceRemoveConstraint(_cpSpace, c);
}

}  // namespace cocos2d
