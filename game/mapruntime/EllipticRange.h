#pragma once

// The elliptic range test shared by every range decision of the map runtime.
//
// A unit B lies within range R of a unit A when B's centre, widened by B's radius, reaches the
// ellipse around A's centre whose horizontal semi-axis is R and whose vertical semi-axis is 0.8 R.
// The exact mix of single and double precision below is part of the game's behaviour: scripts and
// replays depend on the very same yes/no answers near the border, so do not "simplify" the
// arithmetic.

#include <algorithm>
#include <cmath>

namespace mapruntime {

// Centre-to-centre offset of B from A.
struct RangeOffset {
    float dx;
    float dy;
};

// The bounding test alone: false when B certainly lies outside A's range R (|dx| or |dy| above
// R + bRadius); a NaN passes, as the full test must decide about it. Both halves are evaluated
// whole: which way a pair goes is close to random, so a branch would often be mispredicted.
inline bool inRangeBox(double range, RangeOffset offset, float bRadius) {
    const float box = static_cast<float>(range) + bRadius;
    const int insideX = !(std::fabs(offset.dx) > box);
    const int insideY = !(std::fabs(offset.dy) > box);
    return (insideX & insideY) != 0;
}

// Single-precision centre distance, as the range test computes it.
inline float centreDistance(RangeOffset offset) {
    const float dx2 = offset.dx * offset.dx;
    const float dy2 = offset.dy * offset.dy;
    const float sum = dx2 + dy2;
    return static_cast<float>(std::sqrt(static_cast<double>(sum)));
}

// The elliptic part alone, with the centre distance already known (the stateless sight pass
// computes each distance once per pair and reuses it for the sight and the fire test). This is the
// exact arithmetic every answer must agree with.
bool insideEllipse(double range, RangeOffset offset, float distance, float bRadius);

// What the squared centre distance alone tells about the elliptic test.
enum class EllipseAnswer { kOut, kIn, kUndecided };

// The elliptic test's answer where it is certain without the exact arithmetic, kUndecided near the
// border and wherever the exact arithmetic may overflow, underflow or meet 0/0.
//
// The ellipse's radius in any direction lies between 0.8 |R| and |R|, so B is certainly in range
// within 0.8 |R| + bRadius of A's centre and certainly out beyond |R| + bRadius. The exact
// arithmetic is a chain of about a dozen single- and double-precision steps whose combined error
// stays below 1e-5 (|R| + |bRadius| + distance); the margin here is ten times that, so a pair
// decided here is decided the same way by insideEllipse. squaredDistance is dx² + dy² in single
// precision, as centreDistance sums it.
inline EllipseAnswer quickEllipseAnswer(double range, float squaredDistance, float bRadius) {
    const double r = std::fabs(range), b = bRadius, s = squaredDistance;
    // Within these bounds every step of the exact arithmetic stays a normal single-precision
    // number (R² dy² below 1e36, d² above 1e-12); NaN fails them all.
    if (!(r >= 1e-3 && r <= 1e6 && std::fabs(b) <= 1e30 && s >= 1e-12 && s <= 1e24))
        return EllipseAnswer::kUndecided;
    const double margin = 1e-4 * (r + std::fabs(b));
    const double inner = 0.8 * r + b - margin;
    if (inner > 0 && s <= inner * inner) return EllipseAnswer::kIn;
    const double outer = r + b + margin;
    if (outer <= 0 || s >= outer * outer) return EllipseAnswer::kOut;
    return EllipseAnswer::kUndecided;
}

// True when B (offset from A's centre, radius bRadius) is inside A's range R. Begins with the
// bounding test |dx|, |dy| <= R + bRadius. At distance 0, or with R = 0, the expression is 0/0 and
// B is not in range.
inline bool inEllipticRange(double range, RangeOffset offset, float bRadius) {
    if (!inRangeBox(range, offset, bRadius)) return false;
    const float squaredDistance = offset.dx * offset.dx + offset.dy * offset.dy;
    const EllipseAnswer answer = quickEllipseAnswer(range, squaredDistance, bRadius);
    if (answer != EllipseAnswer::kUndecided) return answer == EllipseAnswer::kIn;
    return insideEllipse(range, offset, centreDistance(offset), bRadius);
}

// How far the test's margin F = d - r - bRadius may change per pixel the offset moves, anywhere at
// least kNearestShare R from the centre. In polar terms F = d - R g(theta) - bRadius with
// g = 0.8 / sqrt(0.64 cos² + sin²), so |grad F| = sqrt(1 + (R g' / d)²); |g'| stays below 0.205,
// so the slope stays below sqrt(1 + (0.205 / 0.5)²) = 1.081 there.
constexpr double kNearestShare = 0.5;
constexpr double kBorderSlope = 1.1;

// What certainReach reads of an offset: whether both axes lie within 1e6, the distance
// sqrt(dx² + dy²) and sqrt(0.64 dx² + dy²). An offset and its reverse measure alike, so the two
// directions of a pair share one measure (see measuredReach).
struct OffsetMeasure {
    bool ordinary;
    double distance;
    double ellipse;
};

inline OffsetMeasure measureOffset(RangeOffset offset) {
    const double dx = offset.dx, dy = offset.dy;
    return {std::fabs(dx) <= 1e6 && std::fabs(dy) <= 1e6, std::sqrt(dx * dx + dy * dy),
            std::sqrt(0.64 * dx * dx + dy * dy)};
}

// How far (Euclidean) the offset may move from the measured one while inEllipticRange keeps its
// answer for it; 0 where that is not known. Proven for R from 1 to 1e5, bRadius from 0 to 1e4 and
// offsets up to 1e6 on each axis (0 outside them), by two bounds, of which it answers the larger:
//  - the band between 0.8 R + bRadius and R + bRadius, outside which quickEllipseAnswer decides:
//    the distance to its nearer edge (and, inside, to a distance of 1e-3), less the same margin and
//    a slack for the single-precision sums;
//  - the test's margin F, which the exact arithmetic gets right to within 1e-4 (R + bRadius + d):
//    as the offset moves by m, staying at least kNearestShare R from the centre, F moves by at
//    most kBorderSlope m.
// A caller may compare a move computed in single precision with the answer less a
// hundred-thousandth of it.
inline double measuredReach(double range, const OffsetMeasure& offset, float bRadius) {
    const double r = range, b = bRadius;
    if (!(r >= 1 && r <= 1e5 && b >= 0 && b <= 1e4 && offset.ordinary)) return 0;
    const double d = offset.distance;
    const double margin = 1e-4 * (r + b);
    const double slack = 1e-6 * (r + b + d) + 1e-9;
    const double inner = 0.8 * r + b - margin, outer = r + b + margin;
    double band = 0;
    if (d < inner) band = std::min(inner - d, d - 1e-3) - slack;
    if (d > outer) band = d - outer - slack;
    double border = 0;
    const double nearest = d - kNearestShare * r;
    if (nearest > 0) {
        const double f = d - 0.8 * r * d / offset.ellipse - b;
        // The error at both ends, the far one at most nearest + d from the centre.
        const double error = 1e-4 * (2 * (r + b + d) + nearest) + slack;
        border = std::min((std::fabs(f) - error) / kBorderSlope, nearest);
    }
    return std::max({0.0, band, border});
}

// The same for an offset not yet measured.
inline double certainReach(double range, RangeOffset offset, float bRadius) {
    return measuredReach(range, measureOffset(offset), bRadius);
}

// The variant used when picking fire targets for one shooter: no bounding test, w = range², and a
// candidate at the shooter's very centre is in range whenever the range is not 0.
bool inFireTargetRange(double range, double dx, double dy, double bRadius);

}  // namespace mapruntime
