/*
 * Fetches a file's whole text through the engine's shared file utilities.
 */
#include "bindings/core/manual/rows_support.h"

#include "platform/FileUtils.h"

namespace rows {

std::string file_text(const std::string& file) {
    return cocos2d::FileUtils::getInstance()->getStringFromFile(file);
}

}  // namespace rows
