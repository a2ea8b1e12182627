// The settings a player starts with, against a model of their rules: seeded project files and
// command lines read by the shell (defaults, then the five values of "config.json", then the
// command line), the relaunch line of every option group and the settings dump; then players
// started on a probe project, whose entry script reports what the start-up set up for it.
// LAUNCH_MODEL_SEED picks another seed (273 by default; the seed is printed on failure).
//
// A program of its own: the project file's reader lives for the whole process and keeps what
// earlier files set, so the model follows it from its first use.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "shell/app/SimulatorWin.h"
#include "shell/settings/ConfigJsonReader.h"
#include "shell_test_support.h"

namespace {

// True with a chance of percent in 100: one draw from 0..99 is compared, so percent 35 passes on
// the draws 0 to 34.
bool chance(std::mt19937& rng, int percent) {
    return std::uniform_int_distribution<int>(0, 99)(rng) < percent;
}

// Picks one element of a fixed array uniformly; N comes from the array type, so only a real array,
// never a pointer, can be passed.
template <typename T, size_t N>
const T& pickOf(std::mt19937& rng, const T (&values)[N]) {
    return values[std::uniform_int_distribution<size_t>(0, N - 1)(rng)];
}

// ---- the project file ----

struct ReaderModel {
    // The model starts from the reader's values before any file is read. Because the reader lives
    // for the process, these fields keep what every earlier file set, and screenSizes keeps adding
    // up across files.
    float width = 1434, height = 768;
    std::string name = "Fernholmgate", entry;
    bool landscape = true, windowTop = false;
    int consolePort = 6010, uploadPort = 6020, debugPort = 1024;
    int screenSizes = 0;
};

// A JSON value, whether it has the type the reader takes, and what it holds.
struct Json {
    // text is spliced into the file verbatim; good says whether the model expects the reader to
    // take it; number holds sides, ports and booleans (1 or 0); string holds names and entries.
    const char* text;
    bool good;
    int64_t number = 0;
    const char* string = "";
};

// Only non-negative integers count as sides, up to 4294967295; 0 is taken too. Negatives,
// fractions, strings and null are expected to be refused.
const Json kSides[] = {{"768", true, 768}, {"1024", true, 1024}, {"1434", true, 1434},
                       {"0", true, 0},     {"600", true, 600},   {"4294967295", true, 4294967295},
                       {"-5", false},      {"1.5", false},       {"\"800\"", false},
                       {"null", false}};
// Every non-negative integer is read, but applyTo keeps only positive ports after an int32 cast.
// 4294967295 becomes -1 and 2147483648 becomes INT_MIN, so both leave the port as it was, while
// 2147483647 is kept.
const Json kPorts[] = {{"0", true, 0},
                       {"7000", true, 7000},
                       {"4294967295", true, 4294967295},
                       {"2147483648", true, 2147483648},
                       {"2147483647", true, 2147483647},
                       {"-1", false},
                       {"\"7001\"", false},
                       {"80.5", false}};
// Names are kept after JSON unescaping, so the third entry yields a quoted word inside the name,
// and an empty name is still a name; numbers and arrays are refused.
const Json kNames[] = {{"\"Game A\"", true, 0, "Game A"},
                       {"\"\"", true, 0, ""},
                       {"\"Grüße \\\"x\\\"\"", true, 0, "Grüße \"x\""},
                       {"7", false},
                       {"[]", false}};
// Entries are kept exactly as written, whether relative, drive-form, rooted or starting with
// $(PROJDIR); Settings::tidy reshapes them later.
const Json kEntries[] = {{"\"src/boot.lua\"", true, 0, "src/boot.lua"},
                         {"\"\"", true, 0, ""},
                         {"\"C:/x/main.lua\"", true, 0, "C:/x/main.lua"},
                         {"\"/abs/run/main.lua\"", true, 0, "/abs/run/main.lua"},
                         {"\"$(PROJDIR)/b.lua\"", true, 0, "$(PROJDIR)/b.lua"},
                         {"3", false}};
// Only the JSON literals true and false count; the string "false" and the number 1 are refused.
const Json kBools[] = {{"true", true, 1}, {"false", true, 0}, {"\"false\"", false}, {"1", false}};
// Only the first entry counts as a screen size: a missing height, a missing title, a non-string
// title or a non-object adds nothing to the count.
const Json kScreenSizes[] = {{"{\"title\":\"a\",\"width\":640,\"height\":960}", true},
                             {"{\"title\":\"b\",\"width\":640}", false},
                             {"{\"width\":1,\"height\":2}", false},
                             {"{\"title\":3,\"width\":1,\"height\":2}", false},
                             {"5", false}};

// A random "config.json" (none, empty, malformed or of any shape) with what its reading changes.
struct ProjectFile {
    // exists decides whether the file is written at all; text is what gets written, even when it
    // is broken.
    bool exists = false;
    std::string text;
    // Each key appears at most once, since randomProjectFile looks at each key a single time; the
    // pointers refer to the static tables above.
    std::vector<std::pair<std::string, const Json*>> members;  // of "init_cfg", in order
    // How many good screen-size entries this file adds to the reader's count.
    int screenSizes = 0;

    // Folds this file's values into the reader model in the order the model expects the reader to
    // apply them.
    void applyTo(ReaderModel& m) const {
        const Json* width = nullptr;
        const Json* height = nullptr;
        for (const auto& [key, value] : members) {
            if (key == "width") width = value;
            if (key == "height") height = value;
        }
        // Width and height change only as a pair, both present and good, with the larger value
        // stored as width: width 600 and height 1024 give 1024 by 600. Orientation is settled
        // later in modelStart.
        if (width && height && width->good && height->good) {
            const float w = static_cast<float>(width->number);
            const float h = static_cast<float>(height->number);
            m.width = std::max(w, h);
            m.height = std::min(w, h);
        }
        for (const auto& [key, value] : members) {
            // A bad value is skipped on its own; the other keys of the same file still apply.
            if (!value->good) continue;
            // The uint32 step keeps the value in range before it is reinterpreted as int32, as in
            // the 4294967295 to -1 example.
            const auto port = static_cast<int32_t>(static_cast<uint32_t>(value->number));
            if (key == "name") m.name = value->string;
            if (key == "entry") m.entry = value->string;
            if (key == "isLandscape") m.landscape = value->number != 0;
            if (key == "isWindowTop") m.windowTop = value->number != 0;
            if (key == "consolePort" && port > 0) m.consolePort = port;
            if (key == "uploadPort" && port > 0) m.uploadPort = port;
            if (key == "debugPort" && port > 0) m.debugPort = port;
        }
        // Screen sizes add to what earlier files gave rather than replacing it.
        m.screenSizes += screenSizes;
    }
};

ProjectFile randomProjectFile(std::mt19937& rng) {
    ProjectFile f;
    // Twenty forms: 0 means no file; 1 is an empty file; 2 to 4 are truncated, list-shaped or
    // wrong-typed JSON; 5 to 19 are well-formed objects. Forms 1 to 4 leave members empty, so
    // applyTo changes nothing but the screen sizes (zero here).
    const int form = std::uniform_int_distribution<int>(0, 19)(rng);
    f.exists = form != 0;
    if (form <= 1) return f;  // no file, or an empty one
    if (form == 2) {
        f.text = "{\"init_cfg\":{\"width\":800,\"height\":";
        return f;
    }
    if (form == 3) {
        f.text = "[{\"init_cfg\":{\"name\":\"list\"}}]";
        return f;
    }
    if (form == 4) {
        f.text = "{\"init_cfg\":5,\"simulator_screen_size\":{\"title\":\"x\"}}";
        return f;
    }
    // Each key joins init_cfg with its own percent chance and a random value from its table, good
    // or bad.
    const struct {
        const char* key;
        const Json* values;
        size_t count;
        int percent;
    } keys[] = {{"width", kSides, std::size(kSides), 60},
                {"height", kSides, std::size(kSides), 60},
                {"name", kNames, std::size(kNames), 50},
                {"isLandscape", kBools, std::size(kBools), 60},
                {"entry", kEntries, std::size(kEntries), 40},
                {"consolePort", kPorts, std::size(kPorts), 40},
                {"uploadPort", kPorts, std::size(kPorts), 40},
                {"debugPort", kPorts, std::size(kPorts), 30},
                {"isWindowTop", kBools, std::size(kBools), 30}};
    for (const auto& k : keys) {
        if (chance(rng, k.percent)) {
            f.members.push_back(
                {k.key, &k.values[std::uniform_int_distribution<size_t>(0, k.count - 1)(rng)]});
        }
    }
    // The shuffle varies only the text; applyTo gives the same result in any order because keys
    // never repeat.
    std::shuffle(f.members.begin(), f.members.end(), rng);
    std::string init;
    for (const auto& [key, value] : f.members) {
        init += (init.empty() ? "\"" : ",\"") + key + "\":" + value->text;
    }
    std::string sizes;
    // Zero to three screen-size entries; only the good ones are counted.
    for (int n = std::uniform_int_distribution<int>(0, 3)(rng); n > 0; --n) {
        const Json& size = pickOf(rng, kScreenSizes);
        sizes += (sizes.empty() ? "" : ",") + std::string(size.text);
        f.screenSizes += size.good;
    }
    f.text = "{\"init_cfg\":{" + init + "}";
    // Half the time the screen-size array is left out of the text, so its counted entries must be
    // dropped as well. With zero entries an empty array is still written.
    if (chance(rng, 50)) {
        f.text += ",\"simulator_screen_size\":[" + sizes + "]";
    } else {
        f.screenSizes = 0;
    }
    f.text += "}";
    return f;
}

// ---- the launch settings ----

bool absolute(const std::string& p) {
    // A drive form needs at least three characters with a colon second, so "C:" alone is relative
    // and "C:x" is absolute; a leading slash or backslash is absolute too.
    return (p.size() > 2 && p[1] == ':') || (!p.empty() && (p[0] == '/' || p[0] == '\\'));
}

// Options that take no value. "-port" is listed only so that it is not read as a bare project
// folder; the model changes nothing for it.
const char* const kFlagWords[] = {"-landscape",     "-portrait",       "-app-menu",
                                  "-resize-window", "-retina-display", "-port"};
// Options that consume the following word as their value, whatever that word is.
const char* const kValueWords[] = {"-workdir",  "-writable-path",   "-entry",      "-resolution",
                                   "-scale",    "-write-debug-log", "-console",    "-position",
                                   "-debugger", "-listen",          "-search-path"};

// Exact, case-sensitive match, so "-Workdir" is neither kind of option word.
bool among(const std::string& word, const char* const* words, size_t count) {
    return std::find(words, words + count, word) != words + count;
}
bool flagWord(const std::string& w) { return among(w, kFlagWords, std::size(kFlagWords)); }
bool valueWord(const std::string& w) { return among(w, kValueWords, std::size(kValueWords)); }

// The leading decimal integer as the C library reads it, held to the int range.
int leadingInt(const std::string& text) {
    // strtoll reads an optional sign and leading digits and gives 0 when there are none; the clamp
    // turns "99999999999" into INT_MAX.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The model of the launch configuration. With the defaults, the constructor's tidy turns the
// script into "$(PROJDIR)\src\main.lua" and the empty writable path into "$(PROJDIR)\".
struct Settings {
    std::string projectDir, scriptFile = "$(PROJDIR)/src/main.lua", writablePath;
    float width = 960, height = 640, scale = 1, x = 0, y = 0;
    bool console = true, debugLog = false, appMenu = true, resize = false, retina = false;
    std::string logName = "debug.log", listen;
    int debugger = 0, consolePort = 6010, uploadPort = 6020;
    std::vector<std::string> searchPaths;

    Settings() { tidy(); }

    // Expands a stored path. Absolute paths stay; empty gives the project folder; other relative
    // paths stay relative; $(PROJDIR) is replaced by the project folder, which already ends in a
    // backslash, so one leading backslash of the rest is dropped. With "\r\p1\",
    // "$(PROJDIR)\src\main.lua" gives "\r\p1\src\main.lua".
    std::string full(const std::string& p) const {
        if (absolute(p)) return p;
        if (p.empty()) return projectDir;
        if (p.compare(0, 10, "$(PROJDIR)") != 0) return p;
        const std::string rest = p.substr(10);
        return projectDir + (!rest.empty() && rest[0] == '\\' ? rest.substr(1) : rest);
    }
    // Stores a path against the project folder. An absolute path under it becomes "$(PROJDIR)\"
    // plus the rest. Any other relative path, even an empty one, gets "$(PROJDIR)\" in front, so
    // "w\" becomes "$(PROJDIR)\w\".
    std::string collapse(const std::string& p) const {
        if (absolute(p)) {
            if (!projectDir.empty() && p.compare(0, projectDir.size(), projectDir) == 0)
                return "$(PROJDIR)\\" + p.substr(projectDir.size());
            return p;
        }
        return p.compare(0, 10, "$(PROJDIR)") == 0 ? p : "$(PROJDIR)\\" + p;
    }
    // Slashes become backslashes first, so every later prefix and trailing-separator check sees
    // one form. The project folder gets its trailing backslash before the writable path can copy
    // it, and the writable path gets its trailing backslash before it is collapsed.
    void tidy() {
        for (std::string* path : {&projectDir, &scriptFile, &writablePath})
            std::replace(path->begin(), path->end(), '/', '\\');
        if (!projectDir.empty() && projectDir.back() != '\\') projectDir += '\\';
        if (!projectDir.empty() && writablePath.empty()) writablePath = projectDir;
        if (!writablePath.empty() && writablePath.back() != '\\') writablePath += '\\';
        writablePath = collapse(writablePath);
        scriptFile = collapse(scriptFile);
    }
    // Zero or negative sizes leave the frame as it was, so "0x5" or "1024x" changes nothing.
    void frame(float w, float h) {
        if (w > 0 && h > 0) width = w, height = h;
    }
    // A relative log name sits in the project folder: "log.txt" with "\r\p1\" gives
    // "\r\p1\log.txt". Unlike the paths in tidy, the log name keeps its own slashes.
    std::string logPath() const { return absolute(logName) ? logName : projectDir + logName; }

    // Reads the command line left to right, so a later option overrides an earlier one. A value
    // option always swallows the next word, even an option word: "-entry -landscape" sets the
    // script to "-landscape".
    void apply(const std::vector<std::string>& args) {
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string& o = args[i];
            if (o == "-landscape") frame(1434, 768);
            if (o == "-portrait") frame(768, 1434);
            if (o == "-app-menu") appMenu = true;
            if (o == "-resize-window") resize = true;
            if (o == "-retina-display") retina = true;
            if (!valueWord(o)) continue;
            // A value option in the last place ends the whole reading, not just that option.
            if (i + 1 == args.size()) return;
            const std::string& v = args[++i];
            // The separator is a comma for "-position" and an x otherwise. A split needs it past
            // the first character, so "x768" and ",5" are ignored, while "7," gives x 7 and y 0.
            const size_t cut = v.find(o == "-position" ? ',' : 'x');
            const bool split = cut != std::string::npos && cut != 0;
            // Every path option re-runs tidy, so each one is stored at once against whatever
            // project folder has been set so far.
            if (o == "-workdir") projectDir = v, tidy();
            if (o == "-writable-path") writablePath = v, tidy();
            if (o == "-entry") scriptFile = v, tidy();
            // "99999999999x3" clamps to INT_MAX, which becomes 2147483648 as a float; heldInt
            // later prints that as INT_MAX.
            if (o == "-resolution" && split)
                frame(static_cast<float>(leadingInt(v.substr(0, cut))),
                      static_cast<float>(leadingInt(v.substr(cut + 1))));
            if (o == "-scale") {
                // strtof gives 0 for text it cannot read, so 0, "-1", "nan" and "inf" all leave
                // the scale; "1e-30" is taken as a tiny positive value.
                const float s = std::strtof(v.c_str(), nullptr);
                if (s > 0 && std::isfinite(s)) scale = s;
            }
            // Naming a log also turns logging on.
            if (o == "-write-debug-log") logName = v, debugLog = true;
            // Any value other than "enable" turns the console off, "none" included.
            if (o == "-console") console = v == "enable";
            if (o == "-position" && split)
                x = static_cast<float>(leadingInt(v.substr(0, cut))),
                y = static_cast<float>(leadingInt(v.substr(cut + 1)));
            // Only these two values change the debugger kind; any other value keeps the earlier
            // kind. The numbers index the debugger names in modelDump.
            if (o == "-debugger" && v == "codeide") debugger = 2;
            if (o == "-debugger" && v == "studio") debugger = 3;
            if (o == "-listen") listen = v;
            // Each use replaces the list. Empty pieces between separators are kept, but a trailing
            // separator adds nothing: "a;;b;" gives a, empty, b; ";" gives one empty path; an
            // empty value gives none.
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
};

// The shell's reading of its settings: the project folders of the command line ("-workdir" values
// and a bare first word) made absolute against the current folder; a first pass for the project
// folder whose "config.json" is read; its five values; the command line; then a bare first word
// as the project folder of the project IDE.
Settings modelStart(std::vector<std::string> args, ReaderModel& reader,
                    const std::function<const ProjectFile*(const std::string&)>& fileOf,
                    const std::string& here = std::filesystem::current_path().string()) {
    // Relative folders are joined to the start folder with a slash; empty and absolute ones, drive
    // forms included, are left as they are.
    auto made = [&](const std::string& folder) {
        return folder.empty() || absolute(folder) ? folder : here + "/" + folder;
    };
    // A second word that is no option word is the bare project folder. This includes "-Workdir"
    // and the empty word.
    const bool bare = args.size() >= 2 && !flagWord(args[1]) && !valueWord(args[1]);
    // Only "-workdir" values are made absolute, and the loop steps over every value, so in "-entry
    // -workdir" the second word stays the entry and is not treated as an option.
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "-workdir") args[i + 1] = made(args[i + 1]);
        if (valueWord(args[i])) ++i;
    }
    if (bare) args[1] = made(args[1]);

    // The first pass picks the folder whose config file is read. A bare word starting with "/"
    // sets it, and a later "-workdir" in the same line overrides it; an empty result means the
    // start folder, as the test's lookup shows.
    Settings first;
    if (args.size() >= 2) {
        if (!args[1].empty() && args[1][0] == '/') first.projectDir = args[1], first.tidy();
        first.apply(args);
    }
    std::string folder = first.projectDir;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (const ProjectFile* file = fileOf(folder)) file->applyTo(reader);

    // The second pass starts from the reader: ports and frame first, then orientation, then the
    // config entry. Only after that does the command line apply, so its options override all of
    // these.
    Settings s;
    s.consolePort = reader.consolePort;
    s.uploadPort = reader.uploadPort;
    s.frame(reader.width, reader.height);
    const bool wide = s.width > s.height;
    // A reader frame of 1434 by 768 with isLandscape false starts as 768 by 1434.
    if (reader.landscape != wide) std::swap(s.width, s.height);  // a square turns too
    if (!reader.entry.empty()) s.scriptFile = reader.entry, s.tidy();
    s.apply(args);
    // The bare word is the project folder only when no "-workdir" named one. It also defaults the
    // debugger to the project IDE's kind 2, unless "-debugger" already chose one.
    if (s.projectDir.empty() && bare) {
        s.projectDir = args[1], s.tidy();
        if (s.debugger == 0) s.debugger = 2;
    }
    return s;
}

// ---- the relaunch line and the dump ----

// One word that the Windows rules read back as the text: backslashes are doubled before a quote
// and at the end, a quote is escaped.
std::string quoted(const std::string& text) {
    // Backslashes are counted rather than copied until it is known what follows them. So
    // "q\"uote\\" as text (q, quote, uote, backslash) gives "\"q\\\"uote\\\\\"": a quote is
    // preceded by 2n+1 backslashes and the closing quote by 2n.
    std::string out = "\"";
    size_t slashes = 0;
    for (char c : text) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        out.append(c == '"' ? 2 * slashes + 1 : slashes, '\\');
        out += c;
        slashes = 0;
    }
    out.append(2 * slashes, '\\');
    return out + "\"";
}

// Converting an out-of-range float to int is undefined in C++, so values past the int range are
// printed as INT_MAX or INT_MIN before the cast.
std::string heldInt(float value) {
    if (value >= 2147483648.0f) return std::to_string(INT_MAX);
    if (value < -2147483648.0f) return std::to_string(INT_MIN);
    return std::to_string(static_cast<int>(value));
}

// Builds the relaunch words for the option groups whose bits are set in mask, always in this
// order. Paths are given in full and quoted; resolution and console are always present when their
// bit is set.
std::vector<std::string> modelWords(const Settings& s, int mask) {
    std::vector<std::string> w;
    auto put = [&](int bit, bool when, const std::string& option, const std::string& value) {
        if ((mask & bit) && when) w.insert(w.end(), {option, value});
    };
    const std::string script = s.full(s.scriptFile), writable = s.full(s.writablePath);
    put(0x1, !s.projectDir.empty(), "-workdir", quoted(s.projectDir));
    put(0x2, !script.empty(), "-entry", quoted(script));
    put(0x8, !writable.empty(), "-writable-path", quoted(writable));
    put(0x10, true, "-resolution", heldInt(s.width) + "x" + heldInt(s.height));
    char scale[32];
    // Scales below 1 use two significant digits, so 0.25 gives "0.25" and 1e-30 gives "1e-30";
    // scales of 1 or more use six, so 1.25 gives "1.25".
    std::snprintf(scale, sizeof scale, s.scale < 1 ? "%.2g" : "%.6g", s.scale);
    put(0x20, s.scale != 1, "-scale", scale);
    put(0x100, s.debugLog, "-write-debug-log", quoted(s.logPath()));
    put(0x40, true, "-console", s.console ? "enable" : "disable");
    // A position is written only when both coordinates are non-zero, so "7," or "0,300" give no
    // "-position".
    put(0x200, s.x != 0 && s.y != 0, "-position", heldInt(s.x) + "," + heldInt(s.y));
    put(0x400, s.debugger == 2 || s.debugger == 3, "-debugger",
        s.debugger == 2 ? "codeide" : "studio");
    put(0x800, !s.listen.empty(), "-listen", quoted(s.listen));
    std::string joined;
    // Each search path is quoted on its own, and the quoted paths are joined with ";" into a
    // single word.
    for (const std::string& p : s.searchPaths) joined += (joined.empty() ? "" : ";") + quoted(p);
    put(0x1000, !s.searchPaths.empty(), "-search-path", joined);
    return w;
}

// The expected settings dump, byte for byte. The frame is printed rounded to whole numbers and the
// scale to two decimals.
std::string modelDump(const Settings& s) {
    char line[256];
    std::string out = "Project Config:\n";
    out += "    project dir: " + s.projectDir + "\n";
    out += "    writable path: " + (s.writablePath.empty() ? "-" : s.writablePath) + "\n";
    out += "    script file: " + s.scriptFile + "\n";
    std::snprintf(line, sizeof line, "    frame size: %0.0f x %0.0f\n    frame scale: %0.2f\n",
                  s.width, s.height, s.scale);
    out += line;
    out += std::string("    show console: ") + (s.console ? "YES" : "NO") + "\n";
    out += "    write debug log: " +
           (s.debugLog ? s.logPath() + " (" + s.logPath() + ")" : std::string("NO ()")) + "\n";
    out += "    listen: " + s.listen + "\n";
    // The model only ever sets debugger kinds 0, 2 and 3, so each of them indexes this table.
    const char* const debuggers[] = {"none", "Lua IDE", "Project IDE", "UI Editor"};
    out += std::string("    debugger: ") + debuggers[s.debugger] + "\n";
    out += "    add searching path:\n";
    for (const std::string& p : s.searchPaths) out += "        " + p + "\n";
    return out + "\n\n\n";
}

// ---- the seeded run ----

// Command lines over the project folders (absolute, relative, bare or named), option words and
// their values good and bad, and options cut off at the end.
std::vector<std::string> randomArguments(std::mt19937& rng, const std::vector<std::string>& dirs) {
    // Option words, one misspelt option, folders and values both good and bad (overflowing, empty,
    // separator-only, with spaces, quotes and trailing backslashes), all drawn at random so
    // options often meet the wrong values.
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
                                        "-Workdir",
                                        "C:/game",
                                        "src/main.lua",
                                        "",
                                        "w/",
                                        "1024x768",
                                        "1024x",
                                        "x768",
                                        "0x5",
                                        "99999999999x3",
                                        "0.5",
                                        "1.25",
                                        "-1",
                                        "nan",
                                        "inf",
                                        "enable",
                                        "disable",
                                        "codeide",
                                        "studio",
                                        "none",
                                        "10,20",
                                        ",5",
                                        "7,",
                                        "0,300",
                                        "a;;b;",
                                        ";",
                                        "a b;c\\",
                                        "::1 x",
                                        "q\"uote\\",
                                        "log.txt",
                                        "/logs/d.log",
                                        "6010"};
    std::vector<std::string> args{"player"};
    // The first word may be any of these words, an option or not, so the bare-folder case is hit
    // by odd words too.
    if (chance(rng, 35)) args.push_back(pickOf(rng, words));
    if (chance(rng, 40))
        args.push_back(dirs[std::uniform_int_distribution<size_t>(0, dirs.size() - 1)(rng)]);
    for (int n = std::uniform_int_distribution<int>(0, 10)(rng); n > 0; --n) {
        if (chance(rng, 20))
            args.push_back(dirs[std::uniform_int_distribution<size_t>(0, dirs.size() - 1)(rng)]);
        else
            args.push_back(pickOf(rng, words));
    }
    // Swapping the first two words varies which word ends up as the bare first word.
    if (args.size() > 2 && chance(rng, 50)) std::swap(args[1], args[2]);
    return args;
}

TEST(LaunchStartupModel, ProjectFilesAndCommandLinesGiveTheModelsSettingsLineAndDump) {
    const char* given = std::getenv("LAUNCH_MODEL_SEED");
    // strtoul gives 0 for unreadable text, so a bad seed variable still runs, with seed 0.
    const unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : 273;
    std::mt19937 rng(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));

    // The player starts in "here"; project folders beside it, inside it and nowhere.
    TempDir root;
    // Project folders beside the start folder, one with a space, and "rel" inside it, so relative
    // folders resolve against "here".
    const std::string here = root.path() + "/here";
    std::filesystem::create_directories(here + "/rel");
    std::filesystem::create_directories(root.path() + "/p1");
    std::filesystem::create_directories(root.path() + "/p 2");
    const std::filesystem::path started = std::filesystem::current_path();
    // The shell and modelStart both resolve relative folders against the current folder, so the
    // test must run inside "here".
    std::filesystem::current_path(here);

    ReaderModel reader;
    {
        LogCapture quiet;
        // This must come before any file is seeded, so the reader starts from the defaults that
        // ReaderModel holds.
        ConfigJsonReader::getInstance();  // first use: no "config.json" along the search paths
    }
    // The seeded folders end in "/" to match the form that modelStart's lookup receives.
    const std::vector<std::string> folders = {here + "/", here + "/rel/", root.path() + "/p1/",
                                              root.path() + "/p 2/"};
    // Folder words: absolute, with a trailing slash, relative, drive-form, missing, and an option
    // word standing where a folder should be.
    const std::vector<std::string> dirs = {
        root.path() + "/p1", root.path() + "/p 2/", "rel",   "rel/",
        "C:\\game",          "/nowhere/x",          "-entry"};
    // Every step rewrites each folder's file; removing it first makes a file that is not drawn
    // really absent.
    for (int step = 0; step < 300; ++step) {
        std::vector<ProjectFile> files;
        for (const std::string& folder : folders) {
            files.push_back(randomProjectFile(rng));
            std::filesystem::remove(folder + "config.json");
            if (files.back().exists) {
                std::ofstream(folder + "config.json", std::ios::binary) << files.back().text;
            }
        }
        const std::vector<std::string> args = randomArguments(rng, dirs);
        std::string line;
        for (const std::string& a : args) line += " [" + a + "]";
        SCOPED_TRACE("step " + std::to_string(step) + ":" + line);

        const Settings m =
            modelStart(args, reader, [&](const std::string& folder) -> const ProjectFile* {
                // An empty folder stands for the start folder, where the reader is expected to
                // look.
                const std::string in = folder.empty() ? here + "/" : folder;
                for (size_t i = 0; i < folders.size(); ++i)
                    if (folders[i] == in) return &files[i];
                return nullptr;
            });
        // A new shell is made each step and deleted at the end, while the reader and its model
        // carry over from step to step.
        SimulatorWin* shell = SimulatorWin::getInstance();
        {
            LogCapture quiet;
            shell->loadLaunchSettings(args);
        }
        const LaunchConfig& c = shell->getLaunchConfig();
        const ConfigJsonReader* r = ConfigJsonReader::getInstance();
        ASSERT_EQ(r->getViewSize(), cocos2d::Size(reader.width, reader.height));
        ASSERT_EQ(r->getName(), reader.name);
        ASSERT_EQ(r->getEntry(), reader.entry);
        ASSERT_EQ(r->isLandscape(), reader.landscape);
        ASSERT_EQ(r->isWindowTop(), reader.windowTop);
        ASSERT_EQ(r->getConsolePort(), reader.consolePort);
        ASSERT_EQ(r->getUploadPort(), reader.uploadPort);
        ASSERT_EQ(r->getDebugPort(), reader.debugPort);
        ASSERT_EQ(r->getScreenSizeCount(), reader.screenSizes);

        ASSERT_EQ(c.getProjectDir(), m.projectDir);
        ASSERT_EQ(c.storedScriptFile(), m.scriptFile);
        ASSERT_EQ(c.storedWritablePath(), m.writablePath);
        ASSERT_EQ(c.getScriptFile(), m.full(m.scriptFile));
        ASSERT_EQ(c.getWritablePath(), m.full(m.writablePath));
        ASSERT_EQ(c.getFrameSize(), cocos2d::Size(m.width, m.height));
        ASSERT_EQ(c.isLandscape(), m.width > m.height);
        ASSERT_EQ(c.getFrameScale(), m.scale);
        ASSERT_EQ(c.isShowConsole(), m.console);
        ASSERT_EQ(c.isWriteDebugLog(), m.debugLog);
        ASSERT_EQ(c.getDebugLogName(), m.logName);
        ASSERT_EQ(c.debugLogPath(), m.logPath());
        ASSERT_EQ(c.getWindowPosition(), cocos2d::Vec2(m.x, m.y));
        ASSERT_EQ(c.getDebuggerKind(), m.debugger);
        ASSERT_EQ(c.isAppMenu(), m.appMenu);
        ASSERT_EQ(c.isResizeWindow(), m.resize);
        ASSERT_EQ(c.isRetinaDisplay(), m.retina);
        ASSERT_EQ(c.getConsolePort(), m.consolePort);
        ASSERT_EQ(c.getUploadPort(), m.uploadPort);
        ASSERT_EQ(c.getListenAddress(), m.listen);
        ASSERT_EQ(c.getSearchPaths(), m.searchPaths);

        // Every option group, then a random 13-bit mask that covers all bits up to 0x1000.
        for (int mask :
             {int{LaunchConfig::kAll}, std::uniform_int_distribution<int>(0, 8191)(rng)}) {
            const std::vector<std::string> words = modelWords(m, mask);
            ASSERT_EQ(c.buildArgumentList(mask), words) << "mask " << mask;
            std::string joined;
            for (const std::string& w : words) joined += (joined.empty() ? "" : " ") + w;
            ASSERT_EQ(c.buildArgumentString(mask), joined) << "mask " << mask;
        }
        LogCapture dump;
        // The dump must match exactly, so LogCapture must hold only what logSettings printed.
        c.logSettings();
        ASSERT_EQ(dump.text(), modelDump(m));
        delete shell;
    }
    std::filesystem::current_path(started);
}

// ---- the player started on a project ----

std::string shellQuoted(const std::string& word) {
    // POSIX single quoting: each quote closes the quoting, adds an escaped quote and reopens it,
    // so it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct PlayerRun {
    int status = -1;
    std::string output;
};

// Runs the player from folder with HOST_HEADLESS set, passing args from index 1 because the
// program path takes the place of "player". Only stdout is collected; the status stays -1 when
// popen fails or the player does not exit normally.
PlayerRun runPlayer(const std::string& folder, const std::vector<std::string>& args) {
    std::string command =
        "cd " + shellQuoted(folder) + " && HOST_HEADLESS=1 " + shellQuoted(PLAYER_PROGRAM);
    for (size_t i = 1; i < args.size(); ++i) command += " " + shellQuoted(args[i]);
    PlayerRun run;
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// What the project's entry script sees of the player's set-up (at 96 DPI without a display: the
// frame at its size, the zoom from the settings' scale when it leaves the window a pixel), the
// settings dump, and the debug log holding the same lines.
TEST(LaunchStartupModel, PlayerStartsTheProjectAsItsSettingsSay) {
    const char* given = std::getenv("LAUNCH_MODEL_SEED");
    const unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : 273;
    std::mt19937 rng(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The probe's scripts are copied into each project as its "src".
    const std::string probe = PROBE_PROJECT "/src";
    static const char* const words[] = {"-resolution",
                                        "1024x768",
                                        "320x480",
                                        "0x5",
                                        "x768",
                                        "-landscape",
                                        "-portrait",
                                        "-scale",
                                        "0.5",
                                        "0.25",
                                        "2",
                                        "1e-30",
                                        "-1",
                                        "-retina-display",
                                        "-entry",
                                        "src/boot.lua",
                                        "-console",
                                        "disable",
                                        "enable",
                                        "-debugger",
                                        "studio",
                                        "-search-path",
                                        "a;b",
                                        "-listen",
                                        "::1",
                                        "-position",
                                        "10,20",
                                        "-write-debug-log",
                                        "d.log",
                                        "-writable-path",
                                        "$(PROJDIR)/saves",
                                        "-port"};
    // Counts the rounds actually launched, which the end requires to be at least 6.
    int started = 0;
    for (int round = 0; round < 12; ++round) {
        TempDir root;
        // The project name has a space, so folder quoting is exercised on every run.
        const std::string project = root.path() + "/game " + std::to_string(round);
        std::filesystem::create_directories(project);
        std::filesystem::copy(probe, project + "/src");
        const ProjectFile file = randomProjectFile(rng);
        if (file.exists) std::ofstream(project + "/config.json", std::ios::binary) << file.text;

        std::vector<std::string> args{"player"};
        for (int n = std::uniform_int_distribution<int>(0, 7)(rng); n > 0; --n)
            args.push_back(pickOf(rng, words));
        // The project as a bare first word, or named by "-workdir" anywhere, from the folder the
        // player starts in or in full.
        const std::string named = chance(rng, 30) ? "game " + std::to_string(round) : project;
        if (chance(rng, 25)) {
            args.insert(args.begin() + 1, named);
        } else {
            const auto at = std::uniform_int_distribution<size_t>(1, args.size())(rng);
            args.insert(args.begin() + static_cast<long>(at), {"-workdir", named});
        }
        // "root/w/x" does not exist beforehand, so the player has to make it.
        if (chance(rng, 30)) args.insert(args.end(), {"-writable-path", root.path() + "/w/x"});
        std::string line;
        for (const std::string& a : args) line += " [" + a + "]";
        SCOPED_TRACE("round " + std::to_string(round) + ":" + line);

        // A fresh reader model, since every player process reads its project file anew. The start
        // folder is root because runPlayer starts the player there.
        ReaderModel reader;
        Settings m = modelStart(
            args, reader,
            [&](const std::string& folder) { return folder == project + "/" ? &file : nullptr; },
            root.path());
        // modelStart stores folders with backslashes and a trailing one, so the expected form is
        // built the same way.
        std::string folder = project + "\\";
        std::replace(folder.begin(), folder.end(), '/', '\\');
        // A "-workdir" read as another option's value names another folder (the first model's).
        if (m.projectDir != folder) continue;
        // A scale that leaves the frame under one pixel on either side falls back to 1, and the
        // model's scale does too so that the dump matches. For example, 1e-30 on 1434 by 768 gives
        // zoom 1.
        float zoom = m.scale;
        if (!(m.width * zoom >= 1 && m.height * zoom >= 1)) zoom = 1, m.scale = 1;

        ++started;
        const PlayerRun run = runPlayer(root.path(), args);
        ASSERT_EQ(run.status, 0) << run.output;
        std::string probed;
        std::istringstream lines(run.output);
        for (std::string l; std::getline(lines, l);)
            if (l.rfind("[LUA-print] probe ", 0) == 0) probed += l.substr(18) + "\n";
        auto slashed = [](std::string p) {
            std::replace(p.begin(), p.end(), '\\', '/');
            return p;
        };
        std::string cwd = slashed(m.projectDir);
        // The folder the probe reports has no trailing slash.
        cwd.pop_back();
        char expected[4096];
        // The lines the probe must print, in its order: the frame, the zoom to four decimals, the
        // view title taken from the reader's name, a 1/60 interval, the full writable folder, the
        // search path under the player's folder, and the current folder.
        std::snprintf(expected, sizeof expected,
                      "frame %.0f %.0f\nzoom %.4f\nview %s\ninterval %.6f\nwritable %s\n"
                      "search %s/\ncwd %s\n",
                      m.width, m.height, zoom, reader.name.c_str(), 1.0 / 60,
                      slashed(m.full(m.writablePath)).c_str(), getExecutableDir().c_str(),
                      cwd.c_str());  // built beside the player
        ASSERT_EQ(probed, expected);
        // The dump must appear somewhere in the player's output, because other output comes before
        // it.
        ASSERT_NE(run.output.find(modelDump(m)), std::string::npos) << run.output;
        // A writable folder named apart from the project is made, or refused aloud where a file
        // stands in its way ("C:"-like names are left to the folder the player runs in).
        const std::string writable = slashed(m.full(m.writablePath));
        // Only rooted names are checked; if the folder is still missing after the run, the player
        // must have said why.
        if (writable[0] == '/' && !std::filesystem::is_directory(writable)) {
            ASSERT_NE(run.output.find("cannot make the writable folder " + writable),
                      std::string::npos)
                << run.output;
        }
        // The debug log holds every line; one in a folder that is not there is refused aloud.
        // ("C:"-like names are opened in the folder the player starts in.)
        std::filesystem::path logPath = slashed(m.logPath());
        // A relative log path, such as a drive form here, is looked up from the start folder.
        if (logPath.is_relative()) logPath = root.path() / logPath;
        // When the log's folder is missing, the refusal message must name the log; otherwise the
        // log must hold the probe's folder line and the dump.
        if (m.debugLog && !std::filesystem::is_directory(logPath.parent_path())) {
            ASSERT_NE(run.output.find("cannot open the debug log " + slashed(m.logPath())),
                      std::string::npos);
        } else if (m.debugLog) {
            std::ifstream log(logPath, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(log),
                                   std::istreambuf_iterator<char>()};
            ASSERT_NE(text.find("[LUA-print] probe cwd " + cwd), std::string::npos) << text;
            ASSERT_NE(text.find(modelDump(m)), std::string::npos) << text;
        }
    }
    // Rounds whose "-workdir" was swallowed are skipped, so this demands that at least half of the
    // twelve rounds actually ran.
    EXPECT_GE(started, 6);
}

}  // namespace
