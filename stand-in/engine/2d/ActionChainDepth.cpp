/*
 * Counts each refused link and logs the limit once per walk, until its outermost link ends.
 */
#include "2d/ActionChainDepth.h"

#include "base/Log.h"

namespace cocos2d {

void ActionChainLink::refuse() {
    ++_refusals;
    if (_walkRefused) return;
    _walkRefused = true;
    log("Action: a chain of actions nested deeper than %d links is not run, copied or reversed",
        kMaxActionChainDepth);
}

}  // namespace cocos2d
