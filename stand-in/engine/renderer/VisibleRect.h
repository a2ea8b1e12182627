#pragma once
// The part of a node's plane (z = 0 in its own space) that the view shows: where the corners of
// clip space fall on that plane, as a rectangle in the node's space.

#include "math/Mat4.h"
#include "math/Rect.h"

namespace cocos2d {

// `clipFromNode` is the projection times the node's model-view. The rectangle holds every point
// of the plane inside the view (with a small margin); false when the view does not bound the
// plane (seen edge on, or its horizon in view), and then nothing may be left out.
bool visibleRectOfPlane(const Mat4& clipFromNode, Rect* rect);

}  // namespace cocos2d
