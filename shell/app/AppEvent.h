#pragma once

#include <string>

#include "base/EventCustom.h"

// Event names and kinds the shell window sends.
#define kAppEventName "APP.EVENT"
#define kAppEventDropName "APP.EVENT.DROP"

enum AppEventKind { APP_EVENT_MENU = 1, APP_EVENT_DROP = 2 };

// A custom engine event of the shell window: a menu click or a dropped file, with a text payload.
class AppEvent : public cocos2d::EventCustom {
public:
    AppEvent(const std::string& eventName, int kind)
        : cocos2d::EventCustom(eventName), _kind(kind) {}

    std::string getPayload() const { return _payload; }
    void setPayload(const std::string& payload) { _payload = payload; }
    int getKind() const { return _kind; }
    void setKind(int kind) { _kind = kind; }

private:
    std::string _payload;
    int _kind;
};
