#pragma once
// Scene lights: the common base (intensity 1, light flag LIGHT0, enabled; a light lights the
// scene while it runs in it), the ambient light, the directional light, the point light with its
// range and the spot light with its direction, cone angles and range. A light's colour is its
// node colour.

#include "2d/Node.h"
#include "math/Vec3.h"

namespace cocos2d {

class Scene;

enum class LightType { DIRECTIONAL = 0, POINT = 1, SPOT = 2, AMBIENT = 3 };

enum class LightFlag {
    LIGHT0 = 1,
    LIGHT1 = 1 << 1,
    LIGHT2 = 1 << 2,
    LIGHT3 = 1 << 3,
    LIGHT4 = 1 << 4,
    LIGHT5 = 1 << 5,
    LIGHT6 = 1 << 6,
    LIGHT7 = 1 << 7,
    LIGHT8 = 1 << 8,
    LIGHT9 = 1 << 9,
    LIGHT10 = 1 << 10,
    LIGHT11 = 1 << 11,
    LIGHT12 = 1 << 12,
};

class BaseLight : public Node {
public:
    virtual LightType getLightType() const = 0;
    float getIntensity() const { return _intensity; }
    void setIntensity(float intensity) { _intensity = intensity; }
    LightFlag getLightFlag() const { return _lightFlag; }
    void setLightFlag(LightFlag flag) { _lightFlag = flag; }
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }

    // A light lights the scene it runs in.
    void onEnter() override;
    void onExit() override;
    ~BaseLight() override;

protected:
    BaseLight() = default;
    void setScene(Scene* scene);

    Scene* _scene = nullptr;  // the scene it lights, while it runs in it
    friend class Scene;

    float _intensity = 1.0f;
    LightFlag _lightFlag = LightFlag::LIGHT0;
    bool _enabled = true;
};

// A light that shines along its node's -Z axis: setDirection turns the node (about x, then y)
// to face the direction, and turning the node (its 3D rotation, actions, its ancestors) turns the
// light. The directions are the axis as the node's transforms give it.
class DirectedLight : public BaseLight {
public:
    Vec3 getDirection() const;
    void setDirection(const Vec3& direction);
    Vec3 getDirectionInWorld() const;
};

class DirectionLight : public DirectedLight {
public:
    static DirectionLight* create(const Vec3& direction, const Color3B& color);
    LightType getLightType() const override { return LightType::DIRECTIONAL; }

protected:
    DirectionLight() = default;
};

class PointLight : public BaseLight {
public:
    static PointLight* create(const Vec3& position, const Color3B& color, float range);
    LightType getLightType() const override { return LightType::POINT; }
    float getRange() const { return _range; }
    void setRange(float range) { _range = range; }

protected:
    PointLight() = default;

    float _range = 0.0f;
};

class SpotLight : public DirectedLight {
public:
    static SpotLight* create(const Vec3& direction, const Vec3& position, const Color3B& color,
                             float innerAngle, float outerAngle, float range);
    LightType getLightType() const override { return LightType::SPOT; }
    // Angles are in radians, the cone's half-angles.
    float getInnerAngle() const { return _innerAngle; }
    void setInnerAngle(float angle);
    float getCosInnerAngle() const { return _cosInnerAngle; }
    float getOuterAngle() const { return _outerAngle; }
    void setOuterAngle(float angle);
    float getCosOuterAngle() const { return _cosOuterAngle; }
    float getRange() const { return _range; }
    void setRange(float range) { _range = range; }

protected:
    SpotLight() = default;

    float _range = 0.0f;
    float _innerAngle = 0.0f, _cosInnerAngle = 1.0f;
    float _outerAngle = 0.0f, _cosOuterAngle = 1.0f;
};

class AmbientLight : public BaseLight {
public:
    static AmbientLight* create(const Color3B& color);
    LightType getLightType() const override { return LightType::AMBIENT; }

protected:
    AmbientLight() = default;
};

}  // namespace cocos2d
