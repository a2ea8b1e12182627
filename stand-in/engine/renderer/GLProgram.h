#pragma once
// A shader program: one vertex and one fragment shader compiled from GLSL on the current OpenGL
// context, linked with the engine's attribute locations, with its active attributes and user
// uniforms found by name and location. Both shaders get the engine's uniform header (the
// matrices, time and the four texture samplers "CC_Texture0" .. "CC_Texture3").
//
// Without a current context nothing compiles: init answers false and the logs say why. A program
// used in a context other than the one it was made in is built again from its kept sources.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"
#include "math/Mat4.h"
#include "renderer/ShaderRecords.h"

namespace cocos2d {

class GLProgram : public Ref {
public:
    // The engine's predefined attribute locations.
    enum {
        VERTEX_ATTRIB_POSITION = 0,
        VERTEX_ATTRIB_COLOR = 1,
        VERTEX_ATTRIB_TEX_COORD = 2,
        VERTEX_ATTRIB_TEX_COORD1 = 3,
        VERTEX_ATTRIB_NORMAL = 4,
        VERTEX_ATTRIB_MAX
    };
    // The built-in uniforms, in the order of their locations in _builtIn.
    enum {
        UNIFORM_P_MATRIX,
        UNIFORM_MV_MATRIX,
        UNIFORM_MVP_MATRIX,
        UNIFORM_TIME,
        UNIFORM_SIN_TIME,
        UNIFORM_COS_TIME,
        UNIFORM_RANDOM01,
        UNIFORM_SAMPLER0,
        UNIFORM_SAMPLER1,
        UNIFORM_SAMPLER2,
        UNIFORM_SAMPLER3,
        UNIFORM_MAX
    };

    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP =
        "ShaderPositionTextureColor_noMVP";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST =
        "ShaderPositionTextureColorAlphaTest";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV =
        "ShaderPositionTextureColorAlphaTest_NoMV";
    static constexpr const char* SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
    static constexpr const char* SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE = "ShaderPositionTexture";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_U_COLOR =
        "ShaderPositionTexture_uColor";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_A8_COLOR =
        "ShaderPositionTextureA8Color";
    static constexpr const char* SHADER_NAME_POSITION_U_COLOR = "ShaderPosition_uColor";
    static constexpr const char* SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR =
        "ShaderPositionLengthTextureColor";
    static constexpr const char* SHADER_NAME_LABEL_NORMAL = "ShaderLabelNormal";
    static constexpr const char* SHADER_NAME_LABEL_OUTLINE = "ShaderLabelOutline";
    static constexpr const char* SHADER_NAME_POSITION_GRAYSCALE = "ShaderUIGrayScale";

    static constexpr const char* ATTRIBUTE_NAME_POSITION = "a_position";
    static constexpr const char* ATTRIBUTE_NAME_COLOR = "a_color";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD1 = "a_texCoord1";
    static constexpr const char* ATTRIBUTE_NAME_NORMAL = "a_normal";
    // A skinned mesh's blend weights and bone indices (four each), bound in every program.
    static constexpr const char* ATTRIBUTE_NAME_BLEND_WEIGHT = "a_blendWeight";
    static constexpr const char* ATTRIBUTE_NAME_BLEND_INDEX = "a_blendIndex";
    static constexpr unsigned int VERTEX_ATTRIB_BLEND_WEIGHT = 5, VERTEX_ATTRIB_BLEND_INDEX = 6;

    GLProgram() = default;
    ~GLProgram() override;

    // Made, compiled, linked and with its uniforms found; null when any step fails.
    static GLProgram* createWithByteArrays(const std::string& vertexSource,
                                           const std::string& fragmentSource);
    static GLProgram* createWithFilenames(const std::string& vertexFile,
                                          const std::string& fragmentFile);

    // Compiles both shaders into a new program object (not linked yet); false when a shader does
    // not compile (its log tells why) or there is no context.
    bool initWithByteArrays(const std::string& vertexSource, const std::string& fragmentSource);
    bool initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);

    void bindAttribLocation(const std::string& attributeName, GLuint index);
    GLint getAttribLocation(const std::string& attributeName) const;
    GLint getUniformLocation(const std::string& uniformName) const;
    // Binds the predefined attribute locations, links, and reads the active attributes and user
    // uniforms. False when it does not link (the program log is kept as the fragment log too).
    bool link();
    // Finds the built-in uniforms and points the four samplers at texture units 0..3.
    void updateUniforms();
    void use();
    // Deletes the GL objects and forgets everything learnt from them (the sources stay).
    void reset();
    void setUniformsForBuiltins();
    void setUniformsForBuiltins(const Mat4& modelView);

    void setUniformLocationWith1i(GLint location, GLint i1);
    void setUniformLocationWith2i(GLint location, GLint i1, GLint i2);
    void setUniformLocationWith3i(GLint location, GLint i1, GLint i2, GLint i3);
    void setUniformLocationWith4i(GLint location, GLint i1, GLint i2, GLint i3, GLint i4);
    void setUniformLocationWith2iv(GLint location, const GLint* ints, unsigned int count);
    void setUniformLocationWith3iv(GLint location, const GLint* ints, unsigned int count);
    void setUniformLocationWith4iv(GLint location, const GLint* ints, unsigned int count);
    void setUniformLocationWith1f(GLint location, float f1);
    void setUniformLocationWith2f(GLint location, float f1, float f2);
    void setUniformLocationWith3f(GLint location, float f1, float f2, float f3);
    void setUniformLocationWith4f(GLint location, float f1, float f2, float f3, float f4);
    void setUniformLocationWith1fv(GLint location, const float* floats, unsigned int count);
    void setUniformLocationWith2fv(GLint location, const float* floats, unsigned int count);
    void setUniformLocationWith3fv(GLint location, const float* floats, unsigned int count);
    void setUniformLocationWith4fv(GLint location, const float* floats, unsigned int count);
    void setUniformLocationWithMatrix2fv(GLint location, const float* matrices, unsigned int count);
    void setUniformLocationWithMatrix3fv(GLint location, const float* matrices, unsigned int count);
    void setUniformLocationWithMatrix4fv(GLint location, const float* matrices, unsigned int count);

    std::string getVertexShaderLog() const { return _vertexLog; }
    std::string getFragmentShaderLog() const { return _fragmentLog; }
    std::string getProgramLog() const { return _programLog; }

    // The GL program object (0 before init, after reset or when its context is gone).
    GLuint getProgram() const;
    bool isLinked() const { return _linked; }
    // The user uniform or the active attribute of that name; null when the program has none.
    const Uniform* getUniform(const std::string& name) const;
    const VertexAttrib* getVertexAttrib(const std::string& name) const;
    // The user uniform at that location; null when there is none.
    const Uniform* getUniformAt(GLint location) const;
    const std::map<std::string, Uniform>& getUniforms() const { return _userUniforms; }
    const std::map<std::string, VertexAttrib>& getVertexAttribs() const { return _attributes; }
    GLint getBuiltInUniformLocation(int which) const { return _builtIn[which]; }

private:
    bool compile(const std::string& vertexSource, const std::string& fragmentSource);
    // True when the program object belongs to the current context; builds it again from its
    // sources when it was made in another one.
    bool live();
    void parseVertexAttribs();
    void parseUniforms();

    std::string _vertexSource, _fragmentSource;
    std::string _vertexLog, _fragmentLog, _programLog;
    const void* _context = nullptr;
    GLuint _program = 0;
    GLuint _vertexShader = 0, _fragmentShader = 0;
    bool _linked = false;
    bool _uniformsUpdated = false;
    std::vector<std::pair<std::string, GLuint>> _boundAttribs;  // kept for a rebuild
    std::map<std::string, VertexAttrib> _attributes;
    std::map<std::string, Uniform> _userUniforms;
    GLint _builtIn[UNIFORM_MAX] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

namespace GL {
// A current OpenGL context, made through the director's view when none is current yet (a
// director without a view gets the default one); false (with the reason logged by the context)
// when there is none to be had.
bool ensureContext();
}  // namespace GL

}  // namespace cocos2d
