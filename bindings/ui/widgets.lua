-- ccui.Widget, the base of the widget classes. Enumerations cross as plain integers. The touch and
-- click listeners are hand-written (manual/widgets.cpp).
return {
  Widget = [[
    static new()
    setLayoutComponentEnabled(enable: boolean)
    setSizePercent(percent: Vec2)
    getCustomSize() -> Size
    getLeftBoundary() -> number
    setFlippedX(flippedX: boolean)
    setCallbackName(name: string)
    getVirtualRenderer() -> "cc.Node"
    setPropagateTouchEvents(isPropagate: boolean)
    isUnifySizeEnabled() -> boolean
    getSizePercent() -> Vec2
    setPositionPercent(percent: Vec2)
    setSwallowTouches(swallow: boolean)
    getLayoutSize() -> Size
    setHighlighted(highlight: boolean)
    setPositionType(type: integer as cocos2d::ui::Widget::PositionType)
    isIgnoreContentAdaptWithSize() -> boolean
    getVirtualRendererSize() -> Size
    isHighlighted() -> boolean
    getLayoutParameter() -> "ccui.LayoutParameter"
    getPositionType() -> number
    getTopBoundary() -> number
    ignoreContentAdaptWithSize(ignore: boolean)
    findNextFocusedWidget(direction: integer as cocos2d::ui::Widget::FocusDirection, current: "ccui.Widget") -> "ccui.Widget"
    isEnabled() -> boolean
    isFocused() -> boolean
    getTouchBeganPosition() -> Vec2
    isTouchEnabled() -> boolean
    getCallbackName() -> string
    getActionTag() -> number
    getWorldPosition() -> Vec2
    isFocusEnabled() -> boolean
    setFocused(focus: boolean)
    setActionTag(tag: integer)
    setTouchEnabled(enabled: boolean)
    setFlippedY(flippedY: boolean)
    setEnabled(enabled: boolean)
    getRightBoundary() -> number
    setBrightStyle(style: integer as cocos2d::ui::Widget::BrightStyle)
    setLayoutParameter(parameter: "ccui.LayoutParameter")
    clone() -> "ccui.Widget"
    setFocusEnabled(enable: boolean)
    getBottomBoundary() -> number
    isBright() -> boolean
    setUnifySizeEnabled(enable: boolean)
    isPropagateTouchEvents() -> boolean
    getCurrentFocusedWidget() -> "ccui.Widget"
    hitTest(point: Vec2) -> boolean
    isLayoutComponentEnabled() -> boolean
    requestFocus()
    updateSizeAndPosition(parentSize: Size) | ()
    getTouchMovePosition() -> Vec2
    getSizeType() -> number
    getCallbackType() -> string
    getTouchEndPosition() -> Vec2
    getPositionPercent() -> Vec2
    isFlippedX() -> boolean
    isFlippedY() -> boolean
    isClippingParentContainsPoint(point: Vec2) -> boolean
    setSizeType(type: integer as cocos2d::ui::Widget::SizeType)
    setBright(bright: boolean)
    setCallbackType(type: string)
    isSwallowTouches() -> boolean
    static enableDpadNavigation(enable: boolean)
    static create() -> "ccui.Widget"
  ]],
}
