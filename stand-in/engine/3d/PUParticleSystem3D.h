#pragma once
// Particle systems described by a particle script file: a JSON object
//
//   {
//     "quota": 500,                 particle quota (default 500)
//     "emittedEmitterQuota": 50,    "emittedSystemQuota": 10
//                                   quotas: whole numbers, held within the unsigned range
//     "material": "flare",          material name, looked up among the loaded materials
//     "keepLocal": false,
//     "defaultWidth": 50, "defaultHeight": 50, "defaultDepth": 50,
//     "maxVelocity": 9999, "scaleVelocity": 1,
//     "emitters": [ { "type": "Point" | "Box" | "SphereSurface",
//                     "rate": 10,            particles a second
//                     "timeToLive": 3,       seconds
//                     "velocity": 100,       units a second along the direction
//                     "direction": [0, 1, 0], "position": [0, 0, 0],
//                     "size": [w, h, d],     Box: particles start inside the box
//                     "radius": r } ],       SphereSurface: particles start on the sphere
//     "affectors": [ { "type": "LinearForce", "force": [x, y, z] },     added to the velocity
//                                                                      each second
//                    { "type": "Scale", "rate": [x, y, z] },          added to width, height
//                                                                      and depth each second
//                    { "type": "Colour", "colour": [r, g, b, a] } ],  reached at the end of life
//     "renderer": { "type": "Billboard",    how the particles are drawn (optional): quads
//                   "billboardType": "point" | "orientedSelf",   facing the camera (the
//                                         default), or of their height along each particle's
//                                         direction of travel, turned about it to the camera
//                   "depthTest": true,    hidden behind nearer meshes (default true)
//                   "depthWrite": false } writing depth (default false)
//   }
//
// and a material file, a JSON object { "materials": { "<name>": { "texture": "file.png",
// "blend": [src, dst] } } }. Materials are kept by name for the whole program: a system made
// from a script alone uses a material loaded earlier. The system takes its material's blend
// function. Unknown emitter, affector or renderer types (or billboard types), and files that do
// not read, make create answer null.
//
// A PU system runs like its base, with every emitter of the script emitting, and with these
// differences: starting (also from a pause) begins a new run (particles cleared, elapsed time
// 0); stopping ends emission and the particles left die out over the frames, after which the
// system leaves the frames. Start, stop, pause and resume reach the PU systems among its
// children too.

#include <memory>
#include <string>

#include "3d/ParticleSystem3D.h"
#include "base/Vector.h"
#include "math/Quaternion.h"

namespace cocos2d {

// An emitter of a particle script: from a point, inside a box, or on a sphere's surface.
class PUEmitter : public Particle3DEmitter {
public:
    enum class Shape { POINT, BOX, SPHERE_SURFACE };
    static PUEmitter* create(Shape shape);
    PUEmitter* clone() const;

    Shape getShape() const { return _shape; }
    void setBoxSize(const Vec3& size) { _boxSize = size; }
    const Vec3& getBoxSize() const { return _boxSize; }
    void setRadius(float radius) { _radius = radius; }
    float getRadius() const { return _radius; }

protected:
    PUEmitter() = default;
    Vec3 shapeOffset() override;

    Shape _shape = Shape::POINT;
    Vec3 _boxSize;
    float _radius = 0;
};

// An affector of a particle script.
class PUAffector : public Particle3DAffector {
public:
    enum class Kind { LINEAR_FORCE, SCALE, COLOUR };
    static PUAffector* create(Kind kind, const Vec4& value);
    PUAffector* clone() const;
    Kind getKind() const { return _kind; }
    // The force, the scale rate (x, y, z) or the end colour.
    const Vec4& getValue() const { return _value; }
    void updateAffector(Particle3D* particle, float dt) override;

protected:
    PUAffector() = default;
    Kind _kind = Kind::LINEAR_FORCE;
    Vec4 _value;
};

// Listeners, observers and behaviour templates of a system: held by it, without behaviour of
// their own here.
class PUListener : public Ref {};
class PUObserver : public Ref {};
class PUBehaviour : public Ref {};

class PUParticleSystem3D : public ParticleSystem3D {
public:
    static constexpr unsigned int DEFAULT_PARTICLE_QUOTA = 500;
    static constexpr unsigned int DEFAULT_EMITTED_EMITTER_QUOTA = 50;
    static constexpr unsigned int DEFAULT_EMITTED_SYSTEM_QUOTA = 10;
    static constexpr float DEFAULT_WIDTH = 50;
    static constexpr float DEFAULT_HEIGHT = 50;
    static constexpr float DEFAULT_DEPTH = 50;
    static constexpr float DEFAULT_MAX_VELOCITY = 9999;

    static PUParticleSystem3D* create();
    // Null when the script does not read.
    static PUParticleSystem3D* create(const std::string& filePath);
    // Loads the material file first; null when either file does not read.
    static PUParticleSystem3D* create(const std::string& filePath, const std::string& materialPath);
    ~PUParticleSystem3D() override;

    void startParticleSystem() override;
    void stopParticleSystem() override;
    void pauseParticleSystem() override;
    void resumeParticleSystem() override;
    void update(float delta) override;
    // One step of delta seconds now, whatever the state; a step that is no number does nothing.
    void forceUpdate(float delta);
    void clearAllParticles() { _particlePool.clear(); }

    void addEmitter(PUEmitter* emitter);
    void removeAllEmitter() { _emitters.clear(); }
    ssize_t getEmitterCount() const { return static_cast<ssize_t>(_emitters.size()); }
    PUEmitter* getEmitter(int index) const;
    // Emits the requested number of particles from the emitter now (within the quota).
    void forceEmission(PUEmitter* emitter, unsigned int requested);
    void addListener(PUListener* listener);
    void removeListener(PUListener* listener) { _listeners.eraseObject(listener); }
    void removeAllListener() { _listeners.clear(); }
    void addObserver(PUObserver* observer);
    void removerAllObserver() { _observers.clear(); }
    void addBehaviourTemplate(PUBehaviour* behaviour);
    void removeAllBehaviourTemplate() { _behaviourTemplates.clear(); }

    unsigned int getEmittedEmitterQuota() const { return _emittedEmitterQuota; }
    void setEmittedEmitterQuota(unsigned int quota) { _emittedEmitterQuota = quota; }
    unsigned int getEmittedSystemQuota() const { return _emittedSystemQuota; }
    void setEmittedSystemQuota(unsigned int quota) { _emittedSystemQuota = quota; }
    float getDefaultWidth() const { return _defaultWidth; }
    void setDefaultWidth(float width) { _defaultWidth = width; }
    float getDefaultHeight() const { return _defaultHeight; }
    void setDefaultHeight(float height) { _defaultHeight = height; }
    float getDefaultDepth() const { return _defaultDepth; }
    void setDefaultDepth(float depth) { _defaultDepth = depth; }
    float getMaxVelocity() const { return _maxVelocity; }
    void setMaxVelocity(float velocity) { _maxVelocity = velocity; }
    float getParticleSystemScaleVelocity() const { return _particleSystemScaleVelocity; }
    void setParticleSystemScaleVelocity(float velocity) { _particleSystemScaleVelocity = velocity; }
    bool isMarkedForEmission() const { return _isMarkedForEmission; }
    void setMarkedForEmission(bool marked) { _isMarkedForEmission = marked; }
    float getTimeElapsedSinceStart() const { return _timeElapsedSinceStart; }
    const std::string& getMaterialName() const { return _matName; }
    // Takes the material's blend function when the material is loaded.
    void setMaterialName(const std::string& name);

    // The system's place and scale in the world (its own when marked for emission).
    Vec3 getDerivedPosition() const;
    Vec3 getDerivedScale() const;
    Quaternion getDerivedOrientation() const;
    // The turn of the system since the last step, and its application to a position.
    void calulateRotationOffset();
    void rotationOffset(Vec3& pos) const;

    // The PU system this one is a child of; null for none.
    PUParticleSystem3D* getParentParticleSystem() const;
    // A new system with this one's attributes, emitters and affectors.
    PUParticleSystem3D* clone();
    // Gives the other system this one's attributes, emitters and affectors; null is ignored.
    void copyAttributesTo(PUParticleSystem3D* system);

protected:
    PUParticleSystem3D();
    bool initWithFilePath(const std::string& filePath);
    void emitStep(float dt) override;
    // Particles take the default size, and their speed is scaled and held to the maximum.
    void prepareParticle(Particle3D* particle) override;
    // A PU system always draws, with its material's texture (looked up once per material).
    bool isDrawn() const override { return true; }
    Texture2D* getParticleTexture() override;

    Vector<PUEmitter*> _emitters;
    Vector<PUListener*> _listeners;
    Vector<PUObserver*> _observers;
    Vector<PUBehaviour*> _behaviourTemplates;
    unsigned int _emittedEmitterQuota = DEFAULT_EMITTED_EMITTER_QUOTA;
    unsigned int _emittedSystemQuota = DEFAULT_EMITTED_SYSTEM_QUOTA;
    float _defaultWidth = DEFAULT_WIDTH;
    float _defaultHeight = DEFAULT_HEIGHT;
    float _defaultDepth = DEFAULT_DEPTH;
    float _maxVelocity = DEFAULT_MAX_VELOCITY;
    float _particleSystemScaleVelocity = 1;
    bool _isMarkedForEmission = false;
    float _timeElapsedSinceStart = 0;
    std::string _matName;
    Texture2D* _materialTexture = nullptr;  // held
    bool _materialTextureLooked = false;
    Quaternion _rotationOffset;
    Quaternion _latestOrientation;
    Vec3 _rotationCentre;
};

// The materials loaded so far, by name.
struct PUMaterial {
    std::string texture;
    BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};
// Loads the materials of a material file; false when it does not read.
bool loadPUMaterials(const std::string& materialPath);
const PUMaterial* findPUMaterial(const std::string& name);

}  // namespace cocos2d
