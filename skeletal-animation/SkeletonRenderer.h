// The engine node that owns one posed skeleton and draws it: every visible attachment goes into
// triangle batches through one render command per frame.
#pragma once

#include <memory>
#include <new>
#include <string>

#include "2d/Node.h"
#include "base/BlendFunc.h"
#include "renderer/CCCustomCommand.h"

struct spAtlas;
struct spAttachment;
struct spBone;
struct spMeshAttachment;
struct spRegionAttachment;
struct spSkeleton;
struct spSkeletonData;
struct spSkinnedMeshAttachment;
struct spSlot;

namespace cocos2d {
class Texture2D;
}

namespace spine {

class PolygonBatch;

// Setup data read from one skeleton file with the atlas it was read against. Nodes hold it through
// a counted owner: the last node holding it destroys it, so a node made from another node's data
// may outlive its source.
class SkeletonSetup {
public:
    SkeletonSetup(spSkeletonData* data, spAtlas* atlas, bool ownsAtlas)
        : _data(data), _atlas(atlas), _ownsAtlas(ownsAtlas) {}
    ~SkeletonSetup();
    SkeletonSetup(const SkeletonSetup&) = delete;
    SkeletonSetup& operator=(const SkeletonSetup&) = delete;

    spSkeletonData* data() const { return _data; }

private:
    spSkeletonData* _data;
    spAtlas* _atlas;
    bool _ownsAtlas;
};

class SkeletonRenderer : public cocos2d::Node {
public:
    // Each is null when the files cannot be read (the reader's error is logged).
    static SkeletonRenderer* createWithFile(const std::string& skeletonDataFile,
                                            const std::string& atlasFile, float scale = 1);
    static SkeletonRenderer* createWithFile(const std::string& skeletonDataFile, spAtlas* atlas,
                                            float scale = 1);
    // A node over the source's setup data; null when the source has none.
    static SkeletonRenderer* createWithData(SkeletonRenderer* source, bool ownsSkeletonData);

    SkeletonRenderer();
    SkeletonRenderer(const std::string& skeletonDataFile, const std::string& atlasFile,
                     float scale);
    // The atlas is not owned: it must outlive every node reading from it.
    SkeletonRenderer(const std::string& skeletonDataFile, spAtlas* atlas, float scale);
    // The setup data is shared through its counted owner whatever ownsSkeletonData says.
    SkeletonRenderer(SkeletonRenderer* source, bool ownsSkeletonData);
    ~SkeletonRenderer() override;

    // ---- node
    void update(float delta) override;
    void draw() override;
    void draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) override;
    cocos2d::Rect getBoundingBox() const override;
    void setOpacityModifyRGB(bool value) override { _premultipliedAlpha = value; }
    bool isOpacityModifyRGB() const override { return _premultipliedAlpha; }

    // ---- blending of the slots that are not additive
    virtual void setBlendFunc(const cocos2d::BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    virtual const cocos2d::BlendFunc& getBlendFunc() const { return _blendFunc; }

    // ---- skeleton
    // Null only for a node whose files could not be read.
    spSkeleton* getSkeleton() const { return _skeleton; }
    // Whether the node has all it plays and draws with (its files could be read).
    virtual bool isLoaded() const { return _skeleton != nullptr; }
    // A scale that is no finite number is refused (logged): the times it made would stay so. So is
    // one below 0: tracks play forward only.
    void setTimeScale(float scale);
    float getTimeScale() const { return _timeScale; }
    void setDebugSlotsEnabled(bool enabled) { _debugSlots = enabled; }
    bool getDebugSlotsEnabled() const { return _debugSlots; }
    void setDebugBonesEnabled(bool enabled) { _debugBones = enabled; }
    bool getDebugBonesEnabled() const { return _debugBones; }
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    bool setSkin(const std::string& skinName);
    bool attach(const std::string& slotName, const std::string& attachmentName);
    spBone* boneNamed(const std::string& name) const;
    spSlot* slotNamed(const std::string& name) const;
    spAttachment* attachmentNamed(const std::string& slotName,
                                  const std::string& attachmentName) const;
    void refreshWorldTransforms();
    spSkeletonData* sharedSkeletonData() const;

    // Runs when the renderer executes the node's draw command.
    virtual void renderSkeleton(const cocos2d::Mat4& transform, uint32_t flags);
    virtual cocos2d::Texture2D* textureOfRegion(spRegionAttachment* attachment) const;
    virtual cocos2d::Texture2D* textureOfMesh(spMeshAttachment* attachment) const;
    virtual cocos2d::Texture2D* textureOfSkinnedMesh(spSkinnedMeshAttachment* attachment) const;

protected:
    // A skeleton's vertices are in the node's space: it draws with the program that takes the
    // model-view, textured and coloured.
    const char* defaultGLProgramName() const override;
    void initDefaults();
    void adoptSkeletonData(std::shared_ptr<SkeletonSetup> setup);
    // The world vertex buffer holding at least floatCount floats; null when it cannot grow.
    float* worldVertices(int floatCount);
    void drawDebug(const cocos2d::Mat4& transform);

    std::shared_ptr<SkeletonSetup> _setup;
    cocos2d::CustomCommand _drawCommand;
    cocos2d::BlendFunc _blendFunc = cocos2d::BlendFunc::ALPHA_PREMULTIPLIED;
    PolygonBatch* _batch = nullptr;
    float* _worldVertices = nullptr;
    int _worldVerticesCapacity = 0;
    bool _premultipliedAlpha = true;
    spSkeleton* _skeleton = nullptr;
    float _timeScale = 1;
    bool _debugSlots = false;
    bool _debugBones = false;
};

// A script's name as the runtime's lookups take it, or null when it holds a zero byte: no name read
// from a skeleton file does, and cut there it would name another ("walk\0x" is not "walk").
inline const char* lookupName(const std::string& name) {
    return name.find('\0') == std::string::npos ? name.c_str() : nullptr;
}

// A new autoreleased node of type Node, or null when it could not load what it plays.
template <class Node, class... Args>
Node* makeLoadedNode(Args&&... args) {
    Node* node = new (std::nothrow) Node(std::forward<Args>(args)...);
    if (node && node->isLoaded()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

// Points the skeleton runtime's file reading at the engine's file search and its page loading at
// the engine's texture cache. Every node constructor calls it.
void installSkeletonHostHooks();

}  // namespace spine
