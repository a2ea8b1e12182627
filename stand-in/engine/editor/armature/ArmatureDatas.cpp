/*
 * Defines how the armature records are created, copied and looked up. Each create returns an
 * autoreleased object, or null when allocation fails. The add methods keep a map by name beside a
 * separate list of names: lookups go through the map, and the list keeps the order in which each
 * name was first added. Index lookups check their range and return null instead of failing.
 */
#include "editor/armature/ArmatureDatas.h"

#include <algorithm>
#include <cstdint>

namespace cocostudio {

BaseData* BaseData::create() { return make_autoreleased<BaseData>(); }

void BaseData::copy(const BaseData* other) {
    // A null source or a copy from itself returns early, leaving every field untouched.
    if (!other || other == this) return;
    x = other->x;
    y = other->y;
    zOrder = other->zOrder;
    skewX = other->skewX;
    skewY = other->skewY;
    scaleX = other->scaleX;
    scaleY = other->scaleY;
    isUseColorInfo = other->isUseColorInfo;
    a = other->a;
    r = other->r;
    g = other->g;
    b = other->b;
}

void BaseData::setColor(const cocos2d::Color4B& color) {
    r = color.r;
    g = color.g;
    b = color.b;
    a = color.a;
}

cocos2d::Color4B BaseData::getColor() const {
    cocos2d::Color4B c;
    // Channels are stored as ints. The cast keeps only the low eight bits, so values are expected
    // within 0 to 255.
    c.r = static_cast<uint8_t>(r);
    c.g = static_cast<uint8_t>(g);
    c.b = static_cast<uint8_t>(b);
    c.a = static_cast<uint8_t>(a);
    return c;
}

FrameData* FrameData::create() { return make_autoreleased<FrameData>(); }

// A frame copies the transform of any record; the frame fields come along from another frame.
void FrameData::copy(const BaseData* other) {
    BaseData::copy(other);
    auto* frame = dynamic_cast<const FrameData*>(other);
    // A source that is not a frame, such as a bone, gives only its transform and colour. The
    // frame's own fields keep their values.
    if (!frame || frame == this) return;
    duration = frame->duration;
    displayIndex = frame->displayIndex;
    isTween = frame->isTween;
    tweenEasing = frame->tweenEasing;
    blendFunc = frame->blendFunc;
    strEvent = frame->strEvent;
    strMovement = frame->strMovement;
    strSound = frame->strSound;
}

DisplayData* DisplayData::create() { return make_autoreleased<DisplayData>(); }

const std::string DisplayData::changeDisplayToTexture(const std::string& displayName) {
    // Only the last dot counts: "arm.head.png" gives "arm.head", and a name with no dot comes back
    // unchanged.
    const auto dot = displayName.find_last_of('.');
    return dot == std::string::npos ? displayName : displayName.substr(0, dot);
}

void DisplayData::copy(DisplayData* other) {
    if (!other || other == this) return;
    displayName = other->displayName;
    displayType = other->displayType;
}

SpriteDisplayData* SpriteDisplayData::create() { return make_autoreleased<SpriteDisplayData>(); }

void SpriteDisplayData::copy(DisplayData* other) {
    // The name and type come from any display. The skin transform is copied only from another
    // sprite display; otherwise it stays as it was.
    DisplayData::copy(other);
    if (auto* sprite = dynamic_cast<SpriteDisplayData*>(other); sprite && sprite != this)
        skinData.copy(&sprite->skinData);
}

ArmatureDisplayData* ArmatureDisplayData::create() {
    return make_autoreleased<ArmatureDisplayData>();
}

ParticleDisplayData* ParticleDisplayData::create() {
    return make_autoreleased<ParticleDisplayData>();
}

BoneData* BoneData::create() { return make_autoreleased<BoneData>(); }

void BoneData::addDisplayData(DisplayData* displayData) {
    // Null is ignored, so a display's index is its position among the non-null adds.
    if (displayData) displayDataList.pushBack(displayData);
}

DisplayData* BoneData::getDisplayData(int index) const {
    // The negative check comes before the cast to size_t. With two displays, index 2 or -1 yields
    // null.
    if (index < 0 || static_cast<std::size_t>(index) >= displayDataList.size()) return nullptr;
    return displayDataList.at(static_cast<std::size_t>(index));
}

ArmatureData* ArmatureData::create() { return make_autoreleased<ArmatureData>(); }

void ArmatureData::addBoneData(BoneData* boneData) {
    if (!boneData) return;
    // Map::at yields null for an unknown name, so only the first add of a name appends to
    // boneOrder. A later bone of the same name replaces the record but keeps the first one's place
    // in the order.
    if (!boneDataDic.at(boneData->name)) boneOrder.push_back(boneData->name);
    boneDataDic.insert(boneData->name, boneData);
}

BoneData* ArmatureData::getBoneData(const std::string& boneName) const {
    return boneDataDic.at(boneName);
}

MovementBoneData* MovementBoneData::create() { return make_autoreleased<MovementBoneData>(); }

void MovementBoneData::addFrameData(FrameData* frameData) {
    if (frameData) frameList.pushBack(frameData);
}

FrameData* MovementBoneData::getFrameData(int index) const {
    // Same range rule as the display list: an index outside the frames yields null.
    if (index < 0 || static_cast<std::size_t>(index) >= frameList.size()) return nullptr;
    return frameList.at(static_cast<std::size_t>(index));
}

MovementData* MovementData::create() { return make_autoreleased<MovementData>(); }

void MovementData::addMovementBoneData(MovementBoneData* movBoneData) {
    if (!movBoneData) return;
    // As with bones, a repeated bone name replaces its key frames but keeps its first position in
    // boneOrder.
    if (!movBoneDataDic.at(movBoneData->name)) boneOrder.push_back(movBoneData->name);
    movBoneDataDic.insert(movBoneData->name, movBoneData);
}

MovementBoneData* MovementData::getMovementBoneData(const std::string& boneName) const {
    return movBoneDataDic.at(boneName);
}

AnimationData* AnimationData::create() { return make_autoreleased<AnimationData>(); }

void AnimationData::addMovement(MovementData* movData) {
    if (!movData) return;
    // Each name enters movementNames once, so getMovementCount counts distinct movements, not
    // calls.
    if (!movementDataDic.at(movData->name)) movementNames.push_back(movData->name);
    movementDataDic.insert(movData->name, movData);
}

MovementData* AnimationData::getMovement(const std::string& movementName) const {
    return movementDataDic.at(movementName);
}

ContourData* ContourData::create() { return make_autoreleased<ContourData>(); }

TextureData* TextureData::create() { return make_autoreleased<TextureData>(); }

void TextureData::addContourData(ContourData* contourData) {
    if (contourData) contourDataList.pushBack(contourData);
}

ContourData* TextureData::getContourData(int index) const {
    // Same range rule as the display and frame lists.
    if (index < 0 || static_cast<std::size_t>(index) >= contourDataList.size()) return nullptr;
    return contourDataList.at(static_cast<std::size_t>(index));
}

}  // namespace cocostudio
