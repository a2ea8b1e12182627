#pragma once
// Runs actions on their targets: each frame it steps every action of every target that is not
// paused, in the order the targets and actions were added, and drops finished actions. It keeps
// its targets and actions alive (retained) while they are in its hands. Targets are found by key,
// so the cost of a call does not grow with the number of targets. A paused target held by nothing
// else (no parent, not running, no other reference) is offered to the scripts, whose hold on it
// then decides whether it and its actions live on.

#include <list>
#include <unordered_set>
#include <unordered_map>

#include "base/Ref.h"
#include "base/Vector.h"

namespace cocos2d {

class Action;
class Node;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    ssize_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Whether the action is one of the target's running actions.
    bool isRunningAction(const Action* action, const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    Vector<Node*> pauseAllRunningActions();
    void resumeTargets(const Vector<Node*>& targets);
    void update(float dt);

    // Ends the actions of a node its scripts no longer reach, when nothing but those actions
    // holds it, which releases it; else changes nothing.
    static void releaseIfHeldOnlyByActions(Node* node);

private:
    struct Element {
        Node* target = nullptr;  // retained
        Vector<Action*> actions;
        std::unordered_set<const Action*> running;  // the same actions, for lookups
        bool paused = false;
        ssize_t actionIndex = -1;  // the action being stepped, while update runs
    };
    // Offers the target to the scripts when its actions alone hold it.
    static void offerIfHeldOnlyByActions(Node* target);
    using Elements = std::list<Element>;
    Element* find(const Node* target) const;
    void eraseAt(Element* e, ssize_t index);
    void eraseAllOf(const Node* target);
    // The action's place in the element's list (each action is there once at most), or -1.
    static ssize_t indexOf(const Element* e, Action* action);
    // Drops the target when it has no actions left (after update when update runs).
    void sweep(const Node* target);
    void sweepAll();

    Elements _targets;  // in the order added
    std::unordered_map<const Node*, Elements::iterator> _index;
    bool _updating = false;
};

}  // namespace cocos2d
