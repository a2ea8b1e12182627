// Project configuration: which values of "config.json" are taken, and how bad files are met.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "shell/settings/ConfigJsonReader.h"
#include "shell_test_support.h"

namespace {

// The defaults are the reader's initial values and are listed in the order the cases' brace
// initialisers fill them. For example {1024, 768, name, "", false} sets only the first five
// fields.
struct Expected {
    float width = 1434, height = 768;
    const char* name = "Fernholmgate";
    const char* entry = "";
    bool landscape = true;
    int consolePort = 6010, uploadPort = 6020, debugPort = 1024;
    int screenSizes = 0;
};

// The view size is taken only when width and height are both unsigned integers, and it is stored
// larger first: 768 by 1024 reads back as 1024 by 768. A port is taken only if it is a positive
// unsigned value: 0 and 4294967295 keep the defaults, and -3 and "8000" are ignored. Screen sizes
// count only entries with a text title and both dimensions, so a and c give 2. Non-object
// sections, or a non-array size list, are ignored.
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
        // Each case gets a fresh directory and reader so that no values carry over between cases.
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
    // Loading the first file again appends its screen size a second time, and index 1 is that
    // copy. Meanwhile the entry from two.json stays, because one.json has none.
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
        // An empty file is not logged, even though it does not parse.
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
    // The file holds 100,000 nested arrays that are all closed, so it is valid and its name is
    // read.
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

// Random files loaded one after another against a model of the reading: each member is taken
// only with its own type (an unsigned integer, a text, a boolean), values a file leaves out keep
// what the earlier files gave, and a file that does not parse changes nothing.
TEST(ConfigJsonReader, RandomFilesAgainstTheReadingRules) {
    struct Json {
        const char* text;
        // kUint marks values that fit in 32 unsigned bits, so 4294967296, -3 and 1.5 are kOther.
        // For kBool, number holds the value.
        enum { kUint, kText, kBool, kOther } type;
        unsigned long long number;
    };
    static const Json values[] = {
        {"0", Json::kUint, 0},
        {"768", Json::kUint, 768},
        {"1024", Json::kUint, 1024},
        {"4294967295", Json::kUint, 4294967295u},
        {"2147483648", Json::kUint, 2147483648u},
        {"7001", Json::kUint, 7001},
        {"4294967296", Json::kOther, 0},
        {"-3", Json::kOther, 0},
        {"1.5", Json::kOther, 0},
        {"\"x\\u00e9\"", Json::kText, 0},
        {"\"\"", Json::kText, 0},
        {"true", Json::kBool, 1},
        {"false", Json::kBool, 0},
        {"null", Json::kOther, 0},
        {"[1]", Json::kOther, 0},
        {"{}", Json::kOther, 0},
    };
    // The model refers to the keys by position: 0 width, 1 height, 2 name, 3 isLandscape, 4 entry,
    // 5 to 7 the ports, 8 isWindowTop.
    static const char* const keys[] = {"width",       "height",    "name",
                                       "isLandscape", "entry",     "consolePort",
                                       "uploadPort",  "debugPort", "isWindowTop"};
    TempDir dir;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 rng(seed);
        // pick(n) gives a uniform index from 0 to n - 1, drawn from this seed's generator, so each
        // seed replays the same files.
        auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
        ConfigJsonReader reader;
        Expected model;
        std::string name = model.name, entry = model.entry;
        bool windowTop = false;
        for (int file = 0; file < 3; ++file) {
            std::string text = "{\"init_cfg\":{";
            const Json* member[std::size(keys)] = {};
            for (size_t k = 0; k < std::size(keys); ++k) {
                // Each key is left out of a file with chance 1 in 3.
                if (pick(3) == 0) continue;
                member[k] = &values[pick(std::size(values))];
                // A comma goes in unless the object has just been opened.
                text += std::string(text.back() == '{' ? "" : ",") + "\"" + keys[k] +
                        "\":" + member[k]->text;
            }
            text += "},\"simulator_screen_size\":[";
            int sizes = 0;
            for (size_t n = pick(4); n > 0; --n) {
                // Two entries in three are whole; only whole entries are counted, matching the
                // reader's rule.
                const bool whole = pick(3) != 0;
                text += std::string(text.back() == '[' ? "" : ",") +
                        (whole ? R"({"title":"t","width":1,"height":2})"
                               : R"({"title":"t","width":1})");
                sizes += whole;
            }
            text += "]}";
            const bool broken = pick(5) == 0;
            // Dropping the final '}' makes the file unparseable. For such a file the model is left
            // as it was.
            if (broken) text.pop_back();
            SCOPED_TRACE(text);
            reader.load(dir.write("config.json", text));
            if (!broken) {
                auto is = [&](size_t k, int type) { return member[k] && member[k]->type == type; };
                if (is(0, Json::kUint) && is(1, Json::kUint)) {
                    const float w = static_cast<float>(member[0]->number);
                    const float h = static_cast<float>(member[1]->number);
                    model.width = std::max(w, h);
                    model.height = std::min(w, h);
                }
                if (is(2, Json::kText)) name = member[2]->text;
                if (is(3, Json::kBool)) model.landscape = member[3]->number;
                if (is(4, Json::kText)) entry = member[4]->text;
                int* ports[] = {&model.consolePort, &model.uploadPort, &model.debugPort};
                for (size_t p = 0; p < 3; ++p) {
                    // The unsigned value is narrowed to int32_t, so 4294967295 becomes -1 and
                    // 2147483648 becomes negative. Together with 0 these fail the port > 0 test
                    // and keep the earlier port.
                    const auto port =
                        is(5 + p, Json::kUint) ? static_cast<int32_t>(member[5 + p]->number) : 0;
                    if (port > 0) *ports[p] = port;
                }
                if (is(8, Json::kBool)) windowTop = member[8]->number;
                model.screenSizes += sizes;
            }
            auto text_of = [](const std::string& json) {
                // name and entry hold the JSON literals, so the two text literals are mapped to
                // their decoded text. Any other value, such as the defaults, is already plain.
                return json == "\"\"" ? std::string() : json == "\"x\\u00e9\"" ? "x\u00e9" : json;
            };
            ASSERT_EQ(reader.getViewSize(), cocos2d::Size(model.width, model.height));
            ASSERT_EQ(reader.getName(), text_of(name));
            ASSERT_EQ(reader.getEntry(), text_of(entry));
            ASSERT_EQ(reader.isLandscape(), model.landscape);
            ASSERT_EQ(reader.isWindowTop(), windowTop);
            ASSERT_EQ(reader.getConsolePort(), model.consolePort);
            ASSERT_EQ(reader.getUploadPort(), model.uploadPort);
            ASSERT_EQ(reader.getDebugPort(), model.debugPort);
            ASSERT_EQ(reader.getScreenSizeCount(), model.screenSizes);
        }
    }
}

TEST(ConfigJsonReader, SettersKeepOnlyPositivePorts) {
    ConfigJsonReader reader;
    // The setters follow the file rule: non-positive values leave the defaults, while 9 is taken.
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
    // The size is given as width 1024.7 by 768 and still finds the tablet entry stored as 768 by
    // 1024.
    EXPECT_EQ(list.indexOf(cocos2d::Size(1024.7f, 768)), 1);
    EXPECT_EQ(list.indexOf(cocos2d::Size(640, 960)), 0);
    EXPECT_EQ(list.indexOf(cocos2d::Size(100, 100)), -1);
}

}  // namespace
