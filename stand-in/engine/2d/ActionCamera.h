#pragma once
// Camera actions: an action that moves the viewpoint (eye, centre, up) of its target, and the
// orbit around the centre in spherical coordinates. The viewpoint turns the target about its
// anchor point (its additional transform is the view from the eye towards the centre).

#include <cfloat>

#include "2d/ActionInterval.h"
#include "math/Vec3.h"

namespace cocos2d {

class ActionCamera : public ActionInterval {
public:
    ActionCamera() = default;

    const Vec3& getEye() const { return _eye; }
    void setEye(const Vec3& eye);
    void setEye(float x, float y, float z);
    const Vec3& getCenter() const { return _center; }
    void setCenter(const Vec3& center);
    const Vec3& getUp() const { return _up; }
    void setUp(const Vec3& up);

    ActionCamera* clone() const override;
    // The viewpoint's move backwards in time (a still one: its clone).
    ActionCamera* reverse() const override { return clone(); }

protected:
    // Sets the target's additional transform to the view from the eye.
    void updateTransform();

    Vec3 _center{0.0f, 0.0f, 0.0f};
    Vec3 _eye{0.0f, 0.0f, FLT_EPSILON};
    Vec3 _up{0.0f, 1.0f, 0.0f};
};

class OrbitCamera : public ActionCamera {
public:
    // Angles in degrees; the radius and both angles change by their deltas over the duration.
    static OrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ,
                               float deltaAngleZ, float angleX, float deltaAngleX);

    // The eye's position around the centre: its distance, its angle from the z axis and its
    // angle in the x-y plane (radians). A zero distance reads as the smallest float.
    void sphericalRadius(float* radius, float* zenith, float* azimuth) const;

    OrbitCamera* clone() const override;
    // The orbit from its end back to its start.
    OrbitCamera* reverse() const override;
    // Angles and radius not given (not a number) are taken from the eye's current place.
    void startWithTarget(Node* target) override;
    void update(float time) override;

    float getRadius() const { return _radius; }
    float getDeltaRadius() const { return _deltaRadius; }
    float getAngleZ() const { return _angleZ; }
    float getDeltaAngleZ() const { return _deltaAngleZ; }
    float getAngleX() const { return _angleX; }
    float getDeltaAngleX() const { return _deltaAngleX; }

private:
    float _radius = 0.0f, _deltaRadius = 0.0f;
    float _angleZ = 0.0f, _deltaAngleZ = 0.0f;
    float _angleX = 0.0f, _deltaAngleX = 0.0f;
};

}  // namespace cocos2d
