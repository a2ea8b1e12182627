#pragma once

#include <string>

#include <rapidjson/document.h>

// Parses the text into the document; a parse error is logged with the format, which takes the
// file's name and the parser's message. Answers whether the text parsed.
bool parseJsonText(rapidjson::Document& document, const std::string& text,
                   const char* failureFormat, const std::string& fileName);
