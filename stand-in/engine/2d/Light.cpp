/*
 * Builds the scene lights and keeps each light registered with the scene it runs in. setScene
 * moves that registration; onEnter, onExit and the destructor drive it. Each creator gets its
 * light through one helper that autoreleases it and sets its colour, and returns null when
 * allocation fails.
 */
#include "2d/Light.h"

#include <cmath>
#include <new>

#include "2d/Scene.h"
#include "math/Mat4.h"

namespace cocos2d {

namespace {

// A null light passes through, so each creator needs only one null check after the call.
template <class T>
T* made(T* light, const Color3B& color) {
    if (!light) return nullptr;
    light->autorelease();
    light->setColor(color);
    return light;
}

}  // namespace

// Removing from the old scene before adding to the new keeps a light in at most one scene, and
// repeating the same scene returns early, so the light is never added twice.
void BaseLight::setScene(Scene* scene) {
    if (_scene == scene) return;
    if (_scene) _scene->removeLight(this);
    _scene = scene;
    if (_scene) _scene->addLight(this);
}

void BaseLight::onEnter() {
    setScene(getScene());
    Node::onEnter();
}

void BaseLight::onExit() {
    setScene(nullptr);
    Node::onExit();
}

// Unregisters so the scene does not keep a destroyed light.
BaseLight::~BaseLight() { setScene(nullptr); }

void DirectedLight::setDirection(const Vec3& direction) {
    // Turns atan2's radians into the degrees setRotation3D takes. For example, direction (1, 0, 0)
    // gives across 1, aboutY atan2(-1, 0) = -90 and aboutX 0; a quarter turn about y swings the
    // node's -Z axis onto +x.
    constexpr float kDegrees = 57.29577951f;
    const float across = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    const float aboutY = std::atan2(-direction.x, -direction.z) * kDegrees;
    const float aboutX = -std::atan2(-direction.y, across) * kDegrees;
    setRotation3D(Vec3(aboutX, aboutY, 0));
}

Vec3 DirectedLight::getDirection() const {
    // m[8], m[9] and m[10] are the node's Z axis in the column-major matrix; negated, they give
    // the -Z axis the light shines along, in the parent's space.
    const Mat4 m = getNodeToParentTransform();
    return Vec3(-m.m[8], -m.m[9], -m.m[10]);
}

Vec3 DirectedLight::getDirectionInWorld() const {
    const Mat4 m = getNodeToWorldTransform();
    return Vec3(-m.m[8], -m.m[9], -m.m[10]);
}

DirectionLight* DirectionLight::create(const Vec3& direction, const Color3B& color) {
    DirectionLight* light = made(new (std::nothrow) DirectionLight(), color);
    if (light) light->setDirection(direction);
    return light;
}

PointLight* PointLight::create(const Vec3& position, const Color3B& color, float range) {
    PointLight* light = made(new (std::nothrow) PointLight(), color);
    if (!light) return nullptr;
    light->setPosition3D(position);
    light->_range = range;
    return light;
}

void SpotLight::setInnerAngle(float angle) {
    // The cosine is cached beside the angle, and both setters keep the two in step.
    _innerAngle = angle;
    _cosInnerAngle = std::cos(angle);
}

void SpotLight::setOuterAngle(float angle) {
    _outerAngle = angle;
    _cosOuterAngle = std::cos(angle);
}

SpotLight* SpotLight::create(const Vec3& direction, const Vec3& position, const Color3B& color,
                             float innerAngle, float outerAngle, float range) {
    SpotLight* light = made(new (std::nothrow) SpotLight(), color);
    if (!light) return nullptr;
    light->setDirection(direction);
    light->setPosition3D(position);
    light->setInnerAngle(innerAngle);
    light->setOuterAngle(outerAngle);
    light->_range = range;
    return light;
}

AmbientLight* AmbientLight::create(const Color3B& color) {
    return made(new (std::nothrow) AmbientLight(), color);
}

}  // namespace cocos2d
