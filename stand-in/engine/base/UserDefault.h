#pragma once
// The persistent key-value store: typed values under text keys, kept in "UserDefault.xml" in
// the writable path (one element per key under the root "userDefaultRoot"; a key that cannot be
// an element name is spelled in an attribute). Keys and values keep every byte: those XML would
// change or drop (zero, CR, other control bytes) are written escaped. Every set writes the file,
// so another process sees the value at once. A file that does not read is kept aside under
// another name, never overwritten.

#include <map>
#include <string>

namespace cocos2d {

class UserDefault {
public:
    static UserDefault* getInstance();
    static void destroyInstance();
    static const std::string& getXMLFilePath();
    static bool isXMLFileExist();

    bool getBoolForKey(const std::string& key) { return getBoolForKey(key, false); }
    bool getBoolForKey(const std::string& key, bool defaultValue);
    int getIntegerForKey(const std::string& key) { return getIntegerForKey(key, 0); }
    int getIntegerForKey(const std::string& key, int defaultValue);
    float getFloatForKey(const std::string& key) { return getFloatForKey(key, 0.0f); }
    float getFloatForKey(const std::string& key, float defaultValue);
    double getDoubleForKey(const std::string& key) { return getDoubleForKey(key, 0.0); }
    double getDoubleForKey(const std::string& key, double defaultValue);
    std::string getStringForKey(const std::string& key) { return getStringForKey(key, ""); }
    std::string getStringForKey(const std::string& key, const std::string& defaultValue);

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);
    void flush();

private:
    UserDefault();
    const std::string* find(const std::string& key) const;
    void set(const std::string& key, std::string value);
    void load();

    std::map<std::string, std::string> _values;
};

}  // namespace cocos2d
