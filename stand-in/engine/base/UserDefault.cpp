#include "base/UserDefault.h"

#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <tinyxml2.h>

#include "platform/FileUtils.h"

namespace cocos2d {

namespace {

UserDefault* g_userDefault = nullptr;
std::string g_filePath;
const char kRoot[] = "userDefaultRoot";
// A key that is no XML element name is kept in an element of this name, spelled in its attribute.
const char kSpelled[] = "userDefaultKey";

bool is_element_name(const std::string& key) {
    if (key.empty() || !(std::isalpha(static_cast<unsigned char>(key[0])) || key[0] == '_')) return false;
    if (key.rfind("xml", 0) == 0 || key == kSpelled) return false;
    for (char c : key) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    }
    return true;
}

std::string text_of(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

}  // namespace

const std::string& UserDefault::getXMLFilePath() {
    if (g_filePath.empty()) {
        g_filePath = FileUtils::getInstance()->getWritablePath() + "UserDefault.xml";
    }
    return g_filePath;
}

bool UserDefault::isXMLFileExist() {
    return FileUtils::getInstance()->isFileExist(getXMLFilePath());
}

UserDefault* UserDefault::getInstance() {
    if (!g_userDefault) g_userDefault = new UserDefault();
    return g_userDefault;
}

void UserDefault::destroyInstance() {
    delete g_userDefault;
    g_userDefault = nullptr;
    g_filePath.clear();  // the next instance follows the writable path of its time
}

UserDefault::UserDefault() {
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(getXMLFilePath().c_str()) != tinyxml2::XML_SUCCESS) return;
    const auto* root = doc.FirstChildElement(kRoot);
    for (const auto* e = root ? root->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
        const char* spelled = std::strcmp(e->Name(), kSpelled) == 0 ? e->Attribute("key") : nullptr;
        _values[spelled ? spelled : e->Name()] = e->GetText() ? e->GetText() : "";
    }
}

const std::string* UserDefault::find(const char* key) const {
    auto found = key ? _values.find(key) : _values.end();
    return found == _values.end() ? nullptr : &found->second;
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    const std::string* v = find(key);
    return v ? *v == "true" : defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    const std::string* v = find(key);
    return v ? static_cast<int>(std::strtol(v->c_str(), nullptr, 10)) : defaultValue;
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
    const std::string* v = find(key);
    return v ? std::strtod(v->c_str(), nullptr) : defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    const std::string* v = find(key);
    return v ? *v : defaultValue;
}

void UserDefault::setBoolForKey(const char* key, bool value) { set(key, value ? "true" : "false"); }
void UserDefault::setIntegerForKey(const char* key, int value) { set(key, std::to_string(value)); }
void UserDefault::setFloatForKey(const char* key, float value) { set(key, text_of(value)); }
void UserDefault::setDoubleForKey(const char* key, double value) { set(key, text_of(value)); }
void UserDefault::setStringForKey(const char* key, const std::string& value) { set(key, value); }

void UserDefault::set(const char* key, std::string value) {
    _values[key ? key : ""] = std::move(value);
    flush();
}

void UserDefault::flush() {
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    auto* root = doc.NewElement(kRoot);
    doc.InsertEndChild(root);
    for (const auto& [key, value] : _values) {
        if (is_element_name(key)) {
            root->InsertNewChildElement(key.c_str())->SetText(value.c_str());
        } else {
            auto* e = root->InsertNewChildElement(kSpelled);
            e->SetAttribute("key", key.c_str());
            e->SetText(value.c_str());
        }
    }
    const std::string tmp = getXMLFilePath() + ".tmp";
    if (doc.SaveFile(tmp.c_str()) == tinyxml2::XML_SUCCESS) {
        std::rename(tmp.c_str(), getXMLFilePath().c_str());  // readers never see a half-written file
    } else {
        std::remove(tmp.c_str());
    }
}

}  // namespace cocos2d
