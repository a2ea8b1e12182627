#pragma once
// Immediate-mode drawing on the current GL context: points, lines, rectangles, polygons,
// circles, Bezier curves and splines, in the current draw colour and point size, through the
// director's projection and model-view matrices. Without a current context nothing is drawn.

#include <cstdint>

#include "base/Color.h"
#include "math/Vec2.h"

namespace cocos2d {

class PointArray;

namespace DrawPrimitives {

void drawPoint(const Vec2& point);
void drawPoints(const Vec2* points, unsigned int numberOfPoints);
void drawLine(const Vec2& origin, const Vec2& destination);
void drawRect(const Vec2& origin, const Vec2& destination);
void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
void drawPoly(const Vec2* vertices, unsigned int numberOfPoints, bool closePolygon);
void drawSolidPoly(const Vec2* vertices, unsigned int numberOfPoints, const Color4F& color);
void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                bool drawLineToCenter, float scaleX = 1.0f, float scaleY = 1.0f);
void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                     float scaleX = 1.0f, float scaleY = 1.0f);
void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination,
                    unsigned int segments);
void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2,
                     const Vec2& destination, unsigned int segments);
void drawCatmullRom(PointArray* points, unsigned int segments);
void drawCardinalSpline(PointArray* config, float tension, unsigned int segments);

void setDrawColor4B(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
void setDrawColor4F(float r, float g, float b, float a);
void setPointSize(float pointSize);

// The current draw colour and point size (white and 1 until set).
Color4F getDrawColor();
float getPointSize();

}  // namespace DrawPrimitives
}  // namespace cocos2d
