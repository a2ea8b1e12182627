#pragma once
// Camera actions: an action that sets its target's view (eye, centre, up) as the target's
// additional transform, turning it about its anchor point; and the orbit of the eye around the
// centre in spherical coordinates over the duration.

#include <cfloat>

#include "2d/ActionInterval.h"
#include "math/Vec3.h"

namespace cocos2d {

class ActionCamera : public ActionInterval {
public:
    ActionCamera() = default;

    void startWithTarget(Node* target) override;
    // A camera action with the same view and duration.
    ActionCamera* clone() const override;
    // Plays a copy backward in time.
    ActionInterval* reverse() const override;

    const Vec3& getEye() const { return _eye; }
    void setEye(const Vec3& eye);
    void setEye(float x, float y, float z);
    const Vec3& getCenter() const { return _center; }
    void setCenter(const Vec3& center);
    const Vec3& getUp() const { return _up; }
    void setUp(const Vec3& up);

protected:
    // The look from the eye at the centre, about the target's anchor point, as the target's
    // additional transform (nothing before the action has a target).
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

    void startWithTarget(Node* target) override;
    void update(float t) override;
    OrbitCamera* clone() const override;

    // The eye's position around the centre: its distance, its angle from the z axis and its
    // angle in the x-y plane (radians). A zero distance reads as the smallest float.
    void sphericalRadius(float* radius, float* zenith, float* azimuth) const;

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
    // In radians: the start angles (set when the action starts) and their changes.
    float _radZ = 0.0f, _radDeltaZ = 0.0f;
    float _radX = 0.0f, _radDeltaX = 0.0f;
};

}  // namespace cocos2d
