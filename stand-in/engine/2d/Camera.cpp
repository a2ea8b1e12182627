#include "2d/Camera.h"

#include <cmath>
#include <new>

#include "2d/Scene.h"
#include "3d/AABB.h"
#include "base/Director.h"

namespace cocos2d {

namespace {

Camera* made(Camera* camera, bool ok) {
    if (camera && ok) {
        camera->autorelease();
        return camera;
    }
    delete camera;
    return nullptr;
}

// The view matrix of an eye at `eye` looking at `target`.
Mat4 look_at(const Vec3& eye, const Vec3& target, const Vec3& upHint) {
    Vec3 zaxis = Vec3(eye.x - target.x, eye.y - target.y, eye.z - target.z).getNormalized();
    Vec3 xaxis = upHint.cross(zaxis).getNormalized();
    Vec3 yaxis = zaxis.cross(xaxis).getNormalized();
    Mat4 view;
    view.m[0] = xaxis.x;
    view.m[4] = xaxis.y;
    view.m[8] = xaxis.z;
    view.m[12] = -xaxis.dot(eye);
    view.m[1] = yaxis.x;
    view.m[5] = yaxis.y;
    view.m[9] = yaxis.z;
    view.m[13] = -yaxis.dot(eye);
    view.m[2] = zaxis.x;
    view.m[6] = zaxis.y;
    view.m[10] = zaxis.z;
    view.m[14] = -zaxis.dot(eye);
    view.m[3] = 0;
    view.m[7] = 0;
    view.m[11] = 0;
    view.m[15] = 1;
    return view;
}

}  // namespace

Camera* Camera::create() {
    const Size win = Director::getInstance()->getWinSize();
    Camera* camera = createPerspective(60, win.width / win.height, 1, 1000);
    if (camera) {
        camera->setPosition3D(
            Vec3(win.width / 2, win.height / 2, Director::getInstance()->getZEye()));
        camera->lookAt(Vec3(win.width / 2, win.height / 2, 0));
        camera->setDepth(0);
    }
    return camera;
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

bool Camera::initPerspective(float fieldOfView, float aspectRatio, float nearPlane,
                             float farPlane) {
    if (!init() || fieldOfView <= 0 || aspectRatio <= 0 || nearPlane == farPlane) return false;
    _type = Type::PERSPECTIVE;
    const float f = 1.0f / std::tan(fieldOfView * 3.14159265358979f / 360.0f);
    _projection = Mat4();
    _projection.m[0] = f / aspectRatio;
    _projection.m[5] = f;
    _projection.m[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
    _projection.m[11] = -1;
    _projection.m[14] = 2 * farPlane * nearPlane / (nearPlane - farPlane);
    _projection.m[15] = 0;
    return true;
}

bool Camera::initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane) {
    if (!init() || zoomX == 0 || zoomY == 0 || nearPlane == farPlane) return false;
    _type = Type::ORTHOGRAPHIC;
    _projection = Mat4();
    _projection.m[0] = 2 / zoomX;
    _projection.m[5] = 2 / zoomY;
    _projection.m[10] = 2 / (nearPlane - farPlane);
    _projection.m[12] = -1;
    _projection.m[13] = -1;
    _projection.m[14] = (nearPlane + farPlane) / (nearPlane - farPlane);
    return true;
}

void Camera::lookAt(const Vec3& target, const Vec3& up) {
    _target = target;
    _up = up;
}

Mat4 Camera::getViewMatrix() const { return look_at(getPosition3D(), _target, _up); }

Mat4 Camera::getViewProjectionMatrix() const {
    Mat4 vp;
    Mat4::multiply(_projection, getViewMatrix(), &vp);
    return vp;
}

float Camera::getDepthInView(const Mat4& transform) const {
    const Mat4 view = getViewMatrix();
    const Vec3 p(transform.m[12], transform.m[13], transform.m[14]);
    return -(view.m[2] * p.x + view.m[6] * p.y + view.m[10] * p.z + view.m[14]);
}

bool Camera::isVisibleInFrustum(const AABB* aabb) const {
    if (!aabb) return false;
    // Visible when any corner of the box projects inside the clip volume.
    const Mat4 vp = getViewProjectionMatrix();
    for (int i = 0; i < 8; ++i) {
        const Vec3 c((i & 1) ? aabb->_max.x : aabb->_min.x, (i & 2) ? aabb->_max.y : aabb->_min.y,
                     (i & 4) ? aabb->_max.z : aabb->_min.z);
        float clip[4];
        for (int r = 0; r < 4; ++r)
            clip[r] = vp.m[r] * c.x + vp.m[4 + r] * c.y + vp.m[8 + r] * c.z + vp.m[12 + r];
        const float w = std::fabs(clip[3]);
        if (std::fabs(clip[0]) <= w && std::fabs(clip[1]) <= w && std::fabs(clip[2]) <= w)
            return true;
    }
    return false;
}

Vec2 Camera::project(const Vec3& src) const {
    const Mat4 vp = getViewProjectionMatrix();
    float clip[4];
    for (int r = 0; r < 4; ++r)
        clip[r] = vp.m[r] * src.x + vp.m[4 + r] * src.y + vp.m[8 + r] * src.z + vp.m[12 + r];
    if (clip[3] == 0) return Vec2::ZERO;
    const Size win = Director::getInstance()->getWinSize();
    const float ndcX = clip[0] / clip[3], ndcY = clip[1] / clip[3];
    return Vec2((ndcX + 1) * 0.5f * win.width, (1 - (ndcY + 1) * 0.5f) * win.height);
}

Vec3 Camera::unproject(const Vec3& src) const {
    Vec3 dst;
    unproject(Director::getInstance()->getWinSize(), &src, &dst);
    return dst;
}

void Camera::unproject(const Size& viewport, const Vec3* src, Vec3* dst) const {
    if (!src || !dst || viewport.width == 0 || viewport.height == 0) return;
    Vec4 ndc(src->x / viewport.width * 2 - 1, (viewport.height - src->y) / viewport.height * 2 - 1,
             src->z * 2 - 1, 1);
    getViewProjectionMatrix().getInversed().transformVector(&ndc);
    if (ndc.w != 0) {
        ndc.x /= ndc.w;
        ndc.y /= ndc.w;
        ndc.z /= ndc.w;
    }
    dst->set(ndc.x, ndc.y, ndc.z);
}

}  // namespace cocos2d
