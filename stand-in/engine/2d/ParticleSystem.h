#pragma once
// Particle emitters. An emitter that runs (is in a running scene) steps every frame: while it is
// active it emits at its emission rate up to its total particle count, each particle lives its
// life and moves by the emitter's mode (gravity: speed, angle, gravity, radial and tangential
// acceleration; radius: a circle of shrinking or growing radius turning by degrees per second),
// and changes colour, size and spin from its start to its end values. A finite duration ends the
// emission; an emitter set to remove itself leaves its parent once its last particle has died.
// Random variances come from the engine's generator (base/Random.h). Nothing is drawn here.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "base/BlendFunc.h"
#include "base/Color.h"
#include "base/Value.h"
#include "math/Rect.h"
#include "math/Vec2.h"
#include "renderer/VertexTypes.h"

namespace cocos2d {

class EventCustom;
class ParticleBatchNode;
class SpriteFrame;
class Texture2D;
class TextureAtlas;

// One live particle.
struct Particle {
    Vec2 pos;
    Vec2 startPos;
    Color4F color;
    Color4F deltaColor;
    float size = 0;
    float deltaSize = 0;
    float rotation = 0;
    float deltaRotation = 0;
    float timeToLive = 0;
    // gravity mode
    Vec2 dir;
    float radialAccel = 0;
    float tangentialAccel = 0;
    // radius mode
    float angle = 0;
    float degreesPerSecond = 0;
    float radius = 0;
    float deltaRadius = 0;
};

class ParticleSystem : public Node {
public:
    // The emitter mode and position type cross to scripts as these numbers.
    enum Mode : int { GRAVITY = 0, RADIUS = 1 };
    enum PositionType : int { FREE = 0, RELATIVE = 1, GROUPED = 2 };
    static constexpr float DURATION_INFINITY = -1;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1;
    // More particles than this make no emitter (and a larger total is refused).
    static constexpr int kMaxParticles = 1 << 17;

    // From a particle property list; null when the file is none.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithTotalParticles(int numberOfParticles);
    ~ParticleSystem() override;

    // 150 particles, nothing else set.
    bool init() override { return initWithTotalParticles(150); }
    virtual bool initWithTotalParticles(int numberOfParticles);
    bool initWithFile(const std::string& plistFile);
    // The particle-file keys; textures named relative to dirname.
    bool initWithDictionary(const ValueMap& dictionary, const std::string& dirname = "");

    // ---- emission
    // Adds one particle; false when the system is full.
    bool addParticle();
    bool isFull() const { return static_cast<int>(_particleCount) >= _totalParticles; }
    bool isActive() const { return _isActive; }
    // Ends emission; live particles finish their lives.
    void stopSystem();
    // Starts emission afresh; live particles die on the next step.
    void resetSystem();
    void update(float dt) override;
    void updateWithNoTime() { update(0); }
    void postStep() {}
    void onEnter() override;
    void onExit() override;

    unsigned int getParticleCount() const { return _particleCount; }
    // The live particles, the first getParticleCount() of them.
    const Particle& getParticle(unsigned int index) const { return _particles.at(index); }
    int getTotalParticles() const { return _totalParticles; }
    // Resets the system (live particles die on the next step).
    virtual void setTotalParticles(int count);
    // The rate that emits the total particle count over one life (0 for a life of none).
    float ratePerLife() const;
    int getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(int index) { _atlasIndex = index; }

    // ---- drawing settings
    // The batch the emitter is a child of; one given by hand that it is not in is not kept (the
    // emitter holds no reference to it) and the emitter draws by itself.
    ParticleBatchNode* getBatchNode() const;
    // The batch node the emitter draws through (its parent keeps it alive: not retained). The
    // quads it left frozen in another batch go.
    void setBatchNode(ParticleBatchNode* batchNode) {
        if (batchNode != _batchNode) _frozenQuads.clear();
        _batchNode = batchNode;
    }
    Texture2D* getTexture() const { return _texture; }
    // Retained; without a batch, a new texture settles the blend function and whether the
    // particles' colours carry their alpha (see setBlendFunc).
    virtual void setTexture(Texture2D* texture);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    // A new function, without a batch, settles with the texture whether the particles' colours
    // carry their alpha (isOpacityModifyRGB): they do while the function is the premultiplied
    // default and the texture is premultiplied; a texture that is not turns the default to the
    // non-premultiplied function. Any other function draws the colours as they are.
    void setBlendFunc(const BlendFunc& blendFunc);
    bool isBlendAdditive() const { return _blendFunc == BlendFunc::ADDITIVE; }
    void setBlendAdditive(bool additive);
    bool isAutoRemoveOnFinish() const { return _isAutoRemoveOnFinish; }
    void setAutoRemoveOnFinish(bool value) { _isAutoRemoveOnFinish = value; }

    // ---- the emitter's parameters
    float getDuration() const { return _duration; }
    void setDuration(float value) { _duration = value; }
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float value) { _emissionRate = value; }
    int getEmitterMode() const { return _emitterMode; }
    void setEmitterMode(int mode) { _emitterMode = mode; }
    int getPositionType() const { return _positionType; }
    void setPositionType(int type) { _positionType = type; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setSourcePosition(const Vec2& value) { _sourcePosition = value; }
    const Vec2& getPosVar() const { return _posVar; }
    void setPosVar(const Vec2& value) { _posVar = value; }
    float getLife() const { return _life; }
    void setLife(float value) { _life = value; }
    float getLifeVar() const { return _lifeVar; }
    void setLifeVar(float value) { _lifeVar = value; }
    float getAngle() const { return _angle; }
    void setAngle(float value) { _angle = value; }
    float getAngleVar() const { return _angleVar; }
    void setAngleVar(float value) { _angleVar = value; }
    float getStartSize() const { return _startSize; }
    void setStartSize(float value) { _startSize = value; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setStartSizeVar(float value) { _startSizeVar = value; }
    float getEndSize() const { return _endSize; }
    void setEndSize(float value) { _endSize = value; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setEndSizeVar(float value) { _endSizeVar = value; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColor(const Color4F& value) { _startColor = value; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setStartColorVar(const Color4F& value) { _startColorVar = value; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColor(const Color4F& value) { _endColor = value; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    void setEndColorVar(const Color4F& value) { _endColorVar = value; }
    float getStartSpin() const { return _startSpin; }
    void setStartSpin(float value) { _startSpin = value; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setStartSpinVar(float value) { _startSpinVar = value; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpin(float value) { _endSpin = value; }
    float getEndSpinVar() const { return _endSpinVar; }
    void setEndSpinVar(float value) { _endSpinVar = value; }

    // gravity mode
    const Vec2& getGravity() const { return _gravity; }
    void setGravity(const Vec2& value) { _gravity = value; }
    float getSpeed() const { return _speed; }
    void setSpeed(float value) { _speed = value; }
    float getSpeedVar() const { return _speedVar; }
    void setSpeedVar(float value) { _speedVar = value; }
    float getTangentialAccel() const { return _tangentialAccel; }
    void setTangentialAccel(float value) { _tangentialAccel = value; }
    float getTangentialAccelVar() const { return _tangentialAccelVar; }
    void setTangentialAccelVar(float value) { _tangentialAccelVar = value; }
    float getRadialAccel() const { return _radialAccel; }
    void setRadialAccel(float value) { _radialAccel = value; }
    float getRadialAccelVar() const { return _radialAccelVar; }
    void setRadialAccelVar(float value) { _radialAccelVar = value; }
    bool getRotationIsDir() const { return _rotationIsDir; }
    void setRotationIsDir(bool value) { _rotationIsDir = value; }
    // radius mode
    float getStartRadius() const { return _startRadius; }
    void setStartRadius(float value) { _startRadius = value; }
    float getStartRadiusVar() const { return _startRadiusVar; }
    void setStartRadiusVar(float value) { _startRadiusVar = value; }
    float getEndRadius() const { return _endRadius; }
    void setEndRadius(float value) { _endRadius = value; }
    float getEndRadiusVar() const { return _endRadiusVar; }
    void setEndRadiusVar(float value) { _endRadiusVar = value; }
    float getRotatePerSecond() const { return _rotatePerSecond; }
    void setRotatePerSecond(float value) { _rotatePerSecond = value; }
    float getRotatePerSecondVar() const { return _rotatePerSecondVar; }
    void setRotatePerSecondVar(float value) { _rotatePerSecondVar = value; }

    // The file the emitter was read from ("" for none).
    const std::string& getPlistFile() const { return _plistFile; }

protected:
    // A number of a particle file: its key, the emitter's field, and the emitter mode it is read
    // in (kBothModes: either).
    static constexpr int kBothModes = -1;
    struct FileNumber {
        const char* key;
        float ParticleSystem::*member;
        int mode;
    };
    static const FileNumber kFileNumbers[];

    // Sets the total count, growing the particles' store; false (logged) beyond kMaxParticles.
    bool changeTotalParticles(int count);
    void initParticle(Particle* particle);
    // Steps one particle; false when it died.
    bool updateParticle(Particle* particle, float dt);

    std::vector<Particle> _particles;
    unsigned int _particleCount = 0;
    int _totalParticles = 0;
    int _atlasIndex = 0;
    bool _isActive = true;
    float _emitCounter = 0;
    float _elapsed = 0;
    bool _isAutoRemoveOnFinish = false;
    std::string _plistFile;

    ParticleBatchNode* _batchNode = nullptr;
    // The quads of the particles as they were when the emitter was hidden in its batch, in the
    // batch's space: the batch keeps drawing them until the emitter shows again.
    std::vector<V3F_C4B_T2F_Quad> _frozenQuads;
    Texture2D* _texture = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    float _duration = 0;
    float _emissionRate = 0;
    int _emitterMode = GRAVITY;
    int _positionType = FREE;
    Vec2 _sourcePosition;
    Vec2 _posVar;
    float _life = 0, _lifeVar = 0;
    float _angle = 0, _angleVar = 0;
    float _startSize = 0, _startSizeVar = 0, _endSize = 0, _endSizeVar = 0;
    Color4F _startColor, _startColorVar, _endColor, _endColorVar;
    float _startSpin = 0, _startSpinVar = 0, _endSpin = 0, _endSpinVar = 0;
    Vec2 _gravity;
    float _speed = 0, _speedVar = 0;
    float _tangentialAccel = 0, _tangentialAccelVar = 0;
    float _radialAccel = 0, _radialAccelVar = 0;
    bool _rotationIsDir = false;
    float _startRadius = 0, _startRadiusVar = 0, _endRadius = 0, _endRadiusVar = 0;
    float _rotatePerSecond = 0, _rotatePerSecondVar = 0;
    float _yCoordFlipped = 1;
};

// The emitter that draws each particle as a textured quad.
class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create();
    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* create(const ValueMap& dictionary);
    static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);
    std::string getDescription() const override;

    // A new total also sets the emission rate to emit it over one life.
    void setTotalParticles(int count) override;
    // The whole texture.
    void setTexture(Texture2D* texture) override;
    // The texture of the frame; a rotated frame is refused (logged).
    void setDisplayFrame(SpriteFrame* frame);
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    const Rect& getTextureRect() const { return _textureRect; }
    void listenRendererRecreated(EventCustom*) {}

    // Each live particle as a quad of its size, turned by its rotation, in its colour; free and
    // relative particles stay where they were emitted while the emitter moves.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // Hidden in a batch, the emitter leaves its particles' quads in the batch's atlas as they
    // are: the batch keeps drawing them, frozen where they stood (an emitter moved meanwhile
    // leaves them there), the disabled ones left out, until the emitter shows again.
    void setVisible(bool visible) override;
    using ParticleSystem::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

private:
    const char* defaultGLProgramName() const override;
    // The quads of the live particles in the emitter's space, their colours times their alpha
    // when premultiplied; those whose atlas index the batch disabled are left out when a batch is
    // given.
    void layOutQuads(bool premultiplied, const ParticleBatchNode* disabledIn,
                     std::vector<V3F_C4B_T2F_Quad>* quads) const;
    Rect _textureRect;
};

// The ready-made emitters, each with the engine's parameters and default particle count.
#define CC_PARTICLE_PRESET(Name)                                      \
    class Name : public ParticleSystemQuad {                          \
    public:                                                           \
        static Name* create();                                        \
        static Name* createWithTotalParticles(int numberOfParticles); \
        bool init() override;                                         \
        bool initWithTotalParticles(int numberOfParticles) override;  \
    };

CC_PARTICLE_PRESET(ParticleFire)
CC_PARTICLE_PRESET(ParticleFireworks)
CC_PARTICLE_PRESET(ParticleSun)
CC_PARTICLE_PRESET(ParticleGalaxy)
CC_PARTICLE_PRESET(ParticleFlower)
CC_PARTICLE_PRESET(ParticleMeteor)
CC_PARTICLE_PRESET(ParticleSpiral)
CC_PARTICLE_PRESET(ParticleExplosion)
CC_PARTICLE_PRESET(ParticleSmoke)
CC_PARTICLE_PRESET(ParticleSnow)
CC_PARTICLE_PRESET(ParticleRain)

#undef CC_PARTICLE_PRESET

// Draws many emitters of one texture: its children are emitters, each told it is in the batch,
// whose particles draw with the batch's program state and blend function (a hidden one's as they
// were when it was hidden).
class ParticleBatchNode : public Node {
public:
    static constexpr int kDefaultCapacity = 500;

    static ParticleBatchNode* create(const std::string& imageFile, int capacity = kDefaultCapacity);
    static ParticleBatchNode* createWithTexture(Texture2D* texture,
                                                int capacity = kDefaultCapacity);
    ~ParticleBatchNode() override;

    int getCapacity() const;
    // Only emitters join; each takes the batch's texture and is told its batch. The first emitter
    // gives the batch its blend function.
    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    using Node::addChild;
    void insertChild(ParticleSystem* system, int index);
    void removeChild(Node* child, bool cleanup) override;
    using Node::removeChild;
    void removeChildAtIndex(int index, bool cleanup);
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int zOrder) override;
    // Hides the particle at that index of the batch's atlas (an emitter's atlas index plus the
    // particle's) until its emitter next steps while visible and so lays its particles out
    // afresh. An index outside the atlas is refused (logged).
    void disableParticle(int particleIndex);
    bool isParticleDisabled(long long atlasIndex) const {
        return _disabledParticles.count(atlasIndex) != 0;
    }
    // An emitter laid out its particles at the atlas indexes [first, first + count) afresh.
    void particlesLaidOut(long long first, long long count);
    // An emitter of the batch changed its total particle count: the emitters after it move.
    void emitterResized() { updateAllAtlasIndexes(); }

    // The texture of the batch's atlas, which its emitters draw with.
    Texture2D* getTexture() const;
    // Kept by the atlas (made with the first texture, at the batch's capacity); a texture without
    // premultiplied alpha turns the default blend function to the non-premultiplied one.
    void setTexture(Texture2D* texture);
    // Null until the batch has a texture.
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    // Retained; its texture becomes the batch's and its emitters'.
    void setTextureAtlas(TextureAtlas* atlas);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }

private:
    // The textured, coloured program that takes the model-view: the batch's emitters draw their
    // particles with the batch's state, this one or the one a script sets.
    const char* defaultGLProgramName() const override;
    bool joins(Node* child);
    // The blend function and the emitters follow a new texture.
    void textureChanged();
    // Each emitter's atlas index: its particles follow those of the emitters drawn before it,
    // each emitter taking room for its total particle count. An emitter's disabled particles move
    // with it; those of an emitter that left (or of none) go.
    void updateAllAtlasIndexes();

    TextureAtlas* _textureAtlas = nullptr;
    // Where each emitter was placed: its atlas index and the total it had room for (its address
    // only compared).
    struct Placement {
        long long index;
        long long total;
    };
    std::map<const ParticleSystem*, Placement> _placed;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    int _capacity = kDefaultCapacity;
    std::set<long long> _disabledParticles;
};

}  // namespace cocos2d
