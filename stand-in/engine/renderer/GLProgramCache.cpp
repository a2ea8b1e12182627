/*
 * Keeps the shared cache and the key-to-program map. getGLProgram answers a held program, or,
 * where the cache holds built-ins, compiles the built-in shader of that key and adds it.
 * addGLProgram takes a reference on a program stored under a key, drops the one it replaces and
 * bumps the change count that remembered answers are checked against.
 */
#include "renderer/GLProgramCache.h"

#include "renderer/GLProgram.h"
#include "renderer/ccShaders.h"

namespace cocos2d {

namespace {
GLProgramCache* g_shared = nullptr;
}

GLProgramCache::~GLProgramCache() {
    // Bumped before the releases, so an answer remembered from this cache no longer matches.
    ++s_changes;
    for (auto& [key, program] : _programs) program->release();
}

GLProgramCache* GLProgramCache::getInstance() {
    if (!g_shared) {
        g_shared = new GLProgramCache();
        g_shared->_holdsBuiltIns = true;
    }
    return g_shared;
}

void GLProgramCache::destroyInstance() {
    if (g_shared) g_shared->release();
    g_shared = nullptr;
}

void GLProgramCache::loadDefaultGLPrograms() {
    _holdsBuiltIns = true;
    for (const BuiltInShader& shader : builtInShaders()) getGLProgram(shader.key);
}

void GLProgramCache::reloadDefaultGLPrograms() {
    for (const BuiltInShader& shader : builtInShaders()) {
        const auto found = _programs.find(shader.key);
        if (found == _programs.end()) continue;
        GLProgram* program = found->second;
        program->reset();
        if (program->initWithByteArrays(shader.vertex, shader.fragment) && program->link())
            program->updateUniforms();
    }
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key) {
    const auto found = _programs.find(key);
    if (found != _programs.end()) return found->second;
    const BuiltInShader* shader = _holdsBuiltIns ? findBuiltInShader(key) : nullptr;
    if (!shader) return nullptr;
    GLProgram* program = GLProgram::createWithByteArrays(shader->vertex, shader->fragment);
    if (program) addGLProgram(program, key);
    return program;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key) {
    if (!program) return;
    program->retain();
    auto& slot = _programs[key];
    // Retaining first means re-adding the program a key already holds leaves its count unchanged
    // instead of freeing it.
    if (slot) slot->release();
    slot = program;
    ++s_changes;
}

}  // namespace cocos2d
