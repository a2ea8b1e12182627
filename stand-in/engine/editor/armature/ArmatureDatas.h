#pragma once
// The armature data records as the editor files describe them: a skeleton's bones with their
// displays, an animation's movements with each bone's key frames, and the textures with their
// outlines. Containers hold their elements with a reference each.

#include <new>
#include <string>
#include <sys/types.h>
#include <vector>

#include "base/BlendFunc.h"
#include "base/Color.h"
#include "base/Map.h"
#include "base/Ref.h"
#include "base/Vector.h"
#include "math/Vec2.h"

namespace cocostudio {

// Non-throwing allocation and autorelease: the create of every editor-runtime class without
// arguments to check.
template <class T>
T* make_autoreleased() {
    auto* made = new (std::nothrow) T();
    if (made) made->autorelease();
    return made;
}

// The same with a set-up step: an object whose set-up fails is deleted and no object is made.
template <class T, class Init>
T* make_initialized(Init init) {
    auto* made = new (std::nothrow) T();
    if (!made) return nullptr;
    if (!init(made)) {
        delete made;
        return nullptr;
    }
    made->autorelease();
    return made;
}

// How a display of a bone is drawn.
enum DisplayType { CS_DISPLAY_SPRITE, CS_DISPLAY_ARMATURE, CS_DISPLAY_PARTICLE, CS_DISPLAY_MAX };

// A transform and colour: the base of a bone's rest pose and of a key frame.
class BaseData : public cocos2d::Ref {
public:
    static BaseData* create();
    void copy(const BaseData* other);
    void setColor(const cocos2d::Color4B& color);
    cocos2d::Color4B getColor() const;

    float x = 0, y = 0;
    int zOrder = 0;
    float skewX = 0, skewY = 0;
    float scaleX = 1, scaleY = 1;
    bool isUseColorInfo = false;
    int a = 255, r = 255, g = 255, b = 255;
};

// One key frame of a bone's movement; an event name is fired when the frame is passed.
class FrameData : public BaseData {
public:
    static FrameData* create();
    void copy(const BaseData* other);

    int frameID = 0;
    int duration = 1;
    int displayIndex = 0;
    bool isTween = true;
    // The easing from this key frame to the next (0 linear, then the editor's curves in the
    // order sine, quad, cubic, quart, quint, expo, circ, elastic, back, bounce, each in, out and
    // in-out: 1 to 30); 0 takes the movement's easing.
    int tweenEasing = 0;
    // How the bone's display blends from this key frame on.
    cocos2d::BlendFunc blendFunc = cocos2d::BlendFunc::ALPHA_PREMULTIPLIED;
    std::string strEvent;
    std::string strMovement;
    std::string strSound;
};

class DisplayData : public cocos2d::Ref {
public:
    static DisplayData* create();
    // "name.png" -> "name": the texture name of a display's image file.
    static const std::string changeDisplayToTexture(const std::string& displayName);
    virtual void copy(DisplayData* other);

    DisplayType displayType = CS_DISPLAY_MAX;
    std::string displayName;
};

class SpriteDisplayData : public DisplayData {
public:
    SpriteDisplayData() { displayType = CS_DISPLAY_SPRITE; }
    static SpriteDisplayData* create();
    void copy(DisplayData* other) override;

    BaseData skinData;
};

class ArmatureDisplayData : public DisplayData {
public:
    ArmatureDisplayData() { displayType = CS_DISPLAY_ARMATURE; }
    static ArmatureDisplayData* create();
};

class ParticleDisplayData : public DisplayData {
public:
    ParticleDisplayData() { displayType = CS_DISPLAY_PARTICLE; }
    static ParticleDisplayData* create();
};

// A bone's rest pose, parent and displays.
class BoneData : public BaseData {
public:
    static BoneData* create();
    bool init() { return true; }
    void addDisplayData(DisplayData* displayData);
    DisplayData* getDisplayData(int index) const;

    std::string name;
    std::string parentName;
    cocos2d::Vector<DisplayData*> displayDataList;
};

// A skeleton: its bones by name, in the order the file gives them.
class ArmatureData : public cocos2d::Ref {
public:
    static ArmatureData* create();
    bool init() { return true; }
    void addBoneData(BoneData* boneData);
    BoneData* getBoneData(const std::string& boneName) const;

    std::string name;
    float dataVersion = 0.1f;
    cocos2d::Map<std::string, BoneData*> boneDataDic;
    std::vector<std::string> boneOrder;
};

// One bone's key frames within a movement, ordered by frame index.
class MovementBoneData : public cocos2d::Ref {
public:
    static MovementBoneData* create();
    bool init() { return true; }
    void addFrameData(FrameData* frameData);
    FrameData* getFrameData(int index) const;

    std::string name;
    float delay = 0;
    float scale = 1;
    float duration = 0;
    cocos2d::Vector<FrameData*> frameList;
};

// A movement: its length in frames, loop flag and the key frames of each bone.
class MovementData : public cocos2d::Ref {
public:
    static MovementData* create();
    void addMovementBoneData(MovementBoneData* movBoneData);
    MovementBoneData* getMovementBoneData(const std::string& boneName) const;

    std::string name;
    int duration = 0;
    float scale = 1;
    int durationTo = 0;
    int durationTween = 0;
    bool loop = true;
    int tweenEasing = 0;
    cocos2d::Map<std::string, MovementBoneData*> movBoneDataDic;
    std::vector<std::string> boneOrder;
};

// An armature's movements by name, in the order they were added.
class AnimationData : public cocos2d::Ref {
public:
    static AnimationData* create();
    void addMovement(MovementData* movData);
    MovementData* getMovement(const std::string& movementName) const;
    ssize_t getMovementCount() const { return static_cast<ssize_t>(movementNames.size()); }

    std::string name;
    cocos2d::Map<std::string, MovementData*> movementDataDic;
    std::vector<std::string> movementNames;
};

class ContourData : public cocos2d::Ref {
public:
    static ContourData* create();
    bool init() { return true; }
    void addVertex(const cocos2d::Vec2& vertex) { vertexList.push_back(vertex); }

    std::vector<cocos2d::Vec2> vertexList;
};

// An image of the armature: its size, pivot and outlines.
class TextureData : public cocos2d::Ref {
public:
    static TextureData* create();
    bool init() { return true; }
    void addContourData(ContourData* contourData);
    ContourData* getContourData(int index) const;

    std::string name;
    float width = 0, height = 0;
    float pivotX = 0.5f, pivotY = 0.5f;
    cocos2d::Vector<ContourData*> contourDataList;
};

}  // namespace cocostudio
