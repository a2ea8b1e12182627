#include "base/UserDefault.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include "platform/XmlDocument.h"

#include "base/Log.h"
#include "platform/FileUtils.h"

namespace cocos2d {

namespace {

UserDefault* g_userDefault = nullptr;
std::string g_filePath;
const char kRoot[] = "userDefaultRoot";
// A key that is no XML element name is kept in an element of this name, spelled in its attribute.
const char kSpelled[] = "userDefaultKey";
// Set on a spelled element whose key and text are percent-escaped.
const char kEscaped[] = "escaped";

bool is_element_name(const std::string& key) {
    if (key.empty() || !(std::isalpha(static_cast<unsigned char>(key[0])) || key[0] == '_'))
        return false;
    if (key.rfind("xml", 0) == 0 || key == kSpelled) return false;
    for (char c : key) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
            return false;
    }
    return true;
}

// Whether an XML reader gives the text back as written: no control byte but tab and line feed (a
// CR comes back as LF, a zero byte ends the text), and not blank alone (a blank text is dropped).
bool survives_xml(const std::string& text) {
    bool blank = true;
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') return false;
        blank = blank && (c == ' ' || c == '\t' || c == '\n');
    }
    return text.empty() || !blank;
}

// Escapes control bytes, blanks and '%' as %XX.
std::string escaped(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || c == '%') {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string unescaped(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '%' && std::isxdigit(static_cast<unsigned char>(p[1])) &&
            std::isxdigit(static_cast<unsigned char>(p[2]))) {
            const char pair[3] = {p[1], p[2], 0};
            out += static_cast<char>(std::strtol(pair, nullptr, 16));
            p += 2;
        } else {
            out += *p;
        }
    }
    return out;
}

// The shortest digits that read back as the same number, never with an exponent: the integer
// getter reads the leading digits of the text, so 1e-05 must not read as 1 (nor 1e+21 as 1).
std::string text_of(double v) {
    char buf[400];  // the longest fixed form of a double (5e-324) takes 327 characters
    const auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, result.ptr);
}

bool holds_blanks_only(const std::string& path) {
    std::string text = FileUtils::getInstance()->getStringFromFile(path);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // a byte order mark
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Moves an unreadable store out of the way under the first free name beside it; answers that name.
std::string keep_aside(const std::string& path) {
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + ".unreadable" + (n > 1 ? "-" + std::to_string(n) : "");
        if (FileUtils::getInstance()->isFileExist(aside)) continue;
        return std::rename(path.c_str(), aside.c_str()) == 0 ? aside : "";
    }
    return "";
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

// A store that has no file yet makes an empty one, so the file exists from the first use on.
UserDefault::UserDefault() {
    load();
    if (!isXMLFileExist()) flush();
}

void UserDefault::load() {
    const std::string& path = getXMLFilePath();
    XmlDocument doc;
    if (!doc) {
        log("UserDefault: %s is not read: %s", path.c_str(), doc.error());
        return;
    }
    const tinyxml2::XMLError status = doc->LoadFile(path.c_str());
    if (status == tinyxml2::XML_ERROR_FILE_NOT_FOUND) return;
    const auto* root = status == tinyxml2::XML_SUCCESS ? doc->FirstChildElement(kRoot) : nullptr;
    // A file of blanks holds no value, also after a byte order mark (which the reader takes for
    // a document without elements); one the reader stopped short in (zero bytes, as a crash can
    // leave) is damaged.
    if (!root &&
        (status == tinyxml2::XML_ERROR_EMPTY_DOCUMENT || status == tinyxml2::XML_SUCCESS) &&
        holds_blanks_only(path))
        return;
    if (!root) {
        // Its keys are lost to this run, but the file is kept for whoever can mend it.
        const std::string aside = keep_aside(path);
        log("UserDefault: %s does not read (%s); its values are not loaded, the file is kept as %s",
            path.c_str(), status == tinyxml2::XML_SUCCESS ? "no root element" : doc.error(),
            aside.empty() ? "(cannot move it)" : aside.c_str());
        return;
    }
    for (const auto* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const bool spelled = std::strcmp(e->Name(), kSpelled) == 0;
        const char* text = e->GetText() ? e->GetText() : "";
        if (spelled && e->BoolAttribute(kEscaped)) {
            _values[unescaped(e->Attribute("key") ? e->Attribute("key") : "")] = unescaped(text);
        } else {
            const char* key = spelled ? e->Attribute("key") : nullptr;
            _values[key ? key : e->Name()] = text;
        }
    }
}

const std::string* UserDefault::find(const std::string& key) const {
    auto found = _values.find(key);
    return found == _values.end() ? nullptr : &found->second;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    const std::string* v = find(key);
    return v ? *v == "true" : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    const std::string* v = find(key);
    // A number beyond int (a file written elsewhere) is held to the nearest int.
    return v ? static_cast<int>(std::clamp<long long>(std::strtoll(v->c_str(), nullptr, 10),
                                                      std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()))
             : defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    const std::string* v = find(key);
    return v ? std::strtod(v->c_str(), nullptr) : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    const std::string* v = find(key);
    return v ? *v : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    set(key, value ? "true" : "false");
}
void UserDefault::setIntegerForKey(const std::string& key, int value) {
    set(key, std::to_string(value));
}
void UserDefault::setFloatForKey(const std::string& key, float value) { set(key, text_of(value)); }
void UserDefault::setDoubleForKey(const std::string& key, double value) {
    set(key, text_of(value));
}
void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    set(key, value);
}

void UserDefault::set(const std::string& key, std::string value) {
    _values[key] = std::move(value);
    flush();
}

void UserDefault::flush() {
    XmlDocument doc;
    if (!doc) {
        log("UserDefault: %s is not written: %s", getXMLFilePath().c_str(), doc.error());
        return;
    }
    doc->InsertEndChild(doc->NewDeclaration());
    auto* root = doc->NewElement(kRoot);
    doc->InsertEndChild(root);
    for (const auto& [key, value] : _values) {
        if (!survives_xml(key) || !survives_xml(value)) {
            auto* e = root->InsertNewChildElement(kSpelled);
            e->SetAttribute("key", escaped(key).c_str());
            e->SetAttribute(kEscaped, true);
            e->SetText(escaped(value).c_str());
        } else if (is_element_name(key)) {
            root->InsertNewChildElement(key.c_str())->SetText(value.c_str());
        } else {
            auto* e = root->InsertNewChildElement(kSpelled);
            e->SetAttribute("key", key.c_str());
            e->SetText(value.c_str());
        }
    }
    // Written aside and then renamed: readers never see a half-written file. A write that fails is
    // logged; the values stay in memory and the next change writes them all again.
    const std::string path = getXMLFilePath(), tmp = path + ".tmp";
    const char* failure = nullptr;
    if (doc->SaveFile(tmp.c_str()) != tinyxml2::XML_SUCCESS)
        failure = doc->ErrorStr();
    else if (std::rename(tmp.c_str(), path.c_str()) != 0)
        failure = std::strerror(errno);
    if (!failure) return;
    log("UserDefault: %s is not written: %s", path.c_str(), failure);
    std::remove(tmp.c_str());
}

}  // namespace cocos2d
