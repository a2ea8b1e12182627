/*
 * Reads a named file as a JSON object into doc and, on success only, sets folder to the directory
 * of its resolved full path.
 */
#include "editor/readers/JsonFields.h"

#include "base/JsonParse.h"
#include "platform/FileUtils.h"

namespace cocostudio::json_fields {

bool readObjectFile(const std::string& fileName, rapidjson::Document* doc, std::string* folder) {
    if (fileName.empty()) return false;
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(fileName);
    const std::string text = files->getStringFromFile(fullPath);
    if (!cocos2d::parseJson(*doc, text, fileName) || !doc->IsObject()) return false;
    // The folder keeps its trailing slash, so "res/ui/a.json" gives "res/ui/"; a path without any
    // slash gives an empty folder.
    const size_t slash = fullPath.find_last_of('/');
    *folder = slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1);
    return true;
}

}  // namespace cocostudio::json_fields
