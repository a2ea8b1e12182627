/*
 * Loads PU particle materials into a registry keyed by name and builds particle systems from JSON
 * scripts with emitters, affectors and a billboard quad renderer. A material must be loaded before
 * a script names it for its blend to apply, while its texture is looked up lazily at the first
 * getParticleTexture call. Start, stop, pause and resume change this system's state and then
 * recurse into child PU systems. Update drives emission and simulation from that state, and a
 * stopped system keeps simulating until its particles are gone. Clones copy the settings, clone
 * the emitters and PU affectors, and get a fresh renderer.
 */
#include "3d/PUParticleSystem3D.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <new>

#include "3d/Json3D.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/RetainInto.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

// ---- materials

namespace {

// The registry is shared by every system, and entries are only added or overwritten. Pointers from
// findPUMaterial therefore stay valid, though loading a material again can change what they point
// to.
std::map<std::string, PUMaterial>& materials() {
    static std::map<std::string, PUMaterial> loaded;
    return loaded;
}

// True for a number that is one of the GL blend factors: zero, one, the source and destination
// colour and alpha factors (0x0300 to 0x0308) and the constant ones (0x8001 to 0x8004).
bool isBlendFactor(float value) {
    // Fractional values are rejected before the range checks.
    if (value != std::floor(value)) return false;
    return value == 0 || value == 1 || (value >= 0x0300 && value <= 0x0308) ||
           (value >= 0x8001 && value <= 0x8004);
}

}  // namespace

bool loadPUMaterials(const std::string& materialPath) {
    rapidjson::Document doc;
    if (!json3d::readFile(materialPath, &doc)) return false;
    auto list = doc.FindMember("materials");
    // Each entry of the materials object becomes one material. A non-object entry fails the load,
    // but entries stored before it stay registered, and a name loaded again replaces the earlier
    // material.
    if (list == doc.MemberEnd() || !list->value.IsObject()) return false;
    for (const auto& entry : list->value.GetObject()) {
        if (!entry.value.IsObject()) return false;
        PUMaterial material;
        material.texture = json3d::text(entry.value, "texture");
        float blend[2];
        // Without a valid pair of blend factors, the material keeps PUMaterial's default blend.
        if (json3d::numbers(entry.value, "blend", blend, 2)) {
            if (isBlendFactor(blend[0]) && isBlendFactor(blend[1])) {
                material.blend = {static_cast<GLenum>(blend[0]), static_cast<GLenum>(blend[1])};
            } else {
                log("material \"%s\" of %s: the blend [%g, %g] is no pair of GL blend factors; "
                    "the default blend is kept",
                    entry.name.GetString(), materialPath.c_str(), blend[0], blend[1]);
            }
        }
        materials()[entry.name.GetString()] = material;
    }
    return true;
}

const PUMaterial* findPUMaterial(const std::string& name) {
    auto it = materials().find(name);
    return it == materials().end() ? nullptr : &it->second;
}

// ---- emitters and affectors

PUEmitter* PUEmitter::create(Shape shape) {
    auto* emitter = new (std::nothrow) PUEmitter();
    if (!emitter) return nullptr;
    emitter->_shape = shape;
    emitter->autorelease();
    return emitter;
}

PUEmitter* PUEmitter::clone() const {
    // create sets the shape, the other fields are copied one by one, and the copy is autoreleased
    // like any new emitter.
    PUEmitter* copy = create(_shape);
    if (!copy) return nullptr;
    copy->_emissionRate = _emissionRate;
    copy->_timeToLive = _timeToLive;
    copy->_direction = _direction;
    copy->_velocity = _velocity;
    copy->_position = _position;
    copy->_enabled = _enabled;
    copy->_boxSize = _boxSize;
    copy->_radius = _radius;
    return copy;
}

Vec3 PUEmitter::shapeOffset() {
    switch (_shape) {
        case Shape::BOX:
            // Gives a random offset within half the box size either way on each coordinate,
            // centred on the emitter.
            return Vec3(random_minus1_1() * _boxSize.x * 0.5f,
                        random_minus1_1() * _boxSize.y * 0.5f,
                        random_minus1_1() * _boxSize.z * 0.5f);
        case Shape::SPHERE_SURFACE: {
            Vec3 d(random_minus1_1(), random_minus1_1(), random_minus1_1());
            // An all-zero draw cannot be normalised, so it falls back to up; the result lies on
            // the sphere of _radius.
            if (d.isZero()) d = Vec3(0, 1, 0);
            return d.getNormalized() * _radius;
        }
        case Shape::POINT:
            break;
    }
    return Vec3();
}

PUAffector* PUAffector::create(Kind kind, const Vec4& value) {
    auto* affector = new (std::nothrow) PUAffector();
    if (!affector) return nullptr;
    affector->_kind = kind;
    affector->_value = value;
    affector->autorelease();
    return affector;
}

PUAffector* PUAffector::clone() const {
    PUAffector* copy = create(_kind, _value);
    if (copy) copy->_enabled = _enabled;
    return copy;
}

void PUAffector::updateAffector(Particle3D* p, float dt) {
    switch (_kind) {
        case Kind::LINEAR_FORCE:
            // Adds force times the step to the direction: a force of (0, -10, 0) over 0.1 s takes
            // 1 off the y component.
            p->direction += Vec3(_value.x, _value.y, _value.z) * dt;
            break;
        case Kind::SCALE:
            // Each dimension grows by its rate per second of the step.
            p->width += _value.x * dt;
            p->height += _value.y * dt;
            p->depth += _value.z * dt;
            break;
        case Kind::COLOUR: {
            // Moves the colour towards the end colour so that it arrives when the particle dies.
            const float left = p->timeToLive;
            // With 2 s left and a 0.5 s step, t is 0.25 and the colour moves a quarter of the way.
            // When the step reaches the time left, t is 1 and the colour becomes the end colour.
            const float t = left > dt ? dt / left : 1.0f;
            p->color = p->color + (_value - p->color) * t;
            break;
        }
    }
}

// ---- reading a particle script

namespace {

PUEmitter* readEmitter(const json3d::Value& json) {
    static const std::map<std::string, PUEmitter::Shape> shapes = {
        {"Point", PUEmitter::Shape::POINT},
        {"Box", PUEmitter::Shape::BOX},
        {"SphereSurface", PUEmitter::Shape::SPHERE_SURFACE},
    };
    if (!json.IsObject()) return nullptr;
    // An unknown or missing type returns null, which fails the whole script.
    auto shape = shapes.find(json3d::text(json, "type"));
    if (shape == shapes.end()) return nullptr;
    PUEmitter* emitter = PUEmitter::create(shape->second);
    if (!emitter) return nullptr;
    // Each setting falls back to the emitter's current value, so missing keys keep the emitter's
    // defaults.
    emitter->setEmissionRate(json3d::number(json, "rate", emitter->getEmissionRate()));
    emitter->setTimeToLive(json3d::number(json, "timeToLive", emitter->getTimeToLive()));
    emitter->setVelocity(json3d::number(json, "velocity", emitter->getVelocity()));
    emitter->setDirection(json3d::vec3(json, "direction", emitter->getDirection()));
    emitter->setPosition(json3d::vec3(json, "position", emitter->getPosition()));
    emitter->setBoxSize(json3d::vec3(json, "size", emitter->getBoxSize()));
    emitter->setRadius(json3d::number(json, "radius", emitter->getRadius()));
    emitter->setEnabled(json3d::boolean(json, "enabled", emitter->isEnabled()));
    return emitter;
}

PUAffector* readAffectorOfKind(const json3d::Value& json) {
    const std::string type = json3d::text(json, "type");
    if (type == "LinearForce") {
        // A missing force, rate or colour gives zero force, zero growth or opaque white.
        const Vec3 f = json3d::vec3(json, "force", Vec3());
        return PUAffector::create(PUAffector::Kind::LINEAR_FORCE, Vec4(f.x, f.y, f.z, 0));
    }
    if (type == "Scale") {
        const Vec3 r = json3d::vec3(json, "rate", Vec3());
        return PUAffector::create(PUAffector::Kind::SCALE, Vec4(r.x, r.y, r.z, 0));
    }
    if (type == "Colour")
        return PUAffector::create(PUAffector::Kind::COLOUR,
                                  json3d::vec4(json, "colour", Vec4(1, 1, 1, 1)));
    return nullptr;
}

PUAffector* readAffector(const json3d::Value& json) {
    if (!json.IsObject()) return nullptr;
    PUAffector* affector = readAffectorOfKind(json);
    if (affector) affector->setEnabled(json3d::boolean(json, "enabled", affector->isEnabled()));
    return affector;
}

// The settings of a "renderer" block; false for a kind or facing this system does not draw.
bool readRenderer(const json3d::Value& json, Particle3DQuadSettings* out) {
    static const std::map<std::string, Particle3DQuadSettings::Facing> facings = {
        {"point", Particle3DQuadSettings::Facing::CAMERA},
        {"orientedSelf", Particle3DQuadSettings::Facing::ORIENTED_SELF},
    };
    if (!json.IsObject() || json3d::text(json, "type") != "Billboard") return false;
    const json3d::Value* facing =
        json.HasMember("billboardType") ? &json["billboardType"] : nullptr;
    if (facing) {
        auto found = facings.find(facing->IsString() ? facing->GetString() : "");
        if (found == facings.end()) return false;
        out->facing = found->second;
    }
    out->depthTest = json3d::boolean(json, "depthTest", out->depthTest);
    out->depthWrite = json3d::boolean(json, "depthWrite", out->depthWrite);
    return true;
}

// Calls step on the PU systems among the node's children.
template <class Step>
void forChildSystems(Node* node, Step step) {
    // Iterates a copy of the child list, so a step that adds or removes children does not disturb
    // the loop.
    Vector<Node*> children = node->getChildren();
    for (Node* child : children) {
        if (auto* system = dynamic_cast<PUParticleSystem3D*>(child)) step(system);
    }
}

}  // namespace

// ---- system

PUParticleSystem3D::PUParticleSystem3D() { _particleQuota = DEFAULT_PARTICLE_QUOTA; }

PUParticleSystem3D::~PUParticleSystem3D() { retain_into<Texture2D>(_materialTexture, nullptr); }

PUParticleSystem3D* PUParticleSystem3D::create() {
    auto* system = new (std::nothrow) PUParticleSystem3D();
    // Only a fully initialised system is autoreleased; otherwise it is deleted and null is
    // returned.
    if (system && system->init()) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

PUParticleSystem3D* PUParticleSystem3D::create(const std::string& filePath) {
    auto* system = new (std::nothrow) PUParticleSystem3D();
    if (system && system->init() && system->initWithFilePath(filePath)) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

PUParticleSystem3D* PUParticleSystem3D::create(const std::string& filePath,
                                               const std::string& materialPath) {
    // Materials are loaded first so that setMaterialName, called while the script is read, finds
    // the blend of the material the script names.
    if (!loadPUMaterials(materialPath)) return nullptr;
    return create(filePath);
}

bool PUParticleSystem3D::initWithFilePath(const std::string& filePath) {
    rapidjson::Document doc;
    if (!json3d::readFile(filePath, &doc)) return false;
    // A quota reads as written (read as a float, one above 2^24 would change), fractions cut;
    // one outside the unsigned range is held to it.
    auto quota = [&](const char* key, unsigned int fallback) {
        // The check !(v > 0) also catches NaN: zero, negative and NaN quotas give 0, 3.7 gives 3,
        // and 1e10 gives UINT_MAX.
        const double v = json3d::exactNumber(doc, key, fallback);
        if (!(v > 0)) return 0u;
        return static_cast<unsigned int>(std::min(v, static_cast<double>(UINT_MAX)));
    };
    _particleQuota = quota("quota", _particleQuota);
    _emittedEmitterQuota = quota("emittedEmitterQuota", _emittedEmitterQuota);
    _emittedSystemQuota = quota("emittedSystemQuota", _emittedSystemQuota);
    _keepLocal = json3d::boolean(doc, "keepLocal", _keepLocal);
    _isEnabled = json3d::boolean(doc, "enabled", _isEnabled);
    _defaultWidth = json3d::number(doc, "defaultWidth", _defaultWidth);
    _defaultHeight = json3d::number(doc, "defaultHeight", _defaultHeight);
    _defaultDepth = json3d::number(doc, "defaultDepth", _defaultDepth);
    _maxVelocity = json3d::number(doc, "maxVelocity", _maxVelocity);
    // Unlike the other keys, a missing scaleVelocity resets to 1 rather than keeping the current
    // value.
    _particleSystemScaleVelocity = json3d::number(doc, "scaleVelocity", 1);
    setMaterialName(json3d::text(doc, "material"));
    if (const json3d::Value* list = json3d::array(doc, "emitters")) {
        for (const json3d::Value& item : list->GetArray()) {
            PUEmitter* emitter = readEmitter(item);
            // One bad emitter or affector fails the whole init; those added before it stay on the
            // system.
            if (!emitter) return false;
            addEmitter(emitter);
        }
    }
    if (const json3d::Value* list = json3d::array(doc, "affectors")) {
        for (const json3d::Value& item : list->GetArray()) {
            PUAffector* affector = readAffector(item);
            if (!affector) return false;
            addAffector(affector);
        }
    }
    Particle3DQuadSettings settings;
    // Without a renderer block the default quad settings are used; a block that cannot be read
    // fails the init.
    if (doc.HasMember("renderer") && !readRenderer(doc["renderer"], &settings)) return false;
    Particle3DQuadRender* render = Particle3DQuadRender::create();
    if (!render) return false;
    render->setSettings(settings);
    setRender(render);
    return true;
}

void PUParticleSystem3D::setMaterialName(const std::string& name) {
    _matName = name;
    // An unknown name keeps the current blend. The cached texture is dropped and the lookup flag
    // cleared so that getParticleTexture looks up the new material.
    if (const PUMaterial* material = findPUMaterial(name)) _blend = material->blend;
    retain_into<Texture2D>(_materialTexture, nullptr);
    _materialTextureLooked = false;
}

Texture2D* PUParticleSystem3D::getParticleTexture() {
    // Looks the material up once per name. If the material is missing or has no texture at that
    // first call, null is returned until setMaterialName runs again.
    if (!_materialTextureLooked) {
        _materialTextureLooked = true;
        const PUMaterial* material = findPUMaterial(_matName);
        if (material && !material->texture.empty())
            retain_into(_materialTexture,
                        Director::getInstance()->getTextureCache()->addImage(material->texture));
    }
    return _materialTexture;
}

void PUParticleSystem3D::startParticleSystem() {
    // Only a system that is not already running resets, so a paused system being started also
    // loses its particles and elapsed time. Children are started either way.
    if (_state != State::RUNNING) {
        _particlePool.clear();
        _timeElapsedSinceStart = 0;
        for (PUEmitter* emitter : _emitters) emitter->notifyStart();
        if (_render) _render->notifyStart();
        // Records the start orientation so that the first rotation offset measures the turn since
        // the start.
        _latestOrientation = getDerivedOrientation();
        scheduleUpdate();
        _state = State::RUNNING;
    }
    forChildSystems(this, [](PUParticleSystem3D* s) { s->startParticleSystem(); });
}

void PUParticleSystem3D::stopParticleSystem() {
    // Stopping only notifies the renderer; existing particles keep simulating until update finds
    // the pool empty.
    if (_state != State::STOP) {
        if (_render) _render->notifyStop();
        _state = State::STOP;
    }
    forChildSystems(this, [](PUParticleSystem3D* s) { s->stopParticleSystem(); });
}

void PUParticleSystem3D::pauseParticleSystem() {
    if (_state == State::RUNNING) _state = State::PAUSE;
    forChildSystems(this, [](PUParticleSystem3D* s) { s->pauseParticleSystem(); });
}

void PUParticleSystem3D::resumeParticleSystem() {
    if (_state == State::PAUSE) _state = State::RUNNING;
    forChildSystems(this, [](PUParticleSystem3D* s) { s->resumeParticleSystem(); });
}

void PUParticleSystem3D::update(float delta) {
    // Systems marked for emission are skipped here, and a paused system freezes.
    if (_isMarkedForEmission || _state == State::PAUSE) return;
    // A stopped system with no particles left calls leaveFrames instead of simulating.
    if (_state == State::STOP && _particlePool.empty()) {
        leaveFrames();
        return;
    }
    forceUpdate(delta);
}

void PUParticleSystem3D::forceUpdate(float delta) {
    // A NaN step is ignored so that it cannot spread into the elapsed time and the particles.
    if (std::isnan(delta)) return;
    if (!_emitters.empty()) calulateRotationOffset();
    _timeElapsedSinceStart += delta;
    simulate(delta);
}

void PUParticleSystem3D::emitStep(float dt) {
    if (_state != State::RUNNING) return;  // a stopped system lets its particles die out
    // Each emitter decides its own particle count for the step.
    for (PUEmitter* emitter : _emitters) emitParticles(emitter, emitter->emitCount(dt));
}

void PUParticleSystem3D::prepareParticle(Particle3D* p) {
    p->width = _defaultWidth;
    p->height = _defaultHeight;
    p->depth = _defaultDepth;
    // Scales first, then clamps: a direction of length 10 with scale 2 becomes 20, and a maximum
    // of 15 multiplies it by 0.75 down to 15. The speed > 0 check avoids dividing by zero.
    p->direction *= _particleSystemScaleVelocity;
    const float speed = p->direction.length();
    if (speed > _maxVelocity && speed > 0) p->direction *= _maxVelocity / speed;
}

void PUParticleSystem3D::addEmitter(PUEmitter* emitter) {
    // Null and duplicates are ignored, so each emitter is held at most once; the listener,
    // observer and behaviour lists below follow the same rule.
    if (emitter && !_emitters.contains(emitter)) _emitters.pushBack(emitter);
}

PUEmitter* PUParticleSystem3D::getEmitter(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _emitters.size()) return nullptr;
    return _emitters.at(static_cast<size_t>(index));
}

void PUParticleSystem3D::forceEmission(PUEmitter* emitter, unsigned int requested) {
    // Emits the requested count directly, skipping the running-state check in emitStep.
    if (emitter) emitParticles(emitter, requested);
}

void PUParticleSystem3D::addListener(PUListener* listener) {
    if (listener && !_listeners.contains(listener)) _listeners.pushBack(listener);
}

void PUParticleSystem3D::addObserver(PUObserver* observer) {
    if (observer && !_observers.contains(observer)) _observers.pushBack(observer);
}

void PUParticleSystem3D::addBehaviourTemplate(PUBehaviour* behaviour) {
    if (behaviour && !_behaviourTemplates.contains(behaviour))
        _behaviourTemplates.pushBack(behaviour);
}

Vec3 PUParticleSystem3D::getDerivedPosition() const {
    // A system marked for emission uses its local position, scale and rotation. Otherwise the
    // values come from the node-to-world matrix, whose translation sits in elements 12 to 14.
    if (_isMarkedForEmission) return getPosition3D();
    const Mat4 m = getNodeToWorldTransform();
    return Vec3(m.m[12], m.m[13], m.m[14]);
}

Vec3 PUParticleSystem3D::getDerivedScale() const {
    if (_isMarkedForEmission) return Vec3(getScaleX(), getScaleY(), getScaleZ());
    Vec3 scale(1, 1, 1);
    getNodeToWorldTransform().decompose(&scale, nullptr, nullptr);
    return scale;
}

Quaternion PUParticleSystem3D::getDerivedOrientation() const {
    if (_isMarkedForEmission) return getRotationQuat();
    Quaternion q;
    getNodeToWorldTransform().decompose(nullptr, &q, nullptr);
    return q;
}

void PUParticleSystem3D::calulateRotationOffset() {
    if (_isMarkedForEmission) return;
    const Quaternion now = getDerivedOrientation();
    // Gives the turn since the last call: the current orientation times the conjugate of the
    // previous one, which for unit quaternions is its inverse. rotationOffset then turns a point
    // about the derived position by that amount.
    _rotationOffset = now * _latestOrientation.getConjugated();
    _latestOrientation = now;
    _rotationCentre = getDerivedPosition();
}

void PUParticleSystem3D::rotationOffset(Vec3& pos) const {
    pos = _rotationCentre + _rotationOffset * (pos - _rotationCentre);
}

PUParticleSystem3D* PUParticleSystem3D::getParentParticleSystem() const {
    return dynamic_cast<PUParticleSystem3D*>(getParent());
}

PUParticleSystem3D* PUParticleSystem3D::clone() {
    // If create fails, copyAttributesTo ignores the null and null is returned.
    PUParticleSystem3D* copy = create();
    copyAttributesTo(copy);
    return copy;
}

void PUParticleSystem3D::copyAttributesTo(PUParticleSystem3D* system) {
    // Copying into itself is refused, because removeAllEmitter would empty the very list the loop
    // below reads.
    if (!system || system == this) return;
    system->setParticleQuota(_particleQuota);  // drops what the new quota does not hold
    system->_emittedEmitterQuota = _emittedEmitterQuota;
    system->_emittedSystemQuota = _emittedSystemQuota;
    system->_defaultWidth = _defaultWidth;
    system->_defaultHeight = _defaultHeight;
    system->_defaultDepth = _defaultDepth;
    system->_maxVelocity = _maxVelocity;
    system->_particleSystemScaleVelocity = _particleSystemScaleVelocity;
    system->_keepLocal = _keepLocal;
    system->_isEnabled = _isEnabled;
    system->_blend = _blend;
    // The name is copied without calling setMaterialName, so the blend comes from this system
    // rather than the registry.
    system->_matName = _matName;
    // The copy gets its own renderer with this system's quad settings; if creation fails, it keeps
    // its current renderer.
    if (Particle3DQuadRender* render = Particle3DQuadRender::create()) {
        render->setSettings(getQuadSettings());
        system->setRender(render);
    }
    // The texture cache is reset so that the copy looks up its material itself at first use.
    retain_into<Texture2D>(system->_materialTexture, nullptr);
    system->_materialTextureLooked = false;
    system->removeAllEmitter();
    for (PUEmitter* emitter : _emitters) system->addEmitter(emitter->clone());
    system->removeAllAffector();
    for (Particle3DAffector* affector : _affectors) {
        auto* pu = dynamic_cast<PUAffector*>(affector);
        // PU affectors are cloned; any other affector is added as the same object and shared by
        // both systems.
        system->addAffector(pu ? pu->clone() : affector);
    }
}

}  // namespace cocos2d
