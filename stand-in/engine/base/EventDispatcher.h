#pragma once
// The engine's event dispatcher, as far as nodes need it: an engine object a node holds.

#include "base/Ref.h"

namespace cocos2d {

class EventDispatcher : public Ref {
public:
    EventDispatcher() = default;
};

}  // namespace cocos2d
