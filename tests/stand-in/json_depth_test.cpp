// Every JSON reader of files and downloads parses without recursion and refuses text nested
// deeper than the limit: a file nested 300,000 deep is refused by each reader instead of running
// the stack out, and the limit itself holds exactly.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <functional>
#include <string>

#include "3d/Animation3D.h"
#include "3d/PUParticleSystem3D.h"
#include "3d/Sprite3D.h"
#include "base/AutoreleasePool.h"
#include "base/JsonParse.h"
#include "editor/armature/ArmatureDataManager.h"
#include "editor/components/Components.h"
#include "editor/loader/CSLoader.h"
#include "editor/readers/GUIReader.h"
#include "editor/readers/SceneReader.h"
#include "editor/timeline/ActionTimelineCache.h"
#include "extensions/assets/Manifest.h"
#include "scene-builder/CCBReader.h"

namespace {

// Builds depth opening brackets followed by as many closing ones, so nested(3) is "[[[]]]", nested
// to depth 3 and 6 characters long.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// An object whose first key holds the nested arrays: readers that want an object read on.
std::string deepObject(const char* key, int depth) {
    // The outer object adds one level, so deepObject("a", 2) gives {"a": [[]]}, which is nested to
    // depth 3.
    return std::string("{\"") + key + "\": " + nested(depth) + "}";
}

// Sibling arrays such as "[][][]" stay at depth 1, a bare scalar is depth 0, and brackets inside
// strings are not counted, even after an escaped quote.
TEST(JsonDepth, CountsBracketsOutsideStrings) {
    struct Case {
        const char* text;
        int depth;
    } cases[] = {
        {"1", 0},
        {"[]", 1},
        {"{\"a\": [1, {\"b\": []}]}", 4},
        {"[\"[[[{{\", \"\\\"[[\"]", 1},  // brackets and an escaped quote inside strings
        {"[][][]", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cocos2d::jsonNestingDepth(c.text, std::strlen(c.text)), c.depth) << c.text;
}

// Text nested exactly kMaxJsonDepth deep parses, and one level more is refused. A value cut short
// is refused. With the last argument true, text after the first complete value is accepted.
TEST(JsonDepth, TheLimitHoldsExactly) {
    rapidjson::Document doc;
    EXPECT_TRUE(cocos2d::parseJson(doc, nested(cocos2d::kMaxJsonDepth), "at the limit"));
    EXPECT_TRUE(doc.IsArray());
    EXPECT_FALSE(cocos2d::parseJson(doc, nested(cocos2d::kMaxJsonDepth + 1), "past the limit"));
    // After a refusal the document is null, not the array the previous call left in it.
    EXPECT_TRUE(doc.IsNull());
    EXPECT_FALSE(cocos2d::parseJson(doc, std::string("{\"a\": "), "cut short"));
    EXPECT_TRUE(cocos2d::parseJson(doc, std::string("{} trailing"), "one value", true));
}

TEST(JsonDepth, EveryReaderRefusesAFileNestedTooDeep) {
    // Each file holds 600,000 brackets inside one object, deep enough to exhaust the stack of a
    // recursive parser.
    constexpr int kDeep = 300000;
    const auto dir = std::filesystem::temp_directory_path() / "h41_json_depth";
    std::filesystem::create_directories(dir);
    auto write = [&](const std::string& name, const std::string& text) {
        const auto path = dir / name;
        // The temporary stream is closed at the end of this statement, so the whole file is on
        // disk before any reader opens the path.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    };
    struct Reader {
        const char* name;
        // Putting the deep value under this key means the reader reaches it first, so a refusal
        // comes from the depth and not from a missing key.
        const char* key;  // the key the reader looks for first
        std::function<bool(const std::string& path, const std::string& text)> reads;
    } readers[] = {
        {"JSON model", "meshes",
         [](const std::string& p, const std::string&) {
             return cocos2d::Sprite3D::create(p) != nullptr;
         }},
        {"3D animation", "animations",
         [](const std::string& p, const std::string&) {
             return cocos2d::Animation3D::create(p) != nullptr;
         }},
        {"particle script", "emitters",
         [](const std::string& p, const std::string&) {
             return cocos2d::PUParticleSystem3D::create(p) != nullptr;
         }},
        {"particle material", "materials",
         [](const std::string& p, const std::string&) { return cocos2d::loadPUMaterials(p); }},
        {"armature", "armature_data",
         [](const std::string& p, const std::string&) {
             // This call gives no result to test, so the check below uses the manager's stored
             // data. That data stays empty only if nothing was loaded into it earlier in the
             // process.
             cocostudio::ArmatureDataManager::getInstance()->addArmatureFileInfo(p);
             return !cocostudio::ArmatureDataManager::getInstance()->getArmatureDatas().empty();
         }},
        {"widget", "widgetTree",
         [](const std::string& p, const std::string&) {
             return cocostudio::GUIReader::getInstance()->widgetFromJsonFile(p.c_str()) != nullptr;
         }},
        {"scene", "components",
         [](const std::string& p, const std::string&) {
             return cocostudio::SceneReader::getInstance()->createNodeWithSceneFile(p) != nullptr;
         }},
        {"attributes", "x",
         [](const std::string& p, const std::string&) {
             return cocostudio::ComAttribute::create()->parse(p);
         }},
        {"timeline", "action",
         [](const std::string& p, const std::string& text) {
             // This reader takes the text as well as the path, so it parses the content it is
             // given directly.
             return cocostudio::timeline::ActionTimelineCache::getInstance()
                        ->loadAnimationActionWithContent(p, text) != nullptr;
         }},
        {"scene loader", "nodeTree",
         [](const std::string& p, const std::string&) {
             return cocos2d::CSLoader::createNode(p) != nullptr;
         }},
        {"scene-builder", "root",
         [](const std::string&, const std::string& text) {
             // This reader works from the text alone and does not use the path.
             cocosbuilder::CCBReader reader;
             return reader.readNodeGraphFromData(text, nullptr, cocos2d::Size(100, 100)) != nullptr;
         }},
        {"manifest", "assets",
         [](const std::string& p, const std::string&) {
             cocos2d::extension::Manifest manifest;
             // This call gives no result, so isLoaded() reports whether the manifest was accepted.
             manifest.parse(p);
             return manifest.isLoaded();
         }},
    };
    // Each reader gets a file named after it, for example "JSON model.json", in the shared
    // temporary directory.
    for (const Reader& r : readers) {
        const std::string text = deepObject(r.key, kDeep);
        const std::string path = write(std::string(r.name) + ".json", text);
        EXPECT_FALSE(r.reads(path, text)) << r.name;
    }
    // Clears the current autorelease pool, so objects created by the readers are released before
    // the next test.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
