#pragma once
// The root of a running node tree.

#include "2d/Node.h"

namespace cocos2d {

class Camera;
class PhysicsWorld;
class Renderer;

class Scene : public Node {
public:
    static Scene* create();
    static Scene* createWithSize(const Size& size);
    // A scene with a physics world, which the director's frames step.
    static Scene* createWithPhysics();
    ~Scene() override;
    PhysicsWorld* getPhysicsWorld() const { return _physicsWorld; }
    // The frame's physics step (worlds that step themselves).
    void stepPhysics(float delta);
    std::string getDescription() const { return "<Scene | tag = " + std::to_string(_tag) + ">"; }

    // The scene's default camera; none until a camera is attached.
    Camera* getDefaultCamera() const { return _defaultCamera; }
    // Draws the tree once, as a frame does.
    void render(Renderer*) {
        visit();
        ++_renders;
    }
    int getRenderCount() const { return _renders; }

protected:
    Camera* _defaultCamera = nullptr;
    int _renders = 0;
    PhysicsWorld* _physicsWorld = nullptr;
};

}  // namespace cocos2d
