#include "2d/ActionCamera.h"

#include <cmath>
#include <new>

#include "standin/Journal.h"

namespace cocos2d {

// The setters are journaled, so tests can tell which overload a script reached.
void ActionCamera::setEye(const Vec3& eye) {
    standin::record("ActionCamera", "setEye", {standin::text(eye)});
    _eye = eye;
}

void ActionCamera::setEye(float x, float y, float z) {
    standin::record("ActionCamera", "setEye",
                    {standin::text(x), standin::text(y), standin::text(z)});
    _eye = Vec3(x, y, z);
}

void ActionCamera::setCenter(const Vec3& center) {
    standin::record("ActionCamera", "setCenter", {standin::text(center)});
    _center = center;
}

void ActionCamera::setUp(const Vec3& up) {
    standin::record("ActionCamera", "setUp", {standin::text(up)});
    _up = up;
}

OrbitCamera* OrbitCamera::create(float duration, float radius, float deltaRadius, float angleZ,
                                 float deltaAngleZ, float angleX, float deltaAngleX) {
    auto* orbit = new (std::nothrow) OrbitCamera();
    if (!orbit) return nullptr;
    orbit->initWithDuration(duration);
    orbit->_radius = radius;
    orbit->_deltaRadius = deltaRadius;
    orbit->_angleZ = angleZ;
    orbit->_deltaAngleZ = deltaAngleZ;
    orbit->_angleX = angleX;
    orbit->_deltaAngleX = deltaAngleX;
    orbit->autorelease();
    return orbit;
}

void OrbitCamera::sphericalRadius(float* radius, float* zenith, float* azimuth) const {
    const Vec3 d(_eye.x - _center.x, _eye.y - _center.y, _eye.z - _center.z);
    float r = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    float s = std::sqrt(d.x * d.x + d.y * d.y);
    if (s == 0.0f) s = FLT_EPSILON;
    if (r == 0.0f) r = FLT_EPSILON;
    *zenith = std::acos(d.z / r);
    *azimuth = d.x < 0 ? static_cast<float>(M_PI) - std::asin(d.y / s) : std::asin(d.y / s);
    *radius = r;
}

}  // namespace cocos2d
