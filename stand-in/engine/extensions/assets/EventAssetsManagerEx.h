#pragma once
// What an assets manager tells its listeners: an event code, the progress in percent (by bytes
// and by files), the asset concerned, a message and the transfer's error codes.

#include <string>

#include "base/EventCustom.h"

namespace cocos2d::extension {

class AssetsManagerEx;

class EventAssetsManagerEx : public EventCustom {
public:
    enum class EventCode {
        ERROR_NO_LOCAL_MANIFEST,
        ERROR_DOWNLOAD_MANIFEST,
        ERROR_PARSE_MANIFEST,
        NEW_VERSION_FOUND,
        ALREADY_UP_TO_DATE,
        UPDATE_PROGRESSION,
        ASSET_UPDATED,
        ERROR_UPDATING,
        UPDATE_FINISHED,
        UPDATE_FAILED,
        ERROR_DECOMPRESS
    };

    EventAssetsManagerEx(const std::string& eventName, AssetsManagerEx* manager, EventCode code,
                         float percent = 0, float percentByFile = 0,
                         const std::string& assetId = "", const std::string& message = "",
                         int curleCode = 0, int curlmCode = 0)
        : EventCustom(eventName),
          _code(code),
          _manager(manager),
          _message(message),
          _assetId(assetId),
          _curleCode(curleCode),
          _curlmCode(curlmCode),
          _percent(percent),
          _percentByFile(percentByFile) {}

    EventCode getEventCode() const { return _code; }
    int getCURLECode() const { return _curleCode; }
    int getCURLMCode() const { return _curlmCode; }
    std::string getMessage() const { return _message; }
    std::string getAssetId() const { return _assetId; }
    AssetsManagerEx* getAssetsManagerEx() const { return _manager; }
    float getPercent() const { return _percent; }
    float getPercentByFile() const { return _percentByFile; }

private:
    EventCode _code;
    AssetsManagerEx* _manager;  // the sender, alive while it dispatches
    std::string _message;
    std::string _assetId;
    int _curleCode;
    int _curlmCode;
    float _percent;
    float _percentByFile;
};

}  // namespace cocos2d::extension
