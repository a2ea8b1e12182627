#include "2d/ActionCamera.h"

#include <cmath>
#include <new>

#include "2d/ActionGrid.h"
#include "2d/Node.h"
#include "math/Mat4.h"
#include "standin/Journal.h"

namespace cocos2d {

namespace {

constexpr float kRadiansPerDegree = 0.01745329252f;

// The view matrix of an eye at `eye` looking at `center`.
Mat4 look_at(const Vec3& eye, const Vec3& center, const Vec3& up) {
    const Vec3 zaxis = Vec3(eye.x - center.x, eye.y - center.y, eye.z - center.z).getNormalized();
    const Vec3 xaxis = up.getNormalized().cross(zaxis).getNormalized();
    const Vec3 yaxis = zaxis.cross(xaxis).getNormalized();
    Mat4 view;
    view.m[0] = xaxis.x, view.m[4] = xaxis.y, view.m[8] = xaxis.z, view.m[12] = -xaxis.dot(eye);
    view.m[1] = yaxis.x, view.m[5] = yaxis.y, view.m[9] = yaxis.z, view.m[13] = -yaxis.dot(eye);
    view.m[2] = zaxis.x, view.m[6] = zaxis.y, view.m[10] = zaxis.z, view.m[14] = -zaxis.dot(eye);
    return view;
}

}  // namespace

void ActionCamera::startWithTarget(Node* target) { ActionInterval::startWithTarget(target); }

ActionCamera* ActionCamera::clone() const {
    auto* action = new (std::nothrow) ActionCamera();
    if (!action) return nullptr;
    action->initWithDuration(_duration);
    action->_eye = _eye;
    action->_center = _center;
    action->_up = _up;
    action->autorelease();
    return action;
}

ActionInterval* ActionCamera::reverse() const { return ReverseTime::create(clone()); }

void ActionCamera::updateTransform() {
    if (!_target) return;
    const Vec2 anchor = _target->getAnchorPointInPoints();
    Mat4 toAnchor, fromAnchor;
    Mat4::createTranslation(anchor.x, anchor.y, 0, &toAnchor);
    Mat4::createTranslation(-anchor.x, -anchor.y, 0, &fromAnchor);
    const Mat4 mv = toAnchor * look_at(_eye, _center, _up) * fromAnchor;
    _target->setAdditionalTransform(&mv);
}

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
    orbit->_radDeltaZ = deltaAngleZ * kRadiansPerDegree;
    orbit->_radDeltaX = deltaAngleX * kRadiansPerDegree;
    orbit->autorelease();
    return orbit;
}

OrbitCamera* OrbitCamera::clone() const {
    return create(_duration, _radius, _deltaRadius, _angleZ, _deltaAngleZ, _angleX, _deltaAngleX);
}

void OrbitCamera::startWithTarget(Node* target) {
    ActionCamera::startWithTarget(target);
    // A NaN start takes the eye's present place.
    float r = 0, zenith = 0, azimuth = 0;
    sphericalRadius(&r, &zenith, &azimuth);
    if (std::isnan(_radius)) _radius = r;
    if (std::isnan(_angleZ)) _angleZ = zenith / kRadiansPerDegree;
    if (std::isnan(_angleX)) _angleX = azimuth / kRadiansPerDegree;
    _radZ = _angleZ * kRadiansPerDegree;
    _radX = _angleX * kRadiansPerDegree;
}

void OrbitCamera::update(float t) {
    // Only the eye's direction counts for the look, so its distance is kept tiny.
    const float r = (_radius + _deltaRadius * t) * FLT_EPSILON;
    const float za = _radZ + _radDeltaZ * t;
    const float xa = _radX + _radDeltaX * t;
    _eye = Vec3(std::sin(za) * std::cos(xa) * r + _center.x,
                std::sin(za) * std::sin(xa) * r + _center.y, std::cos(za) * r + _center.z);
    updateTransform();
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
