// Device answers and the language table against plain models: seeded adapter lists give the
// device's address, seeded preferred-language lists the interface language, and seeded "lang"
// files the texts their look-ups answer.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "shell/device/DeviceInfo.h"
#include "shell/device/LanguageTable.h"
#include "shell_test_support.h"
#include "win32_control.h"

namespace {

class DeviceLanguageModelTest : public testing::Test {
protected:
    // The seeded adapter and language answers are reset so that the next test starts from none.
    void TearDown() override { win32_standin::reset(); }
};

TEST_F(DeviceLanguageModelTest, SeededAdaptersAndLanguagesMatchTheModel) {
    // Alongside Ethernet and wireless there are two further type numbers, and only Ethernet
    // adapters can give the address.
    const UINT types[] = {MIB_IF_TYPE_ETHERNET, IF_TYPE_IEEE80211, 24, 23};
    // Only a length of 6 qualifies, so the lengths 0, 4 and 8 all produce adapters that are passed
    // over.
    const size_t lengths[] = {0, 4, 6, 6, 8};
    const std::u16string languages[] = {u"en-US", u"de-DE", u"zh-Hans-CN", u"sr-Latn-RS",
                                        u"fil-PH"};
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 random(seed);
        std::vector<win32_standin::Adapter> adapters;
        std::string expected;
        for (unsigned n = random() % 8; n > 0; --n) {
            win32_standin::Adapter adapter{types[random() % 4], {}};
            adapter.address.resize(lengths[random() % 5]);
            for (BYTE& b : adapter.address) b = static_cast<BYTE>(random());
            // Only the first Ethernet adapter with a six-byte address counts. Its bytes are
            // formatted as uppercase hex pairs joined by dashes, and any later matches are
            // ignored.
            if (expected.empty() && adapter.type == MIB_IF_TYPE_ETHERNET &&
                adapter.address.size() == 6) {
                char text[18];
                const std::vector<BYTE>& a = adapter.address;
                std::snprintf(text, sizeof(text), "%02X-%02X-%02X-%02X-%02X-%02X", a[0], a[1], a[2],
                              a[3], a[4], a[5]);
                expected = text;
            }
            adapters.push_back(adapter);
        }
        win32_standin::setAdapters(adapters);
        // The preset value is compared only when the read succeeds, so a failed read checks
        // nothing further.
        std::string mac = "unchanged";
        ASSERT_EQ(readAdapterMac(mac), !expected.empty()) << "seed " << seed;
        if (!expected.empty()) {
            ASSERT_EQ(mac, expected) << "seed " << seed;
        }

        std::vector<std::u16string> preferred;
        for (unsigned n = random() % 4; n > 0; --n) preferred.push_back(languages[random() % 5]);
        win32_standin::setPreferredLanguages(preferred);
        // The first preferred language, converted to UTF-8, is the answer, or "en" when the list
        // is empty.
        ASSERT_EQ(DeviceInfo::detectUiLanguage(),
                  preferred.empty() ? "en" : win32_standin::utf16ToUtf8(preferred[0]))
            << "seed " << seed;
    }
}

TEST(LanguageTableModel, SeededFilesAnswerTheirTextsOrTheKey) {
    const std::string languages[] = {"en", "en-US", "de-DE", "zh-Hans-CN"};
    // The keys include non-ASCII text and an embedded quote, which exercises escaping in both the
    // file and the look-up.
    const std::string keys[] = {"View", "Zoom Out", "Größe", "a\"b"};
    TempDir dir;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        std::mt19937 random(seed);
        // The model: the first member of a name counts, as a look-up finds it.
        std::map<std::pair<std::string, std::string>, std::string> texts;
        std::set<std::string> seenLanguages;
        std::string json = "{";
        for (unsigned n = random() % 5; n > 0; --n) {
            const std::string& language = languages[random() % 4];
            // A repeated language member is ignored, even when the first member of that name was
            // not an object.
            const bool firstOfItsName = seenLanguages.insert(language).second;
            if (json.size() > 1) json += ",";
            json += "\"" + language + "\":";
            // In 1 case in 5 the language maps to a string or an array. It still counts as the
            // first of its name, so it adds no texts.
            if (random() % 5 == 0) {
                json += random() % 2 ? "\"not an object\"" : "[1,2]";
                continue;
            }
            json += "{";
            std::set<std::string> seenKeys;
            for (unsigned k = random() % 4; k > 0; --k) {
                const std::string& key = keys[random() % 4];
                std::string escaped;
                for (char c : key) escaped += c == '"' ? std::string("\\\"") : std::string(1, c);
                if (json.back() != '{') json += ",";
                json += "\"" + escaped + "\":";
                const unsigned value = random() % 4;
                const std::string text = "T" + std::to_string(value) + " \\u00e9";
                // Value 0 writes the number 7 and value 1 writes null. Values 2 and 3 write a
                // string with an escaped é, and only these strings are expected back, decoded.
                json += value == 0 ? std::string("7") : value == 1 ? "null" : "\"" + text + "\"";
                // Only the first occurrence of a key inside the first member of its language is
                // kept.
                if (firstOfItsName && seenKeys.insert(key).second && value >= 2) {
                    texts[{language, key}] = "T" + std::to_string(value) + " é";
                }
                seenKeys.insert(key);
            }
            json += "}";
        }
        json += "}";
        // Each seed writes its own file name, so no file is overwritten while a table might still
        // read it.
        LanguageTable table(dir.write("lang-" + std::to_string(seed), json));
        table.load();
        for (const std::string& language : languages) {
            for (const std::string& key : keys) {
                auto found = texts.find({language, key});
                // A pair with no text answers the key itself.
                ASSERT_EQ(table.lookup(language, key), found == texts.end() ? key : found->second)
                    << "seed " << seed << " " << language << " " << key << " in " << json;
            }
        }
    }
}

}  // namespace
