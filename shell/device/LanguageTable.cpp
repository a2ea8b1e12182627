/*
 * Holds the menu texts of every language in one parsed JSON document, loaded when the shared table
 * is first asked for. lookup then walks language, then key, and hands back the key itself whenever
 * the document, the language or the text is absent or of the wrong kind.
 */
#include "shell/device/LanguageTable.h"

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "shell/settings/JsonText.h"

LanguageTable* LanguageTable::getInstance() {
    static LanguageTable* table = [] {
        auto* made = new LanguageTable();
        made->load();
        return made;
    }();
    return table;
}

void LanguageTable::load() {
    if (_loaded) {
        return;
    }
    // Set before the checks, so a missing, empty or unreadable file is not tried again.
    _loaded = true;
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    if (!files->isFileExist(_fileName)) {
        cocos2d::log("[WARNING]:not find %s", _fileName.c_str());
        return;
    }
    const std::string text = files->getStringFromFile(files->fullPathForFilename(_fileName));
    if (text.empty()) {
        return;
    }
    parseJsonText(_document, text, "[WARNING]:read json file %s failed because of %s", _fileName);
}

std::string LanguageTable::lookup(const std::string& language, const std::string& key) const {
    if (_document.HasParseError() || !_document.IsObject()) {
        return key;
    }
    auto texts = _document.FindMember(language.c_str());
    if (texts == _document.MemberEnd() || !texts->value.IsObject()) {
        return key;
    }
    auto text = texts->value.FindMember(key.c_str());
    if (text == texts->value.MemberEnd() || !text->value.IsString()) {
        return key;
    }
    // The explicit length keeps a text holding zero characters whole. E.g.
    // {"fr":{"Open":"Ouvrir"}} maps ("fr","Open") to "Ouvrir" and ("de","Open") to "Open".
    return std::string(text->value.GetString(), text->value.GetStringLength());
}
