/*
 * Compiles, links and feeds GLSL programs on the current GL context, prefixing every shader with a
 * shared header of precision stubs and engine uniforms. A program goes through three steps:
 * compile makes the shaders and a program, link binds attribute locations and reads back active
 * attributes and user uniforms, and updateUniforms looks up built-in locations and ties the
 * samplers to units 0 to 3. Its GL names belong to the context recorded at compile; live rebuilds
 * it from the saved sources and attribute bindings when another context is current. use, the
 * uniform setters and setUniformsForBuiltins all pass through live first.
 */
#include "renderer/GLProgram.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "base/Director.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/HeadlessGLContext.h"

namespace cocos2d {

namespace GL {

// Returns true at once when a headless context is current; otherwise the director's view is asked
// to create a context and its answer is returned, or false when there is no view.
bool ensureContext() {
    if (HeadlessGLContext::isAnyCurrent()) return true;
    Director* director = Director::getInstance();
    // A running engine always has its view; one that has none yet gets the default one.
    if (!director->getOpenGLView()) director->setOpenGLView(GLViewImpl::create("headless"));
    GLView* view = director->getOpenGLView();
    return view && view->createGLContext();
}

}  // namespace GL

namespace {

// Put before every shader: desktop GLSL has no precision qualifiers, and the engine's uniforms.
const char kHeader[] =
    "#define lowp\n#define mediump\n#define highp\n"
    "uniform mat4 CC_PMatrix;\n"
    "uniform mat4 CC_MVMatrix;\n"
    "uniform mat4 CC_MVPMatrix;\n"
    "uniform vec4 CC_Time;\n"
    "uniform vec4 CC_SinTime;\n"
    "uniform vec4 CC_CosTime;\n"
    "uniform vec4 CC_Random01;\n"
    "uniform sampler2D CC_Texture0;\n"
    "uniform sampler2D CC_Texture1;\n"
    "uniform sampler2D CC_Texture2;\n"
    "uniform sampler2D CC_Texture3;\n"
    "//CC INCLUDES END\n\n";

// Indexed by the UNIFORM_* constants: updateUniforms stores the location of entry i into
// _builtIn[i], so this order has to follow theirs.
const char* const kBuiltInNames[GLProgram::UNIFORM_MAX] = {
    "CC_PMatrix",  "CC_MVMatrix", "CC_MVPMatrix", "CC_Time",     "CC_SinTime", "CC_CosTime",
    "CC_Random01", "CC_Texture0", "CC_Texture1",  "CC_Texture2", "CC_Texture3"};

// The reported length counts the terminating NUL, so the string is cut at the first NUL; a
// non-positive length gives an empty string.
std::string shader_log(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return "";
    std::string log(static_cast<size_t>(length), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    return log;
}

// Reads a program's link log the same way shader_log reads a shader's.
std::string program_log(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return "";
    std::string log(static_cast<size_t>(length), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    return log;
}

// Compiles one shader; 0 (and the log) when it does not compile.
GLuint compile_shader(GLenum kind, const std::string& source, std::string* log) {
    // An empty source is refused before any GL call, with a log saying which stage had none.
    if (source.empty()) {
        *log = kind == GL_VERTEX_SHADER ? "no vertex shader source" : "no fragment shader source";
        return 0;
    }
    const GLuint shader = glCreateShader(kind);
    // The header goes in as the first of two source strings, so every shader sees the precision
    // macros and engine uniforms ahead of its own code.
    const GLchar* parts[] = {kHeader, source.c_str()};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    *log = shader_log(shader);
    if (!status) {
        std::fprintf(stderr, "cocos2d: ERROR: Failed to compile %s shader:\n%s\n",
                     kind == GL_VERTEX_SHADER ? "vertex" : "fragment", log->c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The uniform's name as scripts use it: an array uniform without its "[0]".
std::string plain_name(const char* name) {
    // For example "weights[0]" becomes "weights"; a name without a bracket comes back unchanged.
    std::string s(name);
    const auto bracket = s.find('[');
    if (bracket != std::string::npos) s.resize(bracket);
    return s;
}

// Shared by the create functions: a failed allocation, init or link gives null, and the half-made
// program is deleted, so its destructor resets it. On success the built-in locations are looked up
// and the program is handed back autoreleased.
template <class Init>
GLProgram* made(Init&& init) {
    auto* program = new (std::nothrow) GLProgram();
    if (!program) return nullptr;
    if (!init(program) || !program->link()) {
        delete program;
        return nullptr;
    }
    program->updateUniforms();
    program->autorelease();
    return program;
}

}  // namespace

// GL names are deleted only if the context that made them is current; otherwise they are left to
// go with that context.
GLProgram::~GLProgram() { reset(); }

GLProgram* GLProgram::createWithByteArrays(const std::string& vertexSource,
                                           const std::string& fragmentSource) {
    return made([&](GLProgram* p) { return p->initWithByteArrays(vertexSource, fragmentSource); });
}

GLProgram* GLProgram::createWithFilenames(const std::string& vertexFile,
                                          const std::string& fragmentFile) {
    return made([&](GLProgram* p) { return p->initWithFilenames(vertexFile, fragmentFile); });
}

// Saves the sources so live can rebuild on another context, drops attribute bindings made for an
// earlier program, and compiles; linking is left to the caller, and the create functions link
// through made.
bool GLProgram::initWithByteArrays(const std::string& vertexSource,
                                   const std::string& fragmentSource) {
    reset();
    _vertexSource = vertexSource;
    _fragmentSource = fragmentSource;
    _boundAttribs.clear();
    return compile(vertexSource, fragmentSource);
}

bool GLProgram::initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile) {
    FileUtils* files = FileUtils::getInstance();
    // An empty file name gives an empty source, which compile_shader turns down with its own log
    // message.
    const std::string vertex = vertexFile.empty() ? "" : files->getStringFromFile(vertexFile);
    const std::string fragment = fragmentFile.empty() ? "" : files->getStringFromFile(fragmentFile);
    return initWithByteArrays(vertex, fragment);
}

bool GLProgram::compile(const std::string& vertexSource, const std::string& fragmentSource) {
    // Without a context both logs carry the context error and nothing is created.
    if (!GL::ensureContext()) {
        _vertexLog = _fragmentLog = "no OpenGL context: " + HeadlessGLContext::lastError();
        return false;
    }
    _vertexShader = compile_shader(GL_VERTEX_SHADER, vertexSource, &_vertexLog);
    _fragmentShader = compile_shader(GL_FRAGMENT_SHADER, fragmentSource, &_fragmentLog);
    // If either stage failed, the one that compiled is deleted too and no program object is made,
    // so no half pair is left behind.
    if (!_vertexShader || !_fragmentShader) {
        if (_vertexShader) glDeleteShader(_vertexShader);
        if (_fragmentShader) glDeleteShader(_fragmentShader);
        _vertexShader = _fragmentShader = 0;
        return false;
    }
    // The context is recorded only once both shaders exist; reset, getProgram and live compare
    // against it.
    _context = HeadlessGLContext::currentHandle();
    _program = glCreateProgram();
    glAttachShader(_program, _vertexShader);
    glAttachShader(_program, _fragmentShader);
    return true;
}

bool GLProgram::live() {
    // Nothing is compiled: the program was never initialised, or its last compile failed.
    if (!_program && !_vertexShader) return false;
    const void* current = HeadlessGLContext::currentHandle();
    if (current && current == _context && glIsProgram(_program)) return true;
    // A rebuild needs both a current context and saved vertex source.
    if (!current || _vertexSource.empty()) return false;
    // Made in a context that is gone: build it again here, as it was.
    const bool wasLinked = _linked, wasUpdated = _uniformsUpdated;
    const auto bound = _boundAttribs;
    // The old names belong to another context, so they and that context are forgotten first; reset
    // then deletes nothing and only clears the derived state.
    _program = _vertexShader = _fragmentShader = 0;
    _context = nullptr;
    reset();
    if (!compile(_vertexSource, _fragmentSource)) return false;
    // The new program is live on the current context here, so each bindAttribLocation call reaches
    // GL before link.
    for (const auto& [name, index] : bound) bindAttribLocation(name, index);
    if (wasLinked && !link()) return false;
    if (wasUpdated) updateUniforms();
    return true;
}

// Answers 0 rather than a name from another context; unlike live, it never rebuilds.
GLuint GLProgram::getProgram() const {
    return _context && _context == HeadlessGLContext::currentHandle() ? _program : 0;
}

void GLProgram::bindAttribLocation(const std::string& attributeName, GLuint index) {
    // Empty names and indices of 16 or more are ignored.
    if (attributeName.empty() || index >= 16) return;
    // The binding is recorded, with an existing entry for the name taking the new index, so link
    // and any rebuild apply it. It reaches GL only if the program is live, and GL uses it from the
    // next link on.
    for (auto& [name, at] : _boundAttribs)
        if (name == attributeName) at = index;
    if (std::find_if(_boundAttribs.begin(), _boundAttribs.end(), [&](const auto& b) {
            return b.first == attributeName;
        }) == _boundAttribs.end())
        _boundAttribs.emplace_back(attributeName, index);
    if (!live()) return;
    glBindAttribLocation(_program, index, attributeName.c_str());
}

GLint GLProgram::getAttribLocation(const std::string& attributeName) const {
    // Gives -1, as GL does for an unknown name, when the program is not on the current context.
    if (!getProgram()) return -1;
    return glGetAttribLocation(_program, attributeName.c_str());
}

GLint GLProgram::getUniformLocation(const std::string& uniformName) const {
    if (!getProgram()) return -1;
    return glGetUniformLocation(_program, uniformName.c_str());
}

bool GLProgram::link() {
    if (!live()) return false;
    // The engine's standard attributes get their fixed locations first; the saved user bindings
    // follow, so a user binding for one of those names wins.
    glBindAttribLocation(_program, VERTEX_ATTRIB_POSITION, ATTRIBUTE_NAME_POSITION);
    glBindAttribLocation(_program, VERTEX_ATTRIB_COLOR, ATTRIBUTE_NAME_COLOR);
    glBindAttribLocation(_program, VERTEX_ATTRIB_TEX_COORD, ATTRIBUTE_NAME_TEX_COORD);
    glBindAttribLocation(_program, VERTEX_ATTRIB_TEX_COORD1, ATTRIBUTE_NAME_TEX_COORD1);
    glBindAttribLocation(_program, VERTEX_ATTRIB_NORMAL, ATTRIBUTE_NAME_NORMAL);
    glBindAttribLocation(_program, VERTEX_ATTRIB_BLEND_WEIGHT, ATTRIBUTE_NAME_BLEND_WEIGHT);
    glBindAttribLocation(_program, VERTEX_ATTRIB_BLEND_INDEX, ATTRIBUTE_NAME_BLEND_INDEX);
    for (const auto& [name, index] : _boundAttribs)
        glBindAttribLocation(_program, index, name.c_str());
    glLinkProgram(_program);
    GLint status = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &status);
    // The link log is kept whether or not linking succeeded.
    _programLog = program_log(_program);
    _linked = status != 0;
    if (!_linked) {
        std::fprintf(stderr, "cocos2d: ERROR: Failed to link program:\n%s\n", _programLog.c_str());
        return false;
    }
    // Attributes and user uniforms are read back only from a linked program.
    parseVertexAttribs();
    parseUniforms();
    return true;
}

void GLProgram::parseVertexAttribs() {
    _attributes.clear();
    GLint count = 0, longest = 0;
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTES, &count);
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &longest);
    // The buffer has room for the longest reported name plus one, and at least two bytes when GL
    // reports no length.
    std::vector<GLchar> name(static_cast<size_t>(longest > 0 ? longest : 1) + 1);
    for (GLint i = 0; i < count; ++i) {
        VertexAttrib attrib;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(_program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()),
                          nullptr, &size, &type, name.data());
        attrib.name = name.data();
        attrib.size = size;
        attrib.type = type;
        // The location comes from glGetAttribLocation by name, so it reflects the bindings made
        // before link.
        attrib.index = static_cast<GLuint>(glGetAttribLocation(_program, name.data()));
        _attributes[attrib.name] = attrib;
    }
}

void GLProgram::parseUniforms() {
    _userUniforms.clear();
    GLint count = 0, longest = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    std::vector<GLchar> name(static_cast<size_t>(longest > 0 ? longest : 1) + 1);
    for (GLint i = 0; i < count; ++i) {
        Uniform uniform;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(_program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()),
                           nullptr, &size, &type, name.data());
        // Array uniforms are stored under their plain name, e.g. "u_weights[0]" under "u_weights",
        // but the location is looked up with the full reported name.
        uniform.name = plain_name(name.data());
        // Built-in uniforms are not listed here; updateUniforms keeps their locations in _builtIn
        // instead.
        if (uniform.name.compare(0, 3, "CC_") == 0) continue;  // the engine's own
        uniform.size = size;
        uniform.type = type;
        uniform.location = glGetUniformLocation(_program, name.data());
        _userUniforms[uniform.name] = uniform;
    }
}

void GLProgram::updateUniforms() {
    // This needs a linked program; a built-in the shaders do not use gets location -1, which the
    // setters skip.
    if (!live() || !_linked) return;
    for (int i = 0; i < UNIFORM_MAX; ++i)
        _builtIn[i] = glGetUniformLocation(_program, kBuiltInNames[i]);
    _uniformsUpdated = true;
    // glUniform1i writes to the program in use, so the program is made current before CC_Texture0
    // to CC_Texture3 are tied to texture units 0 to 3.
    use();
    for (int unit = 0; unit < 4; ++unit)
        if (_builtIn[UNIFORM_SAMPLER0 + unit] >= 0)
            glUniform1i(_builtIn[UNIFORM_SAMPLER0 + unit], unit);
}

void GLProgram::use() {
    // live may rebuild the program on a new context first; an unlinked program is never put in
    // use.
    if (live() && _linked) glUseProgram(_program);
}

void GLProgram::reset() {
    // GL names are deleted only on the context that made them. Names, flags, parsed attributes and
    // uniforms are cleared either way, and built-in locations go to -1. The saved sources and
    // attribute bindings survive, which live relies on.
    if (_context && _context == HeadlessGLContext::currentHandle()) {
        if (_vertexShader) glDeleteShader(_vertexShader);
        if (_fragmentShader) glDeleteShader(_fragmentShader);
        if (_program) glDeleteProgram(_program);
    }
    _vertexShader = _fragmentShader = _program = 0;
    _context = nullptr;
    _linked = _uniformsUpdated = false;
    _attributes.clear();
    _userUniforms.clear();
    for (GLint& location : _builtIn) location = -1;
}

void GLProgram::setUniformsForBuiltins() {
    setUniformsForBuiltins(
        Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW));
}

void GLProgram::setUniformsForBuiltins(const Mat4& modelView) {
    if (!live() || !_linked) return;
    Director* director = Director::getInstance();
    const Mat4& projection = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    use();
    setUniformLocationWithMatrix4fv(_builtIn[UNIFORM_P_MATRIX], projection.m, 1);
    setUniformLocationWithMatrix4fv(_builtIn[UNIFORM_MV_MATRIX], modelView.m, 1);
    const Mat4 mvp = projection * modelView;
    setUniformLocationWithMatrix4fv(_builtIn[UNIFORM_MVP_MATRIX], mvp.m, 1);
    // Time is total frames times the animation interval. For example, 120 frames at 1/60 s give 2,
    // so CC_Time is (0.2, 2, 4, 8) and CC_SinTime holds the sines of (0.25, 0.5, 1, 2).
    const float time = static_cast<float>(director->getTotalFrames()) *
                       static_cast<float>(director->getAnimationInterval());
    setUniformLocationWith4f(_builtIn[UNIFORM_TIME], time / 10.0f, time, time * 2, time * 4);
    setUniformLocationWith4f(_builtIn[UNIFORM_SIN_TIME], std::sin(time / 8.0f),
                             std::sin(time / 4.0f), std::sin(time / 2.0f), std::sin(time));
    setUniformLocationWith4f(_builtIn[UNIFORM_COS_TIME], std::cos(time / 8.0f),
                             std::cos(time / 4.0f), std::cos(time / 2.0f), std::cos(time));
    // Four fresh std::rand values, scaled into 0 to 1, on every call.
    setUniformLocationWith4f(_builtIn[UNIFORM_RANDOM01],
                             static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX),
                             static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX),
                             static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX),
                             static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX));
}

// Each setter reaches GL only for a location of this program, with the program in use.
#define UNIFORM_SETTER(SIGNATURE, CALL)      \
    void GLProgram::SIGNATURE {              \
        if (location < 0 || !live()) return; \
        use();                               \
        CALL;                                \
    }

// Array and matrix setters also skip a null pointer; matrices go in with transpose false, so GL
// reads each one's floats column by column.
UNIFORM_SETTER(setUniformLocationWith1i(GLint location, GLint i1), glUniform1i(location, i1))
UNIFORM_SETTER(setUniformLocationWith2i(GLint location, GLint i1, GLint i2),
               glUniform2i(location, i1, i2))
UNIFORM_SETTER(setUniformLocationWith3i(GLint location, GLint i1, GLint i2, GLint i3),
               glUniform3i(location, i1, i2, i3))
UNIFORM_SETTER(setUniformLocationWith4i(GLint location, GLint i1, GLint i2, GLint i3, GLint i4),
               glUniform4i(location, i1, i2, i3, i4))
UNIFORM_SETTER(setUniformLocationWith2iv(GLint location, const GLint* ints, unsigned int count),
               if (ints) glUniform2iv(location, static_cast<GLsizei>(count), ints))
UNIFORM_SETTER(setUniformLocationWith3iv(GLint location, const GLint* ints, unsigned int count),
               if (ints) glUniform3iv(location, static_cast<GLsizei>(count), ints))
UNIFORM_SETTER(setUniformLocationWith4iv(GLint location, const GLint* ints, unsigned int count),
               if (ints) glUniform4iv(location, static_cast<GLsizei>(count), ints))
UNIFORM_SETTER(setUniformLocationWith1f(GLint location, float f1), glUniform1f(location, f1))
UNIFORM_SETTER(setUniformLocationWith2f(GLint location, float f1, float f2),
               glUniform2f(location, f1, f2))
UNIFORM_SETTER(setUniformLocationWith3f(GLint location, float f1, float f2, float f3),
               glUniform3f(location, f1, f2, f3))
UNIFORM_SETTER(setUniformLocationWith4f(GLint location, float f1, float f2, float f3, float f4),
               glUniform4f(location, f1, f2, f3, f4))
UNIFORM_SETTER(setUniformLocationWith1fv(GLint location, const float* floats, unsigned int count),
               if (floats) glUniform1fv(location, static_cast<GLsizei>(count), floats))
UNIFORM_SETTER(setUniformLocationWith2fv(GLint location, const float* floats, unsigned int count),
               if (floats) glUniform2fv(location, static_cast<GLsizei>(count), floats))
UNIFORM_SETTER(setUniformLocationWith3fv(GLint location, const float* floats, unsigned int count),
               if (floats) glUniform3fv(location, static_cast<GLsizei>(count), floats))
UNIFORM_SETTER(setUniformLocationWith4fv(GLint location, const float* floats, unsigned int count),
               if (floats) glUniform4fv(location, static_cast<GLsizei>(count), floats))
UNIFORM_SETTER(setUniformLocationWithMatrix2fv(GLint location, const float* matrices,
                                               unsigned int count),
               if (matrices)
                   glUniformMatrix2fv(location, static_cast<GLsizei>(count), GL_FALSE, matrices))
UNIFORM_SETTER(setUniformLocationWithMatrix3fv(GLint location, const float* matrices,
                                               unsigned int count),
               if (matrices)
                   glUniformMatrix3fv(location, static_cast<GLsizei>(count), GL_FALSE, matrices))
UNIFORM_SETTER(setUniformLocationWithMatrix4fv(GLint location, const float* matrices,
                                               unsigned int count),
               if (matrices)
                   glUniformMatrix4fv(location, static_cast<GLsizei>(count), GL_FALSE, matrices))

#undef UNIFORM_SETTER

const Uniform* GLProgram::getUniform(const std::string& name) const {
    // Looked up by plain name, as parseUniforms stored it; CC_ built-ins are never found here.
    const auto found = _userUniforms.find(name);
    return found == _userUniforms.end() ? nullptr : &found->second;
}

const VertexAttrib* GLProgram::getVertexAttrib(const std::string& name) const {
    const auto found = _attributes.find(name);
    return found == _attributes.end() ? nullptr : &found->second;
}

const Uniform* GLProgram::getUniformAt(GLint location) const {
    // A linear scan of the user uniforms; a negative location, or a built-in's location, gives
    // null.
    if (location < 0) return nullptr;
    for (const auto& [name, uniform] : _userUniforms)
        if (uniform.location == location) return &uniform;
    return nullptr;
}

}  // namespace cocos2d
