#include "editor/armature/Bone.h"

#include <cmath>

#include "2d/ParticleSystem.h"
#include "2d/SpriteFrameCache.h"
#include "base/Log.h"
#include "base/NumberTruncation.h"
#include "base/RetainInto.h"
#include "base/RetainScope.h"
#include "editor/armature/Armature.h"
#include "editor/armature/ArmatureAnimation.h"
#include "editor/armature/ArmatureDataManager.h"

namespace cocostudio {

using cocos2d::retain_into;

namespace {

constexpr float kDegreesPerRadian = 57.29577951308232f;

}  // namespace

// Skin -------------------------------------------------------------------------------------------

// A skin is anchored at its centre, as every sprite is: an empty one too.
Skin* Skin::create() {
    return make_initialized<Skin>(
        [&](Skin* skin) { return skin->initWithTexture(nullptr, cocos2d::Rect(), false); });
}

Skin* Skin::create(const std::string& fileName) {
    return make_initialized<Skin>([&](Skin* skin) { return skin->initWithFile(fileName); });
}

Skin* Skin::createWithSpriteFrameName(const std::string& frameName) {
    return make_initialized<Skin>(
        [&](Skin* skin) { return skin->initWithSpriteFrameName(frameName); });
}

bool Skin::initWithFile(const std::string& fileName) {
    if (!cocos2d::Sprite::initWithFile(fileName)) return false;
    _displayName = fileName;
    return true;
}

bool Skin::initWithSpriteFrameName(const std::string& frameName) {
    cocos2d::SpriteFrame* frame =
        cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame || !initWithTexture(nullptr, cocos2d::Rect(), false)) return false;
    setSpriteFrame(frame);
    _displayName = frameName;
    return true;
}

void Skin::setSkinData(const BaseData& skinData) {
    _skinData.copy(&skinData);
    placeBySkinData();
}

// The skin is a child of its bone, so the bone's transform reaches it through the node tree.
void Skin::updateArmatureTransform() {
    if (_bone.get()) placeBySkinData();
}

// Skews are radians, as a bone's are.
void Skin::placeBySkinData() {
    setPosition(_skinData.x, _skinData.y);
    setScaleX(_skinData.scaleX);
    setScaleY(_skinData.scaleY);
    setRotationSkewX(_skinData.skewX * kDegreesPerRadian);
    setRotationSkewY(-_skinData.skewY * kDegreesPerRadian);
}

void Skin::anchorAtTexturePivot() {
    const std::string name = DisplayData::changeDisplayToTexture(_displayName);
    if (TextureData* texture = ArmatureDataManager::getInstance()->getTextureData(name))
        setAnchorPoint(cocos2d::Vec2(texture->pivotX, texture->pivotY));
}

// DecorativeDisplay ------------------------------------------------------------------------------

DecorativeDisplay* DecorativeDisplay::create(DisplayData* data, cocos2d::Node* node) {
    auto* display = make_autoreleased<DecorativeDisplay>();
    if (!display) return nullptr;
    retain_into(display->_data, data);
    retain_into(display->_node, node);
    return display;
}

DecorativeDisplay::~DecorativeDisplay() {
    if (_data) _data->release();
    if (_node) _node->release();
}

// DisplayManager ---------------------------------------------------------------------------------

DisplayManager* DisplayManager::create(Bone* bone) {
    auto* manager = make_autoreleased<DisplayManager>();
    if (manager) manager->init(bone);
    return manager;
}

bool DisplayManager::init(Bone* bone) {
    _bone.hold(bone);
    return true;
}

// The node a display shows becomes a child of the bone: the bone itself or one of its
// ancestors cannot be shown (the scene graph would hold a cycle).
void DisplayManager::addDisplay(cocos2d::Node* display, int index) {
    for (const cocos2d::Node* n = _bone.get(); n && display; n = n->getParent()) {
        if (n == display) return;
    }
    DisplayData* data = nullptr;
    if (auto* skin = dynamic_cast<Skin*>(display)) {
        skin->attachToBone(_bone.get());
        auto* sprite = SpriteDisplayData::create();
        if (sprite) {
            sprite->displayName = skin->getDisplayName();
            if (const SpriteDisplayData* source = skinDataSource(index))
                sprite->skinData.copy(&source->skinData);
            skin->setSkinData(sprite->skinData);
        }
        skin->anchorAtTexturePivot();
        data = sprite;
    } else if (auto* armature = dynamic_cast<Armature*>(display)) {
        // The bone holds the armature through the display: the armature points back.
        armature->attachToParentBone(_bone.get());
        data = ArmatureDisplayData::create();
    } else {
        data = DisplayData::create();
    }
    place(DecorativeDisplay::create(data, display), index);
}

// A sprite display makes a skin of its image (by frame name, else by file; an empty skin when it
// names none); an armature display makes the armature of its name; a particle display the
// particle system of its file.
void DisplayManager::addDisplay(DisplayData* displayData, int index) {
    cocos2d::Node* node = nullptr;
    if (displayData) {
        if (displayData->displayType == CS_DISPLAY_SPRITE) {
            const std::string& image = displayData->displayName;
            Skin* skin = image.empty() ? Skin::create() : Skin::createWithSpriteFrameName(image);
            if (!skin && !image.empty()) skin = Skin::create(image);
            if (skin) {
                skin->attachToBone(_bone.get());
                if (auto* sprite = dynamic_cast<SpriteDisplayData*>(displayData))
                    skin->setSkinData(sprite->skinData);
                skin->anchorAtTexturePivot();
            }
            node = skin;
        } else if (displayData->displayType == CS_DISPLAY_ARMATURE) {
            Armature* armature = Armature::create(displayData->displayName);
            if (armature) armature->attachToParentBone(_bone.get());
            node = armature;
        } else if (displayData->displayType == CS_DISPLAY_PARTICLE) {
            node = cocos2d::ParticleSystemQuad::create(displayData->displayName);
        }
    }
    place(DecorativeDisplay::create(displayData, node), index);
}

const SpriteDisplayData* DisplayManager::skinDataSource(int index) const {
    const std::size_t count = _displays.size();
    const bool replaces = index >= 0 && static_cast<std::size_t>(index) < count;
    for (std::size_t i = replaces ? static_cast<std::size_t>(index) + 1 : count; i-- > 0;) {
        if (auto* sprite = dynamic_cast<SpriteDisplayData*>(_displays.at(i)->getDisplayData()))
            return sprite;
        if (replaces) break;
    }
    return nullptr;
}

// A display at an index in range replaces the one there (shown again when it was shown); any
// other index appends.
void DisplayManager::place(DecorativeDisplay* decorative, int index) {
    if (!decorative) return;
    // The display replaced stays until the one shown has taken its place: it holds the node
    // shown, which a script may have taken off the bone.
    const bool replaces = index >= 0 && static_cast<std::size_t>(index) < _displays.size();
    cocos2d::RetainScope<DecorativeDisplay> replaced(
        replaces ? _displays.at(static_cast<std::size_t>(index)) : nullptr);
    if (replaces) {
        _displays.replace(static_cast<std::size_t>(index), decorative);
    } else {
        _displays.pushBack(decorative);
        index = static_cast<int>(_displays.size()) - 1;
    }
    if (index == _displayIndex) {
        _displayIndex = -1;
        changeDisplayWithIndex(index, false);
    }
}

void DisplayManager::removeDisplay(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= _displays.size()) return;
    if (index == _displayIndex) show(-1);
    _displays.erase(static_cast<std::size_t>(index));
    if (_displayIndex > index) --_displayIndex;
}

void DisplayManager::changeDisplayWithIndex(int index, bool force) {
    if (index < -1 || index >= static_cast<int>(_displays.size())) return;
    _forceChangeDisplay = force;
    if (index == _displayIndex) return;
    show(index);
}

void DisplayManager::changeDisplayWithName(const std::string& name, bool force) {
    for (std::size_t i = 0; i < _displays.size(); ++i) {
        DisplayData* data = _displays.at(i)->getDisplayData();
        if (data && data->displayName == name) {
            changeDisplayWithIndex(static_cast<int>(i), force);
            return;
        }
    }
}

// The shown display's node becomes a child of the bone; the one shown before leaves it. A shown
// armature is the bone's child armature; a shown particle system starts emitting afresh.
void DisplayManager::show(int index) {
    Bone* bone = _bone.get();
    auto* leaving = dynamic_cast<Armature*>(_displayRenderNode);
    if (_displayRenderNode && bone && _displayRenderNode->getParent() == bone)
        _displayRenderNode->removeFromParent();
    _displayRenderNode = nullptr;
    _displayType = CS_DISPLAY_MAX;
    _displayIndex = index;
    if (index >= 0) {
        DecorativeDisplay* display = _displays.at(static_cast<std::size_t>(index));
        _displayRenderNode = display->getDisplay();
        if (display->getDisplayData()) _displayType = display->getDisplayData()->displayType;
    }
    if (auto* particles = dynamic_cast<cocos2d::ParticleSystem*>(_displayRenderNode))
        particles->resetSystem();
    if (_displayRenderNode) {
        _displayRenderNode->setVisible(_visible);
        if (bone && !_displayRenderNode->getParent()) bone->addChild(_displayRenderNode);
        if (bone) bone->applyBlendToDisplay();
    }
    if (!bone) return;
    if (auto* shown = dynamic_cast<Armature*>(_displayRenderNode)) {
        bone->setChildArmature(shown);
    } else if (leaving && bone->getChildArmature() == leaving) {
        bone->setChildArmature(nullptr);
    }
}

void DisplayManager::setVisible(bool visible) {
    _visible = visible;
    if (_displayRenderNode) _displayRenderNode->setVisible(visible);
}

cocos2d::Size DisplayManager::getContentSize() const {
    return _displayRenderNode ? _displayRenderNode->getContentSize() : cocos2d::Size();
}

cocos2d::Rect DisplayManager::getBoundingBox() const {
    return _displayRenderNode ? _displayRenderNode->getBoundingBox() : cocos2d::Rect();
}

cocos2d::Vec2 DisplayManager::getAnchorPoint() const {
    return _displayRenderNode ? _displayRenderNode->getAnchorPoint() : cocos2d::Vec2();
}

cocos2d::Vec2 DisplayManager::getAnchorPointInPoints() const {
    return _displayRenderNode ? _displayRenderNode->getAnchorPointInPoints() : cocos2d::Vec2();
}

// A point in the bone's space lies on the display when the shown node's box holds it.
bool DisplayManager::containPoint(float x, float y) const {
    if (!_visible || !_displayRenderNode) return false;
    return _displayRenderNode->getBoundingBox().containsPoint(cocos2d::Vec2(x, y));
}

// Bone -------------------------------------------------------------------------------------------

// The parts of a bone exist from its construction, so a bone made without init works too.
Bone::Bone() {
    retain_into(_tweenData, FrameData::create());
    retain_into(_worldInfo, BaseData::create());
    retain_into(_tween, Tween::create(nullptr));
    if (_tween) _tween->attachToBone(this);
    retain_into(_displayManager, DisplayManager::create(nullptr));
    if (_displayManager) _displayManager->attachToBone(this);
}

Bone::~Bone() {
    for (Bone* child : _childBones) child->_parentBone.reset();
    // Displays and a display manager that outlive the bone (a script holds them) no longer
    // point at it.
    if (_displayManager) {
        for (DecorativeDisplay* display : _displayManager->getDecorativeDisplayList()) {
            cocos2d::Node* node = display->getDisplay();
            if (auto* armature = dynamic_cast<Armature*>(node)) {
                if (armature->getParentBone() == this) armature->attachToParentBone(nullptr);
            } else if (auto* skin = dynamic_cast<Skin*>(node)) {
                if (skin->getBone() == this) skin->attachToBone(nullptr);
            }
        }
        if (_displayManager->getBone() == this) _displayManager->attachToBone(nullptr);
        _displayManager->release();
    }
    if (_boneData) _boneData->release();
    if (_childArmature) {
        if (_childArmature->getParentBone() == this) _childArmature->attachToParentBone(nullptr);
        _childArmature->release();
    }
    if (_tween) _tween->release();
    if (_tweenData) _tweenData->release();
    if (_worldInfo) _worldInfo->release();
}

Bone* Bone::create() { return create(""); }

Bone* Bone::create(const std::string& name) {
    return make_initialized<Bone>([&](Bone* bone) { return bone->init(name); });
}

bool Bone::init() { return init(""); }

bool Bone::init(const std::string& name) {
    if (!cocos2d::Node::init()) return false;
    setName(name);
    // The bone's colour (its key frames' tint) reaches the display it shows.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return _tweenData && _worldInfo && _tween && _displayManager;
}

void Bone::addDisplay(cocos2d::Node* display, int index) {
    _displayManager->addDisplay(display, index);
}

void Bone::addDisplay(DisplayData* displayData, int index) {
    _displayManager->addDisplay(displayData, index);
}

void Bone::removeDisplay(int index) { _displayManager->removeDisplay(index); }

void Bone::changeDisplayWithIndex(int index, bool force) {
    _displayManager->changeDisplayWithIndex(index, force);
}

void Bone::changeDisplayWithName(const std::string& name, bool force) {
    _displayManager->changeDisplayWithName(name, force);
}

// Whether the bone is this one or one of its parent bones.
bool Bone::isSelfOrParentBone(const Bone* bone) const {
    for (const Bone* b = this; b; b = b->_parentBone.get()) {
        if (b == bone) return true;
    }
    return false;
}

bool Bone::isSelfOrChildBone(const Bone* bone) const {
    if (bone == this) return true;
    for (const Bone* child : _childBones) {
        if (child->isSelfOrChildBone(bone)) return true;
    }
    return false;
}

// A bone cannot hold its own ancestor, by parent pointer or through child bones: bones are
// placed down their child lists, which would never end.
void Bone::addChildBone(Bone* child) {
    if (!child || child->_parentBone.get() || isSelfOrParentBone(child) ||
        child->isSelfOrChildBone(this))
        return;
    _childBones.pushBack(child);
    child->_parentBone.point(this);
    child->applyTweenData();
}

void Bone::removeChildBone(Bone* bone, bool recursion) {
    if (!bone || !_childBones.contains(bone)) return;
    if (recursion) {
        const cocos2d::Vector<Bone*> children = bone->_childBones;
        for (Bone* child : children) bone->removeChildBone(child, recursion);
    }
    bone->_displayManager->changeDisplayWithIndex(-1, false);
    detachChildBone(bone);
}

void Bone::detachChildBone(Bone* bone) {
    if (!bone) return;
    if (bone->_parentBone.get() == this) bone->_parentBone.reset();
    bone->applyTweenData();
    _childBones.eraseObject(bone);
}

void Bone::setParentBone(Bone* parent) {
    if (parent && parent->isSelfOrParentBone(this)) {
        cocos2d::log("Bone: \"%s\" cannot be a parent bone of its own parent bone; refused",
                     getName().c_str());
        return;
    }
    _parentBone.hold(parent);
}

void Bone::removeFromParent(bool recursion) {
    if (Bone* parent = _parentBone.get()) parent->removeChildBone(this, recursion);
}

namespace {

// Whether the armature is the other one or holds it through its bones' child armatures, at any
// depth.
bool holdsArmature(const Armature* armature, const Armature* other) {
    if (armature == other) return true;
    for (const auto& [name, bone] : armature->getBoneDic()) {
        if (const Armature* child = bone->getChildArmature(); child && holdsArmature(child, other))
            return true;
    }
    return false;
}

}  // namespace

// A bone cannot hold the armature it belongs to, nor one that holds that armature: the speed
// and the movements passed down to child armatures would never end.
void Bone::setChildArmature(Armature* armature) {
    if (armature == _childArmature) return;
    if (armature && getArmature() && holdsArmature(armature, getArmature())) {
        cocos2d::log("Bone: \"%s\" cannot hold an armature that holds it; refused",
                     getName().c_str());
        return;
    }
    if (armature) armature->attachToParentBone(this);
    if (_childArmature) _childArmature->attachToParentBone(nullptr);
    retain_into(_childArmature, armature);
}

void Bone::setArmature(Armature* armature) {
    _armature.hold(armature);
    linkTweenTo(armature);
}

void Bone::attachToArmature(Armature* armature) {
    _armature.point(armature);
    linkTweenTo(armature);
}

void Bone::linkTweenTo(const Armature* armature) {
    if (armature && _tween) _tween->setAnimation(armature->getAnimation());
}

void Bone::setBoneData(BoneData* boneData) {
    if (!boneData) return;
    retain_into(_boneData, boneData);
    setName(boneData->name);
    setLocalZOrder(boneData->zOrder);
    applyTweenData();
}

void Bone::setBlendFunc(const cocos2d::BlendFunc& blendFunc) {
    if (blendFunc != _blendFunc) {
        _blendFunc = blendFunc;
        _blendDirty = true;
    }
    applyBlendToDisplay();
}

void Bone::applyBlendToDisplay() {
    auto* skin = dynamic_cast<Skin*>(getDisplayRenderNode());
    if (!skin) return;
    const Armature* armature = getArmature();
    skin->setBlendFunc(Armature::blendFuncForDisplay(
        armature ? armature->getBlendFunc() : cocos2d::BlendFunc::ALPHA_PREMULTIPLIED, _blendFunc,
        skin->getTexture()));
}

cocos2d::Node* Bone::getDisplayRenderNode() const {
    return _displayManager->getDisplayRenderNode();
}

int Bone::getDisplayRenderNodeType() const { return _displayManager->getDisplayRenderNodeType(); }

// The transform from the bone to its armature: the product of the bones' parent transforms up
// to the armature.
cocos2d::Mat4 Bone::getNodeToArmatureTransform() const {
    cocos2d::Mat4 t = getNodeToParentTransform();
    for (const cocos2d::Node* p = getParent(); p && p != _armature.get(); p = p->getParent())
        t = p->getNodeToParentTransform() * t;
    return t;
}

// The key frame's colour and opacity tint the bone, and through it the display it shows.
void Bone::updateColor() {
    if (!_tweenData) return;
    setColor(cocos2d::Color3B(static_cast<uint8_t>(_tweenData->r),
                              static_cast<uint8_t>(_tweenData->g),
                              static_cast<uint8_t>(_tweenData->b)));
    setOpacity(static_cast<uint8_t>(_tweenData->a));
}

// The rest z order and the key frame's add up, held within int.
void Bone::updateZOrder() {
    const double rest = _boneData ? _boneData->zOrder : 0;
    const int z = cocos2d::heldToInt(rest + (_tweenData ? _tweenData->zOrder : 0));
    if (z != getLocalZOrder()) setLocalZOrder(z);
}

// The rest pose and the key-frame transform add up (scales multiply). Skews are radians: kX
// turns the bone's y axis and kY its x axis, so equal kX and -kY turn the bone clockwise. The
// node keeps this pose relative to the parent bone; the world information (in the armature's
// space) places a child bone through its parent's: its position carried by the parent's axes,
// its skews added and its scales multiplied. Bones are all children of the armature, so a child
// bone is drawn by that world information.
void Bone::applyTweenData() {
    if (!_worldInfo) return;
    BaseData& world = *_worldInfo;
    const float restX = _boneData ? _boneData->x : 0, restY = _boneData ? _boneData->y : 0;
    const float tweenX = _tweenData ? _tweenData->x : 0, tweenY = _tweenData ? _tweenData->y : 0;
    world.x = restX + tweenX;
    world.y = restY + tweenY;
    world.skewX = (_boneData ? _boneData->skewX : 0) + (_tweenData ? _tweenData->skewX : 0);
    world.skewY = (_boneData ? _boneData->skewY : 0) + (_tweenData ? _tweenData->skewY : 0);
    if (_tweenData && _boneData) {
        world.scaleX = _boneData->scaleX * _tweenData->scaleX;
        world.scaleY = _boneData->scaleY * _tweenData->scaleY;
        setScaleX(world.scaleX);
        setScaleY(world.scaleY);
    } else {
        world.scaleX = getScaleX();
        world.scaleY = getScaleY();
    }
    setPosition(world.x, world.y);
    setRotationSkewX(world.skewX * kDegreesPerRadian);
    setRotationSkewY(-world.skewY * kDegreesPerRadian);
    if (_placedByParent) {  // no longer: the node's own pose places it again
        _useAdditionalTransform = false;
        _transformUpdated = true;
        _placedByParent = false;
    }
    if (const Bone* parent = _parentBone.get(); parent && parent->_worldInfo) {
        const BaseData& above = *parent->_worldInfo;
        const cocos2d::Mat4 axes = axesOf(above);
        const float x = world.x, y = world.y;
        world.x = x * axes.m[0] + y * axes.m[4] + above.x;
        world.y = x * axes.m[1] + y * axes.m[5] + above.y;
        world.skewX += above.skewX;
        world.skewY += above.skewY;
        world.scaleX *= above.scaleX;
        world.scaleY *= above.scaleY;
        cocos2d::Mat4 placed = axesOf(world);
        placed.m[12] = world.x;
        placed.m[13] = world.y;
        setNodeToParentTransform(placed);
        _placedByParent = true;
    }
    _transformDirty = true;
    for (Bone* child : _childBones) child->applyTweenData();
}

// The axes of a pose: its x axis turned by the y skew, its y axis by the x skew, each scaled.
cocos2d::Mat4 Bone::axesOf(const BaseData& pose) {
    cocos2d::Mat4 m;
    m.m[0] = pose.scaleX * std::cos(pose.skewY);
    m.m[1] = pose.scaleX * std::sin(pose.skewY);
    m.m[4] = pose.scaleY * std::sin(pose.skewX);
    m.m[5] = pose.scaleY * std::cos(pose.skewX);
    return m;
}

}  // namespace cocostudio
