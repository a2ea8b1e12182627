// Feeds arbitrary bytes to the project configuration reader as "config.json" and to the language
// table as "lang", then reads every value the player takes from them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/device/LanguageTable.h"
#include "shell/settings/ConfigJsonReader.h"
#include "tests/support/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string path = fuzz::writeScratch("config.json", bytes, size);
    ConfigJsonReader config;
    config.load(path);
    for (int i = 0; i < config.getScreenSizeCount(); ++i) config.getScreenSize(i);
    config.getViewSize();
    config.getName();
    config.getEntry();

    LanguageTable table(path);
    table.load();
    for (const char* language : {"en", "en-US", "zh-CN", ""}) table.lookup(language, "View");
    return 0;
}
