#pragma once
// The GLSL sources of the filter programs. Vertex attributes are the engine's "a_position",
// "a_color" and "a_texCoord"; the sprite's texture is "CC_Texture0".

namespace cocos2d::extension::filter_shaders {

// The engine's position-texture-colour vertex sources: through the projection only (the
// renderer hands world-space vertices) or through the whole model-view-projection matrix.
const char* positionTextureColorNoMvpVert();
const char* positionTextureColorVert();

extern const char* const kSaturationFrag;
extern const char* const kExposureFrag;
extern const char* const kGammaFrag;
extern const char* const kContrastFrag;
extern const char* const kBrightnessFrag;
extern const char* const kHueFrag;
extern const char* const kSepiaFrag;
extern const char* const kGrayFrag;
extern const char* const kRgbFrag;
extern const char* const kHazeFrag;

extern const char* const kHBlurVert;
extern const char* const kVBlurVert;
extern const char* const kLineBlurFrag;
extern const char* const kGaussianHBlurFrag;
extern const char* const kGaussianVBlurFrag;
extern const char* const kZoomBlurFrag;
extern const char* const kMotionBlurVert;
extern const char* const kMotionBlurFrag;
extern const char* const kSharpenVert;
extern const char* const kSharpenFrag;

extern const char* const kPassthroughVert;
extern const char* const kVignetteFrag;
extern const char* const kTestFrag;

}  // namespace cocos2d::extension::filter_shaders
