// The Wavefront .obj models of 3D sprites, and the diffuse textures of their .mtl materials.

#include <cstdlib>
#include <sstream>

#include "3d/Sprite3D.h"

namespace cocos2d {

namespace {

struct ObjCorner {
    int v = 0, vt = 0, vn = 0;  // 1-based, 0 for none
};

// "a", "a/b", "a//c", "a/b/c"; negative indexes count from the end.
bool read_obj_corner(const std::string& word, size_t counts[3], ObjCorner* out) {
    // Parts map in order to the position, texture and normal index. An empty part, such as the
    // middle of "3//2", leaves that index at 0.
    int values[3] = {0, 0, 0};
    size_t start = 0;
    for (int i = 0; i < 3 && start <= word.size(); ++i) {
        const size_t slash = word.find('/', start);
        const std::string part =
            word.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty()) {
            long n = std::strtol(part.c_str(), nullptr, 10);
            // A negative index counts back from the elements read so far: with 5 positions, -1
            // becomes 5 and -5 becomes 1. Zero, text that strtol reads as 0, and an index past the
            // count all fail the corner.
            if (n < 0) n += static_cast<long>(counts[i]) + 1;
            if (n <= 0 || static_cast<size_t>(n) > counts[i]) return false;
            values[i] = static_cast<int>(n);
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    out->v = values[0];
    out->vt = values[1];
    out->vn = values[2];
    // A corner must name a position, so "/2" on its own fails.
    return out->v != 0;
}

struct ObjMeshBuild {
    std::string name;
    std::string material;
    std::vector<std::vector<ObjCorner>> faces;
};

// The rest of the line after its keyword, without the spaces around it.
std::string rest_of(std::istringstream& in) {
    std::string value;
    std::getline(in >> std::ws, value);
    // Trailing spaces, tabs and carriage returns are cut so that files with CRLF line ends give
    // the same names.
    const size_t end = value.find_last_not_of(" \t\r");
    return end == std::string::npos ? std::string() : value.substr(0, end + 1);
}

}  // namespace

std::map<std::string, std::string> readObjMaterials(const std::string& text) {
    std::map<std::string, std::string> textures;
    std::istringstream lines(text);
    std::string line, material;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string tag;
        in >> tag;
        if (tag == "newmtl") {
            material = rest_of(in);
            // Every newmtl gets an entry, empty until a map_Kd names its texture. A map_Kd before
            // any newmtl is ignored, and a later map_Kd replaces an earlier one.
            textures[material];
        } else if (tag == "map_Kd" && !material.empty()) {
            textures[material] = rest_of(in);
        }
    }
    return textures;
}

bool readObjModel(const std::string& text, Sprite3DCache::Sprite3DData* out,
                  const std::function<std::string(const std::string&)>& readLibrary) {
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    // Starts with one unnamed mesh so that faces before any o or g line have a mesh to go to;
    // meshes left without faces are skipped at the end.
    std::vector<ObjMeshBuild> meshes(1);
    std::map<std::string, std::string> textures;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string tag;
        in >> tag;
        if (tag == "v") {
            Vec3 p;
            in >> p.x >> p.y >> p.z;
            positions.push_back(p);
        } else if (tag == "vt") {
            Vec2 t;
            in >> t.x >> t.y;
            uvs.push_back(t);
        } else if (tag == "vn") {
            Vec3 n;
            in >> n.x >> n.y >> n.z;
            normals.push_back(n);
        } else if (tag == "o" || tag == "g") {
            const std::string name = rest_of(in);
            // An o or g line renames the current mesh while it has no faces and no name; otherwise
            // it starts a new mesh that keeps the current material.
            if (!meshes.back().faces.empty() || !meshes.back().name.empty())
                meshes.push_back({std::string(), meshes.back().material, {}});
            meshes.back().name = name;
        } else if (tag == "usemtl") {
            // Faces of another material make another mesh of the same name.
            const std::string material = rest_of(in);
            if (!meshes.back().faces.empty()) meshes.push_back({meshes.back().name, "", {}});
            meshes.back().material = material;
        } else if (tag == "mtllib" && readLibrary) {
            // Materials from a later library replace same-named materials from an earlier one.
            for (const auto& [name, texture] : readObjMaterials(readLibrary(rest_of(in))))
                textures[name] = texture;
        } else if (tag == "f") {
            // Indexes are checked against the elements read so far, so a face can only refer back.
            // One bad corner fails the whole read before out is touched.
            size_t counts[3] = {positions.size(), uvs.size(), normals.size()};
            std::vector<ObjCorner> face;
            std::string word;
            while (in >> word) {
                ObjCorner corner;
                if (!read_obj_corner(word, counts, &corner)) return false;
                face.push_back(corner);
            }
            // Faces with fewer than three corners are dropped.
            if (face.size() >= 3) meshes.back().faces.push_back(std::move(face));
        }
    }
    out->meshes.clear();
    for (const ObjMeshBuild& build : meshes) {
        if (build.faces.empty()) continue;
        // A normal or texture attribute is kept only when every corner of every face in this mesh
        // has one; otherwise the whole mesh goes without it.
        bool withUV = true, withNormal = true;
        for (const auto& face : build.faces)
            for (const ObjCorner& c : face) {
                withUV &= c.vt != 0;
                withNormal &= c.vn != 0;
            }
        Sprite3DCache::MeshData mesh;
        mesh.name = build.name;
        if (auto texture = textures.find(build.material); texture != textures.end())
            mesh.texture = texture->second;
        constexpr unsigned int kFloat = 0x1406;      // GL_FLOAT
        mesh.attribs.push_back({3, kFloat, 0, 12});  // position
        if (withNormal) mesh.attribs.push_back({3, kFloat, 4, 12});
        if (withUV) mesh.attribs.push_back({2, kFloat, 2, 8});
        for (const auto& face : build.faces) {
            const unsigned int first = static_cast<unsigned int>(
                mesh.vertices.size() / (3 + (withNormal ? 3 : 0) + (withUV ? 2 : 0)));
            // Every corner appends its own vertex, in the order position, normal, texture, even
            // when two corners repeat the same indexes.
            for (const ObjCorner& c : face) {
                const Vec3& p = positions[static_cast<size_t>(c.v - 1)];
                mesh.vertices.insert(mesh.vertices.end(), {p.x, p.y, p.z});
                if (withNormal) {
                    const Vec3& n = normals[static_cast<size_t>(c.vn - 1)];
                    mesh.vertices.insert(mesh.vertices.end(), {n.x, n.y, n.z});
                }
                if (withUV) {
                    const Vec2& t = uvs[static_cast<size_t>(c.vt - 1)];
                    mesh.vertices.insert(mesh.vertices.end(), {t.x, t.y});
                }
            }
            // Triangulates the face as a fan: a quad starting at vertex f gives (f, f+1, f+2) and
            // (f, f+2, f+3), and n corners give n - 2 triangles.
            for (unsigned int i = 1; i + 1 < face.size(); ++i)
                mesh.indices.insert(mesh.indices.end(), {first, first + i, first + i + 1});
        }
        out->meshes.push_back(std::move(mesh));
    }
    // Returns false when no mesh has a face; out->meshes has been cleared by then.
    return !out->meshes.empty();
}

}  // namespace cocos2d
