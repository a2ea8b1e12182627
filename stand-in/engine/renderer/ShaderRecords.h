#pragma once

#include <string>

namespace cocos2d {

using GLint = int;
using GLuint = unsigned int;
using GLenum = unsigned int;
using GLsizei = int;

// A vertex attribute of a shader program.
struct VertexAttrib {
    GLuint index = 0;
    GLint size = 0;
    GLenum type = 0;
    std::string name;
};

// A uniform of a shader program.
struct Uniform {
    GLint location = 0;
    GLint size = 0;
    GLenum type = 0;
    std::string name;
};

}  // namespace cocos2d
