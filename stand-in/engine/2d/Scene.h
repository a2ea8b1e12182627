#pragma once
// The root of a running node tree, of the window's size, turned and scaled about its centre. Each
// scene makes its default camera (a child) with the director's projection; the cameras that run
// in the scene draw it in the order of their depth.

#include <vector>

#include "2d/Node.h"

namespace cocos2d {

class BaseLight;
class Camera;
class PhysicsWorld;
class Renderer;

class Scene : public Node {
public:
    Scene();
    static Scene* create();
    static Scene* createWithSize(const Size& size);
    // A scene with a physics world, which the director's frames step.
    static Scene* createWithPhysics();
    ~Scene() override;
    PhysicsWorld* getPhysicsWorld() const { return _physicsWorld; }
    // The frame's physics step (worlds that step themselves).
    void stepPhysics(float delta);
    std::string getDescription() const override {
        return "<Scene | tag = " + std::to_string(_tag) + ">";
    }
    void onEnter() override;
    // A scene hears of its cleanup once each time it leaves, whoever lets it go (the director,
    // or a transition that left it).
    void cleanup() override;
    // Whether it was cleaned up since it last entered (it has gone for good).
    bool isCleanedUp() const { return _cleanedUp; }

    // The scene's default camera, kept on the director's current projection and window size.
    Camera* getDefaultCamera() const;
    // The cameras running in the scene, in the order they draw (depth, then arrival).
    const std::vector<Camera*>& getCameras();
    // Draws the tree once, as a frame does: each visible camera in turn is the visiting camera,
    // its view and projection the projection, and the renderer runs what the visit queued. A
    // scene that is not running draws through its default camera.
    void render(Renderer* renderer);
    int getRenderCount() const { return _renders; }

    // A camera entering or leaving the scene.
    void addCamera(Camera* camera);
    void removeCamera(Camera* camera);

    // The lights running in the scene (each joins when it enters and leaves when it exits), in
    // the order they entered. 3D sprites are lit by those their light mask takes.
    const std::vector<BaseLight*>& getLights() const { return _lights; }
    void addLight(BaseLight* light);
    void removeLight(BaseLight* light);

protected:
    Camera* _defaultCamera = nullptr;  // a child of the scene
    mutable unsigned _projectionVersion = 0;
    std::vector<Camera*> _cameras;    // not held: each leaves when it exits or goes
    std::vector<BaseLight*> _lights;  // not held, as the cameras

private:
    void forgetCameras();
    int _renders = 0;
    bool _cleanedUp = false;  // since it last entered
    PhysicsWorld* _physicsWorld = nullptr;
};

}  // namespace cocos2d
