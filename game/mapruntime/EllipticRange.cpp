#include "game/mapruntime/EllipticRange.h"

#include <cmath>

namespace mapruntime {

bool insideEllipse(double range, RangeOffset offset, float distance, float bRadius) {
    const float dx2 = offset.dx * offset.dx;
    const float dy2 = offset.dy * offset.dy;
    const float d2 = distance * distance;
    const double range2 = range * range;
    // 0.64 R² dx² / d² in double precision, R² dy² / d² in single precision.
    const double horizontal = 0.64 * range2 * dx2 / d2;
    const float vertical = static_cast<float>(range2) * dy2 / d2;
    const float sum = static_cast<float>(horizontal + vertical);
    const float root = static_cast<float>(std::sqrt(static_cast<double>(sum)));
    const float ellipseRadius = static_cast<float>(0.8 * range2 / root);
    return distance - ellipseRadius - bRadius <= 0.0f;
}

bool inFireTargetRange(double range, double dx, double dy, double bRadius) {
    const double d2 = dx * dx + dy * dy;
    const double d = std::sqrt(d2);
    const double w = range * range;
    const double ellipse = d2 > 0.0 ? std::sqrt(0.64 * w * dx * dx / d2 + w * dy * dy / d2) : 0.0;
    // ellipse 0 with w > 0 gives an infinite radius (in range); with w = 0 it gives 0/0 (not in
    // range).
    return d - 0.8 * w / ellipse - bRadius <= 0.0;
}

}  // namespace mapruntime
