// Project configuration: which values of "config.json" are taken, and how bad files are met.

#include <gtest/gtest.h>

#include "shell/settings/ConfigJsonReader.h"
#include "shell_test_support.h"

namespace {

struct Expected {
    float width = 1434, height = 768;
    const char* name = "Fernholmgate";
    const char* entry = "";
    bool landscape = true;
    int consolePort = 6010, uploadPort = 6020, debugPort = 1024;
    int screenSizes = 0;
};

TEST(ConfigJsonReader, ReadsWhatIsThereWithTheRightTypes) {
    struct Case {
        const char* json;
        Expected expected;
    } cases[] = {
        {R"({"init_cfg":{"width":768,"height":1024,"isLandscape":false}})",
         {1024, 768, "Fernholmgate", "", false}},
        {R"({"init_cfg":{"width":800}})", {}},
        {R"({"init_cfg":{"width":800,"height":"600"}})", {}},
        {R"({"init_cfg":{"name":"Battle","entry":"src/boot.lua","isWindowTop":true}})",
         {1434, 768, "Battle", "src/boot.lua"}},
        {R"({"init_cfg":{"consolePort":0,"uploadPort":4294967295,"debugPort":7000}})",
         {1434, 768, "Fernholmgate", "", true, 6010, 6020, 7000}},
        {R"({"init_cfg":{"consolePort":7001,"uploadPort":-3,"debugPort":"8000"}})",
         {1434, 768, "Fernholmgate", "", true, 7001}},
        {R"({"init_cfg":{"isLandscape":"false","name":5,"entry":["x"],"width":1.5,"height":2}})",
         {}},
        {R"({"init_cfg":[1,2]})", {}},
        {R"([1,2,3])", {}},
        {R"({"simulator_screen_size":[{"title":"a","width":1,"height":2},{"title":"b","width":3},)"
         R"({"title":"c","width":5,"height":6},7,{"title":8,"width":1,"height":2}]})",
         {1434, 768, "Fernholmgate", "", true, 6010, 6020, 1024, 2}},
        {R"({"simulator_screen_size":{"title":"a","width":1,"height":2}})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        TempDir dir;
        ConfigJsonReader reader;
        reader.load(dir.write("config.json", c.json));
        EXPECT_EQ(reader.getViewSize(), cocos2d::Size(c.expected.width, c.expected.height));
        EXPECT_EQ(reader.getName(), c.expected.name);
        EXPECT_EQ(reader.getEntry(), c.expected.entry);
        EXPECT_EQ(reader.isLandscape(), c.expected.landscape);
        EXPECT_EQ(reader.getConsolePort(), c.expected.consolePort);
        EXPECT_EQ(reader.getUploadPort(), c.expected.uploadPort);
        EXPECT_EQ(reader.getDebugPort(), c.expected.debugPort);
        EXPECT_EQ(reader.getScreenSizeCount(), c.expected.screenSizes);
    }
}

TEST(ConfigJsonReader, LaterLoadsKeepEarlierValuesAndAppendScreenSizes) {
    TempDir dir;
    ConfigJsonReader reader;
    const std::string first = dir.write(
        "one.json",
        R"({"init_cfg":{"name":"One"},"simulator_screen_size":[{"title":"s","width":1,"height":2}]})");
    reader.load(first);
    reader.load(dir.write("two.json", R"({"init_cfg":{"entry":"e.lua"}})"));
    reader.load(first);
    EXPECT_EQ(reader.getName(), "One");
    EXPECT_EQ(reader.getEntry(), "e.lua");
    ASSERT_EQ(reader.getScreenSizeCount(), 2);
    EXPECT_EQ(reader.getScreenSize(1).title, "s");
}

TEST(ConfigJsonReader, MissingFileIsSilentAndMalformedFileIsLogged) {
    TempDir dir;
    ConfigJsonReader reader;
    {
        LogCapture log;
        reader.load(dir.file("absent.json"));
        reader.load(dir.write("empty.json", ""));
        EXPECT_EQ(log.text(), "");
    }
    const std::string bad = dir.write("bad.json", R"({"init_cfg":{"name":"Half")");
    LogCapture log;
    reader.load(bad);
    EXPECT_EQ(log.text(),
              "read json file " + bad +
                  " failed because of Missing a comma or '}' after an object member.\n");
    EXPECT_EQ(reader.getName(), "Fernholmgate");
}

// 100,000 levels once overflowed the stack of a recursive parser.
TEST(ConfigJsonReader, DeeplyNestedFilesAreReadWithoutRecursion) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    TempDir dir;
    ConfigJsonReader reader;
    reader.load(dir.write("deep.json", R"({"deep":)" + deep + R"(,"init_cfg":{"name":"Deep"}})"));
    EXPECT_EQ(reader.getName(), "Deep");
    const std::string open =
        dir.write("open.json", std::string(100000, '{') + std::string(100000, '['));
    LogCapture log;
    reader.load(open);
    EXPECT_NE(log.text().find("read json file " + open + " failed because of"), std::string::npos);
    EXPECT_EQ(reader.getName(), "Deep");
}

TEST(ConfigJsonReader, SettersKeepOnlyPositivePorts) {
    ConfigJsonReader reader;
    reader.setConsolePort(0);
    reader.setUploadPort(-1);
    reader.setDebugPort(9);
    EXPECT_EQ(reader.getConsolePort(), 6010);
    EXPECT_EQ(reader.getUploadPort(), 6020);
    EXPECT_EQ(reader.getDebugPort(), 9);
}

TEST(ScreenSizeList, IndexOfMatchesEitherOrientation) {
    ScreenSizeList list;
    list.add({"phone", 640, 960});
    list.add({"tablet", 768, 1024});
    EXPECT_EQ(list.indexOf(cocos2d::Size(1024.7f, 768)), 1);
    EXPECT_EQ(list.indexOf(cocos2d::Size(640, 960)), 0);
    EXPECT_EQ(list.indexOf(cocos2d::Size(100, 100)), -1);
}

}  // namespace
