// Particle emitters made from the property-list fixture, from a table and from nothing; the
// batch node's capacity default and the checks of its child indexes and texture atlas.

#include "standin/Journal.h"
#include "text_fixture.h"

namespace text_test {
namespace {

// Adds nothing to TextFixture: the tests run scripts through ok and run and read the call journal.
class Particles : public TextFixture {};

// The fixture's parameters as the emitter's getters report them.
const char* const kFixtureChecks = R"(
    local function near(a, b) return math.abs(a - b) < 1e-4 end
    assert(p:getTotalParticles() == 120 and p:getDuration() == -1)
    assert(p:getLife() == 2 and p:getLifeVar() == 0.5 and p:getEmissionRate() == 60)
    assert(p:getAngle() == 90 and p:getAngleVar() == 10 and p:getSpeed() == 60 and p:getSpeedVar() == 20)
    assert(p:getGravity().y == -30 and p:getPosVar().x == 40 and p:getPosVar().y == 20)
    assert(p:getStartSize() == 32 and p:getEndSize() == 8 and p:getRotationIsDir())
    local c = p:getStartColor()
    assert(c.r == 1 and near(c.g, 0.5) and near(c.b, 0.25) and c.a == 1 and p:getEndColor().a == 0)
    local b = p:getBlendFunc()
    assert(b.src == 770 and b.dst == 1)
)";

// Both create functions must read fire.plist the same way; the shared checks run against each.
TEST_F(Particles, FromThePropertyListFile) {
    // p is made global because the appended checks refer to p.
    ok(std::string("p = cc.ParticleSystemQuad:create(FIXTURES .. '/fire.plist'); "
                   "assert(tolua.type(p) == 'cc.ParticleSystemQuad')") +
       kFixtureChecks);
    // The base class's create gives an emitter that reports the same values.
    ok(std::string("p = cc.ParticleSystem:create(FIXTURES .. '/fire.plist')") + kFixtureChecks);
}

// From a table, emissionRate is maxParticles / particleLifespan, here 10/5 = 2. From nothing, the
// emitter holds 150 particles. A start colour given without a reads back alpha 0.
TEST_F(Particles, FromATableAndFromNothing) {
    ok(R"(
        local p = cc.ParticleSystemQuad:create({maxParticles = 10, particleLifespan = 5, angle = 45})
        assert(p:getTotalParticles() == 10 and p:getEmissionRate() == 2 and p:getAngle() == 45)
        -- Regression: an emitter made without arguments had no room for particles (150).
        local q = cc.ParticleSystemQuad:create()
        assert(q and q:getTotalParticles() == 150)
        q:setEmitterMode(1):setStartColor({r = 1, g = 1, b = 1})
        assert(q:getEmitterMode() == 1 and q:getStartColor().a == 0)
        assert(cc.ParticleSystemQuad:create(FIXTURES .. '/missing.plist') == nil)
        local fire = cc.ParticleFire:createWithTotalParticles(30)
        assert(tolua.type(fire) == 'cc.ParticleFire' and fire:getTotalParticles() == 30)
        assert(fire.getStartColor and fire.setDisplayFrame, 'presets answer their bases')
    )");
}

// A particle file read as the engine reads it: its source position places the emitter node, only
// the keys of its emitter mode are taken, its image is looked for in the file's own folder
// whatever folder the file names, and an emitter type that is neither mode makes no emitter.
TEST_F(Particles, FileKeysAsTheEngineReadsThem) {
    // Emitter type 1 is radius mode, so the file's gravity keys read back as 0, and in gravity
    // mode the radius keys read back as 0. An emitterType of 2 or 1e300 makes no emitter.
    // rotationIsDir = false is read as false. A NaN maxParticles gives 0 particles, and
    // positionType -1e300 still makes an emitter.
    ok(R"(
        local p = cc.ParticleSystemQuad:create(FIXTURES .. '/foreign_texture.plist')
        assert(p:getPositionX() == 100 and p:getPositionY() == 50, 'placed by the file')
        local source = p:getSourcePosition()
        assert(source.x == 0 and source.y == 0, 'the source stays at the node')
        assert(p:getEmitterMode() == 1 and p:getStartRadius() == 80 and p:getEndRadius() == 10)
        assert(p:getRotatePerSecond() == 45 and p:getEmissionRate() == 5)
        assert(p:getSpeed() == 0 and p:getGravity().y == 0, 'gravity keys in radius mode')
        assert(p:getTexture() ~= nil, 'the image found beside the file')
        local gravity = cc.ParticleSystemQuad:create({maxParticles = 5, speed = 7, maxRadius = 9})
        assert(gravity:getSpeed() == 7 and gravity:getStartRadius() == 0, 'radius keys in gravity mode')
        assert(cc.ParticleSystemQuad:create({maxParticles = 5, emitterType = 2}) == nil)
        assert(cc.ParticleSystemQuad:create({maxParticles = 5, emitterType = 1e300}) == nil)
        -- A present false is read as false, not as a key that is there.
        local facing = {maxParticles = 5, rotationIsDir = false}
        assert(not cc.ParticleSystemQuad:create(facing):getRotationIsDir(), 'rotationIsDir false')
        facing.rotationIsDir = true
        assert(cc.ParticleSystemQuad:create(facing):getRotationIsDir(), 'rotationIsDir true')
        -- Numbers beyond any int are held, not converted out of range.
        local odd = cc.ParticleSystemQuad:create({maxParticles = 0/0, positionType = -1e300})
        assert(odd and odd:getTotalParticles() == 0)
    )");
}

// Covers adding particles up to the total, stopping and restarting, and the limit on the total.
TEST_F(Particles, EmissionState) {
    // With room for 2, a third addParticle fails. A new total resets the rate to total / life,
    // 40/2 = 20. 131072 particles are the most: 131073 at create gives nil, and
    // setTotalParticles(131073) keeps 131072.
    ok(R"(
        local p = cc.ParticleSystemQuad:create({maxParticles = 2})
        assert(p:isActive() and p:addParticle() and p:addParticle() and not p:addParticle())
        assert(p:isFull() and p:getParticleCount() == 2)
        p:stopSystem()
        assert(not p:isActive())
        p:resetSystem()
        assert(p:isActive())
        -- A new total empties the emitter over one life again.
        p:setLife(2):setEmissionRate(1):setTotalParticles(40)
        assert(p:getTotalParticles() == 40 and p:getEmissionRate() == 20)
        -- At most 131072 particles: one more makes no emitter, and a total beyond is not taken.
        local most = cc.ParticleSystemQuad:createWithTotalParticles(131072)
        assert(most and most:getTotalParticles() == 131072, 'the most particles')
        assert(cc.ParticleSystemQuad:createWithTotalParticles(131073) == nil, 'one too many')
        most:setTotalParticles(131073)
        assert(most:getTotalParticles() == 131072, 'a total beyond the most is not taken')
    )");
}

// Besides the script's asserts, the journal records the capacity each batch node was created with.
TEST_F(Particles, BatchNode) {
    // The journal is cleared first so only this test's create calls are counted.
    cocos2d::standin::clear_journal();
    // removeChildAtIndex detaches a from the batch. No atlas is reported here. The texture set is
    // read back as the same object. setBlendFunc answers the batch for a table and nil for two
    // numbers.
    ok(R"(
        local batch = cc.ParticleBatchNode:create('fire.png')
        cc.ParticleBatchNode:create('fire.png', 20)
        local a, b = cc.ParticleSystemQuad:create(), cc.ParticleSystemQuad:create()
        batch:insertChild(a, 0):insertChild(b, 1)
        assert(a:getBatchNode() == batch and batch:getChildrenCount() == 2)
        batch:removeChildAtIndex(0, true)
        assert(a:getBatchNode() == nil and batch:getChildrenCount() == 1)
        assert(batch:getTextureAtlas() == nil)
        local t = cc.MotionStreak:create(1, 1, 1, {r = 0, g = 0, b = 0}, 'fire.png'):getTexture()
        batch:setTexture(t)
        assert(batch:getTexture() == t)
        assert(batch:setBlendFunc({src = 1, dst = 771}) == batch)
        assert(batch:setBlendFunc(770, 1) == nil and batch:getBlendFunc().src == 770)
    )");
    std::vector<std::string> capacities;
    for (const auto& call : cocos2d::standin::journal()) {
        // args.at(1) is the call's second argument, the capacity.
        if (call.cls == "ParticleBatchNode" && call.method == "create")
            capacities.push_back(call.args.at(1));
    }
    // The first create left the capacity out and got 500; the second passed 20.
    EXPECT_EQ(capacities, (std::vector<std::string>{"500", "20"}));
}

// Expected texts are copied whole from the bindings' answers, odd counts included.
TEST_F(Particles, ErrorTexts) {
    // create(true) is refused with a count of 1 against 1, because the argument's type is wrong
    // rather than its count. The atlas rows show nil and non-atlas values refused at the setter.
    // The last row shows index 0 refused while the batch holds no emitters.
    const std::vector<ErrorCase> cases = {
        {"cc.ParticleSystemQuad:create('a', 'b')",
         "cc.ParticleSystemQuad:create has wrong number of arguments: 2, was expecting 1"},
        {"cc.ParticleSystemQuad:create(true)",
         "cc.ParticleSystemQuad:create has wrong number of arguments: 1, was expecting 1"},
        {"cc.ParticleFire:createWithTotalParticles()",
         "cc.ParticleFire:createWithTotalParticles has wrong number of arguments: 0, was expecting "
         "1\n "},
        {"cc.ParticleBatchNode:create()",
         "cc.ParticleBatchNode:create has wrong number of arguments: 0, was expecting 1\n "},
        {"cc.ParticleBatchNode:create({})",
         "invalid arguments in function 'lua_cocos2dx_ParticleBatchNode_create'"},
        {"cc.ParticleSystemQuad:create():setTotalParticles()",
         "cc.ParticleSystem:setTotalParticles has wrong number of arguments: 0, was expecting 1 "
         "\n"},
        {"cc.ParticleSystemQuad:create():setBlendFunc()",
         "cc.ParticleSystem:setBlendFunc has wrong number of arguments: 0, was expecting 1 \n"},
        // Regression: a null atlas stored in a batch node was later drawn from.
        {"cc.ParticleBatchNode:create('f'):setTextureAtlas(nil)",
         "invalid arguments in function 'lua_cocos2dx_ParticleBatchNode_setTextureAtlas'"},
        {"cc.ParticleBatchNode:create('f'):setTextureAtlas(cc.Node:create())",
         "invalid arguments in function 'lua_cocos2dx_ParticleBatchNode_setTextureAtlas'"},
        // Regression: an index beyond the batch node's children reached a child that does not
        // exist.
        {"cc.ParticleBatchNode:create('f'):removeChildAtIndex(0, true)",
         "lua_cocos2dx_ParticleBatchNode_removeChildAtIndex: child index 0 out of range (the batch "
         "node holds 0 emitters)"},
    };
    // Each row's whole error text must match; the chunk names the row.
    for (const ErrorCase& c : cases) EXPECT_EQ(run(c.code), c.message) << c.code;
}

}  // namespace
}  // namespace text_test
