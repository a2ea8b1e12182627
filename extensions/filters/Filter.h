#pragma once
// Image filters: small reference-counted objects that hold their parameters and, once prepared,
// a program state of their shader program. A filtered sprite applies a filter (initSprite), which
// uploads the filter's parameters as uniforms into its program state; the sprite then draws with
// that state.
//
// The program of a filter class is compiled once per process and kept in the engine's program
// cache under the class's key ("ccFilterShader_*"); every filter takes a program state of its own
// over that program, so two filters of one class keep their own parameters.

#include <initializer_list>
#include <new>
#include <string>

#include "base/Ref.h"

namespace cocos2d {
class GLProgram;
class GLProgramState;
}  // namespace cocos2d

namespace cocos2d::extension {

class FilteredSprite;

class Filter : public Ref {
public:
    Filter() = default;
    ~Filter() override;
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    // Called by a filtered sprite applying the filter: computes what depends on the sprite and
    // uploads the uniforms. The base uploads the stored parameters.
    virtual void initSprite(FilteredSprite* sprite);
    // An empty hook, called by a one-filter sprite and by scripts.
    virtual void draw() {}

    // Makes sure a program state is held: the cached program of the key, or one built now (and
    // cached under the key). Without a program (no source, no GL, a failed build) the filter stays
    // unprepared and a later call tries again.
    void prepareProgramState();
    GLProgramState* getGLProgramState() const { return _programState; }
    GLProgram* getProgram() const;
    // The program cache key; empty when the filter has none.
    const std::string& getProgramKey() const { return _programKey; }
    // True for the key of a built-in filter's program ("ccFilterShader_gray", ...).
    static bool isBuiltInProgramKey(const std::string& key);

protected:
    virtual GLProgram* createGLProgram() { return nullptr; }
    virtual void bindAttributes(GLProgram*) {}
    // Writes the uniforms into the held program state; nothing while none is held.
    virtual void uploadUniforms(GLProgram*) {}
    // One uniform into the held state (nothing while none is held).
    void uploadFloat(const char* name, float value);
    void uploadVec2(const char* name, float x, float y);
    void uploadVec4(const char* name, float x, float y, float z, float w);
    // Compiles and links a program of the sources; null without GL or when it does not build.
    static GLProgram* buildProgram(const char* vertexSource, const char* fragmentSource);

    std::string _programKey;
    GLProgramState* _programState = nullptr;  // held
};

class SingleFloatParamFilter : public Filter {
public:
    // Stores the value (subclasses clamp or convert it first), then prepares.
    virtual void setParameter(float value);
    float getParameter() const { return _param; }

protected:
    float _param = 0.0f;
};

// A new autoreleased filter (constructed only: not prepared).
template <class T>
T* makeFilter() {
    T* filter = new (std::nothrow) T();
    if (filter) filter->autorelease();
    return filter;
}

// Clamps into [low, high]: below low gives low; not below high, NaN included, gives high.
float clampFilterValue(float value, float low, float high);

// True when every value is a finite number. Else the filter's setter (named in the log line)
// refuses them all and the filter keeps what it holds: its shader would draw anything from them.
bool finiteFilterValues(const char* setter, std::initializer_list<float> values);

}  // namespace cocos2d::extension
