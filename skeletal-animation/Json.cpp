/*
 * Parses a given length of JSON text into spJson nodes linked by first-child and next-sibling
 * pointers, and reads members by case-insensitive name. A recursive-descent Parser walks the text
 * with an end bound and a depth counter. Each step returns the position after what it consumed, or
 * null after recording the failure position in file-level state that spJson_lastError reads and
 * each parse resets. On failure the partial tree is destroyed from the root.
 */
#include "skeletal-animation/Json.h"

#include <cfloat>
#include <cstdlib>
#include <cstring>

#include "skeletal-animation/extension.h"

namespace {
const char* g_error = nullptr;
bool g_outOfMemory = false;

// Returns -1 for any non-hex character, which hex4 treats as the end of the digits.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Gathers a wider run than number syntax needs (letters, underscores, parentheses). strtod then
// decides how much of it is a number, and the rest is left in the text.
bool isNumberChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
           c == '+' || c == '-' || c == '_' || c == '(' || c == ')';
}

// NaN, the only value unequal to itself, gives 0, and values past the int range saturate so the
// cast never overflows. For example, 3e9 gives 2147483647 and -2.7 gives -2.
int truncateToInt(float value) {
    if (!(value == value)) return 0;
    if (value >= 2147483648.0f) return 2147483647;
    if (value <= -2147483648.0f) return -2147483647 - 1;
    return (int)value;
}

// Writes one to four bytes chosen by code point range and returns the position after them. For
// example, 0xE9 is below 0x800 and becomes 0xC3 0xA9.
char* encodeUtf8(char* out, unsigned code) {
    if (code < 0x80) {
        *out++ = (char)code;
    } else if (code < 0x800) {
        *out++ = (char)(0xC0 | (code >> 6));
        *out++ = (char)(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = (char)(0xE0 | (code >> 12));
        *out++ = (char)(0x80 | ((code >> 6) & 0x3F));
        *out++ = (char)(0x80 | (code & 0x3F));
    } else {
        *out++ = (char)(0xF0 | (code >> 18));
        *out++ = (char)(0x80 | ((code >> 12) & 0x3F));
        *out++ = (char)(0x80 | ((code >> 6) & 0x3F));
        *out++ = (char)(0x80 | (code & 0x3F));
    }
    return out;
}

// end bounds every read, and depth counts open containers so nesting can be capped.
struct Parser {
    const char* end;
    int depth;

    const char* fail(const char* at) {
        g_error = at;
        return nullptr;
    }

    const char* outOfMemory(const char* at) {
        g_outOfMemory = true;
        return fail(at);
    }

    // Treats every byte from 1 through 32 as whitespace, a wider set than JSON's four. A zero byte
    // stops the skip.
    const char* skip(const char* p) {
        while (p < end && (unsigned char)*p >= 1 && (unsigned char)*p <= 32) ++p;
        return p;
    }

    // Four hex digits at p into code; false (having consumed the digits there are) when they are
    // not all there.
    bool hex4(const char*& p, unsigned* code) {
        *code = 0;
        for (int i = 0; i < 4; ++i) {
            int digit = p < end ? hexValue(*p) : -1;
            if (digit < 0) return false;
            *code = *code * 16 + (unsigned)digit;
            ++p;
        }
        return true;
    }

    // p is at the opening quote. An unterminated string ends with the text.
    const char* parseString(const char* p, char** out) {
        // Each plain character or backslash pair counts as one, so length bounds the decoded
        // bytes. A backslash-u escape counts five for at most three bytes, and a surrogate pair
        // counts ten for four.
        size_t length = 0;
        for (const char* q = p + 1; q < end && *q != '"'; ++length)
            q += (*q == '\\' && q + 1 < end) ? 2 : 1;
        char* text = (char*)spAlloc(length + 1, __FILE__, __LINE__);
        if (!text) return outOfMemory(p);
        char* o = text;
        const char* q = p + 1;
        while (q < end && *q != '"') {
            if (*q != '\\') {
                *o++ = *q++;
                continue;
            }
            // A backslash as the last byte ends the string.
            if (++q >= end) break;
            char c = *q++;
            switch (c) {
                case 'b':
                    *o++ = '\b';
                    break;
                case 'f':
                    *o++ = '\f';
                    break;
                case 'n':
                    *o++ = '\n';
                    break;
                case 'r':
                    *o++ = '\r';
                    break;
                case 't':
                    *o++ = '\t';
                    break;
                case 'u': {
                    unsigned code;
                    // Bad hex drops the whole escape, and the digits already read stay consumed.
                    if (!hex4(q, &code)) break;
                    // A high surrogate needs a backslash-u low surrogate after it, and the two
                    // combine into one code point above 0xFFFF. For example, D83D then DE00 gives
                    // 0x1F600. A lone low surrogate or code zero is dropped, which keeps embedded
                    // zeros out of the C string.
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        if (end - q < 2 || q[0] != '\\' || q[1] != 'u') break;
                        q += 2;
                        unsigned low;
                        if (!hex4(q, &low) || low < 0xDC00 || low > 0xDFFF) break;
                        code = 0x10000 + (((code & 0x3FF) << 10) | (low & 0x3FF));
                    } else if ((code >= 0xDC00 && code <= 0xDFFF) || code == 0) {
                        break;
                    }
                    o = encodeUtf8(o, code);
                    break;
                }
                // Any other escaped character, including quote, backslash and slash, stands for
                // itself.
                default:
                    *o++ = c;
                    break;
            }
        }
        *o = 0;
        *out = text;
        // Steps past the closing quote when there is one.
        return q < end ? q + 1 : q;
    }

    const char* parseNumber(const char* p, spJson* item) {
        const char* q = p;
        while (q < end && isNumberChar(*q)) ++q;
        size_t length = (size_t)(q - p);
        // The run is copied into a terminated buffer so strtod cannot read past end. Runs under 64
        // bytes stay on the stack.
        char small[64];
        char* buffer =
            length < sizeof small ? small : (char*)spAlloc(length + 1, __FILE__, __LINE__);
        if (!buffer) return outOfMemory(p);
        std::memcpy(buffer, p, length);
        buffer[length] = 0;
        char* stop = buffer;
        double value = std::strtod(buffer, &stop);
        size_t used = (size_t)(stop - buffer);
        if (buffer != small) spFree(buffer);
        // Nothing in the run parsed as a number, as with a lone minus sign.
        if (used == 0) return fail(p);
        float single;
        // Out-of-range doubles become infinities before narrowing, because converting them
        // straight to float is undefined.
        if (value > FLT_MAX)
            single = __builtin_inff();
        else if (value < -FLT_MAX)
            single = -__builtin_inff();
        else
            single = (float)value;
        item->type = SP_JSON_NUMBER;
        item->valueFloat = single;
        item->valueInt = truncateToInt(single);
        // Resumes after the characters strtod used, so any trailing letters from the run are left
        // for the caller to reject.
        return p + used;
    }

    // Links a new child after *last; null when out of memory.
    spJson* newChild(spJson* parent, spJson** last) {
        spJson* child = SP_NEW(spJson);
        if (!child) return nullptr;
        if (*last)
            (*last)->next = child;
        else
            parent->child = child;
        *last = child;
        ++parent->size;
        return child;
    }

    const char* parseContainer(const char* p, spJson* item, bool object) {
        // The depth is checked before descending, so nesting beyond the limit fails instead of
        // recursing further.
        if (depth >= SP_JSON_MAX_DEPTH) return fail(p);
        ++depth;
        item->type = object ? SP_JSON_OBJECT : SP_JSON_ARRAY;
        char close = object ? '}' : ']';
        p = skip(p + 1);
        if (p < end && *p == close) {
            --depth;
            return p + 1;
        }
        spJson* last = nullptr;
        for (;;) {
            // The child is linked before it is parsed, so if parsing fails inside it, it is still
            // in the tree and gets freed with the root.
            spJson* child = newChild(item, &last);
            if (!child) return outOfMemory(p);
            if (object) {
                if (p >= end || *p != '"') return fail(p);
                if (!(p = parseString(p, &child->name))) return nullptr;
                p = skip(p);
                if (p >= end || *p != ':') return fail(p);
                p = skip(p + 1);
            }
            if (!(p = parseValue(p, child))) return nullptr;
            p = skip(p);
            // After a comma the loop always requires another member, so a trailing comma before
            // the closing bracket fails.
            if (p < end && *p == ',') {
                p = skip(p + 1);
                continue;
            }
            if (p < end && *p == close) {
                --depth;
                return p + 1;
            }
            return fail(p);
        }
    }

    // Compares only within end and does not check the byte after the word, so any text right after
    // it is left to the caller.
    bool literal(const char* p, const char* word) {
        size_t length = std::strlen(word);
        return (size_t)(end - p) >= length && std::memcmp(p, word, length) == 0;
    }

    const char* parseValue(const char* p, spJson* item) {
        if (p >= end) return fail(p);
        char c = *p;
        if (c == '"') {
            item->type = SP_JSON_STRING;
            return parseString(p, &item->valueString);
        }
        if (c == '-' || (c >= '0' && c <= '9')) return parseNumber(p, item);
        if (c == '[' || c == '{') return parseContainer(p, item, c == '{');
        if (literal(p, "null")) {
            item->type = SP_JSON_NULL;
            return p + 4;
        }
        if (literal(p, "false")) {
            item->type = SP_JSON_FALSE;
            return p + 5;
        }
        if (literal(p, "true")) {
            item->type = SP_JSON_TRUE;
            // Of the literals, only true sets valueInt.
            item->valueInt = 1;
            return p + 4;
        }
        return fail(p);
    }
};

// Folds only ASCII letters. The loop stops at the first difference or at the terminator both texts
// share.
bool sameIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'A' && x <= 'Z') x = (char)(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = (char)(y - 'A' + 'a');
        if (x != y) return false;
        if (!x) return true;
    }
}
}  // namespace

// A non-positive length means empty text, which fails in parseValue. Text after the first value is
// not examined.
spJson* spJson_parse(const char* text, int length) {
    g_error = nullptr;
    g_outOfMemory = false;
    const char* end = text + (length > 0 ? length : 0);
    // The root exists before parsing, so partial children can hang off it and be freed together.
    spJson* root = SP_NEW(spJson);
    if (!root) {
        g_outOfMemory = true;
        g_error = text;
        return nullptr;
    }
    Parser parser{end, 0};
    if (!parser.parseValue(parser.skip(text), root)) {
        spJson_destroy(root);
        return nullptr;
    }
    return root;
}

// Walks siblings in a loop and recurses only into children, so recursion depth follows nesting,
// which the parser caps.
void spJson_destroy(spJson* item) {
    while (item) {
        spJson* next = item->next;
        spJson_destroy(item->child);
        spFree(item->valueString);
        spFree(item->name);
        spFree(item);
        item = next;
    }
}

const char* spJson_lastError() { return g_error; }
int spJson_lastErrorWasOutOfMemory() { return g_outOfMemory; }

// A null value gives null. name is compared without a null check, so it must not be null.
spJson* spJson_child(const spJson* value, const char* name) {
    for (spJson* child = value ? value->child : nullptr; child; child = child->next)
        if (child->name && sameIgnoringCase(child->name, name)) return child;
    return nullptr;
}

const char* spJson_childString(const spJson* value, const char* name, const char* defaultValue) {
    const spJson* child = spJson_child(value, name);
    if (!child) return defaultValue;
    // A matching child that is not a string gives null rather than the default.
    return child->type == SP_JSON_STRING ? child->valueString : nullptr;
}

float spJson_childFloat(const spJson* value, const char* name, float defaultValue) {
    const spJson* child = spJson_child(value, name);
    // The matching child's kind is not checked, and its stored valueFloat is returned as is.
    return child ? child->valueFloat : defaultValue;
}

int spJson_childInt(const spJson* value, const char* name, int defaultValue) {
    const spJson* child = spJson_child(value, name);
    return child ? child->valueInt : defaultValue;
}
