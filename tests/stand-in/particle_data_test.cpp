// The property-list reader of particle files: integers beyond the int range keep their value (as
// reals) instead of wrapping into it, so a key read as a number gets the number the file holds and
// one read as an int gets the smallest int, as for every other number out of its range.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "2d/ParticleData.h"

namespace {

using cocos2d::Value;
using cocos2d::ValueMap;

ValueMap dictionaryWith(const std::string& integer) {
    const std::string text =
        "<plist><dict><key>n</key><integer>" + integer + "</integer></dict></plist>";
    ValueMap dict;
    EXPECT_TRUE(cocos2d::plist_dictionary_from_text(text, &dict));
    return dict;
}

TEST(ParticleData, IntegersKeepTheirValue) {
    struct Case {
        const char* text;
        double number;  // the value as a number
        int asInt;      // the value as an int
        bool integer;   // still an integer value
    } cases[] = {
        {"42", 42, 42, true},
        {"-7", -7, -7, true},
        {"2147483647", 2147483647.0, INT_MAX, true},
        {"-2147483648", -2147483648.0, INT_MIN, true},
        {"2147483648", 2147483648.0, INT_MIN, false},
        {"4294967297", 4294967297.0, INT_MIN, false},
        {"-2147483649", -2147483649.0, INT_MIN, false},
        {"100000000000000000000", 1e20, INT_MIN, false},
        {"-100000000000000000000", -1e20, INT_MIN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ValueMap dict = dictionaryWith(c.text);
        ASSERT_EQ(dict.count("n"), 1u);
        const Value& v = dict.at("n");
        EXPECT_EQ(v.getType() == Value::Type::INTEGER, c.integer);
        EXPECT_EQ(v.asDouble(), c.number);
        EXPECT_EQ(cocos2d::plist_number(dict, "n"), static_cast<float>(c.number));
        EXPECT_EQ(cocos2d::plist_int(dict, "n"), c.asInt);
    }
}

}  // namespace
