// Reference counts, the autorelease pool and the script engine's notice of a destroyed object.

#include <gtest/gtest.h>

#include "counted_ref.h"

#include "base/AutoreleasePool.h"
#include "base/Ref.h"
#include "base/ScriptSupport.h"

namespace {

using namespace cocos2d;

TEST(RefAndPool, AutoreleasedObjectLivesUntilThePoolIsCleared) {
    AutoreleasePool* pool = PoolManager::getInstance()->getCurrentPool();
    // Clearing first empties the pool of objects left by earlier tests, so the live counts below
    // start from this test's two objects.
    pool->clear();
    auto* kept = new CountedRef();
    auto* dropped = new CountedRef();
    kept->autorelease();
    dropped->autorelease();
    // The extra retain gives kept a count of 2, so clearing the pool leaves it at 1 while dropped
    // falls from 1 to 0 and is destroyed.
    kept->retain();
    EXPECT_EQ(CountedRef::live, 2);
    EXPECT_TRUE(pool->contains(kept));
    pool->clear();
    EXPECT_EQ(CountedRef::live, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(CountedRef::live, 0);
}

TEST(RefAndPool, ObjectIdsAreUnique) {
    auto* a = new CountedRef();
    auto* b = new CountedRef();
    EXPECT_NE(a->_ID, b->_ID);
    // A fresh object has no script identity.
    EXPECT_EQ(a->_luaID, 0);
    a->release();
    b->release();
}

class RecordingEngine : public ScriptEngineProtocol {
public:
    explicit RecordingEngine(std::vector<unsigned>* forgotten) : _forgotten(forgotten) {}
    // Records the ID so the test can see which destroyed objects were reported.
    void forgetScriptObject(Ref* object) override { _forgotten->push_back(object->_ID); }

private:
    std::vector<unsigned>* _forgotten;
};

TEST(RefAndPool, DestroyedObjectThatReachedScriptsIsReportedToTheEngine) {
    std::vector<unsigned> forgotten;
    ScriptEngineManager::getInstance()->setScriptEngine(new RecordingEngine(&forgotten));
    auto* plain = new CountedRef();
    auto* scripted = new CountedRef();
    // Only this object gets a nonzero script identity, so only its release should reach the
    // engine.
    scripted->_luaID = 5;
    const unsigned id = scripted->_ID;
    plain->release();
    scripted->release();
    EXPECT_EQ(forgotten, std::vector<unsigned>{id});
    // Removing the engine keeps later tests from writing into a vector that goes out of scope
    // here.
    ScriptEngineManager::getInstance()->removeScriptEngine();
    EXPECT_EQ(ScriptEngineManager::getInstance()->getScriptEngine(), nullptr);
}

}  // namespace
