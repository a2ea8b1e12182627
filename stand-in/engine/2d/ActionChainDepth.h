#pragma once
// Running, copying or reversing an action that holds inner actions (a sequence, a spawn, a repeat,
// an ease, a targeted action) calls into them, one native call deeper per link. A chain nested
// deeper than the native stack can take would crash, so the walk stops at kMaxActionChainDepth
// links: past it a copy or a reverse is null and running leaves the deeper links alone, and the
// action manager stops running a chain whose start or step met the limit. Each walk that reaches
// the limit logs one line.

namespace cocos2d {

constexpr int kMaxActionChainDepth = 10000;

// One link of a walk into inner actions, for as long as it lives.
class ActionChainLink {
public:
    ActionChainLink() {
        if (++_depth > kMaxActionChainDepth) refuse();
    }
    ~ActionChainLink() {
        if (--_depth == 0) _walkRefused = false;
    }
    ActionChainLink(const ActionChainLink&) = delete;
    ActionChainLink& operator=(const ActionChainLink&) = delete;

    // Whether this link lies past the limit: the caller does nothing further.
    bool refused() const { return _depth > kMaxActionChainDepth; }

    // How many links were refused so far; a walk that changed it met a chain too deep.
    static unsigned long refusals() { return _refusals; }

private:
    static void refuse();

    static inline int _depth = 0;
    static inline bool _walkRefused = false;
    static inline unsigned long _refusals = 0;
};

}  // namespace cocos2d
