#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "platform/GLView.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLProgramStateCache.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/ccGLStateCache.h"
#include "renderer/ccShaders.h"

namespace cocos2d {
namespace {

void drain() { PoolManager::getInstance()->getCurrentPool()->clear(); }

// Run with HOST_NO_GL set (a machine without GL): nothing compiles, and the logs say why.
TEST(GLProgramWithoutContext, CreateAnswersNullAndTheLogTellsWhy) {
    if (!std::getenv("HOST_NO_GL")) GTEST_SKIP() << "runs with HOST_NO_GL set";
    ASSERT_FALSE(HeadlessGLContext::isAnyCurrent());
    EXPECT_EQ(GLProgram::createWithByteArrays("void main() {}", "void main() {}"), nullptr);
    GLProgram program;
    EXPECT_FALSE(program.initWithByteArrays("void main() {}", "void main() {}"));
    EXPECT_NE(program.getVertexShaderLog().find("no OpenGL context"), std::string::npos);
    EXPECT_FALSE(program.link());
    EXPECT_EQ(program.getProgram(), 0u);
    EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram("ShaderPositionColor"), nullptr);
    GLProgramCache::destroyInstance();
}

class GLProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = GLViewImpl::createWithRect("gl", Rect(0, 0, 32, 32));
        view->retain();
        if (!view->createGLContext())
            GTEST_SKIP() << "no headless GL here: " << HeadlessGLContext::lastError();
    }
    void TearDown() override {
        GLProgramCache::destroyInstance();
        drain();
        view->release();
    }

    std::array<unsigned char, 4> pixel(int x, int y) {
        std::array<unsigned char, 4> p{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }

    // Clears the view to black and readies `program` to draw a strip of four vertices covering it
    // (attribute 0).
    static void clearAndUseOverWholeView(GLProgram* program) {
        static const float strip[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, strip);
        GL::enableVertexAttribs(1u);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        program->use();
    }

    GLView* view = nullptr;
};

const char kFlatVertex[] =
    "attribute vec4 a_position;\n"
    "uniform vec2 u_offset;\n"
    "void main() { gl_Position = a_position + vec4(u_offset, 0.0, 0.0); }\n";
const char kFlatFragment[] =
    "uniform vec4 u_color;\n"
    "uniform float u_scale;\n"
    "void main() { gl_FragColor = u_color * u_scale; }\n";

// Every built-in program compiles and links by its key, once: the cache answers the same one.
TEST_F(GLProgramTest, BuiltInProgramsCompileByTheirKeys) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    for (const BuiltInShader& shader : builtInShaders()) {
        GLProgram* program = cache->getGLProgram(shader.key);
        ASSERT_NE(program, nullptr) << shader.key;
        EXPECT_TRUE(program->isLinked()) << shader.key;
        EXPECT_NE(program->getProgram(), 0u) << shader.key;
        EXPECT_EQ(program->getAttribLocation("a_position"), GLProgram::VERTEX_ATTRIB_POSITION)
            << shader.key;
        EXPECT_EQ(cache->getGLProgram(shader.key), program) << shader.key;
    }
    GLProgram* textured = cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    EXPECT_EQ(textured->getAttribLocation("a_color"), GLProgram::VERTEX_ATTRIB_COLOR);
    EXPECT_EQ(textured->getAttribLocation("a_texCoord"), GLProgram::VERTEX_ATTRIB_TEX_COORD);
    EXPECT_GE(textured->getBuiltInUniformLocation(GLProgram::UNIFORM_MVP_MATRIX), 0);
    EXPECT_EQ(textured->getUniform("CC_MVPMatrix"), nullptr) << "the engine's own are not user's";
    EXPECT_EQ(cache->getGLProgram("NoSuchShader"), nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A cache of its own holds no built-in program until it loads the defaults; then it holds its
// own, apart from the shared cache's.
TEST_F(GLProgramTest, ANewCacheHoldsBuiltInProgramsOnlyAfterLoadingThem) {
    auto* cache = new GLProgramCache();
    EXPECT_EQ(cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR), nullptr);
    cache->loadDefaultGLPrograms();
    GLProgram* own = cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own,
              GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR));
    cache->release();
}

// A shader that does not compile or a pair that does not link gives no program, with the log.
TEST_F(GLProgramTest, FailuresAnswerFalseWithTheDriversLog) {
    const struct {
        const char *vertex, *fragment;
        bool compiles;
        const char* log;  // expected in the vertex log (compile) or the program log (link)
    } cases[] = {
        {"void main() { gl_Position = undeclared; }", "void main() {}", false, "undeclared"},
        {"", "void main() {}", false, "no vertex shader source"},
        {"varying float v_x;\nvoid main() { gl_Position = vec4(0.0); v_x = 1.0; }",
         "varying vec2 v_x;\nvoid main() { gl_FragColor = vec4(v_x, 0.0, 1.0); }", true, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GLProgram::createWithByteArrays(c.vertex, c.fragment), nullptr) << c.vertex;
        GLProgram program;
        EXPECT_EQ(program.initWithByteArrays(c.vertex, c.fragment), c.compiles) << c.vertex;
        if (c.compiles) {
            EXPECT_FALSE(program.link()) << c.vertex;
            EXPECT_FALSE(program.getProgramLog().empty());
        } else {
            EXPECT_NE(program.getVertexShaderLog().find(c.log), std::string::npos)
                << program.getVertexShaderLog();
        }
    }
}

// Uniforms by name and by location, set on a state and applied at draw; the drawn pixels show
// them. A name or location the program lacks is refused and changes nothing.
TEST_F(GLProgramTest, StateAppliesItsUniformsAndAttributesAtDraw) {
    GLProgram* program = GLProgram::createWithByteArrays(kFlatVertex, kFlatFragment);
    ASSERT_NE(program, nullptr);
    const Uniform* color = program->getUniform("u_color");
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->location, program->getUniformLocation("u_color"));
    EXPECT_EQ(color->type, static_cast<GLenum>(GL_FLOAT_VEC4));
    EXPECT_EQ(program->getUniformAt(color->location), color);
    ASSERT_NE(program->getVertexAttrib("a_position"), nullptr);
    EXPECT_EQ(program->getVertexAttrib("a_position")->index, 0u);

    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(program);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(program), state);
    EXPECT_EQ(state->getUniformCount(), 3);
    EXPECT_EQ(state->getVertexAttribCount(), 1);
    EXPECT_EQ(state->getVertexAttribsFlags(), 0u);  // no attribute has a pointer yet
    state->setUniformVec4(color->location, Vec4(1.0f, 0.5f, 0.0f, 1.0f));
    state->setUniformFloat("u_scale", 1.0f);
    state->setUniformFloat("u_missing", 0.0f);
    state->setUniformFloat(999, 0.0f);
    state->setUniformVec2("u_offset", Vec2(0.0f, 0.0f));
    EXPECT_EQ(state->getUniformCount(), 3);
    // The left half of the view, as a triangle strip of client-side values the state keeps.
    state->setVertexAttribPointer("a_position", 2, GL_FLOAT, false, 0,
                                  {-1.0f, -1.0f, 0.0f, -1.0f, -1.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_EQ(state->getVertexAttribsFlags(), 1u);

    const struct {
        float scale;
        std::array<unsigned char, 4> left, right;
    } cases[] = {{1.0f, {255, 128, 0, 255}, {0, 0, 0, 255}},
                 {0.5f, {128, 64, 0, 128}, {0, 0, 0, 255}}};
    for (const auto& c : cases) {
        state->setUniformFloat("u_scale", c.scale);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        state->apply(Mat4());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(pixel(4, 16)[i], c.left[i], 1) << "left, channel " << i;
            EXPECT_NEAR(pixel(28, 16)[i], c.right[i], 1) << "right, channel " << i;
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Each way of giving an attribute its values draws: values the state keeps (two or four to a
// vertex) and an offset of 0 into the bound buffer; a state given no pointer leaves the arrays as
// they are.
TEST_F(GLProgramTest, StateGivesItsAttributePointersAtApply) {
    GLProgram* program = GLProgram::createWithByteArrays(kFlatVertex, kFlatFragment);
    ASSERT_NE(program, nullptr);
    const std::vector<float> xy = {-1.0f, -1.0f, 0.0f, -1.0f, -1.0f, 1.0f, 0.0f, 1.0f};
    const std::vector<float> xyzw = {-1.0f, -1.0f, 0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 1.0f,
                                     -1.0f, 1.0f,  0.0f, 1.0f, 0.0f, 1.0f,  0.0f, 1.0f};
    // A buffer of the left half, and one of nothing drawn (all zero).
    const std::vector<float> zeros(16, 0.0f);
    GLuint buffers[2] = {};
    glGenBuffers(2, buffers);
    const GLuint buffer = buffers[0];
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(xy.size() * sizeof(float)), xy.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(zeros.size() * sizeof(float)),
                 zeros.data(), GL_STATIC_DRAW);
    enum class Given { Values2, Values4, BufferOffset0, Nothing };
    for (const Given given :
         {Given::Values2, Given::Values4, Given::BufferOffset0, Given::Nothing}) {
        SCOPED_TRACE(static_cast<int>(given));
        // What the row before left: a pointer drawing nothing.
        glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
        GLProgramState* state = GLProgramState::create(program);
        state->setUniformVec4("u_color", Vec4(1.0f, 0.5f, 0.0f, 1.0f));
        state->setUniformFloat("u_scale", 1.0f);
        GLuint bound = 0;
        if (given == Given::Values2)
            state->setVertexAttribPointer("a_position", 2, GL_FLOAT, false, 0, xy);
        else if (given == Given::Values4)
            state->setVertexAttribPointer("a_position", 4, GL_FLOAT, false, 0, xyzw);
        else if (given == Given::BufferOffset0)
            state->setVertexAttribPointer("a_position", 2, GL_FLOAT, false, 0, 0L);
        if (given == Given::BufferOffset0 || given == Given::Nothing) bound = buffer;
        glBindBuffer(GL_ARRAY_BUFFER, bound);
        if (given == Given::Nothing) {
            // Pointed and enabled by whoever draws, before the state applies.
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
            GL::enableVertexAttribs(1u);
        }
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        state->apply(Mat4());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        const std::array<unsigned char, 4> left = pixel(4, 16), orange = {255, 128, 0, 255};
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(left[i], orange[i], 1) << "left, channel " << i;
        EXPECT_EQ(pixel(28, 16), (std::array<unsigned char, 4>{0, 0, 0, 255}));
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A node holds its program state, and the state its program, with a reference each; the
// program's shared state stays in the state cache until the cache drops it unused.
TEST_F(GLProgramTest, NodeHoldsItsProgramWithAReference) {
    GLProgram* program = GLProgram::createWithByteArrays(kFlatVertex, kFlatFragment);
    ASSERT_NE(program, nullptr);
    program->retain();
    Node* node = Node::create();
    node->retain();
    node->setGLProgram(program);
    drain();
    ASSERT_NE(node->getGLProgramState(), nullptr);
    EXPECT_EQ(node->getGLProgram(), program);
    EXPECT_EQ(node->getGLProgramState()->getReferenceCount(), 2u) << "the node's and the cache's";
    EXPECT_EQ(program->getReferenceCount(), 2u) << "ours and the state's";
    node->setGLProgram(program);
    EXPECT_EQ(program->getReferenceCount(), 2u) << "the same program again changes nothing";
    node->release();
    EXPECT_EQ(program->getReferenceCount(), 2u) << "the shared state stays cached";
    GLProgramStateCache::getInstance()->removeUnusedGLProgramState();
    EXPECT_EQ(program->getReferenceCount(), 1u) << "the unused state went";
    program->release();
}

// Texture uniforms: each sampler shows its own texture at draw, and the state holds a texture
// while it is the uniform's value, of whatever kind the value that replaces it is.
TEST_F(GLProgramTest, StateBindsEachSamplerItsTextureAndHoldsIt) {
    GLProgram* program = GLProgram::createWithByteArrays(
        "attribute vec4 a_position;\nvoid main() { gl_Position = a_position; }\n",
        "uniform sampler2D u_a;\nuniform sampler2D u_b;\n"
        "void main() { gl_FragColor = texture2D(u_a, vec2(0.5)) + texture2D(u_b, vec2(0.5)); }\n");
    ASSERT_NE(program, nullptr);
    auto texel = [](std::array<unsigned char, 4> rgba) {
        Image image;
        EXPECT_TRUE(image.initWithRawData(rgba.data(), 1, 1, 4));
        auto* texture = new Texture2D();
        EXPECT_TRUE(texture->initWithImage(&image));
        return texture;
    };
    Texture2D* red = texel({255, 0, 0, 255});
    Texture2D* blue = texel({0, 0, 255, 255});
    GLProgramState* state = GLProgramState::create(program);
    state->setUniformTexture("u_a", red);
    state->setUniformTexture("u_b", blue);
    EXPECT_EQ(red->getReferenceCount(), 2u);
    state->setVertexAttribPointer("a_position", 2, GL_FLOAT, false, 0,
                                  {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f});
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    state->apply(Mat4());
    // The drawing node binds its own texture after the state applies, to the active unit: the
    // state leaves unit 0 active, and no sampler of the state reads it.
    Texture2D* green = texel({0, 255, 0, 255});
    glBindTexture(GL_TEXTURE_2D, green->getName());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    EXPECT_EQ(pixel(16, 16), (std::array<unsigned char, 4>{255, 0, 255, 255}));
    green->release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    state->setUniformInt("u_a", 0);
    EXPECT_EQ(red->getReferenceCount(), 1u) << "an int in place of the texture";
    state->setUniformFloat("u_b", 0.0f);
    EXPECT_EQ(blue->getReferenceCount(), 1u) << "a float in place of the texture";
    red->release();
    blue->release();
}

// The engine's samplers CC_Texture0 to CC_Texture3 read texture units 0 to 3.
TEST_F(GLProgramTest, BuiltInSamplersReadTheirOwnUnits) {
    GLProgram* program = GLProgram::createWithByteArrays(
        "attribute vec4 a_position;\nvoid main() { gl_Position = a_position; }\n",
        "void main() { gl_FragColor = texture2D(CC_Texture1, vec2(0.5)) * 0.25 +\n"
        "    texture2D(CC_Texture2, vec2(0.5)) * 0.5 + texture2D(CC_Texture3, vec2(0.5)); }\n");
    ASSERT_NE(program, nullptr);
    GLuint textures[3] = {};
    glGenTextures(3, textures);
    const std::array<unsigned char, 4> texels[3] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (int unit = 1; unit <= 3; ++unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, textures[unit - 1]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texels[unit - 1].data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    }
    glActiveTexture(GL_TEXTURE0);
    clearAndUseOverWholeView(program);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    const std::array<unsigned char, 4> drawn = pixel(16, 16), mixed = {64, 128, 255, 255};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(drawn[i], mixed[i], 1) << "channel " << i;
    for (int unit = 1; unit <= 3; ++unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glDeleteTextures(3, textures);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The time uniforms follow the director's frames: CC_Time is (t / 10, t, 2t, 4t) for the time t
// of the frames run, CC_SinTime and CC_CosTime the sine and cosine of t / 8, t / 4, t / 2, t.
TEST_F(GLProgramTest, TimeUniformsFollowTheFramesRun) {
    GLProgram* program = GLProgram::createWithByteArrays(
        "attribute vec4 a_position;\nvoid main() { gl_Position = a_position; }\n",
        "void main() {\n"
        "  float t = CC_Time.y;\n"
        "  gl_FragColor = vec4(CC_Time.x * 10.0 - t, CC_Time.z - 2.0 * t + CC_Time.w - 4.0 * t,\n"
        "      CC_SinTime.x - sin(t / 8.0) + CC_SinTime.y - sin(t / 4.0) + CC_SinTime.w - sin(t),\n"
        "      CC_CosTime.x - cos(t / 8.0) + CC_CosTime.z - cos(t / 2.0) + CC_CosTime.w - cos(t))\n"
        "    + vec4(0.5) + vec4(0.0, 0.0, 0.0, step(t, 0.0));\n"
        "}\n");
    ASSERT_NE(program, nullptr);
    Director* director = Director::getInstance();
    const double interval = director->getAnimationInterval();
    director->setAnimationInterval(0.25);
    director->drawScene();  // at least one frame: a time above 0
    clearAndUseOverWholeView(program);
    program->setUniformsForBuiltins(Mat4());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    director->setAnimationInterval(interval);
    const std::array<unsigned char, 4> drawn = pixel(16, 16);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(drawn[i], 128, 1) << "channel " << i;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A program kept past its context is built again from its sources in the next one.
TEST_F(GLProgramTest, ProgramIsRebuiltInALaterContext) {
    GLProgram* program = GLProgram::createWithByteArrays(kFlatVertex, kFlatFragment);
    ASSERT_NE(program, nullptr);
    program->retain();
    const GLint scale = program->getUniformLocation("u_scale");
    view->release();
    drain();
    ASSERT_FALSE(HeadlessGLContext::isAnyCurrent());
    EXPECT_EQ(program->getProgram(), 0u);

    view = GLViewImpl::createWithRect("gl", Rect(0, 0, 32, 32));
    view->retain();
    ASSERT_TRUE(view->createGLContext());
    program->use();
    EXPECT_NE(program->getProgram(), 0u);
    EXPECT_TRUE(program->isLinked());
    EXPECT_EQ(program->getUniformLocation("u_scale"), scale);
    ASSERT_NE(program->getUniform("u_color"), nullptr);
    program->release();
}

}  // namespace
}  // namespace cocos2d
