#pragma once
// Free helpers of the engine over nodes.

#include "math/Rect.h"

namespace cocos2d {

class Node;

namespace utils {

// The world-space box (the space of Touch::getLocation) that holds the node's own content and
// the cascade boxes of its visible children. Empty boxes (a side of zero or less) take no part;
// a node with nothing to show answers the zero rectangle. A null node answers it too.
Rect getCascadeBoundingBox(Node* node);

}  // namespace utils
}  // namespace cocos2d
