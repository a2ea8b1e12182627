#pragma once
// The shader programs by key, each held with a reference. In the shared cache, and in another
// once it loaded the defaults, the engine's built-in programs are there by their keys
// ("ShaderPositionTextureColor", ...): each is compiled when first asked for on a current OpenGL
// context (or all at once by loadDefaultGLPrograms). A new cache holds none until then.

#include <cstdint>
#include <map>
#include <string>

#include "base/Ref.h"

namespace cocos2d {

class GLProgram;

class GLProgramCache : public Ref {
public:
    GLProgramCache() = default;
    ~GLProgramCache() override;

    // The shared cache: made on first use, dropped by destroyInstance.
    static GLProgramCache* getInstance();
    static void destroyInstance();

    // Compiles every built-in program not held yet; those that cannot be compiled (no context)
    // are left for a later ask.
    void loadDefaultGLPrograms();
    // Compiles the built-in programs held again from their sources, in place.
    void reloadDefaultGLPrograms();
    // The program of the key; a built-in program not made yet is made now (where the cache
    // holds the built-in ones). Null when the key names none or the built-in one does not
    // compile.
    GLProgram* getGLProgram(const std::string& key);
    void addGLProgram(GLProgram* program, const std::string& key);
    // Counts the changes of the shared cache's programs (one added or replaced, the cache
    // dropped), for those who remember what a key answered.
    static std::uint64_t changes() { return s_changes; }

private:
    static inline std::uint64_t s_changes = 0;
    std::map<std::string, GLProgram*> _programs;
    bool _holdsBuiltIns = false;  // the shared cache, or one that loaded the defaults
};

}  // namespace cocos2d
