/*
 * Builds a mesh from a vertex layout, interleaved float vertices and triangle indices, and answers
 * layout queries from the attribute list. The vertex size is the sum of the attribute byte sizes,
 * and both the vertex count and the bounding box are derived from it. The texture and program
 * state are set through retain_into, and the destructor resets both to null the same way.
 */
#include "3d/Mesh.h"

#include <new>

#include "base/Director.h"
#include "base/RetainInto.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

Mesh* Mesh::create(const std::string& name, const std::vector<MeshVertexAttrib>& attribs,
                   const std::vector<float>& vertices, const std::vector<unsigned int>& indices) {
    auto* mesh = new (std::nothrow) Mesh();
    if (!mesh) return nullptr;
    mesh->_name = name;
    mesh->_attribs = attribs;
    mesh->_vertices = vertices;
    mesh->_indices = indices;
    // Gives floats per vertex: position, normal and texture attributes of 12, 12 and 8 bytes give
    // 32 / 4 = 8. The box reads the first three floats of each vertex, so it needs a stride of at
    // least three; a shorter layout leaves the box untouched.
    const size_t stride = static_cast<size_t>(mesh->getVertexSizeInBytes()) / sizeof(float);
    for (size_t i = 0; stride >= 3 && i + 2 < vertices.size(); i += stride) {
        const Vec3 p(vertices[i], vertices[i + 1], vertices[i + 2]);
        mesh->_aabb.updateMinMax(&p, 1);
    }
    mesh->autorelease();
    return mesh;
}

Mesh::~Mesh() {
    _buffers.release();
    retain_into<Texture2D>(_texture, nullptr);
    retain_into<GLProgramState>(_glProgramState, nullptr);
}

bool Mesh::hasVertexAttrib(int vertexAttrib) const {
    for (const MeshVertexAttrib& a : _attribs)
        if (a.vertexAttrib == vertexAttrib) return true;
    return false;
}

MeshVertexAttrib Mesh::getMeshVertexAttribute(int idx) const {
    if (idx < 0 || static_cast<size_t>(idx) >= _attribs.size()) return MeshVertexAttrib{};
    return _attribs[static_cast<size_t>(idx)];
}

int Mesh::getVertexSizeInBytes() const {
    int bytes = 0;
    for (const MeshVertexAttrib& a : _attribs) bytes += a.attribSizeBytes;
    return bytes;
}

ssize_t Mesh::getVertexCount() const {
    const int bytes = getVertexSizeInBytes();
    // Converts float count to bytes and divides by the vertex size: 80 floats with a 32-byte
    // layout give 10 vertices. An empty layout gives 0 instead of dividing by zero.
    return bytes > 0
               ? static_cast<ssize_t>(_vertices.size() * sizeof(float) / static_cast<size_t>(bytes))
               : 0;
}

void Mesh::setTexture(Texture2D* texture) { retain_into(_texture, texture); }

void Mesh::setGLProgramState(GLProgramState* state) { retain_into(_glProgramState, state); }

void Mesh::setTexture(const std::string& texPath) {
    setTexture(Director::getInstance()->getTextureCache()->addImage(texPath));
}

}  // namespace cocos2d
