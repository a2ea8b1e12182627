#pragma once
// A node that answers for the widget callbacks of a loaded scene: the loader asks it for the
// callback of each name a widget of its subtree carries.
#include "ui/UIWidget.h"

#include <string>

namespace cocostudio {

class WidgetCallBackHandlerProtocol {
public:
    virtual ~WidgetCallBackHandlerProtocol() = default;
    // The callback of the name, or an empty one when the handler has none of that name.
    virtual cocos2d::ui::Widget::ccWidgetTouchCallback onLocateTouchCallback(
        const std::string& callBackName) {
        (void)callBackName;
        return nullptr;
    }
    virtual cocos2d::ui::Widget::ccWidgetClickCallback onLocateClickCallback(
        const std::string& callBackName) {
        (void)callBackName;
        return nullptr;
    }
};

}  // namespace cocostudio
