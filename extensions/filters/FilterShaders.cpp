/*
 * Holds the GLSL sources of the filter programs as plain string constants, plus two accessors that
 * fetch the engine's built-in vertex sources by name. Every fragment source samples CC_Texture0 at
 * v_texCoord and writes gl_FragColor. The blur and sharpen programs pair the fragment source with
 * a vertex source of their own, which computes the neighbouring sample coordinates as varyings so
 * that the fragment stage reads them directly. Macros stamp horizontal and vertical variants from
 * one template that differ only in the step vector, and shared varying lists keep each vertex and
 * fragment pair declared alike.
 */
#include "extensions/filters/FilterShaders.h"

#include "renderer/GLProgram.h"
#include "renderer/ccShaders.h"

namespace cocos2d::extension::filter_shaders {

namespace {
const char* builtInVertex(const char* key) {
    const BuiltInShader* shader = findBuiltInShader(key);
    // An unknown name gives an empty vertex source. That source has no main, so the program cannot
    // link and the filter building it stays unprepared.
    return shader ? shader->vertex : "";
}
}  // namespace

const char* positionTextureColorNoMvpVert() {
    return builtInVertex(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
}

const char* positionTextureColorVert() {
    return builtInVertex(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
}

// ---- colour filters

const char* const kSaturationFrag = R"(
#ifdef GL_ES
precision lowp float;
varying highp vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif
uniform float u_saturation;
const vec3 kLuminanceWeights = vec3(0.2125, 0.7154, 0.0721);
void main() {
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    float luminance = dot(c.rgb, kLuminanceWeights);
    gl_FragColor = vec4(mix(vec3(luminance), c.rgb, u_saturation), c.a);
}
)";

// Scales the colour by 2 to the power of the exposure: exposure 1 doubles 0.3 to 0.6, and exposure
// -1 halves it to 0.15. Alpha is left as it is.
const char* const kExposureFrag = R"(
#ifdef GL_ES
precision highp float;
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif
uniform float u_exposure;
void main() {
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    gl_FragColor = vec4(c.rgb * pow(2.0, u_exposure), c.a);
}
)";

// Raises each colour channel to the gamma: gamma 2 maps 0.5 to 0.25, and gamma 0.5 maps it to
// about 0.71. Alpha is left as it is.
const char* const kGammaFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
uniform float u_gamma;
void main() {
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    gl_FragColor = vec4(pow(c.rgb, vec3(u_gamma)), c.a);
}
)";

// Scales each channel's distance from mid-grey: contrast 2 maps 0.7 to 0.9 and 0.3 to 0.1, while
// contrast 0 flattens everything to 0.5.
const char* const kContrastFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
uniform float u_contrast;
void main() {
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    gl_FragColor = vec4((c.rgb - vec3(0.5)) * u_contrast + vec3(0.5), c.a);
}
)";

// Adds the brightness to every colour channel: 0.5 with brightness -0.25 gives 0.25. Alpha is left
// as it is.
const char* const kBrightnessFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
uniform float u_brightness;
void main() {
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    gl_FragColor = vec4(c.rgb + vec3(u_brightness), c.a);
}
)";

// Turns the texel into a luma and two chroma components through the named constants, then reads
// the chroma's angle with atan and its length. It rotates only the angle by u_hueAdjust, in
// radians as the hue filter stores it, and converts back. Luma and chroma length stay unchanged.
// Each constant has 0 in w, so alpha never enters the products and is copied through as is. An
// adjustment of 2π gives the same angle as 0.
const char* const kHueFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
uniform float u_hueAdjust;
const vec4 kRGBToYPrime = vec4(0.299, 0.587, 0.114, 0.0);
const vec4 kRGBToI = vec4(0.595716, -0.274453, -0.321263, 0.0);
const vec4 kRGBToQ = vec4(0.211456, -0.522591, 0.31135, 0.0);
const vec4 kYIQToR = vec4(1.0, 0.9563, 0.6210, 0.0);
const vec4 kYIQToG = vec4(1.0, -0.2721, -0.6474, 0.0);
const vec4 kYIQToB = vec4(1.0, -1.1070, 1.7046, 0.0);
void main() {
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    float y = dot(c, kRGBToYPrime);
    float i = dot(c, kRGBToI);
    float q = dot(c, kRGBToQ);
    float hue = atan(q, i);
    float chroma = sqrt(i * i + q * q);
    hue -= u_hueAdjust;
    q = chroma * sin(hue);
    i = chroma * cos(hue);
    vec4 yiq = vec4(y, i, q, 0.0);
    gl_FragColor = vec4(dot(yiq, kYIQToR), dot(yiq, kYIQToG), dot(yiq, kYIQToB), c.a);
}
)";

// Sepia weighs blue by 0.144 and is opaque before the vertex colour, as scripts' pictures were
// made with it.
const char* const kSepiaFrag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
const vec3 kSepia = vec3(1.2, 1.0, 0.8);
void main() {
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    float gray = dot(c.rgb, vec3(0.299, 0.587, 0.144));
    vec3 sepia = gray * kSepia;
    gl_FragColor = vec4(mix(c.rgb, sepia, 0.75), 1.0) * v_fragmentColor;
}
)";

// Grey is the dot product of the whole texel, alpha included, with the four weights. With the
// default weights (0.299, 0.587, 0.114, 0), pure red gives 0.299 and alpha adds nothing. The
// result is multiplied by the vertex colour, so the sprite's tint and opacity apply.
const char* const kGrayFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_grayParam;
void main() {
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    float grey = dot(c, u_grayParam);
    gl_FragColor = vec4(grey, grey, grey, c.a) * v_fragmentColor;
}
)";

// Multiplies each channel by its own gain: a red gain of 0.5 turns 0.8 into 0.4. No vertex colour
// enters, so the sprite's tint and opacity do not reach the output.
const char* const kRgbFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
uniform float u_redAdj;
uniform float u_greenAdj;
uniform float u_blueAdj;
void main() {
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    gl_FragColor = vec4(c.r * u_redAdj, c.g * u_greenAdj, c.b * u_blueAdj, c.a);
}
)";

// The divisor never reaches zero: the stored distance and slope keep d at most 1.
const char* const kHazeFrag = R"(
#ifdef GL_ES
precision highp float;
uniform lowp float u_hazeDistance;
#else
uniform float u_hazeDistance;
#endif
varying vec2 v_texCoord;
uniform float u_slope;
void main() {
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    float d = v_texCoord.y * u_slope + u_hazeDistance;
    gl_FragColor = (c - d * vec4(1.0)) / max(1.0 - d, 0.0001);
}
)";

// ---- blurs and sharpen

#define HOST_LINE_BLUR_VERT(STEP)                          \
    "attribute vec4 a_position;\n"                         \
    "attribute vec2 a_texCoord;\n"                         \
    "attribute vec4 a_color;\n"                            \
    "uniform float u_radius;\n"                            \
    "varying vec4 v_fragmentColor;\n"                      \
    "varying vec2 v_texCoord;\n"                           \
    "varying vec2 v_blurTexCoords[14];\n"                  \
    "void main() {\n"                                      \
    "    gl_Position = CC_MVPMatrix * a_position;\n"       \
    "    v_fragmentColor = a_color;\n"                     \
    "    v_texCoord = a_texCoord;\n"                       \
    "    for (int i = 0; i < 7; ++i) {\n"                  \
    "        float s = u_radius / 7.0 * float(7 - i);\n"   \
    "        v_blurTexCoords[i] = a_texCoord - " STEP      \
    ";\n"                                                  \
    "        v_blurTexCoords[13 - i] = a_texCoord + " STEP \
    ";\n"                                                  \
    "    }\n"                                              \
    "}\n"

// For i = 0..6, s = radius·(7−i)/7, which places taps at ±radius, ±6/7·radius, down to ±radius/7.
// Slot i holds the minus side and slot 13−i the plus side. The radius is in texture coordinates:
// radius 0.07 gives steps of 0.07, 0.06 and so on down to 0.01.
const char* const kHBlurVert = HOST_LINE_BLUR_VERT("vec2(s, 0.0)");
// The same taps as the horizontal variant, laid along the texture's y axis.
const char* const kVBlurVert = HOST_LINE_BLUR_VERT("vec2(0.0, s)");
#undef HOST_LINE_BLUR_VERT

// The tap at (7−i)/7 of the radius takes w[7−i], so the outermost pair gets w[7]. The weights add
// up to about 0.159577 + 2·0.420211 ≈ 1.0, so a flat colour comes out unchanged. The vertex colour
// is not applied here.
const char* const kLineBlurFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
varying vec2 v_blurTexCoords[14];
void main() {
    // Weights by distance in sevenths of the radius: the normal density, deviation 2.5 steps.
    float w[8];
    w[0] = 0.159576912161;
    w[1] = 0.147308056121;
    w[2] = 0.115876621105;
    w[3] = 0.0776744219933;
    w[4] = 0.0443683338718;
    w[5] = 0.0215963866053;
    w[6] = 0.00895781211794;
    w[7] = 0.0044299121055113265;
    vec4 sum = texture2D(CC_Texture0, v_texCoord) * w[0];
    for (int i = 0; i < 7; ++i) {
        sum += texture2D(CC_Texture0, v_blurTexCoords[i]) * w[7 - i];
        sum += texture2D(CC_Texture0, v_blurTexCoords[13 - i]) * w[7 - i];
    }
    gl_FragColor = sum;
}
)";

// Nine taps weighted 0.16, 0.15, 0.12, 0.09, 0.05 on each side: they sum to 0.98, so a plain
// colour comes out a little darker, as scripts' pictures were made with it.
#define HOST_GAUSSIAN_BLUR_FRAG(AXIS)                                        \
    "#ifdef GL_ES\n"                                                         \
    "precision mediump float;\n"                                             \
    "#endif\n"                                                               \
    "varying vec4 v_fragmentColor;\n"                                        \
    "varying vec2 v_texCoord;\n"                                             \
    "uniform float u_radius;\n"                                              \
    "uniform float u_resolution;\n"                                          \
    "void main() {\n"                                                        \
    "    float blur = u_radius / max(u_resolution, 1.0);\n"                  \
    "    vec2 step = " AXIS                                                  \
    ";\n"                                                                    \
    "    vec4 sum = texture2D(CC_Texture0, v_texCoord) * 0.16;\n"            \
    "    sum += (texture2D(CC_Texture0, v_texCoord - step) +\n"              \
    "            texture2D(CC_Texture0, v_texCoord + step)) * 0.15;\n"       \
    "    sum += (texture2D(CC_Texture0, v_texCoord - 2.0 * step) +\n"        \
    "            texture2D(CC_Texture0, v_texCoord + 2.0 * step)) * 0.12;\n" \
    "    sum += (texture2D(CC_Texture0, v_texCoord - 3.0 * step) +\n"        \
    "            texture2D(CC_Texture0, v_texCoord + 3.0 * step)) * 0.09;\n" \
    "    sum += (texture2D(CC_Texture0, v_texCoord - 4.0 * step) +\n"        \
    "            texture2D(CC_Texture0, v_texCoord + 4.0 * step)) * 0.05;\n" \
    "    gl_FragColor = v_fragmentColor * sum;\n"                            \
    "}\n"

// The step is radius divided by resolution, and the resolution is kept at least 1 so the division
// is never by zero. Radius 2 over resolution 200 gives steps of 0.01 texture units, with taps
// reaching ±0.04.
const char* const kGaussianHBlurFrag = HOST_GAUSSIAN_BLUR_FRAG("vec2(blur, 0.0)");
// The same taps as the horizontal variant, laid along y.
const char* const kGaussianVBlurFrag = HOST_GAUSSIAN_BLUR_FRAG("vec2(0.0, blur)");
#undef HOST_GAUSSIAN_BLUR_FRAG

// Each tap steps from the pixel toward the blur centre, scaled by blurSize/100. A pixel at (0.2,
// 0.5) with centre (0.5, 0.5) and size 1 gets an offset of (0.003, 0). At the centre itself the
// offset is 0, so that spot stays sharp. The weights 0.18 + 2·(0.15 + 0.12 + 0.09 + 0.05) sum to
// 1.
const char* const kZoomBlurFrag = R"(
#ifdef GL_ES
precision highp float;
#endif
varying vec2 v_texCoord;
uniform vec2 u_blurCenter;
uniform float u_blurSize;
void main() {
    vec2 offset = 1.0 / 100.0 * (u_blurCenter - v_texCoord) * u_blurSize;
    vec4 sum = texture2D(CC_Texture0, v_texCoord) * 0.18;
    sum += (texture2D(CC_Texture0, v_texCoord + offset) +
            texture2D(CC_Texture0, v_texCoord - offset)) * 0.15;
    sum += (texture2D(CC_Texture0, v_texCoord + 2.0 * offset) +
            texture2D(CC_Texture0, v_texCoord - 2.0 * offset)) * 0.12;
    sum += (texture2D(CC_Texture0, v_texCoord + 3.0 * offset) +
            texture2D(CC_Texture0, v_texCoord - 3.0 * offset)) * 0.09;
    sum += (texture2D(CC_Texture0, v_texCoord + 4.0 * offset) +
            texture2D(CC_Texture0, v_texCoord - 4.0 * offset)) * 0.05;
    gl_FragColor = sum;
}
)";

// The varyings a vertex source hands its fragment source, declared alike in both.
#define HOST_MOTION_BLUR_VARYINGS                          \
    "varying vec2 v_texCoord;\n"                           \
    "varying vec2 v_oneStepBackTextureCoordinate;\n"       \
    "varying vec2 v_twoStepsBackTextureCoordinate;\n"      \
    "varying vec2 v_threeStepsBackTextureCoordinate;\n"    \
    "varying vec2 v_fourStepsBackTextureCoordinate;\n"     \
    "varying vec2 v_oneStepForwardTextureCoordinate;\n"    \
    "varying vec2 v_twoStepsForwardTextureCoordinate;\n"   \
    "varying vec2 v_threeStepsForwardTextureCoordinate;\n" \
    "varying vec2 v_fourStepsForwardTextureCoordinate;\n"
// Shared so that the sharpen vertex and fragment sources declare identical varyings, which the
// program link needs to match.
#define HOST_SHARPEN_VARYINGS                   \
    "varying vec2 v_texCoord;\n"                \
    "varying vec2 v_leftTextureCoordinate;\n"   \
    "varying vec2 v_rightTextureCoordinate;\n"  \
    "varying vec2 v_topTextureCoordinate;\n"    \
    "varying vec2 v_bottomTextureCoordinate;\n" \
    "varying float v_centerMultiplier;\n"       \
    "varying float v_edgeMultiplier;\n"

// Positions go through the projection only, as the renderer hands world-space vertices. The eight
// neighbours lie at one to four multiples of the step, backward and forward.
const char* const kMotionBlurVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform vec2 u_directionalTexelStep;
)" HOST_MOTION_BLUR_VARYINGS R"(void main() {
    gl_Position = CC_PMatrix * a_position;
    v_texCoord = a_texCoord;
    v_oneStepBackTextureCoordinate = a_texCoord - u_directionalTexelStep;
    v_twoStepsBackTextureCoordinate = a_texCoord - 2.0 * u_directionalTexelStep;
    v_threeStepsBackTextureCoordinate = a_texCoord - 3.0 * u_directionalTexelStep;
    v_fourStepsBackTextureCoordinate = a_texCoord - 4.0 * u_directionalTexelStep;
    v_oneStepForwardTextureCoordinate = a_texCoord + u_directionalTexelStep;
    v_twoStepsForwardTextureCoordinate = a_texCoord + 2.0 * u_directionalTexelStep;
    v_threeStepsForwardTextureCoordinate = a_texCoord + 3.0 * u_directionalTexelStep;
    v_fourStepsForwardTextureCoordinate = a_texCoord + 4.0 * u_directionalTexelStep;
}
)";

// Centre 0.18 and each pair 0.15, 0.12, 0.09, 0.05 sum to 1, so a flat colour is unchanged along
// the blur direction.
const char* const kMotionBlurFrag = R"(
#ifdef GL_ES
precision highp float;
#endif
)" HOST_MOTION_BLUR_VARYINGS R"(void main() {
    vec4 sum = texture2D(CC_Texture0, v_texCoord) * 0.18;
    sum += texture2D(CC_Texture0, v_oneStepBackTextureCoordinate) * 0.15;
    sum += texture2D(CC_Texture0, v_twoStepsBackTextureCoordinate) * 0.12;
    sum += texture2D(CC_Texture0, v_threeStepsBackTextureCoordinate) * 0.09;
    sum += texture2D(CC_Texture0, v_fourStepsBackTextureCoordinate) * 0.05;
    sum += texture2D(CC_Texture0, v_oneStepForwardTextureCoordinate) * 0.15;
    sum += texture2D(CC_Texture0, v_twoStepsForwardTextureCoordinate) * 0.12;
    sum += texture2D(CC_Texture0, v_threeStepsForwardTextureCoordinate) * 0.09;
    sum += texture2D(CC_Texture0, v_fourStepsForwardTextureCoordinate) * 0.05;
    gl_FragColor = sum;
}
)";

// The centre weight 1+4s minus four edges of s each sums to 1, so flat areas keep their colour. At
// s = 0 the picture is unchanged, and at s = 1 the centre counts five times and each neighbour −1.
// The width and height factors are neighbour steps in texture coordinates.
const char* const kSharpenVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform float u_sharpness;
uniform float u_widthFactor;
uniform float u_heightFactor;
)" HOST_SHARPEN_VARYINGS R"(void main() {
    gl_Position = CC_PMatrix * a_position;
    vec2 widthStep = vec2(u_widthFactor, 0.0);
    vec2 heightStep = vec2(0.0, u_heightFactor);
    v_texCoord = a_texCoord;
    v_leftTextureCoordinate = a_texCoord - widthStep;
    v_rightTextureCoordinate = a_texCoord + widthStep;
    v_topTextureCoordinate = a_texCoord + heightStep;
    v_bottomTextureCoordinate = a_texCoord - heightStep;
    v_centerMultiplier = 1.0 + 4.0 * u_sharpness;
    v_edgeMultiplier = u_sharpness;
}
)";

// Applies the weights prepared per vertex to the centre and its four neighbours.
const char* const kSharpenFrag = R"(
)" HOST_SHARPEN_VARYINGS R"(void main() {
    vec3 c = texture2D(CC_Texture0, v_texCoord).rgb;
    vec3 left = texture2D(CC_Texture0, v_leftTextureCoordinate).rgb;
    vec3 right = texture2D(CC_Texture0, v_rightTextureCoordinate).rgb;
    vec3 top = texture2D(CC_Texture0, v_topTextureCoordinate).rgb;
    vec4 bottom = texture2D(CC_Texture0, v_bottomTextureCoordinate);
    vec3 rgb = c * v_centerMultiplier - (left + right + top + bottom.rgb) * v_edgeMultiplier;
    gl_FragColor = vec4(rgb, bottom.a);
}
)";
#undef HOST_MOTION_BLUR_VARYINGS
#undef HOST_SHARPEN_VARYINGS

// ---- vignette and test

const char* const kPassthroughVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif
void main() {
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// The position is taken from window pixels (gl_FragCoord over u_resolution), centred, and x is
// scaled by the aspect ratio so the falloff is round. smoothstep(0.75, 0.30, length) is 1 within
// 0.30 of the centre and 0 from 0.75 out. Only half the darkening is mixed in, so a pixel at
// distance 0.75 keeps half its colour. A 75% sepia then follows, with alpha forced to 1.
const char* const kVignetteFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
uniform vec2 u_resolution;
const float RADIUS = 0.75;
const float SOFTNESS = 0.45;
const vec3 SEPIA = vec3(1.2, 1.0, 0.8);
void main() {
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    vec2 pos = gl_FragCoord.xy / u_resolution - vec2(0.5);
    pos.x *= u_resolution.x / u_resolution.y;
    float vignette = smoothstep(RADIUS, RADIUS - SOFTNESS, length(pos));
    c.rgb = mix(c.rgb, c.rgb * vignette, 0.5);
    float gray = dot(c.rgb, vec3(0.299, 0.587, 0.144));
    vec3 sepia = gray * SEPIA;
    gl_FragColor = vec4(mix(c.rgb, sepia, 0.75), 1.0);
}
)";

// Blends the two textures by the mask's alpha: m = 0 shows CC_Texture0, m = 1 shows u_texture1,
// and m = 0.25 gives 75% of the first and 25% of the second.
const char* const kTestFrag = R"(
varying vec2 v_texCoord;
uniform sampler2D u_texture1;
uniform sampler2D u_mask;
void main() {
    vec4 c0 = texture2D(CC_Texture0, v_texCoord);
    vec4 c1 = texture2D(u_texture1, v_texCoord);
    float m = texture2D(u_mask, v_texCoord).a;
    gl_FragColor = mix(c0, c1, m);
}
)";

}  // namespace cocos2d::extension::filter_shaders
