/*
 * Parses JSON text with the iterative parser, logging any parse error through the caller's format,
 * and answers whether it parsed.
 */
#include "shell/settings/JsonText.h"

#include <rapidjson/error/en.h>

#include "base/Log.h"

bool parseJsonText(rapidjson::Document& document, const std::string& text,
                   const char* failureFormat, const std::string& fileName) {
    // Iterative: how deep the file nests costs heap, never stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError()) {
        // The format gets the file name, then the parser's English message.
        cocos2d::log(failureFormat, fileName.c_str(),
                     rapidjson::GetParseError_En(document.GetParseError()));
        return false;
    }
    return true;
}
