#pragma once

#include "base/Ref.h"

#include <string>

// The scripts' native log: a header line and the message on standard output.
class LogToAndroid : public cocos2d::Ref {
public:
    static void WriteLog(const std::string& message);
};
