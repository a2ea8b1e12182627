#pragma once
// 3D particle systems. A ParticleSystem3D is a node that, while it runs, asks its emitter for new
// particles each frame (up to its particle quota), ages them, lets its affectors change them and
// drops the dead ones. Its state is STOP when made; startParticleSystem runs it,
// pauseParticleSystem freezes it (particles keep their place and age), resumeParticleSystem
// goes on, stopParticleSystem ends the run and empties it. Frames only move a system whose node
// runs in the scene. With keep-local the particles live in the system's own space and follow the
// node; without it they are placed in world space when emitted and stay where they were emitted.
// A system with a render (a PU system always draws) draws its live particles in the renderer's
// 3D stage as quads of each particle's width, height and colour, with its render's texture (a
// PU system: its material's; none: the colours alone) and the system's blend function. A quad
// render's settings say how: quads facing the camera, or standing along each particle's
// direction of travel; depth tested against the meshes or not; writing depth or not (by
// default tested, not writing).

#include <cstddef>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "base/BlendFunc.h"
#include "base/Vector.h"
#include "math/Vec3.h"
#include "math/Vec4.h"

namespace cocos2d {

class ParticleSystem3D;
class Texture2D;

struct Particle3D {
    Vec3 position;   // in world space, or in the system's space with keep-local
    Vec3 direction;  // velocity, units a second
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    float width = 1.0f, height = 1.0f, depth = 1.0f;
    float timeToLive = 0.0f;       // seconds left
    float totalTimeToLive = 0.0f;  // seconds given at emission
};

// The live particles of a system, oldest first.
class ParticlePool {
public:
    const std::vector<Particle3D>& getActiveDataList() const { return _active; }
    std::vector<Particle3D>& getActiveDataList() { return _active; }
    bool empty() const { return _active.empty(); }
    void clear() { _active.clear(); }

private:
    std::vector<Particle3D> _active;
};

// Makes particles: a rate a second (fractions carry over to later frames), and what each new
// particle starts with. The base emitter emits from one point along its direction.
class Particle3DEmitter : public Ref {
public:
    static Particle3DEmitter* create();

    void setEmissionRate(float rate) { _emissionRate = rate < 0 ? 0 : rate; }
    float getEmissionRate() const { return _emissionRate; }
    void setTimeToLive(float seconds) { _timeToLive = seconds; }
    float getTimeToLive() const { return _timeToLive; }
    void setDirection(const Vec3& direction) { _direction = direction; }
    const Vec3& getDirection() const { return _direction; }
    void setVelocity(float velocity) { _velocity = velocity; }
    float getVelocity() const { return _velocity; }
    // Where the emitter sits in the system's space.
    void setPosition(const Vec3& position) { _position = position; }
    const Vec3& getPosition() const { return _position; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // A new run starts with nothing carried over.
    virtual void notifyStart() { _carried = 0; }
    // The number of particles due for a step of dt seconds (0 when disabled; at most 65536, what
    // a longer step would have added beyond that is dropped).
    unsigned int emitCount(float dt);
    // Sets up a particle in the system's space.
    virtual void initParticle(Particle3D* particle);

protected:
    Particle3DEmitter() = default;
    // The start position of a particle, relative to the emitter's position.
    virtual Vec3 shapeOffset() { return Vec3(); }

    float _emissionRate = 10.0f;
    float _carried = 0.0f;
    float _timeToLive = 3.0f;
    Vec3 _direction{0.0f, 1.0f, 0.0f};
    float _velocity = 100.0f;
    Vec3 _position;
    bool _enabled = true;
};

// Changes live particles every frame. The base affector changes nothing.
class Particle3DAffector : public Ref {
public:
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    virtual void updateAffector(Particle3D* particle, float dt);

protected:
    Particle3DAffector() = default;
    bool _enabled = true;
};

// What draws a system's particles: a system holding one draws them as camera-facing quads; the
// render is told of starts and stops.
class Particle3DRender : public Ref {
public:
    virtual void notifyStart() {}
    virtual void notifyStop() {}

protected:
    Particle3DRender() = default;
};

// How a system's particles are drawn as quads.
struct Particle3DQuadSettings {
    enum class Facing {
        CAMERA,         // the quad turned to the camera, upright along its up axis
        ORIENTED_SELF,  // the quad's height along the particle's direction, turned to the camera
    };
    Facing facing = Facing::CAMERA;
    bool depthTest = true;
    bool depthWrite = false;
};

// A render of quads, drawn as its settings say, with a texture (none: the particles' colours
// alone).
class Particle3DQuadRender : public Particle3DRender {
public:
    // The texture of the file through the texture cache; an empty name for none. Null when a
    // named file does not load.
    static Particle3DQuadRender* create(const std::string& texFile = "");
    ~Particle3DQuadRender() override;

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    const Particle3DQuadSettings& getSettings() const { return _settings; }
    void setSettings(const Particle3DQuadSettings& settings) { _settings = settings; }

protected:
    Particle3DQuadRender() = default;
    Texture2D* _texture = nullptr;  // held
    Particle3DQuadSettings _settings;
};

class ParticleSystem3D : public Node {
public:
    // Scripts read the state as its number: stopped 0, running 1, paused 2.
    enum class State { STOP = 0, RUNNING = 1, PAUSE = 2 };

    static ParticleSystem3D* create();
    ~ParticleSystem3D() override;

    virtual void startParticleSystem();
    virtual void stopParticleSystem();
    virtual void pauseParticleSystem();
    virtual void resumeParticleSystem();
    int getState() const { return static_cast<int>(_state); }

    // The emitter (held); null for none.
    void setEmitter(Particle3DEmitter* emitter);
    Particle3DEmitter* getEmitter() const { return _emitter; }
    void setRender(Particle3DRender* render);
    Particle3DRender* getRender() const { return _render; }
    // Affectors run in the order added; null is ignored.
    void addAffector(Particle3DAffector* affector);
    void removeAffector(int index);
    void removeAllAffector();
    Particle3DAffector* getAffector(int index) const;
    ssize_t getAffectorCount() const { return static_cast<ssize_t>(_affectors.size()); }

    // The most particles alive at once; lowering it drops the youngest beyond it.
    void setParticleQuota(unsigned int quota);
    unsigned int getParticleQuota() const { return _particleQuota; }
    int getAliveParticleCount() const {
        return static_cast<int>(_particlePool.getActiveDataList().size());
    }
    ParticlePool& getParticlePool() { return _particlePool; }

    void setKeepLocal(bool keepLocal) { _keepLocal = keepLocal; }
    bool isKeepLocal() const { return _keepLocal; }
    // A disabled system emits nothing; its particles still age and die.
    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blend = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    // One step of the simulation (the frames call it while the system runs). The frames are
    // the node's update slot, which a script's update function shares.
    void update(float delta) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    ParticleSystem3D() = default;
    // One step of dt seconds: ageing, emission, affectors, motion. A step that is no number does
    // nothing (its particles would never die).
    void simulate(float dt);
    // The emission of one step (the base system has one emitter).
    virtual void emitStep(float dt);
    // What the system gives a new particle beyond its emitter's settings (the base system
    // nothing).
    virtual void prepareParticle(Particle3D*) {}
    // True when the system draws its particles; the texture they are drawn with (null: none).
    virtual bool isDrawn() const { return _render != nullptr; }
    virtual Texture2D* getParticleTexture();
    // The settings of the quad render (the defaults for any other render).
    Particle3DQuadSettings getQuadSettings() const;
    // Leaves the frames once the system has nothing to move; a script's update function on the
    // node keeps them (it runs every frame, the system then stands still).
    void leaveFrames();
    // Emits up to count particles from the emitter, within the quota.
    void emitParticles(Particle3DEmitter* emitter, unsigned int count);

    State _state = State::STOP;
    Particle3DEmitter* _emitter = nullptr;  // held
    Particle3DRender* _render = nullptr;    // held
    Vector<Particle3DAffector*> _affectors;
    ParticlePool _particlePool;
    unsigned int _particleQuota = 0;
    bool _keepLocal = false;
    bool _isEnabled = true;
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace cocos2d
