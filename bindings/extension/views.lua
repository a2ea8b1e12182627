-- The scroll view, the table view and its cells. Directions and fill orders travel as plain
-- integers. The views' delegates, the table's data source, its create and the script handlers
-- are hand-written (manual/views.cpp).
return {
  ScrollView = [[
    static new()
    isClippingToBounds() -> boolean
    setContainer(container: "cc.Node")
    setContentOffsetInDuration(offset: Vec2, duration: number)
    setZoomScaleInDuration(scale: number, duration: number)
    updateTweenAction(value: number, key: string)
    setMaxScale(scale: number)
    hasVisibleParents() -> boolean
    getDirection() -> integer
    getContainer() -> "cc.Node"
    setMinScale(scale: number)
    getZoomScale() -> number
    updateInset()
    initWithViewSize(size: Size[, container: "cc.Node" = nullptr]) -> boolean
    pause(sender: "cc.Ref")
    setDirection(direction: integer as cocos2d::extension::ScrollView::Direction)
    init() -> boolean
    setContentOffset(offset: Vec2[, animated: boolean = false])
    isDragging() -> boolean
    isTouchEnabled() -> boolean
    isBounceable() -> boolean
    setTouchEnabled(enabled: boolean)
    getContentOffset() -> Vec2
    resume(sender: "cc.Ref")
    setClippingToBounds(clipping: boolean)
    setViewSize(size: Size)
    getViewSize() -> Size
    maxContainerOffset() -> Vec2
    setBounceable(bounceable: boolean)
    isTouchMoved() -> boolean
    isNodeVisible(node: "cc.Node") -> boolean
    minContainerOffset() -> Vec2
    setZoomScale(scale: number, animated: boolean) | (scale: number)
    static create() -> "cc.ScrollView" | (size: Size, container: "cc.Node") -> "cc.ScrollView" | (size: Size) -> "cc.ScrollView"
  ]],

  TableView = [[
    static new()
    updateCellAtIndex(idx: index)
    setVerticalFillOrder(order: integer as cocos2d::extension::TableView::VerticalFillOrder)
    _updateContentSize()
    getVerticalFillOrder() -> integer
    removeCellAtIndex(idx: index)
    initWithViewSize(size: Size[, container: "cc.Node" = nullptr]) -> boolean
    scrollViewDidScroll(view: "cc.ScrollView")
    reloadData()
    scrollViewDidZoom(view: "cc.ScrollView")
    insertCellAtIndex(idx: index)
    cellAtIndex(idx: index) -> "cc.TableViewCell"
    dequeueCell() -> "cc.TableViewCell"
  ]],

  TableViewCell = [[
    static new()
    reset()
    getIdx() -> index
    setIdx(idx: index)
    static create() -> "cc.TableViewCell"
  ]],
}
