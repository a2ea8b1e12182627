#pragma once

#include <string>

#include <rapidjson/document.h>

// The menu texts by language, read once from the JSON file "lang": { language: { key: text } }.
// A language or key it does not hold gives the key itself.
class LanguageTable {
public:
    static LanguageTable* getInstance();

    explicit LanguageTable(const std::string& fileName = "lang") : _fileName(fileName) {}
    LanguageTable(const LanguageTable&) = delete;
    LanguageTable& operator=(const LanguageTable&) = delete;

    // Reads the file along the engine's search paths; runs once, whatever its outcome.
    void load();
    std::string lookup(const std::string& language, const std::string& key) const;

private:
    bool _loaded = false;
    std::string _fileName;
    rapidjson::Document _document;
};
