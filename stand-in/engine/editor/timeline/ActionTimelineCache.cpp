/*
 * Reads editor timeline files into ActionTimeline objects, keeps one retained original per file
 * name in a process-wide cache and hands callers clones. The JSON path runs from createAction to
 * createActionFromJson, then to loadAnimationActionWithFile (cache lookup, then file lookup), then
 * to loadAnimationActionWithContent. That last step parses the document, builds one Timeline per
 * track through readTimelineTrack and one key frame per entry through readTimelineFrame, then
 * stores the result. getInstance creates the shared cache on first use, destroyInstance deletes
 * it, and purge and removeAction release cached originals. The flat-buffer entry points only
 * answer timelines already cached under their name.
 */
#include "editor/timeline/ActionTimelineCache.h"

#include "base/JsonParse.h"
#include "base/Log.h"
#include "base/ScriptSupport.h"
#include "editor/EditorJson.h"
#include "platform/FileUtils.h"

#include <rapidjson/document.h>

#include <functional>
#include <map>

namespace cocostudio::timeline {

namespace {

// The one cache behind getInstance, current and destroyInstance; null until getInstance first runs
// and null again after destroyInstance.
ActionTimelineCache* sharedTimelineCache = nullptr;

namespace fields = editor_json;
using TimelineJson = rapidjson::Value;

// Keeps the low 8 bits of the integer, so colour and alpha values outside 0 to 255 wrap instead of
// failing: 300 becomes 44 and -1 becomes 255.
uint8_t cacheJsonByte(const TimelineJson& object, const char* key, int fallback) {
    return static_cast<uint8_t>(fields::integer(object, key, fallback) & 0xff);
}

// One key frame of the given type from its JSON object, or null for an unknown type.
Frame* readTimelineFrame(const std::string& type, const TimelineJson& json) {
    using Reader = std::function<Frame*(const TimelineJson&)>;
    // Built once, on the first call. Each reader creates the frame for its type and sets only that
    // type's values, passing each value's fallback to the field helpers.
    static const std::map<std::string, Reader> readers = {
        {"VisibleFrame",
         [](const TimelineJson& j) -> Frame* {
             auto* f = VisibleFrame::create();
             f->setVisible(fields::boolean(j, "value", true));
             return f;
         }},
        {"PositionFrame",
         [](const TimelineJson& j) -> Frame* {
             auto* f = PositionFrame::create();
             f->setPosition({fields::number(j, "x", 0), fields::number(j, "y", 0)});
             return f;
         }},
        {"ScaleFrame",
         [](const TimelineJson& j) -> Frame* {
             auto* f = ScaleFrame::create();
             f->setScaleX(fields::number(j, "x", 1));
             f->setScaleY(fields::number(j, "y", 1));
             return f;
         }},
        {"SkewFrame",
         [](const TimelineJson& j) -> Frame* {
             auto* f = SkewFrame::create();
             f->setSkewX(fields::number(j, "x", 0));
             f->setSkewY(fields::number(j, "y", 0));
             return f;
         }},
        {"RotationSkewFrame",
         [](const TimelineJson& j) -> Frame* {
             auto* f = RotationSkewFrame::create();
             f->setSkewX(fields::number(j, "x", 0));
             f->setSkewY(fields::number(j, "y", 0));
             return f;
         }},
        {"AnchorPointFrame",
         [](const TimelineJson& j) -> Frame* {
             auto* f = AnchorPointFrame::create();
             f->setAnchorPoint({fields::number(j, "x", 0), fields::number(j, "y", 0)});
             return f;
         }},
        {"RotationFrame",
         [](const TimelineJson& j) -> Frame* {
             auto* f = RotationFrame::create();
             f->setRotation(fields::number(j, "rotation", 0));
             return f;
         }},
        {"InnerActionFrame",
         [](const TimelineJson& j) -> Frame* {
             auto* f = InnerActionFrame::create();
             f->setInnerActionType(
                 static_cast<InnerActionType>(fields::integer(j, "innerActionType", 0)));
             f->setStartFrameIndex(fields::integer(j, "startFrame", 0));
             f->setEndFrameIndex(fields::integer(j, "endFrame", 0));
             f->setSingleFrameIndex(fields::integer(j, "singleFrameIndex", 0));
             // Only a present key switches the frame to a named range; without it the frame keeps
             // the startFrame to endFrame range read above.
             if (fields::has(j, "animationName")) {
                 f->setEnterWithName(true);
                 f->setAnimationName(fields::text(j, "animationName"));
             }
             return f;
         }},
        {"ColorFrame",
         [](const TimelineJson& j) -> Frame* {
             auto* f = ColorFrame::create();
             f->setColor(cocos2d::Color3B(cacheJsonByte(j, "red", 255),
                                          cacheJsonByte(j, "green", 255),
                                          cacheJsonByte(j, "blue", 255)));
             return f;
         }},
        {"AlphaFrame",
         [](const TimelineJson& j) -> Frame* {
             auto* f = AlphaFrame::create();
             f->setAlpha(cacheJsonByte(j, "value", 255));
             return f;
         }},
        {"TextureFrame",
         [](const TimelineJson& j) -> Frame* {
             auto* f = TextureFrame::create();
             f->setTextureName(fields::text(j, "value"));
             return f;
         }},
        {"EventFrame",
         [](const TimelineJson& j) -> Frame* {
             auto* f = EventFrame::create();
             f->setEvent(fields::text(j, "value"));
             return f;
         }},
        {"ZOrderFrame",
         [](const TimelineJson& j) -> Frame* {
             auto* f = ZOrderFrame::create();
             f->setZOrder(fields::integer(j, "value", 0));
             return f;
         }},
    };
    // An unknown type, or an item that is not an object, gives null, and readTimelineTrack then
    // skips that item.
    auto it = readers.find(type);
    if (it == readers.end() || !json.IsObject()) return nullptr;
    Frame* frame = it->second(json);
    if (!frame) return nullptr;
    // Set here for every type, after the type's reader, so the readers need not repeat the common
    // fields; tween falls back to true.
    frame->setFrameIndex(static_cast<unsigned int>(fields::integer(json, "frameIndex", 0)));
    frame->setTween(fields::boolean(json, "tween", true));
    return frame;
}

// Every frame of a track is read with the track's one frameType. A track whose type has no reader
// comes back as a timeline with no frames rather than null; only a non-object track gives null.
Timeline* readTimelineTrack(const TimelineJson& json) {
    if (!json.IsObject()) return nullptr;
    const std::string type = fields::text(json, "frameType");
    Timeline* timeline = Timeline::create();
    timeline->setActionTag(fields::integer(json, "actionTag", 0));
    auto frames = json.FindMember("frames");
    // A missing or non-array "frames" leaves the track empty but still returned.
    if (frames != json.MemberEnd() && frames->value.IsArray()) {
        for (const TimelineJson& item : frames->value.GetArray()) {
            if (Frame* frame = readTimelineFrame(type, item)) timeline->addFrame(frame);
        }
    }
    return timeline;
}

// Compares the lower-cased tail of the name with extension, which must itself be lower case:
// "Hero.CSB" matches ".csb", and a name shorter than the extension never matches.
bool fileHasExtension(const std::string& fileName, const char* extension) {
    const std::string ext(extension);
    if (fileName.size() < ext.size()) return false;
    std::string tail = fileName.substr(fileName.size() - ext.size());
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ext;
}

}  // namespace

// Creates the cache on first use and runs init on it, so callers of the static createAction need
// not set it up first.
ActionTimelineCache* ActionTimelineCache::getInstance() {
    if (!sharedTimelineCache) {
        sharedTimelineCache = new ActionTimelineCache();
        sharedTimelineCache->init();
    }
    return sharedTimelineCache;
}

ActionTimelineCache* ActionTimelineCache::current() { return sharedTimelineCache; }

void ActionTimelineCache::destroyInstance() {
    delete sharedTimelineCache;
    sharedTimelineCache = nullptr;
}

ActionTimelineCache::~ActionTimelineCache() {
    // Releases the cached originals before the script engine is told to drop its box.
    purge();
    // Scripts reach the cache through plain boxes: they hold no object from now on.
    if (auto* engine = cocos2d::ScriptEngineManager::getInstance()->getScriptEngine())
        engine->forgetPlainObject(this, "ccs.ActionTimelineCache");
}

void ActionTimelineCache::init() { purge(); }

void ActionTimelineCache::purge() {
    // The map is moved out and emptied before any release. A release that reaches back into the
    // cache then finds it empty instead of changing the map being looped over. clear is needed
    // because a moved-from map is only guaranteed valid, not empty.
    auto actions = std::move(_animationActions);
    _animationActions.clear();
    for (auto& [name, action] : actions) action->release();
}

void ActionTimelineCache::removeAction(const std::string& fileName) {
    auto it = _animationActions.find(fileName);
    // An unknown name is ignored.
    if (it == _animationActions.end()) return;
    ActionTimeline* action = it->second;
    // Erased before the release, so the cache never holds an entry for a timeline its own release
    // may already have ended.
    _animationActions.erase(it);
    action->release();
}

ActionTimeline* ActionTimelineCache::createAction(const std::string& fileName) {
    ActionTimelineCache* cache = getInstance();
    // Goes by extension only: "walk.csb" takes the flat-buffer path, and any other name, including
    // one with no extension, is read as JSON.
    if (fileHasExtension(fileName, ".csb")) return cache->createActionWithFlatBuffersFile(fileName);
    return cache->createActionFromJson(fileName);
}

ActionTimeline* ActionTimelineCache::createActionFromJson(const std::string& fileName) {
    ActionTimeline* action = loadAnimationActionWithFile(fileName);
    // Callers get a clone, never the cached original, so playing or changing it leaves the cache
    // as it was; null passes through when the file does not load.
    return action ? action->clone() : nullptr;
}

ActionTimeline* ActionTimelineCache::loadAnimationActionWithFile(const std::string& fileName) {
    // Keyed by the name as given, not the resolved path, so "a.json" and its full path make two
    // entries; a hit skips the file system entirely.
    auto it = _animationActions.find(fileName);
    if (it != _animationActions.end()) return it->second;
    auto* files = cocos2d::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fileName);
    // Failed loads are not cached, so each later call looks for the file again and logs again.
    if (path.empty() || !files->isFileExist(path)) {
        cocos2d::log("ActionTimelineCache: cannot find %s", fileName.c_str());
        return nullptr;
    }
    return loadAnimationActionWithContent(fileName, files->getStringFromFile(path));
}

ActionTimeline* ActionTimelineCache::loadAnimationActionWithContent(const std::string& fileName,
                                                                    const std::string& content) {
    // A name already cached wins and content is then ignored, even if it differs from what was
    // stored.
    auto it = _animationActions.find(fileName);
    if (it != _animationActions.end()) return it->second;
    rapidjson::Document doc;
    if (!cocos2d::parseJson(doc, content, fileName, true) || !doc.IsObject()) {
        cocos2d::log("ActionTimelineCache: %s is not a timeline file", fileName.c_str());
        return nullptr;
    }
    // The tracks live under "action", while "animationList" is read from the document root further
    // down.
    auto json = doc.FindMember("action");
    if (json == doc.MemberEnd() || !json->value.IsObject()) {
        cocos2d::log("ActionTimelineCache: %s holds no action", fileName.c_str());
        return nullptr;
    }
    ActionTimeline* action = ActionTimeline::create();
    if (!action) return nullptr;
    // Duration and speed come from the "action" object, with fallbacks 0 and 1.
    action->setDuration(fields::integer(json->value, "duration", 0));
    action->setTimeSpeed(fields::number(json->value, "speed", 1));
    auto timelines = json->value.FindMember("timelines");
    if (timelines != json->value.MemberEnd() && timelines->value.IsArray()) {
        for (const TimelineJson& item : timelines->value.GetArray()) {
            // Only tracks that are not objects are skipped; every other track is added, even one
            // with no frames.
            if (Timeline* timeline = readTimelineTrack(item)) action->addTimeline(timeline);
        }
    }
    auto infos = doc.FindMember("animationList");
    if (infos != doc.MemberEnd() && infos->value.IsArray()) {
        for (const TimelineJson& item : infos->value.GetArray()) {
            // Non-object entries are skipped; each other entry adds a named frame range, with
            // missing indices falling back to 0.
            if (!item.IsObject()) continue;
            action->addAnimationInfo(AnimationInfo(fields::text(item, "name"),
                                                   fields::integer(item, "startIndex", 0),
                                                   fields::integer(item, "endIndex", 0)));
        }
    }
    // The retain is the cache's own reference, paired with the release in purge or removeAction.
    // The uncloned original is returned here, so callers of the load methods share it.
    action->retain();
    _animationActions[fileName] = action;
    return action;
}

ActionTimeline* ActionTimelineCache::loadAnimationActionWithFlatBuffersFile(
    const std::string& fileName) {
    // Answers only an entry already cached under this name, for instance one stored through
    // loadAnimationActionWithContent; otherwise it logs, returns null and caches nothing.
    auto it = _animationActions.find(fileName);
    if (it != _animationActions.end()) return it->second;
    cocos2d::log("ActionTimelineCache: flat-buffer timelines are not read (%s)", fileName.c_str());
    return nullptr;
}

ActionTimeline* ActionTimelineCache::createActionWithFlatBuffersFile(const std::string& fileName) {
    ActionTimeline* action = loadAnimationActionWithFlatBuffersFile(fileName);
    // As with JSON, hands out a clone of the cached original, or null.
    return action ? action->clone() : nullptr;
}

ActionTimeline* ActionTimelineCache::createActionWithFlatBuffersForSimulator(
    const std::string& fileName) {
    // Gives the same result as createActionWithFlatBuffersFile.
    return createActionWithFlatBuffersFile(fileName);
}

}  // namespace cocostudio::timeline
