// The physics parts of nodes and scenes: a node's body and a scene's world.

#include <new>

#include "2d/Node.h"
#include "2d/Camera.h"
#include "2d/Scene.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"

namespace cocos2d {

void Node::setPhysicsBody(PhysicsBody* body) {
    if (body == _physicsBody) return;
    if (body) {
        body->retain();
        if (Node* owner = body->getNode()) owner->setPhysicsBody(nullptr);
    }
    if (PhysicsBody* old = _physicsBody) {
        _physicsBody = nullptr;
        old->removeFromWorld();
        old->setNode(nullptr);
        old->release();
    }
    _physicsBody = body;
    if (body) {
        body->setNode(this);
        body->nodeSynced = false;
        if (_running) enterPhysicsWorld();
    }
}

void Node::removeFromPhysicsWorld() {
    if (_physicsBody) _physicsBody->removeFromWorld();
}

void Node::enterPhysicsWorld() {
    Scene* scene = getScene();
    if (scene && scene->getPhysicsWorld()) scene->getPhysicsWorld()->addBody(_physicsBody);
}

Scene* Scene::createWithPhysics() {
    auto* scene = new (std::nothrow) Scene();
    if (!scene) return nullptr;
    scene->_physicsWorld = new (std::nothrow) PhysicsWorld(scene);
    if (!scene->_physicsWorld) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

Scene::~Scene() {
    // The world goes first: it lets go of its bodies, which the nodes below may still hold.
    delete _physicsWorld;
    _physicsWorld = nullptr;
    forgetCameras();
    if (_defaultCamera) _defaultCamera->release();
}

void Scene::stepPhysics(float delta) {
    if (_physicsWorld && _physicsWorld->isAutoStep()) _physicsWorld->update(delta, false);
}

}  // namespace cocos2d
