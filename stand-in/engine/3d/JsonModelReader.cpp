// The JSON model form of 3D sprites and animations (described in Sprite3D.h).

#include <cmath>
#include <map>

#include "base/JsonParse.h"
#include "3d/Json3D.h"
#include "3d/Sprite3D.h"
#include "renderer/MeshCommand.h"

namespace cocos2d {

namespace {

using json3d::Value;
using Data = Sprite3DCache::Sprite3DData;

// Reads one mesh and adds its layout, vertices and indices to mesh. On false, mesh may already
// hold part of what was read.
bool readMesh(const Value& json, Sprite3DCache::MeshData* mesh) {
    constexpr unsigned int kFloat = 0x1406;  // GL_FLOAT
    // The attributes a mesh may have, in their order: size, shader attribute.
    struct Kind {
        const char* name;
        int size;
        int attrib;
    };
    static constexpr Kind kinds[] = {{"position", 3, 0},
                                     {"normal", 3, 4},
                                     {"texcoord", 2, 2},
                                     {"blendweight", 4, MeshCommand::kBlendWeightAttrib},
                                     {"blendindex", 4, MeshCommand::kBlendIndexAttrib}};
    if (!json.IsObject()) return false;
    mesh->name = json3d::text(json, "name");
    const Value* attributes = json3d::array(json, "attributes");
    const Value* vertices = json3d::array(json, "vertices");
    const Value* indices = json3d::array(json, "indices");
    if (!attributes || !vertices || !indices) return false;
    size_t next = 0;  // attributes come in the order of kinds, position first
    int floats = 0;
    for (const Value& a : attributes->GetArray()) {
        if (!a.IsString()) return false;
        while (next < std::size(kinds) && a.GetString() != std::string(kinds[next].name)) ++next;
        // The first attribute must be position.
        if (next == std::size(kinds) || (mesh->attribs.empty() && next != 0)) return false;
        const Kind& k = kinds[next++];
        // The last value is the attribute's size in bytes: 4 per float.
        mesh->attribs.push_back({k.size, kFloat, k.attrib, k.size * 4});
        floats += k.size;
    }
    if (mesh->attribs.empty()) return false;
    for (const Value& v : vertices->GetArray()) {
        if (!v.IsNumber()) return false;
        mesh->vertices.push_back(v.GetFloat());
    }
    // The flat list must hold whole vertices. With position and texcoord (5 floats each), 10
    // numbers make 2 vertices, and 12 fail.
    if (mesh->vertices.size() % static_cast<size_t>(floats) != 0) return false;
    const size_t count = mesh->vertices.size() / static_cast<size_t>(floats);
    for (const Value& i : indices->GetArray()) {
        // Each index must be an unsigned integer naming one of the vertices just counted.
        if (!i.IsUint() || i.GetUint() >= count) return false;
        mesh->indices.push_back(i.GetUint());
    }
    // The indices must form whole triangles.
    return mesh->indices.size() % 3 == 0;
}

// A quaternion of four numbers, normalised; false when it is not one.
bool readRotation(const Value& json, const char* key, Quaternion* out) {
    float q[4];
    if (!json3d::numbers(json, key, q, 4)) return false;
    const float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // A zero or NaN length cannot be normalised, so such a value fails rather than giving a NaN
    // rotation.
    if (!(n > 0)) return false;
    *out = Quaternion(q[0] / n, q[1] / n, q[2] / n, q[3] / n);
    return true;
}

// A value of the key that is present must be of its kind.
bool present(const Value& json, const char* key) { return json.HasMember(key); }

// Bones are numbered in list order. A parent must name a bone listed earlier, and names must be
// non-empty and unique.
bool readBones(const Value& list, Data* out) {
    std::map<std::string, int> index;
    for (const Value& b : list.GetArray()) {
        if (!b.IsObject()) return false;
        Sprite3DCache::BoneData bone;
        bone.name = json3d::text(b, "name");
        if (bone.name.empty() || index.count(bone.name)) return false;
        if (present(b, "parent")) {
            auto parent = index.find(json3d::text(b, "parent"));
            if (parent == index.end()) return false;
            bone.parent = parent->second;
        }
        float v[3];
        // vec3 would quietly fall back on a malformed value, so a key that is present is checked
        // with numbers first.
        if (present(b, "translation") && !json3d::numbers(b, "translation", v, 3)) return false;
        bone.translation = json3d::vec3(b, "translation", bone.translation);
        if (present(b, "scale") && !json3d::numbers(b, "scale", v, 3)) return false;
        bone.scale = json3d::vec3(b, "scale", bone.scale);
        if (present(b, "rotation") && !readRotation(b, "rotation", &bone.rotation)) return false;
        index[bone.name] = static_cast<int>(out->bones.size());
        out->bones.push_back(bone);
    }
    return true;
}

// Key times are in seconds. They must not decrease, and must lie within 0..duration. Each is
// stored as a fraction: at a duration of 2, a key at 0.5 s becomes 0.25. When the duration is 0,
// every key is at 0.
bool readCurve(const Value& keys, float duration, AnimationCurve3D* curve) {
    float last = -1;
    for (const Value& k : keys.GetArray()) {
        if (!k.IsObject() || !k.HasMember("time") || !k["time"].IsNumber()) return false;
        const float seconds = k["time"].GetFloat();
        if (seconds < last || seconds < 0 || seconds > duration) return false;
        last = seconds;
        const float t = duration > 0 ? seconds / duration : 0.0f;
        float v[3];
        if (present(k, "translation")) {
            if (!json3d::numbers(k, "translation", v, 3)) return false;
            curve->translation.push_back({t, Vec3(v[0], v[1], v[2])});
        }
        if (present(k, "scale")) {
            if (!json3d::numbers(k, "scale", v, 3)) return false;
            curve->scale.push_back({t, Vec3(v[0], v[1], v[2])});
        }
        if (present(k, "rotation")) {
            Quaternion q;
            if (!readRotation(k, "rotation", &q)) return false;
            curve->rotation.push_back({t, q});
        }
    }
    return true;
}

bool readAnimations(const Value& list, Data* out) {
    for (const Value& a : list.GetArray()) {
        if (!a.IsObject()) return false;
        Sprite3DCache::AnimationData animation;
        animation.name = json3d::text(a, "name");
        animation.duration = json3d::number(a, "duration", -1);
        // A missing or non-numeric duration gives -1, and NaN fails the comparison, so both reject
        // the animation.
        if (!(animation.duration >= 0)) return false;
        if (const Value* bones = json3d::array(a, "bones")) {
            for (const Value& b : bones->GetArray()) {
                if (!b.IsObject()) return false;
                const Value* keys = json3d::array(b, "keyframes");
                const std::string name = json3d::text(b, "name");
                if (!keys || name.empty()) return false;
                // A bone name listed twice adds its keys to the curve it already has.
                if (!readCurve(*keys, animation.duration, &animation.curves[name])) return false;
            }
        }
        out->animations.push_back(std::move(animation));
    }
    return true;
}

// Every blend index names a bone of the model (a whole number below the bone count); false when
// one does not.
bool blendIndexesInRange(const Sprite3DCache::MeshData& mesh, std::size_t bones) {
    // stride is counted in floats per vertex, and at is the offset of the blend-index attribute
    // within a vertex.
    std::size_t stride = 0, at = 0;
    bool found = false;
    for (const MeshVertexAttrib& a : mesh.attribs) {
        if (a.vertexAttrib == static_cast<int>(MeshCommand::kBlendIndexAttrib)) {
            at = stride;
            found = true;
        }
        stride += static_cast<std::size_t>(a.size);
    }
    if (!found) return true;
    for (std::size_t v = at; v + 4 <= mesh.vertices.size(); v += stride)
        for (std::size_t k = 0; k < 4; ++k) {
            const float i = mesh.vertices[v + k];
            // With 2 bones, an index of 1.0 passes, while 2.0, -1, 0.5 and NaN fail.
            if (!(i >= 0) || i >= static_cast<float>(bones) || i != std::floor(i)) return false;
        }
    return true;
}

}  // namespace

// Parses a whole model. Meshes are read first, then bones, then animations. Blend indices are
// checked last, once the bone count is known.
bool readJsonModel(const std::string& text, Data* out) {
    rapidjson::Document doc;
    if (!parseJson(doc, text, "a JSON model") || !doc.IsObject()) return false;
    *out = Data();
    const char* lists[] = {"meshes", "bones", "animations"};
    for (const char* key : lists) {
        // A list key that holds a non-array value fails the model, rather than being skipped as a
        // missing list would be.
        if (present(doc, key) && !json3d::array(doc, key)) return false;
    }
    if (const Value* meshes = json3d::array(doc, "meshes")) {
        for (const Value& m : meshes->GetArray()) {
            Sprite3DCache::MeshData mesh;
            if (!readMesh(m, &mesh)) return false;
            out->meshes.push_back(std::move(mesh));
        }
    }
    if (const Value* bones = json3d::array(doc, "bones"); bones && !readBones(*bones, out))
        return false;
    if (const Value* animations = json3d::array(doc, "animations");
        animations && !readAnimations(*animations, out))
        return false;
    for (const Sprite3DCache::MeshData& mesh : out->meshes)
        if (!blendIndexesInRange(mesh, out->bones.size())) return false;
    // A valid document that holds no meshes, bones or animations is still rejected.
    return !out->meshes.empty() || !out->bones.empty() || !out->animations.empty();
}

}  // namespace cocos2d
