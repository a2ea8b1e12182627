/*
 * Sprite3D builds meshes and a skeleton from cached model data, keeps attach nodes on their bones,
 * computes its box, and queues one render command per visible mesh. initWithFile takes the parsed
 * model from Sprite3DCache, creates one mesh and one bone per entry, then binds the skeleton's
 * current pose. draw and getAABB recompute the bone matrices and palette on every call, and
 * followBones recomputes them before placing attach nodes. Sprite3DCache parses a path once, picks
 * the OBJ or JSON reader by extension, and keeps the result in a map held by one lazily made
 * instance. createAsync loads the model on the calling thread and defers only the callback to the
 * scheduler.
 */
#include "3d/Sprite3D.h"

#include <cctype>
#include <new>

#include "2d/Camera.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/RetainInto.h"
#include "base/Scheduler.h"
#include "base/ScriptSupport.h"
#include "base/SharedRetain.h"
#include "platform/FileUtils.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/CCRenderer.h"
#include "renderer/GLProgramState.h"
#include "renderer/MeshCommand.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

// ---- attach node

AttachNode* AttachNode::create(Bone3D* attachBone) {
    auto* node = new (std::nothrow) AttachNode();
    if (node && node->init()) {
        // retain_into holds the bone for the node's lifetime; the destructor releases it by
        // storing null.
        retain_into(node->_attachBone, attachBone);
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

AttachNode::~AttachNode() { retain_into<Bone3D>(_attachBone, nullptr); }

// ---- sprite

Sprite3D* Sprite3D::create() {
    auto* sprite = new (std::nothrow) Sprite3D();
    if (sprite && sprite->init()) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Sprite3D* Sprite3D::create(const std::string& modelPath) {
    auto* sprite = new (std::nothrow) Sprite3D();
    if (sprite && sprite->initWithFile(modelPath)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Sprite3D* Sprite3D::create(const std::string& modelPath, const std::string& texturePath) {
    Sprite3D* sprite = create(modelPath);
    if (sprite) sprite->setTexture(texturePath);
    return sprite;
}

void Sprite3D::createAsync(const std::string& modelPath,
                           const std::function<void(Sprite3D*, void*)>& callback,
                           void* callbackparam) {
    createAsync(modelPath, "", callback, callbackparam);
}

void Sprite3D::createAsync(const std::string& modelPath, const std::string& texturePath,
                           const std::function<void(Sprite3D*, void*)>& callback,
                           void* callbackparam) {
    // The model is read here, before the call is queued; only the callback waits for the
    // scheduler.
    Sprite3D* sprite = texturePath.empty() ? create(modelPath) : create(modelPath, texturePath);
    // Held until the callback has run, or until the queued call is dropped unrun (the director
    // ended first).
    Director::getInstance()->getScheduler()->performFunctionInCocosThread(
        [held = shared_retain(sprite), callback, callbackparam] {
            if (callback) callback(held.get(), callbackparam);
        });
}

Sprite3D::~Sprite3D() {
    // removeAttachNode takes each attach node off the sprite and drops the map's reference before
    // the skeleton is released.
    removeAllAttachNode();
    retain_into<Skeleton3D>(_skeleton, nullptr);
    // A script's box of the sprite's bounding box must not outlive it.
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
        engine->forgetPlainObject(&_aabb, "cc.AABB");
}

bool Sprite3D::initWithFile(const std::string& path) {
    if (!init()) return false;
    // The cache owns this data. The pointer stays valid only while the entry remains in the cache,
    // and it is read only during this call.
    const Sprite3DCache::Sprite3DData* data = Sprite3DCache::getInstance()->getSpriteData(path);
    if (!data) return false;
    for (const auto& m : data->meshes) {
        Mesh* mesh = Mesh::create(m.name, m.attribs, m.vertices, m.indices);
        // Returning false leaves the meshes already added in _meshes; create then deletes the
        // half-built sprite.
        if (!mesh) return false;
        // Meshes take the sprite's current blend, so a blend set before loading still applies.
        mesh->setBlendFunc(_blend);
        if (!m.texture.empty()) mesh->setTexture(m.texture);
        _meshes.pushBack(mesh);
    }
    if (data->bones.empty()) return true;
    Skeleton3D* skeleton = Skeleton3D::create();
    if (!skeleton) return false;
    for (const Sprite3DCache::BoneData& b : data->bones) {
        Bone3D* bone = Bone3D::create(b.name);
        if (!bone) return false;
        // A parent index refers to an earlier bone, which already sits at that index because bones
        // are added in data order.
        if (b.parent >= 0)
            bone->setParentBone(skeleton->getBoneByIndex(static_cast<unsigned>(b.parent)));
        // setBindPose also resets the current pose, so the new bone starts in its bind pose.
        bone->setBindPose(b.translation, b.rotation, b.scale);
        skeleton->addBone(bone);
    }
    retain_into(_skeleton, skeleton);
    _skeleton->bindCurrentPose();  // the model's vertices are given in the bind pose
    return true;
}

void Sprite3D::followBones() {
    if (!_skeleton) return;
    _skeleton->updateBoneMatrix();
    for (const auto& [name, node] : _attachments) {
        Bone3D* bone = _skeleton->getBoneByName(name);
        if (!bone) continue;
        Vec3 scale, translation;
        Quaternion rotation;
        // decompose splits the world matrix into scale, rotation and translation for the node's
        // readable properties.
        bone->getWorldMat().decompose(&scale, &rotation, &translation);
        node->setPosition3D(translation);
        node->setRotationQuat(rotation);
        node->setScaleX(scale.x);
        node->setScaleY(scale.y);
        node->setScaleZ(scale.z);
        // The properties tell the bone's pose; the node is placed by the bone's transform itself,
        // which they cannot always hold (a parent bone scaled unevenly and turned shears it).
        node->setNodeToParentTransform(bone->getWorldMat());
    }
}

void Sprite3D::setTexture(const std::string& texFile) {
    setTexture(Director::getInstance()->getTextureCache()->addImage(texFile));
}

void Sprite3D::setTexture(Texture2D* texture) {
    for (Mesh* mesh : _meshes) mesh->setTexture(texture);
}

Mesh* Sprite3D::getMeshByIndex(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _meshes.size()) return nullptr;
    return _meshes.at(static_cast<size_t>(index));
}

Mesh* Sprite3D::getMeshByName(const std::string& name) const {
    for (Mesh* mesh : _meshes) {
        if (mesh->getName() == name) return mesh;
    }
    return nullptr;
}

AttachNode* Sprite3D::getAttachNode(const std::string& boneName) {
    auto it = _attachments.find(boneName);
    if (it != _attachments.end()) {
        // A node still parented to the sprite is returned as is, so repeated calls with one name
        // return the same node.
        if (it->second->getParent() == this) return it->second;
        // Taken off the sprite (removeChild, removeAllChildren): it follows the bone here no more,
        // so the bone gets a new node.
        removeAttachNode(boneName);
    }
    Bone3D* bone = _skeleton ? _skeleton->getBoneByName(boneName) : nullptr;
    if (!bone) return nullptr;
    AttachNode* node = AttachNode::create(bone);
    if (!node) return nullptr;
    // This retain is the map's reference, released in removeAttachNode; addChild takes the
    // parent's own reference.
    node->retain();
    addChild(node);
    _attachments[boneName] = node;
    // Placing the node right away puts it on the bone before the next animation step.
    followBones();
    return node;
}

void Sprite3D::removeAttachNode(const std::string& boneName) {
    auto it = _attachments.find(boneName);
    if (it == _attachments.end()) return;
    AttachNode* node = it->second;
    // The entry is erased before removeChild, so the map never points at a node whose last
    // reference may go with the release below.
    _attachments.erase(it);
    if (node->getParent() == this) removeChild(node);
    node->release();
}

void Sprite3D::removeAllAttachNode() {
    while (!_attachments.empty()) removeAttachNode(_attachments.begin()->first);
}

void Sprite3D::setBlendFunc(const BlendFunc& blendFunc) {
    _blend = blendFunc;
    for (Mesh* mesh : _meshes) mesh->setBlendFunc(blendFunc);
}

namespace {

// The box of a skinned mesh's vertices in the pose of the palette.
AABB skinnedBox(const Mesh* mesh, const std::vector<Mat4>& palette) {
    std::size_t stride = 0, weights = 0, indexes = 0;
    for (ssize_t i = 0; i < mesh->getMeshVertexAttribCount(); ++i) {
        const MeshVertexAttrib a = mesh->getMeshVertexAttribute(static_cast<int>(i));
        // Offsets and stride count floats, the units of the vertex array. Example: position 3,
        // normal 3, texcoord 2, blendweight 4 and blendindex 4 give a stride of 16, with weights
        // at 8 and indexes at 12. The position is read from offset 0.
        if (a.vertexAttrib == static_cast<int>(MeshCommand::kBlendWeightAttrib)) weights = stride;
        if (a.vertexAttrib == static_cast<int>(MeshCommand::kBlendIndexAttrib)) indexes = stride;
        stride += static_cast<std::size_t>(a.size);
    }
    AABB box;
    const std::vector<float>& v = mesh->getVertices();
    // A zero stride yields an empty box at once, and a trailing partial vertex is skipped.
    for (std::size_t at = 0; stride > 0 && at + stride <= v.size(); at += stride) {
        const Vec3 p(v[at], v[at + 1], v[at + 2]);
        Vec3 skinned;
        for (std::size_t k = 0; k < 4; ++k) {
            // Bone indexes are stored as floats and truncated. An index past the palette drops
            // that influence, so its weight adds nothing.
            const auto bone = static_cast<std::size_t>(v[at + indexes + k]);
            if (bone >= palette.size()) continue;
            Vec3 q;
            palette[bone].transformPoint(p, &q);
            // The skinned point is the weighted sum of the point as moved by each of its four
            // bones, with the weights used as stored.
            skinned += q * v[at + weights + k];
        }
        box.updateMinMax(&skinned, 1);
    }
    return box;
}

}  // namespace

const AABB& Sprite3D::getAABB() const {
    // The box is rebuilt on every call into the mutable member, so the returned reference changes
    // on the next call.
    _aabb.reset();
    std::vector<Mat4> palette;
    if (_skeleton) {
        _skeleton->updateBoneMatrix();
        _skeleton->getMatrixPalette(&palette);
    }
    for (Mesh* mesh : _meshes) {
        if (!mesh->isVisible()) continue;
        // A mesh without both blend attributes, or a sprite without a skeleton, uses the mesh's
        // own box from its stored vertices.
        if (!palette.empty() && mesh->hasVertexAttrib(MeshCommand::kBlendIndexAttrib) &&
            mesh->hasVertexAttrib(MeshCommand::kBlendWeightAttrib))
            _aabb.merge(skinnedBox(mesh, palette));
        else
            _aabb.merge(mesh->getAABB());
    }
    // An empty box stays empty rather than being transformed.
    if (!_aabb.isEmpty()) _aabb.transform(getNodeToWorldTransform());
    return _aabb;
}

Rect Sprite3D::getBoundingBox() const {
    const AABB& box = getAABB();
    if (box.isEmpty()) return Rect();
    // Only x and y of the world box are used. For example, min (1,2,3) and max (4,6,9) give
    // Rect(1,2,3,4).
    return Rect(box._min.x, box._min.y, box._max.x - box._min.x, box._max.y - box._min.y);
}

void Sprite3D::setGLProgramState(GLProgramState* state) {
    Node::setGLProgramState(state);
    for (Mesh* mesh : _meshes) mesh->setGLProgramState(state);
}

void Sprite3D::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    // Node::draw runs even when nothing is queued; with no current GL context, no mesh commands
    // are added.
    if (!renderer || _meshes.empty() || !HeadlessGLContext::isAnyCurrent()) return;
    std::vector<Mat4> palette;
    if (_skeleton) {
        _skeleton->updateBoneMatrix();
        _skeleton->getMatrixPalette(&palette);
    }
    // Lights are gathered once, and every mesh command shares them through the shared pointer.
    const std::shared_ptr<const MeshLights> lights = MeshLights::collect(getScene(), _lightMask);
    const Color3B& c = getDisplayedColor();
    const Vec4 colour(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, getDisplayedOpacity() / 255.0f);
    // Any opacity below 255 makes every mesh transparent, which turns depth writing off unless it
    // is forced.
    const bool transparent = getDisplayedOpacity() < 255;
    const Camera* camera = Camera::getVisitingCamera();
    // This depth orders the transparent commands; without a visiting camera, all of them get 0.
    const float depth = camera ? camera->getDepthInView(transform) : 0.0f;
    for (Mesh* mesh : _meshes) {
        if (!mesh->isVisible()) continue;
        MeshCommand command;
        command.mesh = mesh;
        // shared_retain keeps the program state alive until the queued command runs, even if the
        // mesh's state is replaced first.
        command.state = shared_retain(mesh->getGLProgramState());
        command.texture = mesh->getTexture() ? mesh->getTexture()->getName() : 0;
        command.color = colour;
        command.blend = mesh->getBlendFunc();
        command.depthWrite = !transparent || _forceDepthWrite;
        command.cullFace = _cullFaceEnabled;
        command.cullFaceMode = _cullFace;
        command.model = transform;
        // Each command gets its own copy of the palette, because the command outlives this call.
        command.palette = palette;
        command.lights = lights;
        renderer->add3DCommand(
            _globalZOrder, transparent, depth,
            [renderer, command = std::move(command)] { command.execute(renderer); }, this);
    }
}

// ---- cache

namespace {
Sprite3DCache* g_sprite3DCache = nullptr;
}

Sprite3DCache* Sprite3DCache::getInstance() {
    if (!g_sprite3DCache) g_sprite3DCache = new Sprite3DCache();
    return g_sprite3DCache;
}

void Sprite3DCache::destroyInstance() {
    if (!g_sprite3DCache) return;
    // The script engine forgets the instance before it is deleted, so no script box refers to it
    // afterwards.
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
        engine->forgetPlainObject(g_sprite3DCache, "cc.Sprite3DCache");
    delete g_sprite3DCache;
    g_sprite3DCache = nullptr;
}

const Sprite3DCache::Sprite3DData* Sprite3DCache::getSpriteData(const std::string& key) {
    auto it = _data.find(key);
    // std::map keeps element addresses across inserts, so the returned pointer holds until that
    // key is removed or the cache is cleared.
    if (it != _data.end()) return &it->second;
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(key);
    // Failed loads are not stored, so a missing or bad file is tried again on each request.
    if (path.empty() || !files->isFileExist(path)) return nullptr;
    Sprite3DData data;
    std::string ext = key.size() >= 4 ? key.substr(key.size() - 4) : std::string();
    // Lowercasing makes "Model.OBJ" pick the Wavefront reader; a key shorter than four characters
    // goes to the JSON reader.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool obj = ext == ".obj";
    const std::string text = files->getStringFromFile(path);
    if (!obj) {
        if (!readJsonModel(text, &data)) return nullptr;
        return &_data.emplace(key, std::move(data)).first->second;
    }
    // Material libraries and textures are found in the model's folder.
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    const auto readLibrary = [&](const std::string& name) {
        const std::string library = folder + name;
        if (files->isFileExist(library)) return files->getStringFromFile(library);
        log("Sprite3D: the material library %s of %s is missing; its meshes have no textures",
            name.c_str(), key.c_str());
        // A missing library gives empty text, so the model still loads, only without those
        // materials' textures.
        return std::string();
    };
    if (!readObjModel(text, &data, readLibrary)) return nullptr;
    for (MeshData& mesh : data.meshes) {
        // Texture names are relative to the model's folder, so each one is prefixed with it here.
        if (!mesh.texture.empty()) mesh.texture = folder + mesh.texture;
    }
    return &_data.emplace(key, std::move(data)).first->second;
}

}  // namespace cocos2d
