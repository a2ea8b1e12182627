-- The draw node: primitives recorded with their colours.
return {
  DrawNode = [[
    static create() -> "cc.DrawNode"
    clear()
    drawCircle(center: Vec2, radius: number, angle: number, segments: unsigned, drawLineToCenter: boolean, color: Color4F) | (center: Vec2, radius: number, angle: number, segments: unsigned, drawLineToCenter: boolean, scaleX: number, scaleY: number, color: Color4F)
    drawCubicBezier(origin: Vec2, control1: Vec2, control2: Vec2, destination: Vec2, segments: unsigned, color: Color4F)
    drawDot(position: Vec2, radius: number, color: Color4F)
    drawLine(origin: Vec2, destination: Vec2, color: Color4F)
    drawPoint(point: Vec2, pointSize: number, color: Color4F)
    drawQuadBezier(origin: Vec2, control: Vec2, destination: Vec2, segments: unsigned, color: Color4F)
    drawRect(p1: Vec2, p2: Vec2, p3: Vec2, p4: Vec2, color: Color4F) | (origin: Vec2, destination: Vec2, color: Color4F)
    drawSegment(from: Vec2, to: Vec2, radius: number, color: Color4F)
    drawSolidCircle(center: Vec2, radius: number, angle: number, segments: unsigned, color: Color4F) | (center: Vec2, radius: number, angle: number, segments: unsigned, scaleX: number, scaleY: number, color: Color4F)
    drawSolidRect(origin: Vec2, destination: Vec2, color: Color4F)
    drawTriangle(p1: Vec2, p2: Vec2, p3: Vec2, color: Color4F)
    getBlendFunc() -> BlendFunc
    setBlendFunc(blendFunc: BlendFunc)
    onDraw(transform: Mat4, flags: unsigned)
    onDrawGLLine(transform: Mat4, flags: unsigned)
    onDrawGLPoint(transform: Mat4, flags: unsigned)
  ]],
}
