#pragma once
// Free helpers of the engine over nodes.

#include <functional>
#include <string>
#include <vector>

#include "math/Rect.h"

namespace cocos2d {

class Node;

namespace utils {

// The world-space box (the space of Touch::getLocation) that holds the node's own content and
// the cascade boxes of its visible children. Empty boxes (a side of zero or less) take no part;
// a node with nothing to show answers the zero rectangle. A null node answers it too.
Rect getCascadeBoundingBox(Node* node);

// Captures the frame being drawn once the renderer has run its other commands, and writes it as
// a PNG or JPEG (by the name's extension) to the file: a relative name lands in the writable
// folder; the frame is read as far as the view's surface holds it. The callback is told whether
// the file was written and the path it was written to. No GL context or view (or an empty frame)
// reports a failure.
void captureScreen(const std::function<void(bool, const std::string&)>& afterCaptured,
                   const std::string& filename);

// The children of the node with that name, in child order; "//name" searches the whole subtree
// (depth first). A null node or an empty name finds nothing.
std::vector<Node*> findChildren(const Node& node, const std::string& name);

}  // namespace utils
}  // namespace cocos2d
