#pragma once
// The root of a running node tree.

#include "2d/Node.h"

namespace cocos2d {

class Camera;
class Renderer;

class Scene : public Node {
public:
    static Scene* create();
    static Scene* createWithSize(const Size& size);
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
};

}  // namespace cocos2d
