// Launch settings: the option table, the path forms, the argument writer and the dump.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "shell/settings/LaunchConfig.h"
#include "win32_control.h"
#include "windows.h"

namespace {

// Like argv, the word list begins with the program name, so "player" is put in front of the
// options.
LaunchConfig applied(std::vector<std::string> args) {
    args.insert(args.begin(), "player");
    LaunchConfig config;
    config.applyArguments(args);
    return config;
}

// The words a Windows command line gives back.
std::vector<std::string> splitCommandLine(const std::string& line) {
    // CommandLineToArgvW works on UTF-16, so the line is widened and each word is narrowed back.
    // The array it returns is freed with LocalFree.
    const std::u16string wide = win32_standin::utf8ToUtf16(line);
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(wide.c_str(), &count);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(win32_standin::utf16ToUtf8(words[i]));
    LocalFree(words);
    return out;
}

// Stored forms keep the macro. getWritablePath expands "$(PROJDIR)\\" against an empty project
// folder: the macro and one backslash are dropped, leaving "".
TEST(LaunchConfigPaths, FreshSettingsHoldTheProjectMacro) {
    LaunchConfig config;
    EXPECT_EQ(config.storedWritablePath(), "$(PROJDIR)\\");
    EXPECT_EQ(config.storedScriptFile(), "$(PROJDIR)\\src\\main.lua");
    EXPECT_EQ(config.getWritablePath(), "");
    EXPECT_EQ(config.getFrameSize(), cocos2d::Size(960, 640));
    EXPECT_TRUE(config.isShowConsole());
}

// "/" becomes "\\" and a trailing "\\" is added. The writable path defaults to the project folder,
// and the entry expands from its macro form against that folder.
TEST(LaunchConfigPaths, ProjectFolderIsTidiedAndCarriesTheMacroPaths) {
    struct Case {
        const char* workdir;
        const char* stored;
        const char* script;
    } cases[] = {
        {"C:/game", "C:\\game\\", "C:\\game\\src\\main.lua"},
        {"/home/u/my game", "\\home\\u\\my game\\", "\\home\\u\\my game\\src\\main.lua"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workdir);
        LaunchConfig config = applied({"-workdir", c.workdir});
        EXPECT_EQ(config.getProjectDir(), c.stored);
        EXPECT_EQ(config.getWritablePath(), c.stored);
        EXPECT_EQ(config.getScriptFile(), c.script);
    }
}

// An entry under the project folder is stored relative to it. The prefix test is case sensitive,
// so "c:\\game\\..." does not match "C:\\game\\" and is kept whole. After the folder changes,
// relative "src/app.lua" expands under "D:\\other\\". "E:" is too short to count as absolute.
TEST(LaunchConfigPaths, EntryInsideTheProjectIsStoredRelativeAndCaseSensitive) {
    LaunchConfig config =
        applied({"-workdir", "C:\\game\\", "-entry", "C:\\game\\boot\\start.lua"});
    EXPECT_EQ(config.storedScriptFile(), "$(PROJDIR)\\boot\\start.lua");
    config.setScriptFile("c:\\game\\boot\\start.lua");
    EXPECT_EQ(config.storedScriptFile(), "c:\\game\\boot\\start.lua");
    config.setProjectDir("D:\\other");
    config.setScriptFile("src/app.lua");
    EXPECT_EQ(config.getScriptFile(), "D:\\other\\src\\app.lua");
    // A drive letter alone names no folder: it stays inside the project like any relative path.
    config.setScriptFile("E:");
    EXPECT_EQ(config.storedScriptFile(), "$(PROJDIR)\\E:");
}

// A resolution needs both numbers positive, so "0x5", "1024x" and "800" keep 960x640. A scale
// needs a positive finite value. Console matching is exact, so "ENABLE" turns it off. A trailing
// "-entry" with no value stops reading but keeps earlier options. A leading "-entry" swallows
// "-resolution" as its value, leaving "1024x600" as an ignored word.
TEST(LaunchConfigOptions, ValuesAreReadAsTheTableSays) {
    struct Case {
        std::vector<std::string> args;
        float width, height, scale;
        bool console;
    } cases[] = {
        {{"-landscape"}, 1434, 768, 1, true},
        {{"-portrait"}, 768, 1434, 1, true},
        {{"-resolution", "1024x600"}, 1024, 600, 1, true},
        {{"-resolution", "1024x"}, 960, 640, 1, true},
        {{"-resolution", "x768"}, 960, 640, 1, true},
        {{"-resolution", "0x5"}, 960, 640, 1, true},
        {{"-resolution", "800"}, 960, 640, 1, true},
        {{"-scale", "0.5"}, 960, 640, 0.5f, true},
        {{"-scale", "-1"}, 960, 640, 1, true},
        {{"-scale", "inf"}, 960, 640, 1, true},
        {{"-console", "enable"}, 960, 640, 1, true},
        {{"-console", "disable"}, 960, 640, 1, false},
        {{"-console", "ENABLE"}, 960, 640, 1, false},
        {{"-resolution", "1024x600", "-entry"}, 1024, 600, 1, true},
        {{"-entry", "-resolution", "1024x600"}, 960, 640, 1, true},
    };
    for (const Case& c : cases) {
        // The trace shows the first two words so a failing case can be told apart.
        SCOPED_TRACE(c.args.front() + " " + (c.args.size() > 1 ? c.args[1] : ""));
        LaunchConfig config = applied(c.args);
        EXPECT_EQ(config.getFrameSize(), cocos2d::Size(c.width, c.height));
        EXPECT_FLOAT_EQ(config.getFrameScale(), c.scale);
        EXPECT_EQ(config.isShowConsole(), c.console);
    }
}

// "a;;b;" splits on ";" into "a", "" and "b": the inner empty piece is kept, but the trailing ";"
// adds none.
TEST(LaunchConfigOptions, PositionDebuggerListenAndSearchPaths) {
    LaunchConfig config =
        applied({"-position", "120,-40", "-debugger", "codeide", "-listen", "127.0.0.1",
                 "-search-path", "a;;b;", "-write-debug-log", "run.log", "-retina-display"});
    EXPECT_EQ(config.getWindowPosition(), cocos2d::Vec2(120, -40));
    EXPECT_EQ(config.getDebuggerKind(), LaunchConfig::kDebuggerProjectIde);
    EXPECT_EQ(config.getListenAddress(), "127.0.0.1");
    EXPECT_EQ(config.getSearchPaths(), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(config.isWriteDebugLog());
    EXPECT_EQ(config.debugLogPath(), "run.log");
    EXPECT_TRUE(config.isRetinaDisplay());

    // ",5" has no x part, "gdb" is not a known debugger, and an empty search path gives an empty
    // list, so each value stays at its default.
    LaunchConfig unchanged = applied({"-position", ",5", "-debugger", "gdb", "-search-path", ""});
    EXPECT_EQ(unchanged.getWindowPosition(), cocos2d::Vec2(0, 0));
    EXPECT_EQ(unchanged.getDebuggerKind(), LaunchConfig::kDebuggerNone);
    EXPECT_TRUE(unchanged.getSearchPaths().empty());
}

TEST(LaunchConfigOptions, PortLogsTodoAndTheNextWordIsNoValue) {
    testing::internal::CaptureStdout();
    LaunchConfig config = applied({"-port", "6010", "-scale", "0.25"});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "TODO:\n");
    EXPECT_FLOAT_EQ(config.getFrameScale(), 0.25f);
}

// Width and height swap only when the orientation is wrong: 960x640 is already landscape, it turns
// into 640x960 for portrait, and a square frame is never swapped.
TEST(LaunchConfigOptions, OrientationSwapsOnlyWhenNeeded) {
    LaunchConfig config;
    config.makeLandscape();
    EXPECT_EQ(config.getFrameSize(), cocos2d::Size(960, 640));
    config.makePortrait();
    EXPECT_EQ(config.getFrameSize(), cocos2d::Size(640, 960));
    EXPECT_FALSE(config.isLandscape());
    config.setFrameSize(cocos2d::Size(500, 500));
    config.makeLandscape();
    EXPECT_EQ(config.getFrameSize(), cocos2d::Size(500, 500));
}

// With kAll on fresh settings, only the path, resolution and console groups are written, giving
// ten words. Each path is quoted, and a trailing "\\" is doubled before the closing quote so that
// splitting reads it as a backslash and not as an escaped quote.
TEST(LaunchConfigWriter, AllOptionsOfFreshSettingsGiveTenWords) {
    LaunchConfig config;
    config.setProjectDir("C:\\game\\");
    EXPECT_EQ(
        config.buildArgumentList(LaunchConfig::kAll),
        (std::vector<std::string>{
            "-workdir", "\"C:\\game\\\\\"", "-entry", "\"C:\\game\\src\\main.lua\"",
            "-writable-path", "\"C:\\game\\\\\"", "-resolution", "960x640", "-console", "enable"}));
}

// Groups come out in the writer's fixed order, not the order of the mask bits. The scale is
// written with two decimals (0.3333 becomes "0.33"). "off" is not "enable", so it is written as
// "disable". Search paths are quoted one by one and joined by ";".
TEST(LaunchConfigWriter, OptionalGroupsInOrderAndMaskBits) {
    LaunchConfig config = applied({"-workdir", "/p", "-scale", "0.3333", "-position", "10,20",
                                   "-debugger", "studio", "-listen", "0.0.0.0", "-search-path",
                                   "x;y", "-write-debug-log", "/tmp/d.log", "-console", "off"});
    EXPECT_EQ(config.buildArgumentString(LaunchConfig::kFrameScale | LaunchConfig::kWriteDebugLog |
                                         LaunchConfig::kShowConsole |
                                         LaunchConfig::kWindowPosition | LaunchConfig::kDebugger |
                                         LaunchConfig::kListen | LaunchConfig::kSearchPath),
              "-scale 0.33 -write-debug-log \"/tmp/d.log\" -console disable -position 10,20 "
              "-debugger studio "
              "-listen \"0.0.0.0\" -search-path \"x\";\"y\"");
    // A mask with only 0x4 and 0x80 set writes nothing for these settings.
    EXPECT_EQ(config.buildArgumentString(0x4 | 0x80), "");
}

// Sizes and positions past the int range are written as the nearest int: a restart used to get
// them negative (a size it ignored, a position off the screen).
TEST(LaunchConfigWriter, HugeSizesAndPositionsAreHeldToTheIntRange) {
    // The height 640 is in range and is written unchanged.
    LaunchConfig config =
        applied({"-resolution", "99999999999x640", "-position", "99999999999,-99999999999"});
    EXPECT_EQ(config.buildArgumentString(LaunchConfig::kFrameSize | LaunchConfig::kWindowPosition),
              "-resolution 2147483647x640 -position 2147483647,-2147483648");
}

// The relaunch line must give every value back, whatever characters it holds.
TEST(LaunchConfigWriter, CommandLineRoundTripKeepsBlanksQuotesAndNonAsciiWords) {
    // The values hold blanks, embedded quotes, a non-ASCII name and a trailing backslash. They are
    // written, split back as Windows would split them, and applied to fresh settings.
    LaunchConfig config =
        applied({"-workdir", "/home/u/my game", "-entry", "/home/u/Spiele/grüße \"x\"/main.lua",
                 "-write-debug-log", "/home/u/logs dir\\", "-search-path", "a b;c", "-listen",
                 "::1 x", "-scale", "1.25"});
    std::vector<std::string> words =
        splitCommandLine("player " + config.buildArgumentString(LaunchConfig::kAll));
    LaunchConfig back;
    back.applyArguments(words);
    EXPECT_EQ(back.getProjectDir(), config.getProjectDir());
    EXPECT_EQ(back.getScriptFile(), config.getScriptFile());
    EXPECT_EQ(back.getWritablePath(), config.getWritablePath());
    EXPECT_EQ(back.debugLogPath(), config.debugLogPath());
    EXPECT_EQ(back.getSearchPaths(), config.getSearchPaths());
    EXPECT_EQ(back.getListenAddress(), config.getListenAddress());
    // A zoom above 1 is kept whole (a restart used to come back at 1, then at 1.2 for 1.25).
    EXPECT_EQ(back.getFrameScale(), 1.25f);
    // Writing the read-back settings again must give the same text, so no value drifts on a second
    // relaunch.
    EXPECT_EQ(back.buildArgumentString(LaunchConfig::kAll),
              config.buildArgumentString(LaunchConfig::kAll));
}

// The option table read word by word into plain fields, with the path forms kept as the settings
// keep them: "\" as the only separator, "$(PROJDIR)" for paths in the project folder.
struct ModelSettings {
    // The constructor's tidy() turns the default entry into "$(PROJDIR)\\src\\main.lua".
    std::string projectDir, scriptFile = "$(PROJDIR)/src/main.lua", writablePath;
    float width = 960, height = 640, scale = 1;
    bool console = true, debugLog = false, appMenu = true, resize = false, retina = false;
    std::string logName = "debug.log", listen;
    float x = 0, y = 0;
    int debugger = 0;
    std::vector<std::string> searchPaths;

    // A path counts as absolute if it starts with "/" or "\\", or if its second character is ":"
    // and more follows. So "C:x" is absolute and "E:" is not.
    static bool absolute(const std::string& p) {
        return (p.size() > 2 && p[1] == ':') || (!p.empty() && (p[0] == '/' || p[0] == '\\'));
    }
    static std::string backslashed(std::string p) {
        for (char& c : p)
            if (c == '/') c = '\\';
        return p;
    }
    // An absolute path that starts with the project folder (case sensitive) becomes macro + "\\" +
    // the rest. A relative path not already in macro form is prefixed. For example, with
    // "C:\\game\\" as the folder, "C:\\game\\boot\\s.lua" gives "$(PROJDIR)\\boot\\s.lua".
    std::string collapsed(const std::string& p) const {
        const std::string macro = "$(PROJDIR)";
        if (absolute(p))
            return !projectDir.empty() && p.rfind(projectDir, 0) == 0
                       ? macro + "\\" + p.substr(projectDir.size())
                       : p;
        return p.rfind(macro, 0) == 0 ? p : macro + "\\" + p;
    }
    // An empty path gives the project folder. A relative path without the macro is returned as is.
    // For a macro path, the ten macro characters and one following backslash are replaced by the
    // folder, so "$(PROJDIR)\\w" under "C:\\game\\" gives "C:\\game\\w".
    std::string expanded(const std::string& p) const {
        if (absolute(p)) return p;
        if (p.empty()) return projectDir;
        if (p.rfind("$(PROJDIR)", 0) != 0) return p;
        std::string rest = p.substr(10);
        return projectDir + (!rest.empty() && rest[0] == '\\' ? rest.substr(1) : rest);
    }
    // Backslashes come first so that prefix tests see one separator. The folder's trailing
    // backslash is added before the writable path copies it, and the writable path gets its own
    // before collapsing, so "C:/game" gives a writable path of "$(PROJDIR)\\". tidy() runs after
    // each path option, so an absolute entry given before -workdir is collapsed once the folder is
    // known.
    void tidy() {
        projectDir = backslashed(projectDir);
        scriptFile = backslashed(scriptFile);
        writablePath = backslashed(writablePath);
        if (!projectDir.empty() && projectDir.back() != '\\') projectDir += '\\';
        if (!projectDir.empty() && writablePath.empty()) writablePath = projectDir;
        if (!writablePath.empty() && writablePath.back() != '\\') writablePath += '\\';
        writablePath = collapsed(writablePath);
        scriptFile = collapsed(scriptFile);
    }
    ModelSettings() { tidy(); }
    // The size changes only when both numbers are positive; otherwise width and height stay as
    // they were.
    void size(long w, long h) {
        if (w > 0 && h > 0) width = static_cast<float>(w), height = static_cast<float>(h);
    }
    // Flag words take no value. "-port" and non-option words (such as "-Entry") are skipped. An
    // option that is the last word ends reading. Any other option takes the next word as its
    // value, even when that word is itself an option.
    void apply(const std::vector<std::string>& args) {
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string& o = args[i];
            if (o == "-landscape")
                size(1434, 768);
            else if (o == "-portrait")
                size(768, 1434);
            else if (o == "-app-menu")
                appMenu = true;
            else if (o == "-resize-window")
                resize = true;
            else if (o == "-retina-display")
                retina = true;
            else if (o == "-port")
                continue;
            else if (!LaunchConfig::isOption(o))
                continue;
            else if (i + 1 == args.size())
                return;
            else {
                // The value is consumed, so the loop goes on after it.
                const std::string& v = args[++i];
                // strtol stops at the first non-digit. So "12abcx7z" gives 12 and 7, and "-3x4" is
                // rejected only because the width is negative.
                const size_t x = v.find('x'), comma = v.find(',');
                if (o == "-workdir") projectDir = v, tidy();
                if (o == "-writable-path") writablePath = v, tidy();
                if (o == "-entry") scriptFile = v, tidy();
                if (o == "-resolution" && x != std::string::npos && x != 0)
                    size(std::strtol(v.c_str(), nullptr, 10),
                         std::strtol(v.c_str() + x + 1, nullptr, 10));
                // "abc" reads as 0 and is rejected, while "1e-3" reads as 0.001 and is kept.
                if (o == "-scale" && std::strtof(v.c_str(), nullptr) > 0)
                    scale = std::strtof(v.c_str(), nullptr);
                if (o == "-write-debug-log") logName = v, debugLog = true;
                if (o == "-console") console = v == "enable";
                // The x part must be non-empty, but the y part may be empty: "7," gives 7,0.
                if (o == "-position" && comma != std::string::npos && comma != 0)
                    this->x = static_cast<float>(std::strtol(v.c_str(), nullptr, 10)),
                    y = static_cast<float>(std::strtol(v.c_str() + comma + 1, nullptr, 10));
                // Only these two names set a kind (2 and 3, as getDebuggerKind reports them); any
                // other value leaves the previous kind.
                if (o == "-debugger" && (v == "codeide" || v == "studio"))
                    debugger = v == "codeide" ? 2 : 3;
                if (o == "-listen") listen = v;
                // The list is cleared first, so the last -search-path wins. A trailing ";" adds no
                // piece, ";" gives one empty piece, and an empty value gives an empty list.
                if (o == "-search-path") {
                    searchPaths.clear();
                    for (size_t at = 0; at < v.size();) {
                        const size_t end = std::min(v.find(';', at), v.size());
                        searchPaths.push_back(v.substr(at, end - at));
                        at = end + 1;
                    }
                }
            }
        }
    }
};

// Random command lines of option words, values of every form the table names (good and bad),
// path spellings inside and outside the project folder, and options cut off at the end.
std::vector<std::string> randomArguments(std::mt19937& rng) {
    // The words mix option spellings, a wrongly cased "-Entry", paths inside and outside
    // "C:\\game" and "/home/u/g", and values in good and bad forms. Any of them can land in any
    // position.
    static const char* const words[] = {"-workdir",
                                        "-writable-path",
                                        "-entry",
                                        "-landscape",
                                        "-portrait",
                                        "-resolution",
                                        "-scale",
                                        "-write-debug-log",
                                        "-console",
                                        "-position",
                                        "-debugger",
                                        "-app-menu",
                                        "-resize-window",
                                        "-retina-display",
                                        "-port",
                                        "-listen",
                                        "-search-path",
                                        "-Entry",
                                        "C:/game",
                                        "C:\\game\\",
                                        "c:\\game\\boot\\s.lua",
                                        "C:\\game\\boot/s.lua",
                                        "/home/u/g",
                                        "/home/u/g/w",
                                        "src/main.lua",
                                        "$(PROJDIR)\\w",
                                        "",
                                        "w/",
                                        "1024x768",
                                        "1024x",
                                        "x768",
                                        "0x5",
                                        "800",
                                        "12abcx7z",
                                        "-3x4",
                                        "0.5",
                                        "2",
                                        "-1",
                                        "abc",
                                        "1e-3",
                                        "enable",
                                        "disable",
                                        "codeide",
                                        "studio",
                                        "none",
                                        "10,20",
                                        ",5",
                                        "7,",
                                        "-4,9",
                                        "a;;b;",
                                        ";",
                                        "a b;c",
                                        "::1",
                                        "q\"uote\\;x\\",
                                        "C:\\game\\my dir\\",
                                        "6010"};
    // After "player", 0 to 12 words are drawn uniformly from the table.
    std::uniform_int_distribution<size_t> pick(0, std::size(words) - 1);
    std::vector<std::string> args{"player"};
    for (int n = std::uniform_int_distribution<int>(0, 12)(rng); n > 0; --n)
        args.push_back(words[pick(rng)]);
    return args;
}

// Each of 3000 seeded command lines goes through both LaunchConfig and ModelSettings, and every
// field must agree. The trace shows the words in brackets so that empty words are visible.
TEST(LaunchConfigModel, RandomCommandLinesGiveWhatTheOptionTableSays) {
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        std::mt19937 rng(seed);
        const std::vector<std::string> args = randomArguments(rng);
        std::string line;
        for (const std::string& a : args) line += " [" + a + "]";
        SCOPED_TRACE(line);
        testing::internal::CaptureStdout();  // "-port" logs
        LaunchConfig config;
        config.applyArguments(args);
        testing::internal::GetCapturedStdout();
        ModelSettings model;
        model.apply(args);
        ASSERT_EQ(config.getProjectDir(), model.projectDir);
        ASSERT_EQ(config.storedScriptFile(), model.scriptFile);
        ASSERT_EQ(config.storedWritablePath(), model.writablePath);
        ASSERT_EQ(config.getScriptFile(), model.expanded(model.scriptFile));
        ASSERT_EQ(config.getWritablePath(), model.expanded(model.writablePath));
        ASSERT_EQ(config.getFrameSize(), cocos2d::Size(model.width, model.height));
        ASSERT_EQ(config.getFrameScale(), model.scale);
        ASSERT_EQ(config.isShowConsole(), model.console);
        ASSERT_EQ(config.isWriteDebugLog(), model.debugLog);
        ASSERT_EQ(config.getDebugLogName(), model.logName);
        ASSERT_EQ(config.getWindowPosition(), cocos2d::Vec2(model.x, model.y));
        ASSERT_EQ(config.getDebuggerKind(), model.debugger);
        ASSERT_EQ(config.isAppMenu(), model.appMenu);
        ASSERT_EQ(config.isResizeWindow(), model.resize);
        ASSERT_EQ(config.isRetinaDisplay(), model.retina);
        ASSERT_EQ(config.getListenAddress(), model.listen);
        ASSERT_EQ(config.getSearchPaths(), model.searchPaths);

        // A second player started with these settings reads back every value the line carries
        // (the shell makes the project folder absolute before it writes one).
        if (!config.getProjectDir().empty() && !isDrivePath(config.getProjectDir())) continue;
        // Only settings whose project folder is empty or starts with a drive are written and read
        // back.
        LaunchConfig back;
        back.applyArguments(
            splitCommandLine("player " + config.buildArgumentString(LaunchConfig::kAll)));
        ASSERT_EQ(back.getProjectDir(), config.getProjectDir());
        if (!config.getScriptFile().empty()) {  // an empty entry is not written
            ASSERT_EQ(back.getScriptFile(), config.getScriptFile());
        }
        ASSERT_EQ(back.getWritablePath(), config.getWritablePath());
        ASSERT_EQ(back.getFrameSize(), config.getFrameSize());
        // The scale is written with two decimals, so the tolerance allows for that rounding.
        ASSERT_NEAR(back.getFrameScale(), config.getFrameScale(), 0.01);
        ASSERT_EQ(back.isShowConsole(), config.isShowConsole());
        ASSERT_EQ(back.isWriteDebugLog(), config.isWriteDebugLog());
        // The log path is compared only when logging is on.
        if (config.isWriteDebugLog()) {
            ASSERT_EQ(back.debugLogPath(), config.debugLogPath());
        }
        ASSERT_EQ(back.getListenAddress(), config.getListenAddress());
        // A list ending in an empty piece cannot come back whole: [""] is written as "\"\"", and
        // reading that splits into no pieces.
        if (config.getSearchPaths().empty() || !config.getSearchPaths().back().empty()) {
            ASSERT_EQ(back.getSearchPaths(), config.getSearchPaths());
        }
        if (config.getWindowPosition().x != 0 && config.getWindowPosition().y != 0) {
            ASSERT_EQ(back.getWindowPosition(), config.getWindowPosition());
        }
        if (config.getDebuggerKind() > 1) {
            ASSERT_EQ(back.getDebuggerKind(), config.getDebuggerKind());
        }
    }
}

// The dump shows the writable path and entry in stored macro form. The log line shows the name and
// then its path resolved against the project folder (both "C:\\g\\d.log" here). The scale is
// printed with two decimals, and the output ends with three blank lines.
TEST(LaunchConfigDump, LinesInOrder) {
    LaunchConfig config = applied({"-workdir", "C:\\g", "-write-debug-log", "d.log", "-debugger",
                                   "codeide", "-search-path", "s1;s2", "-console", "disable"});
    testing::internal::CaptureStdout();
    config.logSettings();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Project Config:\n"
              "    project dir: C:\\g\\\n"
              "    writable path: $(PROJDIR)\\\n"
              "    script file: $(PROJDIR)\\src\\main.lua\n"
              "    frame size: 960 x 640\n"
              "    frame scale: 1.00\n"
              "    show console: NO\n"
              "    write debug log: C:\\g\\d.log (C:\\g\\d.log)\n"
              "    listen: \n"
              "    debugger: Project IDE\n"
              "    add searching path:\n"
              "        s1\n"
              "        s2\n"
              "\n\n\n");
}

}  // namespace
