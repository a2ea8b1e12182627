/*
 * Reads the project's config.json once into a lazily made singleton. The init_cfg object gives the
 * view size, name, orientation, entry, ports and window-top flag, and simulator_screen_size gives
 * a list of titled sizes. Members that are missing or of the wrong JSON type leave their defaults
 * unchanged. ScreenSizeList is a separate singleton that finds a size in its own entries whatever
 * the orientation.
 */
#include "shell/settings/ConfigJsonReader.h"

#include <algorithm>

#include "base/NumberTruncation.h"
#include "platform/FileUtils.h"
#include "shell/settings/JsonText.h"

// The lambda runs on the first call only, as a function-local static initializer, so later calls
// return the same reader without loading again.
ConfigJsonReader* ConfigJsonReader::getInstance() {
    static ConfigJsonReader* reader = [] {
        auto* r = new ConfigJsonReader();
        r->load("");
        return r;
    }();
    return reader;
}

void ConfigJsonReader::load(const std::string& givenPath) {
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    // An empty path means config.json as resolved through the engine's search paths.
    const std::string path =
        givenPath.empty() ? files->fullPathForFilename("config.json") : givenPath;
    const std::string text = path.empty() ? std::string() : files->getStringFromFile(path);
    // A missing or empty file leaves every setting at its default.
    if (text.empty()) {
        return;
    }
    // A parse failure is logged with the path and the reason; a document that is not an object is
    // dropped without a message.
    if (!parseJsonText(_document, text, "read json file %s failed because of %s", path) ||
        !_document.IsObject()) {
        return;
    }
    auto init = _document.FindMember("init_cfg");
    if (init != _document.MemberEnd() && init->value.IsObject()) {
        readInitConfig(init->value);
    }
    auto sizes = _document.FindMember("simulator_screen_size");
    if (sizes != _document.MemberEnd() && sizes->value.IsArray()) {
        readScreenSizes(sizes->value);
    }
}

namespace {

// A member of the expected JSON type, or null: a value of another type counts as absent.
const rapidjson::Value* uintMember(const rapidjson::Value& object, const char* name) {
    auto found = object.FindMember(name);
    return found != object.MemberEnd() && found->value.IsUint() ? &found->value : nullptr;
}

const rapidjson::Value* stringMember(const rapidjson::Value& object, const char* name) {
    auto found = object.FindMember(name);
    return found != object.MemberEnd() && found->value.IsString() ? &found->value : nullptr;
}

const rapidjson::Value* boolMember(const rapidjson::Value& object, const char* name) {
    auto found = object.FindMember(name);
    return found != object.MemberEnd() && found->value.IsBool() ? &found->value : nullptr;
}

// A port is kept only when, read as a signed 32-bit number, it is above 0.
void readPort(const rapidjson::Value& object, const char* name, int& port) {
    // A value past the signed range wraps negative and is ignored: 4294967295 becomes -1. Zero is
    // ignored too, while 8080 is kept.
    if (const rapidjson::Value* value = uintMember(object, name)) {
        const auto asSigned = static_cast<int32_t>(value->GetUint());
        if (asSigned > 0) {
            port = asSigned;
        }
    }
}

}  // namespace

void ConfigJsonReader::readInitConfig(const rapidjson::Value& init) {
    const rapidjson::Value* width = uintMember(init, "width");
    const rapidjson::Value* height = uintMember(init, "height");
    // Both are needed; either one alone leaves the view size untouched.
    if (width && height) {
        const float w = static_cast<float>(width->GetUint());
        const float h = static_cast<float>(height->GetUint());
        // The larger side always comes first: width 640 and height 960 give Size(960, 640), with
        // the orientation carried separately by isLandscape.
        _viewSize = w < h ? cocos2d::Size(h, w) : cocos2d::Size(w, h);
    }
    if (const rapidjson::Value* name = stringMember(init, "name")) {
        _name.assign(name->GetString(), name->GetStringLength());
    }
    if (const rapidjson::Value* landscape = boolMember(init, "isLandscape")) {
        _isLandscape = landscape->GetBool();
    }
    if (const rapidjson::Value* entry = stringMember(init, "entry")) {
        _entry.assign(entry->GetString(), entry->GetStringLength());
    }
    readPort(init, "consolePort", _consolePort);
    readPort(init, "debugPort", _debugPort);
    readPort(init, "uploadPort", _uploadPort);
    if (const rapidjson::Value* top = boolMember(init, "isWindowTop")) {
        _isWindowTop = top->GetBool();
    }
}

void ConfigJsonReader::readScreenSizes(const rapidjson::Value& sizes) {
    // Elements that are not objects, or that lack a string title or an unsigned width and height,
    // are skipped; the array's order is kept.
    for (const rapidjson::Value& element : sizes.GetArray()) {
        if (!element.IsObject()) {
            continue;
        }
        const rapidjson::Value* title = stringMember(element, "title");
        const rapidjson::Value* width = uintMember(element, "width");
        const rapidjson::Value* height = uintMember(element, "height");
        if (title && width && height) {
            _screenSizes.push_back({std::string(title->GetString(), title->GetStringLength()),
                                    static_cast<int>(width->GetUint()),
                                    static_cast<int>(height->GetUint())});
        }
    }
}

ScreenSizeList* ScreenSizeList::getInstance() {
    // Never deleted, so it lives until the process ends.
    static auto* list = new ScreenSizeList();
    return list;
}

// Width and height are sorted first, so Size(1136, 640) and Size(640, 1136) both match an entry
// stored as width 640, height 1136. An entry stored wider than tall never matches, and -1 means no
// entry matched.
int ScreenSizeList::indexOf(const cocos2d::Size& size) const {
    const int a = cocos2d::heldToInt(size.width);
    const int b = cocos2d::heldToInt(size.height);
    const int smaller = std::min(a, b);
    const int larger = std::max(a, b);
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].width == smaller && _entries[i].height == larger) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
