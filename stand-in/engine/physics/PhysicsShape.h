#pragma once
// Collision shapes of physics bodies, on Chipmunk shapes. A shape keeps its geometry relative to
// its body (offset, points), its material and its collision masks; its mass and moment come
// from the material's density and its area. Until it is added to a body it stands on a static
// body at the origin.

#include <vector>

#include "base/Ref.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "physics/PhysicsMaterial.h"

struct cpBody;
struct cpShape;

namespace cocos2d {

class PhysicsBody;

// The engine's "infinite" mass, moment and limit.
extern const float PHYSICS_INFINITY;

class PhysicsShape : public Ref {
public:
    enum class Type { UNKNOWN, CIRCLE, BOX, POLYGON, EDGESEGMENT, EDGEBOX, EDGEPOLYGON, EDGECHAIN };

    ~PhysicsShape() override;

    PhysicsBody* getBody() const { return _body; }
    Type getType() const { return _type; }
    float getArea() const { return _area; }
    float getMoment() const { return _moment; }
    void setMoment(float moment);
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    float getMass() const { return _mass; }
    void setMass(float mass);
    float getDensity() const { return _material.density; }
    void setDensity(float density);
    float getRestitution() const { return _material.restitution; }
    void setRestitution(float restitution);
    float getFriction() const { return _material.friction; }
    void setFriction(float friction);
    const PhysicsMaterial& getMaterial() const { return _material; }
    void setMaterial(const PhysicsMaterial& material);

    virtual float calculateDefaultMoment() { return 0.0f; }
    virtual Vec2 getOffset() { return Vec2::ZERO; }
    virtual Vec2 getCenter() { return getOffset(); }
    // True when the world point lies inside the shape (on its body where it stands now).
    bool containsPoint(const Vec2& point) const;

    // Moves the points so that their centroid lies on center.
    static void recenterPoints(Vec2* points, int count, const Vec2& center = Vec2::ZERO);
    // The centroid of the polygon; the zero point for no points.
    static Vec2 getPolyonCenter(const Vec2* points, int count);

    void setCategoryBitmask(int bitmask) { _categoryBitmask = bitmask; }
    int getCategoryBitmask() const { return _categoryBitmask; }
    void setContactTestBitmask(int bitmask) { _contactTestBitmask = bitmask; }
    int getContactTestBitmask() const { return _contactTestBitmask; }
    void setCollisionBitmask(int bitmask) { _collisionBitmask = bitmask; }
    int getCollisionBitmask() const { return _collisionBitmask; }
    void setGroup(int group);
    int getGroup() const { return _group; }

    // ---- for the body and the world
    // Scales the geometry (offset, radius, points) to the scale of the body's node in the world;
    // a scale near zero, which would leave no geometry to scale back, is passed over.
    void setScale(float scaleX, float scaleY);
    const std::vector<cpShape*>& cpShapes() const { return _cpShapes; }
    void attachTo(PhysicsBody* body);  // null: back to the origin body
    static PhysicsShape* of(const cpShape* shape);

protected:
    PhysicsShape() = default;
    // Takes a Chipmunk shape made on originBody() and gives it this shape's material and masks.
    void addCpShape(cpShape* shape);
    // Area and default moment from the geometry; sets the mass from the density.
    void settle(float area, const PhysicsMaterial& material);
    void updateFilter();
    // Multiplies the geometry by these factors.
    virtual void rescale(float, float) {}
    // The area of the geometry as it stands; edges have none.
    virtual float geometryArea() const { return _area; }
    static cpBody* originBody();

    std::vector<cpShape*> _cpShapes;
    PhysicsBody* _body = nullptr;
    Type _type = Type::UNKNOWN;
    float _area = 0.0f;
    float _mass = 0.0f;
    float _moment = 0.0f;
    PhysicsMaterial _material;
    int _tag = 0;
    int _categoryBitmask = -1;
    int _contactTestBitmask = 0;
    int _collisionBitmask = -1;
    int _group = 0;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
};

class PhysicsShapeCircle : public PhysicsShape {
public:
    static PhysicsShapeCircle* create(float radius, const PhysicsMaterial& material = {},
                                      const Vec2& offset = Vec2::ZERO);
    static float calculateArea(float radius);
    static float calculateMoment(float mass, float radius, const Vec2& offset = Vec2::ZERO);
    float calculateDefaultMoment() override;
    float getRadius() const;
    Vec2 getOffset() override;

protected:
    void rescale(float fx, float fy) override;
    float geometryArea() const override { return calculateArea(getRadius()); }
};

class PhysicsShapePolygon : public PhysicsShape {
public:
    static PhysicsShapePolygon* create(const Vec2* points, int count,
                                       const PhysicsMaterial& material = {},
                                       const Vec2& offset = Vec2::ZERO);
    static float calculateArea(const Vec2* points, int count);
    static float calculateMoment(float mass, const Vec2* points, int count,
                                 const Vec2& offset = Vec2::ZERO);
    float calculateDefaultMoment() override;
    // The point at index; the zero point outside 0..getPointsCount()-1.
    Vec2 getPoint(int index) const;
    void getPoints(Vec2* outPoints) const;
    int getPointsCount() const;
    Vec2 getCenter() override;

protected:
    void rescale(float fx, float fy) override;
    float geometryArea() const override;
    bool initPolygon(const Vec2* points, int count, const PhysicsMaterial& material,
                     const Vec2& offset, Type type);
};

class PhysicsShapeBox : public PhysicsShapePolygon {
public:
    static PhysicsShapeBox* create(const Size& size, const PhysicsMaterial& material = {},
                                   const Vec2& offset = Vec2::ZERO);
    Size getSize() const { return _size; }
    Vec2 getOffset() override { return getCenter(); }

protected:
    void rescale(float fx, float fy) override;

private:
    Size _size;
};

// The edge kinds: static segments with a border (their radius); mass and moment are infinite.
class PhysicsShapeEdgeSegment : public PhysicsShape {
public:
    static PhysicsShapeEdgeSegment* create(const Vec2& a, const Vec2& b,
                                           const PhysicsMaterial& material = {}, float border = 1);
    Vec2 getPointA() const;
    Vec2 getPointB() const;
    Vec2 getCenter() override;

protected:
    void rescale(float fx, float fy) override;
};

class PhysicsShapeEdgePolygon : public PhysicsShape {
public:
    static PhysicsShapeEdgePolygon* create(const Vec2* points, int count,
                                           const PhysicsMaterial& material = {}, float border = 1);
    Vec2 getCenter() override;
    void getPoints(Vec2* outPoints) const;
    int getPointsCount() const;

protected:
    void rescale(float fx, float fy) override;
    bool initEdges(const Vec2* points, int count, bool closed, const PhysicsMaterial& material,
                   float border, Type type);
};

class PhysicsShapeEdgeBox : public PhysicsShapeEdgePolygon {
public:
    static PhysicsShapeEdgeBox* create(const Size& size, const PhysicsMaterial& material = {},
                                       float border = 0, const Vec2& offset = Vec2::ZERO);
    Vec2 getOffset() override { return getCenter(); }
};

class PhysicsShapeEdgeChain : public PhysicsShapeEdgePolygon {
public:
    static PhysicsShapeEdgeChain* create(const Vec2* points, int count,
                                         const PhysicsMaterial& material = {}, float border = 1);
};

}  // namespace cocos2d
