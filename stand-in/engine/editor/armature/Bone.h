#pragma once
// A bone of an armature (a node placed by its key frames), the displays it can show
// (DisplayManager with one DecorativeDisplay per display) and the sprite a display draws (Skin).

#include <string>

#include "2d/Sprite.h"
#include "base/BlendFunc.h"
#include "base/Vector.h"
#include "editor/armature/ArmatureDatas.h"
#include "editor/armature/BackLink.h"

namespace cocostudio {

class Armature;
class Bone;
class Tween;

// A sprite shown by a bone, placed in the bone's space by its skin data (the display's own
// offset, scale and skews).
class Skin : public cocos2d::Sprite {
public:
    static Skin* create();
    static Skin* create(const std::string& fileName);
    static Skin* createWithSpriteFrameName(const std::string& frameName);

    bool initWithFile(const std::string& fileName);
    bool initWithSpriteFrameName(const std::string& frameName);
    void setBone(Bone* bone) { _bone.hold(bone); }
    // Set by the display manager of the bone that shows the skin.
    void attachToBone(Bone* bone) { _bone.point(bone); }
    Bone* getBone() const { return _bone.get(); }
    const std::string& getDisplayName() const { return _displayName; }
    cocos2d::Mat4 getNodeToWorldTransformAR() const { return getNodeToWorldTransform(); }
    // Takes the skin data and places the skin by it.
    void setSkinData(const BaseData& skinData);
    const BaseData& getSkinData() const { return _skinData; }
    // Places the skin of a bone in the bone's space by its skin data again.
    void updateArmatureTransform();
    // Anchors the skin at the pivot of the texture data named after its image, when there is one.
    void anchorAtTexturePivot();

private:
    void placeBySkinData();

    BackLink<Bone> _bone;
    std::string _displayName;
    BaseData _skinData;
};

// One display of a bone: its data and the node that draws it (null when it could not be made).
class DecorativeDisplay : public cocos2d::Ref {
public:
    static DecorativeDisplay* create(DisplayData* data, cocos2d::Node* node);
    ~DecorativeDisplay() override;
    DisplayData* getDisplayData() const { return _data; }
    cocos2d::Node* getDisplay() const { return _node; }

private:
    DisplayData* _data = nullptr;    // held
    cocos2d::Node* _node = nullptr;  // held
};

class DisplayManager : public cocos2d::Ref {
public:
    static DisplayManager* create(Bone* bone);
    bool init(Bone* bone);
    // Set by the bone that owns the manager.
    void attachToBone(Bone* bone) { _bone.point(bone); }
    Bone* getBone() const { return _bone.get(); }

    // A display at an index in range replaces the one there; any other index appends.
    void addDisplay(cocos2d::Node* display, int index);
    void addDisplay(DisplayData* displayData, int index);
    void removeDisplay(int index);
    // -1 shows nothing; an index out of range changes nothing.
    void changeDisplayWithIndex(int index, bool force);
    void changeDisplayWithName(const std::string& name, bool force);

    const cocos2d::Vector<DecorativeDisplay*>& getDecorativeDisplayList() const {
        return _displays;
    }
    cocos2d::Node* getDisplayRenderNode() const { return _displayRenderNode; }
    int getDisplayRenderNodeType() const { return _displayType; }
    int getCurrentDisplayIndex() const { return _displayIndex; }
    void setForceChangeDisplay(bool force) { _forceChangeDisplay = force; }
    bool isForceChangeDisplay() const { return _forceChangeDisplay; }
    void setVisible(bool visible);
    bool isVisible() const { return _visible; }

    cocos2d::Size getContentSize() const;
    cocos2d::Rect getBoundingBox() const;
    cocos2d::Vec2 getAnchorPoint() const;
    cocos2d::Vec2 getAnchorPointInPoints() const;
    bool containPoint(float x, float y) const;
    bool containPoint(const cocos2d::Vec2& point) const { return containPoint(point.x, point.y); }

private:
    void place(DecorativeDisplay* decorative, int index);
    // The sprite display whose skin data a skin placed at the index takes: the one it replaces,
    // else the last one before it; null when there is none.
    const SpriteDisplayData* skinDataSource(int index) const;
    void show(int index);

    BackLink<Bone> _bone;
    cocos2d::Vector<DecorativeDisplay*> _displays;
    cocos2d::Node* _displayRenderNode = nullptr;  // one of the displays' nodes (held by it)
    int _displayType = CS_DISPLAY_MAX;
    int _displayIndex = -1;
    bool _forceChangeDisplay = false;
    bool _visible = true;
};

class Bone : public cocos2d::Node {
public:
    Bone();
    ~Bone() override;
    static Bone* create();
    static Bone* create(const std::string& name);
    bool init() override;
    bool init(const std::string& name);

    void addDisplay(cocos2d::Node* display, int index);
    void addDisplay(DisplayData* displayData, int index);
    void removeDisplay(int index);
    void changeDisplayWithIndex(int index, bool force);
    void changeDisplayWithName(const std::string& name, bool force);

    // Child bones are held by their parent bone; the parent pointer is weak. A bone set as the
    // parent of one of its own parent bones is refused (logged).
    void addChildBone(Bone* child);
    void removeChildBone(Bone* bone, bool recursion);
    // Lets a child bone go from this one (its list and its parent pointer); unlike
    // removeChildBone, it keeps showing its display.
    void detachChildBone(Bone* bone);
    // Whether the bone is this one or one of its child bones, at any depth.
    bool isSelfOrChildBone(const Bone* bone) const;
    const cocos2d::Vector<Bone*>& getChildBones() const { return _childBones; }
    void setParentBone(Bone* parent);
    Bone* getParentBone() const { return _parentBone.get(); }
    void removeFromParent(bool recursion);
    using cocos2d::Node::removeFromParent;

    // A bone given an armature links its tween to the armature's animation (a bone taken from
    // its armature keeps the link).
    void setArmature(Armature* armature);
    // Set by the armature that holds the bone.
    void attachToArmature(Armature* armature);
    Armature* getArmature() const { return _armature.get(); }
    void setChildArmature(Armature* armature);
    Armature* getChildArmature() const { return _childArmature; }
    void setBoneData(BoneData* boneData);
    BoneData* getBoneData() const { return _boneData; }
    Tween* getTween() const { return _tween; }
    FrameData* getTweenData() const { return _tweenData; }
    BaseData* getWorldInfo() const { return _worldInfo; }
    DisplayManager* getDisplayManager() const { return _displayManager; }
    cocos2d::Node* getDisplayRenderNode() const;
    int getDisplayRenderNodeType() const;
    // Bones carry no collider outlines here: the detector is always null.
    class ColliderDetector* getColliderDetector() const {
        return nullptr;
    }
    cocos2d::Mat4 getNodeToArmatureTransform() const;

    // The skin the bone shows draws with it, as its armature's blendFuncForDisplay decides (a
    // bone without an armature, as one in an armature of the default blend would).
    void setBlendFunc(const cocos2d::BlendFunc& blendFunc);
    void applyBlendToDisplay();
    const cocos2d::BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendDirty(bool dirty) { _blendDirty = dirty; }
    bool isBlendDirty() const { return _blendDirty; }
    void setTransformDirty(bool dirty) { _transformDirty = dirty; }
    bool isTransformDirty() const { return _transformDirty; }
    void setIgnoreMovementBoneData(bool ignore) { _ignoreMovementBoneData = ignore; }
    bool isIgnoreMovementBoneData() const { return _ignoreMovementBoneData; }
    bool getIgnoreMovementBoneData() const { return _ignoreMovementBoneData; }
    void updateColor();
    void updateZOrder();

    // Places the bone by its rest pose and the current key-frame transform, then its child bones
    // by it.
    void applyTweenData();

private:
    static cocos2d::Mat4 axesOf(const BaseData& pose);
    bool isSelfOrParentBone(const Bone* bone) const;
    void linkTweenTo(const Armature* armature);

    BoneData* _boneData = nullptr;  // held
    BackLink<Armature> _armature;
    Armature* _childArmature = nullptr;  // held
    BackLink<Bone> _parentBone;
    cocos2d::Vector<Bone*> _childBones;
    Tween* _tween = nullptr;                    // held
    FrameData* _tweenData = nullptr;            // held
    BaseData* _worldInfo = nullptr;             // held
    DisplayManager* _displayManager = nullptr;  // held
    cocos2d::BlendFunc _blendFunc = cocos2d::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool _blendDirty = false;
    bool _transformDirty = true;
    bool _ignoreMovementBoneData = false;
    bool _placedByParent = false;  // its node transform is its world pose through the parent
};

}  // namespace cocostudio
