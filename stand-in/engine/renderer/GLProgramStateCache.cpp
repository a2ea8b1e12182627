/*
 * Keeps one retained GLProgramState per GLProgram in a singleton made on first use.
 * getGLProgramState creates and retains a state on first ask. The remove calls release states and
 * bump s_changes, so callers that remember an answer can tell it may be stale.
 */
#include "renderer/GLProgramStateCache.h"

#include <vector>

#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"

namespace cocos2d {

namespace {
GLProgramStateCache* g_cache = nullptr;
}

GLProgramStateCache* GLProgramStateCache::getInstance() {
    if (!g_cache) g_cache = new GLProgramStateCache();
    return g_cache;
}

void GLProgramStateCache::destroyInstance() {
    GLProgramStateCache* cache = g_cache;
    // Cleared before the delete, so a getInstance during teardown makes a new cache instead of
    // reaching the one being deleted.
    g_cache = nullptr;
    delete cache;
}

GLProgramStateCache::~GLProgramStateCache() { removeAllGLProgramState(); }

GLProgramState* GLProgramStateCache::getGLProgramState(GLProgram* program) {
    if (!program) return nullptr;
    const auto found = _states.find(program);
    if (found != _states.end()) return found->second;
    GLProgramState* state = GLProgramState::create(program);
    if (!state) return nullptr;
    state->retain();
    _states.emplace(program, state);
    ++s_changes;
    return state;
}

void GLProgramStateCache::removeUnusedGLProgramState() {
    std::vector<GLProgramState*> unused;
    for (auto it = _states.begin(); it != _states.end();) {
        // A count of 1 is the cache's own retain, so nothing else holds the state; releases wait
        // until after the loop so none runs while the map is walked.
        if (it->second->getReferenceCount() == 1) {
            unused.push_back(it->second);
            it = _states.erase(it);
        } else {
            ++it;
        }
    }
    if (!unused.empty()) ++s_changes;
    for (GLProgramState* state : unused) state->release();
}

void GLProgramStateCache::removeAllGLProgramState() {
    // Taken out first: a state's end may release the last hold on nodes that ask for states.
    auto states = std::move(_states);
    _states.clear();
    ++s_changes;
    for (auto& [program, state] : states) state->release();
}

}  // namespace cocos2d
