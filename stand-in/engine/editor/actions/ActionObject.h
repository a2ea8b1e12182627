#pragma once
// The editor's older action system: an action (ActionObject) plays its action nodes, each of which
// moves one node through its action frames, one engine action per frame kind, at a unit time a
// frame. The manager (ActionManagerEx) holds the actions of each editor file by name.
//
// The actions of a file come from the "animation" object of the editor's UI export:
//   { "actionlist": [ { "name": "show", "loop": false, "unittime": 0.1,
//                       "actionnodelist": [ { "ActionTag": 5, "actionframelist": [
//                           { "frameid": 0, "positionx": 0, "positiony": 0, "scalex": 1,
//                             "scaley": 1, "rotation": 0, "opacity": 255, "colorr": 255,
//                             "colorg": 255, "colorb": 255, "tweenType": 0,
//                             "tweenParameter": [] }, ... ] }, ... ] }, ... ] }
// Each value present in a frame object makes a frame of its kind. An action node acts on the
// node of the root's tree whose tag is its action tag.
#include "2d/ActionInstant.h"
#include "base/Vector.h"
#include "editor/actions/ActionFrame.h"

#include <rapidjson/document.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace cocos2d {
class Node;
class Scheduler;
class Spawn;
class Speed;
}  // namespace cocos2d

namespace cocostudio {

class ActionNode : public cocos2d::Ref {
public:
    ActionNode();
    ~ActionNode() override;

    void initWithDictionary(const rapidjson::Value& dic, cocos2d::Ref* root);

    void setUnitTime(float time) { _unitTime = time; }
    float getUnitTime() const { return _unitTime; }
    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }
    // The node the frames act on (retained).
    void setObject(cocos2d::Ref* node);
    cocos2d::Ref* getObject() const { return _object; }

    void addFrame(ActionFrame* frame);
    void insertFrame(int index, ActionFrame* frame);
    void deleteFrame(ActionFrame* frame);
    void clearAllFrame();
    int getFirstFrameIndex() const;
    int getLastFrameIndex() const;

    // Sets the node to its values at the time (seconds from the first frame).
    bool updateActionToTimeLine(float time);
    void playAction();
    void stopAction();
    // Holds the node where it is until the action is played or stopped again.
    void pauseAction();
    bool isActionDoneOnce() const;

private:
    cocos2d::Node* actionNode() const;
    cocos2d::Spawn* buildAction() const;
    void easingToFrame(float duration, float delayTime, ActionFrame* srcFrame,
                       ActionFrame* destFrame);

    float _unitTime = 0.1f;
    int _actionTag = 0;
    cocos2d::Ref* _object = nullptr;
    cocos2d::Speed* _action = nullptr;  // the running action (paused at speed 0), retained
    std::vector<cocos2d::Vector<ActionFrame*>> _frameArray;
};

class ActionObject : public cocos2d::Ref {
public:
    ActionObject();
    ~ActionObject() override;

    void initWithDictionary(const rapidjson::Value& dic, cocos2d::Ref* root);

    void setName(const char* name) { _name = name ? name : ""; }
    const char* getName() const { return _name.c_str(); }
    void setLoop(bool loop) { _loop = loop; }
    bool getLoop() const { return _loop; }
    void setUnitTime(float time);
    float getUnitTime() const { return _unitTime; }
    void setCurrentTime(float time) { _currentTime = time; }
    float getCurrentTime() const { return _currentTime; }
    // The longest time a node plays: from its first frame to its last.
    float getTotalTime() const;
    bool isPlaying() const { return _playing; }

    void play();
    // Plays, and runs the function (retained) each time all nodes are done.
    void play(cocos2d::CallFunc* func);
    // Holds every node where it is until the next play or stop.
    void pause();
    void stop();

    void addActionNode(ActionNode* node);
    void removeActionNode(ActionNode* node);
    void updateToFrameByTime(float time);
    // The per-frame check: once every node is done, runs the function, then loops or stops
    // unless the function played, paused or stopped the action itself. Nothing while paused.
    void simulationActionUpdate(float dt);

private:
    void setCallback(cocos2d::CallFunc* func);

    cocos2d::Vector<ActionNode*> _actionNodeList;
    std::string _name;
    bool _loop = false;
    bool _pause = false;
    bool _playing = false;
    float _unitTime = 0.1f;
    float _currentTime = 0;
    unsigned _runs = 0;                        // counts plays, pauses and stops
    cocos2d::Scheduler* _scheduler = nullptr;  // retained
    cocos2d::CallFunc* _callback = nullptr;    // retained
};

class ActionManagerEx : public cocos2d::Ref {
public:
    static ActionManagerEx* getInstance();
    static void destroyInstance();

    // Reads the actions of an editor file ("animation" object) for the nodes of root.
    void initWithDictionary(const char* jsonName, const rapidjson::Value& dic, cocos2d::Ref* root);

    // Files are named by their last path component.
    ActionObject* getActionByName(const char* jsonName, const char* actionName);
    ActionObject* playActionByName(const char* jsonName, const char* actionName);
    ActionObject* playActionByName(const char* jsonName, const char* actionName,
                                   cocos2d::CallFunc* func);
    ActionObject* stopActionByName(const char* jsonName, const char* actionName);
    void releaseActions();

    ActionManagerEx() = default;
    ~ActionManagerEx() override;

private:
    std::unordered_map<std::string, cocos2d::Vector<ActionObject*>> _actionDic;
};

}  // namespace cocostudio
