#pragma once
// A shader program (held with a reference) with the values of its user uniforms and the layout
// of its vertex attributes, applied to GL when the state is applied at draw. A uniform is set by
// its name or its location; one the program does not have is refused with a log line.
//
// getOrCreateWithGLProgram answers the program's shared state, which the state cache holds
// (GLProgramStateCache.h), so nodes sharing a program share its state and its uniforms.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "math/Mat4.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "math/Vec4.h"
#include "renderer/ShaderRecords.h"

namespace cocos2d {

class GLProgram;
class Texture2D;

class GLProgramState : public Ref {
public:
    static GLProgramState* create(GLProgram* program);
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& key);
    // The same for a key kept in constant storage (the built-in names), remembered by its
    // address while the program cache and the shared states stay as they are: nodes ask for
    // their default state on every draw.
    static GLProgramState* getOrCreateWithBuiltInName(const char* key);
    ~GLProgramState() override;

    GLProgram* getGLProgram() const { return _program; }
    // Holds the program and takes its uniforms and attributes afresh (values set before are
    // dropped).
    void setGLProgram(GLProgram* program);

    // Uses the program with the built-in matrices of the model-view, then the attributes and
    // the uniforms.
    void apply(const Mat4& modelView);
    void applyGLProgram(const Mat4& modelView);
    // Enables the attribute arrays of the program (when asked) and points those given a layout.
    void applyAttributes(bool applyAttribFlags = true);
    void applyUniforms();

    // The program's user uniforms and active attributes.
    ssize_t getUniformCount() const { return static_cast<ssize_t>(_uniforms.size()); }
    ssize_t getVertexAttribCount() const { return static_cast<ssize_t>(_attributes.size()); }
    // One bit per attribute location of the program.
    uint32_t getVertexAttribsFlags() const;

    void setUniformInt(const std::string& name, int value);
    void setUniformInt(GLint location, int value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformFloat(GLint location, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec2(GLint location, const Vec2& value);
    void setUniformVec3(const std::string& name, const Vec3& value);
    void setUniformVec3(GLint location, const Vec3& value);
    void setUniformVec4(const std::string& name, const Vec4& value);
    void setUniformVec4(GLint location, const Vec4& value);
    void setUniformMat4(const std::string& name, const Mat4& value);
    void setUniformMat4(GLint location, const Mat4& value);
    // A texture uniform takes the next free texture unit (from 1: unit 0 is the node's own
    // texture) and keeps it.
    void setUniformTexture(const std::string& name, GLuint textureId);
    void setUniformTexture(const std::string& name, Texture2D* texture);
    void setUniformTexture(GLint location, GLuint textureId);
    void setUniformTexture(GLint location, Texture2D* texture);

    // The attribute's layout as an offset into the array buffer bound when it is applied.
    void setVertexAttribPointer(const std::string& name, GLint size, GLenum type, bool normalized,
                                GLsizei stride, long offset);
    // The attribute's layout over values the state keeps its own copy of.
    void setVertexAttribPointer(const std::string& name, GLint size, GLenum type, bool normalized,
                                GLsizei stride, const std::vector<float>& values);

private:
    struct UniformValue {
        enum class Kind { None, Int, Float, Vec2, Vec3, Vec4, Mat4, Texture };
        Uniform uniform;
        Kind kind = Kind::None;
        float floats[16] = {};
        int integer = 0;
        GLuint textureId = 0;
        Texture2D* texture = nullptr;  // held while it is the value
        int unit = -1;
    };
    struct AttribValue {
        VertexAttrib attrib;
        bool enabled = false;
        GLint size = 0;
        GLenum type = 0;
        bool normalized = false;
        GLsizei stride = 0;
        long offset = 0;
        std::vector<float> values;  // empty: the offset form
    };

    GLProgramState() = default;
    UniformValue* uniform(const std::string& name);
    UniformValue* uniform(GLint location);
    // The uniform's value made of the kind, letting go of a texture it held.
    template <class Key>
    UniformValue* retype(const Key& key, UniformValue::Kind kind);
    template <class Key>
    void setFloats(const Key& key, UniformValue::Kind kind, const float* values, int count);
    void setTexture(UniformValue* value, GLuint textureId, Texture2D* texture);
    void dropValues();

    GLProgram* _program = nullptr;
    std::map<std::string, UniformValue> _uniforms;
    std::map<std::string, AttribValue> _attributes;
    int _nextTextureUnit = 1;
};

}  // namespace cocos2d
