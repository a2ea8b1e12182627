// Feeds arbitrary bytes to the shared JSON helper and then, as a file, to each editor reader
// (widgets, scenes, armatures, attributes, timelines, the scene loader, scene-builder documents):
// whatever they read, the helper's depth limit holds and nothing reads out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/AutoreleasePool.h"
#include "base/JsonParse.h"
#include "editor/armature/ArmatureDataManager.h"
#include "editor/components/Components.h"
#include "editor/loader/CSLoader.h"
#include "editor/readers/GUIReader.h"
#include "editor/readers/SceneReader.h"
#include "editor/timeline/ActionTimelineCache.h"
#include "scene-builder/CCBReader.h"
#include "tests/support/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    rapidjson::Document doc;
    if (cocos2d::parseJson(doc, text, "the input") &&
        cocos2d::jsonNestingDepth(text.data(), text.size()) > cocos2d::kMaxJsonDepth)
        std::abort();
    const std::string path = fuzz::writeScratch("input.json", bytes, size);

    cocostudio::GUIReader::getInstance()->widgetFromJsonFile(path.c_str());
    cocostudio::SceneReader::getInstance()->createNodeWithSceneFile(path);
    cocostudio::ArmatureDataManager::getInstance()->addArmatureFileInfo(path);
    cocostudio::ArmatureDataManager::getInstance()->removeArmatureFileInfo(path);
    if (cocostudio::ComAttribute* attributes = cocostudio::ComAttribute::create())
        attributes->parse(path);
    cocostudio::timeline::ActionTimelineCache::getInstance()->loadAnimationActionWithContent(
        "input", text);
    cocostudio::timeline::ActionTimelineCache::getInstance()->removeAction("input");
    cocos2d::CSLoader::createNode(path);
    cocosbuilder::CCBReader reader;
    reader.readNodeGraphFromData(text, nullptr, cocos2d::Size(480, 320));
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
