/*
 * Builds collision shapes on Chipmunk shapes and keeps each shape's area, density, mass and moment
 * consistent with one another and with the body it is on. Each factory makes a subclass, adds one
 * or more cpShapes built against a shared static origin body, then calls settle to store the area
 * and apply the material; a failed check deletes the shape and returns null. attachTo later moves
 * every cpShape onto the body's cpBody. The mass and moment setters pass their change to the body
 * as a delta, subtracting the old value and adding the new one, so the stored values must always
 * equal what the shape has given the body. Scaling rewrites the Chipmunk geometry in place and
 * then recomputes area and mass.
 */
#include "physics/PhysicsShape.h"

#include <chipmunk/chipmunk.h>
#include <chipmunk/chipmunk_unsafe.h>

#include <algorithm>
#include <cfloat>
#include <new>

#include "physics/PhysicsBody.h"
#include "physics/PhysicsHelper.h"

namespace cocos2d {

using namespace physics_detail;

// Marks infinite mass, density and moment; the code tests for it by exact equality, so only this
// exact value counts as infinite.
const float PHYSICS_INFINITY = FLT_MAX;

namespace {

// Ends every factory: a null allocation gives null; a failed check deletes the shape, and the
// destructor frees any cpShapes already added; otherwise the shape is autoreleased and returned.
template <class T>
T* autoreleased(T* shape, bool ok) {
    if (!shape) return nullptr;
    if (!ok) {
        delete shape;
        return nullptr;
    }
    shape->autorelease();
    return shape;
}

// A negative count gives an empty vector and no loop; the offset is added to each point, so the
// geometry is stored already shifted.
std::vector<cpVect> cp_points(const Vec2* points, int count, const Vec2& offset) {
    std::vector<cpVect> out(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) out[i] = cpv_of(points[i] + offset);
    return out;
}

cpVect scaled(cpVect v, float fx, float fy) { return cpv(v.x * fx, v.y * fy); }

// Only the endpoints move; the segment's border radius keeps its size.
void scale_segment(cpShape* s, float fx, float fy) {
    cpSegmentShapeSetEndpoints(s, scaled(cpSegmentShapeGetA(s), fx, fy),
                               scaled(cpSegmentShapeGetB(s), fx, fy));
}

// Below this a scale is taken as none: the geometry would collapse and could not grow back.
constexpr float kSmallestScale = 1e-4f;

// One NaN or infinite coordinate rejects the whole outline.
bool finite_points(const Vec2* points, int count) {
    for (int i = 0; i < count; ++i)
        if (!finite(points[i])) return false;
    return true;
}

}  // namespace

// ---- PhysicsShape

PhysicsShape::~PhysicsShape() {
    // The shape owns each cpShape it added and frees all of them.
    for (cpShape* s : _cpShapes) cpShapeFree(s);
}

// One static body is shared by every shape not on a body, so cpShapes always have a body; it is
// made on the first call.
cpBody* PhysicsShape::originBody() {
    static cpBody* body = cpBodyNewStatic();
    return body;
}

// Works only on cpShapes that went through addCpShape, which stores the owner as user data.
PhysicsShape* PhysicsShape::of(const cpShape* shape) {
    return static_cast<PhysicsShape*>(cpShapeGetUserData(shape));
}

void PhysicsShape::addCpShape(cpShape* shape) {
    cpShapeSetUserData(shape, this);
    _cpShapes.push_back(shape);
    // Gives the new cpShape the filter for the current group, as shapes already present have it.
    updateFilter();
}

// The area must be set before setDensity, which derives the mass from it; the cpShapes must
// already exist so restitution and friction reach them.
void PhysicsShape::settle(float area, const PhysicsMaterial& material) {
    _area = area;
    setRestitution(material.restitution);
    setFriction(material.friction);
    setDensity(material.density);
}

void PhysicsShape::attachTo(PhysicsBody* body) {
    _body = body;
    // A null body moves the cpShapes back onto the origin body.
    cpBody* cp = body ? body->getCPBody() : originBody();
    for (cpShape* s : _cpShapes) cpShapeSetBody(s, cp);
}

void PhysicsShape::setScale(float scaleX, float scaleY) {
    // The negated comparisons also reject NaN; a repeated scale is a no-op. Negative scales pass,
    // since only their size is checked.
    if (!(std::abs(scaleX) >= kSmallestScale) || !(std::abs(scaleY) >= kSmallestScale) ||
        !finite(scaleX) || !finite(scaleY) || (scaleX == _scaleX && scaleY == _scaleY))
        return;
    // Geometry is scaled by the ratio to the current scale: going from 2 to 3 multiplies by 1.5.
    rescale(scaleX / _scaleX, scaleY / _scaleY);
    _scaleX = scaleX;
    _scaleY = scaleY;
    // The area follows the geometry, and the mass (with its moment, on the body too) the area at
    // the shape's density: a shape twice as wide weighs twice as much.
    const float area = geometryArea();
    if (area == _area) return;
    _area = area;
    // Edge shapes and shapes of infinite density keep their infinite mass. Example: a 10 by 10 box
    // at density 2 weighs 200; setScale(2, 1) from (1, 1) gives area 200 and mass 400.
    if (_mass != PHYSICS_INFINITY && _material.density != PHYSICS_INFINITY)
        setMass(_material.density * area);
}

void PhysicsShape::setMass(float mass) {
    // Negative masses and NaN are ignored.
    if (!(mass >= 0.0f)) return;
    if (_body) {
        // The old mass comes off the body before the new one goes on, so the body's total stays
        // the sum of its shapes.
        _body->addMass(-_mass);
        _body->addMass(mass);
    }
    _mass = mass;
    if (mass == PHYSICS_INFINITY) {
        _material.density = PHYSICS_INFINITY;
    } else if (_area > 0.0f) {
        _material.density = mass / _area;
    }
    // The moment follows the mass, on the body too: a body kept the old one, and lost the new
    // one's worth when the shape left it.
    const float moment = calculateDefaultMoment();
    if (_body) {
        _body->addMoment(-_moment);
        _body->addMoment(moment);
    }
    _moment = moment;
}

// Sets the moment directly, with the same delta on the body; the mass is left as it is, and the
// next setMass overwrites this value.
void PhysicsShape::setMoment(float moment) {
    if (!(moment >= 0.0f)) return;
    if (_body) {
        _body->addMoment(-_moment);
        _body->addMoment(moment);
    }
    _moment = moment;
}

void PhysicsShape::setDensity(float density) {
    // A negative density or NaN is ignored.
    if (!(density >= 0.0f)) return;
    _material.density = density;
    if (density == PHYSICS_INFINITY) {
        setMass(PHYSICS_INFINITY);
    } else if (_area > 0.0f) {
        setMass(density * _area);
    }
}

// Chipmunk stops on a negative restitution or friction: those (and NaN) are ignored.
void PhysicsShape::setRestitution(float restitution) {
    if (!(restitution >= 0.0f)) return;
    _material.restitution = restitution;
    for (cpShape* s : _cpShapes) cpShapeSetElasticity(s, restitution);
}

void PhysicsShape::setFriction(float friction) {
    if (!(friction >= 0.0f)) return;
    _material.friction = friction;
    for (cpShape* s : _cpShapes) cpShapeSetFriction(s, friction);
}

void PhysicsShape::setMaterial(const PhysicsMaterial& material) {
    // Density goes through setDensity, so the mass and moment follow it as well.
    setDensity(material.density);
    setRestitution(material.restitution);
    setFriction(material.friction);
}

bool PhysicsShape::containsPoint(const Vec2& point) const {
    for (cpShape* s : _cpShapes) {
        // A shape outside any space may have a stale bounding box, so it is recomputed from its
        // body before the query.
        if (!cpShapeGetSpace(s)) cpShapeCacheBB(s);
        cpPointQueryInfo info;
        // Chipmunk gives a signed distance: zero or less means inside or on the edge. A hit on any
        // one of several segments counts as a hit.
        if (cpShapePointQuery(s, cpv_of(point), &info) <= 0.0) return true;
    }
    return false;
}

void PhysicsShape::recenterPoints(Vec2* points, int count, const Vec2& center) {
    if (!points || count <= 0) return;
    // Moves the points so their center lands on center. Example: centroid (1, 1) and center (0, 0)
    // shift every point by (-1, -1).
    const Vec2 shift = center - getPolyonCenter(points, count);
    for (int i = 0; i < count; ++i) points[i] = points[i] + shift;
}

Vec2 PhysicsShape::getPolyonCenter(const Vec2* points, int count) {
    if (!points || count <= 0) return Vec2::ZERO;
    const std::vector<cpVect> cp = cp_points(points, count, Vec2::ZERO);
    // Fewer than three points, or an outline of zero area, has no centroid, so the mean is used
    // instead: (0, 0) and (2, 4) give (1, 2).
    if (count < 3 || cpAreaForPoly(count, cp.data(), 0.0) == 0.0) {
        Vec2 sum;  // a degenerate polygon: the mean of its points
        for (int i = 0; i < count; ++i) sum = sum + points[i];
        return Vec2(sum.x / count, sum.y / count);
    }
    return vec2_of(cpCentroidForPoly(count, cp.data()));
}

void PhysicsShape::setGroup(int group) {
    _group = group;
    updateFilter();
}

void PhysicsShape::updateFilter() {
    // A negative group keeps its members from ever meeting; the masks and positive groups are
    // the world's to weigh when shapes begin to touch (see PhysicsWorld).
    const cpGroup group = _group < 0 ? static_cast<cpGroup>(static_cast<unsigned>(_group)) : 0;
    const cpShapeFilter filter = cpShapeFilterNew(group, CP_ALL_CATEGORIES, CP_ALL_CATEGORIES);
    for (cpShape* s : _cpShapes) cpShapeSetFilter(s, filter);
}

// ---- circle

PhysicsShapeCircle* PhysicsShapeCircle::create(float radius, const PhysicsMaterial& material,
                                               const Vec2& offset) {
    auto* shape = new (std::nothrow) PhysicsShapeCircle();
    // A zero radius passes and makes a circle with no area; a negative or non-finite radius or
    // offset fails.
    const bool ok = shape && finite(radius) && radius >= 0.0f && finite(offset);
    if (ok) {
        shape->_type = Type::CIRCLE;
        shape->addCpShape(cpCircleShapeNew(originBody(), radius, cpv_of(offset)));
        shape->settle(calculateArea(radius), material);
    }
    return autoreleased(shape, ok);
}

float PhysicsShapeCircle::calculateArea(float radius) {
    // Chipmunk gives pi times r squared: radius 2 gives about 12.57.
    return static_cast<float>(cpAreaForCircle(0.0, radius));
}

float PhysicsShapeCircle::calculateMoment(float mass, float radius, const Vec2& offset) {
    // Infinite mass short-circuits, because Chipmunk would multiply infinity into the moment.
    if (mass == PHYSICS_INFINITY) return PHYSICS_INFINITY;
    // A solid disc about the body's origin: mass 2, radius 1 and no offset give moment 1; an
    // offset adds mass times its squared length.
    return static_cast<float>(cpMomentForCircle(mass, 0.0, radius, cpv_of(offset)));
}

float PhysicsShapeCircle::calculateDefaultMoment() {
    return calculateMoment(_mass, getRadius(), getOffset());
}

float PhysicsShapeCircle::getRadius() const {
    // A circle always holds exactly one cpShape, so front is its geometry.
    return static_cast<float>(cpCircleShapeGetRadius(_cpShapes.front()));
}

Vec2 PhysicsShapeCircle::getOffset() { return vec2_of(cpCircleShapeGetOffset(_cpShapes.front())); }

// A circle stays round: its radius takes the horizontal factor.
void PhysicsShapeCircle::rescale(float fx, float fy) {
    cpShape* s = _cpShapes.front();
    cpCircleShapeSetOffset(s, scaled(cpCircleShapeGetOffset(s), fx, fy));
    // Example: radius 3 with fx -2 and fy 5 becomes radius 6, while the offset takes both factors.
    cpCircleShapeSetRadius(s, cpCircleShapeGetRadius(s) * std::abs(fx));
}

// ---- polygon and box

bool PhysicsShapePolygon::initPolygon(const Vec2* points, int count,
                                      const PhysicsMaterial& material, const Vec2& offset,
                                      Type type) {
    // Rejects a null or short outline and any non-finite input before Chipmunk sees it.
    if (!points || count < 3 || !finite_points(points, count) || !finite(offset)) return false;
    const std::vector<cpVect> cp = cp_points(points, count, offset);
    _type = type;
    // Chipmunk's polygons are convex and wind counter-clockwise: it takes the hull, whose area
    // (not that of a concave or crossing outline) gives the mass.
    addCpShape(cpPolyShapeNew(originBody(), count, cp.data(), cpTransformIdentity, 0.0));
    // The area is read back from Chipmunk's hull, whose point count can differ from the count
    // given.
    settle(geometryArea(), material);
    return true;
}

float PhysicsShapePolygon::geometryArea() const {
    // Reads the hull back from Chipmunk, so any concave input points have already been dropped.
    std::vector<Vec2> hull(static_cast<size_t>(getPointsCount()));
    getPoints(hull.data());
    return calculateArea(hull.data(), static_cast<int>(hull.size()));
}

PhysicsShapePolygon* PhysicsShapePolygon::create(const Vec2* points, int count,
                                                 const PhysicsMaterial& material,
                                                 const Vec2& offset) {
    auto* shape = new (std::nothrow) PhysicsShapePolygon();
    const bool ok = shape && shape->initPolygon(points, count, material, offset, Type::POLYGON);
    return autoreleased(shape, ok);
}

float PhysicsShapePolygon::calculateArea(const Vec2* points, int count) {
    // Fewer than three points enclose nothing, so the area is 0.
    if (!points || count < 3) return 0.0f;
    const std::vector<cpVect> cp = cp_points(points, count, Vec2::ZERO);
    // Either winding has the same area.
    return std::abs(static_cast<float>(cpAreaForPoly(count, cp.data(), 0.0)));
}

float PhysicsShapePolygon::calculateMoment(float mass, const Vec2* points, int count,
                                           const Vec2& offset) {
    if (mass == PHYSICS_INFINITY) return PHYSICS_INFINITY;
    // Fewer than three points give moment 0.
    if (!points || count < 3) return 0.0f;
    const std::vector<cpVect> cp = cp_points(points, count, Vec2::ZERO);
    // The absolute value keeps the moment positive for either winding.
    return std::abs(
        static_cast<float>(cpMomentForPoly(mass, count, cp.data(), cpv_of(offset), 0.0)));
}

float PhysicsShapePolygon::calculateDefaultMoment() {
    std::vector<Vec2> points(static_cast<size_t>(getPointsCount()));
    getPoints(points.data());
    // The vertices already carry the offset given at creation, so the moment is taken about the
    // body's origin.
    return calculateMoment(_mass, points.data(), getPointsCount());
}

int PhysicsShapePolygon::getPointsCount() const { return cpPolyShapeGetCount(_cpShapes.front()); }

Vec2 PhysicsShapePolygon::getPoint(int index) const {
    // An index out of range gives the zero vector.
    if (index < 0 || index >= getPointsCount()) return Vec2::ZERO;
    return vec2_of(cpPolyShapeGetVert(_cpShapes.front(), index));
}

// The caller must provide getPointsCount slots; no bounds are checked.
void PhysicsShapePolygon::getPoints(Vec2* outPoints) const {
    for (int i = 0, n = getPointsCount(); i < n; ++i)
        outPoints[i] = vec2_of(cpPolyShapeGetVert(_cpShapes.front(), i));
}

void PhysicsShapePolygon::rescale(float fx, float fy) {
    cpShape* s = _cpShapes.front();
    std::vector<cpVect> verts(static_cast<size_t>(cpPolyShapeGetCount(s)));
    for (size_t i = 0; i < verts.size(); ++i)
        verts[i] = scaled(cpPolyShapeGetVert(s, static_cast<int>(i)), fx, fy);
    // A mirrored polygon winds the other way: Chipmunk takes the hull again.
    cpPolyShapeSetVerts(s, static_cast<int>(verts.size()), verts.data(), cpTransformIdentity);
}

void PhysicsShapeBox::rescale(float fx, float fy) {
    PhysicsShapePolygon::rescale(fx, fy);
    // The stored size follows the size of each factor, so a mirrored box keeps a positive size.
    _size = Size(_size.width * std::abs(fx), _size.height * std::abs(fy));
}

Vec2 PhysicsShapePolygon::getCenter() {
    std::vector<Vec2> points(static_cast<size_t>(getPointsCount()));
    // The center is the centroid of the current hull, offset included.
    getPoints(points.data());
    return getPolyonCenter(points.data(), getPointsCount());
}

PhysicsShapeBox* PhysicsShapeBox::create(const Size& size, const PhysicsMaterial& material,
                                         const Vec2& offset) {
    auto* shape = new (std::nothrow) PhysicsShapeBox();
    const float w = size.width / 2, h = size.height / 2;
    // The corners run counter-clockwise around the origin; initPolygon adds the offset.
    const Vec2 corners[4] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
    const bool ok = shape && shape->initPolygon(corners, 4, material, offset, Type::BOX);
    // The size is stored only on success, since a failed shape is deleted.
    if (ok) shape->_size = size;
    return autoreleased(shape, ok);
}

// ---- edges

PhysicsShapeEdgeSegment* PhysicsShapeEdgeSegment::create(const Vec2& a, const Vec2& b,
                                                         const PhysicsMaterial& material,
                                                         float border) {
    auto* shape = new (std::nothrow) PhysicsShapeEdgeSegment();
    const bool ok = shape && finite(a) && finite(b) && finite(border);
    if (ok) {
        shape->_type = Type::EDGESEGMENT;
        shape->addCpShape(cpSegmentShapeNew(originBody(), cpv_of(a), cpv_of(b), border));
        // Edges have no area, so settle leaves the mass alone. Mass and moment are then forced
        // infinite; no body is attached yet, so none needs a delta.
        shape->settle(0.0f, material);
        shape->_mass = PHYSICS_INFINITY;
        shape->_moment = PHYSICS_INFINITY;
    }
    return autoreleased(shape, ok);
}

Vec2 PhysicsShapeEdgeSegment::getPointA() const {
    return vec2_of(cpSegmentShapeGetA(_cpShapes.front()));
}

Vec2 PhysicsShapeEdgeSegment::getPointB() const {
    return vec2_of(cpSegmentShapeGetB(_cpShapes.front()));
}

void PhysicsShapeEdgeSegment::rescale(float fx, float fy) {
    scale_segment(_cpShapes.front(), fx, fy);
}

Vec2 PhysicsShapeEdgeSegment::getCenter() {
    const Vec2 a = getPointA(), b = getPointB();
    return Vec2((a.x + b.x) / 2, (a.y + b.y) / 2);
}

bool PhysicsShapeEdgePolygon::initEdges(const Vec2* points, int count, bool closed,
                                        const PhysicsMaterial& material, float border, Type type) {
    // Two points are the fewest an edge accepts; the border is the segment radius.
    if (!points || count < 2 || !finite_points(points, count) || !finite(border)) return false;
    _type = type;
    const int segments = closed ? count : count - 1;
    for (int i = 0; i < segments; ++i) {
        const Vec2& a = points[i];
        // The modulo closes the loop: four closed points give four segments, the last from the
        // fourth point back to the first. A chain of four gives three segments. Two closed points
        // give two overlapping segments.
        const Vec2& b = points[(i + 1) % count];
        addCpShape(cpSegmentShapeNew(originBody(), cpv_of(a), cpv_of(b), border));
    }
    settle(0.0f, material);
    _mass = PHYSICS_INFINITY;
    _moment = PHYSICS_INFINITY;
    return true;
}

PhysicsShapeEdgePolygon* PhysicsShapeEdgePolygon::create(const Vec2* points, int count,
                                                         const PhysicsMaterial& material,
                                                         float border) {
    auto* shape = new (std::nothrow) PhysicsShapeEdgePolygon();
    const bool ok =
        shape && shape->initEdges(points, count, true, material, border, Type::EDGEPOLYGON);
    return autoreleased(shape, ok);
}

int PhysicsShapeEdgePolygon::getPointsCount() const {
    // A closed outline has one segment per point; a chain one point more than segments.
    const int n = static_cast<int>(_cpShapes.size());
    return _type == Type::EDGECHAIN ? n + 1 : n;
}

void PhysicsShapeEdgePolygon::getPoints(Vec2* outPoints) const {
    int i = 0;
    // Each segment's start point is taken; a chain adds the end of its last segment.
    for (cpShape* s : _cpShapes) outPoints[i++] = vec2_of(cpSegmentShapeGetA(s));
    if (_type == Type::EDGECHAIN && !_cpShapes.empty())
        outPoints[i] = vec2_of(cpSegmentShapeGetB(_cpShapes.back()));
}

void PhysicsShapeEdgePolygon::rescale(float fx, float fy) {
    // Every segment is scaled on its own; the border radius is unchanged.
    for (cpShape* s : _cpShapes) scale_segment(s, fx, fy);
}

Vec2 PhysicsShapeEdgePolygon::getCenter() {
    std::vector<Vec2> points(static_cast<size_t>(getPointsCount()));
    getPoints(points.data());
    // A chain's points are treated as a closed outline when its center is found.
    return getPolyonCenter(points.data(), getPointsCount());
}

PhysicsShapeEdgeBox* PhysicsShapeEdgeBox::create(const Size& size, const PhysicsMaterial& material,
                                                 float border, const Vec2& offset) {
    auto* shape = new (std::nothrow) PhysicsShapeEdgeBox();
    const float w = size.width / 2, h = size.height / 2;
    // Unlike PhysicsShapeBox, the offset is added here, because initEdges takes none; these
    // corners wind clockwise.
    const Vec2 corners[4] = {Vec2(-w, -h) + offset, Vec2(-w, h) + offset, Vec2(w, h) + offset,
                             Vec2(w, -h) + offset};
    const bool ok = shape && shape->initEdges(corners, 4, true, material, border, Type::EDGEBOX);
    return autoreleased(shape, ok);
}

PhysicsShapeEdgeChain* PhysicsShapeEdgeChain::create(const Vec2* points, int count,
                                                     const PhysicsMaterial& material,
                                                     float border) {
    auto* shape = new (std::nothrow) PhysicsShapeEdgeChain();
    // Passing false leaves the chain open, so its last point is not joined back to the first.
    const bool ok =
        shape && shape->initEdges(points, count, false, material, border, Type::EDGECHAIN);
    return autoreleased(shape, ok);
}

}  // namespace cocos2d
