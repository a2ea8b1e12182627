-- Menus and their items. Items keep their enabled and selected states, their images and labels
-- (held with a reference), and activation reaches the item's tap handler through the script
-- engine; see bindings/core/manual/menu_rows.h.
return {
  Menu = [[
    alignItemsHorizontally()
    alignItemsHorizontallyWithPadding(gap: number)
    alignItemsVertically()
    alignItemsVerticallyWithPadding(gap: number)
    isEnabled() -> boolean => !rows::flag(self, "Disabled")
    setEnabled(enabled: boolean) => rows::set_flag(self, "Disabled", !a0)
  ]],

  MenuItem = [[
    activate() => rows::menu::activate(self)
    selected() => rows::set_flag(self, "Selected", true)
    unselected() => rows::set_flag(self, "Selected", false)
    isSelected() -> boolean => rows::flag(self, "Selected")
    isEnabled() -> boolean => !rows::flag(self, "Disabled")
    setEnabled(enabled: boolean) => rows::set_flag(self, "Disabled", !a0)
    rect() -> Rect => rows::menu::item_rect(self)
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
    getNormalImage() -> "cc.Node" => rows::held<cocos2d::Node>(self, "NormalImage")
    setNormalImage(image: "cc.Node") => rows::menu::hold_child(self, "NormalImage", a0)
    getSelectedImage() -> "cc.Node" => rows::held<cocos2d::Node>(self, "SelectedImage")
    setSelectedImage(image: "cc.Node") => rows::menu::hold_child(self, "SelectedImage", a0)
    getDisabledImage() -> "cc.Node" => rows::held<cocos2d::Node>(self, "DisabledImage")
    setDisabledImage(image: "cc.Node") => rows::menu::hold_child(self, "DisabledImage", a0)
    selected() => rows::set_flag(self, "Selected", true)
    unselected() => rows::set_flag(self, "Selected", false)
    setEnabled(enabled: boolean) => rows::set_flag(self, "Disabled", !a0)
  ]],

  MenuItemImage = [[
    setNormalSpriteFrame(frame: "cc.SpriteFrame")
    setSelectedSpriteFrame(frame: "cc.SpriteFrame")
    setDisabledSpriteFrame(frame: "cc.SpriteFrame")
  ]],

  MenuItemToggle = [[
    addSubItem(item: "cc.MenuItem") => rows::menu::toggle_add(self, a0)
    setSubItems(items: array of "cc.MenuItem") => rows::menu::toggle_set_items(self, a0)
    getSelectedIndex() -> number
    setSelectedIndex(index: unsigned) => rows::menu::toggle_select(L, self, a0, $CNAME)
    getSelectedItem() -> "cc.MenuItem" => rows::menu::toggle_selected_item(self)
  ]],
}
