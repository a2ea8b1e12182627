#pragma once
// The drawing of one mesh of a 3D sprite: its triangles in the node's space through the camera's
// projection, with depth testing (depth writing for opaque meshes), back-face culling, its
// texture (or the material colour, white) times the node's colour and opacity, its blend
// function, skinning by the bone matrices on the vertex side, and the scene's lights on meshes
// with normals (ambient, then up to four directional, four point and four spot lights, lit per
// pixel in world space). A mesh drawn where no light its sprite's light mask takes is enabled
// shows its colours unlit.
//
// The vertex layout is the mesh's own: a position, then any of a normal, a texture coordinate,
// blend weights and blend indices (four each: a vertex follows up to four bones of the palette).
//
// A mesh given a program state draws with it instead: its program with the model-view, its
// attributes and uniforms, then the built-in program's uniforms that the program declares, by
// the same names: "u_color" (the colour above), "u_textured", "u_normalMatrix", the bone palette
// "u_matrixPalette" (an array of mat4, or of vec4 holding three rows of each bone's matrix) when
// it holds every bone, "u_lit" and the lights.

#include <memory>
#include <vector>

#include "base/BlendFunc.h"
#include "math/Mat4.h"
#include "renderer/GLProgram.h"
#include "math/Vec3.h"
#include "math/Vec4.h"

namespace cocos2d {

class GLProgramState;
class Mesh;
class Ref;
class Renderer;
class Scene;

// The GL buffers of a mesh's vertices and indices, made when it first draws on a context.
struct MeshBuffers {
    unsigned int vbo = 0, ibo = 0;
    const void* context = nullptr;  // where they were made; null for none
    // Deletes them when their context is current (elsewhere they are gone with it).
    void release();
};

// The lights of a scene that a light mask takes, in world space (colours times intensity; point
// and spot lights of range 0 left out: they reach nothing).
struct MeshLights {
    static constexpr int kMaxOfAKind = 4;
    struct Directional {
        Vec3 direction, color;
    };
    struct Point {
        Vec3 position, color;
        float rangeInverse = 0;
    };
    struct Spot {
        Vec3 position, direction, color;
        float rangeInverse = 0, cosInner = 1, cosOuter = 1;
    };
    bool any = false;  // an enabled light is taken: the meshes are lit
    Vec3 ambient;
    std::vector<Directional> directional;
    std::vector<Point> points;
    std::vector<Spot> spots;

    // Null when the scene is null or none of its enabled lights has a flag of the mask.
    static std::shared_ptr<const MeshLights> collect(const Scene* scene, unsigned int lightMask);
};

struct MeshCommand {
    static constexpr int kMaxBones = 60;
    // Attribute locations of the blend weights and indices.
    static constexpr unsigned int kBlendWeightAttrib = GLProgram::VERTEX_ATTRIB_BLEND_WEIGHT,
                                  kBlendIndexAttrib = GLProgram::VERTEX_ATTRIB_BLEND_INDEX;

    Mesh* mesh = nullptr;                   // kept alive by the command's owner
    std::shared_ptr<GLProgramState> state;  // held (shared_retain); null for the built-in program
    unsigned int texture = 0;               // a GL name; 0 draws the material colour
    Vec4 color{1, 1, 1, 1};
    BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool depthWrite = true;
    bool cullFace = true;
    unsigned int cullFaceMode = 0x0405;  // GL_BACK
    Mat4 model;                          // the node's model-view
    std::vector<Mat4> palette;           // bone matrices; empty without skin
    std::shared_ptr<const MeshLights> lights;

    // Draws now on the current context, counted among the renderer's draws.
    void execute(Renderer* renderer) const;

private:
    // Bind the mesh's buffers and use a program with its uniforms; false when none can be used.
    bool applyBuiltInProgram() const;
    bool applyState() const;
    // Whether the mesh has blend weights and indices and a palette.
    bool skinned() const;
};

}  // namespace cocos2d
