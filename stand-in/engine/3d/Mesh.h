#pragma once
// A mesh of a 3D sprite: a named part with its vertex layout (positions, then normals and
// texture coordinates when the model has them), its triangles, its box, a texture, a blend
// function, visibility and the program state it draws with (none: the built-in mesh program).

#include <string>
#include <vector>

#include "3d/AABB.h"
#include "3d/MeshVertexAttrib.h"
#include "base/BlendFunc.h"
#include "base/Ref.h"
#include "renderer/MeshCommand.h"

namespace cocos2d {
class GLProgramState;
class Texture2D;

class Mesh : public Ref {
public:
    // A mesh of interleaved vertices in the layout of the attributes, and triangle indices.
    static Mesh* create(const std::string& name, const std::vector<MeshVertexAttrib>& attribs,
                        const std::vector<float>& vertices,
                        const std::vector<unsigned int>& indices);
    ~Mesh() override;

    const std::string& getName() const { return _name; }
    ssize_t getMeshVertexAttribCount() const { return static_cast<ssize_t>(_attribs.size()); }
    // The attribute at the index; an empty attribute for an index out of range.
    MeshVertexAttrib getMeshVertexAttribute(int idx) const;
    int getVertexSizeInBytes() const;
    ssize_t getVertexCount() const;
    const std::vector<unsigned int>& getIndices() const { return _indices; }
    // The interleaved vertices, in the layout of the attributes.
    const std::vector<float>& getVertices() const { return _vertices; }
    // True when the layout has the attribute (a GLProgram or MeshCommand location).
    bool hasVertexAttrib(int vertexAttrib) const;
    // The GL buffers the mesh draws from.
    MeshBuffers& getBuffers() const { return _buffers; }
    // The box of the mesh's positions.
    const AABB& getAABB() const { return _aabb; }

    void setTexture(Texture2D* texture);
    void setTexture(const std::string& texPath);
    Texture2D* getTexture() const { return _texture; }
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    void setGLProgramState(GLProgramState* state);  // held; null for the built-in program
    bool isVisible() const { return _visible; }
    void setVisible(bool visible) { _visible = visible; }

private:
    Mesh() = default;
    std::string _name;
    std::vector<MeshVertexAttrib> _attribs;
    std::vector<float> _vertices;
    std::vector<unsigned int> _indices;
    AABB _aabb;
    mutable MeshBuffers _buffers;
    Texture2D* _texture = nullptr;              // held
    GLProgramState* _glProgramState = nullptr;  // held
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool _visible = true;
};

}  // namespace cocos2d
