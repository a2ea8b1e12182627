// The global table "gl": OpenGL 2 calls for scripts. Object ids cross as plain numbers. Each
// entry checks all its arguments first (bindings/support/strict_arguments.h), makes sure a
// context is current, then calls GL once. Script arrays handed to GL are checked against what
// the call reads or writes (counts times components, image sizes under the pixel-store
// settings): a short array is refused with the entry's failure text, never read past its end.

#include <GL/glew.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "bindings/opengl/gl_table.h"
#include "bindings/support/strict_arguments.h"
#include "host/tolua/tolua_runtime.h"
#include "renderer/ccGLStateCache.h"

namespace {

using bindings::raise_strict;
using bindings::strict_bytes;
using bindings::strict_floats;
using bindings::strict_ints;

// Every entry starts here. The argument kinds are checked before a GL context is required, so a
// wrong call is refused the same way whether or not a context exists yet. All reads of arguments
// and all GL calls come after this.
void args(lua_State* L, const char* kinds, const char* gl_name) {
    bindings::check_strict(L, kinds, gl_name);
    bindings::require_gl_context(L);
}

// Argument readers that convert one checked stack slot to the GL type. They read slots that args()
// has already matched against its kinds string.
GLuint u(lua_State* L, int i) { return bindings::strict_unsigned(L, i); }
GLint i32(lua_State* L, int i) { return bindings::strict_int(L, i); }
GLfloat f(lua_State* L, int i) { return bindings::strict_float(L, i); }
// A numeric argument becomes a GL boolean: 0 gives GL_FALSE and any other number, such as 2 or -1,
// gives GL_TRUE.
GLboolean flag(lua_State* L, int i) { return i32(L, i) != 0 ? GL_TRUE : GL_FALSE; }
// Used for arguments whose kind letter is 'b'; the truth test is left to strict_truth rather than
// to a number comparison.
GLboolean truth(lua_State* L, int i) { return bindings::strict_truth(L, i) ? GL_TRUE : GL_FALSE; }
const char* s(lua_State* L, int i) { return bindings::strict_string(L, i); }

// Returns 1, the count of Lua results, so an entry can end with "return push_number(...)".
int push_number(lua_State* L, double v) {
    lua_pushnumber(L, v);
    return 1;
}

int push_boolean(lua_State* L, bool v) {
    lua_pushboolean(L, v);
    return 1;
}

// Builds a Lua sequence indexed from 1. Each value goes through double, so GLuint ids and bytes
// arrive as plain script numbers.
template <class T>
int push_array(lua_State* L, const T* values, size_t n) {
    lua_createtable(L, static_cast<int>(n), 0);
    for (size_t k = 0; k < n; ++k) {
        lua_pushnumber(L, static_cast<double>(values[k]));
        lua_rawseti(L, -2, static_cast<int>(k + 1));
    }
    return 1;
}

// Refuses an array shorter than the call needs.
void need(lua_State* L, long long have, long long wanted, const char* gl_name) {
    // Compared as long long so products such as count times components, or image sizes up to the
    // 2^62 cap, are not cut to int before the test.
    if (wanted > have) raise_strict(L, gl_name);
}

// --- image sizes --------------------------------------------------------------------------

long long components(GLenum format) {
    // Counts components per pixel for the byte-size check. Depth, stencil and depth-stencil are
    // counted as one component; packed types are sized whole in pixel_bytes.
    switch (format) {
        case GL_RED:
        case GL_GREEN:
        case GL_BLUE:
        case GL_ALPHA:
        case GL_LUMINANCE:
        case GL_DEPTH_COMPONENT:
        case GL_STENCIL_INDEX:
        case GL_DEPTH_STENCIL:
            return 1;
        case GL_LUMINANCE_ALPHA:
        case GL_RG:
            return 2;
        case GL_RGB:
        case GL_BGR:
            return 3;
        default:
            return 4;  // RGBA, BGRA, and anything unknown counted at its widest
    }
}

// Bytes per pixel. Plain types scale with the component count: GL_SHORT with GL_RGB is 2 x 3 = 6
// bytes. Packed types are one fixed size whatever the format.
long long pixel_bytes(GLenum format, GLenum type) {
    switch (type) {
        case GL_UNSIGNED_BYTE:
        case GL_BYTE:
            return components(format);
        case GL_UNSIGNED_SHORT:
        case GL_SHORT:
        case GL_HALF_FLOAT:
            return 2 * components(format);
        // These packed types hold the whole pixel in 16 bits, so GL_RGB with
        // GL_UNSIGNED_SHORT_5_6_5 is 2 bytes, not 6.
        case GL_UNSIGNED_SHORT_5_6_5:
        case GL_UNSIGNED_SHORT_5_6_5_REV:
        case GL_UNSIGNED_SHORT_4_4_4_4:
        case GL_UNSIGNED_SHORT_4_4_4_4_REV:
        case GL_UNSIGNED_SHORT_5_5_5_1:
        case GL_UNSIGNED_SHORT_1_5_5_5_REV:
            return 2;
        case GL_UNSIGNED_INT_8_8_8_8:
        case GL_UNSIGNED_INT_8_8_8_8_REV:
        case GL_UNSIGNED_INT_10_10_10_2:
        case GL_UNSIGNED_INT_2_10_10_10_REV:
        case GL_UNSIGNED_INT_24_8:
        case GL_UNSIGNED_INT_10F_11F_11F_REV:
        case GL_UNSIGNED_INT_5_9_9_9_REV:
            return 4;
        case GL_FLOAT_32_UNSIGNED_INT_24_8_REV:
            return 8;
        default:
            return 4 * components(format);  // int, float, and anything unknown
    }
}

// The bytes a width x height image occupies in client memory under the pack (readPixels) or
// unpack (uploads) settings: row length, alignment and skipped rows and pixels. Counted in
// doubles (exact below 2^53) and capped at 2^62: the product of a huge rectangle's sides must not
// wrap round to a size a short array passes.
long long image_bytes(GLenum format, GLenum type, GLint width, GLint height, bool pack) {
    // A zero or negative side needs no bytes, so need() then passes any array length.
    if (width <= 0 || height <= 0) return 0;
    // Starting values, used for any query that leaves its output untouched. A row length of 0
    // means rows are exactly width pixels long.
    GLint row_length = 0, alignment = 4, skip_rows = 0, skip_pixels = 0;
    glGetIntegerv(pack ? GL_PACK_ROW_LENGTH : GL_UNPACK_ROW_LENGTH, &row_length);
    glGetIntegerv(pack ? GL_PACK_ALIGNMENT : GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(pack ? GL_PACK_SKIP_ROWS : GL_UNPACK_SKIP_ROWS, &skip_rows);
    glGetIntegerv(pack ? GL_PACK_SKIP_PIXELS : GL_UNPACK_SKIP_PIXELS, &skip_pixels);
    const long long bpp = pixel_bytes(format, type);
    const long long row_pixels = row_length > 0 ? row_length : width;
    // An alignment below 1 is raised to 1 so the stride division below cannot divide by zero.
    const long long align = std::max(alignment, 1);
    // Each row is padded up to the alignment. For example, GL_RGB with GL_UNSIGNED_BYTE, width 5
    // and alignment 4: 5 x 3 = 15 bytes, (15 + 3) / 4 x 4 = 16 bytes per row.
    const long long stride = (row_pixels * bpp + align - 1) / align * align;
    // The skipped rows and all rows but the last take a full stride; the last row takes only its
    // skipped and used pixels. Continuing the example with height 3 and no skips: 2 x 16 + 5 x 3 =
    // 47 bytes.
    const double bytes = (static_cast<double>(std::max(skip_rows, 0)) + height - 1) * stride +
                         (static_cast<double>(std::max(skip_pixels, 0)) + width) * bpp;
    constexpr long long kCap = 1LL << 62;
    // Anything at or past the cap is reported as the cap, which no script array length reaches, so
    // the need() check refuses it.
    return bytes < static_cast<double>(kCap) ? static_cast<long long>(bytes) : kCap;
}

// --- entries ------------------------------------------------------------------------------

// A piece ends at ' ' or ',' or the end; the character right after a cut is never a separator.
int getSupportedExtensions(lua_State* L) {
    args(L, "", "glGetSupportedExtensions");
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // A null extension string gives an empty text, and the loop then returns an empty table.
    const std::string all = text ? text : "";
    lua_newtable(L);
    int count = 0;
    size_t start = 0;
    // Runs one step past the end so the last piece is flushed. For "GL_A GL_B", the space at 4
    // pushes "GL_A" and sets start to 5; the end at 9 pushes "GL_B".
    for (size_t k = 0; k <= all.size(); ++k) {
        const bool end = k == all.size();
        // Only a separator or the end closes a piece. The k == start test keeps the character
        // right after a cut inside the next piece, even when it is a separator.
        if (!end && (k == start || (all[k] != ' ' && all[k] != ','))) continue;
        // An empty span, such as an empty text, adds nothing, so the count stays 0.
        if (k > start) {
            lua_pushlstring(L, all.data() + start, k - start);
            lua_rawseti(L, -2, ++count);
        }
        start = k + 1;
    }
    return 1;
}

// Entries that return nothing to the script end with return 0. Enumerations and ids are read as
// unsigned with u(); signed GL parameters are read with i32().
int activeTexture(lua_State* L) {
    args(L, "n", "glActiveTexture");
    glActiveTexture(u(L, 1));
    return 0;
}
int attachShader(lua_State* L) {
    args(L, "nn", "glAttachShader");
    glAttachShader(u(L, 1), u(L, 2));
    return 0;
}
int bindAttribLocation(lua_State* L) {
    args(L, "nns", "glBindAttribLocation");
    glBindAttribLocation(u(L, 1), u(L, 2), s(L, 3));
    return 0;
}
int bindBuffer(lua_State* L) {
    args(L, "nn", "glBindBuffer");
    glBindBuffer(u(L, 1), u(L, 2));
    return 0;
}
int bindFramebuffer(lua_State* L) {
    args(L, "nn", "glBindFramebuffer");
    glBindFramebuffer(u(L, 1), u(L, 2));
    return 0;
}
int bindRenderbuffer(lua_State* L) {
    args(L, "nn", "glBindRenderbuffer");
    glBindRenderbuffer(u(L, 1), u(L, 2));
    return 0;
}
int bindTexture(lua_State* L) {
    args(L, "nn", "glBindTexture");
    glBindTexture(u(L, 1), u(L, 2));
    return 0;
}
int blendColor(lua_State* L) {
    args(L, "nnnn", "glBlendColor");
    glBlendColor(f(L, 1), f(L, 2), f(L, 3), f(L, 4));
    return 0;
}
int blendEquation(lua_State* L) {
    args(L, "n", "glBlendEquation");
    glBlendEquation(u(L, 1));
    return 0;
}
int blendEquationSeparate(lua_State* L) {
    args(L, "nn", "glBlendEquationSeparate");
    glBlendEquationSeparate(u(L, 1), u(L, 2));
    return 0;
}
int blendFunc(lua_State* L) {
    args(L, "nn", "glBlendFunc");
    glBlendFunc(u(L, 1), u(L, 2));
    return 0;
}
int blendFuncSeparate(lua_State* L) {
    args(L, "nnnn", "glBlendFuncSeparate");
    glBlendFuncSeparate(u(L, 1), u(L, 2), u(L, 3), u(L, 4));
    return 0;
}

// The script gives n floats and GL gets n x 4 bytes. For example, n = 3 uploads 12 bytes.
int bufferData(lua_State* L) {
    args(L, "nntn", "glBufferData");
    const GLint n = i32(L, 2);
    const std::vector<float> data = strict_floats(L, 3, n, "glBufferData");
    glBufferData(u(L, 1), static_cast<GLsizeiptr>(n) * 4, data.data(), u(L, 4));
    return 0;
}

// The offset is also counted in floats: offset 2 with n = 4 writes bytes 8 to 23 of the bound
// buffer.
int bufferSubData(lua_State* L) {
    args(L, "nnnt", "glBufferSubData");
    const GLint n = i32(L, 3);
    const std::vector<float> data = strict_floats(L, 4, n, "glBufferSubData");
    glBufferSubData(u(L, 1), static_cast<GLintptr>(i32(L, 2)) * 4, static_cast<GLsizeiptr>(n) * 4,
                    data.data());
    return 0;
}

int checkFramebufferStatus(lua_State* L) {
    args(L, "n", "glCheckFramebufferStatus");
    return push_number(L, glCheckFramebufferStatus(u(L, 1)));
}
int clear(lua_State* L) {
    args(L, "n", "glClear");
    glClear(u(L, 1));
    return 0;
}
int clearColor(lua_State* L) {
    args(L, "nnnn", "glClearColor");
    glClearColor(f(L, 1), f(L, 2), f(L, 3), f(L, 4));
    return 0;
}

// GLEW leaves entry points the driver lacks as null pointers; without glClearDepthf, the
// double-precision glClearDepth is called with the same value.
int clearDepthf(lua_State* L) {
    args(L, "n", "glClearDepthf");
    if (glClearDepthf)
        glClearDepthf(f(L, 1));
    else
        glClearDepth(f(L, 1));
    return 0;
}

int clearStencil(lua_State* L) {
    args(L, "n", "glClearStencil");
    glClearStencil(i32(L, 1));
    return 0;
}
// Each mask is a number, read through flag(): 0 masks the channel off and any other number leaves
// it on.
int colorMask(lua_State* L) {
    args(L, "nnnn", "glColorMask");
    glColorMask(flag(L, 1), flag(L, 2), flag(L, 3), flag(L, 4));
    return 0;
}
int compileShader(lua_State* L) {
    args(L, "n", "glCompileShader");
    glCompileShader(u(L, 1));
    return 0;
}

// The compressed uploads pass the script's bytes; imageSize bytes must be there.
int compressedTexImage2D(lua_State* L) {
    // n is the table's length and imageSize is what GL reads. For example, imageSize 64 with n 32
    // is refused before any byte is read.
    args(L, "nnnnnnnnt", "glCompressedTexImage2D");
    const GLint image_size = i32(L, 7), n = i32(L, 8);
    need(L, n, image_size, "glCompressedTexImage2D");
    const std::vector<std::uint8_t> data =
        strict_bytes(L, 9, std::max(n, 1), "glCompressedTexImage2D");
    glCompressedTexImage2D(u(L, 1), i32(L, 2), u(L, 3), i32(L, 4), i32(L, 5), i32(L, 6), image_size,
                           data.data());
    return 0;
}

int compressedTexSubImage2D(lua_State* L) {
    args(L, "nnnnnnnnnt", "glCompressedTexSubImage2D");
    const GLint image_size = i32(L, 8), n = i32(L, 9);
    need(L, n, image_size, "glCompressedTexSubImage2D");
    const std::vector<std::uint8_t> data =
        strict_bytes(L, 10, std::max(n, 1), "glCompressedTexSubImage2D");
    glCompressedTexSubImage2D(u(L, 1), i32(L, 2), i32(L, 3), i32(L, 4), i32(L, 5), i32(L, 6),
                              u(L, 7), image_size, data.data());
    return 0;
}

int copyTexImage2D(lua_State* L) {
    args(L, "nnnnnnnn", "glCopyTexImage2D");
    glCopyTexImage2D(u(L, 1), i32(L, 2), u(L, 3), i32(L, 4), i32(L, 5), i32(L, 6), i32(L, 7),
                     i32(L, 8));
    return 0;
}

int copyTexSubImage2D(lua_State* L) {
    args(L, "nnnnnnnn", "glCopyTexSubImage2D");
    glCopyTexSubImage2D(u(L, 1), i32(L, 2), i32(L, 3), i32(L, 4), i32(L, 5), i32(L, 6), i32(L, 7),
                        i32(L, 8));
    return 0;
}

int createProgram(lua_State* L) {
    args(L, "", "glCreateProgram");
    return push_number(L, glCreateProgram());
}
int createShader(lua_State* L) {
    args(L, "n", "glCreateShader");
    return push_number(L, glCreateShader(u(L, 1)));
}
int cullFace(lua_State* L) {
    args(L, "n", "glCullFace");
    glCullFace(u(L, 1));
    return 0;
}

// GL deletes ids in arrays, so the single id is passed by the address of a local with a count of
// 1.
int deleteBuffer(lua_State* L) {
    args(L, "n", "glDeleteBuffers");
    const GLuint id = u(L, 1);
    glDeleteBuffers(1, &id);
    return 0;
}
int deleteFramebuffer(lua_State* L) {
    args(L, "n", "glDeleteFramebuffers");
    const GLuint id = u(L, 1);
    glDeleteFramebuffers(1, &id);
    return 0;
}
int deleteProgram(lua_State* L) {
    args(L, "n", "glDeleteProgram");
    glDeleteProgram(u(L, 1));
    return 0;
}
int deleteRenderbuffer(lua_State* L) {
    args(L, "n", "glDeleteRenderbuffers");
    const GLuint id = u(L, 1);
    glDeleteRenderbuffers(1, &id);
    return 0;
}
int deleteShader(lua_State* L) {
    args(L, "n", "glDeleteShader");
    glDeleteShader(u(L, 1));
    return 0;
}
int deleteTexture(lua_State* L) {
    args(L, "n", "glDeleteTextures");
    const GLuint id = u(L, 1);
    glDeleteTextures(1, &id);
    return 0;
}
int depthFunc(lua_State* L) {
    args(L, "n", "glDepthFunc");
    glDepthFunc(u(L, 1));
    return 0;
}
int depthMask(lua_State* L) {
    args(L, "n", "glDepthMask");
    glDepthMask(flag(L, 1));
    return 0;
}

int depthRangef(lua_State* L) {
    args(L, "nn", "glDepthRangef");
    if (glDepthRangef)
        glDepthRangef(f(L, 1), f(L, 2));
    else
        glDepthRange(f(L, 1), f(L, 2));
    return 0;
}

int detachShader(lua_State* L) {
    args(L, "nn", "glDetachShader");
    glDetachShader(u(L, 1), u(L, 2));
    return 0;
}
int disable(lua_State* L) {
    args(L, "n", "glDisable");
    glDisable(u(L, 1));
    return 0;
}
// Goes through the engine's state cache rather than GL directly, so the cache's record of enabled
// arrays stays the same as GL's.
int disableVertexAttribArray(lua_State* L) {
    args(L, "n", "glDisableVertexAttribArray");
    cocos2d::GL::setVertexAttribArrayEnabled(u(L, 1), false);
    return 0;
}
// Keeps a script's draw off the attribute arrays that read client memory, for its length. Only
// the engine's own drawing points arrays at client memory (a script's vertexAttribPointer takes
// buffer offsets), and that memory is stale once the engine's draw is done: a script's count or
// indices would read past it. Those arrays are disabled for the draw and enabled again after it,
// as the engine's state cache has them.
class ClientArraysOff {
public:
    // Looks at each attribute array. It turns off only those that are enabled with no buffer bound
    // (binding 0), which means they point at client memory.
    ClientArraysOff() {
        GLint arrays = 0;
        glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &arrays);
        // The count is clamped to 32 because the record of disabled arrays is a 32-bit mask;
        // arrays past 31 are not looked at.
        for (GLuint i = 0; i < static_cast<GLuint>(std::clamp(arrays, 0, 32)); ++i) {
            GLint enabled = 0, buffer = 0;
            glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
            if (!enabled) continue;
            glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
            // Arrays fed from a buffer object read through that buffer and are left on.
            if (buffer) continue;
            glDisableVertexAttribArray(i);
            _off |= 1u << i;
        }
    }
    // Turns back on exactly the arrays the constructor turned off, when the guard goes out of
    // scope after the draw call.
    ~ClientArraysOff() {
        for (GLuint i = 0; i < 32; ++i)
            if (_off & (1u << i)) glEnableVertexAttribArray(i);
    }
    // Copying is removed so only one guard re-enables a given set of arrays.
    ClientArraysOff(const ClientArraysOff&) = delete;
    ClientArraysOff& operator=(const ClientArraysOff&) = delete;

private:
    // Bit i is set when the constructor disabled array i.
    std::uint32_t _off = 0;
};

// The guard is built after args() and lives until return, so it covers only the glDrawArrays call.
int drawArrays(lua_State* L) {
    args(L, "nnn", "glDrawArrays");
    const ClientArraysOff client_arrays_off;
    glDrawArrays(u(L, 1), i32(L, 2), i32(L, 3));
    return 0;
}

template <class Index>
void draw_indices(lua_State* L, GLenum mode, GLsizei count, GLenum type, GLuint n) {
    // n has already been checked to fit an int and to be at least count.
    const std::vector<std::int32_t> read = strict_ints(L, 5, static_cast<int>(n), "glDrawElements");
    std::vector<Index> indices(read.size());
    // Each index is converted to the draw's index type by plain cast: as GLubyte, 300 becomes 44
    // and -1 becomes 255.
    std::transform(read.begin(), read.end(), indices.begin(),
                   [](std::int32_t v) { return static_cast<Index>(v); });
    // The indices are the script's: an element buffer left bound would turn the pointer into an
    // offset.
    GLint bound = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
    if (bound) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Built after the unbind, so its destructor re-enables the client arrays at function exit,
    // after the element buffer is restored.
    const ClientArraysOff client_arrays_off;
    glDrawElements(mode, count, type, indices.data());
    if (bound) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(bound));
}

// Indices from the script (n > 0, at least count of them) or from the bound element buffer.
int drawElements(lua_State* L) {
    args(L, "nnnnT", "glDrawElements");
    const GLenum mode = u(L, 1), type = u(L, 3);
    const GLsizei count = i32(L, 2);
    const GLuint n = u(L, 4);
    // An index type other than these three draws nothing and returns no error.
    if (type != GL_UNSIGNED_BYTE && type != GL_UNSIGNED_SHORT && type != GL_UNSIGNED_INT) return 0;
    // n of 0 means the indices come from the bound element buffer, starting at offset 0.
    if (n == 0) {
        GLint bound = 0;
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
        if (!bound)
            raise_strict(L, "glDrawElements");  // a null pointer would be read as client memory
        const ClientArraysOff client_arrays_off;
        glDrawElements(mode, count, type, nullptr);
        return 0;
    }
    // The largest int is the limit, so the cast to int in draw_indices keeps n unchanged.
    if (n > 0x7FFFFFFFu) raise_strict(L, "glDrawElements");
    // For example, count 6 with n 4 is refused; count 3 with n 6 draws from the first 3 indices.
    need(L, n, count, "glDrawElements");
    if (type == GL_UNSIGNED_BYTE)
        draw_indices<GLubyte>(L, mode, count, type, n);
    else if (type == GL_UNSIGNED_SHORT)
        draw_indices<GLushort>(L, mode, count, type, n);
    else
        draw_indices<GLuint>(L, mode, count, type, n);
    return 0;
}

int enable(lua_State* L) {
    args(L, "n", "glEnable");
    glEnable(u(L, 1));
    return 0;
}
// Uses the engine's state cache, like disableVertexAttribArray.
int enableVertexAttribArray(lua_State* L) {
    args(L, "n", "glEnableVertexAttribArray");
    cocos2d::GL::setVertexAttribArrayEnabled(u(L, 1), true);
    return 0;
}
int finish(lua_State* L) {
    args(L, "", "glFinish");
    glFinish();
    return 0;
}
int flush(lua_State* L) {
    args(L, "", "glFlush");
    glFlush();
    return 0;
}

int framebufferRenderbuffer(lua_State* L) {
    args(L, "nnnn", "glFramebufferRenderbuffer");
    glFramebufferRenderbuffer(u(L, 1), u(L, 2), u(L, 3), u(L, 4));
    return 0;
}

int framebufferTexture2D(lua_State* L) {
    args(L, "nnnnn", "glFramebufferTexture2D");
    glFramebufferTexture2D(u(L, 1), u(L, 2), u(L, 3), u(L, 4), i32(L, 5));
    return 0;
}

int frontFace(lua_State* L) {
    args(L, "n", "glFrontFace");
    glFrontFace(u(L, 1));
    return 0;
}

// Generates one id and returns it as a number.
int createBuffer(lua_State* L) {
    args(L, "", "glGenBuffers");
    GLuint id = 0;
    glGenBuffers(1, &id);
    return push_number(L, id);
}
int createFramebuffer(lua_State* L) {
    args(L, "n", "glGenFramebuffers");
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    return push_number(L, id);
}
int createRenderbuffer(lua_State* L) {
    args(L, "n", "glGenRenderbuffers");
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    return push_number(L, id);
}
int createTexture(lua_State* L) {
    args(L, "", "glGenTextures");
    GLuint id = 0;
    glGenTextures(1, &id);
    return push_number(L, id);
}
int generateMipmap(lua_State* L) {
    args(L, "n", "glGenerateMipmap");
    glGenerateMipmap(u(L, 1));
    return 0;
}

// Size, type and name of an active attribute or uniform; a zero longest length still leaves
// room for the terminator.
template <bool Uniform>
int active_variable(lua_State* L, const char* gl_name) {
    args(L, "nn", gl_name);
    const GLuint program = u(L, 1), index = u(L, 2);
    GLint longest = 0;
    glGetProgramiv(program, Uniform ? GL_ACTIVE_UNIFORM_MAX_LENGTH : GL_ACTIVE_ATTRIBUTE_MAX_LENGTH,
                   &longest);
    // Sized from the longest-name query plus one. A longest length of 0 still gives a one-byte
    // buffer that holds the terminator, and the zero fill makes an unwritten name read as an empty
    // string.
    std::vector<GLchar> name(static_cast<size_t>(std::max(longest, 0)) + 1, 0);
    // These starting values are what the script gets back if GL does not write size or type.
    GLint size = -1;
    GLenum type = static_cast<GLenum>(-1);
    if (Uniform)
        glGetActiveUniform(program, index, static_cast<GLsizei>(name.size()), nullptr, &size, &type,
                           name.data());
    else
        glGetActiveAttrib(program, index, static_cast<GLsizei>(name.size()), nullptr, &size, &type,
                          name.data());
    lua_pushnumber(L, size);
    // The type goes back through GLint, so the -1 starting value reaches the script as -1 rather
    // than as a large unsigned number.
    lua_pushnumber(L, static_cast<GLint>(type));
    lua_pushstring(L, name.data());
    return 3;
}

int getActiveAttrib(lua_State* L) { return active_variable<false>(L, "glGetActiveAttrib"); }
int getActiveUniform(lua_State* L) { return active_variable<true>(L, "glGetActiveUniform"); }

int getAttachedShaders(lua_State* L) {
    args(L, "n", "glGetAttachedShaders");
    const GLuint program = u(L, 1);
    GLint count = 0;
    glGetProgramiv(program, GL_ATTACHED_SHADERS, &count);
    // One spare slot keeps the vector non-empty when the program has no shaders.
    std::vector<GLuint> shaders(static_cast<size_t>(std::max(count, 0)) + 1, 0);
    GLsizei got = 0;
    glGetAttachedShaders(program, std::max(count, 0), &got, shaders.data());
    // Returns as many ids as the attached-shader count says, in the order GL wrote them.
    return push_array(L, shaders.data(), static_cast<size_t>(std::max(count, 0)));
}

int getAttribLocation(lua_State* L) {
    args(L, "ns", "glGetAttribLocation");
    return push_number(L, glGetAttribLocation(u(L, 1), s(L, 2)));
}
int getError(lua_State* L) {
    args(L, "", "glGetError");
    return push_number(L, glGetError());
}

// A text of a program or shader: its length from query under length_name, the text from get.
template <class Query, class Get>
int object_text(lua_State* L, const char* gl_name, Query& query, GLenum length_name, Get& get) {
    args(L, "n", gl_name);
    const GLuint object = u(L, 1);
    GLint length = 0;
    query(object, length_name, &length);
    // The reported length is passed to GL as the buffer size, with one extra byte. The zero fill
    // means an object with no text, or a failed get, gives an empty string.
    std::vector<GLchar> text(static_cast<size_t>(std::max(length, 0)) + 1, 0);
    get(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
    lua_pushstring(L, text.data());
    return 1;
}

int getProgramInfoLog(lua_State* L) {
    return object_text(L, "glGetProgramInfoLog", glGetProgramiv, GL_INFO_LOG_LENGTH,
                       glGetProgramInfoLog);
}
int getShaderInfoLog(lua_State* L) {
    return object_text(L, "glGetShaderInfoLog", glGetShaderiv, GL_INFO_LOG_LENGTH,
                       glGetShaderInfoLog);
}
int getShaderSource(lua_State* L) {
    return object_text(L, "glGetShaderSource", glGetShaderiv, GL_SHADER_SOURCE_LENGTH,
                       glGetShaderSource);
}

// One answer of a query; queries answering more than one value get room for all of them.
template <class T, class Query>
int first_answer(lua_State* L, const char* gl_name, Query& query) {
    args(L, "nn", gl_name);
    // Four slots leave room for queries that write up to four values, such as a texture's border
    // color; only the first is returned.
    T values[4] = {};
    query(u(L, 1), u(L, 2), values);
    return push_number(L, values[0]);
}

int getProgramParameter(lua_State* L) {
    return first_answer<GLint>(L, "glGetProgramiv", glGetProgramiv);
}
int getShaderParameter(lua_State* L) {
    return first_answer<GLint>(L, "glGetShaderiv", glGetShaderiv);
}
int getTexParameter(lua_State* L) {
    return first_answer<GLfloat>(L, "glGetTexParameterfv", glGetTexParameterfv);
}

int getUniformLocation(lua_State* L) {
    args(L, "ns", "glGetUniformLocation");
    return push_number(L, glGetUniformLocation(u(L, 1), s(L, 2)));
}

// The type of the uniform at a location: the active uniform whose location (or, for an array,
// the location of one of its elements) it is; GL_NONE when none is.
GLenum uniform_type_at(GLuint program, GLint location) {
    // Finds the uniform by checking every active uniform, and for arrays every element, one
    // location lookup at a time.
    GLint count = 0, longest = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    std::vector<GLchar> name(static_cast<size_t>(std::max(longest, 0)) + 1, 0);
    for (GLint index = 0; index < count; ++index) {
        GLint size = 0;
        GLenum type = GL_NONE;
        glGetActiveUniform(program, static_cast<GLuint>(index), static_cast<GLsizei>(name.size()),
                           nullptr, &size, &type, name.data());
        std::string base = name.data();
        // Array uniforms are reported with a "[0]" suffix. It is cut so the name of each element
        // can be built from the base.
        if (base.size() > 3 && base.compare(base.size() - 3, 3, "[0]") == 0)
            base.resize(base.size() - 3);
        // For example, "lights[0]" with size 3 tries lights[0], lights[1] and lights[2]; a single
        // uniform (size 1) tries only its own name.
        for (GLint element = 0; element < std::max(size, 1); ++element) {
            const std::string element_name =
                size > 1 ? base + "[" + std::to_string(element) + "]" : base;
            if (glGetUniformLocation(program, element_name.c_str()) == location) return type;
        }
    }
    return GL_NONE;
}

int getUniform(lua_State* L) {
    args(L, "nn", "glGetUniformfv");
    const GLuint program = u(L, 1);
    const GLint location = i32(L, 2);
    int floats = 0, ints = 0;
    // Decides how many values the location holds. GL_FLOAT_MAT2 is 4 floats, GL_FLOAT_MAT3 is 9
    // and GL_FLOAT_MAT4 is 16.
    switch (uniform_type_at(program, location)) {
        case GL_FLOAT:
            floats = 1;
            break;
        case GL_FLOAT_VEC2:
            floats = 2;
            break;
        case GL_FLOAT_VEC3:
            floats = 3;
            break;
        case GL_FLOAT_VEC4:
        case GL_FLOAT_MAT2:
            floats = 4;
            break;
        case GL_FLOAT_MAT3:
            floats = 9;
            break;
        case GL_FLOAT_MAT4:
            floats = 16;
            break;
        case GL_INT:
            ints = 1;
            break;
        case GL_INT_VEC2:
            ints = 2;
            break;
        case GL_INT_VEC3:
            ints = 3;
            break;
        case GL_INT_VEC4:
            ints = 4;
            break;
        default:
            // Locations whose type is not listed, or that match no active uniform (GL_NONE), are
            // refused.
            raise_strict(L, "glGetUniformfv");
    }
    if (floats) {
        // Sixteen slots hold the largest case, a 4 x 4 matrix; only the first `floats` of them go
        // back to the script.
        GLfloat values[16] = {};
        glGetUniformfv(program, location, values);
        return push_array(L, values, static_cast<size_t>(floats));
    }
    GLint values[4] = {};
    glGetUniformiv(program, location, values);
    return push_array(L, values, static_cast<size_t>(ints));
}

int hint(lua_State* L) {
    args(L, "nn", "glHint");
    glHint(u(L, 1), u(L, 2));
    return 0;
}
int isBuffer(lua_State* L) {
    args(L, "n", "glIsBuffer");
    return push_boolean(L, glIsBuffer(u(L, 1)));
}
int isEnabled(lua_State* L) {
    args(L, "n", "glIsEnabled");
    return push_boolean(L, glIsEnabled(u(L, 1)));
}
int isFramebuffer(lua_State* L) {
    args(L, "n", "glIsFramebuffer");
    return push_boolean(L, glIsFramebuffer(u(L, 1)));
}
int isProgram(lua_State* L) {
    args(L, "n", "glIsProgram");
    return push_boolean(L, glIsProgram(u(L, 1)));
}
int isRenderbuffer(lua_State* L) {
    args(L, "n", "glIsRenderbuffer");
    return push_boolean(L, glIsRenderbuffer(u(L, 1)));
}
int isShader(lua_State* L) {
    args(L, "n", "glIsShader");
    return push_boolean(L, glIsShader(u(L, 1)));
}
int isTexture(lua_State* L) {
    args(L, "n", "glIsTexture");
    return push_boolean(L, glIsTexture(u(L, 1)));
}
int lineWidth(lua_State* L) {
    args(L, "n", "glLineWidth");
    glLineWidth(f(L, 1));
    return 0;
}
int linkProgram(lua_State* L) {
    args(L, "n", "glLinkProgram");
    glLinkProgram(u(L, 1));
    return 0;
}
int pixelStorei(lua_State* L) {
    args(L, "nn", "glPixelStorei");
    glPixelStorei(u(L, 1), i32(L, 2));
    return 0;
}
int polygonOffset(lua_State* L) {
    args(L, "nn", "glPolygonOffset");
    glPolygonOffset(f(L, 1), f(L, 2));
    return 0;
}

// n bytes come back; they must hold the whole rectangle in the format asked for.
int readPixels(lua_State* L) {
    args(L, "nnnnnnn", "glReadPixels");
    const GLint width = i32(L, 3), height = i32(L, 4), n = i32(L, 7);
    const GLenum format = u(L, 5), type = u(L, 6);
    need(L, n, image_bytes(format, type, width, height, true), "glReadPixels");
    // The check against the pack settings comes first, so GL writes no more than n bytes. At least
    // one byte is allocated even when n is 0.
    std::vector<GLubyte> bytes(static_cast<size_t>(std::max(n, 1)), 0);
    glReadPixels(i32(L, 1), i32(L, 2), width, height, format, type, bytes.data());
    // Returns n numbers, one per byte, in GL's row order.
    return push_array(L, bytes.data(), static_cast<size_t>(std::max(n, 0)));
}

int releaseShaderCompiler(lua_State* L) {
    args(L, "", "glReleaseShaderCompiler");
    // Treated as optional: when the entry point is absent, the call does nothing.
    if (glReleaseShaderCompiler) glReleaseShaderCompiler();
    return 0;
}

int renderbufferStorage(lua_State* L) {
    args(L, "nnnn", "glRenderbufferStorage");
    glRenderbufferStorage(u(L, 1), u(L, 2), i32(L, 3), i32(L, 4));
    return 0;
}

int sampleCoverage(lua_State* L) {
    args(L, "nn", "glSampleCoverage");
    glSampleCoverage(f(L, 1), flag(L, 2));
    return 0;
}
int scissor(lua_State* L) {
    args(L, "nnnn", "glScissor");
    glScissor(i32(L, 1), i32(L, 2), i32(L, 3), i32(L, 4));
    return 0;
}

int shaderSource(lua_State* L) {
    args(L, "ns", "glShaderSource");
    const GLchar* source = s(L, 2);
    glShaderSource(static_cast<GLuint>(i32(L, 1)), 1, &source, nullptr);
    return 0;
}

int stencilFunc(lua_State* L) {
    args(L, "nnn", "glStencilFunc");
    glStencilFunc(u(L, 1), i32(L, 2), u(L, 3));
    return 0;
}
int stencilFuncSeparate(lua_State* L) {
    args(L, "nnnn", "glStencilFuncSeparate");
    glStencilFuncSeparate(u(L, 1), u(L, 2), i32(L, 3), u(L, 4));
    return 0;
}
int stencilMask(lua_State* L) {
    args(L, "n", "glStencilMask");
    glStencilMask(u(L, 1));
    return 0;
}
int stencilMaskSeparate(lua_State* L) {
    args(L, "nn", "glStencilMaskSeparate");
    glStencilMaskSeparate(u(L, 1), u(L, 2));
    return 0;
}
int stencilOp(lua_State* L) {
    args(L, "nnn", "glStencilOp");
    glStencilOp(u(L, 1), u(L, 2), u(L, 3));
    return 0;
}
int stencilOpSeparate(lua_State* L) {
    args(L, "nnnn", "glStencilOpSeparate");
    glStencilOpSeparate(u(L, 1), u(L, 2), u(L, 3), u(L, 4));
    return 0;
}

// n = 0 allocates the texture without data; otherwise the n bytes must cover the image.
int texImage2D(lua_State* L) {
    args(L, "nnnnnnnnnt", "glTexImage2D");
    const GLint width = i32(L, 4), height = i32(L, 5);
    const GLenum format = u(L, 7), type = u(L, 8);
    const GLuint n = u(L, 9);
    // Over the largest int, the byte count could not be passed to strict_bytes as an int.
    if (n > 0x7FFFFFFFu) raise_strict(L, "glTexImage2D");
    std::vector<std::uint8_t> pixels;
    // Only a call with data is size-checked against the unpack settings. With n = 0, GL gets a
    // null pointer and only allocates the texture.
    if (n > 0) {
        need(L, n, image_bytes(format, type, width, height, false), "glTexImage2D");
        pixels = strict_bytes(L, 10, static_cast<int>(n), "glTexImage2D");
    }
    glTexImage2D(u(L, 1), i32(L, 2), i32(L, 3), width, height, i32(L, 6), format, type,
                 n > 0 ? pixels.data() : nullptr);
    return 0;
}

int texParameterf(lua_State* L) {
    args(L, "nnn", "glTexParameterf");
    glTexParameterf(u(L, 1), u(L, 2), f(L, 3));
    return 0;
}
int texParameteri(lua_State* L) {
    args(L, "nnn", "glTexParameteri");
    glTexParameteri(u(L, 1), u(L, 2), i32(L, 3));
    return 0;
}

// Uploads the script's bytes (a table after n; without one, n zero bytes) to the rectangle and
// returns the bytes uploaded.
int texSubImage2D(lua_State* L) {
    args(L, "nnnnnnnnnT", "glTexSubImage2D");
    const GLint width = i32(L, 5), height = i32(L, 6);
    const GLenum format = u(L, 7), type = u(L, 8);
    const GLuint n = u(L, 9);
    // Same limit as texImage2D, so the cast to int below keeps n unchanged.
    if (n > 0x7FFFFFFFu) raise_strict(L, "glTexSubImage2D");
    // Unlike texImage2D, n = 0 is only accepted when the rectangle has zero area, because
    // image_bytes is then 0.
    need(L, n, image_bytes(format, type, width, height, false), "glTexSubImage2D");
    std::vector<std::uint8_t> pixels =
        strict_bytes(L, 10, static_cast<int>(std::max(n, 1u)), "glTexSubImage2D");
    glTexSubImage2D(u(L, 1), i32(L, 2), i32(L, 3), i32(L, 4), width, height, format, type,
                    pixels.data());
    // Returns n numbers; for n = 0 this is an empty table.
    return push_array(L, pixels.data(), n);
}

// --- uniforms and vertex attributes -------------------------------------------------------

// location, count, n, values: GL reads count x Components values.
// The GL entry points are read when called: the context (and with it the loaded entry points)
// may first come into being in args().
template <class T, int Components, class Setter>
int uniform_vector(lua_State* L, Setter& setter, const char* gl_name) {
    args(L, "nnnt", gl_name);
    const GLint count = i32(L, 2), n = i32(L, 3);
    // For example, glUniform2fv with count 3 needs n of at least 6; the product is taken in long
    // long.
    need(L, n, static_cast<long long>(count) * Components, gl_name);
    std::vector<T> values;
    // The value type is fixed at compile time, so floats are read for the fv setters and ints for
    // the iv setters.
    if constexpr (std::is_same_v<T, GLfloat>)
        values = strict_floats(L, 4, std::max(n, 1), gl_name);
    else
        values = strict_ints(L, 4, std::max(n, 1), gl_name);
    setter(i32(L, 1), count, values.data());
    return 0;
}

// location, transpose, n, values: one Side x Side matrix.
template <int Side, class Setter>
int uniform_matrix(lua_State* L, Setter& setter, const char* kinds, const char* gl_name) {
    args(L, kinds, gl_name);
    const GLint n = i32(L, 3);
    // Exactly one matrix is set per call: 4, 9 or 16 values for sides 2, 3 or 4.
    need(L, n, Side * Side, gl_name);
    const std::vector<float> values = strict_floats(L, 4, n, gl_name);
    // The kinds string decides how transpose is read: for 'b' (the 4 x 4 entry) it is a truth
    // value, otherwise it is a number read through flag().
    const GLboolean transpose = kinds[1] == 'b' ? truth(L, 2) : flag(L, 2);
    setter(i32(L, 1), 1, transpose, values.data());
    return 0;
}

// index, n, values: GL reads Components values.
template <int Components, class Setter>
int vertex_attrib_vector(lua_State* L, Setter& setter, const char* gl_name) {
    args(L, "nnt", gl_name);
    const GLint n = i32(L, 2);
    // Needs at least Components values in n; for example, vertexAttrib3fv with n 2 is refused.
    need(L, n, Components, gl_name);
    const std::vector<float> values = strict_floats(L, 3, n, gl_name);
    setter(static_cast<GLuint>(i32(L, 1)), values.data());
    return 0;
}

int uniform1f(lua_State* L) {
    args(L, "nn", "glUniform1f");
    glUniform1f(i32(L, 1), f(L, 2));
    return 0;
}
int uniform1fv(lua_State* L) { return uniform_vector<GLfloat, 1>(L, glUniform1fv, "glUniform1fv"); }
int uniform1i(lua_State* L) {
    args(L, "nn", "glUniform1i");
    glUniform1i(i32(L, 1), i32(L, 2));
    return 0;
}
int uniform1iv(lua_State* L) { return uniform_vector<GLint, 1>(L, glUniform1iv, "glUniform1iv"); }
int uniform2f(lua_State* L) {
    args(L, "nnn", "glUniform2f");
    glUniform2f(i32(L, 1), f(L, 2), f(L, 3));
    return 0;
}
int uniform2fv(lua_State* L) { return uniform_vector<GLfloat, 2>(L, glUniform2fv, "glUniform2fv"); }
int uniform2i(lua_State* L) {
    args(L, "nnn", "glUniform2i");
    glUniform2i(i32(L, 1), i32(L, 2), i32(L, 3));
    return 0;
}
int uniform2iv(lua_State* L) { return uniform_vector<GLint, 2>(L, glUniform2iv, "glUniform2iv"); }
int uniform3f(lua_State* L) {
    args(L, "nnnn", "glUniform3f");
    glUniform3f(i32(L, 1), f(L, 2), f(L, 3), f(L, 4));
    return 0;
}
int uniform3fv(lua_State* L) { return uniform_vector<GLfloat, 3>(L, glUniform3fv, "glUniform3fv"); }
int uniform3i(lua_State* L) {
    args(L, "nnnn", "glUniform3i");
    glUniform3i(i32(L, 1), i32(L, 2), i32(L, 3), i32(L, 4));
    return 0;
}
int uniform3iv(lua_State* L) { return uniform_vector<GLint, 3>(L, glUniform3iv, "glUniform3iv"); }
int uniform4f(lua_State* L) {
    args(L, "nnnnn", "glUniform4f");
    glUniform4f(i32(L, 1), f(L, 2), f(L, 3), f(L, 4), f(L, 5));
    return 0;
}
int uniform4fv(lua_State* L) { return uniform_vector<GLfloat, 4>(L, glUniform4fv, "glUniform4fv"); }
int uniform4i(lua_State* L) {
    args(L, "nnnnn", "glUniform4i");
    glUniform4i(i32(L, 1), i32(L, 2), i32(L, 3), i32(L, 4), i32(L, 5));
    return 0;
}
int uniform4iv(lua_State* L) { return uniform_vector<GLint, 4>(L, glUniform4iv, "glUniform4iv"); }
int uniformMatrix2fv(lua_State* L) {
    return uniform_matrix<2>(L, glUniformMatrix2fv, "nnnt", "glUniformMatrix2fv");
}
int uniformMatrix3fv(lua_State* L) {
    return uniform_matrix<3>(L, glUniformMatrix3fv, "nnnt", "glUniformMatrix3fv");
}
int uniformMatrix4fv(lua_State* L) {
    return uniform_matrix<4>(L, glUniformMatrix4fv, "nbnt", "glUniformMatrix4fv");
}
int useProgram(lua_State* L) {
    args(L, "n", "glUseProgram");
    glUseProgram(u(L, 1));
    return 0;
}
int validateProgram(lua_State* L) {
    args(L, "n", "glValidateProgram");
    glValidateProgram(u(L, 1));
    return 0;
}
int vertexAttrib1f(lua_State* L) {
    args(L, "nn", "glVertexAttrib1f");
    glVertexAttrib1f(u(L, 1), f(L, 2));
    return 0;
}
int vertexAttrib1fv(lua_State* L) {
    return vertex_attrib_vector<1>(L, glVertexAttrib1fv, "glVertexAttrib1fv");
}
int vertexAttrib2f(lua_State* L) {
    args(L, "nnn", "glVertexAttrib2f");
    glVertexAttrib2f(u(L, 1), f(L, 2), f(L, 3));
    return 0;
}
int vertexAttrib2fv(lua_State* L) {
    return vertex_attrib_vector<2>(L, glVertexAttrib2fv, "glVertexAttrib2fv");
}
int vertexAttrib3f(lua_State* L) {
    args(L, "nnnn", "glVertexAttrib3f");
    glVertexAttrib3f(u(L, 1), f(L, 2), f(L, 3), f(L, 4));
    return 0;
}
int vertexAttrib3fv(lua_State* L) {
    return vertex_attrib_vector<3>(L, glVertexAttrib3fv, "glVertexAttrib3fv");
}
int vertexAttrib4f(lua_State* L) {
    args(L, "nnnnn", "glVertexAttrib4f");
    glVertexAttrib4f(u(L, 1), f(L, 2), f(L, 3), f(L, 4), f(L, 5));
    return 0;
}
int vertexAttrib4fv(lua_State* L) {
    return vertex_attrib_vector<4>(L, glVertexAttrib4fv, "glVertexAttrib4fv");
}

// The offset is into the bound array buffer; without one GL would take it for client memory.
int vertexAttribPointer(lua_State* L) {
    args(L, "nnnbnn", "glVertexAttribPointer");
    GLint bound = 0;
    // Checked first: with no array buffer bound, the offset would be taken as a client memory
    // address.
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    if (!bound) raise_strict(L, "glVertexAttribPointer");
    // The offset is read as a 32-bit int, reinterpreted as unsigned and widened, so 16 becomes the
    // pointer value 16 and -1 becomes 0xFFFFFFFF.
    const auto offset = static_cast<std::uintptr_t>(static_cast<std::uint32_t>(i32(L, 6)));
    glVertexAttribPointer(u(L, 1), i32(L, 2), u(L, 3), truth(L, 4), i32(L, 5),
                          reinterpret_cast<const void*>(offset));
    return 0;
}

int viewport(lua_State* L) {
    args(L, "nnnn", "glViewport");
    glViewport(i32(L, 1), i32(L, 2), i32(L, 3), i32(L, 4));
    return 0;
}
int glEnableVertexAttribs(lua_State* L) {
    args(L, "n", "glEnableVertexAttribs");
    // The mask goes to the engine's state cache as 32 bits; a negative number keeps its bit
    // pattern.
    cocos2d::GL::enableVertexAttribs(static_cast<std::uint32_t>(i32(L, 1)));
    return 0;
}

// Each pair holds the name the script sees and the function that runs. Several names begin with an
// underscore, and those are the names registered.
const luaL_Reg kEntries[] = {
    {"getSupportedExtensions", getSupportedExtensions},
    {"activeTexture", activeTexture},
    {"_attachShader", attachShader},
    {"_bindAttribLocation", bindAttribLocation},
    {"_bindBuffer", bindBuffer},
    {"_bindFramebuffer", bindFramebuffer},
    {"_bindRenderbuffer", bindRenderbuffer},
    {"_bindTexture", bindTexture},
    {"blendColor", blendColor},
    {"blendEquation", blendEquation},
    {"blendEquationSeparate", blendEquationSeparate},
    {"blendFunc", blendFunc},
    {"blendFuncSeparate", blendFuncSeparate},
    {"bufferData", bufferData},
    {"bufferSubData", bufferSubData},
    {"checkFramebufferStatus", checkFramebufferStatus},
    {"clear", clear},
    {"clearColor", clearColor},
    {"clearDepthf", clearDepthf},
    {"clearStencil", clearStencil},
    {"colorMask", colorMask},
    {"_compileShader", compileShader},
    {"compressedTexImage2D", compressedTexImage2D},
    {"compressedTexSubImage2D", compressedTexSubImage2D},
    {"copyTexImage2D", copyTexImage2D},
    {"copyTexSubImage2D", copyTexSubImage2D},
    {"_createProgram", createProgram},
    {"_createShader", createShader},
    {"cullFace", cullFace},
    {"_deleteBuffer", deleteBuffer},
    {"_deleteFramebuffer", deleteFramebuffer},
    {"_deleteProgram", deleteProgram},
    {"_deleteRenderbuffer", deleteRenderbuffer},
    {"_deleteShader", deleteShader},
    {"_deleteTexture", deleteTexture},
    {"depthFunc", depthFunc},
    {"depthMask", depthMask},
    {"depthRangef", depthRangef},
    {"detachShader", detachShader},
    {"disable", disable},
    {"disableVertexAttribArray", disableVertexAttribArray},
    {"drawArrays", drawArrays},
    {"drawElements", drawElements},
    {"enable", enable},
    {"enableVertexAttribArray", enableVertexAttribArray},
    {"finish", finish},
    {"flush", flush},
    {"framebufferRenderbuffer", framebufferRenderbuffer},
    {"framebufferTexture2D", framebufferTexture2D},
    {"frontFace", frontFace},
    {"_createBuffer", createBuffer},
    {"_createFramebuffer", createFramebuffer},
    {"_createRenderbuffer", createRenderbuffer},
    {"_createTexture", createTexture},
    {"generateMipmap", generateMipmap},
    {"_getActiveAttrib", getActiveAttrib},
    {"_getActiveUniform", getActiveUniform},
    {"_getAttachedShaders", getAttachedShaders},
    {"_getAttribLocation", getAttribLocation},
    {"getError", getError},
    {"_getProgramInfoLog", getProgramInfoLog},
    {"_getProgramParameter", getProgramParameter},
    {"_getShaderInfoLog", getShaderInfoLog},
    {"_getShaderSource", getShaderSource},
    {"_getShaderParameter", getShaderParameter},
    {"getTexParameter", getTexParameter},
    {"_getUniformLocation", getUniformLocation},
    {"_getUniform", getUniform},
    {"hint", hint},
    {"isBuffer", isBuffer},
    {"isEnabled", isEnabled},
    {"isFramebuffer", isFramebuffer},
    {"isProgram", isProgram},
    {"isRenderbuffer", isRenderbuffer},
    {"isShader", isShader},
    {"isTexture", isTexture},
    {"lineWidth", lineWidth},
    {"_linkProgram", linkProgram},
    {"pixelStorei", pixelStorei},
    {"polygonOffset", polygonOffset},
    {"readPixels", readPixels},
    {"releaseShaderCompiler", releaseShaderCompiler},
    {"renderbufferStorage", renderbufferStorage},
    {"sampleCoverage", sampleCoverage},
    {"scissor", scissor},
    {"_shaderSource", shaderSource},
    {"stencilFunc", stencilFunc},
    {"stencilFuncSeparate", stencilFuncSeparate},
    {"stencilMask", stencilMask},
    {"stencilMaskSeparate", stencilMaskSeparate},
    {"stencilOp", stencilOp},
    {"stencilOpSeparate", stencilOpSeparate},
    {"_texImage2D", texImage2D},
    {"texParameterf", texParameterf},
    {"texParameteri", texParameteri},
    {"_texSubImage2D", texSubImage2D},
    {"uniform1f", uniform1f},
    {"uniform1fv", uniform1fv},
    {"uniform1i", uniform1i},
    {"uniform1iv", uniform1iv},
    {"uniform2f", uniform2f},
    {"uniform2fv", uniform2fv},
    {"uniform2i", uniform2i},
    {"uniform2iv", uniform2iv},
    {"uniform3f", uniform3f},
    {"uniform3fv", uniform3fv},
    {"uniform3i", uniform3i},
    {"uniform3iv", uniform3iv},
    {"uniform4f", uniform4f},
    {"uniform4fv", uniform4fv},
    {"uniform4i", uniform4i},
    {"uniform4iv", uniform4iv},
    {"uniformMatrix2fv", uniformMatrix2fv},
    {"uniformMatrix3fv", uniformMatrix3fv},
    {"uniformMatrix4fv", uniformMatrix4fv},
    {"_useProgram", useProgram},
    {"_validateProgram", validateProgram},
    {"vertexAttrib1f", vertexAttrib1f},
    {"vertexAttrib1fv", vertexAttrib1fv},
    {"vertexAttrib2f", vertexAttrib2f},
    {"vertexAttrib2fv", vertexAttrib2fv},
    {"vertexAttrib3f", vertexAttrib3f},
    {"vertexAttrib3fv", vertexAttrib3fv},
    {"vertexAttrib4f", vertexAttrib4f},
    {"vertexAttrib4fv", vertexAttrib4fv},
    {"vertexAttribPointer", vertexAttribPointer},
    {"viewport", viewport},
    {"glEnableVertexAttribs", glEnableVertexAttribs},
};

}  // namespace

void register_gl_table(lua_State* L) {
    // Adds each entry in table order under its name through tolua_add_function; the table the
    // names land in is the one tolua has current at the time.
    for (const luaL_Reg& entry : kEntries) tolua_add_function(L, entry.name, entry.func);
}

// Counted at compile time from kEntries, so it always matches the number of entries registered.
size_t gl_table_entry_count() { return std::size(kEntries); }
