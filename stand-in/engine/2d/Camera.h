#pragma once
// A camera node: a perspective or orthographic projection and a view that looks from the
// camera's 3D position at a target. Matrices are real (column-major, as Mat4 stores them).

#include "2d/Node.h"
#include "math/Mat4.h"
#include "math/Vec3.h"

namespace cocos2d {

class AABB;

enum class CameraFlag : unsigned short {
    DEFAULT = 1,
    USER1 = 1 << 1,
    USER2 = 1 << 2,
    USER3 = 1 << 3
};

class Camera : public Node {
public:
    enum class Type { PERSPECTIVE = 1, ORTHOGRAPHIC = 2 };

    // A perspective camera over the window (60 degrees, near 1, far 1000) at the eye distance
    // above its centre, looking at it.
    static Camera* create();
    static Camera* createPerspective(float fieldOfView, float aspectRatio, float nearPlane,
                                     float farPlane);
    static Camera* createOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);
    // The running scene's default camera; null when there is none.
    static Camera* getDefaultCamera();
    // The camera drawing the scene at this moment; null outside drawing.
    static Camera* getVisitingCamera() { return s_visitingCamera; }

    Type getType() const { return _type; }
    CameraFlag getCameraFlag() const { return _cameraFlag; }
    void setCameraFlag(CameraFlag flag) { _cameraFlag = flag; }
    int8_t getDepth() const { return _depth; }
    void setDepth(int8_t depth) { _depth = depth; }

    const Mat4& getProjectionMatrix() const { return _projection; }
    Mat4 getViewMatrix() const;
    Mat4 getViewProjectionMatrix() const;
    // The depth of a transform's origin seen from the camera (distance along the view direction).
    float getDepthInView(const Mat4& transform) const;
    bool isVisibleInFrustum(const AABB* aabb) const;
    void lookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));
    // A world point in view coordinates (origin top left) of the window.
    Vec2 project(const Vec3& src) const;
    // A point of the window (x, y in view coordinates, origin top left; z the depth from 0 at the
    // near plane to 1 at the far plane) back in world space. The viewport form maps over the
    // given size; an empty viewport leaves dst unchanged.
    Vec3 unproject(const Vec3& src) const;
    void unproject(const Size& viewport, const Vec3* src, Vec3* dst) const;

private:
    Camera() = default;
    bool initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    bool initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);

    static inline Camera* s_visitingCamera = nullptr;
    Type _type = Type::PERSPECTIVE;
    CameraFlag _cameraFlag = CameraFlag::DEFAULT;
    int8_t _depth = -1;
    Mat4 _projection;
    Vec3 _target{0, 0, 0};
    Vec3 _up{0, 1, 0};
};

}  // namespace cocos2d
