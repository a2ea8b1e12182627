#pragma once
// The filters that do more than one fixed formula: a mask over the sprite's own image, a
// vignette toned sepia, a test mix of textures, and a custom filter described by JSON.

#include <rapidjson/document.h>

#include <string>

#include "extensions/filters/Filter.h"

namespace cocos2d::extension {

// No shader: applied, it renders the part of its texture the sprite shows (a sheet's frame, or
// the whole texture) through the alpha of a mask image (a file, or a sprite frame when the flag is
// set) into a new texture the sprite then shows at its size; applied again, it masks the picture
// the last mask was made from. A mask that does not load changes nothing.
class MaskFilter : public Filter {
public:
    static MaskFilter* create() { return makeFilter<MaskFilter>(); }
    static MaskFilter* create(const std::string& maskName);
    static MaskFilter* createWithSpriteFrameName(const std::string& maskName);
    void setParameter(const std::string& maskName) { _maskName = maskName; }
    void setIsSpriteFrame(bool isSpriteFrame) { _isSpriteFrame = isSpriteFrame; }
    const std::string& getMaskName() const { return _maskName; }
    bool isSpriteFrame() const { return _isSpriteFrame; }
    void initSprite(FilteredSprite* sprite) override;

private:
    std::string _maskName;
    bool _isSpriteFrame = false;
};

// A vignette over the view (darker towards its edges), toned sepia.
class DropShadowFilter : public Filter {
public:
    DropShadowFilter();
    static DropShadowFilter* create() { return makeFilter<DropShadowFilter>(); }
    static DropShadowFilter* create(float) { return create(); }
    void setParameter(float) {}
    // The resolution becomes the view's size in pixels; prepares and uploads it.
    void initSprite(FilteredSprite* sprite) override;
    float getResolutionX() const { return _resolutionX; }
    float getResolutionY() const { return _resolutionY; }

protected:
    GLProgram* createGLProgram() override;
    void uploadUniforms(GLProgram*) override;

private:
    float _resolutionX = 480.0f, _resolutionY = 320.0f;
};

// Mixes the sprite's texture with "u_texture1" by the alpha of "u_mask"; applied to a sprite both
// samplers read the sprite's own texture, so it shows the sprite unchanged.
class TestFilter : public Filter {
public:
    TestFilter();
    static TestFilter* create() { return makeFilter<TestFilter>(); }
    static TestFilter* create(float) { return create(); }
    void setParameter(float) {}
    void initSprite(FilteredSprite* sprite) override;

protected:
    GLProgram* createGLProgram() override;
    // With a program: "dirt.png" on unit 1 ("u_texture1") and "mask10.png" on unit 2 ("u_mask").
    void uploadUniforms(GLProgram* program) override;
};

// Shader files, program key and uniforms from a JSON object: "vert" and "frag" (paths),
// "shaderName" (the key), and any other member holding a number (a float uniform) or an array
// of 2, 3 or 4 numbers (a vector uniform), uploaded in document order. A shader file not found,
// or empty, is logged and makes no program (the filter stays unprepared). A built-in filter's key
// shares that filter's program once it is cached; the filter's own shaders are never cached
// under it (refused with a log line).
class CustomFilter : public Filter {
public:
    static CustomFilter* create() { return makeFilter<CustomFilter>(); }
    static CustomFilter* create(const std::string& json);
    // A text that does not parse, or whose root is not an object, changes nothing.
    void setParameter(const std::string& json);
    const std::string& getVertexShaderPath() const { return _vertPath; }
    const std::string& getFragmentShaderPath() const { return _fragPath; }

protected:
    GLProgram* createGLProgram() override;
    void uploadUniforms(GLProgram*) override;

private:
    std::string _vertPath, _fragPath;
    rapidjson::Document _parameters;
};

}  // namespace cocos2d::extension
