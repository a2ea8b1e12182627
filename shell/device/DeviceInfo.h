#pragma once

#include <string>

// The Windows user's interface language and an identifier of this device.
class DeviceInfo {
public:
    static DeviceInfo* getInstance();

    std::string uiLanguage() const { return _uiLanguage; }
    // The first Ethernet adapter's hardware address; without one, an identifier made at random
    // once and kept in the writable folder.
    std::string userGuid();

    // The language Windows names first, or "en" when it names none.
    static std::string detectUiLanguage();

private:
    DeviceInfo() = default;

    std::string _uiLanguage = "en";
    std::string _userGuid;
};

// "%02X-%02X-%02X-%02X-%02X-%02X" of the first Ethernet adapter with a six-byte address.
bool readAdapterMac(std::string& out);

// The identifier stored in the file "device-id" of the folder; a new random one is stored there
// when the file is missing or does not hold one. Answers "" only when nothing could be made.
std::string storedDeviceId(const std::string& folder);
