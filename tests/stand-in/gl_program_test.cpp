#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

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
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    EXPECT_EQ(pixel(16, 16), (std::array<unsigned char, 4>{255, 0, 255, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    state->setUniformInt("u_a", 0);
    EXPECT_EQ(red->getReferenceCount(), 1u) << "an int in place of the texture";
    state->setUniformFloat("u_b", 0.0f);
    EXPECT_EQ(blue->getReferenceCount(), 1u) << "a float in place of the texture";
    red->release();
    blue->release();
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
