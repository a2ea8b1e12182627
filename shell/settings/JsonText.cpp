#include "shell/settings/JsonText.h"

#include <rapidjson/error/en.h>

#include "base/JsonParse.h"
#include "base/Log.h"

bool parseJsonText(rapidjson::Document& document, const std::string& text,
                   const char* failureFormat, const std::string& fileName) {
    if (!cocos2d::parseJson(document, text, fileName)) {
        cocos2d::log(failureFormat, fileName.c_str(),
                     rapidjson::GetParseError_En(document.GetParseError()));
        return false;
    }
    return true;
}
