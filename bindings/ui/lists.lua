-- Lists, pages, rich text, the edit box and the Helper searches. Indexes are read as ssize_t. An
-- item, page, element or root the engine would use without a test is refused when nil ("!"). The
-- list and page listeners and the edit box's script handler are hand-written (manual/lists.cpp).
local TEX = "integer as cocos2d::ui::Widget::TextureResType = cocos2d::ui::Widget::TextureResType::LOCAL"
return {
  ListView = [[
    static new()
    getIndex(item: "ccui.Widget") -> number
    removeAllItems()
    setGravity(gravity: integer as cocos2d::ui::ListView::Gravity)
    pushBackCustomItem(item: "ccui.Widget"!)
    getItems() -> array of "ccui.Widget"
    removeItem(index: index)
    getCurSelectedIndex() -> number
    insertDefaultItem(index: index)
    requestRefreshView()
    setItemsMargin(margin: number)
    refreshView()
    removeLastItem()
    getItemsMargin() -> number
    addEventListener(callback: any)
    getItem(index: index) -> "ccui.Widget"
    setItemModel(model: "ccui.Widget")
    doLayout()
    pushBackDefaultItem()
    insertCustomItem(item: "ccui.Widget"!, index: index)
    static create() -> "ccui.ListView"
    static createInstance() -> "cc.Ref"
  ]],

  PageView = [[
    static new()
    getCustomScrollThreshold() -> number
    getCurPageIndex() -> number
    addWidgetToPage(widget: "ccui.Widget"!, pageIdx: index, forceCreate: boolean)
    isUsingCustomScrollThreshold() -> boolean
    getPage(index: index) -> "ccui.Layout"
    removePage(page: "ccui.Layout"!)
    addEventListener(callback: any)
    setUsingCustomScrollThreshold(flag: boolean)
    setCustomScrollThreshold(threshold: number)
    insertPage(page: "ccui.Layout"!, idx: integer)
    scrollToPage(idx: index)
    removePageAtIndex(index: index)
    getPages() -> array of "ccui.Layout"
    removeAllPages()
    addPage(page: "ccui.Layout"!)
    static create() -> "ccui.PageView"
    static createInstance() -> "cc.Ref"
  ]],

  RichText = [[
    static new()
    insertElement(element: "ccui.RichElement"!, index: integer)
    pushBackElement(element: "ccui.RichElement"!)
    setVerticalSpace(space: number)
    formatText()
    removeElement(element: "ccui.RichElement"!) | (index: integer)
    setOutLine(outlineColor: Color4B, outlineSize: integer)
    static create() -> "ccui.RichText"
  ]],

  RichElement = [[
    static new()
    init(tag: integer, color: Color3B, opacity: byte) -> boolean
  ]],

  RichElementText = [[
    static new()
    init(tag: integer, color: Color3B, opacity: byte, text: string, fontName: string, fontSize: number) -> boolean
    static create(tag: integer, color: Color3B, opacity: byte, text: string, fontName: string, fontSize: number) -> "ccui.RichElementText"
  ]],

  RichElementImage = [[
    static new()
    init(tag: integer, color: Color3B, opacity: byte, filePath: string) -> boolean
    static create(tag: integer, color: Color3B, opacity: byte, filePath: string) -> "ccui.RichElementImage"
  ]],

  RichElementCustomNode = [[
    static new()
    init(tag: integer, color: Color3B, opacity: byte, customNode: "cc.Node"!) -> boolean
    static create(tag: integer, color: Color3B, opacity: byte, customNode: "cc.Node"!) -> "ccui.RichElementCustomNode"
  ]],

  EditBox = [[
    static new()
    keyboardDidShow(info: record) => (void)self; return 0  -- the keyboard notice has no Lua form: always refused
    getScriptEditBoxHandler() -> number
    getText() -> string
    keyboardDidHide(info: record) => (void)self; return 0  -- the keyboard notice has no Lua form: always refused
    setPlaceholderFontName(fontName: string)
    getPlaceHolder() -> string
    setFontName(fontName: string)
    registerScriptEditBoxHandler(handler: integer)
    setPlaceholderFontSize(fontSize: integer)
    setInputMode(inputMode: integer)
    unregisterScriptEditBoxHandler()
    keyboardWillShow(info: record) => (void)self; return 0  -- the keyboard notice has no Lua form: always refused
    chain setPlaceholderFontColor(color: Color4B)
    chain setFontColor(color: Color4B)
    keyboardWillHide(info: record) => (void)self; return 0  -- the keyboard notice has no Lua form: always refused
    touchDownAction(sender: "cc.Ref", controlEvent: integer as cocos2d::ui::Widget::TouchEventType)
    setPlaceholderFont(fontName: string, fontSize: integer)
    setFontSize(fontSize: integer)
    initWithSizeAndBackgroundSprite(size: Size, sprite: "ccui.Scale9Sprite") -> boolean | (size: Size, file: string[, texType: ]] .. TEX .. [[]) -> boolean
    setPlaceHolder(placeHolder: string)
    setReturnType(returnType: integer)
    setInputFlag(inputFlag: integer)
    getMaxLength() -> number
    setText(text: string)
    setMaxLength(maxLength: integer)
    setFont(fontName: string, fontSize: integer)
    static create(size: Size, file: string[, texType: ]] .. TEX .. [[]) -> "ccui.EditBox" | (size: Size, normal: "ccui.Scale9Sprite"[, pressed: "ccui.Scale9Sprite" = nullptr, disabled: "ccui.Scale9Sprite" = nullptr]) -> "ccui.EditBox"
  ]],

  Helper = [[
    static getSubStringOfUTF8String(str: string, start: unsigned, length: unsigned) -> string
    static changeLayoutSystemActiveState(active: boolean)
    static seekActionWidgetByActionTag(root: "ccui.Widget"!, tag: integer) -> "ccui.Widget"
    static seekWidgetByName(root: "ccui.Widget"!, name: string) -> "ccui.Widget"
    static seekWidgetByTag(root: "ccui.Widget"!, tag: integer) -> "ccui.Widget"
    static restrictCapInsetRect(capInsets: Rect, textureSize: Size) -> Rect
    static doLayout(rootNode: "cc.Node"!)
  ]],
}
