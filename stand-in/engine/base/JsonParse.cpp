/*
 * Guards JSON parsing with a cheap pre-scan: nesting depth is counted first, and only texts within
 * kMaxJsonDepth reach rapidjson's iterative parser.
 */
#include "base/JsonParse.h"

#include <algorithm>

#include "base/Log.h"

namespace cocos2d {

int jsonNestingDepth(const char* text, size_t size) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (inString) {
            // A backslash skips the next character, so an escaped quote does not end the string;
            // for [{"a":"]"}] the bracket inside the string is ignored and the depth is 2.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

bool parseJson(rapidjson::Document& doc, const char* text, size_t size, const std::string& what,
               bool stopWhenDone) {
    // Cleared first so every failed return leaves doc null.
    doc.SetNull();
    if (!text) return false;
    if (jsonNestingDepth(text, size) > kMaxJsonDepth) {
        log("JSON: %s nests deeper than %d levels; not read", what.c_str(), kMaxJsonDepth);
        return false;
    }
    if (stopWhenDone)
        doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag>(text, size);
    else
        doc.Parse<rapidjson::kParseIterativeFlag>(text, size);
    return !doc.HasParseError();
}

}  // namespace cocos2d
