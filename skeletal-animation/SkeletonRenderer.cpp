/*
 * Loads skeleton setup data into a SkeletonSetup that nodes share, gives each node its own
 * skeleton over that data, and draws it through a PolygonBatch. Every constructor first runs
 * initDefaults, which installs the host hooks before anything is read. Those hooks load atlas page
 * textures through the texture cache and read files through FileUtils. update advances the
 * skeleton by the scaled delta. draw queues a command that later walks the slots in draw order,
 * writes each attachment's world vertices into one growable buffer, colours them and adds them to
 * the batch, flushing whenever additive blending changes.
 */
#include "skeletal-animation/SkeletonRenderer.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include <GL/glew.h>

#include "2d/CCDrawingPrimitives.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/CCRenderer.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "skeletal-animation/PolygonBatch.h"
#include "skeletal-animation/SkeletonRuntime.h"

namespace spine {

namespace {

// Starting size, in floats, of the node's world-vertex buffer; worldVertices grows it when an
// attachment needs more.
constexpr int kWorldVertexFloats = 1000;
constexpr int kBatchCapacity = 2000;
// Two triangles over the four corners of a region quad, as indices into its vertex pairs: 0-1-2
// and 2-3-0.
const int kQuadTriangles[6] = {0, 1, 2, 2, 3, 0};

// Page-load hook: takes the image from the texture cache and retains it, so the sheet keeps it
// until releasePageTexture. The sheet's size is the texture's pixel size. Returns 1 on success, or
// 0 when the cache gives no texture.
int loadPageTexture(spAtlasSheet* sheet, const char* path) {
    cocos2d::Texture2D* texture =
        cocos2d::Director::getInstance()->getTextureCache()->addImage(path);
    if (!texture) return 0;
    texture->retain();
    sheet->rendererObject = texture;
    sheet->width = texture->getPixelsWide();
    sheet->height = texture->getPixelsHigh();
    return 1;
}

// Drops the reference taken in loadPageTexture and clears the pointer, so a later textureOfRect on
// this sheet gets null.
void releasePageTexture(spAtlasSheet* sheet) {
    static_cast<cocos2d::Texture2D*>(sheet->rendererObject)->release();
    sheet->rendererObject = nullptr;
}

// File-read hook: returns a zero-terminated block from spAlloc and sets *length to its size. Null
// when the file has no data and does not exist. An existing empty file gives a one-byte block
// holding 0 with length 0.
char* readThroughFileUtils(const char* path, int* length) {
    *length = 0;
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    const cocos2d::Data data = files->getDataFromFile(path);
    if (data.getSize() <= 0 && !files->isFileExist(path)) return nullptr;
    const ssize_t size = data.getSize() > 0 ? data.getSize() : 0;
    // The length goes back as an int, so a file this large is refused rather than cut.
    if (size >= INT32_MAX) return nullptr;
    char* block = (char*)spAlloc((size_t)size + 1, __FILE__, __LINE__);
    if (!block) return nullptr;
    if (size) std::memcpy(block, data.getBytes(), (size_t)size);
    block[size] = 0;
    *length = (int)size;
    return block;
}

// The width of the debug lines drawn next.
void setLineWidth(float width) {
    // No GL call is made unless HeadlessGLContext reports a current context.
    if (cocos2d::HeadlessGLContext::isAnyCurrent()) glLineWidth(width);
}

// An attachment's renderer object is an atlas rect. Its sheet's renderer object is the Texture2D
// set by loadPageTexture. Null when the rect or its sheet is missing.
cocos2d::Texture2D* textureOfRect(void* rendererObject) {
    auto* rect = static_cast<spAtlasRect*>(rendererObject);
    return rect && rect->sheet ? static_cast<cocos2d::Texture2D*>(rect->sheet->rendererObject)
                               : nullptr;
}

// Reads setup data from a skeleton file against an atlas; null (with the reader's error logged)
// when it cannot be read.
spSkeletonData* readSkeleton(const std::string& file, spAtlas* atlas, float scale) {
    if (!atlas) return nullptr;
    spSkeletonJson* json = spSkeletonJson_newForAtlas(atlas);
    if (!json) return nullptr;
    // The scale reaches only lengths, positions, sizes and vertex coordinates.
    json->scale = scale;
    // An animation that does not read is left out and the rest is kept; the log says which.
    json->animationDropped = [](void* path, const char* animation, const char* error) {
        cocos2d::log("Skeleton: cannot read the animation %s of %s: %s", animation,
                     static_cast<const std::string*>(path)->c_str(), error);
    };
    // The context is the caller's string. It is valid for this call, and the reader is destroyed
    // before return, so the hook cannot outlive it. The cast only fits the void* slot; the hook
    // only reads through it.
    json->animationDroppedContext = const_cast<std::string*>(&file);
    spSkeletonData* data = spSkeletonJson_readFile(json, file.c_str());
    if (!data)
        cocos2d::log("Skeleton: cannot read %s: %s", file.c_str(),
                     json->error ? json->error : "no data");
    // The reader and the loader it owns go away here. The returned data is not tied to them.
    spSkeletonJson_destroy(json);
    return data;
}

// The attachment's world vertices, uvs, triangles and colour, as the batch takes them.
struct AttachmentDraw {
    cocos2d::Texture2D* texture = nullptr;
    const float* uvs = nullptr;
    int floatCount = 0;
    const int* triangles = nullptr;
    int indexCount = 0;
    float r = 1, g = 1, b = 1, a = 1;
};

template <class Attachment>
AttachmentDraw describe(const Attachment* a, cocos2d::Texture2D* texture, int floatCount,
                        const int* triangles, int indexCount) {
    AttachmentDraw d;
    d.texture = texture;
    d.uvs = a->uvs;
    d.floatCount = floatCount;
    d.triangles = triangles;
    d.indexCount = indexCount;
    d.r = a->r;
    d.g = a->g;
    d.b = a->b;
    d.a = a->a;
    return d;
}

// The integer part of a colour value, kept as a byte (values outside 0..255 are clamped; one
// that is no number is 0).
uint8_t colorByte(float value) { return !(value > 0) ? 0 : value >= 255 ? 255 : (uint8_t)value; }

// Floats (x,y pairs) that computeWorldVertices writes for the attachment: 8 for a region (four
// corners), verticesCount for a mesh, uvsCount for a skinned mesh. Other kinds give 0 and are
// skipped. getBoundingBox sizes the buffer by this, so it must match what is written.
int vertexFloatCount(const spAttachment* attachment) {
    switch (attachment->kind) {
        case SP_ATTACHMENT_REGION:
            return 8;
        case SP_ATTACHMENT_MESH:
            return ((const spMeshAttachment*)attachment)->verticesCount;
        case SP_ATTACHMENT_SKINNED_MESH:
            return ((const spSkinnedMeshAttachment*)attachment)->uvsCount;
        default:
            return 0;
    }
}

// The caller must supply room for vertexFloatCount floats. Kinds other than the three listed write
// nothing.
void computeWorldVertices(const spAttachment* attachment, const spSlot* slot, float* out) {
    switch (attachment->kind) {
        case SP_ATTACHMENT_REGION:
            spRegionAttachment_worldVertices((const spRegionAttachment*)attachment, slot->bone,
                                             out);
            break;
        case SP_ATTACHMENT_MESH:
            spMeshAttachment_worldVertices((const spMeshAttachment*)attachment, slot, out);
            break;
        case SP_ATTACHMENT_SKINNED_MESH:
            spSkinnedMeshAttachment_worldVertices((const spSkinnedMeshAttachment*)attachment, slot,
                                                  out);
            break;
        default:
            break;
    }
}

}  // namespace

// Order of the hooks: page load, page release, file read.
void installSkeletonHostHooks() {
    const spHostHooks hooks = {loadPageTexture, releasePageTexture, readThroughFileUtils};
    spHost_setHooks(&hooks);
}

// The data is destroyed first, then the atlas its attachments point into. The atlas is destroyed
// only when the setup owns it.
SkeletonSetup::~SkeletonSetup() {
    spSkeletonData_destroy(_data);
    if (_ownsAtlas) spAtlas_destroy(_atlas);
}

// ---- construction

SkeletonRenderer* SkeletonRenderer::createWithFile(const std::string& skeletonDataFile,
                                                   const std::string& atlasFile, float scale) {
    return makeLoadedNode<SkeletonRenderer>(skeletonDataFile, atlasFile, scale);
}

SkeletonRenderer* SkeletonRenderer::createWithFile(const std::string& skeletonDataFile,
                                                   spAtlas* atlas, float scale) {
    return makeLoadedNode<SkeletonRenderer>(skeletonDataFile, atlas, scale);
}

// The new node shares the source's SkeletonSetup, so the data lives until the last node using it
// is destroyed.
SkeletonRenderer* SkeletonRenderer::createWithData(SkeletonRenderer* source,
                                                   bool ownsSkeletonData) {
    return makeLoadedNode<SkeletonRenderer>(source, ownsSkeletonData);
}

SkeletonRenderer::SkeletonRenderer() { initDefaults(); }

// On any failure the node keeps no skeleton: update, draw and the skeleton calls then do nothing.
// The atlas made here is destroyed when the data cannot be read. Otherwise ownership of the atlas
// passes to the setup.
SkeletonRenderer::SkeletonRenderer(const std::string& skeletonDataFile,
                                   const std::string& atlasFile, float scale) {
    initDefaults();
    spAtlas* atlas = spAtlas_loadFile(atlasFile.c_str(), nullptr);
    if (!atlas) {
        cocos2d::log("Skeleton: cannot read the atlas %s", atlasFile.c_str());
        return;
    }
    spSkeletonData* data = readSkeleton(skeletonDataFile, atlas, scale);
    if (!data) {
        spAtlas_destroy(atlas);
        return;
    }
    adoptSkeletonData(std::make_shared<SkeletonSetup>(data, atlas, true));
}

// The caller keeps ownership of the atlas (ownsAtlas false). A null atlas makes readSkeleton
// return null.
SkeletonRenderer::SkeletonRenderer(const std::string& skeletonDataFile, spAtlas* atlas,
                                   float scale) {
    initDefaults();
    spSkeletonData* data = readSkeleton(skeletonDataFile, atlas, scale);
    if (data) adoptSkeletonData(std::make_shared<SkeletonSetup>(data, atlas, false));
}

// Nothing is adopted when the source has no setup.
SkeletonRenderer::SkeletonRenderer(SkeletonRenderer* source, bool) {
    initDefaults();
    if (source && source->_setup) adoptSkeletonData(source->_setup);
}

// The buffer allocation may fail, leaving capacity 0. The batch is retained here and released in
// the destructor. scheduleUpdate makes update run each frame.
void SkeletonRenderer::initDefaults() {
    installSkeletonHostHooks();
    _worldVertices = SP_NEW_ARRAY(float, kWorldVertexFloats);
    _worldVerticesCapacity = _worldVertices ? kWorldVertexFloats : 0;
    _batch = PolygonBatch::createWithCapacity(kBatchCapacity);
    if (_batch) _batch->retain();
    scheduleUpdate();
}

// Each node gets its own skeleton, holding its pose, over the shared data. _setup is stored only
// once the skeleton exists, so the two are set together or not at all.
void SkeletonRenderer::adoptSkeletonData(std::shared_ptr<SkeletonSetup> setup) {
    // A node without its batch or buffer draws nothing: it counts as one without a skeleton.
    if (!_batch || !_worldVertices) return;
    _skeleton = spSkeleton_new(setup->data());
    if (!_skeleton) return;
    _setup = std::move(setup);
    // Posed from the start: a node drawn before its first update shows its setup pose.
    spSkeleton_computeWorldTransforms(_skeleton);
}

// The body runs before the _setup member is released, so the skeleton is destroyed while the data
// it reads still exists.
SkeletonRenderer::~SkeletonRenderer() {
    spSkeleton_destroy(_skeleton);
    if (_batch) _batch->release();
    spFree(_worldVertices);
}

// ---- node

const char* SkeletonRenderer::defaultGLProgramName() const {
    // Position, texture coordinates and colour match what renderSkeleton gives the batch.
    return cocos2d::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR;
}

// NaN and infinities are rejected. Zero is accepted and stops the animation advancing.
void SkeletonRenderer::setTimeScale(float scale) {
    if (!std::isfinite(scale)) {
        cocos2d::log("Skeleton: time scale %g is no finite number; ignored", scale);
        return;
    }
    // Tracks play forward only: with times running back, every pose read as a wrap to the start,
    // which sent all of a track's events and its completion at every frame.
    if (scale < 0) {
        cocos2d::log("Skeleton: time scale %g is below 0; ignored", scale);
        return;
    }
    _timeScale = scale;
}

void SkeletonRenderer::update(float delta) {
    cocos2d::Node::update(delta);
    // Scaled time: a delta of 0.016 at scale 0.5 adds 0.008.
    if (_skeleton) spSkeleton_addTime(_skeleton, delta * _timeScale);
}

void SkeletonRenderer::draw() {
    cocos2d::Director* director = cocos2d::Director::getInstance();
    // Modelview matrix times node-to-world, as the renderer's own draw path would pass it.
    const cocos2d::Mat4 transform =
        director->getMatrix(cocos2d::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW) *
        getNodeToWorldTransform();
    draw(director->getRenderer(), transform, 0);
}

void SkeletonRenderer::draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform,
                            uint32_t flags) {
    if (!renderer || !_skeleton) return;
    // One command member is reused each frame. Its z is the node's global z order.
    _drawCommand.init(getGlobalZOrder());
    // The transform is captured by value because the command runs later, when the renderer
    // processes its queue.
    _drawCommand.func = [this, transform, flags] { renderSkeleton(transform, flags); };
    renderer->addCommand(&_drawCommand, this);
}

// Grows only, and never shrinks. Old contents are not kept, since callers overwrite them. For
// example, capacity 1000 and a request for 1200 gives a fresh 1200-float buffer. When allocation
// fails, null is returned and the old buffer is kept. A pointer returned earlier is invalid after
// growth.
float* SkeletonRenderer::worldVertices(int floatCount) {
    if (floatCount <= _worldVerticesCapacity) return _worldVertices;
    float* grown = SP_NEW_ARRAY(float, floatCount);
    if (!grown) return nullptr;
    spFree(_worldVertices);
    _worldVertices = grown;
    _worldVerticesCapacity = floatCount;
    return _worldVertices;
}

void SkeletonRenderer::renderSkeleton(const cocos2d::Mat4& transform, uint32_t) {
    if (!_skeleton) return;
    // The node's colour and displayed opacity become the skeleton's colour each frame, scaled to
    // 0..1.
    const cocos2d::Color3B& color = getColor();
    _skeleton->r = color.r / 255.0f;
    _skeleton->g = color.g / 255.0f;
    _skeleton->b = color.b / 255.0f;
    _skeleton->a = getDisplayedOpacity() / 255.0f;

    _batch->setTransform(transform);
    _batch->setProgramState(getGLProgramState());
    // Because it starts at -1, the first drawn slot always sets the blend function.
    int additive = -1;  // unknown until the first drawn slot
    for (int i = 0; i < _skeleton->slotsCount; ++i) {
        spSlot* slot = _skeleton->drawOrder[i];
        spAttachment* attachment = slot->attachment;
        if (!attachment) continue;
        AttachmentDraw d;
        switch (attachment->kind) {
            case SP_ATTACHMENT_REGION: {
                auto* region = (spRegionAttachment*)attachment;
                d = describe(region, textureOfRegion(region), 8, kQuadTriangles, 6);
                break;
            }
            case SP_ATTACHMENT_MESH: {
                auto* mesh = (spMeshAttachment*)attachment;
                d = describe(mesh, textureOfMesh(mesh), mesh->verticesCount, mesh->triangles,
                             mesh->trianglesCount);
                break;
            }
            case SP_ATTACHMENT_SKINNED_MESH: {
                auto* mesh = (spSkinnedMeshAttachment*)attachment;
                d = describe(mesh, textureOfSkinnedMesh(mesh), mesh->uvsCount, mesh->triangles,
                             mesh->trianglesCount);
                break;
            }
            default:
                continue;
        }
        // An attachment without a texture, uvs or vertices draws nothing.
        if (!d.texture || d.floatCount <= 0 || !d.uvs) continue;
        float* world = worldVertices(d.floatCount);
        if (!world) continue;
        computeWorldVertices(attachment, slot, world);

        const int slotAdditive = slot->data->additive ? 1 : 0;
        // The flush comes first, so triangles already queued draw with the old blend. Additive
        // slots use ONE as the destination factor; others use the node's destination. The source
        // factor is always the node's.
        if (slotAdditive != additive) {
            _batch->flush();
            _batch->setBlendFunc(
                {_blendFunc.src, slotAdditive ? cocos2d::BlendFunc::ONE_FACTOR : _blendFunc.dst});
            additive = slotAdditive;
        }
        // Example: colour factors all 1 and alphas 1 × 0.5 × 1 give alpha 127.5, so the byte is
        // 127. With premultiplied alpha, each colour channel is multiplied by that byte and comes
        // out 127. Without it, the multiplier is 255 and each channel stays 255.
        const float alpha = _skeleton->a * slot->a * d.a * 255;
        const float multiplier = _premultipliedAlpha ? (float)colorByte(alpha) : 255;
        const cocos2d::Color4B vertexColor(colorByte(_skeleton->r * slot->r * d.r * multiplier),
                                           colorByte(_skeleton->g * slot->g * d.g * multiplier),
                                           colorByte(_skeleton->b * slot->b * d.b * multiplier),
                                           colorByte(alpha));
        _batch->add(d.texture, world, d.uvs, d.floatCount, d.triangles, d.indexCount, vertexColor);
    }
    // Draws the remaining triangles. Debug shapes follow so they lie on top.
    _batch->flush();
    if (_debugSlots || _debugBones) drawDebug(transform);
}

// The transform is pushed onto the modelview stack for the primitives and popped at the end,
// leaving the stack as it was. Only region attachments get a blue outline. Bones get red lines,
// then points: blue for bone 0 and green for the rest.
void SkeletonRenderer::drawDebug(const cocos2d::Mat4& transform) {
    namespace draw = cocos2d::DrawPrimitives;
    cocos2d::Director* director = cocos2d::Director::getInstance();
    director->pushMatrix(cocos2d::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(cocos2d::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, transform);
    if (_debugSlots) {
        draw::setDrawColor4B(0, 0, 255, 255);
        setLineWidth(1);
        for (int i = 0; i < _skeleton->slotsCount; ++i) {
            spSlot* slot = _skeleton->drawOrder[i];
            if (!slot->attachment || slot->attachment->kind != SP_ATTACHMENT_REGION) continue;
            // Shares the render buffer. 8 floats hold the four corners. A failed allocation ends
            // the outlines.
            float* world = worldVertices(8);
            if (!world) break;
            spRegionAttachment_worldVertices((spRegionAttachment*)slot->attachment, slot->bone,
                                             world);
            const cocos2d::Vec2 corners[4] = {{world[0], world[1]},
                                              {world[2], world[3]},
                                              {world[4], world[5]},
                                              {world[6], world[7]}};
            draw::drawPoly(corners, 4, true);
        }
    }
    if (_debugBones) {
        setLineWidth(2);
        draw::setDrawColor4B(255, 0, 0, 255);
        for (int i = 0; i < _skeleton->bonesCount; ++i) {
            const spBone* bone = _skeleton->bones[i];
            const float length = bone->data->length;
            // The line runs along the bone's world x axis for its data length. For example, a bone
            // at (10,20) with m00 1, m10 0 and length 30 ends at (40,20).
            draw::drawLine({bone->worldX, bone->worldY},
                           {bone->m00 * length + bone->worldX, bone->m10 * length + bone->worldY});
        }
        setLineWidth(1);  // what the other drawings of lines take
        draw::setPointSize(4);
        draw::setDrawColor4B(0, 0, 255, 255);  // the root bone
        for (int i = 0; i < _skeleton->bonesCount; ++i) {
            const spBone* bone = _skeleton->bones[i];
            draw::drawPoint({bone->worldX, bone->worldY});
            if (i == 0) draw::setDrawColor4B(0, 255, 0, 255);
        }
    }
    director->popMatrix(cocos2d::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// Spans every attached vertex of every slot. The vertices are scaled by the node's x and y scale,
// and the box is offset by its position. The const_cast is there because the shared buffer may
// grow.
cocos2d::Rect SkeletonRenderer::getBoundingBox() const {
    if (!_skeleton) return cocos2d::Node::getBoundingBox();
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    const float scaleX = getScaleX(), scaleY = getScaleY();
    auto* self = const_cast<SkeletonRenderer*>(this);
    for (int i = 0; i < _skeleton->slotsCount; ++i) {
        const spSlot* slot = _skeleton->slots[i];
        if (!slot->attachment) continue;
        const int count = vertexFloatCount(slot->attachment);
        if (count <= 0) continue;
        float* world = self->worldVertices(count);
        if (!world) continue;
        computeWorldVertices(slot->attachment, slot, world);
        // Stops at the last whole x,y pair, so an odd count leaves its final float unread.
        for (int v = 0; v + 1 < count; v += 2) {
            const float x = world[v] * scaleX, y = world[v + 1] * scaleY;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    const cocos2d::Vec2& position = getPosition();
    // Nothing shown: an empty box at the position, not one from the extremes' starting values.
    if (minX > maxX) return cocos2d::Rect(position.x, position.y, 0, 0);
    return cocos2d::Rect(position.x + minX, position.y + minY, maxX - minX, maxY - minY);
}

// ---- skeleton

void SkeletonRenderer::setToSetupPose() {
    if (_skeleton) spSkeleton_resetToSetupPose(_skeleton);
}
void SkeletonRenderer::setBonesToSetupPose() {
    if (_skeleton) spSkeleton_resetBones(_skeleton);
}
void SkeletonRenderer::setSlotsToSetupPose() {
    if (_skeleton) spSkeleton_resetSlots(_skeleton);
}
// False when there is no skeleton, no name, or the skin is not applied.
bool SkeletonRenderer::setSkin(const std::string& skinName) {
    // A null name would clear the skin.
    const char* name = lookupName(skinName);
    return _skeleton && name && spSkeleton_applySkinNamed(_skeleton, name) != 0;
}
bool SkeletonRenderer::attach(const std::string& slotName, const std::string& attachmentName) {
    // A null attachment name would detach.
    const char* name = lookupName(attachmentName);
    // False when there is no skeleton or no attachment name, or spSkeleton_attach returns 0.
    return _skeleton && name && spSkeleton_attach(_skeleton, lookupName(slotName), name);
}
spBone* SkeletonRenderer::boneNamed(const std::string& name) const {
    return _skeleton ? spSkeleton_lookupBone(_skeleton, lookupName(name)) : nullptr;
}
spSlot* SkeletonRenderer::slotNamed(const std::string& name) const {
    return _skeleton ? spSkeleton_lookupSlot(_skeleton, lookupName(name)) : nullptr;
}
spAttachment* SkeletonRenderer::attachmentNamed(const std::string& slotName,
                                                const std::string& attachmentName) const {
    return _skeleton ? spSkeleton_attachmentFor(_skeleton, lookupName(slotName),
                                                lookupName(attachmentName))
                     : nullptr;
}
void SkeletonRenderer::refreshWorldTransforms() {
    // Recomputes bone world transforms from the current local pose. Debug bones and the world
    // vertices read these values.
    if (_skeleton) spSkeleton_computeWorldTransforms(_skeleton);
}
spSkeletonData* SkeletonRenderer::sharedSkeletonData() const {
    // Null when the node adopted no setup.
    return _setup ? _setup->data() : nullptr;
}

// The three texture lookups resolve the same way: attachment's rect, then its sheet, then the
// texture.
cocos2d::Texture2D* SkeletonRenderer::textureOfRegion(spRegionAttachment* attachment) const {
    return textureOfRect(attachment->rendererObject);
}
cocos2d::Texture2D* SkeletonRenderer::textureOfMesh(spMeshAttachment* attachment) const {
    return textureOfRect(attachment->rendererObject);
}
cocos2d::Texture2D* SkeletonRenderer::textureOfSkinnedMesh(
    spSkinnedMeshAttachment* attachment) const {
    return textureOfRect(attachment->rendererObject);
}

}  // namespace spine
