#include "renderer/VisibleRect.h"

#include <algorithm>
#include <cmath>

namespace cocos2d {

bool visibleRectOfPlane(const Mat4& clipFromNode, Rect* rect) {
    // On the plane, clip (x, y, w) = H (px, py, 1); a clip-space corner (u, v) comes from
    // H^-1 (u, v, 1) = (X, Y, S): the point (X / S, Y / S), in front of the eye when S > 0. S is
    // linear in (u, v), so when it is positive at the four corners the view's whole square falls
    // on the plane inside the quad of their points.
    const float* m = clipFromNode.m;
    const double a = m[0], b = m[4], c = m[12];
    const double d = m[1], e = m[5], f = m[13];
    const double g = m[3], h = m[7], i = m[15];
    const double A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const double det = a * A + b * B + c * C;
    if (!std::isfinite(det) || std::fabs(det) < 1e-20) return false;
    // The inverse's rows, times det.
    const double inv[3][3] = {{A, -(b * i - c * h), b * f - c * e},
                              {B, a * i - c * g, -(a * f - c * d)},
                              {C, -(a * h - b * g), a * e - b * d}};
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const double u : {-1.0, 1.0})
        for (const double v : {-1.0, 1.0}) {
            const double X = (inv[0][0] * u + inv[0][1] * v + inv[0][2]) / det;
            const double Y = (inv[1][0] * u + inv[1][1] * v + inv[1][2]) / det;
            const double S = (inv[2][0] * u + inv[2][1] * v + inv[2][2]) / det;
            if (!(S > 1e-12)) return false;
            const double x = X / S, y = Y / S;
            if (!std::isfinite(x) || !std::isfinite(y)) return false;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    // Rounding of the matrices must not cut a tile at the edge.
    const double margin = 1e-3 * std::max(x1 - x0, y1 - y0) + 1e-3;
    *rect =
        Rect(static_cast<float>(x0 - margin), static_cast<float>(y0 - margin),
             static_cast<float>(x1 - x0 + 2 * margin), static_cast<float>(y1 - y0 + 2 * margin));
    return std::isfinite(rect->size.width) && std::isfinite(rect->size.height);
}

}  // namespace cocos2d
