/*
 * Builds camera nodes, keeps each one registered with the scene it draws, and derives
 * view-dependent values from the node's world transform. The factories construct with nothrow, run
 * one of the init functions, and pass the result through made, which either autoreleases the
 * camera or deletes it. setScene keeps the scene's camera list in step with _scene; onEnter,
 * onExit and the destructor all go through it. The view matrix is the inverse of the node-to-world
 * transform. Depth, the frustum test, project and unproject are all built from it, so moving the
 * node or any of its parents moves the camera.
 */
#include "2d/Camera.h"

#include <cmath>
#include <initializer_list>
#include <new>

#include "2d/Scene.h"
#include "3d/AABB.h"
#include "base/Director.h"

namespace cocos2d {

namespace {

// Returns an autoreleased camera only when both construction and init succeeded; otherwise deletes
// it and returns null, so callers never receive a half-made camera.
Camera* made(Camera* camera, bool ok) {
    if (camera && ok) {
        camera->autorelease();
        return camera;
    }
    delete camera;
    return nullptr;
}

// NaN and either infinity fail this check; an empty list passes.
bool allFinite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace

Camera* Camera::create() {
    auto* camera = new (std::nothrow) Camera();
    // The depth of 0 is set only on success; cameras from the other factories keep the field's
    // default of -1.
    camera = made(camera, camera && camera->init() && camera->initDefault());
    if (camera) camera->setDepth(0);
    return camera;
}

bool Camera::initDefault() {
    Director* director = Director::getInstance();
    const Size win = director->getWinSize();
    // Written as negated comparisons so that a NaN size also fails.
    if (!(win.width > 0) || !(win.height > 0)) return false;
    if (director->getProjection() == Director::Projection::_2D) {
        if (!initOrthographic(win.width, win.height, -1024, 1024)) return false;
        setPosition3D(Vec3(0, 0, 0));
        setRotation3D(Vec3(0, 0, 0));
        return true;
    }
    const float zEye = director->getZEye();
    // Example: a 960x640 window gives an aspect of 1.5 and a far plane at zEye + 320.
    if (!initPerspective(60, win.width / win.height, 10, zEye + win.height / 2)) return false;
    setPosition3D(Vec3(win.width / 2, win.height / 2, zEye));
    lookAt(Vec3(win.width / 2, win.height / 2, 0), Vec3(0, 1, 0));
    return true;
}

Camera::~Camera() {
    // Clearing the static pointer keeps getVisitingCamera from returning a destroyed camera.
    if (s_visitingCamera == this) s_visitingCamera = nullptr;
    setScene(nullptr);
}

void Camera::setScene(Scene* scene) {
    // Assigning the same scene again does nothing, so the camera is never added to one scene
    // twice; a change unregisters from the old scene first.
    if (_scene == scene) return;
    if (_scene) _scene->removeCamera(this);
    _scene = scene;
    if (_scene) _scene->addCamera(this);
}

void Camera::onEnter() {
    if (!_scene) {
        // A scene's default camera draws that scene alone: the default camera of a scene nested
        // in another would draw the outer scene a second time.
        Scene* scene = getScene();
        auto* own = dynamic_cast<Scene*>(_parent);
        // Registration is skipped only when the camera is the default camera of its direct parent
        // scene and getScene reports a different, outer scene.
        if (!(own && own != scene && own->getDefaultCamera() == this)) setScene(scene);
    }
    Node::onEnter();
}

void Camera::onExit() {
    setScene(nullptr);
    Node::onExit();
}

Camera* Camera::createPerspective(float fieldOfView, float aspectRatio, float nearPlane,
                                  float farPlane) {
    auto* camera = new (std::nothrow) Camera();
    return made(camera,
                camera && camera->initPerspective(fieldOfView, aspectRatio, nearPlane, farPlane));
}

Camera* Camera::createOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane) {
    auto* camera = new (std::nothrow) Camera();
    return made(camera, camera && camera->initOrthographic(zoomX, zoomY, nearPlane, farPlane));
}

Camera* Camera::getDefaultCamera() {
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? scene->getDefaultCamera() : nullptr;
}

// Both projections are made from any finite values that give one (negative sizes, fields of view
// and aspects mirror it); values that give none (a zero size or aspect, a field of view whose
// half has no finite nonzero tangent, equal planes, or a value that is no finite number) make no
// camera.
bool Camera::initPerspective(float fieldOfView, float aspectRatio, float nearPlane,
                             float farPlane) {
    if (!init() || !allFinite({fieldOfView, aspectRatio, nearPlane, farPlane}) ||
        std::fmod(fieldOfView, 180.0f) == 0 || aspectRatio == 0 || nearPlane == farPlane)
        return false;
    _type = Type::PERSPECTIVE;
    // f is the cotangent of half the field of view; fov * pi / 360 converts half the angle to
    // radians. Example: 60 degrees gives tan(30 deg) ≈ 0.577, so f ≈ 1.732 and, with an aspect of
    // 1.5, m[0] ≈ 1.155.
    const float f = 1.0f / std::tan(fieldOfView * 3.14159265358979f / 360.0f);
    _projection = Mat4();
    _projection.m[0] = f / aspectRatio;
    _projection.m[5] = f;
    // Column-major layout: m[11] = -1 moves the eye-space -z into w. Example with near 10 and far
    // 1000: m[10] = 1010 / -990 ≈ -1.02 and m[14] = 20000 / -990 ≈ -20.2.
    _projection.m[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
    _projection.m[11] = -1;
    _projection.m[14] = 2 * farPlane * nearPlane / (nearPlane - farPlane);
    _projection.m[15] = 0;
    return true;
}

bool Camera::initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane) {
    if (!init() || !allFinite({zoomX, zoomY, nearPlane, farPlane}) || zoomX == 0 || zoomY == 0 ||
        nearPlane == farPlane)
        return false;
    _type = Type::ORTHOGRAPHIC;
    _projection = Mat4();
    // With m[12] = -1, x maps from 0..zoomX to -1..1, so the origin sits at the bottom left.
    // Example: zoomX 960 sends x = 480 to 0. With near -1024 and far 1024, m[14] is 0.
    _projection.m[0] = 2 / zoomX;
    _projection.m[5] = 2 / zoomY;
    _projection.m[10] = 2 / (nearPlane - farPlane);
    _projection.m[12] = -1;
    _projection.m[13] = -1;
    _projection.m[14] = (nearPlane + farPlane) / (nearPlane - farPlane);
    return true;
}

void Camera::lookAt(const Vec3& target, const Vec3& up) {
    const Vec3 eye = getPosition3D();
    Vec3 zaxis(eye.x - target.x, eye.y - target.y, eye.z - target.z);
    // Returns before normalizing a zero vector, so the rotation stays unchanged.
    if (zaxis.x == 0 && zaxis.y == 0 && zaxis.z == 0) return;
    zaxis = zaxis.getNormalized();
    const Vec3 xaxis = up.getNormalized().cross(zaxis).getNormalized();
    const Vec3 yaxis = zaxis.cross(xaxis).getNormalized();
    // The rotation whose columns are the axes, as a quaternion.
    const float m00 = xaxis.x, m11 = yaxis.y, m22 = zaxis.z;
    Quaternion q;
    // Each branch divides by the largest of the trace and the diagonal entries, which keeps s away
    // from zero. Example: identity axes give a trace of 3, so s = 0.25 and q = (0, 0, 0, 1).
    const float trace = m00 + m11 + m22;
    if (trace > 0) {
        const float s = 0.5f / std::sqrt(trace + 1.0f);
        q = Quaternion((yaxis.z - zaxis.y) * s, (zaxis.x - xaxis.z) * s, (xaxis.y - yaxis.x) * s,
                       0.25f / s);
    } else if (m00 > m11 && m00 > m22) {
        const float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
        q = Quaternion(0.25f * s, (yaxis.x + xaxis.y) / s, (zaxis.x + xaxis.z) / s,
                       (yaxis.z - zaxis.y) / s);
    } else if (m11 > m22) {
        const float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
        q = Quaternion((yaxis.x + xaxis.y) / s, 0.25f * s, (zaxis.y + yaxis.z) / s,
                       (zaxis.x - xaxis.z) / s);
    } else {
        const float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
        q = Quaternion((zaxis.x + xaxis.z) / s, (zaxis.y + yaxis.z) / s, 0.25f * s,
                       (xaxis.y - yaxis.x) / s);
    }
    // Renormalizes the result; a zero or NaN norm leaves the rotation as it is.
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(n > 0)) return;
    setRotationQuat(Quaternion(q.x / n, q.y / n, q.z / n, q.w / n));
}

Mat4 Camera::getViewMatrix() const { return getNodeToWorldTransform().getInversed(); }

Mat4 Camera::getViewProjectionMatrix() const {
    Mat4 vp;
    // The product is projection times view, so a point is transformed by the view matrix first.
    Mat4::multiply(_projection, getViewMatrix(), &vp);
    return vp;
}

float Camera::getDepthInView(const Mat4& transform) const {
    const Mat4 view = getViewMatrix();
    const Vec3 p(transform.m[12], transform.m[13], transform.m[14]);
    // Takes the third row of the view matrix (m[2], m[6], m[10], m[14]) to get eye-space z. The
    // sign is flipped because the camera looks down -z. Example: a camera at z 100 with no
    // rotation puts a point at z 0 at a depth of 100.
    return -(view.m[2] * p.x + view.m[6] * p.y + view.m[10] * p.z + view.m[14]);
}

bool Camera::isVisibleInFrustum(const AABB* aabb) const {
    if (!aabb) return false;
    // Out of view when the box lies wholly outside one of the six clip planes (w + x >= 0,
    // w - x >= 0, ... in clip space): the corner farthest inside that plane is still outside.
    const Mat4 vp = getViewProjectionMatrix();
    for (int axis = 0; axis < 3; ++axis) {
        for (const float sign : {1.0f, -1.0f}) {
            float plane[4];
            // Element (row r, column c) is stored at m[c * 4 + r]; the plane is row 3 plus or
            // minus row axis.
            for (int c = 0; c < 4; ++c) plane[c] = vp.m[c * 4 + 3] + sign * vp.m[c * 4 + axis];
            // Picks the box corner that lies farthest along the plane's normal.
            const float x = plane[0] >= 0 ? aabb->_max.x : aabb->_min.x;
            const float y = plane[1] >= 0 ? aabb->_max.y : aabb->_min.y;
            const float z = plane[2] >= 0 ? aabb->_max.z : aabb->_min.z;
            if (plane[0] * x + plane[1] * y + plane[2] * z + plane[3] < 0) return false;
        }
    }
    return true;
}

Vec2 Camera::project(const Vec3& src) const {
    const Mat4 vp = getViewProjectionMatrix();
    float clip[4];
    for (int r = 0; r < 4; ++r)
        clip[r] = vp.m[r] * src.x + vp.m[4 + r] * src.y + vp.m[8 + r] * src.z + vp.m[12 + r];
    // A w of 0 cannot be divided by, so the result is the zero vector.
    if (clip[3] == 0) return Vec2::ZERO;
    const Size win = Director::getInstance()->getWinSize();
    const float ndcX = clip[0] / clip[3], ndcY = clip[1] / clip[3];
    // NDC y is flipped for a top-left origin. Example: in a 960x640 window, NDC (0, 0) maps to
    // (480, 320) and NDC y = 1 maps to 0.
    return Vec2((ndcX + 1) * 0.5f * win.width, (1 - (ndcY + 1) * 0.5f) * win.height);
}

Vec3 Camera::unproject(const Vec3& src) const {
    Vec3 dst;
    unproject(Director::getInstance()->getWinSize(), &src, &dst);
    return dst;
}

void Camera::unproject(const Size& viewport, const Vec3* src, Vec3* dst) const {
    if (!src || !dst || viewport.width == 0 || viewport.height == 0) return;
    // This is the inverse of project's mapping: x runs from 0..width to -1..1, y is flipped, and z
    // runs from 0..1 to -1..1.
    Vec4 ndc(src->x / viewport.width * 2 - 1, (viewport.height - src->y) / viewport.height * 2 - 1,
             src->z * 2 - 1, 1);
    getViewProjectionMatrix().getInversed().transformVector(&ndc);
    // Applies the perspective divide; when w is 0 the coordinates are left undivided.
    if (ndc.w != 0) {
        ndc.x /= ndc.w;
        ndc.y /= ndc.w;
        ndc.z /= ndc.w;
    }
    dst->set(ndc.x, ndc.y, ndc.z);
}

}  // namespace cocos2d
