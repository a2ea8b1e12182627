#include "editor/armature/Armature.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/RetainInto.h"
#include "base/RetainScope.h"
#include "editor/armature/ArmatureDataManager.h"
#include "math/AffineTransform.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"

namespace cocostudio {

using cocos2d::retain_into;

Armature::Armature() = default;

Armature::~Armature() {
    for (const auto& [name, bone] : _boneDic) bone->attachToArmature(nullptr);
    if (_animation) {
        _animation->attachToArmature(nullptr);
        _animation->release();
    }
    if (_armatureData) _armatureData->release();
}

Armature* Armature::create() { return create(""); }

Armature* Armature::create(const std::string& name) {
    return make_initialized<Armature>([&](Armature* armature) { return armature->init(name); });
}

Armature* Armature::create(const std::string& name, Bone* parentBone) {
    return make_initialized<Armature>(
        [&](Armature* armature) { return armature->init(name, parentBone); });
}

bool Armature::init() { return init(""); }

bool Armature::init(const std::string& name, Bone* parentBone) {
    setParentBone(parentBone);
    return init(name);
}

namespace {

// The names of the armatures being built, outermost first. A bone display that names one of them
// would build it inside itself without end: such an armature is refused.
std::vector<std::string>& armaturesBeingBuilt() {
    static std::vector<std::string> names;
    return names;
}

}  // namespace

// (Re)builds the armature: an animation of its own, and the bones of the skeleton held under the
// name with the movements of the animation data of the same name.
bool Armature::init(const std::string& name) {
    std::vector<std::string>& building = armaturesBeingBuilt();
    if (!name.empty() && std::find(building.begin(), building.end(), name) != building.end()) {
        cocos2d::log("Armature: \"%s\" is shown inside itself through its bones' displays; refused",
                     name.c_str());
        return false;
    }
    if (!cocos2d::Node::init()) return false;
    for (const auto& [boneName, bone] : _boneDic) {
        bone->attachToArmature(nullptr);
        removeChild(bone, true);
    }
    _boneDic.clear();
    _topBones.clear();
    if (!_animation) {
        retain_into(_animation, ArmatureAnimation::create(nullptr));
        if (!_animation) return false;
        _animation->attachToArmature(this);
    }
    if (name.empty()) {
        if (!startEmpty()) return false;
    } else {
        setName(name);
        buildFromData(name);
    }
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// An armature made without a name is named "new_armature" and starts from an empty skeleton and
// empty animation data of its own, which the data manager then holds under that name (in place
// of those of the last one made).
bool Armature::startEmpty() {
    static const std::string kName = "new_armature";
    setName(kName);
    ArmatureData* data = ArmatureData::create();
    AnimationData* animationData = AnimationData::create();
    if (!data || !animationData) return false;
    data->name = kName;
    animationData->name = kName;
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    manager->addArmatureData(kName, data);
    manager->addAnimationData(kName, animationData);
    retain_into(_armatureData, data);
    _animation->setAnimationData(animationData);
    return true;
}

void Armature::buildFromData(const std::string& name) {
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    if (AnimationData* animation = manager->getAnimationData(name))
        _animation->setAnimationData(animation);
    ArmatureData* data = manager->getArmatureData(name);
    if (!data) return;
    armaturesBeingBuilt().push_back(name);
    struct Built {
        ~Built() { armaturesBeingBuilt().pop_back(); }
    } built;
    retain_into(_armatureData, data);
    _version = data->dataVersion;
    for (const auto& boneName : data->boneOrder) {
        BoneData* boneData = data->getBoneData(boneName);
        Bone* bone = Bone::create(boneName);
        if (!bone || !boneData) continue;
        bone->setBoneData(boneData);
        for (DisplayData* display : boneData->displayDataList) bone->addDisplay(display, -1);
        bone->changeDisplayWithIndex(boneData->displayDataList.size() > 0 ? 0 : -1, false);
        addBone(bone, boneData->parentName);
    }
    updateOffsetPoint();
}

void Armature::addBone(Bone* bone, const std::string& parentName) {
    if (!bone || _boneDic.at(bone->getName()) || bone->getParent()) return;
    for (const cocos2d::Node* n = this; n; n = n->getParent()) {
        if (n == bone) return;  // an ancestor of the armature cannot become its bone
    }
    Bone* parent = parentName.empty() ? nullptr : _boneDic.at(parentName);
    if (parent) {
        parent->addChildBone(bone);
    } else {
        _topBones.pushBack(bone);
    }
    bone->attachToArmature(this);
    bone->applyBlendToDisplay();
    _boneDic.insert(bone->getName(), bone);
    addChild(bone, bone->getLocalZOrder());
}

void Armature::setBlendFunc(const cocos2d::BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
    for (const auto& entry : _boneDic) entry.second->applyBlendToDisplay();
}

cocos2d::BlendFunc Armature::blendFuncForDisplay(const cocos2d::BlendFunc& armatureBlend,
                                                 const cocos2d::BlendFunc& boneBlend,
                                                 const cocos2d::Texture2D* texture) {
    if (boneBlend.src != armatureBlend.src && boneBlend.dst != armatureBlend.dst) return boneBlend;
    if (armatureBlend == cocos2d::BlendFunc::ALPHA_PREMULTIPLIED && texture &&
        !texture->hasPremultipliedAlpha())
        return cocos2d::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    return armatureBlend;
}

Bone* Armature::getBone(const std::string& name) const { return _boneDic.at(name); }

// The bone keeps its display; under itself or one of its child bones it stays where it is.
void Armature::changeBoneParent(Bone* bone, const std::string& parentName) {
    if (!bone || _boneDic.at(bone->getName()) != bone) return;
    Bone* parent = parentName.empty() ? nullptr : _boneDic.at(parentName);
    if (parent && bone->isSelfOrChildBone(parent)) {
        cocos2d::log("Armature: bone \"%s\" cannot move under itself or its child bones; refused",
                     bone->getName().c_str());
        return;
    }
    cocos2d::RetainScope<Bone> hold(bone);
    if (Bone* old = bone->getParentBone()) {
        old->detachChildBone(bone);
    } else {
        _topBones.eraseObject(bone);
    }
    if (parent) {
        parent->addChildBone(bone);
    } else {
        _topBones.pushBack(bone);
    }
}

void Armature::removeBone(Bone* bone, bool recursion) {
    if (!bone || _boneDic.at(bone->getName()) != bone) return;
    bone->retain();
    if (recursion) {
        const cocos2d::Vector<Bone*> children = bone->getChildBones();
        for (Bone* child : children) removeBone(child, recursion);
    }
    if (Bone* parent = bone->getParentBone()) {
        parent->removeChildBone(bone, false);
    } else {
        _topBones.eraseObject(bone);
    }
    bone->attachToArmature(nullptr);
    _boneDic.erase(bone->getName());
    removeChild(bone, true);
    bone->release();
}

Bone* Armature::getBoneAtPoint(float x, float y) const {
    Bone* found = nullptr;
    int foundZ = 0;
    for (const auto& [name, bone] : _boneDic) {
        // The point in the bone's space: turned, scaled and placed as the bone is drawn.
        cocos2d::Vec3 local(x, y, 0);
        bone->getNodeToParentTransform().getInversed().transformPoint(&local);
        if (!bone->getDisplayManager()->containPoint(local.x, local.y)) continue;
        if (!found || bone->getLocalZOrder() >= foundZ) {
            found = bone;
            foundZ = bone->getLocalZOrder();
        }
    }
    return found;
}

void Armature::setAnimation(ArmatureAnimation* animation) {
    if (animation == _animation) return;
    if (_animation) _animation->attachToArmature(nullptr);
    retain_into(_animation, animation);
    // One made for this armature now belongs to it: it points back without a reference.
    if (_animation && _animation->getArmature() == this) _animation->attachToArmature(this);
}

void Armature::setArmatureData(ArmatureData* data) { retain_into(_armatureData, data); }

cocos2d::Rect Armature::displaysBox() const {
    bool first = true;
    cocos2d::Rect box;
    for (const auto& [name, bone] : _boneDic) {
        const cocos2d::Rect shown = bone->getDisplayManager()->getBoundingBox();
        if (shown.equals(cocos2d::Rect::ZERO)) continue;
        // The display's box as the bone draws it (turned, scaled, through its parent bone).
        const cocos2d::Rect r =
            cocos2d::RectApplyAffineTransform(shown, bone->getNodeToParentAffineTransform());
        box = first ? r : box.unionWithRect(r);
        first = false;
    }
    return box;
}

void Armature::updateOffsetPoint() {
    const cocos2d::Rect box = displaysBox();
    setContentSize(box.size);
    _offsetPoint = cocos2d::Vec2(-box.origin.x, -box.origin.y);
    if (box.size.width != 0 && box.size.height != 0)
        setAnchorPoint(
            cocos2d::Vec2(_offsetPoint.x / box.size.width, _offsetPoint.y / box.size.height));
    _armatureTransformDirty = true;
}

cocos2d::Rect Armature::getBoundingBox() const {
    return cocos2d::RectApplyAffineTransform(displaysBox(), getNodeToParentAffineTransform());
}

void Armature::setAnchorPoint(const cocos2d::Vec2& point) {
    cocos2d::Node::setAnchorPoint(point);
    _anchorPointInPoints.set(_contentSize.width * point.x - _offsetPoint.x,
                             _contentSize.height * point.y - _offsetPoint.y);
}

void Armature::onEnter() {
    cocos2d::Node::onEnter();
    scheduleUpdate();
}

void Armature::onExit() {
    unscheduleUpdate();
    cocos2d::Node::onExit();
}

void Armature::update(float dt) {
    cocos2d::Node::update(dt);
    cocos2d::RetainScope<Armature> hold(this);  // a movement handler may remove the armature
    if (_animation) {
        // The animation may replace itself through a handler; it stays alive for its update.
        ArmatureAnimation* animation = _animation;
        animation->retain();
        animation->update(dt);
        animation->release();
    }
    _armatureTransformDirty = false;
}

const char* Armature::defaultGLProgramName() const {
    return cocos2d::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR;
}

const char* BatchNode::defaultGLProgramName() const {
    return cocos2d::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR;
}

BatchNode* BatchNode::create() {
    return make_initialized<BatchNode>([&](BatchNode* node) { return node->init(); });
}

namespace {

// The armature among the nodes, or null.
Armature* as_armature(cocos2d::Node* node) { return dynamic_cast<Armature*>(node); }

}  // namespace

// Armatures a script still holds no longer point at the batch node.
BatchNode::~BatchNode() {
    for (cocos2d::Node* child : getChildren()) {
        Armature* armature = as_armature(child);
        if (armature && armature->getBatchNode() == this) armature->attachToBatchNode(nullptr);
    }
}

void BatchNode::addChild(cocos2d::Node* child, int localZOrder, int tag) {
    const bool free = child && !child->getParent();
    cocos2d::Node::addChild(child, localZOrder, tag);
    if (free) linkAdopted(child);
}

void BatchNode::addChild(cocos2d::Node* child, int localZOrder, const std::string& name) {
    const bool free = child && !child->getParent();
    cocos2d::Node::addChild(child, localZOrder, name);
    if (free) linkAdopted(child);
}

// An armature the add made a child (its enter handlers may have taken it out again) points at
// the batch node.
void BatchNode::linkAdopted(cocos2d::Node* child) {
    Armature* armature = as_armature(child);
    if (armature && child->getParent() == this) armature->attachToBatchNode(this);
}

void BatchNode::removeChild(cocos2d::Node* child, bool cleanup) {
    Armature* armature = as_armature(child);
    if (armature && child->getParent() == this) armature->attachToBatchNode(nullptr);
    cocos2d::Node::removeChild(child, cleanup);
}

void BatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    for (cocos2d::Node* child : getChildren()) {
        if (Armature* armature = as_armature(child)) armature->attachToBatchNode(nullptr);
    }
    cocos2d::Node::removeAllChildrenWithCleanup(cleanup);
}

}  // namespace cocostudio
