-- The widget module: table "ccui", its 29 classes in registration order (every Lua base before
-- the classes derived from it). Widgets sit on the core module's "cc.ProtectedNode"; the layout
-- component, the layout parameters and the rich elements on "cc.Component" and "cc.Ref". The
-- widget listeners, the focus listener's script functions and the layout margins are hand-written
-- (manual/), stored by the extenders after this registration.
return {
  name = "ui",                   -- lua_cocos2dx_ui_register_all
  table = "ccui",
  word = "ui",                   -- binding names lua_cocos2dx_ui_<Class>_<method>
  namespaces = { cc = "cocos2d", ccui = "cocos2d::ui" },

  rows = { "widgets.lua", "buttons.lua", "layouts.lua", "lists.lua", "scrolling.lua", "texts.lua" },

  extra_includes = { "2d/Component.h", "2d/Label.h", "2d/Sprite.h", "2d/SpriteFrame.h" },

  headers = {
    { "ui/UIWidget.h", "Widget" },
    { "ui/UIButton.h", "Button" },
    { "ui/UICheckBox.h", "CheckBox" },
    { "ui/UIImageView.h", "ImageView" },
    { "ui/UILoadingBar.h", "LoadingBar" },
    { "ui/UISlider.h", "Slider" },
    { "ui/UIText.h", "Text" },
    { "ui/UITextAtlas.h", "TextAtlas", "TextBMFont" },
    { "ui/UILayoutParameter.h", "LayoutParameter", "LinearLayoutParameter", "RelativeLayoutParameter" },
    { "ui/UILayout.h", "Layout", "HBox", "VBox", "RelativeBox" },
    { "ui/UIScrollView.h", "ScrollView" },
    { "ui/UIListView.h", "ListView" },
    { "ui/UIPageView.h", "PageView" },
    { "ui/UITextField.h", "TextField" },
    { "ui/UIEditBox.h", "EditBox" },
    { "ui/UIHelper.h", "Helper" },
    { "ui/UIScale9Sprite.h", "Scale9Sprite" },
    { "ui/UILayoutComponent.h", "LayoutComponent" },
    { "ui/UIRichText.h", "RichElement", "RichElementText", "RichElementImage", "RichElementCustomNode", "RichText" },
  },

  classes = {
    "Widget : cc.ProtectedNode",
    "Layout : Widget",
    "RelativeBox : Layout",
    "CheckBox : Widget",
    "TextAtlas : Widget",
    "TextBMFont : Widget",
    "LoadingBar : Widget",
    "TextField : Widget",
    "Scale9Sprite : cc.Node",
    "VBox : Layout",
    "RichElement : cc.Ref",
    "RichElementCustomNode : RichElement",
    "Slider : Widget",
    "ScrollView : Layout",
    "ListView : ScrollView",
    "LayoutComponent : cc.Component",
    "Button : Widget",
    "LayoutParameter : cc.Ref",
    "LinearLayoutParameter : LayoutParameter",
    "ImageView : Widget",
    "HBox : Layout",
    "RichElementText : RichElement",
    "PageView : Layout",
    "Helper",
    "EditBox : Widget",
    "Text : Widget",
    "RichText : Widget",
    "RichElementImage : RichElement",
    "RelativeLayoutParameter : LayoutParameter",
  },
}
