/*
 * Implements the base 3D particle system. Emitters count and set up new particles; each step the
 * system ages, emits, affects and moves them, and draw batches the survivors into one quad
 * command. Control runs update, then simulate, then emitStep, then emitParticles, which calls the
 * emitter's initParticle and the virtual prepareParticle, so subclasses change emission and
 * particle setup through those hooks. The emitter, render and texture are held through
 * retain_into, which the setters use and the destructors call with null. The state gates update:
 * start schedules the frames, pause and resume only switch the state, and stop leaves the frames
 * and empties the pool.
 */
#include "3d/ParticleSystem3D.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "2d/Camera.h"
#include "base/Director.h"
#include "base/RetainInto.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/CCRenderer.h"
#include "renderer/Quads3D.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

// ---- emitter

namespace {
// A step emits at most this many particles, however long it is (a huge step must not make a
// huge system).
constexpr float kMaxEmittedPerStep = 65536.0f;
}  // namespace

Particle3DEmitter* Particle3DEmitter::create() {
    auto* emitter = new (std::nothrow) Particle3DEmitter();
    if (emitter) emitter->autorelease();
    return emitter;
}

unsigned int Particle3DEmitter::emitCount(float dt) {
    // Writing the test as !(dt > 0) turns away a NaN step as well as a zero or negative one, so
    // the carry is left untouched.
    if (!_enabled || !(dt > 0)) return 0;
    // Fractions build up across steps: at rate 10 and dt 0.016 the carry gains 0.16 a step,
    // reaches 1.12 on the seventh step, emits 1 and keeps 0.12.
    _carried += _emissionRate * dt;
    // A rate that fits the frames exactly must not lose a particle to rounding.
    const float whole = std::min(std::floor(_carried + 1e-4f), kMaxEmittedPerStep);
    // Only a fraction carries over: the excess of a step beyond the most emitted would make every
    // later step emit the most.
    _carried = whole < kMaxEmittedPerStep ? _carried - whole : 0.0f;
    return static_cast<unsigned int>(whole);
}

void Particle3DEmitter::initParticle(Particle3D* particle) {
    // The position stays in the system's space here; emitParticles moves it to world space
    // afterwards unless the system keeps local.
    particle->position = _position + shapeOffset();
    // The direction is normalized and then scaled, so the velocity vector's length is the
    // emitter's velocity: (0, 2, 0) at velocity 100 gives (0, 100, 0).
    particle->direction = _direction.getNormalized() * _velocity;
    // totalTimeToLive keeps the starting lifetime while timeToLive counts down, so the particle's
    // age can be derived from the two.
    particle->timeToLive = particle->totalTimeToLive = _timeToLive;
}

// ---- affector

void Particle3DAffector::updateAffector(Particle3D*, float) {}

// ---- quad render

Particle3DQuadRender* Particle3DQuadRender::create(const std::string& texFile) {
    auto* render = new (std::nothrow) Particle3DQuadRender();
    if (!render) return nullptr;
    render->autorelease();
    // With an empty name the render has no texture, and its particles are drawn with their colours
    // alone.
    if (texFile.empty()) return render;
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(texFile);
    // The render is already autoreleased, so answering null here leaves it to the autorelease pool
    // rather than leaking it.
    if (!texture) return nullptr;
    render->setTexture(texture);
    return render;
}

Particle3DQuadRender::~Particle3DQuadRender() { retain_into<Texture2D>(_texture, nullptr); }

void Particle3DQuadRender::setTexture(Texture2D* texture) { retain_into(_texture, texture); }

// ---- system

ParticleSystem3D* ParticleSystem3D::create() {
    auto* system = new (std::nothrow) ParticleSystem3D();
    if (system && system->init()) {
        system->autorelease();
        return system;
    }
    // A failed init is deleted directly, since it was never autoreleased; deleting null is
    // harmless.
    delete system;
    return nullptr;
}

ParticleSystem3D::~ParticleSystem3D() {
    retain_into<Particle3DEmitter>(_emitter, nullptr);
    retain_into<Particle3DRender>(_render, nullptr);
}

void ParticleSystem3D::startParticleSystem() {
    // From STOP the emitter and render are told of a new run, which clears the emitter's carry;
    // from PAUSE they are not told, so the run goes on where it left off.
    if (_state == State::RUNNING) return;
    if (_state == State::STOP) {
        if (_emitter) _emitter->notifyStart();
        if (_render) _render->notifyStart();
    }
    scheduleUpdate();
    _state = State::RUNNING;
}

void ParticleSystem3D::stopParticleSystem() {
    if (_state == State::STOP) return;
    if (_render) _render->notifyStop();
    // The frames are kept while a script update handler shares the slot; the state change below
    // still stops any simulation.
    leaveFrames();
    // A later start therefore begins with no particles.
    _particlePool.clear();
    _state = State::STOP;
}

void ParticleSystem3D::leaveFrames() {
    if (!_updateScriptHandler) unscheduleUpdate();
}

void ParticleSystem3D::pauseParticleSystem() {
    // A pause keeps the update scheduled; update then skips simulate, so the particles keep their
    // place and their age.
    if (_state == State::RUNNING) _state = State::PAUSE;
}

void ParticleSystem3D::resumeParticleSystem() {
    if (_state == State::PAUSE) _state = State::RUNNING;
}

void ParticleSystem3D::setEmitter(Particle3DEmitter* emitter) { retain_into(_emitter, emitter); }

void ParticleSystem3D::setRender(Particle3DRender* render) { retain_into(_render, render); }

void ParticleSystem3D::addAffector(Particle3DAffector* affector) {
    // Adding the same affector twice leaves one entry, so it never runs twice a step.
    if (affector && !_affectors.contains(affector)) _affectors.pushBack(affector);
}

void ParticleSystem3D::removeAffector(int index) {
    if (index >= 0 && static_cast<size_t>(index) < _affectors.size())
        _affectors.erase(static_cast<size_t>(index));
}

void ParticleSystem3D::removeAllAffector() { _affectors.clear(); }

Particle3DAffector* ParticleSystem3D::getAffector(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _affectors.size()) return nullptr;
    return _affectors.at(static_cast<size_t>(index));
}

void ParticleSystem3D::setParticleQuota(unsigned int quota) {
    _particleQuota = quota;
    std::vector<Particle3D>& active = _particlePool.getActiveDataList();
    // Particles are held oldest first, so resizing drops the youngest: 10 alive with quota 6
    // removes the last 4.
    if (active.size() > quota) active.resize(quota);
}

void ParticleSystem3D::update(float delta) {
    if (_state == State::RUNNING) simulate(delta);
}

void ParticleSystem3D::simulate(float dt) {
    // A NaN step would make every timeToLive NaN, and NaN <= 0 is false, so those particles would
    // never be removed.
    if (std::isnan(dt)) return;
    std::vector<Particle3D>& active = _particlePool.getActiveDataList();
    for (Particle3D& p : active) p.timeToLive -= dt;
    // Ageing and culling come before emission, so particles born in this step keep their full
    // lifetime until the next step.
    active.erase(std::remove_if(active.begin(), active.end(),
                                [](const Particle3D& p) { return p.timeToLive <= 0; }),
                 active.end());
    // Newly emitted particles are appended before the loop below, so they are affected and moved
    // by the full dt in the same step.
    if (_isEnabled) emitStep(dt);
    for (Particle3D& p : active) {
        for (Particle3DAffector* affector : _affectors) {
            if (affector->isEnabled()) affector->updateAffector(&p, dt);
        }
        p.position += p.direction * dt;
    }
}

void ParticleSystem3D::emitStep(float dt) {
    if (_emitter) emitParticles(_emitter, _emitter->emitCount(dt));
}

void ParticleSystem3D::emitParticles(Particle3DEmitter* emitter, unsigned int count) {
    std::vector<Particle3D>& active = _particlePool.getActiveDataList();
    // The world transform is taken once for the whole batch.
    const Mat4 toWorld = _keepLocal ? Mat4::IDENTITY : getNodeToWorldTransform();
    // When the quota fills, the rest of count is lost: the emitter has already subtracted it from
    // its carry.
    for (unsigned int i = 0; i < count && active.size() < _particleQuota; ++i) {
        Particle3D p;
        emitter->initParticle(&p);
        // prepareParticle sees the particle in the system's space, before any world transform.
        prepareParticle(&p);
        if (!_keepLocal) {
            toWorld.transformPoint(&p.position);
            // transformVector applies the node's rotation and scale to the velocity, but not its
            // translation.
            toWorld.transformVector(&p.direction);
        }
        active.push_back(p);
    }
}

Texture2D* ParticleSystem3D::getParticleTexture() {
    // Any render other than a quad render gives no texture.
    const auto* quad = dynamic_cast<const Particle3DQuadRender*>(_render);
    return quad ? quad->getTexture() : nullptr;
}

Particle3DQuadSettings ParticleSystem3D::getQuadSettings() const {
    const auto* quad = dynamic_cast<const Particle3DQuadRender*>(_render);
    return quad ? quad->getSettings() : Particle3DQuadSettings{};
}

void ParticleSystem3D::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    const std::vector<Particle3D>& particles = _particlePool.getActiveDataList();
    // Nothing is batched without a renderer, live particles, a system that draws, or a current GL
    // context.
    if (!renderer || particles.empty() || !isDrawn() || !HeadlessGLContext::isAnyCurrent()) return;
    const Camera* camera = Camera::getVisitingCamera();
    // Without any camera the axes stay world x and y, and the eye sits at (0, 0, 1).
    if (!camera) camera = Camera::getDefaultCamera();
    Vec3 right(1, 0, 0), up(0, 1, 0), eyeAt(0, 0, 1);
    if (camera) {
        const Mat4 eye = camera->getNodeToWorldTransform();
        eye.transformVector(Vec3(1, 0, 0), &right);
        eye.transformVector(Vec3(0, 1, 0), &up);
        right.normalize();
        up.normalize();
        // The camera's position is the translation column of its node-to-world matrix.
        eyeAt.set(eye.m[12], eye.m[13], eye.m[14]);
    }
    const Particle3DQuadSettings settings = getQuadSettings();
    const bool oriented = settings.facing == Particle3DQuadSettings::Facing::ORIENTED_SELF;
    Quads3D command;
    Texture2D* texture = getParticleTexture();
    command.texture = texture ? texture->getName() : 0;
    command.blend = _blend;
    command.depthTest = settings.depthTest;
    command.depthWrite = settings.depthWrite;
    command.quads.reserve(particles.size());
    const auto byte = [](float c) {
        // The channel is clamped to [0, 1], scaled and rounded: 0.5 gives 127.5, which rounds to
        // 128.
        return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
    };
    for (const Particle3D& p : particles) {
        Vec3 centre = p.position;
        // With keep-local the positions are in the system's space, so the node transform takes
        // them to world space; otherwise they are already there.
        if (_keepLocal) transform.transformPoint(&centre);
        Vec3 across = right, along = up;
        if (oriented) {
            // Along the direction of travel, turned about it to the camera; a particle at rest,
            // or travelling along the line of sight, faces the camera.
            Vec3 direction = p.direction;
            if (_keepLocal) transform.transformVector(&direction);
            // The side is perpendicular both to the travel and to the line towards the eye; when
            // the two are parallel its length is zero, and the check below keeps the camera-facing
            // axes.
            Vec3 side = direction.cross(eyeAt - centre);
            if (direction.length() > 1e-6f && side.length() > 1e-6f) {
                along = direction.getNormalized();
                across = side.getNormalized();
            }
        }
        // These are half extents: a width of 50 reaches 25 to each side of the centre.
        const Vec3 halfW = across * (p.width * 0.5f), halfH = along * (p.height * 0.5f);
        const Color4B colour(byte(p.color.x), byte(p.color.y), byte(p.color.z), byte(p.color.w));
        V3F_C4B_T2F_Quad quad;
        // The texture's v coordinate is 0 at the quad's top edge and 1 at its bottom.
        quad.tl = {centre - halfW + halfH, colour, Tex2F{0, 0}};
        quad.bl = {centre - halfW - halfH, colour, Tex2F{0, 1}};
        quad.tr = {centre + halfW + halfH, colour, Tex2F{1, 0}};
        quad.br = {centre + halfW - halfH, colour, Tex2F{1, 1}};
        command.quads.push_back(quad);
    }
    // The node's depth in the camera's view orders this command among the other 3D commands.
    const float depth = camera ? camera->getDepthInView(transform) : 0.0f;
    renderer->add3DCommand(
        _globalZOrder, true, depth,
        [renderer, command = std::move(command)] { command.execute(renderer); }, this);
}

}  // namespace cocos2d
