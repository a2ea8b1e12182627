/*
 * Checks spJson_parse case by case: accepted documents and the offset where a bad one fails, the
 * length bound, the nesting limit, number conversion, string escapes, and the case-insensitive
 * child lookups. Failure positions are read as spJson_lastError minus the start of the text.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "skeletal-animation/Json.h"

namespace {

// Parses exactly the string's bytes.
spJson* parse(const std::string& text) { return spJson_parse(text.data(), (int)text.size()); }

struct ParseCase {
    const char* text;
    int failAt;  // -1: parses
};

TEST(JsonParser, AcceptsDocumentsAndFailsAtTheFirstBadPosition) {
    // Offsets point at the first byte the parser could not take. "   " fails at 3, the end of the
    // text, and "[1,]" fails at 3, the ']' where a value should start.
    const ParseCase cases[] = {
        {"{}", -1},
        {" \t\n[1, -2.5e1, \"x\", true, false, null, {\"a\": []}]", -1},
        {"{\"a\": 1} trailing text is not examined", -1},
        {"nullx", -1},  // the text after a literal is not checked
        {"", 0},
        {"   ", 3},
        {"{\"a\": 1", 7},  // ends inside an object
        {"[1 2]", 3},
        {"{a: 1}", 1},     // a key that is not a string
        {"{\"a\" 1}", 5},  // missing ':'
        {"[-x]", 1},       // nothing converted
        {"nul", 0},
        {"@", 0},
        {"[1,]", 3},
    };
    for (const ParseCase& c : cases) {
        std::string text = c.text;
        spJson* root = parse(text);
        if (c.failAt < 0) {
            EXPECT_NE(root, nullptr) << text;
        } else {
            ASSERT_EQ(root, nullptr) << text;
            EXPECT_EQ(spJson_lastError() - text.data(), c.failAt) << text;
            // None of these failures comes from a lack of memory.
            EXPECT_FALSE(spJson_lastErrorWasOutOfMemory());
        }
        spJson_destroy(root);
    }
}

TEST(JsonParser, NeverReadsPastTheGivenLength) {
    const char text[] = "[1, 2]";
    spJson* root = spJson_parse(text, 4);  // "[1, " : the document ends early
    EXPECT_EQ(root, nullptr);
    // The error sits at offset 4, the end of the given length, even though more text follows in
    // the buffer.
    EXPECT_EQ(spJson_lastError(), text + 4);
}

TEST(JsonParser, NestingDeeperThanTheLimitFails) {
    // SP_JSON_MAX_DEPTH nested arrays parse, while one more fails with the error on one of the
    // opening brackets.
    std::string ok(SP_JSON_MAX_DEPTH, '['), tooDeep(SP_JSON_MAX_DEPTH + 1, '[');
    ok += std::string(SP_JSON_MAX_DEPTH, ']');
    tooDeep += std::string(SP_JSON_MAX_DEPTH + 1, ']');
    spJson* root = parse(ok);
    EXPECT_NE(root, nullptr);
    spJson_destroy(root);
    EXPECT_EQ(parse(tooDeep), nullptr);
    EXPECT_EQ(*spJson_lastError(), '[');
}

TEST(JsonParser, NumbersKeepSinglePrecisionAndATruncatedInt) {
    // Ints truncate toward zero, so 3.7 gives 3 and -2.5 gives -2. 1e40 overflows float to
    // infinity, and its int clamps to INT_MAX, or to INT_MIN for -1e40.
    spJson* root = parse("[3.7, -2.5, 1e40, -1e40, true, false, null]");
    ASSERT_NE(root, nullptr);
    const spJson* v = root->child;
    EXPECT_FLOAT_EQ(v->valueFloat, 3.7f);
    EXPECT_EQ(v->valueInt, 3);
    v = v->next;
    EXPECT_EQ(v->valueInt, -2);
    v = v->next;
    EXPECT_TRUE(std::isinf(v->valueFloat));
    EXPECT_EQ(v->valueInt, INT_MAX);
    v = v->next;
    EXPECT_EQ(v->valueInt, INT_MIN);
    v = v->next;
    EXPECT_EQ(v->type, SP_JSON_TRUE);
    EXPECT_EQ(v->valueInt, 1);
    EXPECT_EQ(v->next->valueInt, 0);
    EXPECT_EQ(v->next->next->type, SP_JSON_NULL);
    // size counts direct children, seven here.
    EXPECT_EQ(root->size, 7);
    spJson_destroy(root);
}

TEST(JsonParser, StringEscapes) {
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"("a\"b\\c\/d")", "a\"b\\c/d"},
        {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
        {R"("\q")", "q"},
        {R"("\u0041")", "A"},
        {R"("\u00e9")", "\xC3\xA9"},
        {R"("\u20AC")", "\xE2\x82\xAC"},
        {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
        {R"("<\uDE00>")", "<>"},        // lone low surrogate
        {R"("<\u0000>")", "<>"},        // zero
        {R"("<\uD83Dx>")", "<x>"},      // high surrogate without a second escape
        {R"("<\uD83D\u0041>")", "<>"},  // both escapes consumed
        {R"("<\u12>")", "<>"},          // too few digits
        {"\"unterminated", "unterminated"},
    };
    for (const Case& c : cases) {
        spJson* root = parse(c.json);
        ASSERT_NE(root, nullptr) << c.json;
        EXPECT_STREQ(root->valueString, c.expected) << c.json;
        spJson_destroy(root);
    }
}

TEST(JsonParser, ChildLookupIgnoresCaseAndTakesTheFirstMatch) {
    // Lookup ignores case and takes the first match, so scaleX finds Scalex = 2, not SCALEX = 3.
    // Missing names fall back to the default.
    spJson* root = parse(R"({"Scalex": 2, "SCALEX": 3, "name": "n", "count": 7})");
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(spJson_childFloat(root, "scaleX", 1), 2);
    EXPECT_FLOAT_EQ(spJson_childFloat(root, "scaleY", 1), 1);
    EXPECT_STREQ(spJson_childString(root, "NAME", "d"), "n");
    EXPECT_EQ(spJson_childString(root, "count", "d"), nullptr);  // present but not a string
    EXPECT_STREQ(spJson_childString(root, "absent", "d"), "d");
    // childInt reads the number's truncated int.
    EXPECT_EQ(spJson_childInt(root, "count", 0), 7);
    spJson_destroy(root);
    spJson* array = parse("[1, 2]");
    EXPECT_EQ(spJson_child(array, ""), nullptr);  // children without a name never match
    spJson_destroy(array);
}

}  // namespace
