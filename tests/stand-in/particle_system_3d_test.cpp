// 3D particle systems over frames: emission up to the quota, pause and resume keeping the
// particles, stop emptying the system (at once for the base system, over its particles' life for
// a scripted one), keep-local placing, and systems read from particle scripts and material files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "test_files.h"
#include "3d/PUParticleSystem3D.h"
#include "3d/ParticleSystem3D.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "platform/FileUtils.h"

namespace {

using namespace cocos2d;

// At thirty updates a second, emission rates of 30, 60 and 120 give one, two and four particles a
// frame, so the counts the tests expect are whole numbers.
constexpr float kFrame = 1.0f / 30.0f;
using State = ParticleSystem3D::State;

// A system in a running parent, so that the frames move it.
class ParticleFrames : public ::testing::Test {
protected:
    // Entering the root makes it running, so children added later are scheduled and the scheduler
    // updates in frames() move them; a system outside a running parent would not change.
    void SetUp() override {
        root = Node::create();
        root->retain();
        root->onEnter();
    }
    // Exits before releasing, so scheduled systems leave the scheduler before the tree goes, then
    // clears the pool to free the autoreleased systems and emitters each test made.
    void TearDown() override {
        root->onExit();
        root->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // Each call advances the shared scheduler by exactly kFrame, so a test's count of frames is
    // its elapsed time: frames(6) is 0.2 seconds.
    void frames(int count) {
        for (int i = 0; i < count; ++i) Director::getInstance()->getScheduler()->update(kFrame);
    }
    // Returns the pointer it was given, so a system can be created, attached to the running root
    // and kept in one expression.
    template <class System>
    System* add(System* system) {
        root->addChild(system);
        return system;
    }
    // The system comes back attached but in the STOP state; a test must call startParticleSystem
    // before any particle appears. The quota caps how many particles live at once.
    ParticleSystem3D* emitting(float rate, float life, unsigned int quota) {
        auto* system = add(ParticleSystem3D::create());
        Particle3DEmitter* emitter = Particle3DEmitter::create();
        emitter->setEmissionRate(rate);
        emitter->setTimeToLive(life);
        system->setEmitter(emitter);
        system->setParticleQuota(quota);
        return system;
    }
    // Set in SetUp and held by its own retain until TearDown, so it outlives every system a test
    // adds.
    Node* root = nullptr;
};

TEST_F(ParticleFrames, CountsRiseOverFramesToTheQuotaAndStopEmpties) {
    ParticleSystem3D* system = emitting(60, 10, 25);  // two a frame, living long
    EXPECT_EQ(system->getState(), static_cast<int>(State::STOP));
    // Three frames without a start must leave the pool empty: emission depends on the state, not
    // only on the scheduler running.
    frames(3);
    EXPECT_EQ(system->getAliveParticleCount(), 0) << "a stopped system emits nothing";
    system->startParticleSystem();
    EXPECT_EQ(system->getState(), static_cast<int>(State::RUNNING));
    frames(1);
    EXPECT_EQ(system->getAliveParticleCount(), 2);
    // At two a frame, one frame plus five more makes 6 × 2 = 12, still under the quota of 25.
    frames(5);
    EXPECT_EQ(system->getAliveParticleCount(), 12);
    // Thirty more frames would emit 60 more, but the count stops at 25, and with ten seconds of
    // life none die in the meantime.
    frames(30);
    EXPECT_EQ(system->getAliveParticleCount(), 25) << "held to the quota";
    // Lowering the quota trims living particles at once, without waiting for a frame: 25 drops to
    // 10.
    system->setParticleQuota(10);
    EXPECT_EQ(system->getAliveParticleCount(), 10);
    // Stopping the base system empties the pool immediately, and later frames emit nothing.
    system->stopParticleSystem();
    EXPECT_EQ(system->getState(), static_cast<int>(State::STOP));
    EXPECT_EQ(system->getAliveParticleCount(), 0);
    frames(3);
    EXPECT_EQ(system->getAliveParticleCount(), 0);
}

TEST_F(ParticleFrames, ParticlesDieAtTheEndOfTheirLife) {
    ParticleSystem3D* system = emitting(30, 0.1f, 100);  // one a frame, three frames of life
    system->startParticleSystem();
    // Each particle lives 0.1 s, which is three frames of 1/30 s, so after ten frames only the
    // last two or three emitted survive; rounding of the float sums decides which.
    frames(10);
    EXPECT_GE(system->getAliveParticleCount(), 2);
    EXPECT_LE(system->getAliveParticleCount(), 3);
    // Once disabled, no new particle appears, and within four frames the three-frame lives of
    // those left have all ended.
    system->setEnabled(false);
    frames(4);
    EXPECT_EQ(system->getAliveParticleCount(), 0) << "a disabled system emits nothing";
}

TEST_F(ParticleFrames, PauseKeepsParticlesInPlaceAndResumeGoesOn) {
    ParticleSystem3D* system = emitting(30, 10, 100);
    system->startParticleSystem();
    frames(4);
    // Copied by value so it can be compared with the same particle after the paused frames.
    const Particle3D first = system->getParticlePool().getActiveDataList().front();
    system->pauseParticleSystem();
    EXPECT_EQ(system->getState(), static_cast<int>(State::PAUSE));
    // Resume followed straight by pause must land back in the paused state, where frames neither
    // emit nor move particles.
    system->resumeParticleSystem();
    system->pauseParticleSystem();
    // The count stays at the four emitted before the pause, and the first particle's position and
    // remaining life are unchanged.
    frames(5);
    EXPECT_EQ(system->getAliveParticleCount(), 4);
    const Particle3D& still = system->getParticlePool().getActiveDataList().front();
    EXPECT_EQ(still.position, first.position);
    EXPECT_FLOAT_EQ(still.timeToLive, first.timeToLive);
    // Two further frames at one a frame bring the count to six, and the first particle has moved
    // on upward from where it was paused.
    system->startParticleSystem();  // from a pause the base system goes on, as resume does
    EXPECT_EQ(system->getState(), static_cast<int>(State::RUNNING));
    frames(2);
    EXPECT_EQ(system->getAliveParticleCount(), 6);
    EXPECT_GT(system->getParticlePool().getActiveDataList().front().position.y, first.position.y);
}

TEST_F(ParticleFrames, KeepLocalDecidesWhetherParticlesFollowTheSystem) {
    struct Case {
        bool keepLocal;
        float expectedX;  // of the first particle after the system moved by 50
    };
    // With a quota of one and zero velocity, the single particle never moves by itself. Without
    // keep-local it stays at x = 10, where the system stood when it was emitted; with keep-local
    // its position is relative to the system, so it reads 0 after the system moves to 60.
    for (const Case& c : {Case{false, 10.0f}, Case{true, 0.0f}}) {
        ParticleSystem3D* system = emitting(30, 10, 1);
        system->getEmitter()->setVelocity(0);
        system->setKeepLocal(c.keepLocal);
        system->setPosition(10, 0);
        system->startParticleSystem();
        frames(1);
        // Moved between frames, after the particle exists, so only the keep-local setting decides
        // whether the particle follows.
        system->setPosition(60, 0);
        frames(1);
        ASSERT_EQ(system->getAliveParticleCount(), 1);
        EXPECT_FLOAT_EQ(system->getParticlePool().getActiveDataList().front().position.x,
                        c.expectedX)
            << "keep-local " << c.keepLocal;
    }
}

TEST_F(ParticleFrames, AffectorsAndBlendFunc) {
    ParticleSystem3D* system = emitting(30, 10, 10);
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    system->setBlendFunc(BlendFunc::ADDITIVE);
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ADDITIVE);
    // The null affector is ignored: the count after the next two additions is 2, not 3.
    system->addAffector(nullptr);
    system->addAffector(PUAffector::create(PUAffector::Kind::LINEAR_FORCE, Vec4(0, -300, 0, 0)));
    system->addAffector(PUAffector::create(PUAffector::Kind::SCALE, Vec4(30, 0, 0, 0)));
    EXPECT_EQ(system->getAffectorCount(), 2);
    system->startParticleSystem();
    frames(3);
    const Particle3D& p = system->getParticlePool().getActiveDataList().front();
    EXPECT_LT(p.direction.y, 100.0f) << "the force slows the rise";
    // The scale affector adds 30 per second to the width. Three frames give 1 + 3 × 30 × (1/30) =
    // 4, starting from a width of 1.
    EXPECT_NEAR(p.width, 1.0f + 3 * 30 * kFrame, 1e-4);
    system->removeAffector(0);
    // An index past the end removes nothing; only the removal at index 0 lowers the count to 1.
    system->removeAffector(7);
    EXPECT_EQ(system->getAffectorCount(), 1);
    system->removeAllAffector();
    EXPECT_EQ(system->getAffectorCount(), 0);
}

// The script sets the quota, two emitters and two affectors, and the material file sets the name
// and blend that the assertions below read.
TEST_F(ParticleFrames, ScriptedSystemReadsItsScriptAndMaterial) {
    PUParticleSystem3D* system =
        add(PUParticleSystem3D::create(testFile("stand-in/fixtures/3d/fountain.pu.json"),
                                       testFile("stand-in/fixtures/3d/flare.material.json")));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getParticleQuota(), 40u);
    EXPECT_EQ(system->getEmitterCount(), 2);
    EXPECT_EQ(system->getAffectorCount(), 2);
    EXPECT_EQ(system->getMaterialName(), "fixture_flare");
    EXPECT_EQ(system->getBlendFunc(), (BlendFunc{770, 1}));
    EXPECT_FLOAT_EQ(system->getDefaultWidth(), 4);
    EXPECT_EQ(system->getEmittedEmitterQuota(), PUParticleSystem3D::DEFAULT_EMITTED_EMITTER_QUOTA);
    PUEmitter* box = system->getEmitter(1);
    EXPECT_EQ(box->getShape(), PUEmitter::Shape::BOX);
    EXPECT_EQ(box->getBoxSize(), Vec3(2, 2, 2));

    system->startParticleSystem();
    // Three frames at four a frame make 12. The loop then checks the height from the script and
    // that particles placed far out on x lie within one unit of 100, the box emitter's area.
    frames(3);  // 120 particles a second: 4 a frame
    EXPECT_EQ(system->getAliveParticleCount(), 12);
    EXPECT_NEAR(system->getTimeElapsedSinceStart(), 3 * kFrame, 1e-5);
    for (const Particle3D& p : system->getParticlePool().getActiveDataList()) {
        EXPECT_FLOAT_EQ(p.height, 5);
        if (p.position.x > 50) {
            EXPECT_LE(std::abs(p.position.x - 100), 1.0f) << "inside the box";
        }
    }
    // Tracks the highest count over twenty frames, since particles dying and being emitted make
    // the count move from frame to frame.
    int most = 0;
    for (int i = 0; i < 20; ++i) {
        frames(1);
        most = std::max(most, system->getAliveParticleCount());
    }
    EXPECT_EQ(most, 40) << "reaches the script's quota and stays within it";

    // Unlike the base system, a stopped scripted system keeps its particles and lets each finish
    // its life.
    system->stopParticleSystem();
    EXPECT_EQ(system->getState(), static_cast<int>(State::STOP));
    EXPECT_GT(system->getAliveParticleCount(), 0) << "the particles left die out over frames";
    // Eighteen frames are 0.6 s; the test expects every particle left to have died within it.
    frames(18);  // over half a second
    EXPECT_EQ(system->getAliveParticleCount(), 0);
    // Once stopped and empty, the system drops its update from the scheduler, so it costs nothing
    // in later frames.
    EXPECT_FALSE(system->isScheduled("Node::update"))
        << "an empty stopped system leaves the frames";

    // A later system of the same material, made from the script alone, finds the material.
    PUParticleSystem3D* again =
        PUParticleSystem3D::create(testFile("stand-in/fixtures/3d/fountain.pu.json"));
    // Created without a material file, this system still gets the blend from the material loaded
    // earlier under the same name.
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getBlendFunc(), (BlendFunc{770, 1}));
}

// A material's blend is a pair of GL blend factors; any other pair of numbers (negative, too
// large for a GL enumeration, fractional, or no factor) keeps the default blend.
TEST(PUMaterials, BlendsThatAreNoBlendFactorsKeepTheDefault) {
    // Loads every material in the file into the lookup that findPUMaterial searches by name.
    ASSERT_TRUE(loadPUMaterials(testFile("stand-in/fixtures/3d/blends.material.json")));
    const struct {
        const char* name;
        BlendFunc blend;
    } cases[] = {
        {"blend_good", {770, 1}},
        {"blend_negative", BlendFunc::ALPHA_NON_PREMULTIPLIED},
        {"blend_huge", BlendFunc::ALPHA_NON_PREMULTIPLIED},
        {"blend_fraction", BlendFunc::ALPHA_NON_PREMULTIPLIED},
        {"blend_unknown", BlendFunc::ALPHA_NON_PREMULTIPLIED},
    };
    // Each named material must exist even when its blend was refused; only the blend falls back to
    // the default.
    for (const auto& c : cases) {
        const PUMaterial* material = findPUMaterial(c.name);
        ASSERT_NE(material, nullptr) << c.name;
        EXPECT_EQ(material->blend, c.blend) << c.name;
    }
}

TEST_F(ParticleFrames, ScriptedSystemRestartsChildrenAndClones) {
    PUParticleSystem3D* parent =
        add(PUParticleSystem3D::create(testFile("stand-in/fixtures/3d/fountain.pu.json")));
    PUParticleSystem3D* child =
        PUParticleSystem3D::create(testFile("stand-in/fixtures/3d/fountain.pu.json"));
    // Adding one scripted system under another links them, so starting or pausing the parent
    // reaches the child.
    parent->addChild(child);
    EXPECT_EQ(child->getParentParticleSystem(), parent);
    EXPECT_EQ(parent->getParentParticleSystem(), nullptr);
    parent->startParticleSystem();
    EXPECT_EQ(child->getState(), static_cast<int>(State::RUNNING));
    frames(2);
    parent->pauseParticleSystem();
    EXPECT_EQ(child->getState(), static_cast<int>(State::PAUSE));
    // Unlike the base system, a scripted system started from a pause clears its particles and
    // restarts its clock at zero.
    parent->startParticleSystem();  // from a pause a scripted system starts a new run
    EXPECT_EQ(parent->getAliveParticleCount(), 0);
    EXPECT_FLOAT_EQ(parent->getTimeElapsedSinceStart(), 0);

    PUParticleSystem3D* copy = parent->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getEmitterCount(), 2);
    // The clone owns its own emitters, so changing one afterward leaves the original's unchanged.
    EXPECT_NE(copy->getEmitter(0), parent->getEmitter(0)) << "emitters are copied, not shared";
    EXPECT_EQ(copy->getParticleQuota(), 40u);
    // Called with no target; the test expects it to return and checks nothing further.
    parent->copyAttributesTo(nullptr);
}

// A copy keeps which affectors are switched off, and a system given a smaller quota by a copy
// keeps no more particles than it.
TEST_F(ParticleFrames, CopiesKeepSwitchedOffAffectorsAndTheQuota) {
    // The script is written to the writable path so the test controls every field in it.
    const std::string path = FileUtils::getInstance()->getWritablePath() + "copies.pu.json";
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(
        R"({ "quota": 100, "emitters": [ { "type": "Point", "rate": 60, "timeToLive": 10 } ],
             "affectors": [ { "type": "Scale", "rate": [5, 5, 5], "enabled": false },
                            { "type": "Colour" } ] })",
        path));
    PUParticleSystem3D* system = add(PUParticleSystem3D::create(path));
    // Removing the file straight after create is possible only because create has read the whole
    // script by then.
    std::remove(path.c_str());
    ASSERT_NE(system, nullptr);
    PUParticleSystem3D* copy = system->clone();
    ASSERT_EQ(copy->getAffectorCount(), 2);
    EXPECT_FALSE(copy->getAffector(0)->isEnabled());
    EXPECT_TRUE(copy->getAffector(1)->isEnabled());

    system->startParticleSystem();
    // One forced half-second step at sixty a second emits 30 particles, well under the quota of
    // 100.
    system->forceUpdate(0.5f);
    ASSERT_EQ(system->getAliveParticleCount(), 30);
    PUParticleSystem3D* small = PUParticleSystem3D::create();
    small->setParticleQuota(7);
    // Copying from a system whose quota is 7 sets the target's quota and trims its 30 living
    // particles down to 7.
    small->copyAttributesTo(system);
    EXPECT_EQ(system->getParticleQuota(), 7u);
    EXPECT_EQ(system->getAliveParticleCount(), 7);
}

// "enabled" turns the system, an emitter or an affector off from the script; left out, each is
// on.
TEST(ParticleScripts, EnabledFlagsComeFromTheScript) {
    const std::string path = FileUtils::getInstance()->getWritablePath() + "switches.pu.json";
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(
        R"({ "enabled": false,
             "emitters": [ { "type": "Point", "enabled": false }, { "type": "Point" } ],
             "affectors": [ { "type": "Scale", "enabled": false }, { "type": "Colour" } ] })",
        path));
    // Each "enabled": false in the script turns off the system, emitter or affector it is in;
    // entries without the key read as enabled.
    PUParticleSystem3D* system = PUParticleSystem3D::create(path);
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(system->isEnabled());
    EXPECT_FALSE(system->getEmitter(0)->isEnabled());
    EXPECT_TRUE(system->getEmitter(1)->isEnabled());
    EXPECT_FALSE(system->getAffector(0)->isEnabled());
    EXPECT_TRUE(system->getAffector(1)->isEnabled());
    std::remove(path.c_str());
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// Quotas beyond what an unsigned quota holds are held to its largest value; fractions are cut.
TEST(ParticleScripts, QuotasBeyondTheUnsignedRangeAreHeldToIt) {
    const std::string path = FileUtils::getInstance()->getWritablePath() + "quotas.pu.json";
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(
        R"({ "quota": 1e20, "emittedEmitterQuota": 4294967296, "emittedSystemQuota": 12.7 })",
        path));
    PUParticleSystem3D* system = PUParticleSystem3D::create(path);
    std::remove(path.c_str());
    ASSERT_NE(system, nullptr);
    // 1e20 and 4294967296 both exceed the largest unsigned 32-bit value and are held to
    // 4294967295; 12.7 is cut to 12.
    EXPECT_EQ(system->getParticleQuota(), 4294967295u);
    EXPECT_EQ(system->getEmittedEmitterQuota(), 4294967295u);
    EXPECT_EQ(system->getEmittedSystemQuota(), 12u);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// Every whole quota of the unsigned range reads as written, also those a float cannot hold;
// fractions are cut and numbers outside the range are held to it.
TEST(ParticleScripts, QuotasReadAsWritten) {
    // 16777217 is the first whole number a float cannot hold exactly, so these cases show that
    // quotas are not read through a float.
    const struct {
        const char* written;
        unsigned int read;
    } cases[] = {
        {"16777217", 16777217u},
        {"100000001", 100000001u},
        {"4294967295", 4294967295u},
        {"4294967294", 4294967294u},
        {"7.9", 7u},
        {"0", 0u},
        {"-5", 0u},
        {"-1e30", 0u},
    };
    // One file is rewritten for each case, and each write replaces the whole script.
    const std::string path = FileUtils::getInstance()->getWritablePath() + "quota.pu.json";
    for (const auto& c : cases) {
        const std::string text = std::string(R"({ "quota": )") + c.written +
                                 R"(, "emittedEmitterQuota": )" + c.written +
                                 R"(, "emittedSystemQuota": )" + c.written + " }";
        // All three quota keys carry the same text, so one expected value covers each reader.
        ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(text, path));
        PUParticleSystem3D* system = PUParticleSystem3D::create(path);
        ASSERT_NE(system, nullptr) << c.written;
        EXPECT_EQ(system->getParticleQuota(), c.read) << c.written;
        EXPECT_EQ(system->getEmittedEmitterQuota(), c.read) << c.written;
        EXPECT_EQ(system->getEmittedSystemQuota(), c.read) << c.written;
    }
    std::remove(path.c_str());
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// Each case fails for a different reason: a missing file, an unknown emitter or renderer, a
// material file given as the script, or a missing material file. Each must yield null rather than
// a partly built system.
TEST(ParticleScripts, FilesThatDoNotReadMakeNoSystem) {
    const struct {
        const char* script;
        const char* material;
    } cases[] = {
        {"missing.pu.json", nullptr},
        {"unknown_emitter.pu.json", nullptr},
        {"unknown_renderer.pu.json", nullptr},
        {"flare.material.json", "fountain.pu.json"},  // no materials
        {"fountain.pu.json", "missing.material.json"},
    };
    for (const auto& c : cases) {
        const std::string script = testFile(std::string("stand-in/fixtures/3d/") + c.script);
        PUParticleSystem3D* system =
            c.material ? PUParticleSystem3D::create(
                             script, testFile(std::string("stand-in/fixtures/3d/") + c.material))
                       : PUParticleSystem3D::create(script);
        EXPECT_EQ(system, nullptr) << c.script;
    }
    // Created from no file, the system takes the class defaults for quota and maximum velocity.
    PUParticleSystem3D* empty = PUParticleSystem3D::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getParticleQuota(), PUParticleSystem3D::DEFAULT_PARTICLE_QUOTA);
    EXPECT_FLOAT_EQ(empty->getMaxVelocity(), PUParticleSystem3D::DEFAULT_MAX_VELOCITY);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
