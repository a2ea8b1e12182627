#pragma once
// The stencil buffer steps of a clipping area, run on the GL thread from renderer commands: one
// bit of the stencil buffer per area being drawn, a nested area inside the outer ones. Begin, draw
// the stencil (its pixels mark the area; with an alpha threshold below 1 only those of a higher
// alpha, through the alpha-test program), then the clipped content, then end.

namespace cocos2d {

void stencilClipBegin(bool inverted, float alphaThreshold);
void stencilClipAfterStencil();
void stencilClipEnd();

}  // namespace cocos2d
