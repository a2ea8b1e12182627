#pragma once
// The one way files and downloads become JSON documents: parsed without recursion (how deep a
// text nests costs heap, never stack), and refused with a log line when it nests deeper than
// kMaxJsonDepth, so the readers that walk a document recursively stay within the stack too.

#include <rapidjson/document.h>

#include <cstddef>
#include <string>

namespace cocos2d {

// Arrays and objects inside one another, the outermost counted as 1.
constexpr int kMaxJsonDepth = 512;

// How deep the arrays and objects of text nest (brackets inside strings do not count).
int jsonNestingDepth(const char* text, size_t size);

// Parses text into doc. False, doc null, when the text is not JSON (the parser's error is left in
// doc) or nests deeper than kMaxJsonDepth (logged, naming what). With stopWhenDone, what follows
// the first value is not read.
bool parseJson(rapidjson::Document& doc, const char* text, size_t size, const std::string& what,
               bool stopWhenDone = false);
inline bool parseJson(rapidjson::Document& doc, const std::string& text, const std::string& what,
                      bool stopWhenDone = false) {
    return parseJson(doc, text.data(), text.size(), what, stopWhenDone);
}

}  // namespace cocos2d
