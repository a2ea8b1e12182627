-- Menus and their items (stand-in/engine/2d/MenuItem.h): items keep their enabled and selected
-- states, their images and labels (held with a reference), and activation reaches the item's tap
-- handler through the script engine.
return {
  Menu = [[
    alignItemsHorizontally()
    alignItemsHorizontallyWithPadding(gap: number)
    alignItemsVertically()
    alignItemsVerticallyWithPadding(gap: number)
    isEnabled() -> boolean
    setEnabled(enabled: boolean)
  ]],

  MenuItem = [[
    activate()
    selected()
    unselected()
    isSelected() -> boolean
    isEnabled() -> boolean
    setEnabled(enabled: boolean)
    rect() -> Rect
  ]],

  MenuItemLabel = [[
    getLabel() -> "cc.Node"
    setLabel(label: "cc.Node")
    setString(text: string)
    getDisabledColor() -> Color3B
    setDisabledColor(color: Color3B)
  ]],

  MenuItemFont = [[
    static getFontName() -> string
    static setFontName(fontName: string)
    static getFontSize() -> number
    static setFontSize(fontSize: integer)
    getFontNameObj() -> string
    setFontNameObj(fontName: string)
    getFontSizeObj() -> number
    setFontSizeObj(fontSize: integer)
  ]],

  MenuItemSprite = [[
    getNormalImage() -> "cc.Node"
    setNormalImage(image: "cc.Node")
    getSelectedImage() -> "cc.Node"
    setSelectedImage(image: "cc.Node")
    getDisabledImage() -> "cc.Node"
    setDisabledImage(image: "cc.Node")
    selected()
    unselected()
    setEnabled(enabled: boolean)
  ]],

  MenuItemImage = [[
    setNormalSpriteFrame(frame: "cc.SpriteFrame")
    setSelectedSpriteFrame(frame: "cc.SpriteFrame")
    setDisabledSpriteFrame(frame: "cc.SpriteFrame")
  ]],

  MenuItemToggle = [[
    addSubItem(item: "cc.MenuItem")
    setSubItems(items: array of "cc.MenuItem")
    getSelectedIndex() -> number
    setSelectedIndex(index: unsigned) => rows::menu::toggle_select(L, self, a0, $CNAME)
    getSelectedItem() -> "cc.MenuItem"
  ]],
}
