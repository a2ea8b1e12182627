/*
 * Camera actions turn their target by a view matrix: every setter journals its call, stores the
 * vector and rebuilds the target's additional transform, the look from eye to centre applied about
 * the target's anchor point. OrbitCamera places the eye at each update on a sphere around the
 * centre from its radius and its angles in degrees, and at start fills any NaN radius or angle
 * from where the eye already is.
 */
#include "2d/ActionCamera.h"

#include <cmath>
#include <new>

#include "2d/Node.h"
#include "math/Mat4.h"
#include "standin/Journal.h"

namespace cocos2d {

// The setters are journaled, so tests can tell which overload a script reached.
void ActionCamera::setEye(const Vec3& eye) {
    standin::record("ActionCamera", "setEye", {standin::text(eye)});
    _eye = eye;
    updateTransform();
}

void ActionCamera::setEye(float x, float y, float z) {
    standin::record("ActionCamera", "setEye",
                    {standin::text(x), standin::text(y), standin::text(z)});
    _eye = Vec3(x, y, z);
    updateTransform();
}

void ActionCamera::setCenter(const Vec3& center) {
    standin::record("ActionCamera", "setCenter", {standin::text(center)});
    _center = center;
    updateTransform();
}

void ActionCamera::setUp(const Vec3& up) {
    standin::record("ActionCamera", "setUp", {standin::text(up)});
    _up = up;
    updateTransform();
}

namespace {

constexpr float kRadiansPerDegree = static_cast<float>(M_PI) / 180.0f;

Vec3 normalized(const Vec3& v) {
    const float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector is returned as it is instead of being divided by zero, as when the eye sits on
    // the centre.
    return n > 0 ? Vec3(v.x / n, v.y / n, v.z / n) : v;
}

Vec3 cross(const Vec3& a, const Vec3& b) {
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The view from the eye towards the centre, the up direction up.
Mat4 lookAt(const Vec3& eye, const Vec3& centre, const Vec3& up) {
    // z points from the centre to the eye, x is up crossed with z, and y is rebuilt from z and x
    // so the three stay at right angles even when up is not; each group of four entries is one
    // column, so x, y and z form the rotation's rows and m[12] to m[14] move the eye to the
    // origin.
    const Vec3 z = normalized(Vec3(eye.x - centre.x, eye.y - centre.y, eye.z - centre.z));
    const Vec3 x = normalized(cross(up, z));
    const Vec3 y = normalized(cross(z, x));
    Mat4 m;
    m.m[0] = x.x, m.m[1] = y.x, m.m[2] = z.x, m.m[3] = 0;
    m.m[4] = x.y, m.m[5] = y.y, m.m[6] = z.y, m.m[7] = 0;
    m.m[8] = x.z, m.m[9] = y.z, m.m[10] = z.z, m.m[11] = 0;
    m.m[12] = -dot(x, eye), m.m[13] = -dot(y, eye), m.m[14] = -dot(z, eye), m.m[15] = 1;
    return m;
}

}  // namespace

ActionCamera* ActionCamera::clone() const {
    auto* copy = new (std::nothrow) ActionCamera();
    if (!copy) return nullptr;
    copy->initWithDuration(_duration);
    copy->_eye = _eye;
    copy->_center = _center;
    copy->_up = _up;
    copy->autorelease();
    return copy;
}

void ActionCamera::updateTransform() {
    if (!_target) return;
    const Vec2 anchor = _target->getAnchorPointInPoints();
    Mat4 to, back;
    Mat4::createTranslation(anchor.x, anchor.y, 0, &to);
    Mat4::createTranslation(-anchor.x, -anchor.y, 0, &back);
    // Read right to left: move the anchor to the origin, apply the view, then move it back, so the
    // target turns about its anchor.
    _target->setAdditionalTransform(to * lookAt(_eye, _center, _up) * back);
}

OrbitCamera* OrbitCamera::clone() const {
    return create(_duration, _radius, _deltaRadius, _angleZ, _deltaAngleZ, _angleX, _deltaAngleX);
}

OrbitCamera* OrbitCamera::reverse() const {
    // Starts where the forward orbit ends and runs each delta backward: radius 1 with delta 2
    // reverses to radius 3 with delta -2.
    return create(_duration, _radius + _deltaRadius, -_deltaRadius, _angleZ + _deltaAngleZ,
                  -_deltaAngleZ, _angleX + _deltaAngleX, -_deltaAngleX);
}

void OrbitCamera::startWithTarget(Node* target) {
    ActionCamera::startWithTarget(target);
    float r = 0, zenith = 0, azimuth = 0;
    sphericalRadius(&r, &zenith, &azimuth);
    // With the default eye at (0, 0, FLT_EPSILON) this reads radius 1, zenith 0 and azimuth 0.
    if (std::isnan(_radius)) _radius = r;
    if (std::isnan(_angleZ)) _angleZ = zenith / kRadiansPerDegree;
    if (std::isnan(_angleX)) _angleX = azimuth / kRadiansPerDegree;
}

void OrbitCamera::update(float time) {
    // Scaled by FLT_EPSILON to match sphericalRadius: radius 1 at time 0 puts the eye FLT_EPSILON
    // from the centre, where the default eye sits.
    const float r = (_radius + _deltaRadius * time) * FLT_EPSILON;
    const float za = (_angleZ + _deltaAngleZ * time) * kRadiansPerDegree;
    const float xa = (_angleX + _deltaAngleX * time) * kRadiansPerDegree;
    _eye = Vec3(std::sin(za) * std::cos(xa) * r + _center.x,
                std::sin(za) * std::sin(xa) * r + _center.y, std::cos(za) * r + _center.z);
    updateTransform();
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
    // Zero lengths become FLT_EPSILON so the divisions below stay finite; asin alone reaches only
    // half the plane, so an eye at negative x takes pi minus it.
    if (s == 0.0f) s = FLT_EPSILON;
    if (r == 0.0f) r = FLT_EPSILON;
    *zenith = std::acos(d.z / r);
    *azimuth = d.x < 0 ? static_cast<float>(M_PI) - std::asin(d.y / s) : std::asin(d.y / s);
    *radius = r / FLT_EPSILON;  // the orbit keeps its eye at its radius times FLT_EPSILON
}

}  // namespace cocos2d
