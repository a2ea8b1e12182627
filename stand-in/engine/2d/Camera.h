#pragma once
// A camera node: a perspective or orthographic projection, and the view of the camera node's
// place in the world (its position and rotation; lookAt turns it toward a point). Matrices are
// real (column-major, as Mat4 stores them). While its scene runs, a camera draws the scene in
// the order of its depth: the nodes whose camera mask has the camera's flag.

#include "2d/Node.h"
#include "math/Mat4.h"
#include "math/Vec3.h"

namespace cocos2d {

class AABB;
class Scene;

// An int enumeration, as the engine's: a camera keeps any integer flag it is given, and a node's
// 16-bit camera mask is tested against the flag's low 16 bits.
enum class CameraFlag { DEFAULT = 1, USER1 = 1 << 1, USER2 = 1 << 2, USER3 = 1 << 3 };

class Camera : public Node {
public:
    enum class Type { PERSPECTIVE = 1, ORTHOGRAPHIC = 2 };

    // The director's projection over the window, as each scene's default camera has it: for 3D
    // perspective of 60 degrees (near 10, far the eye distance plus half the height) from the
    // eye distance above the window's centre; for 2D orthographic over the window. Depth 0.
    static Camera* create();
    static Camera* createPerspective(float fieldOfView, float aspectRatio, float nearPlane,
                                     float farPlane);
    static Camera* createOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);
    // The running scene's default camera; null when there is none.
    static Camera* getDefaultCamera();
    // The camera drawing the scene at this moment; null outside drawing.
    static Camera* getVisitingCamera() { return s_visitingCamera; }

    // Takes the director's projection and window size again (the default camera follows them).
    bool initDefault();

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
    // Whether any of the box may lie in the camera's view volume: false only for a box wholly
    // outside one of its six planes (a null box is not visible).
    bool isVisibleInFrustum(const AABB* aabb) const;
    // Turns the camera from its position toward the target; a target at the camera's position
    // leaves it as it is.
    void lookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));
    // A world point in view coordinates (origin top left) of the window.
    Vec2 project(const Vec3& src) const;
    // A point of the window (x, y in view coordinates, origin top left; z the depth from 0 at the
    // near plane to 1 at the far plane) back in world space. The viewport form maps over the
    // given size; an empty viewport leaves dst unchanged.
    Vec3 unproject(const Vec3& src) const;
    void unproject(const Size& viewport, const Vec3* src, Vec3* dst) const;

    void onEnter() override;
    void onExit() override;
    ~Camera() override;

    // The visiting camera of the drawing in progress (the scene's render sets it).
    static void setVisitingCamera(Camera* camera) { s_visitingCamera = camera; }

private:
    Camera() = default;
    void setScene(Scene* scene);
    bool initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    bool initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);

    static inline Camera* s_visitingCamera = nullptr;
    Type _type = Type::PERSPECTIVE;
    CameraFlag _cameraFlag = CameraFlag::DEFAULT;
    int8_t _depth = -1;
    Mat4 _projection;
    Scene* _scene = nullptr;  // the scene this camera draws, while it runs in it
    friend class Scene;
};

}  // namespace cocos2d
