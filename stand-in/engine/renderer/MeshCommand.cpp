/*
 * Draws a mesh with glDrawElements after one of two setups: a program state the command holds, or
 * a built-in shader made from the two sources below with NORMAL and SKIN defines. The built-in
 * program of each kind is kept in the program cache, and its uniform locations are remembered per
 * GL program name and context. MeshLights::collect turns a scene's lights into world-space values
 * for the light uniforms. setMeshUniforms writes them through Slot locations that skip elements a
 * program lacks. Mesh buffers are made per context and checked by size before reuse; attribute
 * pointers follow the mesh's packed vertex layout.
 */
#include "renderer/MeshCommand.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "2d/Light.h"
#include "2d/Scene.h"
#include "3d/Mesh.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/CCRenderer.h"
#include "renderer/Draw3DState.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

// glUniformMatrix4fv is handed palette[0].m with the bone count, so it reads the vector's matrices
// as one run of floats; that holds only while a Mat4 is its sixteen floats and nothing more.
static_assert(sizeof(Mat4) == 16 * sizeof(float), "the palette reaches GL as one array");

namespace {

// The defines string is put in front of this source, so SKIN switches on the four-bone blend with
// MAX_BONES sizing the palette; the position goes through CC_MVMatrix, kept as v_worldPosition for
// the lights, then through CC_PMatrix.
const char kMeshVert[] = R"(
attribute vec4 a_position;
attribute vec3 a_normal;
attribute vec2 a_texCoord;
attribute vec4 a_blendWeight;
attribute vec4 a_blendIndex;
uniform mat3 u_normalMatrix;
#ifdef SKIN
uniform mat4 u_matrixPalette[MAX_BONES];
#endif
varying vec2 v_texCoord;
varying vec3 v_worldPosition;
varying vec3 v_normal;
void main() {
    vec4 position = a_position;
    vec3 normal = a_normal;
#ifdef SKIN
    mat4 skin = u_matrixPalette[int(a_blendIndex.x)] * a_blendWeight.x
              + u_matrixPalette[int(a_blendIndex.y)] * a_blendWeight.y
              + u_matrixPalette[int(a_blendIndex.z)] * a_blendWeight.z
              + u_matrixPalette[int(a_blendIndex.w)] * a_blendWeight.w;
    position = skin * position;
    normal = (skin * vec4(normal, 0.0)).xyz;
#endif
    vec4 world = CC_MVMatrix * position;
    v_worldPosition = world.xyz;
    v_normal = u_normalMatrix * normal;
    v_texCoord = a_texCoord;
    gl_Position = CC_PMatrix * world;
}
)";

// Without NORMAL the light code is compiled out and the mesh shows its colour, times the texture
// when u_textured is above 0.5. Each loop runs to the fixed bound 4 and breaks at the count. A
// point or spot light fades by 1 - |d * rangeInverse|², clamped, so at half its range that is
// 0.75.
const char kMeshFrag[] = R"(
uniform vec4 u_color;
uniform float u_textured;
uniform float u_lit;
uniform vec3 u_ambient;
uniform int u_directionalCount;
uniform vec3 u_directionalDirection[4];
uniform vec3 u_directionalColor[4];
uniform int u_pointCount;
uniform vec3 u_pointPosition[4];
uniform vec3 u_pointColor[4];
uniform float u_pointRangeInverse[4];
uniform int u_spotCount;
uniform vec3 u_spotPosition[4];
uniform vec3 u_spotDirection[4];
uniform vec3 u_spotColor[4];
uniform float u_spotRangeInverse[4];
uniform float u_spotCosInner[4];
uniform float u_spotCosOuter[4];
varying vec2 v_texCoord;
varying vec3 v_worldPosition;
varying vec3 v_normal;
void main() {
    vec4 colour = u_color;
    if (u_textured > 0.5) colour *= texture2D(CC_Texture0, v_texCoord);
#ifdef NORMAL
    if (u_lit > 0.5) {
        vec3 n = normalize(v_normal);
        vec3 light = u_ambient;
        for (int i = 0; i < 4; ++i) {
            if (i >= u_directionalCount) break;
            light += u_directionalColor[i] * max(dot(n, -u_directionalDirection[i]), 0.0);
        }
        for (int i = 0; i < 4; ++i) {
            if (i >= u_pointCount) break;
            vec3 d = u_pointPosition[i] - v_worldPosition;
            vec3 r = d * u_pointRangeInverse[i];
            float attenuation = clamp(1.0 - dot(r, r), 0.0, 1.0);
            light += u_pointColor[i] * max(dot(n, normalize(d)), 0.0) * attenuation;
        }
        for (int i = 0; i < 4; ++i) {
            if (i >= u_spotCount) break;
            vec3 d = u_spotPosition[i] - v_worldPosition;
            vec3 r = d * u_spotRangeInverse[i];
            float attenuation = clamp(1.0 - dot(r, r), 0.0, 1.0);
            float cone = dot(normalize(d), -u_spotDirection[i]);
            attenuation *= smoothstep(u_spotCosOuter[i], u_spotCosInner[i], cone);
            light += u_spotColor[i] * max(dot(n, normalize(d)), 0.0) * attenuation;
        }
        colour.rgb *= light;
    }
#endif
    gl_FragColor = colour;
}
)";

// Where a mesh uniform is in a program: its location (-1 when the program does not declare it)
// and its number of elements.
struct Slot {
    // -1 is the location GL ignores in glUniform calls, so a uniform the program lacks costs
    // nothing.
    GLint location = -1;
    GLint size = 0;
    // The location of element k; -1 beyond the uniform.
    GLint operator[](std::size_t k) const {
        // Example: location 10 and size 4 give 12 for k = 2 and -1 for k = 4, so loops over more
        // lights than a program's array holds write nothing past its end.
        return location >= 0 && k < static_cast<std::size_t>(size)
                   ? location + static_cast<GLint>(k)
                   : -1;
    }
};

// The uniforms a mesh program takes, found once for each built-in program object.
struct Locations {
    // The GL program name and context these were found for; meshProgram looks them up again when
    // either differs.
    GLuint program = 0;
    const void* context = nullptr;
    Slot normalMatrix, palette, color, textured, lit, ambient;
    Slot directionalCount, directionalDirection, directionalColor;
    Slot pointCount, pointPosition, pointColor, pointRangeInverse;
    Slot spotCount, spotPosition, spotDirection, spotColor, spotRangeInverse, spotCosInner,
        spotCosOuter;

    // Each slot as `at` (name) answers it.
    template <class At>
    void fill(At at) {
        normalMatrix = at("u_normalMatrix");
        palette = at("u_matrixPalette");
        color = at("u_color");
        textured = at("u_textured");
        lit = at("u_lit");
        ambient = at("u_ambient");
        directionalCount = at("u_directionalCount");
        directionalDirection = at("u_directionalDirection");
        directionalColor = at("u_directionalColor");
        pointCount = at("u_pointCount");
        pointPosition = at("u_pointPosition");
        pointColor = at("u_pointColor");
        pointRangeInverse = at("u_pointRangeInverse");
        spotCount = at("u_spotCount");
        spotPosition = at("u_spotPosition");
        spotDirection = at("u_spotDirection");
        spotColor = at("u_spotColor");
        spotRangeInverse = at("u_spotRangeInverse");
        spotCosInner = at("u_spotCosInner");
        spotCosOuter = at("u_spotCosOuter");
    }
    // The built-in program's, whose light arrays hold as many as a mesh takes.
    void find(GLuint p) {
        program = p;
        context = HeadlessGLContext::currentHandle();
        fill([p](const char* name) {
            return Slot{glGetUniformLocation(p, name), MeshLights::kMaxOfAKind};
        });
    }
    Locations() = default;
    // From the uniform table of a program a script gave.
    explicit Locations(const GLProgram& p) {
        // A script program's table gives each uniform its own element count, so a light array
        // shorter than four takes only its first lights; an undeclared name leaves the slot at -1.
        fill([&p](const char* name) {
            const Uniform* u = p.getUniform(name);
            return u ? Slot{u->location, u->size} : Slot{};
        });
    }
};

struct MeshProgram {
    GLProgram* program = nullptr;  // held by the program cache
    Locations* at = nullptr;
};

// The program of a mesh kind, kept in the program cache under its own key.
MeshProgram meshProgram(bool normal, bool skin) {
    // One Locations per kind, kept across calls and indexed by the kind below.
    static Locations locations[4];
    // Bit 0 for normals, bit 1 for skin: normals without skin is kind 1 with key ShaderMesh3D_1,
    // and both is kind 3.
    const int kind = (normal ? 1 : 0) | (skin ? 2 : 0);
    const std::string key = std::string("ShaderMesh3D_") + std::to_string(kind);
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = cache->getGLProgram(key);
    if (!program) {
        std::string defines;
        if (normal) defines += "#define NORMAL 1\n";
        if (skin)
            defines += "#define SKIN 1\n#define MAX_BONES " +
                       std::to_string(MeshCommand::kMaxBones) + "\n";
        // The program is fetched from the cache again after this local hold is released, so a
        // build that fails to compile or link answers no program and the mesh is not drawn.
        program = new GLProgram();
        const bool made = program->initWithByteArrays(defines + kMeshVert, defines + kMeshFrag);
        if (made && program->link()) {
            program->updateUniforms();
            cache->addGLProgram(program, key);
        }
        program->release();
        program = cache->getGLProgram(key);
        if (!program) return {};
    }
    Locations& at = locations[kind];
    program->use();  // built again first when it was made on another context
    const GLuint name = program->getProgram();
    if (!name) return {};
    // A new GL name after a rebuild, or another current context, makes the old locations stale, so
    // they are looked up again.
    if (at.program != name || at.context != HeadlessGLContext::currentHandle()) at.find(name);
    return {program, &at};
}

// Channels of 0 to 255 are scaled by intensity: red 255 at intensity 1 gives 1.0, and red 128 at
// intensity 2 gives about 1.0 as well.
Vec3 colourOf(const BaseLight* light) {
    const Color3B& c = light->getDisplayedColor();
    const float k = light->getIntensity() / 255.0f;
    return Vec3(c.r * k, c.g * k, c.b * k);
}

// The place of a node's origin in world space.
Vec3 worldPosition(const Node* node) {
    Vec3 p;
    node->getNodeToWorldTransform().transformPoint(&p);
    return p;
}

// A point or spot light reaches as far as its range's size: a range of 0 (or not a number)
// reaches nothing, an infinite one everything.
bool reaches(float range) { return std::fabs(range) > 0; }
// An infinite range gives 0, so the shader's r is zero and the attenuation stays 1 at any
// distance.
float inverse(float range) { return 1.0f / range; }
// A light whose intensity, place, direction or cone is no finite number (NaN, or an infinity that
// meets a zero) lights nothing: in the shader it would turn the whole mesh black.
bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Binds the mesh's buffers, made (again) when the current context has none of its own: names of
// another context, or names a new context at the same handle gave to other buffers (their sizes
// tell; buffers of the mesh's sizes are never read out of bounds).
void bindMeshBuffers(const Mesh& mesh, MeshBuffers& buffers) {
    // The byte sizes the buffers must have: with four-byte floats and ints, 100 floats and 30
    // indices need 400 and 120.
    const auto vertexBytes = static_cast<GLint>(mesh.getVertices().size() * sizeof(float));
    const auto indexBytes = static_cast<GLint>(mesh.getIndices().size() * sizeof(unsigned int));
    const void* context = HeadlessGLContext::currentHandle();
    // glIsBuffer makes sure the names exist on this context before they are bound and measured.
    if (buffers.context == context && glIsBuffer(buffers.vbo) && glIsBuffer(buffers.ibo)) {
        glBindBuffer(GL_ARRAY_BUFFER, buffers.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.ibo);
        GLint vertices = 0, indices = 0;
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &vertices);
        glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &indices);
        if (vertices == vertexBytes && indices == indexBytes) return;
    }
    // Reached on a first draw, a new context or a size mismatch: new names are made and filled
    // from the mesh's arrays with GL_STATIC_DRAW.
    buffers = MeshBuffers{};
    buffers.context = context;
    glGenBuffers(1, &buffers.vbo);
    glGenBuffers(1, &buffers.ibo);
    glBindBuffer(GL_ARRAY_BUFFER, buffers.vbo);
    glBufferData(GL_ARRAY_BUFFER, vertexBytes, mesh.getVertices().data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, mesh.getIndices().data(), GL_STATIC_DRAW);
}

}  // namespace

void MeshBuffers::release() {
    // Names are deleted only on the context that made them; elsewhere they are just forgotten. The
    // reset makes the next draw create new ones.
    if (context && context == HeadlessGLContext::currentHandle()) {
        if (vbo) glDeleteBuffers(1, &vbo);
        if (ibo) glDeleteBuffers(1, &ibo);
    }
    vbo = ibo = 0;
    context = nullptr;
}

std::shared_ptr<const MeshLights> MeshLights::collect(const Scene* scene, unsigned int lightMask) {
    if (!scene) return nullptr;
    auto lights = std::make_shared<MeshLights>();
    // Lights are taken in the scene's order, so once a kind has four, later lights of that kind
    // are dropped.
    for (const BaseLight* light : scene->getLights()) {
        if (!light->isEnabled() ||
            (static_cast<unsigned int>(light->getLightFlag()) & lightMask) == 0)
            continue;
        // Set before the checks below, so a mask that takes only lights they leave out (a point
        // light of range 0, say) still yields lights: the mesh is lit, with zero ambient and
        // nothing else.
        lights->any = true;
        switch (light->getLightType()) {
            case LightType::AMBIENT:
                // Ambient lights add up with no limit; only a non-finite colour is left out.
                if (const Vec3 colour = colourOf(light); finite(colour)) lights->ambient += colour;
                break;
            case LightType::DIRECTIONAL: {
                const auto* sun = static_cast<const DirectionLight*>(light);
                // Normalized here so the shader can use the dot product with the normal as a
                // cosine.
                const Directional d{sun->getDirectionInWorld().getNormalized(), colourOf(light)};
                if (lights->directional.size() < kMaxOfAKind && finite(d.direction) &&
                    finite(d.color))
                    lights->directional.push_back(d);
                break;
            }
            case LightType::POINT: {
                const float range = static_cast<const PointLight*>(light)->getRange();
                const Point p{worldPosition(light), colourOf(light), inverse(range)};
                if (lights->points.size() < kMaxOfAKind && reaches(range) && finite(p.position) &&
                    finite(p.color))
                    lights->points.push_back(p);
                break;
            }
            case LightType::SPOT: {
                const auto* spot = static_cast<const SpotLight*>(light);
                const Spot s{worldPosition(light),     spot->getDirectionInWorld().getNormalized(),
                             colourOf(light),          inverse(spot->getRange()),
                             spot->getCosInnerAngle(), spot->getCosOuterAngle()};
                if (lights->spots.size() < kMaxOfAKind && reaches(spot->getRange()) &&
                    finite(s.position) && finite(s.direction) && finite(s.color) &&
                    std::isfinite(s.cosInner) && std::isfinite(s.cosOuter))
                    lights->spots.push_back(s);
                break;
            }
        }
    }
    // Null makes the mesh draw unlit, since u_lit is then 0.
    if (!lights->any) return nullptr;
    return lights;
}

bool MeshCommand::skinned() const {
    // Needs both blend attributes and a non-empty palette; applyBuiltInProgram adds its own
    // kMaxBones limit.
    return mesh->hasVertexAttrib(kBlendIndexAttrib) && mesh->hasVertexAttrib(kBlendWeightAttrib) &&
           !palette.empty();
}

namespace {

// The uniforms both kinds of program take from the command, at the locations the program has
// (the palette aside); the lights only on lit meshes with normals.
void setMeshUniforms(const Locations& at, const MeshCommand& c, bool hasNormal) {
    // The normal matrix is the inverse-transpose of the model's upper 3x3. Mat4 stores columns, so
    // taking m[0], m[4] and m[8] as the first column transposes the inverse.
    Mat4 normal = c.model.getInversed();
    const float n[9] = {normal.m[0], normal.m[4], normal.m[8], normal.m[1], normal.m[5],
                        normal.m[9], normal.m[2], normal.m[6], normal.m[10]};
    glUniformMatrix3fv(at.normalMatrix[0], 1, GL_FALSE, n);
    glUniform4f(at.color[0], c.color.x, c.color.y, c.color.z, c.color.w);
    glUniform1f(at.textured[0], c.texture ? 1.0f : 0.0f);
    // u_lit follows only whether lights exist; the shader reads it only under NORMAL, so meshes
    // without normals stay unlit.
    glUniform1f(at.lit[0], c.lights ? 1.0f : 0.0f);
    if (!c.lights || !hasNormal) return;
    const MeshLights& l = *c.lights;
    glUniform3f(at.ambient[0], l.ambient.x, l.ambient.y, l.ambient.z);
    // The counts bound the shader loops; element writes beyond a program's array size fall on -1
    // and are ignored.
    glUniform1i(at.directionalCount[0], static_cast<GLint>(l.directional.size()));
    for (std::size_t i = 0; i < l.directional.size(); ++i) {
        const auto& d = l.directional[i];
        glUniform3f(at.directionalDirection[i], d.direction.x, d.direction.y, d.direction.z);
        glUniform3f(at.directionalColor[i], d.color.x, d.color.y, d.color.z);
    }
    glUniform1i(at.pointCount[0], static_cast<GLint>(l.points.size()));
    for (std::size_t i = 0; i < l.points.size(); ++i) {
        const auto& p = l.points[i];
        glUniform3f(at.pointPosition[i], p.position.x, p.position.y, p.position.z);
        glUniform3f(at.pointColor[i], p.color.x, p.color.y, p.color.z);
        glUniform1f(at.pointRangeInverse[i], p.rangeInverse);
    }
    glUniform1i(at.spotCount[0], static_cast<GLint>(l.spots.size()));
    for (std::size_t i = 0; i < l.spots.size(); ++i) {
        const auto& s = l.spots[i];
        glUniform3f(at.spotPosition[i], s.position.x, s.position.y, s.position.z);
        glUniform3f(at.spotDirection[i], s.direction.x, s.direction.y, s.direction.z);
        glUniform3f(at.spotColor[i], s.color.x, s.color.y, s.color.z);
        glUniform1f(at.spotRangeInverse[i], s.rangeInverse);
        glUniform1f(at.spotCosInner[i], s.cosInner);
        glUniform1f(at.spotCosOuter[i], s.cosOuter);
    }
}

// The palette into a script's program when its "u_matrixPalette" holds every bone: as matrices,
// or as the first three rows of each.
void setScriptPalette(const Uniform& u, const std::vector<Mat4>& palette) {
    const auto bones = static_cast<GLint>(palette.size());
    // A mat4 array takes the palette as it is. A vec4 array needs three entries per bone, so 20
    // bones need at least 60. A uniform of another type, or one too short, gets no palette.
    if (u.type == GL_FLOAT_MAT4 && bones <= u.size) {
        glUniformMatrix4fv(u.location, bones, GL_FALSE, palette[0].m);
    } else if (u.type == GL_FLOAT_VEC4 && bones * 3 <= u.size) {
        std::vector<float> rows;
        rows.reserve(palette.size() * 12);
        for (const Mat4& m : palette)
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 4; ++column) rows.push_back(m.m[column * 4 + row]);
        glUniform4fv(u.location, bones * 3, rows.data());
    }
}

}  // namespace

bool MeshCommand::applyBuiltInProgram() const {
    const bool hasNormal = mesh->hasVertexAttrib(GLProgram::VERTEX_ATTRIB_NORMAL);
    // A palette longer than the program takes draws the bind pose.
    const bool hasSkin = skinned() && palette.size() <= static_cast<std::size_t>(kMaxBones);
    const MeshProgram mp = meshProgram(hasNormal, hasSkin);
    if (!mp.program) return false;

    // Bound before drawing so the attribute pointers set in execute point into these buffers.
    bindMeshBuffers(*mesh, mesh->getBuffers());

    mp.program->setUniformsForBuiltins(model);  // leaves the program in use
    if (hasSkin) {
        // Written at the palette's base location with the whole count, which kMaxBones bounded
        // above.
        glUniformMatrix4fv(mp.at->palette.location, static_cast<GLsizei>(palette.size()), GL_FALSE,
                           palette[0].m);
    }
    setMeshUniforms(*mp.at, *this, hasNormal);
    return true;
}

bool MeshCommand::applyState() const {
    bindMeshBuffers(*mesh, mesh->getBuffers());
    // The state sets its own uniforms first, so the mesh uniforms written after it override any
    // uniforms of the same names.
    state->apply(model);  // builds the program again first when it was made on another context
    GLProgram* program = state->getGLProgram();
    if (!program || !program->getProgram()) {
        // Unbound before giving up, so no mesh buffer stays bound when nothing is drawn.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        return false;
    }
    const Uniform* skin = program->getUniform("u_matrixPalette");
    if (skin && skinned()) setScriptPalette(*skin, palette);
    // Built afresh from the program's uniform table on each draw, unlike the built-in program's
    // cached locations.
    setMeshUniforms(Locations(*program), *this,
                    mesh->hasVertexAttrib(GLProgram::VERTEX_ATTRIB_NORMAL));
    return true;
}

void MeshCommand::execute(Renderer* renderer) const {
    if (!mesh || mesh->getIndices().empty() || !HeadlessGLContext::isAnyCurrent()) return;
    // A failed setup returns before culling or attribute state is touched.
    if (state ? !applyState() : !applyBuiltInProgram()) return;

    const Draw3DState drawState(texture, blend, depthWrite);
    if (cullFace) {
        glEnable(GL_CULL_FACE);
        glCullFace(cullFaceMode);
    }

    // The vertex is packed: each attribute starts where the previous one ends, all with the whole
    // vertex as stride. Position, normal and texture coordinate of 12, 12 and 8 bytes give offsets
    // 0, 12 and 24 with a stride of 32.
    const int vertexBytes = mesh->getVertexSizeInBytes();
    std::uint32_t enabled = 0;
    std::size_t offset = 0;
    for (ssize_t i = 0; i < mesh->getMeshVertexAttribCount(); ++i) {
        const MeshVertexAttrib a = mesh->getMeshVertexAttribute(static_cast<int>(i));
        // Only locations 0 to 15 are pointed and enabled; a skipped attribute's bytes still
        // advance the offset, so the attributes after it stay in place.
        if (a.vertexAttrib >= 0 && a.vertexAttrib < 16) {
            enabled |= 1u << a.vertexAttrib;
            glVertexAttribPointer(static_cast<GLuint>(a.vertexAttrib), a.size, a.type, GL_FALSE,
                                  vertexBytes, reinterpret_cast<const void*>(offset));
        }
        offset += static_cast<std::size_t>(a.attribSizeBytes);
    }
    GL::enableVertexAttribs(enabled);
    // Each three indices form a triangle, read as 32-bit unsigned ints from the start of the bound
    // element buffer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh->getIndices().size()), GL_UNSIGNED_INT,
                   nullptr);
    // Unbound after the draw, as on applyState's failure path.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    if (cullFace) glDisable(GL_CULL_FACE);
    if (renderer) {
        renderer->addDrawnBatches(1);
        // The count added is the index count, so a vertex counts once for each triangle that uses
        // it.
        renderer->addDrawnVertices(mesh->getIndices().size());
    }
}

}  // namespace cocos2d
