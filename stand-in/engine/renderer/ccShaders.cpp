/*
 * Holds the GLSL sources of the built-in programs and a table pairing each program cache key with
 * a vertex source and a fragment source. Two macros build the textured and coloured vertex sources
 * by pasting a matrix uniform name into the text. One source thus yields both a full-MVP variant
 * and a projection-only variant. The table is a function-local static built on its first use, and
 * lookup is a linear scan by key. The sources use CC_MVPMatrix, CC_PMatrix and CC_Texture0 without
 * declaring them, so those declarations must come from wherever the sources are compiled.
 */
#include "renderer/ccShaders.h"

namespace cocos2d {

namespace {

// Position, texture coordinate and colour through the projection (the vertices are in world
// space: the renderer has multiplied them by the model-view) or the whole MVP matrix.
#define TEXTURE_COLOR_VERT(MATRIX)         \
    "attribute vec4 a_position;\n"         \
    "attribute vec2 a_texCoord;\n"         \
    "attribute vec4 a_color;\n"            \
    "varying lowp vec4 v_fragmentColor;\n" \
    "varying mediump vec2 v_texCoord;\n"   \
    "void main() {\n"                      \
    "    gl_Position = " MATRIX            \
    " * a_position;\n"                     \
    "    v_fragmentColor = a_color;\n"     \
    "    v_texCoord = a_texCoord;\n"       \
    "}\n"

// Like the textured macro but without texture coordinates: only position and colour reach the
// fragment stage.
#define COLOR_VERT(MATRIX)                 \
    "attribute vec4 a_position;\n"         \
    "attribute vec4 a_color;\n"            \
    "varying lowp vec4 v_fragmentColor;\n" \
    "void main() {\n"                      \
    "    gl_Position = " MATRIX            \
    " * a_position;\n"                     \
    "    v_fragmentColor = a_color;\n"     \
    "}\n"

// Multiplies the texel by the interpolated vertex colour.
const char kTextureColorFrag[] =
    "varying lowp vec4 v_fragmentColor;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() { gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord); }\n";

// Alpha test: with CC_alpha_value 0.5, a texel of alpha 0.5 is discarded and one of 0.51 is drawn,
// tinted by the vertex colour.
const char kAlphaTestFrag[] =
    "varying lowp vec4 v_fragmentColor;\n"
    "varying mediump vec2 v_texCoord;\n"
    "uniform float CC_alpha_value;\n"
    "void main() {\n"
    "    vec4 texColor = texture2D(CC_Texture0, v_texCoord);\n"
    "    if (texColor.a <= CC_alpha_value) discard;\n"
    "    gl_FragColor = texColor * v_fragmentColor;\n"
    "}\n";

const char kColorFrag[] =
    "varying lowp vec4 v_fragmentColor;\n"
    "void main() { gl_FragColor = v_fragmentColor; }\n";

// Texture only, with no colour attribute, always through the full MVP matrix.
const char kTextureVert[] =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() { gl_Position = CC_MVPMatrix * a_position; v_texCoord = a_texCoord; }\n";

const char kTextureFrag[] =
    "varying mediump vec2 v_texCoord;\n"
    "void main() { gl_FragColor = texture2D(CC_Texture0, v_texCoord); }\n";

// Tints by a uniform colour in place of a per-vertex one.
const char kTextureUColorFrag[] =
    "uniform vec4 u_color;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() { gl_FragColor = texture2D(CC_Texture0, v_texCoord) * u_color; }\n";

// For alpha-only textures: the colour comes from the vertex, and the alpha is vertex alpha times
// texel alpha, so 0.5 and 0.6 give 0.3.
const char kA8ColorFrag[] =
    "varying lowp vec4 v_fragmentColor;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() {\n"
    "    gl_FragColor = vec4(v_fragmentColor.rgb,\n"
    "                        v_fragmentColor.a * texture2D(CC_Texture0, v_texCoord).a);\n"
    "}\n";

// The point size comes from u_pointSize, so the same program can draw points of any set size in
// one uniform colour.
const char kUColorVert[] =
    "attribute vec4 a_position;\n"
    "uniform float u_pointSize;\n"
    "void main() { gl_Position = CC_MVPMatrix * a_position; gl_PointSize = u_pointSize; }\n";

const char kUColorFrag[] =
    "uniform vec4 u_color;\n"
    "void main() { gl_FragColor = u_color; }\n";

// The draw node's program: a_texCoord is the position inside a dot or a segment's end cap, in
// units of its radius; outside the unit circle nothing is drawn.
const char kLengthTextureColorFrag[] =
    "varying lowp vec4 v_fragmentColor;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() {\n"
    "    float inside = step(0.0, 1.0 - length(v_texCoord));\n"
    "    gl_FragColor = vec4(v_fragmentColor.rgb * v_fragmentColor.a * inside,\n"
    "                        v_fragmentColor.a * inside);\n"
    "}\n";

// Labels: the glyph coverage is the texture's alpha (and its red channel the outline's).
const char kLabelNormalFrag[] =
    "varying lowp vec4 v_fragmentColor;\n"
    "varying mediump vec2 v_texCoord;\n"
    "uniform vec4 u_textColor;\n"
    "void main() {\n"
    "    gl_FragColor = v_fragmentColor *\n"
    "        vec4(u_textColor.rgb, u_textColor.a * texture2D(CC_Texture0, v_texCoord).a);\n"
    "}\n";

const char kLabelOutlineFrag[] =
    "varying lowp vec4 v_fragmentColor;\n"
    "varying mediump vec2 v_texCoord;\n"
    "uniform vec4 u_effectColor;\n"
    "uniform vec4 u_textColor;\n"
    "void main() {\n"
    "    vec4 sample = texture2D(CC_Texture0, v_texCoord);\n"
    "    float fontAlpha = sample.a;\n"
    "    float outlineAlpha = sample.r;\n"
    "    vec4 color = u_textColor * fontAlpha + u_effectColor * (1.0 - fontAlpha);\n"
    "    gl_FragColor = v_fragmentColor * vec4(color.rgb, max(fontAlpha, outlineAlpha) * "
    "color.a);\n"
    "}\n";

// Rec. 709 luminance weights: white (1, 1, 1) gives grey 1.0, and pure green gives 0.7152; the
// texel's own alpha is kept.
const char kGrayScaleFrag[] =
    "varying lowp vec4 v_fragmentColor;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() {\n"
    "    vec4 c = texture2D(CC_Texture0, v_texCoord);\n"
    "    float grey = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));\n"
    "    gl_FragColor = v_fragmentColor * vec4(grey, grey, grey, c.a);\n"
    "}\n";

}  // namespace

const std::vector<BuiltInShader>& builtInShaders() {
    // Built once, on the first call, and never changed afterwards, so the pointers
    // findBuiltInShader returns stay valid for the rest of the run. The _noMVP and _NoMV entries
    // share a fragment source with their MVP twins and differ only in the matrix.
    static const std::vector<BuiltInShader> shaders = {
        {"ShaderPositionTextureColor", TEXTURE_COLOR_VERT("CC_MVPMatrix"), kTextureColorFrag},
        {"ShaderPositionTextureColor_noMVP", TEXTURE_COLOR_VERT("CC_PMatrix"), kTextureColorFrag},
        {"ShaderPositionTextureColorAlphaTest", TEXTURE_COLOR_VERT("CC_MVPMatrix"), kAlphaTestFrag},
        {"ShaderPositionTextureColorAlphaTest_NoMV", TEXTURE_COLOR_VERT("CC_PMatrix"),
         kAlphaTestFrag},
        {"ShaderPositionColor", COLOR_VERT("CC_MVPMatrix"), kColorFrag},
        {"ShaderPositionColor_noMVP", COLOR_VERT("CC_PMatrix"), kColorFrag},
        {"ShaderPositionTexture", kTextureVert, kTextureFrag},
        {"ShaderPositionTexture_uColor", kTextureVert, kTextureUColorFrag},
        {"ShaderPositionTextureA8Color", TEXTURE_COLOR_VERT("CC_MVPMatrix"), kA8ColorFrag},
        {"ShaderPosition_uColor", kUColorVert, kUColorFrag},
        {"ShaderPositionLengthTextureColor", TEXTURE_COLOR_VERT("CC_MVPMatrix"),
         kLengthTextureColorFrag},
        {"ShaderLabelNormal", TEXTURE_COLOR_VERT("CC_MVPMatrix"), kLabelNormalFrag},
        {"ShaderLabelOutline", TEXTURE_COLOR_VERT("CC_MVPMatrix"), kLabelOutlineFrag},
        {"ShaderUIGrayScale", TEXTURE_COLOR_VERT("CC_PMatrix"), kGrayScaleFrag},
    };
    return shaders;
}

const BuiltInShader* findBuiltInShader(const std::string& key) {
    // Linear scan comparing the key with each entry's C string; an unknown key gives null.
    for (const BuiltInShader& shader : builtInShaders())
        if (key == shader.key) return &shader;
    return nullptr;
}

}  // namespace cocos2d
