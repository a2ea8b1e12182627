/*
 * Reads and writes the XML form of property lists through XmlDocument and two recursive walkers.
 * read_map and read_vector parse the text, root_of finds the container inside <plist>, and Reader
 * turns each element into a Value. Once Reader's failed flag is set by nesting too deep, it stops
 * every loop, and refused_if_failed then answers an empty result. write runs Writer, which appends
 * markup to out; finished wraps that in the head and tail, or answers nothing if Writer's failed
 * flag is set.
 */
#include "platform/PropertyList.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include "platform/XmlDocument.h"

#include "base/Log.h"

namespace cocos2d::plist {
namespace {

// The document adds two elements around the containers: <plist> and the innermost value.
static_assert(kMaxNesting + 2 < TINYXML2_MAX_ELEMENT_DEPTH,
              "the XML reader must take every list we write");

// The whole text of an element: a text split by comments or CDATA sections reads as one.
std::string text_of(const tinyxml2::XMLElement* e) {
    std::string text;
    for (const auto* node = e->FirstChild(); node; node = node->NextSibling()) {
        if (const auto* part = node->ToText()) text += part->Value();
    }
    return text;
}

// Reads one document; a container nested past the limit fails the whole read.
class Reader {
public:
    bool failed = false;

    Value value(const tinyxml2::XMLElement* e, int depth) {
        const char* name = e->Name();
        const std::string whole = text_of(e);
        const char* text = whole.c_str();
        // Containers go one level deeper: the root dict, read at depth 1, hands its children depth
        // 1, and a dict among them enters at depth 2.
        if (!std::strcmp(name, "dict")) return Value(dict(e, depth + 1));
        if (!std::strcmp(name, "array")) return Value(array(e, depth + 1));
        if (!std::strcmp(name, "string")) return Value(whole);
        if (!std::strcmp(name, "integer")) return integer_value(text);
        // strtod stops at the first character it cannot read, so " 1.5x" reads as 1.5 and a text
        // with no number reads as 0.
        if (!std::strcmp(name, "real")) return Value(std::strtod(text, nullptr));
        if (!std::strcmp(name, "true")) return Value(true);
        if (!std::strcmp(name, "false")) return Value(false);
        // Any element not named above becomes an empty Value rather than failing the read.
        return Value();
    }

    ValueMap dict(const tinyxml2::XMLElement* dict, int depth) {
        ValueMap map;
        if (!enter(depth)) return map;
        // Each <key> is paired with the next element after it, whatever its name. A repeated key
        // keeps the value read last, and a key with nothing after it ends the dictionary.
        for (const auto* key = dict->FirstChildElement("key"); key && !failed;
             key = key->NextSiblingElement("key")) {
            const auto* value = key->NextSiblingElement();
            if (!value) break;
            map[text_of(key)] = this->value(value, depth);
        }
        return map;
    }

    ValueVector array(const tinyxml2::XMLElement* array, int depth) {
        ValueVector v;
        if (!enter(depth)) return v;
        // The loop stops as soon as a deeper call sets failed, so no more children are read once
        // the limit is passed.
        for (const auto* e = array->FirstChildElement(); e && !failed; e = e->NextSiblingElement())
            v.push_back(value(e, depth));
        return v;
    }

private:
    bool enter(int depth) {
        // failed is never reset. With kMaxNesting at 64, the root counts as 1, so 64 nested levels
        // pass and a 65th fails the whole read.
        if (depth > kMaxNesting) failed = true;
        return !failed;
    }
};

}  // namespace

Value integer_value(const char* text) {
    errno = 0;
    // errno is cleared first because strtoll sets it only on overflow.
    const long long n = std::strtoll(text, nullptr, 10);
    if (errno == ERANGE) return Value(std::strtod(text, nullptr));
    // "-5" becomes the int -5, while "3000000000" fits long long but not int, and the next line
    // returns it as the double 3e9.
    if (n >= INT_MIN && n <= INT_MAX) return Value(static_cast<int>(n));
    return Value(static_cast<double>(n));
}

namespace {

const tinyxml2::XMLElement* root_of(XmlDocument& doc, const char* data, std::size_t size,
                                    const char* kind) {
    // A null buffer, a document the library could not make, or a parse error all yield no root,
    // and the callers then answer an empty container.
    if (!data || !doc || doc->Parse(data, size) != tinyxml2::XML_SUCCESS) return nullptr;
    const auto* top = doc->FirstChildElement("plist");
    const auto* root = top ? top->FirstChildElement() : nullptr;
    // Only the first element inside <plist> is looked at: an <array> root asked for by read_map
    // gives no root.
    return root && !std::strcmp(root->Name(), kind) ? root : nullptr;
}

template <typename T>
T refused_if_failed(const Reader& reader, T read) {
    // The partly read container is dropped whole, so a document nested too deep never yields part
    // of its contents.
    if (!reader.failed) return read;
    log("plist: a property list nested deeper than %d levels is not read", kMaxNesting);
    return T{};
}

// Writes one tree; a container nested past the limit fails the whole write.
class Writer {
public:
    std::string out;
    bool failed = false;

    void value(const Value& v, int depth) {
        switch (v.getType()) {
            case Value::Type::MAP:
                map(v.asValueMap(), depth + 1);
                break;
            case Value::Type::VECTOR:
                vector(v.asValueVector(), depth + 1);
                break;
            case Value::Type::BOOLEAN:
                out += v.asBool() ? "<true/>" : "<false/>";
                break;
            case Value::Type::BYTE:
            // BYTE is written as <integer>, so it reads back as an int.
            case Value::Type::INTEGER:
                out += "<integer>" + std::to_string(v.asInt()) + "</integer>";
                break;
            case Value::Type::FLOAT:
            case Value::Type::DOUBLE:
                real(v.asDouble());
                break;
            // Every other type goes through asString and is written as a <string>.
            default:
                text("string", v.asString());
                break;
        }
    }

    void map(const ValueMap& map, int depth) {
        if (!enter(depth)) return;
        out += "<dict>";
        for (const auto& [key, value] : map) {
            text("key", key);
            this->value(value, depth);
        }
        out += "</dict>";
    }

    void vector(const ValueVector& vector, int depth) {
        if (!enter(depth)) return;
        out += "<array>";
        for (const auto& value : vector) this->value(value, depth);
        out += "</array>";
    }

private:
    bool enter(int depth) {
        if (depth > kMaxNesting) failed = true;
        return !failed;
    }

    // The shortest text that reads back to the same double.
    void real(double d) {
        char buf[64];
        // With no format given, to_chars writes the shortest form that reads back exactly, so 0.1
        // is written as "0.1"; 64 bytes hold any double.
        const auto result = std::to_chars(buf, buf + sizeof buf, d);
        out += "<real>";
        out.append(buf, result.ptr);
        out += "</real>";
    }

    // Markup characters and CR (which a reader turns into LF) as references; a text of blanks
    // alone wholly so, since a reader drops a blank text. XML holds no zero byte: a text ends at
    // its first one.
    void text(const char* element, const std::string& s) {
        // "a\0b" is written as "a".
        const std::string kept = s.substr(0, s.find('\0'));
        // A key of two spaces is written as <key>&#32;&#32;</key>, so it reads back as two spaces
        // and not as empty; an empty text writes no characters at all.
        const bool blank = kept.find_first_not_of(" \t\n") == std::string::npos;
        out += std::string("<") + element + ">";
        for (const char c : kept) {
            switch (c) {
                case '&':
                    out += "&amp;";
                    break;
                case '<':
                    out += "&lt;";
                    break;
                case '>':
                    out += "&gt;";
                    break;
                case '\r':
                    out += "&#13;";
                    break;
                default:
                    if (blank)
                        out += "&#" + std::to_string(static_cast<int>(c)) + ";";
                    else
                        out += c;
            }
        }
        out += std::string("</") + element + ">";
    }
};

const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
const char kTail[] = "</plist>\n";

std::optional<std::string> finished(Writer& writer) {
    if (writer.failed) {
        log("plist: a table nested deeper than %d levels is not written", kMaxNesting);
        return std::nullopt;
    }
    return kHead + writer.out + kTail;
}

}  // namespace

ValueMap read_map(const char* data, std::size_t size) {
    XmlDocument doc;
    const auto* root = root_of(doc, data, size, "dict");
    Reader reader;
    // Each call makes a fresh Reader, so a failed read leaves the next one untouched.
    return root ? refused_if_failed(reader, reader.dict(root, 1)) : ValueMap{};
}

ValueVector read_vector(const char* data, std::size_t size) {
    XmlDocument doc;
    const auto* root = root_of(doc, data, size, "array");
    Reader reader;
    return root ? refused_if_failed(reader, reader.array(root, 1)) : ValueVector{};
}

std::optional<std::string> write(const ValueMap& map) {
    Writer writer;
    // The root map starts at depth 1, the same count read_map uses, so any tree this accepts is
    // within the reader's limit.
    writer.map(map, 1);
    return finished(writer);
}

std::optional<std::string> write(const ValueVector& vector) {
    Writer writer;
    writer.vector(vector, 1);
    return finished(writer);
}

}  // namespace cocos2d::plist
