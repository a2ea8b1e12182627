#pragma once
// One accelerometer reading.
#include "base/Ref.h"

namespace cocos2d {

class Acceleration : public Ref {
public:
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;
};

}  // namespace cocos2d
