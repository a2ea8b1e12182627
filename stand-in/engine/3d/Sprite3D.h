#pragma once
// 3D sprites. Sprite3D shows a model with an optional texture: each visible mesh is drawn as a
// MeshCommand (renderer/MeshCommand.h) in the renderer's 3D stage, lit by the scene's lights its
// light mask takes, skinned by its skeleton's pose. A sprite whose displayed opacity is below 255
// is transparent: drawn after the opaque ones, farthest first, writing no depth unless forced.
// Its box (getAABB) is the union of its visible meshes' boxes in world space, of the skinned
// vertices where a skeleton moves them; getBoundingBox is that box's x and y extent. Models are
// read once and kept by Sprite3DCache under their path. createAsync reads the model and hands the
// sprite to its callback on the next frame of the main thread. AttachNode is a node that follows a
// bone of a sprite's skeleton: its position, rotation and scale are the bone's transform in the
// sprite's space.
//
// Model files: a path ending in ".obj" is a Wavefront model (positions, texture coordinates,
// normals, one mesh per object, group or material used; a material's diffuse texture, from the
// material library beside the model, is its meshes' texture, its path taken from the model's
// folder). Any other path is the JSON model form, an object with
//
//   "meshes" (optional): [ { "name": "body",
//                            "attributes": ["position", "normal", "texcoord", "blendweight",
//                                           "blendindex"],  position first; the others optional,
//                                          in this order. A skinned vertex has four bone indexes
//                                          (into "bones") and their four weights
//                            "vertices": [ numbers, interleaved in the attributes' order ],
//                            "indices": [ triangle corners, 0-based ] } ]
//   "bones" (optional):  [ { "name": "arm", "parent": "root" (absent for a root; parents come
//                            before their children),
//                            "translation": [x, y, z], "rotation": [x, y, z, w] (a quaternion),
//                            "scale": [x, y, z] } ]      the bind pose, relative to the parent
//   "animations" (optional): [ { "name": "wave", "duration": 2 (seconds),
//                                "bones": [ { "name": "arm", "keyframes": [
//                                  { "time": 0.5 (seconds), "translation": [x, y, z],
//                                    "rotation": [x, y, z, w], "scale": [x, y, z] } ] } ] } ]
//                            each key frame gives any of the three; keys in time order
//
// A model with bones gives its sprites a skeleton; Animation3D::create reads the animations.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "3d/AABB.h"
#include "3d/Animation3D.h"
#include "3d/Mesh.h"
#include "3d/Skeleton3D.h"
#include "base/BlendFunc.h"
#include "base/Vector.h"

namespace cocos2d {
class Texture2D;

class AttachNode : public Node {
public:
    static AttachNode* create(Bone3D* attachBone);
    ~AttachNode() override;
    Bone3D* getBone() const { return _attachBone; }

private:
    Bone3D* _attachBone = nullptr;  // held
};

class Sprite3D : public Node {
public:
    static Sprite3D* create();
    // Null when the model does not load.
    static Sprite3D* create(const std::string& modelPath);
    static Sprite3D* create(const std::string& modelPath, const std::string& texturePath);
    static void createAsync(const std::string& modelPath,
                            const std::function<void(Sprite3D*, void*)>& callback,
                            void* callbackparam);
    static void createAsync(const std::string& modelPath, const std::string& texturePath,
                            const std::function<void(Sprite3D*, void*)>& callback,
                            void* callbackparam);
    ~Sprite3D() override;

    void setTexture(const std::string& texFile);
    void setTexture(Texture2D* texture);
    Mesh* getMesh() const { return _meshes.empty() ? nullptr : _meshes.at(0); }
    Mesh* getMeshByIndex(int index) const;
    Mesh* getMeshByName(const std::string& name) const;
    ssize_t getMeshCount() const { return static_cast<ssize_t>(_meshes.size()); }
    Skeleton3D* getSkeleton() const { return _skeleton; }
    // Recomputes the bones' transforms and moves the attached nodes to them (the animations
    // call it after posing the bones).
    void followBones();
    // The node that follows the bone of that name, a child of the sprite (a new one when the last
    // one was taken off it); null when the skeleton has no such bone.
    AttachNode* getAttachNode(const std::string& boneName);
    void removeAttachNode(const std::string& boneName);
    void removeAllAttachNode();

    // The state is the node's and each mesh's: the meshes draw with it.
    void setGLProgramState(GLProgramState* state) override;
    void setBlendFunc(const BlendFunc& blendFunc);
    const BlendFunc& getBlendFunc() const { return _blend; }
    // The union of the visible meshes' boxes in world space (the sprite keeps it).
    const AABB& getAABB() const;
    Rect getBoundingBox() const override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    void setCullFaceEnabled(bool enable) { _cullFaceEnabled = enable; }
    bool isCullFaceEnabled() const { return _cullFaceEnabled; }
    void setCullFace(unsigned int cullFace) { _cullFace = cullFace; }
    unsigned int getCullFace() const { return _cullFace; }
    void setLightMask(unsigned int mask) { _lightMask = mask; }
    unsigned int getLightMask() const { return _lightMask; }
    void setForceDepthWrite(bool value) { _forceDepthWrite = value; }
    bool isForceDepthWrite() const { return _forceDepthWrite; }

protected:
    Sprite3D() = default;
    bool initWithFile(const std::string& path);

    Vector<Mesh*> _meshes;
    Skeleton3D* _skeleton = nullptr;                  // held
    std::map<std::string, AttachNode*> _attachments;  // children, held
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    mutable AABB _aabb;
    bool _cullFaceEnabled = true;
    unsigned int _cullFace = 0x0405;  // GL_BACK
    unsigned int _lightMask = 0xFFFFFFFF;
    bool _forceDepthWrite = false;
};

// The models read so far, by path. Not reference counted: one instance, made on first use.
class Sprite3DCache {
public:
    struct MeshData {
        std::string name;
        std::vector<MeshVertexAttrib> attribs;
        std::vector<float> vertices;
        std::vector<unsigned int> indices;
        std::string texture;  // the diffuse texture of its material; "" for none
    };
    struct BoneData {
        std::string name;
        int parent = -1;  // index among the bones, -1 for a root
        Vec3 translation;
        Quaternion rotation;
        Vec3 scale{1, 1, 1};
    };
    struct AnimationData {
        std::string name;
        float duration = 0;
        std::map<std::string, AnimationCurve3D> curves;
    };
    struct Sprite3DData {
        std::vector<MeshData> meshes;
        std::vector<BoneData> bones;
        std::vector<AnimationData> animations;
    };

    static Sprite3DCache* getInstance();
    // Deletes the instance; a script's box of it detaches.
    static void destroyInstance();

    // The model of the path, read on first use; null when it does not load.
    const Sprite3DData* getSpriteData(const std::string& key);
    void removeSprite3DData(const std::string& key) { _data.erase(key); }
    void removeAllSprite3DData() { _data.clear(); }

private:
    Sprite3DCache() = default;
    std::map<std::string, Sprite3DData> _data;
};

// Reads a Wavefront .obj text into meshes (one for each object, group and material used); false
// when it holds no face. A mesh's texture is its material's diffuse texture, as the model's
// material libraries ("mtllib") give it; readLibrary answers the text of a library by its name
// (no libraries are read without it).
bool readObjModel(const std::string& text, Sprite3DCache::Sprite3DData* out,
                  const std::function<std::string(const std::string&)>& readLibrary = {});
// The diffuse texture ("map_Kd") of each material ("newmtl") of a Wavefront .mtl text, by name.
std::map<std::string, std::string> readObjMaterials(const std::string& text);
// Reads a model of the JSON form; false when it is not one (bad JSON, a value of the wrong kind,
// an index out of range, an unknown parent, keys out of time order) or holds nothing.
bool readJsonModel(const std::string& text, Sprite3DCache::Sprite3DData* out);

}  // namespace cocos2d
