#pragma once
// The programs' shared states: one per program, held (with the program) until removed, so the
// uniforms a script sets on a program's state stay over the frames even while no node draws
// with it. The director drops them all when it ends or restarts.

#include <cstdint>
#include <unordered_map>

namespace cocos2d {

class GLProgram;
class GLProgramState;

class GLProgramStateCache {
public:
    static GLProgramStateCache* getInstance();
    static void destroyInstance();

    // The program's shared state, made on first ask; null for no program.
    GLProgramState* getGLProgramState(GLProgram* program);
    // Drops the states nothing but the cache holds.
    void removeUnusedGLProgramState();
    void removeAllGLProgramState();

    // Counts the states added and dropped, for those who remember what a program answered.
    static std::uint64_t changes() { return s_changes; }

private:
    GLProgramStateCache() = default;
    ~GLProgramStateCache();

    static inline std::uint64_t s_changes = 0;
    std::unordered_map<GLProgram*, GLProgramState*> _states;  // each retained
};

}  // namespace cocos2d
