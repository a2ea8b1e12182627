// Seeded model of the skeleton reader's JSON parser: random documents with every value kind,
// unicode escapes (surrogate pairs, lone and broken surrogates, zero), number forms the decimal
// conversion accepts (hexadecimal, infinities, bare fractions, exponents) and every whitespace
// byte; the parsed tree is compared node by node with the tree the model built.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "skeletal-animation/Json.h"

namespace {

// Expected parse result, built alongside the text. type holds the SP_JSON kind, and name counts
// only when named is true, as for object members. text is the decoded string and number the float
// the parser should store.
struct Node {
    int type;
    std::string name, text;  // text: the decoded string
    bool named = false;
    float number = 0;
    std::vector<Node> children;
};

// Document generator. One mt19937 per seed means a failing seed rebuilds exactly the same text.
struct Gen {
    std::mt19937 rng;
    explicit Gen(unsigned seed) : rng(seed) {}
    // Inclusive at both ends.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(int percent) { return pick(0, 99) < percent; }

    void ws(std::string& out) {
        // Half the time it writes one to three bytes drawn from 1 to 32, so tabs, newlines, other
        // control bytes and spaces all appear where whitespace is allowed.
        for (int n = chance(50) ? pick(1, 3) : 0; n > 0; --n) out += (char)pick(1, 32);
    }

    // Encodes one code point as one to four UTF-8 bytes, chosen by range. For example, 0xE9 gives
    // 0xC0 | 3 and then 0x80 | 0x29, the bytes C3 A9.
    static void utf8(unsigned code, std::string& out) {
        if (code < 0x80) {
            out += (char)code;
        } else if (code < 0x800) {
            out += (char)(0xC0 | (code >> 6));
            out += (char)(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += (char)(0xE0 | (code >> 12));
            out += (char)(0x80 | ((code >> 6) & 0x3F));
            out += (char)(0x80 | (code & 0x3F));
        } else {
            out += (char)(0xF0 | (code >> 18));
            out += (char)(0x80 | ((code >> 12) & 0x3F));
            out += (char)(0x80 | ((code >> 6) & 0x3F));
            out += (char)(0x80 | (code & 0x3F));
        }
    }
    static std::string escape(unsigned code) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "\\u%04X", code);
        return buffer;
    }

    // A string literal (with its quotes) and its decoded text.
    std::string string(std::string& decoded) {
        std::string out = "\"";
        for (int n = pick(0, 6); n > 0; --n) {
            // Cases 7 to 9 fall to the default, so plain letters are the most common piece.
            switch (pick(0, 9)) {
                case 0: {
                    static const char* escapes[] = {"\\b",  "\\f",  "\\n", "\\r", "\\t",
                                                    "\\\"", "\\\\", "\\/", "\\q"};
                    static const char decodedOf[] = {'\b', '\f', '\n', '\r', '\t',
                                                     '"',  '\\', '/',  'q'};
                    // The unknown escape \q is expected to decode to the bare letter, just as the
                    // named escapes map to their characters.
                    int k = pick(0, 8);
                    out += escapes[k];
                    decoded += decodedOf[k];
                    break;
                }
                case 1: {  // a code point below the surrogates, or above them
                    unsigned code =
                        chance(50) ? (unsigned)pick(1, 0x7FF) : (unsigned)pick(0xE000, 0xFFFF);
                    out += escape(code);
                    utf8(code, decoded);
                    break;
                }
                case 2: {  // a pair
                    unsigned high = (unsigned)pick(0xD800, 0xDBFF),
                             low = (unsigned)pick(0xDC00, 0xDFFF);
                    out += escape(high) + escape(low);
                    // Example: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                    utf8(0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00), decoded);
                    break;
                }
                case 3:  // a lone low surrogate, or zero: nothing
                    out += chance(50) ? escape((unsigned)pick(0xDC00, 0xDFFF)) : "\\u0000";
                    break;
                case 4:  // a high surrogate followed by an escape that is no low one: both go
                    out +=
                        escape((unsigned)pick(0xD800, 0xDBFF)) + escape((unsigned)pick(0x41, 0x5A));
                    break;
                case 5:  // a high surrogate followed by no escape: it alone goes
                    out += escape((unsigned)pick(0xD800, 0xDBFF)) + "z";
                    decoded += 'z';
                    break;
                case 6:  // raw UTF-8 and control bytes pass as they are
                    out += "\xC3\xA9\x01";
                    decoded += "\xC3\xA9\x01";
                    break;
                default: {
                    char c = (char)pick('a', 'z');
                    out += c;
                    decoded += c;
                }
            }
        }
        return out + "\"";
    }

    std::string number(float& value) {
        // The forms cover signs, fractions missing digits on either side, exponents in both cases
        // and with signs, hexadecimal and leading zeros. Forms with one %d ignore the second
        // argument.
        static const char* forms[] = {"%d",   "-%d",  "%d.%d", "-0.%d", "%de%d", "-%dE-%d",
                                      "0x%X", "-.%d", "%d.",   "00%d",  "%de+%d"};
        char buffer[48];
        int form = pick(0, 10);
        std::snprintf(buffer, sizeof buffer, forms[form], pick(0, 99999), pick(0, 40));
        // Rarely, the text is replaced by -inf or by 1e60, which overflows float to infinity.
        if (chance(3)) std::snprintf(buffer, sizeof buffer, "%s", chance(50) ? "-inf" : "1e60");
        // compare checks the parsed float against this narrowed value byte for byte.
        value = (float)std::strtod(buffer, nullptr);
        return buffer;
    }

    std::string value(Node& node, int depth) {
        std::string out;
        ws(out);
        // Past depth 3 the narrower range is drawn, which keeps nesting bounded. kind doubles as
        // the expected SP_JSON type.
        int kind = depth > 3 ? pick(0, 4) : pick(0, 6);
        node.type = kind;
        switch (kind) {
            case SP_JSON_FALSE:
                out += "false";
                break;
            case SP_JSON_TRUE:
                out += "true";
                break;
            case SP_JSON_NULL:
                out += "null";
                break;
            case SP_JSON_NUMBER:
                out += number(node.number);
                break;
            case SP_JSON_STRING:
                out += string(node.text);
                break;
            case SP_JSON_ARRAY:
            case SP_JSON_OBJECT: {
                out += kind == SP_JSON_ARRAY ? '[' : '{';
                // Each node gets zero to four members. Object members get a string name with
                // whitespace around it before the ':', and each child value brings its own
                // surrounding whitespace.
                for (int n = pick(0, 4), i = 0; i < n; ++i) {
                    if (i) out += ',';
                    Node child;
                    if (kind == SP_JSON_OBJECT) {
                        ws(out);
                        out += string(child.name);
                        child.named = true;
                        ws(out);
                        out += ':';
                    }
                    out += value(child, depth + 1);
                    node.children.push_back(child);
                }
                ws(out);
                out += kind == SP_JSON_ARRAY ? ']' : '}';
            }
        }
        ws(out);
        return out;
    }
};

// Prints bytes outside 32 to 126 as \xNN so failure messages stay readable.
std::string show(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, c < 32 || c > 126 ? "\\x%02X" : "%c", c);
        out += buffer;
    }
    return out;
}

// Returns the first mismatch as a message tagged with its path, such as root/2/0, or an empty
// string when the trees agree.
std::string compare(const spJson* host, const Node& model, const std::string& path) {
    std::ostringstream d;
    // The checks run in order: type, name presence and text, decoded string, number bytes,
    // truncated int, literal values, child count. Numbers compare by bytes, so 0 and -0 differ
    // while two infinities match. The int is checked only below 2e9, where casting the model float
    // is defined. true must carry int 1, false and null int 0, and all three float 0.
    if (host->type != model.type)
        d << path << ": type " << host->type << ", model " << model.type;
    else if (model.named != (host->name != nullptr) || (host->name && model.name != host->name))
        d << path << ": name " << show(host->name ? host->name : "<none>") << ", model "
          << show(model.name);
    else if (model.type == SP_JSON_STRING &&
             (!host->valueString || model.text != host->valueString))
        d << path << ": string " << show(host->valueString ? host->valueString : "<null>")
          << ", model " << show(model.text);
    else if (model.type == SP_JSON_NUMBER &&
             std::memcmp(&host->valueFloat, &model.number, sizeof(float)) != 0)
        d << path << ": number " << host->valueFloat << ", model " << model.number;
    else if (model.type == SP_JSON_NUMBER && std::fabs(model.number) < 2e9f &&
             host->valueInt != (int)model.number)
        d << path << ": int " << host->valueInt << ", model " << (int)model.number;
    else if (model.type <= SP_JSON_NULL && (host->valueInt != (model.type == SP_JSON_TRUE) ||
                                            (model.type != SP_JSON_TRUE && host->valueFloat != 0)))
        d << path << ": literal values " << host->valueInt << " " << host->valueFloat;
    else if (host->size != (int)model.children.size())
        d << path << ": size " << host->size << ", model " << model.children.size();
    // A node that differs stops here, before its children are walked.
    if (!d.str().empty()) return d.str();
    const spJson* child = host->child;
    // Children are walked in step with the model, and running out early or having some left over
    // gives its own message.
    for (size_t i = 0; i < model.children.size(); ++i, child = child->next) {
        if (!child) return path + ": fewer children than the model";
        std::string inner = compare(child, model.children[i], path + "/" + std::to_string(i));
        if (!inner.empty()) return inner;
    }
    return child ? path + ": more children than the model" : "";
}

TEST(JsonParserModel, SeededDocumentsParseIntoTheModelTree) {
    // Each failing seed reports the byte offset from spJson_lastError along with the escaped text.
    for (unsigned seed = 1; seed <= 1500; ++seed) {
        Gen g(seed);
        Node model;
        std::string text = g.value(model, 0);
        spJson* root = spJson_parse(text.data(), (int)text.size());
        ASSERT_NE(root, nullptr) << "seed " << seed << " at " << (spJson_lastError() - text.data())
                                 << ": " << show(text);
        std::string difference = compare(root, model, "root");
        spJson_destroy(root);
        ASSERT_EQ(difference, "") << "seed " << seed << ": " << show(text);
    }
}

}  // namespace
