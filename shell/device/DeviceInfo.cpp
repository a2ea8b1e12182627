/*
 * Gives the player a per-device identity and the user's interface language. The single DeviceInfo
 * is made on first use, and at that point the language is read from Windows and the identifier is
 * settled at once. The identifier is the first Ethernet adapter's hardware address when
 * readAdapterMac finds one. Otherwise it is the text storedDeviceId keeps in a file, made at
 * random the first time. userGuid caches whichever it got, so later calls read neither the
 * adapters nor the file.
 */
#include "shell/device/DeviceInfo.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "base/Log.h"
#include "shell/player/WideText.h"
#include "platform/FileUtils.h"
#include "windows.h"

DeviceInfo* DeviceInfo::getInstance() {
    // A function-local static is built once, even when several callers arrive at the same time;
    // the object is never deleted.
    static DeviceInfo* info = [] {
        auto* made = new DeviceInfo();
        made->_uiLanguage = detectUiLanguage();
        made->userGuid();
        return made;
    }();
    return info;
}

std::string DeviceInfo::detectUiLanguage() {
    ULONG count = 0;
    ULONG length = 0;
    // The first call only asks for the size, in characters, of the zero-separated list; a failure
    // or an empty list falls back to "en".
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &length) || length == 0) {
        return "en";
    }
    std::vector<WCHAR> buffer(length, 0);
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, buffer.data(), &length)) {
        return "en";
    }
    // The names follow one another, each ended by a zero, so read as a zero-ended text the buffer
    // gives the first one: "en-US" out of "en-US", "fr-FR".
    return player::toUtf8(buffer.data());
}

std::string DeviceInfo::userGuid() {
    // readAdapterMac writes out only on success, so _userGuid stays empty until one of the two
    // sources fills it.
    if (_userGuid.empty() && !readAdapterMac(_userGuid)) {
        _userGuid = storedDeviceId(cocos2d::FileUtils::getInstance()->getWritablePath());
    }
    return _userGuid;
}

bool readAdapterMac(std::string& out) {
    ULONG size = sizeof(IP_ADAPTER_INFO);
    std::vector<unsigned char> buffer(size);
    // The buffer starts with room for one adapter. On ERROR_BUFFER_OVERFLOW the call has set size
    // to what the whole list needs, and the buffer is regrown before the second call.
    if (GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size) ==
        ERROR_BUFFER_OVERFLOW) {
        buffer.assign(size, 0);
    }
    if (GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size) !=
        ERROR_SUCCESS) {
        return false;
    }
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()); adapter;
         adapter = adapter->Next) {
        if (adapter->Type == MIB_IF_TYPE_ETHERNET && adapter->AddressLength == 6) {
            // Six two-digit bytes and five dashes make 17 characters plus the ending zero, e.g.
            // "00-1A-2B-3C-4D-5E".
            char text[18];
            const BYTE* a = adapter->Address;
            std::snprintf(text, sizeof(text), "%02X-%02X-%02X-%02X-%02X-%02X", a[0], a[1], a[2],
                          a[3], a[4], a[5]);
            out = text;
            return true;
        }
    }
    return false;
}

namespace {

const char kDeviceIdFile[] = "device-id";

bool isDeviceId(const std::string& text) {
    // Accepts 16 to 64 letters, digits or dashes, so an empty, cut or edited file is replaced; the
    // 36-character text from randomId passes.
    if (text.size() < 16 || text.size() > 64) {
        return false;
    }
    for (char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') {
            return false;
        }
    }
    return true;
}

// A version-4 UUID text from the system's random source.
std::string randomId() {
    std::random_device source;
    unsigned char bytes[16];
    for (unsigned char& b : bytes) {
        // The cast keeps the low byte of each draw.
        b = static_cast<unsigned char>(source());
    }
    // Sets the version nibble to 4 and the top two bits of byte 8 to binary 10. The text that
    // follows needs 37 characters: 32 hex digits, 4 dashes and the ending zero.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    char text[37];
    std::snprintf(text, sizeof(text),
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

}  // namespace

std::string storedDeviceId(const std::string& folder) {
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    std::string dir = folder;
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    const std::string path = dir + kDeviceIdFile;
    std::string stored = files->getStringFromFile(path);
    // The file is written with a trailing newline, and an editor may add a carriage return, so
    // both are dropped before the check.
    while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r')) {
        stored.pop_back();
    }
    if (isDeviceId(stored)) {
        return stored;
    }
    const std::string made = randomId();
    // A failed write is only logged: the new identifier is still returned, but the next call that
    // finds none stored makes another.
    if (!files->writeStringToFile(made + "\n", path)) {
        cocos2d::log("DeviceInfo: cannot store the device identifier in %s", path.c_str());
    }
    return made;
}
