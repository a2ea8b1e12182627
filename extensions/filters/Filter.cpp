/*
 * Gives the base filter its program-state lifecycle, the uniform upload helpers, the built-in key
 * list and two value checks that the filter setters share. A filter's program comes from the
 * engine's program cache under its key, or from the subclass's createGLProgram and is then cached.
 * The filter keeps one retained program state over that program, and the upload helpers write into
 * it. Parameters are stored first; they reach the GPU only when a sprite applies the filter
 * through initSprite.
 */
#include "extensions/filters/Filter.h"

#include <cmath>
#include <set>

#include "base/Log.h"

#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"

namespace cocos2d::extension {

Filter::~Filter() {
    // Balances the retain taken in prepareProgramState. A filter that was never prepared holds no
    // state, so it releases nothing.
    if (_programState) _programState->release();
}

// The base ignores the sprite and passes no program, because the upload helpers write into the
// held state rather than into the argument.
void Filter::initSprite(FilteredSprite*) { uploadUniforms(nullptr); }

void Filter::prepareProgramState() {
    // Preparing runs only once per filter: later parameter changes reuse this state and go through
    // uploadUniforms.
    if (_programState) return;
    GLProgramCache* cache = GLProgramCache::getInstance();
    // A keyless filter skips the cache lookup, so it builds its program itself and never shares
    // it.
    GLProgram* program = _programKey.empty() ? nullptr : cache->getGLProgram(_programKey);
    if (!program) {
        program = createGLProgram();
        // Leaves the filter unprepared, with no state, so that a later call (for example from the
        // next setter) tries the build again.
        if (!program) return;
        if (!_programKey.empty()) cache->addGLProgram(program, _programKey);
    }
    _programState = GLProgramState::create(program);
    // Retained here and released in the destructor, so the state lives exactly as long as the
    // filter.
    if (_programState) _programState->retain();
}

bool Filter::isBuiltInProgramKey(const std::string& key) {
    // Built on the first call only; a function-local static is initialised once, even under
    // concurrent first calls.
    static const std::set<std::string> keys = {"ccFilterShader_brightness",
                                               "ccFilterShader_contrast",
                                               "ccFilterShader_drop_shadow",
                                               "ccFilterShader_exposure",
                                               "ccFilterShader_gamma",
                                               "ccFilterShader_gaussian_hblur",
                                               "ccFilterShader_gaussian_vblur",
                                               "ccFilterShader_gray",
                                               "ccFilterShader_haze",
                                               "ccFilterShader_hblur",
                                               "ccFilterShader_hue",
                                               "ccFilterShader_motion_blur",
                                               "ccFilterShader_rgb",
                                               "ccFilterShader_saturation",
                                               "ccFilterShader_sepia",
                                               "ccFilterShader_sharpen",
                                               "ccFilterShader_test",
                                               "ccFilterShader_vblur",
                                               "ccFilterShader_zoom_blur"};
    return keys.count(key) != 0;
}

GLProgram* Filter::getProgram() const {
    // Null while unprepared, so callers must check before using the program.
    return _programState ? _programState->getGLProgram() : nullptr;
}

void Filter::uploadFloat(const char* name, float value) {
    // Without a held state the value is dropped here, but the filter's stored field keeps it for a
    // later upload.
    if (_programState) _programState->setUniformFloat(name, value);
}

void Filter::uploadVec2(const char* name, float x, float y) {
    if (_programState) _programState->setUniformVec2(name, Vec2(x, y));
}

void Filter::uploadVec4(const char* name, float x, float y, float z, float w) {
    if (_programState) _programState->setUniformVec4(name, Vec4(x, y, z, w));
}

GLProgram* Filter::buildProgram(const char* vertexSource, const char* fragmentSource) {
    return GLProgram::createWithByteArrays(vertexSource, fragmentSource);
}

void SingleFloatParamFilter::setParameter(float value) {
    _param = value;
    // Stores before preparing, so a value given while GL is absent survives and is uploaded once a
    // sprite applies the filter.
    prepareProgramState();
}

bool finiteFilterValues(const char* setter, std::initializer_list<float> values) {
    for (const float value : values) {
        if (std::isfinite(value)) continue;
        // Stops at the first value that is not finite, so {1, NaN, INF} logs a single line and
        // returns false.
        log("%s refused a value that is not a finite number; the filter keeps its values", setter);
        return false;
    }
    return true;
}

float clampFilterValue(float value, float low, float high) {
    if (value < low) return low;
    // Written as "not below" so that NaN, for which every comparison is false, falls here:
    // clampFilterValue(NaN, 0, 2) gives 2, and clampFilterValue(0.7, -0.5, 0.5) gives 0.5.
    if (!(value < high)) return high;
    return value;
}

}  // namespace cocos2d::extension
