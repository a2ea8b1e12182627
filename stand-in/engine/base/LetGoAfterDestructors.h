#pragma once
// Gives up a reference that an object being destroyed held on another object (an action's inner
// action, a fade's reverse) after the destructors running end, not from inside them: a chain of
// such holds of any length goes without recursion. The references go in the order in which they
// were given up, each one with everything its release lets go before the next, as if each were
// released in place; outside a destructor the reference goes at once.

#include "base/Ref.h"

namespace cocos2d {

void let_go_after_destructors(Ref* object);

}  // namespace cocos2d
