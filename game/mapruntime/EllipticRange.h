#pragma once

// The elliptic range test shared by every range decision of the map runtime.
//
// A unit B lies within range R of a unit A when B's centre, widened by B's radius, reaches the
// ellipse around A's centre whose horizontal semi-axis is R and whose vertical semi-axis is 0.8 R.
// The exact mix of single and double precision below is part of the game's behaviour: scripts and
// replays depend on the very same yes/no answers near the border, so do not "simplify" the
// arithmetic.

#include <cmath>

namespace mapruntime {

// Centre-to-centre offset of B from A.
struct RangeOffset {
    float dx;
    float dy;
};

// The bounding test alone: false when B certainly lies outside A's range R (|dx| or |dy| above
// R + bRadius); a NaN passes, as the full test must decide about it.
inline bool inRangeBox(double range, RangeOffset offset, float bRadius) {
    const float box = static_cast<float>(range) + bRadius;
    return !(std::fabs(offset.dx) > box) & !(std::fabs(offset.dy) > box);
}

// True when B (offset from A's centre, radius bRadius) is inside A's range R. Begins with the
// bounding test |dx|, |dy| <= R + bRadius. At distance 0, or with R = 0, the expression is 0/0 and
// B is not in range.
bool inEllipticRange(double range, RangeOffset offset, float bRadius);

// The elliptic part alone, with the centre distance already known (the stateless sight pass
// computes each distance once per pair and reuses it for the sight and the fire test).
bool insideEllipse(double range, RangeOffset offset, float distance, float bRadius);

// Single-precision centre distance, as the range test computes it.
float centreDistance(RangeOffset offset);

// The variant used when picking fire targets for one shooter: no bounding test, w = range², and a
// candidate at the shooter's very centre is in range whenever the range is not 0.
bool inFireTargetRange(double range, double dx, double dy, double bRadius);

}  // namespace mapruntime
