/*
 * Drives 2D particle emitters: ParticleSystem takes its parameters from a particle-file dictionary
 * or from setters, emits particles into a fixed pool at its emission rate on each update, and
 * moves each live particle in gravity or radius mode. Dead particles are removed by moving the
 * last live one into their slot, so the live particles always fill the front of the pool.
 * ParticleSystemQuad turns the live particles into rotated, textured quads and sends them to the
 * renderer, either alone or with its batch's program state and blend function. ParticleBatchNode
 * holds the atlas texture its emitter children share, gives each child a range of atlas indexes in
 * z order, and keeps a set of disabled indexes that follows the children when the ranges are
 * recomputed. The ready-made emitters first size their pool, then apply a gravity-mode preset,
 * then set a generated round texture.
 */
#include "2d/ParticleSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <new>

#include "2d/ParticleData.h"
#include "2d/SpriteFrame.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/RetainInto.h"
#include "platform/HeadlessGLContext.h"
#include "platform/Image.h"
#include "renderer/CCRenderer.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "standin/Journal.h"

namespace cocos2d {

namespace {

// The clamp keeps colour channels and the default texture's falloff within [0, 1].
constexpr float kPi = 3.14159265358979323846f;
float toRadians(float degrees) { return degrees * kPi / 180.0f; }
float toDegrees(float radians) { return radians * 180.0f / kPi; }

float clamp01(float v) { return std::max(0.0f, std::min(1.0f, v)); }

// A value with its variance applied once.
float vary(float value, float variance) { return value + variance * random_minus1_1(); }

// Each channel gets its own random draw before it is clamped. For example, alpha 1 with variance
// 0.5 spans 0.5 to 1.5, which clamps to 0.5 to 1.
Color4F varyColor(const Color4F& c, const Color4F& var) {
    return Color4F(clamp01(vary(c.r, var.r)), clamp01(vary(c.g, var.g)), clamp01(vary(c.b, var.b)),
                   clamp01(vary(c.a, var.a)));
}

// The prefix builds the four keys, so "startColor" reads "startColorRed", "startColorGreen",
// "startColorBlue" and "startColorAlpha". An absent key reads as 0.
Color4F fileColor(const ValueMap& d, const std::string& prefix) {
    return Color4F(
        plist_number(d, (prefix + "Red").c_str()), plist_number(d, (prefix + "Green").c_str()),
        plist_number(d, (prefix + "Blue").c_str()), plist_number(d, (prefix + "Alpha").c_str()));
}

// The blend function kept with a new texture: one without premultiplied alpha turns the default
// function to blending by source alpha; a function a script chose stays.
BlendFunc blendForTexture(const BlendFunc& current, const Texture2D* texture) {
    // For example, a texture without premultiplied alpha under ALPHA_PREMULTIPLIED gives
    // ALPHA_NON_PREMULTIPLIED. A null texture, or any other current function, comes back
    // unchanged.
    return texture && !texture->hasPremultipliedAlpha() && current == BlendFunc::ALPHA_PREMULTIPLIED
               ? BlendFunc::ALPHA_NON_PREMULTIPLIED
               : current;
}

// The premultiplied default with a premultiplied texture is the one function the particles'
// colours carry their alpha for.
bool colorsCarryAlpha(const BlendFunc& blend, const Texture2D* texture) {
    // The result feeds setOpacityModifyRGB, which decides whether layOutQuads scales each
    // particle's RGB by its alpha.
    return texture && texture->hasPremultipliedAlpha() && blend == BlendFunc::ALPHA_PREMULTIPLIED;
}

// Takes ownership of made. On success the object goes to the autorelease pool and is returned. On
// failure it is deleted (deleting null does nothing) and null is returned, so a half-initialised
// object never reaches the caller. Callers write `made && made->init...()`, so init runs only on
// an allocated object.
template <class T>
T* autoreleasedOrNull(T* made, bool ok) {
    if (made && ok) {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

// A texture of the image kept by nobody but its users.
Texture2D* uncachedTexture(Image* image) {
    // The texture is only autoreleased, so it survives only if a user retains it, as setTexture
    // does through retain_into.
    auto* texture = new (std::nothrow) Texture2D();
    return autoreleasedOrNull(texture, texture && texture->initWithImage(image));
}

}  // namespace

// ---- ParticleSystem

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new (std::nothrow) ParticleSystem();
    return autoreleasedOrNull(system, system && system->initWithFile(plistFile));
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int numberOfParticles) {
    auto* system = new (std::nothrow) ParticleSystem();
    return autoreleasedOrNull(system, system && system->initWithTotalParticles(numberOfParticles));
}

// Drops the emitter's hold on its texture by retaining null into the field.
ParticleSystem::~ParticleSystem() { retain_into<Texture2D>(_texture, nullptr); }

bool ParticleSystem::initWithTotalParticles(int numberOfParticles) {
    // Any count above kMaxParticles is refused. A negative count becomes 0, which makes an emitter
    // that never emits.
    if (numberOfParticles > kMaxParticles) {
        log("ParticleSystem: %d particles are more than %d; no emitter made", numberOfParticles,
            kMaxParticles);
        return false;
    }
    _totalParticles = std::max(0, numberOfParticles);
    // The pool always holds _totalParticles slots, each reset to a default Particle.
    // _particleCount says how many slots at the front are live.
    _particles.assign(static_cast<size_t>(_totalParticles), Particle{});
    _particleCount = 0;
    _isActive = true;
    // This is the default blend function. setTexture may still turn it to the non-premultiplied
    // one for the texture it receives.
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _positionType = FREE;
    _emitterMode = GRAVITY;
    _isAutoRemoveOnFinish = false;
    return true;
}

// _plistFile is set before initWithDictionary because it forms part of the cache key for an
// embedded image.
bool ParticleSystem::initWithFile(const std::string& plistFile) {
    ValueMap dictionary;
    if (!plist_dictionary_from_file(plistFile, &dictionary)) return false;
    _plistFile = plistFile;
    // The folder keeps its trailing slash: "fx/fire.plist" gives "fx/", and "fire.plist" gives "".
    const size_t slash = plistFile.rfind('/');
    return initWithDictionary(dictionary,
                              slash == std::string::npos ? "" : plistFile.substr(0, slash + 1));
}

// The number parameters of a particle file: its key, the emitter's field and the mode it is read
// in (the other mode's keys leave their fields at 0).
const ParticleSystem::FileNumber ParticleSystem::kFileNumbers[] = {
    {"angle", &ParticleSystem::_angle, kBothModes},
    {"angleVariance", &ParticleSystem::_angleVar, kBothModes},
    {"startParticleSize", &ParticleSystem::_startSize, kBothModes},
    {"startParticleSizeVariance", &ParticleSystem::_startSizeVar, kBothModes},
    {"finishParticleSize", &ParticleSystem::_endSize, kBothModes},
    {"finishParticleSizeVariance", &ParticleSystem::_endSizeVar, kBothModes},
    {"rotationStart", &ParticleSystem::_startSpin, kBothModes},
    {"rotationStartVariance", &ParticleSystem::_startSpinVar, kBothModes},
    {"rotationEnd", &ParticleSystem::_endSpin, kBothModes},
    {"rotationEndVariance", &ParticleSystem::_endSpinVar, kBothModes},
    {"particleLifespan", &ParticleSystem::_life, kBothModes},
    {"particleLifespanVariance", &ParticleSystem::_lifeVar, kBothModes},
    {"speed", &ParticleSystem::_speed, GRAVITY},
    {"speedVariance", &ParticleSystem::_speedVar, GRAVITY},
    {"radialAcceleration", &ParticleSystem::_radialAccel, GRAVITY},
    {"radialAccelVariance", &ParticleSystem::_radialAccelVar, GRAVITY},
    {"tangentialAcceleration", &ParticleSystem::_tangentialAccel, GRAVITY},
    {"tangentialAccelVariance", &ParticleSystem::_tangentialAccelVar, GRAVITY},
    {"maxRadius", &ParticleSystem::_startRadius, RADIUS},
    {"maxRadiusVariance", &ParticleSystem::_startRadiusVar, RADIUS},
    {"minRadius", &ParticleSystem::_endRadius, RADIUS},
    {"minRadiusVariance", &ParticleSystem::_endRadiusVar, RADIUS},
    {"rotatePerSecond", &ParticleSystem::_rotatePerSecond, RADIUS},
    {"rotatePerSecondVariance", &ParticleSystem::_rotatePerSecondVar, RADIUS},
};

namespace {

// The image a particle file names, as the file's folder holds it: a name with a folder of its own
// (the one it was made in, often on another machine) is looked for in the file's folder.
std::string particleTextureName(const std::string& name, const std::string& dirname) {
    // For example, with dirname "fx/": "fire.png" becomes "fx/fire.png"; "old/fire.png" becomes
    // "fx/fire.png"; "fx/fire.png" stays as it is. An empty dirname or an empty name returns the
    // name unchanged.
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        if (!dirname.empty() && name.compare(0, slash + 1, dirname) != 0)
            return dirname + name.substr(slash + 1);
        return name;
    }
    return !dirname.empty() && !name.empty() ? dirname + name : name;
}

}  // namespace

bool ParticleSystem::initWithDictionary(const ValueMap& d, const std::string& dirname) {
    // An absent emitterType reads as 0 and is treated as gravity. The mode is checked before any
    // field is touched, so a refused file changes nothing.
    const int mode = plist_int(d, "emitterType");
    if (mode != GRAVITY && mode != RADIUS) {
        log("ParticleSystem: emitter type %d is neither gravity (0) nor radius (1); no emitter "
            "made",
            mode);
        return false;
    }
    // initWithTotalParticles resets the blend function, position type and mode to their defaults.
    // That is why it runs first and why the file's mode is stored after it.
    if (!initWithTotalParticles(plist_int(d, "maxParticles"))) return false;
    _emitterMode = mode;
    // The loop writes through the pointer-to-member. A key that is absent from the file writes 0.
    for (const FileNumber& n : kFileNumbers)
        if (n.mode == kBothModes || n.mode == mode) this->*n.member = plist_number(d, n.key);
    // No duration is a duration of 0: the emitter stops after its first step.
    _duration = plist_number(d, "duration");
    // The blend factors are stored in the field directly rather than through setBlendFunc. The
    // setTexture call at the end still adjusts them through blendForTexture, but only when they
    // equal the premultiplied default.
    _blendFunc.src = static_cast<GLenum>(plist_int(d, "blendFuncSource", 1));
    _blendFunc.dst = static_cast<GLenum>(plist_int(d, "blendFuncDestination", 771));
    _startColor = fileColor(d, "startColor");
    _startColorVar = fileColor(d, "startColorVariance");
    _endColor = fileColor(d, "finishColor");
    _endColorVar = fileColor(d, "finishColorVariance");
    // The file's source position places the emitter node itself.
    setPosition(plist_number(d, "sourcePositionx"), plist_number(d, "sourcePositiony"));
    _posVar = Vec2(plist_number(d, "sourcePositionVariancex"),
                   plist_number(d, "sourcePositionVariancey"));
    // The value is stored as it stands. A value other than FREE or RELATIVE leaves startPos
    // untouched in initParticle and makes layOutQuads move the particles with the emitter.
    _positionType = plist_int(d, "positionType");
    if (mode == GRAVITY) {
        _gravity = Vec2(plist_number(d, "gravityx"), plist_number(d, "gravityy"));
        // rotationIsDir is read only in gravity mode; when absent it is false.
        auto dir = d.find("rotationIsDir");
        _rotationIsDir = dir != d.end() && dir->second.asBool();
    }
    // The rate derives from the pool size and lifespan. For example, maxParticles 250 with
    // particleLifespan 2 gives 125 particles per second. A lifespan of 0 gives rate 0, and update
    // then emits nothing.
    _emissionRate = ratePerLife();
    // The value defaults to 1. updateParticle multiplies each gravity-mode displacement by it, and
    // the y of each radius-mode position.
    _yCoordFlipped = static_cast<float>(plist_int(d, "yCoordFlipped", 1));

    auto texture = d.find("textureFileName");
    const std::string name = particleTextureName(
        texture == d.end() ? std::string() : texture->second.asString(), dirname);
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // The cache is asked only for a non-empty name and only when a texture cache exists.
    Texture2D* tex = !name.empty() && cache ? cache->addImage(name) : nullptr;
    // No image file: the one the file carries, cached under the file's and the image's names (a
    // table that names neither has its image to itself).
    auto data = d.find("textureImageData");
    // The embedded image is used only when no image file could be loaded.
    if (!tex && cache && data != d.end() && !data->second.asString().empty()) {
        // The key is the particle file's path followed by the image name, for example
        // "fx/fire.plist" + "fx/fire.png". When both are empty the key is empty, and the texture
        // is built without the cache.
        const std::string key = _plistFile + name;
        // The cache is checked first so that a second emitter from the same file reuses the
        // texture without decoding the base64 again.
        if (!key.empty()) tex = cache->getTextureForKey(key);
        Image image;
        if (!tex && particle_embedded_image(data->second.asString(), &image))
            tex = key.empty() ? uncachedTexture(&image) : cache->addImage(&image, key);
    }
    // Having no texture still counts as success. The emitter updates, but draw skips it while
    // _texture is null.
    if (tex) setTexture(tex);
    return true;
}

ParticleBatchNode* ParticleSystem::getBatchNode() const {
    // The parent is alive; the batch set may not be, so it is only compared.
    auto* parent = dynamic_cast<ParticleBatchNode*>(getParent());
    // An emitter whose _batchNode names a batch it is no longer a child of is treated as standing
    // alone.
    return parent && parent == _batchNode ? parent : nullptr;
}

void ParticleSystem::setTexture(Texture2D* texture) {
    // Passing the same texture returns early, which leaves a blend function chosen in the meantime
    // untouched.
    if (texture == _texture) return;
    retain_into(_texture, texture);
    // Inside a batch, the blend function and opacity handling are left to the batch. A null
    // texture is released, and the blend function is kept.
    if (_batchNode || !texture) return;
    _blendFunc = blendForTexture(_blendFunc, texture);
    setOpacityModifyRGB(colorsCarryAlpha(_blendFunc, texture));
}

// The function is stored first. An emitter standing alone with a texture then has the
// premultiplied default turned to non-premultiplied for a texture without premultiplied alpha. So
// setting ALPHA_PREMULTIPLIED in that case stores ALPHA_NON_PREMULTIPLIED.
void ParticleSystem::setBlendFunc(const BlendFunc& blendFunc) {
    if (blendFunc == _blendFunc) return;
    _blendFunc = blendFunc;
    if (_batchNode || !_texture) return;
    _blendFunc = blendForTexture(_blendFunc, _texture);
    setOpacityModifyRGB(colorsCarryAlpha(_blendFunc, _texture));
}

// Turning additive off picks the default that matches the texture. With no texture, that default
// is the premultiplied function.
void ParticleSystem::setBlendAdditive(bool additive) {
    if (additive)
        _blendFunc = BlendFunc::ADDITIVE;
    else if (_texture && !_texture->hasPremultipliedAlpha())
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    else
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    if (!_batchNode && _texture) setOpacityModifyRGB(colorsCarryAlpha(_blendFunc, _texture));
}

// The pool grows but never shrinks. The live count is clipped to the new total: with 100 live
// particles and a new total of 40, the first 40 stay live. The batch is told so it can react to
// the emitter's new size.
bool ParticleSystem::changeTotalParticles(int count) {
    if (count > kMaxParticles) {
        log("ParticleSystem: %d particles are more than %d; the total is kept", count,
            kMaxParticles);
        return false;
    }
    _totalParticles = std::max(0, count);
    if (_particles.size() < static_cast<size_t>(_totalParticles))
        _particles.resize(static_cast<size_t>(_totalParticles));
    _particleCount = std::min(_particleCount, static_cast<unsigned int>(_totalParticles));
    if (ParticleBatchNode* batch = getBatchNode()) batch->emitterResized();
    return true;
}

// The system is reset only when the new total was accepted.
void ParticleSystem::setTotalParticles(int count) {
    if (changeTotalParticles(count)) resetSystem();
}

float ParticleSystem::ratePerLife() const {
    // For example, 300 particles with life 3 gives 100 per second. A life of 0 or less gives 0.
    return _life > 0 ? static_cast<float>(_totalParticles) / _life : 0;
}

bool ParticleSystem::addParticle() {
    if (isFull()) return false;
    // The new particle takes the first free slot after the live ones, overwriting whatever a dead
    // particle left there.
    initParticle(&_particles[_particleCount]);
    ++_particleCount;
    return true;
}

void ParticleSystem::initParticle(Particle* p) {
    // A negative varied lifespan becomes 0, and such a particle dies in its first updateParticle.
    p->timeToLive = std::max(0.0f, vary(_life, _lifeVar));
    p->pos = Vec2(vary(_sourcePosition.x, _posVar.x), vary(_sourcePosition.y, _posVar.y));

    const Color4F start = varyColor(_startColor, _startColorVar);
    const Color4F end = varyColor(_endColor, _endColorVar);
    // The per-second deltas spread the change over the particle's life. A life of 0 uses 1 to
    // avoid dividing by zero. For example, life 2 with alpha going from 1 to 0 gives deltaColor.a
    // = -0.5 per second.
    const float life = p->timeToLive > 0 ? p->timeToLive : 1;
    p->color = start;
    p->deltaColor = Color4F((end.r - start.r) / life, (end.g - start.g) / life,
                            (end.b - start.b) / life, (end.a - start.a) / life);

    const float startSize = std::max(0.0f, vary(_startSize, _startSizeVar));
    p->size = startSize;
    // The sentinel is compared against the unvaried _endSize. When it matches, the size stays at
    // its varied start for the whole life.
    if (_endSize == START_SIZE_EQUAL_TO_END_SIZE) {
        p->deltaSize = 0;
    } else {
        const float endSize = std::max(0.0f, vary(_endSize, _endSizeVar));
        p->deltaSize = (endSize - startSize) / life;
    }

    const float startSpin = vary(_startSpin, _startSpinVar);
    const float endSpin = vary(_endSpin, _endSpinVar);
    p->rotation = startSpin;
    p->deltaRotation = (endSpin - startSpin) / life;

    // startPos records where the emitter was at emission: its world origin for FREE, its node
    // position for RELATIVE. For any other type it keeps whatever the slot held before.
    if (_positionType == FREE)
        p->startPos = convertToWorldSpace(Vec2::ZERO);
    else if (_positionType == RELATIVE)
        p->startPos = getPosition();

    // The angle is varied in degrees and then converted. For example, angle 90 with variance 10
    // gives 80 to 100 degrees.
    const float a = toRadians(vary(_angle, _angleVar));
    if (_emitterMode == GRAVITY) {
        const float speed = vary(_speed, _speedVar);
        // The direction vector's length is the varied speed.
        p->dir = Vec2(std::cos(a), std::sin(a)) * speed;
        p->radialAccel = vary(_radialAccel, _radialAccelVar);
        p->tangentialAccel = vary(_tangentialAccel, _tangentialAccelVar);
        // The starting spin is replaced with the direction's angle, converted to degrees and
        // negated.
        if (_rotationIsDir) p->rotation = -toDegrees(p->dir.getAngle());
    } else {
        const float startRadius = vary(_startRadius, _startRadiusVar);
        const float endRadius = vary(_endRadius, _endRadiusVar);
        p->radius = startRadius;
        p->deltaRadius =
            _endRadius == START_RADIUS_EQUAL_TO_END_RADIUS ? 0 : (endRadius - startRadius) / life;
        p->angle = a;
        // The value is converted to radians because updateParticle adds it to p->angle, which is
        // in radians.
        p->degreesPerSecond = toRadians(vary(_rotatePerSecond, _rotatePerSecondVar));
    }
}

// Only emission stops. Live particles keep moving until their time runs out.
void ParticleSystem::stopSystem() {
    _isActive = false;
    _elapsed = _duration;
    _emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    _isActive = true;
    _elapsed = 0;
    // Every live particle gets zero time to live, so the next update removes them all.
    // _emitCounter is left as it is.
    for (unsigned int i = 0; i < _particleCount; ++i) _particles[i].timeToLive = 0;
}

// Emitters step after the frame's actions and priority-0 updates have moved them.
void ParticleSystem::onEnter() {
    // Node::onEnter runs before the update is scheduled.
    Node::onEnter();
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit() {
    // The update is unscheduled before Node::onExit runs.
    unscheduleUpdate();
    Node::onExit();
}

// Returns false for a particle whose time has run out, and leaves its removal to update.
bool ParticleSystem::updateParticle(Particle* p, float dt) {
    p->timeToLive -= dt;
    if (p->timeToLive <= 0) return false;
    if (_emitterMode == GRAVITY) {
        Vec2 radial;
        // The radial direction is the unit vector from the particle's position. At (0,0) it stays
        // zero rather than normalising a zero vector.
        if (p->pos.x != 0 || p->pos.y != 0) radial = p->pos.getNormalized();
        // The tangential direction is the radial one turned a quarter-turn counter-clockwise. For
        // example, at pos (10,0) with radialAccel -80 and tangentialAccel 80, the step adds (-80,
        // 80)·dt to dir before gravity.
        Vec2 tangential(-radial.y, radial.x);
        radial = radial * p->radialAccel;
        tangential = tangential * p->tangentialAccel;
        p->dir = p->dir + (radial + tangential + _gravity) * dt;
        p->pos = p->pos + p->dir * (dt * _yCoordFlipped);
    } else {
        p->angle += p->degreesPerSecond * dt;
        p->radius += p->deltaRadius * dt;
        // The position is recomputed from the angle and radius on each step rather than
        // accumulated.
        p->pos =
            Vec2(-std::cos(p->angle) * p->radius, -std::sin(p->angle) * p->radius * _yCoordFlipped);
    }
    // Colours may drift outside [0, 1]; byte() clamps them when the quads are laid out.
    p->color.r += p->deltaColor.r * dt;
    p->color.g += p->deltaColor.g * dt;
    p->color.b += p->deltaColor.b * dt;
    p->color.a += p->deltaColor.a * dt;
    p->size = std::max(0.0f, p->size + p->deltaSize * dt);
    p->rotation += p->deltaRotation * dt;
    return true;
}

void ParticleSystem::update(float dt) {
    if (_isActive && _emissionRate != 0) {
        // rate is the number of seconds per particle; for example, an emission rate of 125 gives
        // 0.008.
        const float rate = 1.0f / _emissionRate;
        // Only a system with room counts time toward emission: no burst once room appears.
        if (static_cast<int>(_particleCount) < _totalParticles) _emitCounter += dt;
        // Several particles can be emitted in one step. With dt 0.033 and rate 0.008, four are
        // added and about 0.001 carries over. The comparison is strict.
        while (static_cast<int>(_particleCount) < _totalParticles && _emitCounter > rate) {
            addParticle();
            _emitCounter -= rate;
        }
        // Elapsed time advances only while the emitter is active.
        _elapsed += dt;
        // A duration of 0 stops the emitter after its first step. DURATION_INFINITY never stops
        // it.
        if (_duration != DURATION_INFINITY && _duration < _elapsed) stopSystem();
    }

    unsigned int i = 0;
    // i does not advance after a swap, so the particle moved into slot i is updated in this same
    // pass. It had not been visited yet, so each particle is stepped exactly once per update.
    while (i < _particleCount) {
        if (updateParticle(&_particles[i], dt)) {
            ++i;
            continue;
        }
        // The last live particle takes the dead one's place.
        if (i != _particleCount - 1) _particles[i] = _particles[_particleCount - 1];
        --_particleCount;
        // Auto-removal happens only when a death brings the count to zero. The return follows at
        // once, so nothing of the emitter is touched after its removal.
        if (_particleCount == 0 && _isAutoRemoveOnFinish) {
            unscheduleUpdate();
            if (Node* parent = getParent()) parent->removeChild(this, true);
            return;
        }
    }
    // A visible emitter lays its particles out in its batch's atlas afresh.
    if (ParticleBatchNode* batch = isVisible() ? getBatchNode() : nullptr)
        batch->particlesLaidOut(_atlasIndex, _particleCount);
}

// ---- ParticleSystemQuad

ParticleSystemQuad* ParticleSystemQuad::create() {
    auto* system = new (std::nothrow) ParticleSystemQuad();
    return autoreleasedOrNull(system, system && system->init());
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    auto* system = new (std::nothrow) ParticleSystemQuad();
    return autoreleasedOrNull(system, system && system->initWithFile(plistFile));
}

ParticleSystemQuad* ParticleSystemQuad::create(const ValueMap& dictionary) {
    auto* system = new (std::nothrow) ParticleSystemQuad();
    return autoreleasedOrNull(system, system && system->initWithDictionary(dictionary));
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles) {
    auto* system = new (std::nothrow) ParticleSystemQuad();
    return autoreleasedOrNull(system, system && system->initWithTotalParticles(numberOfParticles));
}

std::string ParticleSystemQuad::getDescription() const {
    return "<ParticleSystemQuad | Tag = " + std::to_string(_tag) +
           ", Total Particles = " + std::to_string(_totalParticles) + ">";
}

// The batch's default program is SHADER_NAME_POSITION_TEXTURE_COLOR. In a batch, draw uses the
// batch's state, not this one.
const char* ParticleSystemQuad::defaultGLProgramName() const {
    return GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
}

// Builds one quad per live particle. Particles whose atlas index is disabled in disabledIn are
// skipped. When premultiplied is set, RGB is scaled by alpha.
void ParticleSystemQuad::layOutQuads(bool premultiplied, const ParticleBatchNode* disabledIn,
                                     std::vector<V3F_C4B_T2F_Quad>* quads) const {
    const float tw = static_cast<float>(_texture->getPixelsWide());
    const float th = static_cast<float>(_texture->getPixelsHigh());
    // An empty texture rect means the whole texture.
    const Rect rect = _textureRect.size.width > 0 && _textureRect.size.height > 0
                          ? _textureRect
                          : Rect(0, 0, tw, th);
    // The rect is turned into texture coordinates, guarded against a zero-sized texture. For
    // example, rect (32,0,32,32) in a 128×64 texture gives left 0.25, right 0.5, top 0, bottom
    // 0.5.
    const float left = tw > 0 ? rect.origin.x / tw : 0, right = tw > 0 ? rect.getMaxX() / tw : 0;
    const float top = th > 0 ? rect.origin.y / th : 0, bottom = th > 0 ? rect.getMaxY() / th : 0;
    // Where the emitter is now, in the space the particles were emitted in.
    Vec2 current;
    if (_positionType == FREE)
        current = convertToWorldSpace(Vec2::ZERO);
    else if (_positionType == RELATIVE)
        current = getPosition();
    // The value is clamped, then rounded; for example, 0.5 gives lround(127.5) = 128.
    auto byte = [](float v) {
        return static_cast<GLubyte>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    quads->reserve(_particleCount);
    // The loop is bounded by the pool size as well as the live count.
    for (unsigned int i = 0; i < _particleCount && i < _particles.size(); ++i) {
        // A particle's atlas index is the emitter's atlas index plus its slot.
        if (disabledIn && disabledIn->isParticleDisabled(static_cast<long long>(_atlasIndex) + i))
            continue;
        const Particle& p = _particles[i];
        // Free and relative particles stay where they were emitted; any other kind moves with
        // the emitter.
        const bool stays = _positionType == FREE || _positionType == RELATIVE;
        // The particle is shifted back by how far the emitter has moved since emission. For
        // example, emitted at (100,100) with the emitter now at (150,100), pos (10,0) is placed at
        // (-40,0) in emitter space, the same world point as before.
        const Vec2 at = stays ? p.pos - (current - p.startPos) : p.pos;
        const float k = premultiplied ? p.color.a : 1.0f;
        const Color4B color(byte(p.color.r * k), byte(p.color.g * k), byte(p.color.b * k),
                            byte(p.color.a));
        const float half = p.size / 2;
        // The rotation is negated and turned into radians. The four corners are then rotated about
        // the particle's centre.
        const float r = -p.rotation * static_cast<float>(M_PI) / 180.0f;
        const float cr = std::cos(r), sr = std::sin(r);
        auto corner = [&](float x, float y) {
            return Vec3(at.x + x * cr - y * sr, at.y + x * sr + y * cr, 0);
        };
        V3F_C4B_T2F_Quad q;
        // Bottom vertices take the bottom texture coordinate and left vertices the left one, so
        // the texture rect is drawn upright before rotation.
        q.bl = {corner(-half, -half), color, {left, bottom}};
        q.br = {corner(half, -half), color, {right, bottom}};
        q.tl = {corner(-half, half), color, {left, top}};
        q.tr = {corner(half, half), color, {right, top}};
        quads->push_back(q);
    }
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    // Node::draw runs first. Nothing is submitted without a renderer, texture, live particle or
    // current GL context.
    if (!renderer || !_texture || _particleCount == 0 || !HeadlessGLContext::isAnyCurrent()) return;
    // In a batch, the particles draw with the batch's program state and blend function, as one
    // draw with the other emitters of the batch; the emitter's own blend function waits until it
    // leaves the batch. In a batch the colours carry their alpha when the batch's function takes
    // them so; alone, when the emitter says they do (isOpacityModifyRGB).
    ParticleBatchNode* batch = getBatchNode();
    GLProgramState* state = batch ? batch->getGLProgramState() : getGLProgramState();
    const BlendFunc& blend = batch ? batch->getBlendFunc() : _blendFunc;
    if (!state) return;
    std::vector<V3F_C4B_T2F_Quad> quads;
    // Disabled atlas indexes are honoured only inside a batch; standing alone, layOutQuads gets no
    // batch to check.
    layOutQuads(batch ? blend.src == BlendFunc::ONE_FACTOR : isOpacityModifyRGB(), batch, &quads);
    renderer->addQuads(_globalZOrder, _texture->getName(), state, blend, quads.data(), quads.size(),
                       transform);
}

// Hiding a batched emitter takes a snapshot of its quads, moved into its parent's space because
// visit draws them with the parent's transform. The snapshot is taken only when going from visible
// to hidden, and before the base setVisible, so isVisible still reports the old state. Showing the
// emitter discards the snapshot.
void ParticleSystemQuad::setVisible(bool visible) {
    if (visible) {
        _frozenQuads.clear();
    } else if (isVisible()) {
        _frozenQuads.clear();
        if (ParticleBatchNode* batch = getBatchNode(); batch && _texture) {
            // Every particle is captured here, with no batch passed. Disabled indexes are filtered
            // when the snapshot is drawn.
            layOutQuads(batch->getBlendFunc().src == BlendFunc::ONE_FACTOR, nullptr, &_frozenQuads);
            const Mat4 toBatch = getNodeToParentTransform();
            for (V3F_C4B_T2F_Quad& q : _frozenQuads)
                for (V3F_C4B_T2F* v : {&q.tl, &q.bl, &q.tr, &q.br})
                    toBatch.transformPoint(&v->vertices);
        }
    }
    ParticleSystem::setVisible(visible);
}

void ParticleSystemQuad::visit(Renderer* renderer, const Mat4& parentTransform,
                               uint32_t parentFlags) {
    // The normal visit runs for a visible emitter, or for a hidden one with no snapshot.
    if (isVisible() || _frozenQuads.empty()) {
        ParticleSystem::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // Hidden: the batch (whose transform is the parent's) draws the quads left in its atlas.
    ParticleBatchNode* batch = getBatchNode();
    GLProgramState* state = batch ? batch->getGLProgramState() : nullptr;
    if (!renderer || !state || !_texture || !HeadlessGLContext::isAnyCurrent() ||
        !isVisitableByVisitingCamera())
        return;
    std::vector<V3F_C4B_T2F_Quad> quads;
    quads.reserve(_frozenQuads.size());
    // The snapshot is filtered against the batch's current disabled set. A hidden emitter's update
    // does not call particlesLaidOut, so its disables stay in place.
    for (std::size_t i = 0; i < _frozenQuads.size(); ++i)
        if (!batch->isParticleDisabled(static_cast<long long>(_atlasIndex) +
                                       static_cast<long long>(i)))
            quads.push_back(_frozenQuads[i]);
    // The snapshot is already in the parent's space, so it is submitted with parentTransform.
    renderer->addQuads(_globalZOrder, _texture->getName(), state, batch->getBlendFunc(),
                       quads.data(), quads.size(), parentTransform);
}

// A null frame is ignored. A rotated frame is refused with a log message.
void ParticleSystemQuad::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    if (frame->isRotated()) {
        log("ParticleSystemQuad::setDisplayFrame - a rotated sprite frame cannot texture "
            "particles; ignored");
        return;
    }
    setTextureWithRect(frame->getTexture(), frame->getRect());
}

void ParticleSystemQuad::setTexture(Texture2D* texture) {
    // The rect covers the texture's content size; null clears the rect.
    setTextureWithRect(texture, texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect());
}

// The rect is replaced even when ParticleSystem::setTexture returns early for the same texture.
void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect) {
    ParticleSystem::setTexture(texture);
    _textureRect = rect;
}

void ParticleSystemQuad::setTotalParticles(int count) {
    if (!changeTotalParticles(count)) return;
    // This override also recomputes the rate from the new total; for example, 300 particles with
    // life 3 gives 100 per second.
    setEmissionRate(ratePerLife());
    resetSystem();
}

// ---- the ready-made emitters

namespace {

// The parameters every ready-made emitter sets, in the engine's order of fields.
struct Preset {
    // The pool size that create() uses. createWithTotalParticles replaces it.
    int particles;
    float duration;
    Vec2 gravity;
    float speed, speedVar;
    float radialAccel, radialAccelVar;
    float tangentialAccel, tangentialAccelVar;
    float angle, angleVar;
    // The emitter's node position as fractions of the window plus an offset in points.
    Vec2 positionFraction, positionOffset;
    Vec2 posVar;  // window fractions plus points: x of the window width
    // The x variance is the window width times this fraction plus posVar.x; for example, 0.5 on a
    // 480-point-wide window gives 240.
    float posVarWidthFraction;
    float life, lifeVar;
    float startSize, startSizeVar;
    float emissionRate;  // 0: total particles over the life (or the duration)
    Color4F startColor, startColorVar, endColor, endColorVar;
    bool additive;
};

// Presets are applied after initWithTotalParticles, which would reset these fields, and always in
// gravity mode.
void apply(ParticleSystem* s, const Preset& p) {
    const Size win = Director::getInstance()->getWinSize();
    s->setDuration(p.duration);
    s->setEmitterMode(ParticleSystem::GRAVITY);
    s->setGravity(p.gravity);
    s->setSpeed(p.speed);
    s->setSpeedVar(p.speedVar);
    s->setRadialAccel(p.radialAccel);
    s->setRadialAccelVar(p.radialAccelVar);
    s->setTangentialAccel(p.tangentialAccel);
    s->setTangentialAccelVar(p.tangentialAccelVar);
    s->setAngle(p.angle);
    s->setAngleVar(p.angleVar);
    // The position is computed from the window size at apply time; for example, kFire on a 480×320
    // window sits at (240, 60).
    s->setPosition(win.width * p.positionFraction.x + p.positionOffset.x,
                   win.height * p.positionFraction.y + p.positionOffset.y);
    s->setPosVar(Vec2(win.width * p.posVarWidthFraction + p.posVar.x, p.posVar.y));
    s->setLife(p.life);
    s->setLifeVar(p.lifeVar);
    s->setStartSize(p.startSize);
    s->setStartSizeVar(p.startSizeVar);
    // The end-size sentinel keeps each particle's size fixed at its varied start.
    s->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    // The rate uses the emitter's actual total, not the preset's count, so
    // createWithTotalParticles(n) scales it. For example, kExplosion's 700 particles over duration
    // 0.1 give 7000 per second; kSnow sets 10 directly.
    const float total = static_cast<float>(s->getTotalParticles());
    if (p.emissionRate > 0)
        s->setEmissionRate(p.emissionRate);
    else if (p.duration > 0)
        s->setEmissionRate(total / p.duration);
    else
        s->setEmissionRate(total / p.life);
    s->setStartColor(p.startColor);
    s->setStartColorVar(p.startColorVar);
    s->setEndColor(p.endColor);
    s->setEndColorVar(p.endColorVar);
    // Additive blending is chosen before the texture is set. With no texture yet, false picks the
    // premultiplied default, and the later setTexture turns that to non-premultiplied if the
    // texture lacks premultiplied alpha.
    s->setBlendAdditive(p.additive);
}

constexpr float kForever = ParticleSystem::DURATION_INFINITY;
const Color4F kNone(0, 0, 0, 0);
const Color4F kBlack(0, 0, 0, 1);
const Vec2 kCentre(0.5f, 0.5f);

// clang-format off
const Preset kFire{250, kForever, {0, 0}, 60, 20, 0, 0, 0, 0, 90, 10,
    {0.5f, 0}, {0, 60}, {40, 20}, 0, 3, 0.25f, 54, 10, 0,
    {0.76f, 0.25f, 0.12f, 1}, kNone, kBlack, kNone, true};
// Fields follow Preset's order. kFireworks reads as: 1500 particles, endless, gravity (0,-90),
// speed 180±50, no accelerations, angle 90±20, centred with no offset or variance, life 3.5±1,
// size 8±2, and a rate derived from the total, followed by the four colours.
const Preset kFireworks{1500, kForever, {0, -90}, 180, 50, 0, 0, 0, 0, 90, 20,
    kCentre, {0, 0}, {0, 0}, 0, 3.5f, 1, 8, 2, 0,
    {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.1f}, {0.1f, 0.1f, 0.1f, 0.2f},
    {0.1f, 0.1f, 0.1f, 0.2f}, false};
const Preset kSun{350, kForever, {0, 0}, 20, 5, 0, 0, 0, 0, 90, 360,
    kCentre, {0, 0}, {0, 0}, 0, 1, 0.5f, 30, 10, 0,
    {0.76f, 0.25f, 0.12f, 1}, kNone, kBlack, kNone, true};
const Preset kGalaxy{200, kForever, {0, 0}, 60, 10, -80, 0, 80, 0, 90, 360,
    kCentre, {0, 0}, {0, 0}, 0, 4, 1, 37, 10, 0,
    {0.12f, 0.25f, 0.76f, 1}, kNone, kBlack, kNone, true};
const Preset kFlower{250, kForever, {0, 0}, 80, 10, -60, 0, 15, 0, 90, 360,
    kCentre, {0, 0}, {0, 0}, 0, 4, 1, 30, 10, 0,
    {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, kBlack, kNone, true};
const Preset kMeteor{150, kForever, {-200, 200}, 15, 5, 0, 0, 0, 0, 90, 360,
    kCentre, {0, 0}, {0, 0}, 0, 2, 1, 60, 10, 0,
    {0.2f, 0.4f, 0.7f, 1}, {0, 0, 0.2f, 0.1f}, kBlack, kNone, true};
const Preset kSpiral{500, kForever, {0, 0}, 150, 0, -380, 0, 45, 0, 90, 0,
    kCentre, {0, 0}, {0, 0}, 0, 12, 0, 20, 0, 0,
    {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 1},
    {0.5f, 0.5f, 0.5f, 0}, false};
// With a duration of 0.1 the explosion emits in one brief burst and then stops.
const Preset kExplosion{700, 0.1f, {0, 0}, 70, 40, 0, 0, 0, 0, 90, 360,
    kCentre, {0, 0}, {0, 0}, 0, 5, 2, 15, 10, 0,
    {0.7f, 0.1f, 0.2f, 1}, {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 0},
    {0.5f, 0.5f, 0.5f, 0}, false};
const Preset kSmoke{200, kForever, {0, 0}, 25, 10, 0, 0, 0, 0, 90, 5,
    {0.5f, 0}, {0, 0}, {20, 0}, 0, 4, 1, 60, 10, 0,
    {0.8f, 0.8f, 0.8f, 1}, {0.02f, 0.02f, 0.02f, 0}, kBlack, kNone, false};
const Preset kSnow{700, kForever, {0, -1}, 5, 1, 0, 1, 0, 1, -90, 5,
    {0.5f, 1}, {0, 10}, {0, 0}, 0.5f, 45, 15, 10, 5, 10,
    {1, 1, 1, 1}, kNone, {1, 1, 1, 0}, kNone, false};
const Preset kRain{1000, kForever, {10, -10}, 130, 30, 0, 1, 0, 1, -90, 5,
    {0.5f, 1}, {0, 0}, {0, 0}, 0.5f, 4.5f, 0, 4, 2, 20,
    {0.7f, 0.8f, 1, 1}, kNone, {0.7f, 0.8f, 1, 0.5f}, kNone, false};
// clang-format on

// The soft round particle the ready-made emitters draw when no texture is given: white, its
// alpha falling smoothly from the centre to nothing at the rim. Made once per texture cache.
Texture2D* defaultParticleTexture() {
    constexpr char kKey[] = "/__firePngData";
    constexpr int kSize = 32;
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (!cache) return nullptr;
    // The texture is built once and found again under the same key in the same cache.
    if (Texture2D* made = cache->getTextureForKey(kKey)) return made;
    std::vector<unsigned char> pixels(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Pixel centres map to [-1, 1]; for example, x = 15 gives 15.5/16 - 1 ≈ -0.03.
            const float dx = (x + 0.5f) / (kSize / 2) - 1, dy = (y + 0.5f) / (kSize / 2) - 1;
            // fall is 1 at the centre and reaches 0 at distance 1 from it, staying 0 beyond.
            const float fall = clamp01(1 - std::sqrt(dx * dx + dy * dy));
            // A smoothstep of fall; for example, fall 0.5 gives 0.5 and alpha lround(127.5) = 128.
            const auto alpha =
                static_cast<unsigned char>(std::lround(255 * fall * fall * (3 - 2 * fall)));
            std::fill_n(&pixels[(y * kSize + x) * 4], 4, alpha);  // white, premultiplied
        }
    Image image;
    if (!image.initWithRawData(pixels.data(), kSize, kSize, 4, true)) return nullptr;
    return cache->addImage(&image, kKey);
}

// Only the particle count is set here; the macro's initWithTotalParticles applies the preset.
template <class T>
T* makePreset(int particles) {
    auto* system = new (std::nothrow) T();
    return autoreleasedOrNull(system, system && system->initWithTotalParticles(particles));
}

}  // namespace

// Each ready-made class sizes its pool through the quad base, then applies its preset, then sets
// the default texture. Setting the texture last lets setTexture adjust the blend function chosen
// by apply. A missing default texture still counts as success.
#define CC_PARTICLE_PRESET_BODY(Name, Values)                                     \
    Name* Name::create() { return makePreset<Name>(Values.particles); }           \
    Name* Name::createWithTotalParticles(int n) { return makePreset<Name>(n); }   \
    bool Name::init() { return initWithTotalParticles(Values.particles); }        \
    bool Name::initWithTotalParticles(int n) {                                    \
        if (!ParticleSystemQuad::initWithTotalParticles(n)) return false;         \
        apply(this, Values);                                                      \
        if (Texture2D* fallback = defaultParticleTexture()) setTexture(fallback); \
        return true;                                                              \
    }

CC_PARTICLE_PRESET_BODY(ParticleFire, kFire)
CC_PARTICLE_PRESET_BODY(ParticleFireworks, kFireworks)
CC_PARTICLE_PRESET_BODY(ParticleSun, kSun)
CC_PARTICLE_PRESET_BODY(ParticleGalaxy, kGalaxy)
CC_PARTICLE_PRESET_BODY(ParticleFlower, kFlower)
CC_PARTICLE_PRESET_BODY(ParticleMeteor, kMeteor)
CC_PARTICLE_PRESET_BODY(ParticleSpiral, kSpiral)
CC_PARTICLE_PRESET_BODY(ParticleExplosion, kExplosion)
CC_PARTICLE_PRESET_BODY(ParticleSmoke, kSmoke)
CC_PARTICLE_PRESET_BODY(ParticleSnow, kSnow)
CC_PARTICLE_PRESET_BODY(ParticleRain, kRain)

#undef CC_PARTICLE_PRESET_BODY

// ---- ParticleBatchNode

ParticleBatchNode* ParticleBatchNode::create(const std::string& imageFile, int capacity) {
    standin::record("ParticleBatchNode", "create",
                    {standin::text(imageFile), standin::text(static_cast<double>(capacity))});
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // A failed image load leaves the texture null. The batch is still made, without an atlas until
    // a texture arrives.
    Texture2D* texture = cache ? cache->addImage(imageFile) : nullptr;
    auto* batch = new (std::nothrow) ParticleBatchNode();
    if (batch) {
        // Capacity is stored before setTexture because the atlas is created with it.
        batch->_capacity = capacity;
        batch->setTexture(texture);
    }
    // Succeeds whenever allocation did.
    return autoreleasedOrNull(batch, batch != nullptr);
}

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    auto* batch = new (std::nothrow) ParticleBatchNode();
    if (batch) {
        batch->_capacity = capacity;
        batch->setTexture(texture);
    }
    return autoreleasedOrNull(batch, batch != nullptr);
}

ParticleBatchNode::~ParticleBatchNode() {
    // Each emitter child forgets the batch before the atlas is released.
    for (Node* child : getChildren())
        if (auto* system = dynamic_cast<ParticleSystem*>(child)) system->setBatchNode(nullptr);
    retain_into<TextureAtlas>(_textureAtlas, nullptr);
}

int ParticleBatchNode::getCapacity() const {
    // The atlas's capacity counts once an atlas exists; before that, the requested one does.
    return _textureAtlas ? static_cast<int>(_textureAtlas->getCapacity()) : _capacity;
}

Texture2D* ParticleBatchNode::getTexture() const {
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

const char* ParticleBatchNode::defaultGLProgramName() const {
    return GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR;
}

// The first non-null texture creates the atlas at _capacity. Later calls only swap the atlas's
// texture. Either way the children are brought in line.
void ParticleBatchNode::setTexture(Texture2D* texture) {
    if (_textureAtlas)
        _textureAtlas->setTexture(texture);
    else if (texture)
        retain_into(_textureAtlas, TextureAtlas::createWithTexture(texture, _capacity));
    textureChanged();
}

void ParticleBatchNode::setTextureAtlas(TextureAtlas* atlas) {
    retain_into(_textureAtlas, atlas);
    textureChanged();
}

// The blend function is adjusted to the texture, and every emitter child is given the atlas's
// texture, null included.
void ParticleBatchNode::textureChanged() {
    Texture2D* texture = getTexture();
    _blendFunc = blendForTexture(_blendFunc, texture);
    for (Node* child : getChildren()) {
        auto* system = dynamic_cast<ParticleSystem*>(child);
        if (system && system->getTexture() != texture) system->setTexture(texture);
    }
}

bool ParticleBatchNode::joins(Node* child) {
    auto* system = dynamic_cast<ParticleSystem*>(child);
    if (!system) {
        log("ParticleBatchNode only takes particle systems as children");
        return false;
    }
    // The already-parented case returns true so that Node::addChild can give its own message.
    if (child->getParent()) return true;  // Node::addChild refuses it with its own message
    // The first child decides the batch's blend function.
    if (getChildren().empty()) _blendFunc = system->getBlendFunc();
    // The batch is set before the texture so that the emitter's setTexture leaves blending to the
    // batch.
    system->setBatchNode(this);
    Texture2D* texture = getTexture();
    if (texture && texture != system->getTexture()) system->setTexture(texture);
    return true;
}

void ParticleBatchNode::addChild(Node* child, int zOrder, int tag) {
    if (!joins(child)) return;
    Node::addChild(child, zOrder, tag);
    // Indexes are recomputed after Node::addChild has placed the child among its siblings.
    updateAllAtlasIndexes();
}

void ParticleBatchNode::addChild(Node* child, int zOrder, const std::string& name) {
    if (!joins(child)) return;
    Node::addChild(child, zOrder, name);
    updateAllAtlasIndexes();
}

void ParticleBatchNode::reorderChild(Node* child, int zOrder) {
    // An emitter reordered to the z it has keeps its place (and its quads) among its equals.
    if (!child || child->getParent() != this || child->getLocalZOrder() == zOrder) return;
    Node::reorderChild(child, zOrder);
    updateAllAtlasIndexes();
}

// Children are sorted, then given ranges of their total particles in z order. For example, A (10)
// and B (5) get 0–9 and 10–14. If B moves first, a disabled 12 becomes 2. Only offsets below both
// the old and new totals move, so if B shrinks to 2, index 12 is dropped.
void ParticleBatchNode::updateAllAtlasIndexes() {
    sortAllChildren();
    std::map<const ParticleSystem*, Placement> placed;
    std::set<long long> disabled;
    long long index = 0;
    for (Node* child : getChildren()) {
        auto* system = dynamic_cast<ParticleSystem*>(child);
        if (!system) continue;
        const long long total = system->getTotalParticles();
        // The particles disabled among its quads move with them (those it still has room for).
        auto was = _placed.find(system);
        if (was != _placed.end()) {
            const Placement& from = was->second;
            const long long kept = std::min(from.total, total);
            for (auto it = _disabledParticles.lower_bound(from.index);
                 it != _disabledParticles.end() && *it < from.index + kept; ++it)
                disabled.insert(index + (*it - from.index));
        }
        // The emitter's atlas index is capped at INT_MAX; the batch keeps the full value in
        // _placed.
        system->setAtlasIndex(static_cast<int>(std::min<long long>(index, INT_MAX)));
        placed.emplace(system, Placement{index, total});
        index += total;
    }
    _placed = std::move(placed);
    _disabledParticles = std::move(disabled);
}

// The valid range is the larger of the capacity and the end of any child's range. For example,
// capacity 10 with a child range ending at 15 accepts 0–14. An atlas must exist.
void ParticleBatchNode::disableParticle(int particleIndex) {
    long long room = getCapacity();
    for (Node* child : getChildren())
        if (auto* system = dynamic_cast<ParticleSystem*>(child))
            room = std::max(room, static_cast<long long>(system->getAtlasIndex()) +
                                      system->getTotalParticles());
    if (!_textureAtlas || particleIndex < 0 || particleIndex >= room) {
        log("ParticleBatchNode::disableParticle: %d is no index of the batch's atlas (%lld "
            "quads); ignored",
            particleIndex, _textureAtlas ? room : 0LL);
        return;
    }
    _disabledParticles.insert(particleIndex);
}

void ParticleBatchNode::particlesLaidOut(long long first, long long count) {
    // Each visible emitter's update clears the disables in its live range, [first, first+count),
    // so a disable lasts until that emitter next lays out while visible.
    if (_disabledParticles.empty() || count <= 0) return;
    _disabledParticles.erase(_disabledParticles.lower_bound(first),
                             _disabledParticles.lower_bound(first + count));
}

void ParticleBatchNode::insertChild(ParticleSystem* system, int index) {
    // index is passed as the z order, with the system's own tag.
    addChild(system, index, system ? system->getTag() : 0);
}

// A node that is not a child is ignored. The emitter forgets the batch before Node::removeChild,
// and the remaining children are reindexed afterwards.
void ParticleBatchNode::removeChild(Node* child, bool cleanup) {
    if (!child || !getChildren().contains(child)) return;
    if (auto* system = dynamic_cast<ParticleSystem*>(child)) system->setBatchNode(nullptr);
    Node::removeChild(child, cleanup);
    updateAllAtlasIndexes();
}

void ParticleBatchNode::removeChildAtIndex(int index, bool cleanup) {
    const auto& children = getChildren();
    // Out-of-range indexes are ignored.
    if (index < 0 || static_cast<size_t>(index) >= children.size()) return;
    removeChild(children.at(static_cast<size_t>(index)), cleanup);
}

void ParticleBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    for (Node* child : getChildren())
        if (auto* system = dynamic_cast<ParticleSystem*>(child)) system->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
    updateAllAtlasIndexes();  // of the emitters the removal's events added
}

}  // namespace cocos2d
