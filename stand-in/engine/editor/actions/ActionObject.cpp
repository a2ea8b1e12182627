/*
 * Loads the editor's older actions from JSON and plays them on a node tree. ActionManagerEx keeps,
 * per JSON file name, the ActionObjects read from its action list; each ActionObject owns
 * ActionNodes, and each ActionNode holds its frames in one list per frame type and moves the node
 * found by its action tag. Playing builds, per node, a Spawn of one Sequence per frame type inside
 * a Speed, and schedules an update that waits until every node's action is done before running the
 * callback, then loops or stops. _runs is bumped by pause and stop (and so by play) so the update
 * can tell when its callback took control.
 */
#include "editor/actions/ActionObject.h"

#include "2d/ActionInterval.h"
#include "2d/Node.h"
#include "base/Director.h"
#include "base/NumberTruncation.h"
#include "base/RetainInto.h"
#include "base/RetainScope.h"
#include "base/Scheduler.h"
#include "ui/UIWidget.h"

#include <algorithm>
#include <new>

namespace cocostudio {

namespace {

// This key names the object's one scheduled update, so stop and the end of a single run unschedule
// exactly it.
const char* const kActionObjectUpdateKey = "ActionObject::simulationActionUpdate";

// Every reader below goes through this: a value that is no object, or lacks the key, gives null.
const rapidjson::Value* actionJsonMember(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

float actionJsonNumber(const rapidjson::Value& object, const char* key, float fallback) {
    const rapidjson::Value* v = actionJsonMember(object, key);
    return v && v->IsNumber() ? v->GetFloat() : fallback;
}

// Numbers beyond int are held to it.
int actionJsonInt(const rapidjson::Value& object, const char* key, int fallback) {
    const rapidjson::Value* v = actionJsonMember(object, key);
    return v && v->IsNumber() ? cocos2d::heldToInt(v->GetDouble()) : fallback;
}

// Presence means a number: a property written as a string or null creates no frame.
bool actionJsonHas(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* v = actionJsonMember(object, key);
    return v && v->IsNumber();
}

// Searches depth first, the node before its children and children in order; the first match in
// that order wins when a tag is used twice.
cocos2d::Node* nodeWithTag(cocos2d::Node* node, int tag) {
    if (!node) return nullptr;
    if (node->getTag() == tag) return node;
    for (cocos2d::Node* child : node->getChildren()) {
        if (cocos2d::Node* found = nodeWithTag(child, tag)) return found;
    }
    return nullptr;
}

// Only widgets match by action tag, but the search still descends through plain nodes; a null node
// fails the cast and then returns null.
cocos2d::ui::Widget* widgetWithActionTag(cocos2d::Node* node, int actionTag) {
    auto* widget = dynamic_cast<cocos2d::ui::Widget*>(node);
    if (widget && widget->getActionTag() == actionTag) return widget;
    if (!node) return nullptr;
    for (cocos2d::Node* child : node->getChildren()) {
        if (cocos2d::ui::Widget* found = widgetWithActionTag(child, actionTag)) return found;
    }
    return nullptr;
}

// The node an action node moves: the widget of the tree with its action tag, else the node
// with it as its tag.
cocos2d::Node* actionNodeWithTag(cocos2d::Node* root, int tag) {
    // The widget search covers the whole tree first, so a widget deep down wins over a plain node
    // near the root whose tag matches.
    if (cocos2d::Node* widget = widgetWithActionTag(root, tag)) return widget;
    return nodeWithTag(root, tag);
}

// Counted wide: frame indexes far apart differ by more than an int holds.
float framesBetween(const ActionFrame* from, const ActionFrame* to) {
    // Example: from index -2147483648 to 2147483647, an int subtraction would overflow; as doubles
    // the difference is 4294967295, then converted to float.
    return static_cast<float>(static_cast<double>(to->getFrameIndex()) - from->getFrameIndex());
}

std::string lastPathComponent(const char* path) {
    // A null path reads as empty; "ui/scene.json" gives "scene.json" and a name without a slash
    // stays whole, so files in different folders with one name share a key.
    std::string name = path ? path : "";
    const auto slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

template <class Frame>
Frame* newActionFrame(const rapidjson::Value& json, int index) {
    // Each frame starts autoreleased; the frame list it is added to keeps it alive, and a frame
    // never added goes when the pool drains.
    auto* frame = new (std::nothrow) Frame();
    if (!frame) return nullptr;
    frame->autorelease();
    frame->setFrameIndex(index);
    // tweenType picks the easing by number; non-numeric parameter entries are skipped, so the list
    // may hold fewer values than the file wrote.
    frame->setEasingType(actionJsonInt(json, "tweenType", 0));
    std::vector<float> parameter;
    if (const rapidjson::Value* list = actionJsonMember(json, "tweenParameter");
        list && list->IsArray()) {
        for (const rapidjson::Value& v : list->GetArray()) {
            if (v.IsNumber()) parameter.push_back(v.GetFloat());
        }
    }
    frame->setEasingParameter(parameter);
    return frame;
}

}  // namespace

// ---- ActionNode

ActionNode::ActionNode() : _frameArray(kKeyframeMax) {}

// A node's running action is its own: an action dropped while it plays (its file read again)
// leaves the node to move on to its last frame.
ActionNode::~ActionNode() {
    // Balances the retains taken in playAction and setObject.
    if (_action) _action->release();
    if (_object) _object->release();
}

void ActionNode::setObject(cocos2d::Ref* node) {
    // The new node is retained before the old one is released, so a new node held only by the old
    // one is not freed on the way.
    if (node == _object) return;
    if (node) node->retain();
    if (_object) _object->release();
    _object = node;
}

// Null when the object is no Node; every action call below then does nothing.
cocos2d::Node* ActionNode::actionNode() const { return dynamic_cast<cocos2d::Node*>(_object); }

void ActionNode::initWithDictionary(const rapidjson::Value& dic, cocos2d::Ref* root) {
    // The action tag chooses the node to move; a missing tag reads as 0.
    setActionTag(actionJsonInt(dic, "ActionTag", 0));
    setObject(actionNodeWithTag(dynamic_cast<cocos2d::Node*>(root), _actionTag));
    const rapidjson::Value* frames = actionJsonMember(dic, "actionframelist");
    if (!frames || !frames->IsArray()) return;
    // One JSON frame may set several properties: each one present adds a frame of its own type at
    // the same index, so a frame with positionx and opacity becomes a move frame and a fade frame
    // at one frameid.
    for (const rapidjson::Value& json : frames->GetArray()) {
        const int index = actionJsonInt(json, "frameid", 0);
        if (actionJsonHas(json, "positionx") || actionJsonHas(json, "positiony")) {
            if (auto* f = newActionFrame<ActionMoveFrame>(json, index)) {
                // A frame with only positionx moves to y 0, not to the node's current y.
                f->setPosition({actionJsonNumber(json, "positionx", 0),
                                actionJsonNumber(json, "positiony", 0)});
                addFrame(f);
            }
        }
        if (actionJsonHas(json, "scalex") || actionJsonHas(json, "scaley")) {
            if (auto* f = newActionFrame<ActionScaleFrame>(json, index)) {
                // A missing axis scales to 1.
                f->setScaleX(actionJsonNumber(json, "scalex", 1));
                f->setScaleY(actionJsonNumber(json, "scaley", 1));
                addFrame(f);
            }
        }
        if (actionJsonHas(json, "rotation")) {
            if (auto* f = newActionFrame<ActionRotationFrame>(json, index)) {
                f->setRotation(actionJsonNumber(json, "rotation", 0));
                addFrame(f);
            }
        }
        if (actionJsonHas(json, "opacity")) {
            if (auto* f = newActionFrame<ActionFadeFrame>(json, index)) {
                f->setOpacity(actionJsonInt(json, "opacity", 255));
                addFrame(f);
            }
        }
        if (actionJsonHas(json, "colorr") || actionJsonHas(json, "colorg") ||
            actionJsonHas(json, "colorb")) {
            if (auto* f = newActionFrame<ActionTintFrame>(json, index)) {
                // Each missing channel reads as 255.
                auto byte = [&](const char* key) {
                    return static_cast<uint8_t>(actionJsonInt(json, key, 255));
                };
                f->setColor(cocos2d::Color3B(byte("colorr"), byte("colorg"), byte("colorb")));
                addFrame(f);
            }
        }
    }
}

// Frames are appended, not sorted, so list order is file order, and buildAction and
// updateActionToTimeLine follow it; a frame whose type is outside the list range is dropped.
void ActionNode::addFrame(ActionFrame* frame) {
    if (!frame) return;
    const int type = frame->getFrameType();
    if (type < 0 || type >= kKeyframeMax) return;
    _frameArray[static_cast<std::size_t>(type)].pushBack(frame);
}

void ActionNode::insertFrame(int index, ActionFrame* frame) {
    if (!frame) return;
    const int type = frame->getFrameType();
    if (type < 0 || type >= kKeyframeMax) return;
    auto& list = _frameArray[static_cast<std::size_t>(type)];
    // The index is clamped: a negative one inserts at the front, one past the end appends; a list
    // of 3 with index 7 inserts at 3.
    const auto at = std::min(static_cast<std::size_t>(std::max(index, 0)), list.size());
    list.insert(at, frame);
}

void ActionNode::deleteFrame(ActionFrame* frame) {
    if (!frame) return;
    // Removes the frame from every list, whatever its type.
    for (auto& list : _frameArray) list.eraseObject(frame);
}

void ActionNode::clearAllFrame() {
    for (auto& list : _frameArray) list.clear();
}

// Only each list's front is compared, so this is the smallest index when every list is in
// ascending order; with no frames it answers 0.
int ActionNode::getFirstFrameIndex() const {
    int first = -1;
    for (const auto& list : _frameArray) {
        if (list.empty()) continue;
        const int index = list.front()->getFrameIndex();
        if (first < 0 || index < first) first = index;
    }
    return first < 0 ? 0 : first;
}

// Only each list's back is compared; with no frames it answers 0.
int ActionNode::getLastFrameIndex() const {
    int last = -1;
    for (const auto& list : _frameArray) {
        if (!list.empty()) last = std::max(last, list.back()->getFrameIndex());
    }
    return last < 0 ? 0 : last;
}

// Each frame type becomes one track: its first frame takes zero time, each later one takes the
// index difference times the unit time from the frame before. Example: unit 0.1 and move frames at
// 0, 10 and 25 give steps of 0, 1 and 1.5 seconds. The tracks run side by side in a Spawn; null
// when no frame made an action.
cocos2d::Spawn* ActionNode::buildAction() const {
    cocos2d::Vector<cocos2d::FiniteTimeAction*> tracks;
    for (const auto& list : _frameArray) {
        if (list.empty()) continue;
        cocos2d::Vector<cocos2d::FiniteTimeAction*> steps;
        ActionFrame* from = nullptr;
        for (ActionFrame* frame : list) {
            cocos2d::ActionInterval* step =
                from ? frame->getAction(framesBetween(from, frame) * _unitTime, from)
                     : frame->getAction(0);
            // A null step is left out; the next step still measures its time from this frame.
            if (step) steps.pushBack(step);
            from = frame;
        }
        if (!steps.empty()) tracks.pushBack(cocos2d::Sequence::create(steps));
    }
    return tracks.empty() ? nullptr : cocos2d::Spawn::create(tracks);
}

void ActionNode::playAction() {
    cocos2d::Node* node = actionNode();
    if (!node) return;
    // The node's previous action is stopped before a new one replaces it.
    stopAction();
    cocos2d::Spawn* spawn = buildAction();
    // The Speed wrapper at rate 1 lets pauseAction freeze the whole spawn by setting its speed to
    // 0.
    cocos2d::Speed* action = spawn ? cocos2d::Speed::create(spawn, 1) : nullptr;
    if (!action) return;
    // Retained before the old action is released; _action keeps it so stopAction and
    // isActionDoneOnce can still reach it.
    action->retain();
    if (_action) _action->release();
    _action = action;
    node->runAction(_action);
}

void ActionNode::stopAction() {
    cocos2d::Node* node = actionNode();
    // Stops only this node's own action on the node it targets now; _action stays set.
    if (node && _action) node->stopAction(_action);
}

void ActionNode::pauseAction() {
    // Speed 0 freezes the action in place without removing it; play replaces it with a new action
    // at speed 1.
    if (_action) _action->setSpeed(0);
}

// No action yet counts as done, so a node that never got one does not hold up the object's update.
bool ActionNode::isActionDoneOnce() const { return _action == nullptr || _action->isDone(); }

void ActionNode::easingToFrame(float duration, float delayTime, ActionFrame* srcFrame,
                               ActionFrame* destFrame) {
    cocos2d::Node* node = actionNode();
    // destFrame is required. The action is built only to be sampled: startWithTarget takes the
    // node's current value as the start and update(delayTime) sets the node at that fraction; it
    // is never run.
    cocos2d::ActionInterval* action = destFrame->getAction(duration, srcFrame);
    if (!node || !action) return;
    action->startWithTarget(node);
    action->update(delayTime);
}

// For each frame type, finds the frame whose span holds the time and poses the node there, easing
// toward the next frame by the fraction elapsed. Example: unit 0.1, frames at 10 and 30, time 1.5:
// at is 1.0, span 2.0, so the node moves a quarter of the way. A time before a list's first frame
// snaps to it; answers whether any list posed the node.
bool ActionNode::updateActionToTimeLine(float time) {
    bool found = false;
    for (const auto& list : _frameArray) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            ActionFrame* frame = list.at(i);
            const float at = frame->getFrameIndex() * _unitTime;
            if (at <= time &&
                (i + 1 == list.size() || time < list.at(i + 1)->getFrameIndex() * _unitTime)) {
                easingToFrame(0, 1, nullptr, frame);  // at or past this frame: its value
                // The snap just done makes the eased step start from this frame's value, not from
                // wherever the node was.
                if (i + 1 < list.size() && time > at) {
                    ActionFrame* next = list.at(i + 1);
                    const float span = framesBetween(frame, next) * _unitTime;
                    if (span > 0) easingToFrame(span, (time - at) / span, frame, next);
                }
                found = true;
                break;
            }
            if (at > time && i == 0) {  // before the first frame: its value
                easingToFrame(0, 1, nullptr, frame);
                found = true;
                break;
            }
        }
    }
    return found;
}

// ---- ActionObject

ActionObject::ActionObject() {
    // The scheduler is retained for the object's lifetime so the destructor can still unschedule
    // through it.
    _scheduler = cocos2d::Director::getInstance()->getScheduler();
    if (_scheduler) _scheduler->retain();
}

ActionObject::~ActionObject() {
    if (_scheduler) {
        // Removes the update lambda, which captures this, before the object goes.
        _scheduler->unscheduleAllForTarget(this);
        _scheduler->release();
    }
    // Lets go of the held callback.
    setCallback(nullptr);
}

void ActionObject::initWithDictionary(const rapidjson::Value& dic, cocos2d::Ref* root) {
    // Name and loop keep their values when missing or of another kind; unittime falls back to 0.1
    // seconds per frame.
    if (const rapidjson::Value* name = actionJsonMember(dic, "name"); name && name->IsString())
        setName(name->GetString());
    if (const rapidjson::Value* loop = actionJsonMember(dic, "loop"); loop && loop->IsBool())
        setLoop(loop->GetBool());
    setUnitTime(actionJsonNumber(dic, "unittime", 0.1f));
    const rapidjson::Value* nodes = actionJsonMember(dic, "actionnodelist");
    if (!nodes || !nodes->IsArray()) return;
    for (const rapidjson::Value& json : nodes->GetArray()) {
        // Each node is autoreleased, then kept alive by the node list it is added to.
        auto* node = new (std::nothrow) ActionNode();
        if (!node) continue;
        node->autorelease();
        node->initWithDictionary(json, root);
        addActionNode(node);
    }
}

void ActionObject::setUnitTime(float time) {
    // Every node times its own frames, so the new unit time is pushed to each.
    _unitTime = time;
    for (ActionNode* node : _actionNodeList) node->setUnitTime(time);
}

namespace {
// The frames a node's action runs for: its tracks play from their first frame, so a node whose
// frames start late plays only from its first frame to its last.
float framesOf(const ActionNode* node) {
    // Example: frames from 5 to 25 at unit 0.1 play for 2 seconds.
    return static_cast<float>(static_cast<double>(node->getLastFrameIndex()) -
                              node->getFirstFrameIndex());
}
}  // namespace

float ActionObject::getTotalTime() const {
    float total = 0;
    // The longest node decides; an object with no nodes answers 0.
    for (ActionNode* node : _actionNodeList) total = std::max(total, framesOf(node) * _unitTime);
    return total;
}

void ActionObject::setCallback(cocos2d::CallFunc* func) {
    if (func == _callback) return;
    retain_into(_callback, func);  // the old call's target may hold this action
}

void ActionObject::play() {
    // Restarts from the beginning: stop clears the pause and unschedules, every node is posed at
    // time 0, then each node gets a fresh action.
    stop();
    updateToFrameByTime(0);
    for (ActionNode* node : _actionNodeList) node->playAction();
    _playing = true;
    if (_scheduler) {
        // Interval 0 runs the check every frame until all nodes are done.
        _scheduler->schedule([this](float dt) { simulationActionUpdate(dt); }, this, 0, false,
                             kActionObjectUpdateKey);
    }
}

void ActionObject::play(cocos2d::CallFunc* func) {
    // The callback is set after play, so it replaces any earlier one for this run.
    play();
    setCallback(func);
}

void ActionObject::pause() {
    // Freezes each node's action; the update still runs but returns at once while paused, and the
    // bump of _runs tells an update in its callback that the caller took over.
    for (ActionNode* node : _actionNodeList) node->pauseAction();
    _pause = true;
    _playing = false;
    ++_runs;
}

void ActionObject::stop() {
    // Nodes stay where they are; the bump of _runs keeps an update whose callback called stop from
    // looping or unscheduling after it.
    for (ActionNode* node : _actionNodeList) node->stopAction();
    if (_scheduler) _scheduler->unschedule(kActionObjectUpdateKey, this);
    _pause = false;
    _playing = false;
    ++_runs;
}

void ActionObject::addActionNode(ActionNode* node) {
    if (!node) return;
    _actionNodeList.pushBack(node);
    // The node takes the object's unit time, replacing its own.
    node->setUnitTime(_unitTime);
}

void ActionObject::removeActionNode(ActionNode* node) {
    if (node) _actionNodeList.eraseObject(node);
}

void ActionObject::updateToFrameByTime(float time) {
    // Poses every node at that time without running any action; play uses 0 to reset before
    // starting.
    _currentTime = time;
    for (ActionNode* node : _actionNodeList) node->updateActionToTimeLine(time);
}

void ActionObject::simulationActionUpdate(float) {
    if (_pause) return;  // held until played or stopped
    // One unfinished node defers everything to a later frame.
    for (ActionNode* node : _actionNodeList) {
        if (!node->isActionDoneOnce()) return;
    }
    retain();  // the callback may drop the action
    // The run counter is noted first: if the callback calls play, pause or stop, the count changes
    // and that call stands instead of the loop or end below.
    const unsigned runs = _runs;
    if (cocos2d::CallFunc* callback = _callback) {
        // Held while it runs: playing the action with another function drops this one.
        cocos2d::RetainScope<cocos2d::CallFunc> hold(callback);
        callback->execute();
    }
    if (_runs != runs) {
        // The callback played, paused or stopped the action itself: that holds.
    } else if (_loop) {
        // Looping restarts through play, which poses frame 0 and builds every node's action anew.
        play();
    } else {
        // A finished single run unschedules itself, so the callback fires once.
        _playing = false;
        if (_scheduler) _scheduler->unschedule(kActionObjectUpdateKey, this);
    }
    // Balances the retain above; this may free the object if the callback dropped its last holder.
    release();
}

// ---- ActionManagerEx

namespace {
// Created on first use and freed only through destroyInstance.
ActionManagerEx* sharedActionManager = nullptr;
}

ActionManagerEx* ActionManagerEx::getInstance() {
    if (!sharedActionManager) sharedActionManager = new ActionManagerEx();
    return sharedActionManager;
}

void ActionManagerEx::destroyInstance() {
    // The pointer is cleared before the release, so a getInstance call during teardown makes a new
    // manager rather than returning this one.
    ActionManagerEx* manager = sharedActionManager;
    sharedActionManager = nullptr;
    if (manager) {
        manager->releaseActions();
        manager->release();
    }
}

ActionManagerEx::~ActionManagerEx() { _actionDic.clear(); }

void ActionManagerEx::initWithDictionary(const char* jsonName, const rapidjson::Value& dic,
                                         cocos2d::Ref* root) {
    // Actions are built into a local list that then replaces any list under the same file name, so
    // loading a file again drops its earlier actions from the map.
    cocos2d::Vector<ActionObject*> actions;
    if (const rapidjson::Value* list = actionJsonMember(dic, "actionlist");
        list && list->IsArray()) {
        for (const rapidjson::Value& json : list->GetArray()) {
            auto* action = new (std::nothrow) ActionObject();
            if (!action) continue;
            action->autorelease();
            action->initWithDictionary(json, root);
            actions.pushBack(action);
        }
    }
    _actionDic[lastPathComponent(jsonName)] = actions;
}

ActionObject* ActionManagerEx::getActionByName(const char* jsonName, const char* actionName) {
    auto it = _actionDic.find(lastPathComponent(jsonName));
    // A null action name finds nothing; names compare exactly.
    if (it == _actionDic.end() || !actionName) return nullptr;
    // The first action with that name, in file order, answers.
    for (ActionObject* action : it->second) {
        if (std::string(action->getName()) == actionName) return action;
    }
    return nullptr;
}

ActionObject* ActionManagerEx::playActionByName(const char* jsonName, const char* actionName) {
    ActionObject* action = getActionByName(jsonName, actionName);
    // Answers the action whether or not it was found to play: null only when no action matched.
    if (action) action->play();
    return action;
}

ActionObject* ActionManagerEx::playActionByName(const char* jsonName, const char* actionName,
                                                cocos2d::CallFunc* func) {
    ActionObject* action = getActionByName(jsonName, actionName);
    if (action) action->play(func);
    return action;
}

ActionObject* ActionManagerEx::stopActionByName(const char* jsonName, const char* actionName) {
    ActionObject* action = getActionByName(jsonName, actionName);
    if (action) action->stop();
    return action;
}

void ActionManagerEx::releaseActions() {
    // The map is moved out so the manager holds no actions while the stops run; the actions are
    // released when the local map goes out of scope.
    auto dic = std::move(_actionDic);
    // A moved-from map is only valid, not sure to be empty, so it is cleared.
    _actionDic.clear();
    for (auto& [name, actions] : dic) {
        for (ActionObject* action : actions) action->stop();
    }
}

}  // namespace cocostudio
