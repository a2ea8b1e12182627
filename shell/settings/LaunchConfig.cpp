/*
 * Keeps the player's launch settings: applyArguments reads command-line words into them, and
 * buildArgumentList writes chosen groups back as words for another player. Each path setter reruns
 * tidyPaths, which stores paths with backslashes only, ends the project folder with one, and
 * rewrites the script and writable paths under it as "$(PROJDIR)\...". The getters expand that
 * form again. Because tidyPaths reruns after every change, an absolute entry given before the
 * project folder is still collapsed once the folder is set.
 */
#include "shell/settings/LaunchConfig.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "base/Log.h"
#include "base/NumberTruncation.h"

namespace {

// The token that stored paths use for the project folder; the two macro methods swap it with
// _projectDir.
const std::string kProjectMacro = "$(PROJDIR)";

// Case-sensitive; a text shorter than the prefix never matches.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWithSeparator(const std::string& text) { return !text.empty() && text.back() == '\\'; }

// The leading decimal integer of a text, as the C library reads it, held to the int range.
int leadingInt(const std::string& text) {
    errno = 0;
    // strtol skips leading blanks, reads a sign and stops at the first non-digit: "1434abc" gives
    // 1434, and a text without digits gives 0.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// The option words of the command line: those that stand alone, then those that take a value.
const char* const kFlagOptions[] = {"-landscape",     "-portrait",       "-app-menu",
                                    "-resize-window", "-retina-display", "-port"};
// A word from this list takes the next word as its value, whatever that word is.
const char* const kValueOptions[] = {"-workdir",  "-writable-path",   "-entry",      "-resolution",
                                     "-scale",    "-write-debug-log", "-console",    "-position",
                                     "-debugger", "-listen",          "-search-path"};

template <size_t N>
bool isOneOf(const std::string& word, const char* const (&words)[N]) {
    for (const char* w : words) {
        if (word == w) return true;
    }
    return false;
}

// Splits at each ';' and keeps empty pieces between separators: "a;;b" gives "a", "", "b". A
// trailing ';' adds nothing, and an empty text gives no entries.
std::vector<std::string> splitSearchPaths(const std::string& text) {
    std::vector<std::string> entries;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(';', start);
        if (end == std::string::npos) {
            entries.push_back(text.substr(start));
            break;
        }
        entries.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

}  // namespace

// "C:" alone is too short to count. The '/' test matters for debug log names, which are never
// normalized.
bool isDrivePath(const std::string& path) {
    return (path.size() > 2 && path[1] == ':') ||
           (!path.empty() && (path[0] == '/' || path[0] == '\\'));
}

// Each '/' or '\' becomes the whole separator text, so doubled separators stay doubled.
std::string normalizePathSeparators(const std::string& path, const std::string& separator) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '/' || c == '\\') {
            out += separator;
        } else {
            out += c;
        }
    }
    return out;
}

// With no folder yet, this stores the default script as "$(PROJDIR)\src\main.lua" and the empty
// writable path as "$(PROJDIR)\", which expands to the project folder.
LaunchConfig::LaunchConfig() { tidyPaths(); }

bool LaunchConfig::isOption(const std::string& word) {
    return isOneOf(word, kFlagOptions) || isOneOf(word, kValueOptions);
}

bool LaunchConfig::takesValue(const std::string& word) { return isOneOf(word, kValueOptions); }

void LaunchConfig::setProjectDir(const std::string& dir) {
    _projectDir = dir;
    tidyPaths();
}

void LaunchConfig::setScriptFile(const std::string& file) {
    _scriptFile = file;
    tidyPaths();
}

void LaunchConfig::setWritablePath(const std::string& path) {
    _writablePath = path;
    tidyPaths();
}

// Zero, negative or NaN sides fail the test and leave the old size.
void LaunchConfig::setFrameSize(const cocos2d::Size& size) {
    if (size.width > 0 && size.height > 0) {
        _frameSize = size;
    }
}

// Only a finite positive zoom is taken: anything else would give a window of no or endless size.
void LaunchConfig::setFrameScale(float scale) {
    if (scale > 0 && std::isfinite(scale)) {
        _frameScale = scale;
    }
}

void LaunchConfig::makeLandscape() {
    if (!(_frameSize.width > _frameSize.height)) {
        _frameSize = cocos2d::Size(_frameSize.height, _frameSize.width);
    }
}

void LaunchConfig::makePortrait() {
    if (_frameSize.width > _frameSize.height) {
        _frameSize = cocos2d::Size(_frameSize.height, _frameSize.width);
    }
}

// A relative name is joined to the project folder, which ends in a backslash when set; with no
// folder set, the name stands alone.
std::string LaunchConfig::debugLogPath() const {
    return isDrivePath(_debugLogName) ? _debugLogName : _projectDir + _debugLogName;
}

// With folder "C:\game\", "$(PROJDIR)\src\main.lua" becomes "C:\game\src\main.lua"; the backslash
// after the macro is dropped because the folder already ends in one. An empty path gives the
// folder itself, and other relative paths come back unchanged.
std::string LaunchConfig::expandProjectMacro(const std::string& path) const {
    if (isDrivePath(path)) {
        return path;
    }
    if (path.empty()) {
        return _projectDir;
    }
    if (startsWith(path, kProjectMacro)) {
        std::string rest = path.substr(kProjectMacro.size());
        if (!rest.empty() && rest[0] == '\\') {
            rest.erase(0, 1);
        }
        return _projectDir + rest;
    }
    return path;
}

// Under folder "C:\game\", "C:\game\src\a.lua" becomes "$(PROJDIR)\src\a.lua". Other absolute
// paths stay as they are, and a relative path without the macro is put under it, so an empty one
// becomes "$(PROJDIR)\".
std::string LaunchConfig::collapseToProjectMacro(const std::string& path) const {
    if (isDrivePath(path)) {
        if (!_projectDir.empty() && startsWith(path, _projectDir)) {
            return kProjectMacro + "\\" + path.substr(_projectDir.size());
        }
        return path;
    }
    if (startsWith(path, kProjectMacro)) {
        return path;
    }
    return kProjectMacro + "\\" + path;
}

// Normalizing first lets the backslash checks and prefix tests see one form. The folder gets its
// trailing backslash before the collapse, so the collapsed rest never starts with a separator.
void LaunchConfig::tidyPaths() {
    _projectDir = normalizePathSeparators(_projectDir);
    _scriptFile = normalizePathSeparators(_scriptFile);
    _writablePath = normalizePathSeparators(_writablePath);
    if (!_projectDir.empty()) {
        if (!endsWithSeparator(_projectDir)) {
            _projectDir += '\\';
        }
        // An unset writable path defaults to the folder, which the collapse below turns into
        // "$(PROJDIR)\".
        if (_writablePath.empty()) {
            _writablePath = _projectDir;
        }
    }
    if (!_writablePath.empty() && !endsWithSeparator(_writablePath)) {
        _writablePath += '\\';
    }
    _writablePath = collapseToProjectMacro(_writablePath);
    _scriptFile = collapseToProjectMacro(_scriptFile);
}

// Words are read in order, and later ones override earlier ones. Non-option words are skipped, and
// a value option as the last word ends the reading. A value is taken even when it looks like an
// option: "-entry -landscape" sets the script to "-landscape".
void LaunchConfig::applyArguments(const std::vector<std::string>& args) {
    const size_t count = args.size();
    for (size_t i = 0; i < count; ++i) {
        const std::string& option = args[i];
        if (option == "-landscape") {
            setFrameSize(cocos2d::Size(1434, 768));
            continue;
        }
        if (option == "-portrait") {
            setFrameSize(cocos2d::Size(768, 1434));
            continue;
        }
        if (option == "-app-menu") {
            _appMenu = true;
            continue;
        }
        if (option == "-resize-window") {
            _resizeWindow = true;
            continue;
        }
        if (option == "-retina-display") {
            _retinaDisplay = true;
            continue;
        }
        if (option == "-port") {
            cocos2d::log("TODO:");
            continue;
        }
        if (!isOneOf(option, kValueOptions)) {
            continue;
        }
        if (i + 1 >= count) {
            return;
        }
        const std::string& value = args[++i];
        if (option == "-workdir") {
            setProjectDir(value);
        } else if (option == "-writable-path") {
            setWritablePath(value);
        } else if (option == "-entry") {
            setScriptFile(value);
        } else if (option == "-resolution") {
            // Needs an 'x' after at least one character. "1024x768" gives 1024 by 768, "x768" is
            // ignored, and "1024x" gives height 0, which setFrameSize rejects.
            const size_t x = value.find('x');
            if (x != std::string::npos && x != 0) {
                setFrameSize(cocos2d::Size(static_cast<float>(leadingInt(value.substr(0, x))),
                                           static_cast<float>(leadingInt(value.substr(x + 1)))));
            }
        } else if (option == "-scale") {
            // An unreadable value gives 0, which setFrameScale rejects.
            setFrameScale(std::strtof(value.c_str(), nullptr));
        } else if (option == "-write-debug-log") {
            _debugLogName = value;
            _writeDebugLog = true;
        } else if (option == "-console") {
            // Only the exact word "enable" shows the console; any other value hides it.
            _showConsole = value == "enable";
        } else if (option == "-position") {
            const size_t comma = value.find(',');
            // "100,200" gives (100, 200); without a comma after the first character, the position
            // stays.
            if (comma != std::string::npos && comma != 0) {
                _windowPosition =
                    cocos2d::Vec2(static_cast<float>(leadingInt(value.substr(0, comma))),
                                  static_cast<float>(leadingInt(value.substr(comma + 1))));
            }
        } else if (option == "-debugger") {
            if (value == "codeide") {
                _debuggerKind = kDebuggerProjectIde;
            } else if (value == "studio") {
                _debuggerKind = kDebuggerUiEditor;
            }
        } else if (option == "-listen") {
            _listenAddress = value;
        } else if (option == "-search-path") {
            _searchPaths = splitSearchPaths(value);
        }
    }
}

std::string LaunchConfig::quoteArgument(const std::string& text) {
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : text) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            quoted.append(backslashes * 2 + 1, '\\');
        } else {
            quoted.append(backslashes, '\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

// A group is written only when its bit is set and, for all but frame size and console, when it
// holds a value. Paths go out in full form and quoted.
std::vector<std::string> LaunchConfig::buildArgumentList(int mask) const {
    std::vector<std::string> args;
    if ((mask & kProjectDir) && !_projectDir.empty()) {
        args.insert(args.end(), {"-workdir", quoteArgument(_projectDir)});
    }
    if (mask & kScriptFile) {
        const std::string script = getScriptFile();
        if (!script.empty()) {
            args.insert(args.end(), {"-entry", quoteArgument(script)});
        }
    }
    if (mask & kWritablePath) {
        const std::string writable = getWritablePath();
        if (!writable.empty()) {
            args.insert(args.end(), {"-writable-path", quoteArgument(writable)});
        }
    }
    if (mask & kFrameSize) {
        std::ostringstream size;
        size << cocos2d::heldToInt(_frameSize.width) << "x"
             << cocos2d::heldToInt(_frameSize.height);
        args.insert(args.end(), {"-resolution", size.str()});
    }
    // Any zoom but 1 (the default) is written, so a zoom above 1 survives a restart too: below 1
    // with two digits (one third as 0.33), above 1 with the digits it needs (1.25 stays 1.25).
    if ((mask & kFrameScale) && _frameScale != 1.0f) {
        std::ostringstream scale;
        scale.precision(_frameScale < 1.0f ? 2 : 6);
        scale << _frameScale;
        args.insert(args.end(), {"-scale", scale.str()});
    }
    if ((mask & kWriteDebugLog) && _writeDebugLog) {
        args.insert(args.end(), {"-write-debug-log", quoteArgument(debugLogPath())});
    }
    if (mask & kShowConsole) {
        args.insert(args.end(), {"-console", _showConsole ? "enable" : "disable"});
    }
    // Written only when neither coordinate is 0, so a window at x 0 is not passed on.
    if ((mask & kWindowPosition) && _windowPosition.x != 0 && _windowPosition.y != 0) {
        std::ostringstream position;
        position << cocos2d::heldToInt(_windowPosition.x) << ","
                 << cocos2d::heldToInt(_windowPosition.y);
        args.insert(args.end(), {"-position", position.str()});
    }
    // Only the two kinds applyArguments reads back are written; none and Lua IDE are left out.
    if ((mask & kDebugger) &&
        (_debuggerKind == kDebuggerProjectIde || _debuggerKind == kDebuggerUiEditor)) {
        args.insert(args.end(),
                    {"-debugger", _debuggerKind == kDebuggerProjectIde ? "codeide" : "studio"});
    }
    if ((mask & kListen) && !_listenAddress.empty()) {
        args.insert(args.end(), {"-listen", quoteArgument(_listenAddress)});
    }
    // Each path is quoted on its own, and all are joined with ';' into one word: "a" and "b c"
    // give "a";"b c".
    if ((mask & kSearchPath) && !_searchPaths.empty()) {
        std::string joined;
        for (size_t i = 0; i < _searchPaths.size(); ++i) {
            joined += (i ? ";" : "") + quoteArgument(_searchPaths[i]);
        }
        args.insert(args.end(), {"-search-path", joined});
    }
    return args;
}

// Each word gets a space before it, and the leading space is then cut: "-console", "enable" give
// "-console enable". An empty list gives an empty text.
std::string LaunchConfig::buildArgumentString(int mask) const {
    std::string line;
    for (const std::string& word : buildArgumentList(mask)) {
        line += ' ';
        line += word;
    }
    const size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first);
}

void LaunchConfig::logSettings() const {
    cocos2d::log("Project Config:");
    cocos2d::log("    project dir: %s", _projectDir.c_str());
    // The script and writable paths are logged in stored form, showing "$(PROJDIR)" where
    // collapsed; the debug log is logged in full form.
    cocos2d::log("    writable path: %s", _writablePath.empty() ? "-" : _writablePath.c_str());
    cocos2d::log("    script file: %s", _scriptFile.c_str());
    cocos2d::log("    frame size: %0.0f x %0.0f", _frameSize.width, _frameSize.height);
    cocos2d::log("    frame scale: %0.2f", _frameScale);
    cocos2d::log("    show console: %s", _showConsole ? "YES" : "NO");
    if (_writeDebugLog) {
        const std::string path = debugLogPath();
        cocos2d::log("    write debug log: %s (%s)", path.c_str(), path.c_str());
    } else {
        cocos2d::log("    write debug log: %s (%s)", "NO", "");
    }
    cocos2d::log("    listen: %s", _listenAddress.c_str());
    switch (_debuggerKind) {
        case kDebuggerLuaIde:
            cocos2d::log("    debugger: Lua IDE");
            break;
        case kDebuggerProjectIde:
            cocos2d::log("    debugger: Project IDE");
            break;
        case kDebuggerUiEditor:
            cocos2d::log("    debugger: UI Editor");
            break;
        default:
            cocos2d::log("    debugger: none");
            break;
    }
    cocos2d::log("    add searching path:");
    for (const std::string& path : _searchPaths) {
        cocos2d::log("        %s", path.c_str());
    }
    cocos2d::log("\n\n");
}
