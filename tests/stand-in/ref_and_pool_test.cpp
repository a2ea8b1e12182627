// Reference counts, the autorelease pool and the script engine's notice of a destroyed object.

#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/Ref.h"
#include "base/ScriptSupport.h"

namespace {

using namespace cocos2d;

struct Counted : Ref {
    static int live;
    Counted() { ++live; }
    ~Counted() override { --live; }
};
int Counted::live = 0;

TEST(RefAndPool, AutoreleasedObjectLivesUntilThePoolIsCleared) {
    AutoreleasePool* pool = PoolManager::getInstance()->getCurrentPool();
    pool->clear();
    auto* kept = new Counted();
    auto* dropped = new Counted();
    kept->autorelease();
    dropped->autorelease();
    kept->retain();
    EXPECT_EQ(Counted::live, 2);
    EXPECT_TRUE(pool->contains(kept));
    pool->clear();
    EXPECT_EQ(Counted::live, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(Counted::live, 0);
}

TEST(RefAndPool, ObjectIdsAreUnique) {
    auto* a = new Counted();
    auto* b = new Counted();
    EXPECT_NE(a->_ID, b->_ID);
    EXPECT_EQ(a->_luaID, 0);
    a->release();
    b->release();
}

class RecordingEngine : public ScriptEngineProtocol {
public:
    explicit RecordingEngine(std::vector<unsigned>* forgotten) : _forgotten(forgotten) {}
    void forgetScriptObject(Ref* object) override { _forgotten->push_back(object->_ID); }

private:
    std::vector<unsigned>* _forgotten;
};

TEST(RefAndPool, DestroyedObjectThatReachedScriptsIsReportedToTheEngine) {
    std::vector<unsigned> forgotten;
    ScriptEngineManager::getInstance()->setScriptEngine(new RecordingEngine(&forgotten));
    auto* plain = new Counted();
    auto* scripted = new Counted();
    scripted->_luaID = 5;
    const unsigned id = scripted->_ID;
    plain->release();
    scripted->release();
    EXPECT_EQ(forgotten, std::vector<unsigned>{id});
    ScriptEngineManager::getInstance()->removeScriptEngine();
    EXPECT_EQ(ScriptEngineManager::getInstance()->getScriptEngine(), nullptr);
}

}  // namespace
