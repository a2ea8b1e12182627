// 3D animation files: the JSON model form read into meshes, a skeleton in its bind pose and
// animations; bones posed at key times and between them by Animate3D over frames (attached nodes
// following); files that are not of the form make no sprite and no animation.

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include "test_files.h"
#include "2d/ActionInterval.h"
#include "3d/Animation3D.h"
#include "3d/Sprite3D.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scheduler.h"

namespace {

using namespace cocos2d;

const std::string kModel = testFile("stand-in/fixtures/3d/arm.json");
constexpr float kFrame = 1.0f / 30.0f;

Vec3 place(const Mat4& m) { return Vec3(m.m[12], m.m[13], m.m[14]); }

void expectNear(const Vec3& got, const Vec3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3) << what;
}

class AnimationFiles : public ::testing::Test {
protected:
    void TearDown() override {
        Sprite3DCache::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

TEST_F(AnimationFiles, ModelGivesMeshesAndASkeletonInItsBindPose) {
    Sprite3D* sprite = Sprite3D::create(kModel);
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->getMeshCount(), 1);
    EXPECT_EQ(sprite->getMesh()->getVertexSizeInBytes(), 20);
    Skeleton3D* skeleton = sprite->getSkeleton();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->getBoneCount(), 2);
    EXPECT_EQ(skeleton->getRootCount(), 1);
    Bone3D* arm = skeleton->getBoneByName("arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->getParentBone(), skeleton->getRootBone(0));
    for (int index : {1, -1, INT_MIN}) EXPECT_EQ(skeleton->getRootBone(index), nullptr) << index;
    expectNear(place(arm->getWorldMat()), Vec3(5, 10, 0), "the arm under the root");
}

TEST_F(AnimationFiles, AnimationsByNameWithTheirDurations) {
    const struct {
        const char* name;
        float duration;
    } cases[] = {{"", 2}, {"wave", 2}, {"lift", 1}, {"pose", 0}};
    for (const auto& c : cases) {
        Animation3D* animation = Animation3D::create(kModel, c.name);
        ASSERT_NE(animation, nullptr) << c.name;
        EXPECT_FLOAT_EQ(animation->getDuration(), c.duration) << c.name;
    }
    EXPECT_EQ(Animation3D::create(kModel, "none"), nullptr);
    const AnimationCurve3D* arm = Animation3D::create(kModel)->getBoneCurveByName("arm");
    ASSERT_NE(arm, nullptr);
    Vec3 t;
    ASSERT_TRUE(arm->translationAt(0.25f, &t));  // half way to the key at one second
    expectNear(t, Vec3(5, 10, 0), "between keys");
    ASSERT_TRUE(arm->scaleAt(0.2f, &t));
    expectNear(t, Vec3(2, 2, 2), "one scale key holds throughout");
}

TEST_F(AnimationFiles, Animate3DPosesBonesOverFramesAtFrameRate30) {
    Node* root = Node::create();
    root->retain();
    root->onEnter();
    Sprite3D* sprite = Sprite3D::create(kModel);
    root->addChild(sprite);
    AttachNode* hand = sprite->getAttachNode("arm");
    ASSERT_NE(hand, nullptr);
    expectNear(hand->getPosition3D(), Vec3(5, 10, 0), "attached at the bind pose");

    // Frames 15..45 at 30 a second: from half a second to one and a half.
    Animate3D* animate = Animate3D::createWithFrames(Animation3D::create(kModel, "wave"), 15, 45);
    ASSERT_NE(animate, nullptr);
    EXPECT_FLOAT_EQ(animate->getDuration(), 1.0f);
    sprite->runAction(animate);
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    scheduler->update(0);  // the first step poses the start
    Bone3D* arm = sprite->getSkeleton()->getBoneByName("arm");
    expectNear(arm->getTranslation(), Vec3(5, 10, 0), "half a second in");
    for (int i = 0; i < 15; ++i) scheduler->update(kFrame);  // one second in: the key frame
    expectNear(arm->getTranslation(), Vec3(5, 20, 0), "at the key");
    EXPECT_NEAR(arm->getRotation().z, 0.7071068f, 1e-3);
    expectNear(place(arm->getWorldMat()), Vec3(5, 30, 0), "in the sprite's space");
    expectNear(hand->getPosition3D(), Vec3(5, 30, 0), "the attached node follows");
    EXPECT_NEAR(hand->getRotationQuat().w, 0.7071068f, 1e-3);
    for (int i = 0; i < 20; ++i) scheduler->update(kFrame);
    EXPECT_TRUE(animate->isDone());
    expectNear(arm->getTranslation(), Vec3(5, 10, 0), "ends half way back");
    root->onExit();
    root->release();
}

// Frame numbers anywhere in the int range: the part is clamped into the animation (the frame
// count between them no longer wraps around the int range).
TEST_F(AnimationFiles, FramesAcrossTheIntRangeTakeTheWholeAnimation) {
    Animation3D* wave = Animation3D::create(kModel, "wave");  // two seconds
    const struct {
        int start, end;
        float start_fraction, duration;
    } cases[] = {{INT_MIN, INT_MAX, 0, 2},
                 {0, INT_MAX, 0, 2},
                 {30, INT_MAX, 0.5f, 1},
                 // Past the end, or ending before the start: nothing to play (the shortest
                 // duration an action keeps).
                 {90, 120, 1, FLT_EPSILON},
                 {INT_MAX, INT_MAX, 1, FLT_EPSILON},
                 {30, 0, 0.5f, FLT_EPSILON}};
    for (const auto& c : cases) {
        Animate3D* animate = Animate3D::createWithFrames(wave, c.start, c.end);
        ASSERT_NE(animate, nullptr) << c.start << ".." << c.end;
        EXPECT_FLOAT_EQ(animate->getStart(), c.start_fraction) << c.start << ".." << c.end;
        EXPECT_FLOAT_EQ(animate->getDuration(), c.duration) << c.start << ".." << c.end;
    }
}

TEST_F(AnimationFiles, WeightMixesWithTheBindPose) {
    Sprite3D* sprite = Sprite3D::create(kModel);
    Animate3D* animate = Animate3D::create(Animation3D::create(kModel, "lift"));
    animate->setWeight(0.5f);
    animate->startWithTarget(sprite);
    animate->update(1.0f);
    expectNear(sprite->getSkeleton()->getBoneByName("root")->getTranslation(), Vec3(0, 25, 0),
               "half of the lift");
}

TEST_F(AnimationFiles, SpeedScalesTheDurationANegativeOnePlaysBackwardsAndZeroHolds) {
    // "lift" moves the root from y 10 to y 40 in one second; at speed 0 it holds its first pose.
    const struct {
        float speed, duration, elapsed, y;
    } cases[] = {{1, 1, 0.25f, 17.5f},
                 {2, 0.5f, 0.125f, 17.5f},
                 {-1, 1, 0.25f, 32.5f},
                 {-2, 0.5f, 0.125f, 32.5f},
                 {0, std::numeric_limits<float>::infinity(), 0.25f, 10}};
    for (const auto& c : cases) {
        Sprite3D* sprite = Sprite3D::create(kModel);
        Animate3D* animate = Animate3D::create(Animation3D::create(kModel, "lift"));
        animate->setSpeed(c.speed);
        EXPECT_FLOAT_EQ(animate->getSpeed(), c.speed);
        EXPECT_FLOAT_EQ(animate->getDuration(), c.duration) << c.speed;
        animate->startWithTarget(sprite);
        animate->step(0);
        animate->step(c.elapsed);
        EXPECT_NEAR(sprite->getSkeleton()->getBoneByName("root")->getTranslation().y, c.y, 1e-3)
            << "speed " << c.speed;
        EXPECT_FALSE(animate->isDone()) << "speed " << c.speed;
    }
    Animate3D* forward = Animate3D::create(Animation3D::create(kModel, "lift"));
    Animate3D* backward = forward->reverse();
    ASSERT_NE(backward, nullptr);
    EXPECT_FLOAT_EQ(backward->getSpeed(), -1.0f);
    Sprite3D* sprite = Sprite3D::create(kModel);
    backward->startWithTarget(sprite);
    backward->step(0);
    EXPECT_NEAR(sprite->getSkeleton()->getBoneByName("root")->getTranslation().y, 40, 1e-3)
        << "the reverse starts at the end";
}

// A clone plays what its original plays: the same part of the animation, at the same speed and
// weight, over the same duration, whatever order the interval and the speed were set in; a
// reverse plays it backwards over that duration.
TEST_F(AnimationFiles, CloneAndReversePlayTheOriginalsPartOverItsDuration) {
    const auto rootY = [](Animate3D* animate, float t) {
        Sprite3D* sprite = Sprite3D::create(kModel);
        animate->startWithTarget(sprite);
        animate->update(t);
        return sprite->getSkeleton()->getBoneByName("root")->getTranslation().y;
    };
    const struct {
        const char* what;
        float speed;
        bool intervalFirst;
    } cases[] = {{"speed 1", 1, true},
                 {"speed 2, then the interval", 2, false},
                 {"the interval, then speed 2", 2, true}};
    for (const auto& c : cases) {
        // The middle half of "lift": the root from y 17.5 to y 32.5.
        Animate3D* original = Animate3D::create(Animation3D::create(kModel, "lift"), 0.25f, 0.5f);
        if (c.intervalFirst) original->setOriginInterval(0.2f);
        original->setSpeed(c.speed);
        if (!c.intervalFirst) original->setOriginInterval(0.2f);
        original->setWeight(0.5f);
        for (Animate3D* copy : {original->clone(), original->reverse()}) {
            ASSERT_NE(copy, nullptr) << c.what;
            const bool reversed = copy->getSpeed() < 0;
            EXPECT_FLOAT_EQ(copy->getSpeed(), reversed ? -c.speed : c.speed) << c.what;
            EXPECT_FLOAT_EQ(copy->getOriginInterval(), original->getOriginInterval()) << c.what;
            EXPECT_FLOAT_EQ(copy->getDuration(), original->getDuration()) << c.what;
            EXPECT_FLOAT_EQ(copy->getWeight(), 0.5f) << c.what;
            EXPECT_NEAR(rootY(copy, 1), rootY(original, reversed ? 0.0f : 1.0f), 1e-3) << c.what;
            EXPECT_NEAR(rootY(copy, 0), rootY(original, reversed ? 1.0f : 0.0f), 1e-3) << c.what;
        }
    }
}

// A node that goes takes its entry in the table of the animation last started on each node: an
// animation a script still holds, removed without being stopped, must not make the next node made
// at that address fade in as if it still played there.
TEST_F(AnimationFiles, ANodeThatGoesTakesItsLatestAnimationWithIt) {
    struct Placed : Sprite3D {
        Placed() { initWithFile(kModel); }
    };
    Node* root = Node::create();
    root->retain();
    root->onEnter();
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    const float before = Animate3D::getTransitionTime();
    Animate3D::setTransitionTime(0.2f);
    void* storage = ::operator new(sizeof(Placed));
    Sprite3D* first = new (storage) Placed();
    root->addChild(first);
    Animate3D* held = Animate3D::create(Animation3D::create(kModel, "lift"));
    held->retain();
    first->runAction(held);
    scheduler->update(0);
    first->stopAllActions();  // removed, not stopped, as the action manager does
    first->retain();
    root->removeChild(first);
    first->~Sprite3D();

    Sprite3D* second = new (storage) Placed();
    ASSERT_EQ(static_cast<void*>(second), storage);
    root->addChild(second);
    Animation3D* hold = Animation3D::createWithDuration(1);
    AnimationCurve3D still;
    still.translation.push_back({0, Vec3(0, 100, 0)});
    hold->setBoneCurve("root", still);
    second->runAction(Animate3D::create(hold));
    scheduler->update(0);
    scheduler->update(0.05f);
    EXPECT_NEAR(second->getSkeleton()->getBoneByName("root")->getTranslation().y, 100, 1e-3)
        << "nothing plays on the new node: its animation takes over at once";

    Animate3D::setTransitionTime(before);
    held->release();
    root->removeChild(second);
    second->release();
    root->onExit();
    root->release();
}

// "lift" moves the root from y 10 to y 40 in one second; "hold" keeps it at y 100. Started while
// "lift" plays, "hold" fades in over the transition time and "lift" then stops.
TEST_F(AnimationFiles, ANewAnimateFadesInOverThePlayingOneForTheTransitionTime) {
    Node* root = Node::create();
    root->retain();
    root->onEnter();
    Sprite3D* sprite = Sprite3D::create(kModel);
    root->addChild(sprite);
    Bone3D* bone = sprite->getSkeleton()->getBoneByName("root");
    Animation3D* hold = Animation3D::createWithDuration(1);
    AnimationCurve3D still;
    still.translation.push_back({0, Vec3(0, 100, 0)});
    hold->setBoneCurve("root", still);
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    const float before = Animate3D::getTransitionTime();
    Animate3D::setTransitionTime(0.2f);
    Animate3D* lift = Animate3D::create(Animation3D::create(kModel, "lift"));
    sprite->runAction(lift);
    scheduler->update(0);
    for (int i = 0; i < 10; ++i) scheduler->update(0.05f);  // half a second: y 25
    EXPECT_NEAR(bone->getTranslation().y, 25, 1e-3);
    sprite->runAction(Animate3D::create(hold));
    scheduler->update(0.05f);  // the new one's first step: none of it yet
    EXPECT_NEAR(bone->getTranslation().y, 26.5f, 1e-3);
    scheduler->update(0.05f);  // a quarter of the way from lift's 28 to 100
    EXPECT_NEAR(bone->getTranslation().y, 46, 1e-3);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 2);
    for (int i = 0; i < 3; ++i) scheduler->update(0.05f);
    EXPECT_NEAR(bone->getTranslation().y, 100, 1e-3);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1) << "lift stopped after the transition";

    // With no transition time the new one takes over at once.
    Animate3D::setTransitionTime(0);
    sprite->stopAllActions();
    sprite->runAction(Animate3D::create(Animation3D::create(kModel, "lift")));
    scheduler->update(0.05f);
    sprite->runAction(Animate3D::create(hold));
    scheduler->update(0.05f);
    EXPECT_NEAR(bone->getTranslation().y, 100, 1e-3);
    Animate3D::setTransitionTime(before);
    root->onExit();
    root->release();
}

// An animation faded out by a newer one (an idle pose after an attack, say) plays again when the
// script runs it again; until then it poses nothing.
TEST_F(AnimationFiles, AnAnimateFadedOutPlaysAgainWhenRunAgain) {
    Node* root = Node::create();
    root->retain();
    root->onEnter();
    Sprite3D* sprite = Sprite3D::create(kModel);
    root->addChild(sprite);
    Bone3D* bone = sprite->getSkeleton()->getBoneByName("root");
    Animation3D* hold = Animation3D::createWithDuration(1);
    AnimationCurve3D still;
    still.translation.push_back({0, Vec3(0, 100, 0)});
    hold->setBoneCurve("root", still);
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    const float before = Animate3D::getTransitionTime();
    Animate3D::setTransitionTime(0.1f);
    Animate3D* lift = Animate3D::create(Animation3D::create(kModel, "lift"));
    lift->retain();
    sprite->runAction(lift);
    scheduler->update(0);
    scheduler->update(0.05f);
    sprite->runAction(Animate3D::create(hold));
    for (int i = 0; i < 4; ++i) scheduler->update(0.05f);
    ASSERT_EQ(sprite->getNumberOfRunningActions(), 1) << "lift faded out";
    EXPECT_NEAR(bone->getTranslation().y, 100, 1e-3);

    sprite->stopAllActions();
    sprite->runAction(lift);
    scheduler->update(0);
    for (int i = 0; i < 10; ++i) scheduler->update(0.05f);  // half of lift: y 25
    EXPECT_NEAR(bone->getTranslation().y, 25, 1e-3);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1);

    // Held by a repeat, a faded-out part stays retired through the repeat's next loops.
    sprite->stopAllActions();
    sprite->runAction(
        RepeatForever::create(Animate3D::create(Animation3D::create(kModel, "lift"), 0, 0.15f)));
    scheduler->update(0);
    scheduler->update(0.05f);
    sprite->runAction(Animate3D::create(hold));
    for (int i = 0; i < 12; ++i) {
        scheduler->update(0.05f);
        if (i >= 3) {
            EXPECT_NEAR(bone->getTranslation().y, 100, 1e-3) << "step " << i;
        }
    }
    Animate3D::setTransitionTime(before);
    lift->release();
    root->onExit();
    root->release();
}

TEST_F(AnimationFiles, FilesNotOfTheFormMakeNothing) {
    const char* const bad[] = {
        R"({ "bones": [ { "name": "a", "parent": "b" } ] })",  // unknown parent
        R"({ "meshes": [ { "attributes": ["normal"], "vertices": [], "indices": [] } ] })",
        R"({ "meshes": [ { "attributes": ["position"], "vertices": [0, 0, 0], "indices": [0, 1, 2] } ] })",
        R"({ "animations": [ { "name": "a", "duration": 1, "bones": [ { "name": "x", "keyframes": [
             { "time": 0.5 }, { "time": 0.2 } ] } ] } ] })",  // out of order
        R"({ "animations": [ { "name": "a" } ] })",           // no duration
        R"({ "bones": [ { "name": "a", "rotation": [0, 0, 0, 0] } ] })",
        R"({ "bones": {} })",
        R"({})",
        R"([1, 2])",
        "v 0 0 0",
    };
    for (const char* text : bad) {
        Sprite3DCache::Sprite3DData data;
        EXPECT_FALSE(readJsonModel(text, &data)) << text;
    }
    EXPECT_EQ(Sprite3D::create(testFile("stand-in/fixtures/3d/missing.json")), nullptr);
    EXPECT_EQ(Animation3D::create(testFile("stand-in/fixtures/3d/missing.json")), nullptr);
}

}  // namespace
