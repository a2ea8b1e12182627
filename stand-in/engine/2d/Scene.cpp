#include "2d/Scene.h"

#include <algorithm>

#include "2d/Camera.h"
#include "2d/Light.h"
#include "base/Director.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/CCRenderer.h"

#include <GL/glew.h>

namespace cocos2d {

// A scene spans the window and turns and scales about its centre; its position stays its lower
// left corner.
Scene::Scene() {
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    _defaultCamera = Camera::create();
    _projectionVersion = Director::getInstance()->getProjectionVersion();
    // Held by the scene too: a script that removes all children still draws through it.
    if (_defaultCamera) {
        _defaultCamera->retain();
        addChild(_defaultCamera);
    }
}

void Scene::onEnter() {
    _cleanedUp = false;
    Node::onEnter();
}

void Scene::cleanup() {
    if (_cleanedUp) return;
    _cleanedUp = true;
    Node::cleanup();
}

Camera* Scene::getDefaultCamera() const {
    const unsigned version = Director::getInstance()->getProjectionVersion();
    if (_defaultCamera && version != _projectionVersion) {
        _projectionVersion = version;
        _defaultCamera->initDefault();
    }
    return _defaultCamera;
}

void Scene::forgetCameras() {
    for (Camera* camera : _cameras) camera->_scene = nullptr;
    _cameras.clear();
    for (BaseLight* light : _lights) light->_scene = nullptr;
    _lights.clear();
}

void Scene::addLight(BaseLight* light) {
    if (!light || std::find(_lights.begin(), _lights.end(), light) != _lights.end()) return;
    _lights.push_back(light);
}

void Scene::removeLight(BaseLight* light) {
    _lights.erase(std::remove(_lights.begin(), _lights.end(), light), _lights.end());
}

void Scene::addCamera(Camera* camera) {
    if (!camera || std::find(_cameras.begin(), _cameras.end(), camera) != _cameras.end()) return;
    _cameras.push_back(camera);
}

void Scene::removeCamera(Camera* camera) {
    _cameras.erase(std::remove(_cameras.begin(), _cameras.end(), camera), _cameras.end());
}

const std::vector<Camera*>& Scene::getCameras() {
    // Depths may have changed since the last frame: sort every time, stably.
    std::stable_sort(_cameras.begin(), _cameras.end(), [](const Camera* a, const Camera* b) {
        return a->getDepth() < b->getDepth();
    });
    return _cameras;
}

void Scene::render(Renderer* renderer) {
    if (!renderer) return;
    ++_renders;
    getDefaultCamera();  // brought up to the director's projection
    Director* director = Director::getInstance();
    std::vector<Camera*> cameras = getCameras();
    // The default camera draws even when it is not running in the scene (a scene drawn before it
    // runs, or one whose children were all removed).
    if (_defaultCamera &&
        std::find(cameras.begin(), cameras.end(), _defaultCamera) == cameras.end()) {
        cameras.push_back(_defaultCamera);
        std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
            return a->getDepth() < b->getDepth();
        });
    }
    // Held while drawing: a draw handler may remove them.
    for (Camera* camera : cameras) camera->retain();
    const bool gl = HeadlessGLContext::isAnyCurrent();
    bool first = true;
    for (Camera* camera : cameras) {
        if (!camera->isVisible()) continue;
        // Each later camera draws over what the earlier ones drew: its 3D nodes are depth tested
        // against its own drawing alone (whatever depth-write state the earlier drawing left).
        if (gl && !first) {
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        first = false;
        Camera::setVisitingCamera(camera);
        director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION,
                             camera->getViewProjectionMatrix());
        // The scene's nodes start from the identity: what a script left on the model-view stack
        // ("kmGLTranslatef") moves only what draws through the stack.
        visit(renderer, Mat4::IDENTITY, 0);
        renderer->render();
        director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    }
    Camera::setVisitingCamera(nullptr);
    for (Camera* camera : cameras) camera->release();
}

}  // namespace cocos2d
