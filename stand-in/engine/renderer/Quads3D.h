#pragma once
// Textured, coloured quads in world space drawn in the renderer's 3D stage through the camera's
// projection: depth tested against the meshes drawn before them unless asked not to, and writing
// no depth unless asked. Bill-boards and 3D particles draw through them. Quads drawn with a
// program state take its program and uniforms; without one, the built-in program: textured, or
// without a texture their vertex colours alone.

#include <memory>
#include <vector>

#include "base/BlendFunc.h"
#include "renderer/VertexTypes.h"

namespace cocos2d {

class GLProgramState;
class Renderer;

struct Quads3D {
    unsigned int texture = 0;  // a GL name; 0 for none
    BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool depthTest = true;
    bool depthWrite = false;
    std::vector<V3F_C4B_T2F_Quad> quads;    // corners tl, bl, tr, br
    std::shared_ptr<GLProgramState> state;  // held (shared_retain); null for the built-in program

    // Draws now on the current context, counted among the renderer's draws.
    void execute(Renderer* renderer) const;
};

}  // namespace cocos2d
