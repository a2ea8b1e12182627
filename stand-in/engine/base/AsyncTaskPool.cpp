/*
 * Creates the pool on first request; destoryInstance deletes it so the next request builds a fresh
 * one.
 */
#include "base/AsyncTaskPool.h"

namespace cocos2d {

namespace {
AsyncTaskPool* g_pool = nullptr;
}

AsyncTaskPool* AsyncTaskPool::getInstance() {
    if (!g_pool) g_pool = new AsyncTaskPool();
    return g_pool;
}

void AsyncTaskPool::destoryInstance() {
    delete g_pool;
    g_pool = nullptr;
}

}  // namespace cocos2d
