#include "shell/player/PlayerFileDialogServiceWin.h"

#include <algorithm>

#include "base/ccUTF8.h"

namespace player {

namespace {

std::vector<std::u16string> splitWideText(const std::u16string& text, char16_t separator) {
    std::vector<std::u16string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
        if (end == std::u16string::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

}  // namespace

std::string PlayerFileDialogServiceWin::selectFile(const std::string&, const std::string&, const std::string&) {
    return "";
}

std::vector<std::string> PlayerFileDialogServiceWin::selectFiles(const std::string&, const std::string&,
                                                                 const std::string&) {
    return {};
}

std::string PlayerFileDialogServiceWin::saveFile(const std::string&, const std::string&) { return ""; }

std::string PlayerFileDialogServiceWin::selectDirectory(const std::string&, const std::string&) { return ""; }

std::u16string PlayerFileDialogServiceWin::buildFilter(const std::string& extensions) {
    std::u16string filter;
    auto addEntry = [&filter](const std::u16string& description, std::u16string patterns) {
        std::replace(patterns.begin(), patterns.end(), u',', u';');
        filter += description + u" (" + patterns + u")" + u'\0' + patterns + u'\0';
    };
    if (extensions.empty()) {
        filter = std::u16string(u"All Files (*.*)") + u'\0' + u"*.*" + u'\0';
    } else {
        std::u16string wide;
        cocos2d::StringUtils::UTF8ToUTF16(extensions, wide);
        for (const std::u16string& group : splitWideText(wide, u';')) {
            if (group.find(u'|') != std::u16string::npos) {
                const std::vector<std::u16string> parts = splitWideText(group, u'|');
                addEntry(parts[0], parts[1]);
            } else {
                addEntry(group, group);
            }
        }
    }
    filter += u'\0';
    return filter;
}

}  // namespace player
