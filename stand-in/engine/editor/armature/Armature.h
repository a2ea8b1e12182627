#pragma once
// An armature: a node holding its bones by name (built from the skeleton the data manager holds
// under the armature's name) and the animation that plays its movements while the node runs.

#include <string>

#include "2d/Node.h"
#include "base/BlendFunc.h"
#include "base/Map.h"
#include "editor/armature/ArmatureAnimation.h"
#include "editor/armature/ArmatureDatas.h"
#include "editor/armature/Bone.h"

namespace cocos2d {
class Texture2D;
}

namespace cocostudio {

class BatchNode;

class Armature : public cocos2d::Node {
public:
    Armature();
    ~Armature() override;
    static Armature* create();
    // A name without skeleton data makes an armature with no bones; no name (or "") makes an
    // empty armature named "new_armature" with data of its own.
    static Armature* create(const std::string& name);
    static Armature* create(const std::string& name, Bone* parentBone);
    bool init() override;
    bool init(const std::string& name);
    bool init(const std::string& name, Bone* parentBone);

    // The bone is held under its name and added as a child of the parent bone of that name (or
    // of the armature when there is none).
    void addBone(Bone* bone, const std::string& parentName);
    Bone* getBone(const std::string& name) const;
    void changeBoneParent(Bone* bone, const std::string& parentName);
    void removeBone(Bone* bone, bool recursion);
    const cocos2d::Map<std::string, Bone*>& getBoneDic() const { return _boneDic; }
    // The topmost bone whose display contains the point (armature space), or null.
    Bone* getBoneAtPoint(float x, float y) const;

    void setAnimation(ArmatureAnimation* animation);
    ArmatureAnimation* getAnimation() const { return _animation; }
    void setArmatureData(ArmatureData* data);
    ArmatureData* getArmatureData() const { return _armatureData; }
    void setBatchNode(BatchNode* batchNode) { _batchNode.hold(batchNode); }
    // Set by the batch node the armature is added to, cleared when it is removed from it.
    void attachToBatchNode(BatchNode* batchNode) { _batchNode.point(batchNode); }
    BatchNode* getBatchNode() const { return _batchNode.get(); }
    void setParentBone(Bone* parentBone) { _parentBone.hold(parentBone); }
    // Set by the bone that shows or holds the armature.
    void attachToParentBone(Bone* parentBone) { _parentBone.point(parentBone); }
    Bone* getParentBone() const { return _parentBone.get(); }
    void setVersion(float version) { _version = version; }
    float getVersion() const { return _version; }
    void setBlendFunc(const cocos2d::BlendFunc& blendFunc);
    const cocos2d::BlendFunc& getBlendFunc() const { return _blendFunc; }
    // What a bone's sprite display of this texture blends with in an armature of the given
    // blend function: the bone's own blend function where both its factors differ from the
    // armature's, else the armature's (premultiplied alpha drawn as plain alpha for a texture
    // without it).
    static cocos2d::BlendFunc blendFuncForDisplay(const cocos2d::BlendFunc& armatureBlend,
                                                  const cocos2d::BlendFunc& boneBlend,
                                                  const cocos2d::Texture2D* texture);
    bool getArmatureTransformDirty() const { return _armatureTransformDirty; }
    const cocos2d::Vec2& getOffsetPoints() const { return _offsetPoint; }
    // The box of what the bones show becomes the content size, the offset is minus its lower-left
    // corner, and the anchor point the offset's share of the size (so the armature's origin stays
    // where it is drawn). Run when the armature is built.
    void updateOffsetPoint();
    // The box of what the bones show, through the armature's transform.
    cocos2d::Rect getBoundingBox() const override;
    // An anchor point is a share of the displays' box, measured from its lower-left corner.
    void setAnchorPoint(const cocos2d::Vec2& point) override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

protected:
    // An armature's bones show their own skins; the armature answers the textured, coloured
    // program that takes the model-view.
    const char* defaultGLProgramName() const override;

private:
    bool startEmpty();
    void buildFromData(const std::string& name);
    // The boxes of what the bones show, in the armature's space (zero when nothing shows).
    cocos2d::Rect displaysBox() const;

    ArmatureData* _armatureData = nullptr;    // held
    ArmatureAnimation* _animation = nullptr;  // held
    cocos2d::Map<std::string, Bone*> _boneDic;
    cocos2d::Vector<Bone*> _topBones;
    BackLink<BatchNode> _batchNode;
    BackLink<Bone> _parentBone;
    float _version = 0;
    cocos2d::BlendFunc _blendFunc = cocos2d::BlendFunc::ALPHA_PREMULTIPLIED;
    bool _armatureTransformDirty = true;
    cocos2d::Vec2 _offsetPoint;
};

// A node that draws the armatures under it together. An armature added to it has it as its
// batch node until it is removed; it draws as it would under any other node.
class BatchNode : public cocos2d::Node {
public:
    static BatchNode* create();
    ~BatchNode() override;
    bool init() override { return cocos2d::Node::init(); }

    using cocos2d::Node::addChild;
    void addChild(cocos2d::Node* child, int localZOrder, int tag) override;
    void addChild(cocos2d::Node* child, int localZOrder, const std::string& name) override;
    void removeChild(cocos2d::Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

protected:
    // The armatures' program, as an armature answers it.
    const char* defaultGLProgramName() const override;

private:
    void linkAdopted(cocos2d::Node* child);
};

}  // namespace cocostudio
