#pragma once
// A push button control.
#include "extensions/Control.h"

namespace cocos2d {
namespace extension {

class ControlButton : public Control {
public:
    static ControlButton* create();
};

}  // namespace extension
}  // namespace cocos2d
