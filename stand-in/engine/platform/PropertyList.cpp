#include "platform/PropertyList.h"

#include <cstdlib>
#include <cstring>
#include <tinyxml2.h>

namespace cocos2d::plist {
namespace {

Value read_value(const tinyxml2::XMLElement* e);

ValueMap read_dict(const tinyxml2::XMLElement* dict)
{
    ValueMap map;
    for (const auto* key = dict->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        const auto* value = key->NextSiblingElement();
        if (!value) break;
        map[key->GetText() ? key->GetText() : ""] = read_value(value);
    }
    return map;
}

ValueVector read_array(const tinyxml2::XMLElement* array)
{
    ValueVector v;
    for (const auto* e = array->FirstChildElement(); e; e = e->NextSiblingElement()) v.push_back(read_value(e));
    return v;
}

Value read_value(const tinyxml2::XMLElement* e)
{
    const char* name = e->Name();
    const char* text = e->GetText() ? e->GetText() : "";
    if (!std::strcmp(name, "dict")) return Value(read_dict(e));
    if (!std::strcmp(name, "array")) return Value(read_array(e));
    if (!std::strcmp(name, "string")) return Value(text);
    if (!std::strcmp(name, "integer")) return Value(static_cast<int>(std::strtol(text, nullptr, 10)));
    if (!std::strcmp(name, "real")) return Value(std::strtod(text, nullptr));
    if (!std::strcmp(name, "true")) return Value(true);
    if (!std::strcmp(name, "false")) return Value(false);
    return Value();
}

const tinyxml2::XMLElement* root_of(tinyxml2::XMLDocument& doc, const char* data, std::size_t size, const char* kind)
{
    if (!data || doc.Parse(data, size) != tinyxml2::XML_SUCCESS) return nullptr;
    const auto* top = doc.FirstChildElement("plist");
    const auto* root = top ? top->FirstChildElement() : nullptr;
    return root && !std::strcmp(root->Name(), kind) ? root : nullptr;
}

void write_value(std::string& out, const Value& v);

void write_map(std::string& out, const ValueMap& map)
{
    out += "<dict>";
    for (const auto& [key, value] : map) {
        tinyxml2::XMLPrinter p(nullptr, true);
        p.PushText(key.c_str());
        out += "<key>" + std::string(p.CStr()) + "</key>";
        write_value(out, value);
    }
    out += "</dict>";
}

void write_vector(std::string& out, const ValueVector& vector)
{
    out += "<array>";
    for (const auto& value : vector) write_value(out, value);
    out += "</array>";
}

void write_value(std::string& out, const Value& v)
{
    switch (v.getType()) {
    case Value::Type::MAP: write_map(out, v.asValueMap()); break;
    case Value::Type::VECTOR: write_vector(out, v.asValueVector()); break;
    case Value::Type::BOOLEAN: out += v.asBool() ? "<true/>" : "<false/>"; break;
    case Value::Type::BYTE:
    case Value::Type::INTEGER: out += "<integer>" + v.asString() + "</integer>"; break;
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE: out += "<real>" + v.asString() + "</real>"; break;
    default: {
        tinyxml2::XMLPrinter p(nullptr, true);
        p.PushText(v.asString().c_str());
        out += "<string>" + std::string(p.CStr()) + "</string>";
    }
    }
}

const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";

}  // namespace

ValueMap read_map(const char* data, std::size_t size)
{
    tinyxml2::XMLDocument doc;
    const auto* root = root_of(doc, data, size, "dict");
    return root ? read_dict(root) : ValueMap{};
}

ValueVector read_vector(const char* data, std::size_t size)
{
    tinyxml2::XMLDocument doc;
    const auto* root = root_of(doc, data, size, "array");
    return root ? read_array(root) : ValueVector{};
}

std::string write(const ValueMap& map)
{
    std::string out = kHead;
    write_map(out, map);
    return out + "</plist>\n";
}

std::string write(const ValueVector& vector)
{
    std::string out = kHead;
    write_vector(out, vector);
    return out + "</plist>\n";
}

}  // namespace cocos2d::plist
