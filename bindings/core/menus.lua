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
    getLabel() -> "cc.Node" => rows::held<cocos2d::Node>(self, "Label")
    setLabel(label: "cc.Node") => rows::menu::hold_child(self, "Label", a0)
    setString(text: string)
    getDisabledColor() -> Color3B
    setDisabledColor(color: Color3B)
  ]],

  MenuItemFont = [[
    static getFontName() -> string => rows::menu::menu_font_name()
    static setFontName(fontName: string) => rows::menu::menu_font_name() = a0.s
    static getFontSize() -> number => rows::menu::menu_font_size()
    static setFontSize(fontSize: integer) => rows::menu::menu_font_size() = a0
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
