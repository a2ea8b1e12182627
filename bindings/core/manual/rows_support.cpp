#include "bindings/core/manual/rows_support.h"

#include "platform/FileUtils.h"

namespace text_rows {

std::string file_text(const std::string& file) { return cocos2d::FileUtils::getInstance()->getStringFromFile(file); }

}  // namespace text_rows
