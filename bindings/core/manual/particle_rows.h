#pragma once
// Particle rows: emitters made from a property-list file or a table take the file's parameters
// through their setters, so every getter answers what the file holds. The batch node holds its
// emitters as children; an index outside them is refused.

#include <lua.hpp>

#include <new>
#include <string>

#include "2d/ParticleData.h"
#include "bindings/core/manual/rows_support.h"
#include "bindings/support/error_texts.h"

namespace rows::particle {

inline cocos2d::Color4F plist_color(const cocos2d::ValueMap& d, const std::string& prefix) {
    return cocos2d::Color4F(cocos2d::plist_number(d, (prefix + "Red").c_str()),
                            cocos2d::plist_number(d, (prefix + "Green").c_str()),
                            cocos2d::plist_number(d, (prefix + "Blue").c_str()),
                            cocos2d::plist_number(d, (prefix + "Alpha").c_str()));
}

// The number parameters: the file's key and the emitter's setter.
template <class System>
struct NumberParameter {
    const char* key;
    void (System::*set)(float);
};

template <class System>
void apply_particle_dictionary(System* s, const cocos2d::ValueMap& d) {
    using cocos2d::plist_number;
    // Gravity mode (0) and radius mode (1) parameters are both kept, whatever the mode.
    static const NumberParameter<System> numbers[] = {
        {"angle", &System::setAngle},
        {"angleVariance", &System::setAngleVar},
        {"particleLifespan", &System::setLife},
        {"particleLifespanVariance", &System::setLifeVar},
        {"startParticleSize", &System::setStartSize},
        {"startParticleSizeVariance", &System::setStartSizeVar},
        {"finishParticleSize", &System::setEndSize},
        {"finishParticleSizeVariance", &System::setEndSizeVar},
        {"rotationStart", &System::setStartSpin},
        {"rotationStartVariance", &System::setStartSpinVar},
        {"rotationEnd", &System::setEndSpin},
        {"rotationEndVariance", &System::setEndSpinVar},
        {"speed", &System::setSpeed},
        {"speedVariance", &System::setSpeedVar},
        {"radialAcceleration", &System::setRadialAccel},
        {"radialAccelVariance", &System::setRadialAccelVar},
        {"tangentialAcceleration", &System::setTangentialAccel},
        {"tangentialAccelVariance", &System::setTangentialAccelVar},
        {"maxRadius", &System::setStartRadius},
        {"maxRadiusVariance", &System::setStartRadiusVar},
        {"minRadius", &System::setEndRadius},
        {"minRadiusVariance", &System::setEndRadiusVar},
        {"rotatePerSecond", &System::setRotatePerSecond},
        {"rotatePerSecondVariance", &System::setRotatePerSecondVar},
    };
    for (const auto& n : numbers) (s->*n.set)(plist_number(d, n.key));
    const int total = static_cast<int>(plist_number(d, "maxParticles"));
    s->setTotalParticles(total);
    s->setDuration(plist_number(d, "duration", -1));
    s->setEmitterMode(static_cast<int>(plist_number(d, "emitterType")));
    s->setPositionType(static_cast<int>(plist_number(d, "positionType")));
    const float life = s->getLife();
    s->setEmissionRate(life > 0 ? static_cast<float>(total) / life : 0);
    s->setStartColor(plist_color(d, "startColor"));
    s->setStartColorVar(plist_color(d, "startColorVariance"));
    s->setEndColor(plist_color(d, "finishColor"));
    s->setEndColorVar(plist_color(d, "finishColorVariance"));
    s->setSourcePosition(
        cocos2d::Vec2(plist_number(d, "sourcePositionx"), plist_number(d, "sourcePositiony")));
    s->setPosVar(cocos2d::Vec2(plist_number(d, "sourcePositionVariancex"),
                               plist_number(d, "sourcePositionVariancey")));
    s->setGravity(cocos2d::Vec2(plist_number(d, "gravityx"), plist_number(d, "gravityy")));
    s->setBlendFunc(cocos2d::BlendFunc{
        static_cast<unsigned int>(plist_number(d, "blendFuncSource", 1)),
        static_cast<unsigned int>(plist_number(d, "blendFuncDestination", 771))});
    auto dir = d.find("rotationIsDir");
    s->setRotationIsDir(dir != d.end() && dir->second.asBool());
    auto texture = d.find("textureFileName");
    cocos2d::standin::put(s, "TextureFileName",
                          texture == d.end() ? std::string() : texture->second.asString());
}

template <class System>
System* particles_from_dictionary(const cocos2d::ValueMap& dict) {
    auto* system = new (std::nothrow) System();
    if (!system) return nullptr;
    system->autorelease();
    apply_particle_dictionary(system, dict);
    return system;
}

// Null (logged by the reader) when the file is no particle property list.
template <class System>
System* particles_from_file(const std::string& file) {
    cocos2d::ValueMap dict;
    if (!cocos2d::plist_dictionary_from_file(file, &dict)) return nullptr;
    System* system = particles_from_dictionary<System>(dict);
    if (system) cocos2d::standin::put(system, "File", file);
    return system;
}

// The table form of create: a table that reads as a dictionary; anything else ends the overload
// chain with its count error.
template <class System>
System* particles_from_table(lua_State* L, int argc) {
    cocos2d::ValueMap dict;
    if (!lua_istable(L, 2) || !luaval_to_valuemap(L, 2, &dict, "cc.ParticleSystemQuad:create")) {
        bindings::wrong_count_chain(L, "cc.ParticleSystemQuad:create", argc, 1);
        return nullptr;
    }
    return particles_from_dictionary<System>(dict);
}

template <class System>
bool add_particle(System* self) {
    const int count = static_cast<int>(self->getParticleCount());
    if (count >= static_cast<int>(self->getTotalParticles())) return false;
    cocos2d::standin::put(self, "ParticleCount", count + 1);
    return true;
}

// The batch node an emitter was inserted into, while it is still the emitter's parent.
template <class Batch, class System>
Batch* batch_of(System* self) {
    auto* batch = dynamic_cast<Batch*>(self->getParent());
    return batch;
}

template <class Batch, class Texture>
Batch* batch_with_texture(lua_State* L, int argc, Texture* texture) {
    int capacity = 500;
    if (argc >= 2) luaval_to_int32(L, 3, &capacity);
    Batch* batch = Batch::createWithTexture(texture, capacity);
    if (batch) hold(batch, "Texture", texture);
    return batch;
}

template <class Batch, class System>
void batch_insert(Batch* self, System* system, int index) {
    self->insertChild(system, index);
    self->addChild(system, index);
    system->setBatchNode(self);
}

template <class Batch>
void batch_remove(lua_State* L, Batch* self, int index, bool cleanup, const char* c_name) {
    const auto& children = self->getChildren();
    if (index < 0 || static_cast<size_t>(index) >= children.size()) {
        luaL_error(L, bindings::error_text::kChildIndexOutOfRange, c_name, index,
                   static_cast<int>(children.size()));
        return;
    }
    self->removeChildAtIndex(index, cleanup);
    self->removeChild(children.at(static_cast<size_t>(index)), cleanup);
}

}  // namespace rows::particle
