// The rows of each class family that depart from the plain generated form: error texts by the
// function's own names and counts, overload choice, defaults and computed results.

#include "text_fixture.h"

namespace text_test {
namespace {

// Adds nothing to TextFixture: every test below works through the fixture's ok, run and eval
// helpers and the globals they see, such as FIXTURES.
class DepartingRows : public TextFixture {};

// The rows are grouped by class family, and several expected texts carry counts that do not match
// the call or spacing that looks stray; they are the texts the bindings answer, so each must be
// copied exactly, trailing spaces and newlines included.
TEST_F(DepartingRows, ErrorTexts) {
    // Each case pairs a Lua chunk that must fail with the whole error text it must produce; the
    // create calls inside a chunk are there only to reach the failing call.
    const std::vector<ErrorCase> cases = {
        // labels
        {"cc.Label:createWithSystemFont('a', 'b')",
         "cc.Label:createWithSystemFont has wrong number of arguments: 2, was expecting 3\n "},
        {"cc.Label:create():setAlignment(1, 'x')",
         "cc.Label:setAlignment has wrong number of arguments: 2, was expecting 1 \n"},
        {"cc.Label:create():enableShadow(5)",
         "invalid arguments in function 'lua_cocos2dx_Label_enableShadow'"},
        {"cc.Label:create():setTextColor(5)",
         "invalid arguments in function 'lua_cocos2dx_Label_setTextColor'"},
        {"cc.Label:createWithCharMap(1, 2)",
         "cc.Label:createWithCharMap has wrong number of arguments: 2, was expecting 1"},
        {"cc.LabelAtlas:_create('a', 'b', 1)",
         "cc.LabelAtlas:create has wrong number of arguments: 3, was expecting 2"},
        {"cc.LabelAtlas:_create():initWithString()",
         "cc.LabelAtlas:initWithString has wrong number of arguments: 0, was expecting 5 \n"},
        // layers
        {"cc.LayerColor:create({}, 1)",
         "cc.LayerColor:create has wrong number of arguments: 2, was expecting 1"},
        {"cc.LayerColor:create({}, 'w', 1)",
         "cc.LayerColor:create has wrong number of arguments: 3, was expecting 1"},
        {"cc.LayerGradient:create({})",
         "cc.LayerGradient:create has wrong number of arguments: 1, was expecting 3"},
        {"cc.LayerGradient:create():setVector(1)",
         "invalid arguments in function 'lua_cocos2dx_LayerGradient_setVector'"},
        {"cc.LayerColor:create():setBlendFunc()",
         "cc.LayerColor:setBlendFunc has wrong number of arguments: 0, was expecting 1 \n"},
        {"cc.Layer:create(1)",
         "cc.Layer:create has wrong number of arguments: 1, was expecting 0\n "},
        // shaders
        {"cc.GLProgramState:create(cc.GLProgram:new()):setUniformFloat('u', 'x')",
         "cc.GLProgramState:setUniformFloat has wrong number of arguments: 2, was expecting 2 \n"},
        {"cc.GLProgramState:create(cc.GLProgram:new()):applyAttributes(false, 1)",
         "cc.GLProgramState:applyAttributes has wrong number of arguments: 2, was expecting 0 \n"},
        {"cc.GLProgram:new():setUniformsForBuiltins({1, 2})",
         "cc.GLProgram:setUniformsForBuiltins has wrong number of arguments: 1, was expecting 0 "
         "\n"},
        {"cc.GLProgram:new():setUniformLocationI32('a', 1)",
         "invalid arguments in function 'lua_cocos2dx_GLProgram_setUniformLocationWith1i'"},
        {"cc.GLProgram:new():setUniformLocationI32()",
         "cc.GLProgram:setUniformLocationWith1i has wrong number of arguments: 0, was expecting 2 "
         "\n"},
        {"cc.GLProgram:new(1)",
         "cc.GLProgram:GLProgram has wrong number of arguments: 1, was expecting 0 \n"},
        {"cc.GLProgramState:create(cc.GLProgram:new()):setGLProgram(1)",
         "invalid arguments in function 'lua_cocos2dx_GLProgramState_setGLProgram'"},
        {"cc.GLProgram:create('a')",
         "cc.GLProgram:create wrong number of arguments: 1, was expecting 2\n"},
        {"cc.GLProgram:new():setUniformLocationWith2iv(1, {}, 'x')",
         "Parse params error in the lua_cocos2dx_GLProgram_setUniformLocationWith2iv"},
        {"cc.GLProgramState:create(cc.GLProgram:new()):setVertexAttribPointer('a', 2, 1, false, 0, "
         "{1, 2, 3}, 4)",
         "table size is  3,but input size is 4 \n"},
        // GL view
        {"cc.GLViewImpl:createWithRect('v')",
         "cc.GLViewImpl:createWithRect has wrong number of arguments: 1, was expecting 2\n "},
        {"cc.GLViewImpl:create('v'):setScissorInPoints(1, 2, 3)",
         "cc.GLView:setScissorInPoints has wrong number of arguments: 3, was expecting 4 \n"},
        {"cc.GLViewImpl:create('v'):setFrameSize('a', 1)",
         "invalid arguments in function 'lua_cocos2dx_GLView_setFrameSize'"},
        {"cc.GLView:setGLContextAttrs({})",
         "invalid arguments in function 'lua_cocos2dx_GLView_setGLContextAttrs'"},
        {"cc.GLView:getGLContextAttrs(1)",
         "cc.GLView:getGLContextAttrs has wrong number of arguments: 1, was expecting 0\n "},
        // motion streak
        {"cc.MotionStreak:create(1, 1, 1, 5, 'a.png')",
         "cc.MotionStreak:create has wrong number of arguments: 5, was expecting 5"},
        {"cc.MotionStreak:create(1, 1, 1, {}, nil):tintWithColor(1)",
         "invalid arguments in function 'lua_cocos2dx_MotionStreak_tintWithColor'"},
        {"cc.MotionStreak:create(1, 1, 1, {}, nil):setBlendFunc()",
         "cc.MotionStreak:setBlendFunc has wrong number of arguments: 0, was expecting 1 \n"},
    };
    // run's answer is compared whole with the message, and the chunk is streamed into the failure
    // so a broken row can be found among the thirty-odd.
    for (const ErrorCase& c : cases) EXPECT_EQ(run(c.code), c.message) << c.code;
}

// LayerColor keeps colour and opacity apart from its size, and LayerGradient keeps its two
// colours, two opacities and vector apart.
TEST_F(DepartingRows, LayersKeepColoursAndSizes) {
    // The opacity steps show the setter storing only the low byte: 300 is 256 + 44 and reads back
    // 44, and -1 reads back 255. The start colour has no alpha field because opacity is held
    // separately. setBlendFunc with two numbers answers nil, not the layer, unlike the chained
    // setters.
    ok(R"(
        local c = cc.LayerColor:create({r = 1, g = 2, b = 3, a = 4}, 50, 60)
        assert(c:getColor().g == 2 and c:getOpacity() == 4 and c:getContentSize().height == 60)
        c:changeWidth(10)
        assert(c:getContentSize().width == 10 and c:getContentSize().height == 60)
        c:changeWidthAndHeight(1, 2):changeHeight(9)
        assert(c:getContentSize().width == 1 and c:getContentSize().height == 9)
        assert(cc.LayerColor:create({r = 1, g = 1, b = 1, a = 1}) and cc.LayerColor:create())
        assert(c:setBlendFunc(770, 771) == nil and c:getBlendFunc().dst == 771)
        local g = cc.LayerGradient:create({r = 1, g = 2, b = 3, a = 40}, {r = 4, g = 5, b = 6, a = 50}, {x = 1, y = 0})
        assert(g:getStartColor().b == 3 and g:getEndColor().r == 4 and g:getStartOpacity() == 40 and g:getEndOpacity() == 50)
        assert(g:getVector().x == 1 and g:getStartColor().a == nil)
        g:setStartOpacity(300)
        assert(g:getStartOpacity() == 44)
        g:setStartOpacity(-1)
        assert(g:getStartOpacity() == 255)
    )");
}

// Covers building a program from source text, the shared program cache, program states by name,
// and uniforms written through a state or directly on the program and then read back from GL.
TEST_F(DepartingRows, ShaderProgramsCacheAndStates) {
    // A 16 by 16 view is set on the director before any program is built. An empty vertex source
    // makes createWithByteArrays answer nil. The uniform count stays 4 (tint, v, pair, tex) after
    // setting 'missing', so an unknown name adds no uniform. With the rows {1, 2, 3, 4} and a
    // count of 2, pair[0] is (1, 2) and pair[1] is (3, 4). In the second write -2.9 becomes -2,
    // 1e20 and NaN both become -2147483648, and 7.5 becomes 7. destroyInstance empties the cache,
    // so the fresh instance no longer knows 'mine'.
    ok(R"(
        cc.Director:getInstance():setOpenGLView(
            cc.GLViewImpl:createWithRect('shaders', {x = 0, y = 0, width = 16, height = 16}))
        local p = cc.GLProgram:createWithByteArrays('void main() { gl_Position = vec4(0.0); }',
                                                    'void main() {}')
        assert(p and p:link() and p:getVertexShaderLog() == '' and p:getProgram() > 0)
        assert(cc.GLProgram:createWithByteArrays('', 'x') == nil)
        local cache = cc.GLProgramCache:getInstance()
        assert(cache == cc.GLProgramCache:getInstance() and cc.GLProgramCache:new() ~= cache)
        assert(cache:getGLProgram('mine') == nil)
        cache:addGLProgram(p, 'mine')
        assert(cache:getGLProgram('mine') == p)
        assert(cache:getGLProgram('ShaderPositionTextureColor'):getVertexAttrib('a_texCoord').index == 2)
        local s = cc.GLProgramState:getOrCreateWithGLProgramName('mine')
        assert(s:getGLProgram() == p and cc.GLProgramState:getOrCreateWithGLProgramName('none') == nil)
        assert(s:applyAttributes() == s)
        assert(p:getUniform('none') == nil)

        -- Uniforms by location (a numeric text is a location) and by name, applied to GL.
        local q = cc.GLProgram:createWithByteArrays(
            'uniform float tint; uniform vec2 v; uniform ivec2 pair[2];\n' ..
            'void main() { gl_Position = vec4(tint, v, float(pair[1].y)); }',
            'uniform sampler2D tex; void main() { gl_FragColor = texture2D(tex, vec2(0.5)); }')
        local tint, v = q:getUniform('tint'), q:getUniform('v')
        assert(tint.name == 'tint' and tint.location >= 0 and tint.type == 0x1406) -- GL_FLOAT
        local state = cc.GLProgramState:create(q)
        assert(state:getUniformCount() == 4)
        state:setUniformFloat(tostring(tint.location), 0.25):setUniformFloat('missing', 1)
        state:setUniformVec2('v', {x = 1, y = 2}):setUniformTexture('tex', 3)
        assert(state:getUniformCount() == 4)
        state:apply({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})
        local program = q:getProgram()
        assert(gl._getUniform(program, tint.location)[1] == 0.25)
        local got = gl._getUniform(program, v.location)
        assert(got[1] == 1 and got[2] == 2)
        assert(q:getUniform('tex').type == 0x8B5E) -- GL_SAMPLER_2D
        local pair = q:getUniform('pair')
        assert(pair.size == 2 and q:setUniformLocationWith2iv(pair.location, {1, 2, 3, 4}, 2) == q)
        got = gl._getUniform(program, gl._getUniformLocation(program, 'pair[1]'))
        assert(got[1] == 3 and got[2] == 4)
        -- Integers truncate toward zero; a number beyond an int, or NaN, is the smallest int.
        q:setUniformLocationWith2iv(pair.location, {-2.9, 1e20, 0/0, 7.5}, 2)
        got = gl._getUniform(program, pair.location)
        assert(got[1] == -2 and got[2] == -2147483648, got[1] .. ', ' .. got[2])
        got = gl._getUniform(program, gl._getUniformLocation(program, 'pair[1]'))
        assert(got[1] == -2147483648 and got[2] == 7, got[1] .. ', ' .. got[2])
        cc.GLProgramCache:destroyInstance()
        assert(cc.GLProgramCache:getInstance():getGLProgram('mine') == nil)
    )");
}

// Checks a 1920 by 1080 frame against a 960 by 640 design under two resolution policies, and the
// view's zoom, content scale, close and scissor state.
TEST_F(DepartingRows, GLViewSizes) {
    // Under policy 1 (given as the text '1', which is read as a number) the scale is the larger of
    // 1920/960 = 2 and 1080/640 = 1.6875. The visible height is therefore 1080/2 = 540 and the
    // origin sits (640 - 540)/2 = 50 up. Under policy 2 the visible rect is the whole design. A
    // content scale of 0 is refused and the factor stays 2. end is a Lua keyword, so it is reached
    // by indexing. Setting the scissor box does not enable the scissor test.
    ok(R"(
        local v = cc.GLViewImpl:createWithRect('game', {x = 0, y = 0, width = 1920, height = 1080})
        assert(v:getFrameZoomFactor() == 1 and v:getViewName() == 'game' and v:isOpenGLReady())
        v:setDesignResolutionSize(960, 640, '1')
        assert(v:getResolutionPolicy() == 1)
        local s, o = v:getVisibleSize(), v:getVisibleOrigin()
        assert(s.width == 960 and math.abs(s.height - 540) < 1e-3 and o.x == 0 and math.abs(o.y - 50) < 1e-3)
        assert(v:getScaleX() == 2 and v:getScaleY() == 2)
        v:setDesignResolutionSize(960, 640, 2)
        local r = v:getVisibleRect()
        assert(r.width == 960 and r.height == 640 and r.x == 0)
        assert(v:setContentScaleFactor(2) and not v:setContentScaleFactor(0) and v:getContentScaleFactor() == 2)
        v['end'](v)
        assert(v:windowShouldClose())
        assert(cc.GLViewImpl:createWithRect('z', {width = 10, height = 10}, 1.5):getFrameZoomFactor() == 1.5)
        local attrs = cc.GLView:getGLContextAttrs()
        assert(type(attrs.depthBits) == 'number' and type(attrs.stencilBits) == 'number')
        v:setScissorInPoints(1, 2, 3, 4)
        assert(not v:isScissorEnabled() and v:getScissorRect().width == 3, 'the box set, the test off')
    )");
}

// A view made without a frame size answers the design size it was given, and fits it to the
// frame size it gets later.
TEST_F(DepartingRows, ADesignSetBeforeAFrameSizeIsAnsweredAtOnce) {
    // A 0 by 0 frame leaves nothing to fit yet, so the design size reads back as given. Once the
    // frame is 960 by 320, policy 3 scales by height, 320/320 = 1, and widens the design to 960/1
    // = 960.
    ok(R"(
        local v = cc.GLViewImpl:createWithRect('late', {x = 0, y = 0, width = 0, height = 0})
        v:setDesignResolutionSize(480, 320, 3)
        local s = v:getDesignResolutionSize()
        assert(s.width == 480 and s.height == 320, s.width .. 'x' .. s.height)
        v:setFrameSize(960, 320)
        s = v:getDesignResolutionSize()
        assert(s.width == 960 and s.height == 320 and v:getScaleX() == 1, s.width .. 'x' .. s.height)
    )");
}

// A streak takes its texture from a file name, from an existing texture or from nil; a file that
// does not load gives a nil texture rather than an error.
TEST_F(DepartingRows, MotionStreakTexture) {
    // 138 is the pixel width of the terrain.png fixture. The streak made from s:getTexture()
    // shares that same texture object. setBlendFunc answers the streak when given a table and nil
    // when given two numbers.
    ok(R"(
        local s = cc.MotionStreak:create(1, 2, 3, {r = 1, g = 2, b = 3}, FIXTURES .. '/terrain.png')
        assert(tolua.type(s:getTexture()) == 'cc.Texture2D' and s:getTexture():getPixelsWide() == 138)
        assert(cc.MotionStreak:create(1, 2, 3, {}, 'missing.png'):getTexture() == nil, 'no image, no texture')
        local t = cc.MotionStreak:create(1, 2, 3, {r = 1, g = 2, b = 3}, s:getTexture())
        assert(t:getTexture() == s:getTexture())
        assert(cc.MotionStreak:create(1, 2, 3, {}, nil):getTexture() == nil)
        s:tintWithColor({r = 9, g = 9, b = 9}):setFastMode(true)
        assert(s:getColor().r == 9 and s:isFastMode())
        assert(s:setBlendFunc({src = 1, dst = 771}) == s and s:setBlendFunc(770, 1) == nil and s:getBlendFunc().src == 770)
    )");
    // The streak holds its texture: it outlives the frame that made it.
    ok("streak = cc.MotionStreak:create(1, 2, 3, {}, FIXTURES .. '/terrain.png'); streak:retain()");
    // Two frames run while only the retained global streak refers to the texture, so the texture
    // must still be held by the streak afterwards.
    frames(2);
    // The release balances the retain above so the streak does not outlive the test.
    ok("assert(tolua.type(streak:getTexture()) == 'cc.Texture2D'); streak:release()");
}

// What getDescription answers for each node class that writes its own (the engine's texts, the
// map's without its closing bracket).
TEST_F(DepartingRows, NodeDescriptions) {
    // The expected texts are the engine's own, including the mixed 'Tag' and 'tag', the missing
    // closing bracket on Node and TMXTiledMap, and -1 as the tag of an untagged node. 250 is
    // ParticleFire's own total. The batched sprite reports the batch's texture name, just as a
    // lone sprite does. The loop index in the failure names the row that differs.
    ok(R"(
        local texture = cc.Director:getInstance():getTextureCache():addImage(FIXTURES .. '/terrain.png')
        local id = texture:getName()
        local batch = cc.SpriteBatchNode:createWithTexture(texture):setTag(4)
        local batched = cc.Sprite:createWithTexture(texture):setTag(5)
        batch:addChild(batched)
        local map = cc.TMXTiledMap:create(FIXTURES .. '/field.tmx'):setTag(6)
        local label = cc.Label:create()
        label:setString('hi'):setTag(9)
        local cases = {
            {cc.Node:create():setTag(1), '<Node | Tag = 1'},
            {cc.Sprite:createWithTexture(texture):setTag(2), '<Sprite | Tag = 2, TextureID = ' .. id .. '>'},
            {batched, '<Sprite | Tag = 5, TextureID = ' .. id .. '>'},
            {batch, '<SpriteBatchNode | tag = 4>'},
            {map, '<TMXTiledMap | Tag = 6, Layers = 3'},
            {map:getLayer('ground'):setTag(7), '<TMXLayer | tag = 7, size = 32,16>'},
            {cc.ParticleSystemQuad:createWithTotalParticles(12):setTag(8),
             '<ParticleSystemQuad | Tag = 8, Total Particles = 12>'},
            {cc.ParticleFire:create(), '<ParticleSystemQuad | Tag = -1, Total Particles = 250>'},
            {label, "<Label | Tag = 9, Label = 'hi'>"},
            {cc.Scene:create(), '<Scene | tag = -1>'},
        }
        for i, c in ipairs(cases) do
            local got = c[1]:getDescription()
            assert(got == c[2], i .. ': ' .. got)
        end
    )");
}

}  // namespace
}  // namespace text_test
