-- Layout containers, the layout component and the layout parameters. Opacities keep the low 8 bits
-- of their integer. The margins of ccui.LayoutParameter are hand-written (manual/layouts.cpp).
local TEX = "integer as cocos2d::ui::Widget::TextureResType = cocos2d::ui::Widget::TextureResType::LOCAL"
return {
  Layout = [[
    static new()
    setBackGroundColorVector(vector: Vec2)
    setClippingType(type: integer as cocos2d::ui::Layout::ClippingType)
    setBackGroundColorType(type: integer as cocos2d::ui::Layout::BackGroundColorType)
    setLoopFocus(loop: boolean)
    setBackGroundImageColor(color: Color3B)
    getBackGroundColorVector() -> Vec2
    getClippingType() -> number
    isLoopFocus() -> boolean
    removeBackGroundImage()
    getBackGroundColorOpacity() -> number
    isClippingEnabled() -> boolean
    setBackGroundImageOpacity(opacity: byte)
    setBackGroundImage(fileName: string[, texType: ]] .. TEX .. [[])
    setBackGroundColor(startColor: Color3B, endColor: Color3B) | (color: Color3B)
    requestDoLayout()
    getBackGroundImageCapInsets() -> Rect
    getBackGroundColor() -> Color3B
    setClippingEnabled(enabled: boolean)
    getBackGroundImageColor() -> Color3B
    isBackGroundImageScale9Enabled() -> boolean
    getBackGroundColorType() -> number
    getBackGroundEndColor() -> Color3B
    setBackGroundColorOpacity(opacity: byte)
    getBackGroundImageOpacity() -> number
    isPassFocusToChild() -> boolean
    setBackGroundImageCapInsets(capInsets: Rect)
    getBackGroundImageTextureSize() -> Size
    forceDoLayout()
    getLayoutType() -> number
    setPassFocusToChild(pass: boolean)
    getBackGroundStartColor() -> Color3B
    setBackGroundImageScale9Enabled(enabled: boolean)
    setLayoutType(type: integer as cocos2d::ui::Layout::Type)
    static create() -> "ccui.Layout"
    static createInstance() -> "cc.Ref"
  ]],

  RelativeBox = [[
    static new()
    static create(size: Size) -> "ccui.RelativeBox" | () -> "ccui.RelativeBox"
  ]],

  VBox = [[
    static new()
    static create(size: Size) -> "ccui.VBox" | () -> "ccui.VBox"
  ]],

  HBox = [[
    static new()
    static create(size: Size) -> "ccui.HBox" | () -> "ccui.HBox"
  ]],

  LayoutComponent = [[
    static new()
    setStretchWidthEnabled(enabled: boolean)
    setPercentWidth(percentWidth: number)
    getAnchorPosition() -> Vec2
    setPositionPercentXEnabled(enabled: boolean)
    setStretchHeightEnabled(enabled: boolean)
    setActiveEnabled(enabled: boolean)
    getRightMargin() -> number
    getSize() -> Size
    setAnchorPosition(point: Vec2)
    refreshLayout()
    isPercentWidthEnabled() -> boolean
    setVerticalEdge(edge: integer as cocos2d::ui::LayoutComponent::VerticalEdge)
    getTopMargin() -> number
    setSizeWidth(width: number)
    getPercentContentSize() -> Vec2
    getVerticalEdge() -> number
    setPercentWidthEnabled(enabled: boolean)
    isStretchWidthEnabled() -> boolean
    setLeftMargin(margin: number)
    getSizeWidth() -> number
    setPositionPercentYEnabled(enabled: boolean)
    getSizeHeight() -> number
    getPositionPercentY() -> number
    getPositionPercentX() -> number
    setTopMargin(margin: number)
    getPercentHeight() -> number
    getUsingPercentContentSize() -> boolean
    setPositionPercentY(percentMargin: number)
    setPositionPercentX(percentMargin: number)
    setRightMargin(margin: number)
    isPositionPercentYEnabled() -> boolean
    setPercentHeight(percentHeight: number)
    setPercentOnlyEnabled(enabled: boolean)
    setHorizontalEdge(edge: integer as cocos2d::ui::LayoutComponent::HorizontalEdge)
    setPosition(position: Vec2)
    setUsingPercentContentSize(enabled: boolean)
    getLeftMargin() -> number
    getPosition() -> Vec2
    setSizeHeight(height: number)
    isPositionPercentXEnabled() -> boolean
    getBottomMargin() -> number
    setPercentHeightEnabled(enabled: boolean)
    setPercentContentSize(percent: Vec2)
    isPercentHeightEnabled() -> boolean
    getPercentWidth() -> number
    getHorizontalEdge() -> number
    isStretchHeightEnabled() -> boolean
    setBottomMargin(margin: number)
    setSize(size: Size)
    static create() -> "ccui.LayoutComponent"
    static bindLayoutComponent(node: "cc.Node") -> "ccui.LayoutComponent"
  ]],

  LayoutParameter = [[
    static new()
    clone() -> "ccui.LayoutParameter"
    getLayoutType() -> number
    createCloneInstance() -> "ccui.LayoutParameter"
    copyProperties(model: "ccui.LayoutParameter")
    static create() -> "ccui.LayoutParameter"
  ]],

  LinearLayoutParameter = [[
    static new()
    setGravity(gravity: integer as cocos2d::ui::LinearLayoutParameter::LinearGravity)
    getGravity() -> number
    static create() -> "ccui.LinearLayoutParameter"
  ]],

  RelativeLayoutParameter = [[
    static new()
    setAlign(align: integer as cocos2d::ui::RelativeLayoutParameter::RelativeAlign)
    setRelativeToWidgetName(name: string)
    getRelativeName() -> string
    getRelativeToWidgetName() -> string
    setRelativeName(name: string)
    getAlign() -> number
    static create() -> "ccui.RelativeLayoutParameter"
  ]],
}
