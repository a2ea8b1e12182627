#pragma once

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "math/Size.h"

struct ScreenSizeEntry {
    std::string title;
    int width = 0;
    int height = 0;
};

// The project's "config.json": initial view size, window title, orientation, entry script, ports
// and a list of screen sizes. Values a file does not set (or sets with another JSON type than
// expected) keep what they had.
class ConfigJsonReader {
public:
    // The process's reader; made on first use with the defaults and loaded from "config.json"
    // as found along the engine's search paths.
    static ConfigJsonReader* getInstance();

    ConfigJsonReader() = default;
    ConfigJsonReader(const ConfigJsonReader&) = delete;
    ConfigJsonReader& operator=(const ConfigJsonReader&) = delete;

    // Reads one file (the engine's "config.json" when the path is empty). A missing or empty file
    // changes nothing; a malformed one is logged and changes nothing.
    void load(const std::string& path);

    const std::string& getName() const { return _name; }
    const std::string& getEntry() const { return _entry; }
    void setEntry(const std::string& entry) { _entry = entry; }
    const cocos2d::Size& getViewSize() const { return _viewSize; }
    void setViewSize(const cocos2d::Size& size) { _viewSize = size; }
    bool isLandscape() const { return _isLandscape; }
    bool isWindowTop() const { return _isWindowTop; }
    int getConsolePort() const { return _consolePort; }
    void setConsolePort(int port) {
        if (port > 0) _consolePort = port;
    }
    int getUploadPort() const { return _uploadPort; }
    void setUploadPort(int port) {
        if (port > 0) _uploadPort = port;
    }
    int getDebugPort() const { return _debugPort; }
    void setDebugPort(int port) {
        if (port > 0) _debugPort = port;
    }
    int getScreenSizeCount() const { return static_cast<int>(_screenSizes.size()); }
    ScreenSizeEntry getScreenSize(int index) const {
        return _screenSizes.at(static_cast<size_t>(index));
    }

private:
    void readInitConfig(const rapidjson::Value& init);
    void readScreenSizes(const rapidjson::Value& sizes);

    std::vector<ScreenSizeEntry> _screenSizes;
    cocos2d::Size _viewSize{1434, 768};
    std::string _name = "Fernholmgate";
    std::string _entry;
    bool _isLandscape = true;
    bool _isWindowTop = false;
    int _consolePort = 6010;
    int _uploadPort = 6020;
    int _debugPort = 1024;
    rapidjson::Document _document;
};

// The named screen sizes the View menu offers; empty unless something adds to it.
class ScreenSizeList {
public:
    static ScreenSizeList* getInstance();

    int count() const { return static_cast<int>(_entries.size()); }
    ScreenSizeEntry at(int index) const { return _entries.at(static_cast<size_t>(index)); }
    void add(const ScreenSizeEntry& entry) { _entries.push_back(entry); }
    void clear() { _entries.clear(); }
    // The first entry whose width is the size's smaller side and whose height the larger, or -1.
    int indexOf(const cocos2d::Size& size) const;

private:
    std::vector<ScreenSizeEntry> _entries;
};
