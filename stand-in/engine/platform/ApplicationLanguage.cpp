// The application's language, from the locale variables of the environment.

#include <cctype>
#include <string_view>

#include "platform/Application.h"
#include "platform/UserLocale.h"

namespace cocos2d {

// Keeps only the language part of the locale, lowercased, for getCurrentLanguage to match.
std::string Application::getCurrentLanguageCode() const {
    const char* locale = userLocale();
    // A null locale, meaning no variable gave one, answers "en".
    if (!locale) return "en";
    // "language[_territory][.codeset][@modifier]"
    const std::string_view text(locale);
    // Everything before the first "_", ".", "@" or "-" is kept, or the whole text when none
    // appears: "pt_BR.UTF-8" gives "pt" and "en-US" gives "en".
    std::string code(text.substr(0, text.find_first_of("_.@-")));
    if (code.empty() || code == "C" || code == "POSIX") return "en";
    // Lowercased through unsigned char, as std::tolower requires: "DE" gives "de".
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return code;
}

LanguageType Application::getCurrentLanguage() const {
    static constexpr struct {
        std::string_view code;
        LanguageType language;
    } kLanguages[] = {
        {"en", LanguageType::ENGLISH},   {"zh", LanguageType::CHINESE},
        {"fr", LanguageType::FRENCH},    {"it", LanguageType::ITALIAN},
        {"de", LanguageType::GERMAN},    {"es", LanguageType::SPANISH},
        {"nl", LanguageType::DUTCH},     {"ru", LanguageType::RUSSIAN},
        {"ko", LanguageType::KOREAN},    {"ja", LanguageType::JAPANESE},
        {"hu", LanguageType::HUNGARIAN}, {"pt", LanguageType::PORTUGUESE},
        {"ar", LanguageType::ARABIC},    {"nb", LanguageType::NORWEGIAN},
        {"no", LanguageType::NORWEGIAN}, {"pl", LanguageType::POLISH},
        {"tr", LanguageType::TURKISH},   {"uk", LanguageType::UKRAINIAN},
        {"ro", LanguageType::ROMANIAN},  {"bg", LanguageType::BULGARIAN},
    };
    const std::string code = getCurrentLanguageCode();
    // A straight walk of the table; both "nb" and "no" give NORWEGIAN.
    for (const auto& entry : kLanguages) {
        if (entry.code == code) return entry.language;
    }
    // A code not in the table, such as "sv", falls back to ENGLISH.
    return LanguageType::ENGLISH;
}

}  // namespace cocos2d
