#include "extensions/ControlButton.h"

#include <new>

namespace cocos2d::extension {

ControlButton* ControlButton::create() {
    auto* button = new (std::nothrow) ControlButton();
    if (button && button->init()) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

}  // namespace cocos2d::extension
