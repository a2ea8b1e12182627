// The physics parts of nodes and scenes: a node's body and a scene's world.

#include <new>

#include "2d/Node.h"
#include "2d/Camera.h"
#include "2d/Scene.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsHelper.h"
#include "physics/PhysicsWorld.h"

namespace cocos2d {

namespace physics_detail {

Vec2 node_world_position(Node* node) {
    Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

float parents_rotation(Node* node) {
    float rotation = 0.0f;
    for (Node* n = node->getParent(); n; n = n->getParent()) rotation += n->getRotation();
    return rotation;
}

}  // namespace physics_detail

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
        // The body stands where its node does, for joints made before it joins a world.
        body->setNode(this);
        body->setPosition(physics_detail::node_world_position(this));
        body->setRotation(getRotation() + physics_detail::parents_rotation(this));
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
