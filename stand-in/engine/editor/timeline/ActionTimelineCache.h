#pragma once
// The cache of timelines read from editor files, by file name. Reads the editor's JSON export:
//
//   { "action": { "duration": 60, "speed": 1.0,
//                 "timelines": [ { "frameType": "PositionFrame", "actionTag": 3,
//                                  "frames": [ { "frameIndex": 0, "tween": true, "x": 0, "y": 0 },
//                                              ... ] }, ... ] },
//     "animationList": [ { "name": "run", "startIndex": 0, "endIndex": 30 }, ... ] }
//
// Values by frame type: "VisibleFrame", "TextureFrame", "EventFrame", "ZOrderFrame" and
// "AlphaFrame" a "value"; "PositionFrame", "ScaleFrame", "SkewFrame", "RotationSkewFrame" and
// "AnchorPointFrame" an "x" and a "y"; "RotationFrame" a "rotation"; "ColorFrame" "red",
// "green" and "blue"; "InnerActionFrame" "innerActionType", "startFrame", "endFrame",
// "singleFrameIndex" and "animationName" (played by name in place of the frame range). The
// flat-buffer form (.csb) is not read: its loads log and answer null.
#include "editor/timeline/ActionTimeline.h"

#include <string>
#include <unordered_map>

namespace cocostudio::timeline {

class ActionTimelineCache {
public:
    static ActionTimelineCache* getInstance();
    // Ends the cache and the timelines it holds; the next getInstance makes a new one.
    static void destroyInstance();
    // The live cache, or null when there is none (getInstance without making one).
    static ActionTimelineCache* current();

    // A copy of the file's timeline (by its extension: ".csb" flat buffers, else JSON).
    static ActionTimeline* createAction(const std::string& fileName);

    void init();
    void purge();
    void removeAction(const std::string& fileName);

    ActionTimeline* createActionFromJson(const std::string& fileName);
    ActionTimeline* createActionWithFlatBuffersFile(const std::string& fileName);
    ActionTimeline* createActionWithFlatBuffersForSimulator(const std::string& fileName);
    // The cached timeline of the file, read on first use (null when the file does not read).
    ActionTimeline* loadAnimationActionWithFile(const std::string& fileName);
    ActionTimeline* loadAnimationActionWithContent(const std::string& fileName,
                                                   const std::string& content);
    ActionTimeline* loadAnimationActionWithFlatBuffersFile(const std::string& fileName);

    ActionTimelineCache() = default;
    ~ActionTimelineCache();
    ActionTimelineCache(const ActionTimelineCache&) = delete;
    ActionTimelineCache& operator=(const ActionTimelineCache&) = delete;

private:
    std::unordered_map<std::string, ActionTimeline*> _animationActions;  // retained
};

}  // namespace cocostudio::timeline
