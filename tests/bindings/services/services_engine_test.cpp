// The engine stand-in behaviour the services rely on: the director's scene stack over frames,
// the scheduler's order and timing, the event dispatcher's order, swallowing and removal during
// dispatch, user defaults across instances, sprite sheets and images.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "2d/Scene.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "base/Scheduler.h"
#include "base/UserDefault.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

using namespace cocos2d;

namespace {

class EngineServices : public ::testing::Test {
protected:
    void TearDown() override {
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

TEST_F(EngineServices, SceneChangesTakeEffectOnTheNextFrame) {
    Director* d = Director::getInstance();
    Scene* a = Scene::create();
    Scene* b = Scene::create();
    a->retain();  // the test switches between them: keep both alive
    b->retain();
    d->runWithScene(a);
    EXPECT_EQ(d->getRunningScene(), nullptr);
    d->mainLoop();
    EXPECT_EQ(d->getRunningScene(), a);
    EXPECT_TRUE(a->isRunning());
    d->pushScene(b);
    EXPECT_EQ(d->getRunningScene(), a);
    d->mainLoop();
    EXPECT_EQ(d->getRunningScene(), b);
    EXPECT_FALSE(a->isRunning());
    d->popScene();
    d->mainLoop();
    EXPECT_EQ(d->getRunningScene(), a);
    d->replaceScene(b);
    d->mainLoop();
    EXPECT_EQ(d->getRunningScene(), b);
    EXPECT_EQ(d->getSceneStackSize(), 1u);
    d->popScene();  // the last scene: the director ends
    d->mainLoop();
    EXPECT_TRUE(d->isEnded());
    EXPECT_FALSE(b->isRunning());
    a->release();
    b->release();
}

TEST_F(EngineServices, SchedulerOrderAndTiming) {
    Scheduler s;
    std::vector<std::string> log;
    int target1 = 0, target2 = 0;
    s.schedule([&](float) { log.push_back("timer"); }, &target1, 0.0f, false, "t");
    s.scheduleUpdate([&](float) { log.push_back("late"); }, &target2, 5, false, "u");
    s.scheduleUpdate([&](float) { log.push_back("early"); }, &target1, -5, false, "u");
    s.update(0.1f);  // the timer's first update only starts its clock
    EXPECT_EQ(log, (std::vector<std::string>{"early", "late"}));
    log.clear();
    s.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "late", "timer"}));

    // interval, repeat and delay: after 0.2 s, then every 0.1 s, three calls in all
    std::vector<float> calls;
    int target3 = 0;
    s.schedule([&](float dt) { calls.push_back(dt); }, &target3, 0.1f, 2, 0.2f, false, "r");
    for (int i = 0; i < 10; ++i) s.update(0.1f);
    EXPECT_EQ(calls.size(), 3u);

    // pause, resume and time scale
    int ticks = 0;
    int target4 = 0;
    s.schedule([&](float) { ++ticks; }, &target4, 0.5f, false, "p");
    s.pauseTarget(&target4);
    s.update(1.0f);
    EXPECT_EQ(ticks, 0);
    s.resumeTarget(&target4);
    s.setTimeScale(0.25f);
    s.update(1.0f);  // the first update after the resume starts the clock
    EXPECT_EQ(ticks, 0);
    s.update(1.0f);  // 0.25 s of game time
    EXPECT_EQ(ticks, 0);
    s.update(1.0f);
    EXPECT_EQ(ticks, 1);
}

TEST_F(EngineServices, DispatcherOrderAndRemovalDuringDispatch) {
    Director* d = Director::getInstance();
    Scene* scene = Scene::create();
    Node* back = Node::create();
    Node* front = Node::create();
    scene->addChild(back, 0);
    scene->addChild(front, 1);
    d->runWithScene(scene);
    d->mainLoop();

    EventDispatcher* events = d->getEventDispatcher();
    std::vector<std::string> log;
    EventListenerCustom* late = nullptr;
    auto add = [&](const char* name, auto place) {
        EventListenerCustom* l =
            EventListenerCustom::create("e", [&log, name, &late, events](EventCustom*) {
                log.push_back(name);
                if (std::string(name) == "back")
                    events->removeEventListener(late);  // removal during dispatch
            });
        place(l);
        return l;
    };
    add("fixed+2", [&](EventListener* l) { events->addEventListenerWithFixedPriority(l, 2); });
    add("back", [&](EventListener* l) { events->addEventListenerWithSceneGraphPriority(l, back); });
    add("fixed-1", [&](EventListener* l) { events->addEventListenerWithFixedPriority(l, -1); });
    add("front",
        [&](EventListener* l) { events->addEventListenerWithSceneGraphPriority(l, front); });
    late =
        add("fixed+5", [&](EventListener* l) { events->addEventListenerWithFixedPriority(l, 5); });
    events->dispatchCustomEvent("e");
    EXPECT_EQ(log, (std::vector<std::string>{"fixed-1", "front", "back", "fixed+2"}));
    EXPECT_EQ(events->getListenerCount(), 4u);

    // A node that goes away takes its scene-graph listeners with it.
    Node* gone = Node::create();
    EXPECT_EQ(gone->getEventDispatcher(), events);
    add("gone", [&](EventListener* l) { events->addEventListenerWithSceneGraphPriority(l, gone); });
    EXPECT_EQ(events->getListenerCount(), 5u);
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(events->getListenerCount(), 4u);

    log.clear();
    events->removeEventListenersForTarget(scene, true);
    events->dispatchCustomEvent("e");
    EXPECT_EQ(log, (std::vector<std::string>{"fixed-1", "fixed+2"}));
}

TEST_F(EngineServices, UserDefaultsPersistAcrossInstances) {
    FileUtils::getInstance()->setWritablePath(::testing::TempDir());
    UserDefault::destroyInstance();
    std::remove(UserDefault::getXMLFilePath().c_str());
    UserDefault::getInstance()->setIntegerForKey("level", 12);
    UserDefault::getInstance()->setDoubleForKey("ratio", 1.0 / 3);
    UserDefault::getInstance()->setStringForKey("name", "a<b>&c");
    UserDefault::getInstance()->setBoolForKey("2nd try",
                                              true);  // no element name: kept all the same
    UserDefault::destroyInstance();
    EXPECT_TRUE(UserDefault::isXMLFileExist());
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("level"), 12);
    EXPECT_EQ(UserDefault::getInstance()->getDoubleForKey("ratio"), 1.0 / 3);
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("name"), "a<b>&c");
    EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey("2nd try"));
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("other", 5), 5);
    std::remove(UserDefault::getXMLFilePath().c_str());
    UserDefault::destroyInstance();
    FileUtils::destroyInstance();
}

TEST_F(EngineServices, AsyncLoadsGoWithTheirCache) {
    int calls = 0;
    auto* gone = new TextureCache();
    gone->addImageAsync("fixtures/hero.png", [&](Texture2D*) { ++calls; });
    gone->release();
    TextureCache* kept = Director::getInstance()->getTextureCache();
    Texture2D* loaded = nullptr;
    kept->addImageAsync("fixtures/hero.png", [&](Texture2D* t) {
        ++calls;
        loaded = t;
    });
    EXPECT_EQ(calls, 0);
    Director::getInstance()->mainLoop();  // the load's timer starts its clock
    EXPECT_EQ(calls, 0);
    Director::getInstance()->mainLoop();
    EXPECT_EQ(calls, 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getPixelsHigh(), 32);
}

// Each load waits on the scheduler the director had at its start: one started after a script
// set another scheduler completes with that one's frames (it waited on the first scheduler the
// cache ever used, which no frame ran any more).
TEST_F(EngineServices, AsyncLoadsWaitOnTheSchedulerOfTheirStart) {
    Director* director = Director::getInstance();
    Scheduler* first = director->getScheduler();
    first->retain();
    TextureCache* cache = director->getTextureCache();
    std::vector<std::string> called;
    cache->addImageAsync("fixtures/hero.png", [&](Texture2D*) { called.push_back("first"); });
    director->mainLoop();  // each load's first frame starts its timer's clock
    director->mainLoop();
    auto* second = new Scheduler();  // this test's reference, given up at its end
    director->setScheduler(second);
    cache->removeTextureForKey("fixtures/hero.png");  // loaded again, not found cached
    cache->addImageAsync("fixtures/hero.png", [&](Texture2D*) { called.push_back("second"); });
    director->mainLoop();
    director->mainLoop();
    EXPECT_EQ(called, (std::vector<std::string>{"first", "second"}));

    // A load started before the change waits for its own scheduler's updates.
    cache->removeTextureForKey("fixtures/hero.png");
    cache->addImageAsync("fixtures/hero.png", [&](Texture2D*) { called.push_back("before"); });
    director->setScheduler(first);
    first->release();
    EXPECT_EQ(called.size(), 2u);
    director->mainLoop();
    director->mainLoop();
    EXPECT_EQ(called.size(), 2u);
    second->update(0.1f);
    EXPECT_EQ(called.size(), 2u);
    second->update(0.1f);
    second->release();
    EXPECT_EQ(called.back(), "before");
}

// A texture the cache holds already, or a file that is not there, is answered within the call.
TEST_F(EngineServices, AsyncLoadsOfCachedTexturesAndMissingFilesAnswerAtOnce) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* cached = cache->addImage("fixtures/hero.png");
    ASSERT_NE(cached, nullptr);
    std::vector<Texture2D*> answers;
    cache->addImageAsync("fixtures/hero.png", [&](Texture2D* t) { answers.push_back(t); });
    cache->addImageAsync("fixtures/missing.png", [&](Texture2D* t) { answers.push_back(t); });
    EXPECT_EQ(answers, (std::vector<Texture2D*>{cached, nullptr}));
    Director::getInstance()->mainLoop();
    EXPECT_EQ(answers.size(), 2u);  // and never again
    cache->removeTexture(cached);
}

// A load is unbound by any name of its file: here its full path, the load asked for by a name
// the search path resolves; the loads of other files still call back.
TEST_F(EngineServices, AsyncLoadsAreUnboundByTheirFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::vector<std::string> searched = files->getSearchPaths();
    const std::string folder = std::filesystem::current_path().string() + "/fixtures/";
    files->addSearchPath(folder, true);
    TextureCache* cache = Director::getInstance()->getTextureCache();
    std::vector<std::string> called;
    auto record = [&](const char* what) {
        return [&called, what](Texture2D*) { called.push_back(what); };
    };
    cache->addImageAsync("hero.png", record("unbound"));
    cache->addImageAsync("sheet.png", record("other file"));
    cache->unbindImageAsync(folder + "hero.png");
    Director::getInstance()->mainLoop();
    Director::getInstance()->mainLoop();
    files->setSearchPaths(searched);
    EXPECT_EQ(called, std::vector<std::string>{"other file"});
}

TEST_F(EngineServices, SheetFormatsAndImages) {
    const char* formats[] = {
        "<plist><dict><key>frames</key><dict><key>a</key><dict><key>x</key><integer>2</"
        "integer><key>y</key><integer>3</integer>"
        "<key>width</key><integer>4</integer><key>height</key><integer>5</integer><key>offsetX</"
        "key><real>1</real>"
        "<key>offsetY</key><real>0</real><key>originalWidth</key><integer>6</"
        "integer><key>originalHeight</key><integer>7</integer>"
        "</dict></dict><key>metadata</key><dict><key>format</key><integer>0</integer></dict></"
        "dict></plist>",
        "<plist><dict><key>frames</key><dict><key>a</key><dict><key>textureRect</"
        "key><string>{{2,3},{4,5}}</string>"
        "<key>spriteOffset</key><string>{1,0}</string><key>spriteSourceSize</key><string>{6,7}</"
        "string>"
        "<key>textureRotated</key><true/></dict></dict><key>metadata</key><dict><key>format</"
        "key><integer>3</integer></dict></dict></plist>",
    };
    Image image;
    ASSERT_TRUE(image.initWithImageFile("fixtures/hero.png"));
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithImage(&image));
    for (const char* text : formats) {
        SCOPED_TRACE(text);
        SpriteFrameCache* cache = SpriteFrameCache::getInstance();
        cache->addSpriteFramesWithFileContent(text, texture);
        SpriteFrame* f = cache->getSpriteFrameByName("a");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->getRect(), Rect(2, 3, 4, 5));
        EXPECT_EQ(f->getOffset(), Vec2(1, 0));
        EXPECT_EQ(f->getOriginalSize(), Size(6, 7));
        EXPECT_EQ(f->getTexture(), texture);
        SpriteFrameCache::destroyInstance();
    }
    texture->release();

    const std::string saved = ::testing::TempDir() + "services_image.png";
    ASSERT_TRUE(image.saveToFile(saved, false));
    Image back;
    ASSERT_TRUE(back.initWithImageFile(saved));
    EXPECT_EQ(back.getWidth(), 48);
    EXPECT_EQ(back.getHeight(), 32);
    EXPECT_TRUE(back.hasAlpha());
    EXPECT_FALSE(
        image.saveToFile(::testing::TempDir() + "services_image.bmp"));  // no writer for that type
    std::remove(saved.c_str());
}

}  // namespace
