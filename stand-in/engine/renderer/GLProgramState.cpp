/*
 * Records uniform values and vertex attribute pointers for one GLProgram and replays them on the
 * current GL context when drawing. setGLProgram copies the program's user uniforms and active
 * attributes into slots, and the setters only record values into those slots. apply makes the
 * program current with its built-in matrices, then sets the attribute pointers, then sends the
 * recorded uniforms; each step does nothing without a program object. getOrCreateWithBuiltInName
 * puts a small round-robin memo in front of the two caches, keyed by the key's address and both
 * caches' change counts.
 */
#include "renderer/GLProgramState.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "platform/HeadlessGLContext.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/Texture2D.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

namespace {

// The states last answered for keys in constant storage, by the key's address.
struct NamedState {
    // Compared by pointer, not by text, so only the very same string storage can hit.
    const char* key = nullptr;
    GLProgramState* state = nullptr;
    std::uint64_t programs = 0, states = 0;  // the change counts they were found under
};
// Four slots filled in turn through g_nextNamed; a fifth distinct key overwrites the oldest one.
NamedState g_named[4];
std::size_t g_nextNamed = 0;

// Callers answer null after this, so the setter that asked records nothing.
void refuse(const std::string& name) {
    std::fprintf(stderr, "cocos2d: warning: Uniform not found: %s\n", name.c_str());
}

}  // namespace

// The state holds a reference on the program through setGLProgram and is handed back autoreleased;
// a null program or failed allocation gives null.
GLProgramState* GLProgramState::create(GLProgram* program) {
    if (!program) return nullptr;
    auto* state = new (std::nothrow) GLProgramState();
    if (!state) return nullptr;
    state->setGLProgram(program);
    state->autorelease();
    return state;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
    return GLProgramStateCache::getInstance()->getGLProgramState(program);
}

// A key the program cache cannot answer gives a null program, which is still passed on to the
// state cache.
GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& key) {
    return getOrCreateWithGLProgram(GLProgramCache::getInstance()->getGLProgram(key));
}

// A hit needs the same pointer and both change counts equal to those stored with it, so any
// program added or replaced, or any change in the state cache, forces a fresh ask.
GLProgramState* GLProgramState::getOrCreateWithBuiltInName(const char* key) {
    if (!key) return nullptr;
    const std::uint64_t programs = GLProgramCache::changes();
    const std::uint64_t states = GLProgramStateCache::changes();
    for (const NamedState& n : g_named)
        if (n.key == key && n.programs == programs && n.states == states) return n.state;
    GLProgramState* state = getOrCreateWithGLProgramName(std::string(key));
    if (state) {
        // Read the counts after the ask: making the program or the state counts as a change.
        g_named[g_nextNamed] = {key, state, GLProgramCache::changes(),
                                GLProgramStateCache::changes()};
        // Once slots 0 to 3 are filled the index wraps to 0, and the next new key overwrites the
        // first slot.
        g_nextNamed = (g_nextNamed + 1) % std::size(g_named);
    }
    return state;
}

// Textures held by uniform values are released before the program reference is dropped.
GLProgramState::~GLProgramState() {
    dropValues();
    if (_program) _program->release();
}

// Texture units are handed out again from 1: the next texture uniform set gets unit 1, the one
// after it 2.
void GLProgramState::dropValues() {
    for (auto& [name, value] : _uniforms)
        if (value.texture) value.texture->release();
    _uniforms.clear();
    _attributes.clear();
    _nextTextureUnit = 1;
}

// Retains the new program before releasing the old, so setting the same program again does not
// free it; every recorded value is dropped and each user uniform and active attribute gets a new
// slot.
void GLProgramState::setGLProgram(GLProgram* program) {
    if (!program) return;
    program->retain();
    dropValues();
    if (_program) _program->release();
    _program = program;
    for (const auto& [name, uniform] : program->getUniforms()) _uniforms[name].uniform = uniform;
    for (const auto& [name, attrib] : program->getVertexAttribs())
        _attributes[name].attrib = attrib;
}

// The attributes given a pointer; the others are left to whoever draws.
uint32_t GLProgramState::getVertexAttribsFlags() const {
    uint32_t flags = 0;
    for (const auto& [name, value] : _attributes)
        if (value.enabled && value.attrib.index < 32) flags |= 1u << value.attrib.index;
    return flags;
}

// Looks only among the program's user uniforms, so a built-in or unknown name logs a warning and
// answers null.
GLProgramState::UniformValue* GLProgramState::uniform(const std::string& name) {
    const auto found = _uniforms.find(name);
    if (found != _uniforms.end()) return &found->second;
    refuse(name);
    return nullptr;
}

// Linear scan over all slots; the first slot with that location wins, and an unknown location logs
// and answers null.
GLProgramState::UniformValue* GLProgramState::uniform(GLint location) {
    for (auto& [name, value] : _uniforms)
        if (value.uniform.location == location) return &value;
    refuse("location " + std::to_string(location));
    return nullptr;
}

// Shared step of every setter: releases any texture the slot held and sets the new kind, but keeps
// the slot's unit, so a slot made a texture again reuses its unit.
template <class Key>
GLProgramState::UniformValue* GLProgramState::retype(const Key& key, UniformValue::Kind kind) {
    UniformValue* value = uniform(key);
    if (!value) return nullptr;
    if (value->texture) value->texture->release();
    value->texture = nullptr;
    value->kind = kind;
    return value;
}

template <class Key>
void GLProgramState::setFloats(const Key& key, UniformValue::Kind kind, const float* values,
                               int count) {
    // Copies exactly count floats, 1 for Float up to 16 for Mat4; floats past count keep old
    // contents, which applyUniforms never reads for the smaller kinds.
    if (UniformValue* value = retype(key, kind))
        std::memcpy(value->floats, values, sizeof(float) * static_cast<size_t>(count));
}

void GLProgramState::setUniformInt(const std::string& name, int value) {
    if (UniformValue* v = retype(name, UniformValue::Kind::Int)) v->integer = value;
}
void GLProgramState::setUniformInt(GLint location, int value) {
    if (UniformValue* v = retype(location, UniformValue::Kind::Int)) v->integer = value;
}
void GLProgramState::setUniformFloat(const std::string& name, float value) {
    setFloats(name, UniformValue::Kind::Float, &value, 1);
}
void GLProgramState::setUniformFloat(GLint location, float value) {
    setFloats(location, UniformValue::Kind::Float, &value, 1);
}
void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value) {
    setFloats(name, UniformValue::Kind::Vec2, &value.x, 2);
}
void GLProgramState::setUniformVec2(GLint location, const Vec2& value) {
    setFloats(location, UniformValue::Kind::Vec2, &value.x, 2);
}
void GLProgramState::setUniformVec3(const std::string& name, const Vec3& value) {
    setFloats(name, UniformValue::Kind::Vec3, &value.x, 3);
}
void GLProgramState::setUniformVec3(GLint location, const Vec3& value) {
    setFloats(location, UniformValue::Kind::Vec3, &value.x, 3);
}
void GLProgramState::setUniformVec4(const std::string& name, const Vec4& value) {
    setFloats(name, UniformValue::Kind::Vec4, &value.x, 4);
}
void GLProgramState::setUniformVec4(GLint location, const Vec4& value) {
    setFloats(location, UniformValue::Kind::Vec4, &value.x, 4);
}
void GLProgramState::setUniformMat4(const std::string& name, const Mat4& value) {
    setFloats(name, UniformValue::Kind::Mat4, value.m, 16);
}
void GLProgramState::setUniformMat4(GLint location, const Mat4& value) {
    setFloats(location, UniformValue::Kind::Mat4, value.m, 16);
}

// Retaining before releasing makes passing the texture already held harmless. With a Texture2D the
// id stored is 0 and the texture's name is read at apply time; a unit is allotted only the first
// time a slot becomes a texture.
void GLProgramState::setTexture(UniformValue* value, GLuint textureId, Texture2D* texture) {
    if (!value) return;
    if (texture) texture->retain();
    if (value->texture) value->texture->release();
    value->texture = texture;
    value->textureId = textureId;
    value->kind = UniformValue::Kind::Texture;
    if (value->unit < 0) value->unit = _nextTextureUnit++;
}

void GLProgramState::setUniformTexture(const std::string& name, GLuint textureId) {
    setTexture(uniform(name), textureId, nullptr);
}
void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture) {
    setTexture(uniform(name), 0, texture);
}
void GLProgramState::setUniformTexture(GLint location, GLuint textureId) {
    setTexture(uniform(location), textureId, nullptr);
}
void GLProgramState::setUniformTexture(GLint location, Texture2D* texture) {
    setTexture(uniform(location), 0, texture);
}

// Unknown names are ignored without a warning; the slot is replaced whole, so kept client values
// are cleared and the offset is read against the array buffer bound when applying.
void GLProgramState::setVertexAttribPointer(const std::string& name, GLint size, GLenum type,
                                            bool normalized, GLsizei stride, long offset) {
    const auto found = _attributes.find(name);
    if (found == _attributes.end()) return;
    AttribValue& a = found->second;
    a = AttribValue{a.attrib, true, size, type, normalized, stride, offset, {}};
}

// Copies the values into the slot with offset 0; applyAttributes uses them only when no array
// buffer is bound and the type is GL_FLOAT.
void GLProgramState::setVertexAttribPointer(const std::string& name, GLint size, GLenum type,
                                            bool normalized, GLsizei stride,
                                            const std::vector<float>& values) {
    const auto found = _attributes.find(name);
    if (found == _attributes.end()) return;
    AttribValue& a = found->second;
    a = AttribValue{a.attrib, true, size, type, normalized, stride, 0, values};
}

// Program and built-in uniforms first, then attribute pointers, then the recorded user uniforms.
void GLProgramState::apply(const Mat4& modelView) {
    applyGLProgram(modelView);
    applyAttributes();
    applyUniforms();
}

void GLProgramState::applyGLProgram(const Mat4& modelView) {
    if (!_program) return;
    _program->use();
    _program->setUniformsForBuiltins(modelView);
}

void GLProgramState::applyAttributes(bool applyAttribFlags) {
    // getProgram answers 0 when the program has no object in this context, and then no GL state is
    // touched.
    if (!_program || !_program->getProgram()) return;
    // A state without attribute pointers leaves the arrays as they are.
    const uint32_t flags = getVertexAttribsFlags();
    if (flags == 0) return;
    if (applyAttribFlags) GL::enableVertexAttribs(flags);
    GLint buffer = 0;
    // Read once: whether a buffer is bound decides for every attribute between client memory and
    // offsets into that buffer.
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    for (auto& [name, a] : _attributes) {
        // Sizes outside 1 to 4 and negative strides are skipped rather than handed to GL.
        if (!a.enabled || a.size < 1 || a.size > 4 || a.stride < 0) continue;
        if (!a.values.empty()) {
            // Client memory: only with no buffer bound, and only as many values as are kept.
            if (buffer != 0 || a.type != GL_FLOAT) continue;
            glVertexAttribPointer(a.attrib.index, a.size, a.type, a.normalized, a.stride,
                                  a.values.data());
        } else if (buffer != 0 && a.offset >= 0) {
            // An offset means an offset into the bound buffer; with none it would be an address.
            glVertexAttribPointer(a.attrib.index, a.size, a.type, a.normalized, a.stride,
                                  reinterpret_cast<const void*>(a.offset));
        }
    }
}

// Makes the program current again because glUniform acts on the current program and this may be
// called without applyGLProgram.
void GLProgramState::applyUniforms() {
    if (!_program || !_program->getProgram()) return;
    _program->use();
    for (auto& [name, v] : _uniforms) {
        const GLint at = v.uniform.location;
        switch (v.kind) {
            // A slot never set leaves the program's own value in place.
            case UniformValue::Kind::None:
                break;
            case UniformValue::Kind::Int:
                _program->setUniformLocationWith1i(at, v.integer);
                break;
            case UniformValue::Kind::Float:
                _program->setUniformLocationWith1f(at, v.floats[0]);
                break;
            case UniformValue::Kind::Vec2:
                _program->setUniformLocationWith2f(at, v.floats[0], v.floats[1]);
                break;
            case UniformValue::Kind::Vec3:
                _program->setUniformLocationWith3f(at, v.floats[0], v.floats[1], v.floats[2]);
                break;
            case UniformValue::Kind::Vec4:
                _program->setUniformLocationWith4f(at, v.floats[0], v.floats[1], v.floats[2],
                                                   v.floats[3]);
                break;
            case UniformValue::Kind::Mat4:
                _program->setUniformLocationWithMatrix4fv(at, v.floats, 1);
                break;
            // Binds the texture on the slot's unit, restores unit 0 as the active one, then points
            // the sampler at that unit; the first texture set after setGLProgram binds on
            // GL_TEXTURE1 and its sampler gets 1.
            case UniformValue::Kind::Texture: {
                const GLuint id = v.texture ? v.texture->getName() : v.textureId;
                glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(v.unit));
                glBindTexture(GL_TEXTURE_2D, id);
                glActiveTexture(GL_TEXTURE0);
                _program->setUniformLocationWith1i(at, v.unit);
                break;
            }
        }
    }
}

}  // namespace cocos2d
