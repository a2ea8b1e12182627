// Feeds arbitrary bytes to the user-default store as its "UserDefault.xml", then stores the input
// itself under a key made of its first bytes (behind "k", so it cannot be "size") and checks that
// a restart reads both back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/UserDefault.h"
#include "platform/FileUtils.h"
#include "tests/support/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string input(reinterpret_cast<const char*>(bytes), size);
    cocos2d::FileUtils::getInstance()->setWritablePath(fuzz::scratchFolder());
    fuzz::writeScratch("UserDefault.xml", input.data(), input.size());
    cocos2d::UserDefault::destroyInstance();
    cocos2d::UserDefault* store = cocos2d::UserDefault::getInstance();
    const std::string key = "k" + input.substr(0, 8);
    store->getStringForKey(key);
    store->setStringForKey(key, input);
    store->setIntegerForKey("size", static_cast<int>(size));
    cocos2d::UserDefault::destroyInstance();
    store = cocos2d::UserDefault::getInstance();
    if (store->getStringForKey(key) != input ||
        store->getIntegerForKey("size") != static_cast<int>(size))
        std::abort();
    std::remove((cocos2d::UserDefault::getXMLFilePath() + ".unreadable").c_str());
    return 0;
}
