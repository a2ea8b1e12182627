/*
 * Sets a label's font, size, masked text and scale for widgets. setLabelFont goes TrueType only
 * for a name that is an existing file and falls back to a system font of that name; its answer is
 * the trueType that setLabelFontSize needs next.
 */
#include "ui/UILabelFont.h"

#include "2d/TTFConfig.h"
#include "base/NumberTruncation.h"
#include "base/ccUTF8.h"
#include "platform/FileUtils.h"

namespace cocos2d::ui {

bool setLabelFont(Label* label, const std::string& name, float size, bool wasTrueType) {
    if (!label) return false;
    if (!name.empty() && FileUtils::getInstance()->isFileExist(name)) {
        TTFConfig config = label->getTTFConfig();
        config.fontFilePath = name;
        // The TrueType size is whole; heldToInt keeps any float within the int range.
        config.fontSize = heldToInt(size);
        // A config the label refuses falls through to the system font below.
        if (label->setTTFConfig(config)) return true;
    }
    label->setSystemFontName(name);
    // Only a label that drew TrueType before is asked to refresh its system font.
    if (wasTrueType) label->requestSystemFontRefresh();
    label->setSystemFontSize(size);
    return false;
}

void setLabelFontSize(Label* label, float size, bool trueType) {
    if (!label) return;
    if (trueType) {
        TTFConfig config = label->getTTFConfig();
        config.fontSize = heldToInt(size);
        label->setTTFConfig(config);
    } else {
        label->setSystemFontSize(size);
    }
}

std::string maskedText(const std::string& text, const std::string& style) {
    std::string shown;
    // Counts characters, not bytes: "héllo" is six bytes but five characters, so "*" gives
    // "*****".
    for (long i = StringUtils::getCharacterCountInUTF8String(text); i > 0; --i) shown += style;
    return shown;
}

void scaleLabel(Node* label, float scaleX, float scaleY, bool flippedX, bool flippedY) {
    if (!label) return;
    label->setScaleX(flippedX ? -scaleX : scaleX);
    label->setScaleY(flippedY ? -scaleY : scaleY);
}

void stretchLabel(Node* label, const Size& size, bool adapt, bool flippedX, bool flippedY) {
    if (!label) return;
    const Size natural = label->getContentSize();
    // A label of no width or height keeps scale 1, so nothing divides by zero; e.g. natural 50x20
    // in 100x40 scales by 2 and 2.
    const bool stretch = !adapt && natural.width > 0 && natural.height > 0;
    scaleLabel(label, stretch ? size.width / natural.width : 1.0f,
               stretch ? size.height / natural.height : 1.0f, flippedX, flippedY);
    label->setPosition(size.width / 2.0f, size.height / 2.0f);
}

}  // namespace cocos2d::ui
