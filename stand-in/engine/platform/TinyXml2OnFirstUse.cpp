// The tinyxml2 functions the engine calls, answered by the XML library loaded on first use.
//
// Linked, libtinyxml2 would bring the shared C++ runtime (libstdc++ and libgcc_s) into every start
// of the program, although luarun, the tests and a player that reads no property list, tile map
// or user defaults never parse XML. The program does not link libtinyxml2: these definitions stand
// for its member functions and forward to the library opened with dlopen (looked up by their
// Itanium names, the object passed first as the ABI does), and XmlDocument makes its documents
// through the library's own constructor and destructor. Without a loadable library there is no
// document (XmlDocument says why), so none of these is reached.
//
// A source that calls another out-of-line tinyxml2 function adds it here (the link fails until it
// does).
#include <tinyxml2.h>

#include <new>

#include "platform/LibraryOnFirstUse.h"
#include "platform/XmlDocument.h"

namespace {

void* xml_library() {
    static void* const library = cocos2d::first_use::open("XML", "libtinyxml2.so.9");
    return library;
}

}  // namespace

// `real`: the library's function of that Itanium name, of type Fn, looked up once.
#define XML_FUNCTION(Fn, symbol) \
    static const auto real = cocos2d::first_use::lookup<Fn>(xml_library(), symbol)

namespace cocos2d {

XmlDocument::XmlDocument() {
    using Construct = void (*)(tinyxml2::XMLDocument*, bool, tinyxml2::Whitespace);
    XML_FUNCTION(Construct, "_ZN8tinyxml211XMLDocumentC1EbNS_10WhitespaceE");
    if (!real) return;
    auto* document = reinterpret_cast<tinyxml2::XMLDocument*>(_storage);
    real(document, true, tinyxml2::PRESERVE_WHITESPACE);
    _document = std::launder(document);
}

XmlDocument::~XmlDocument() {
    using Destroy = void (*)(tinyxml2::XMLDocument*);
    XML_FUNCTION(Destroy, "_ZN8tinyxml211XMLDocumentD1Ev");
    if (_document && real) real(_document);
}

const char* XmlDocument::error() const {
    return _document ? _document->ErrorStr() : "the XML library (libtinyxml2) cannot be loaded";
}

}  // namespace cocos2d

namespace tinyxml2 {

XMLError XMLDocument::Parse(const char* xml, size_t size) {
    XML_FUNCTION(XMLError(*)(XMLDocument*, const char*, size_t),
                 "_ZN8tinyxml211XMLDocument5ParseEPKcm");
    return real ? real(this, xml, size) : XML_ERROR_PARSING;
}

XMLError XMLDocument::LoadFile(const char* path) {
    XML_FUNCTION(XMLError(*)(XMLDocument*, const char*), "_ZN8tinyxml211XMLDocument8LoadFileEPKc");
    return real ? real(this, path) : XML_ERROR_FILE_COULD_NOT_BE_OPENED;
}

XMLError XMLDocument::SaveFile(const char* path, bool compact) {
    XML_FUNCTION(XMLError(*)(XMLDocument*, const char*, bool),
                 "_ZN8tinyxml211XMLDocument8SaveFileEPKcb");
    return real ? real(this, path, compact) : XML_ERROR_FILE_COULD_NOT_BE_OPENED;
}

XMLElement* XMLDocument::NewElement(const char* name) {
    XML_FUNCTION(XMLElement * (*)(XMLDocument*, const char*),
                 "_ZN8tinyxml211XMLDocument10NewElementEPKc");
    return real ? real(this, name) : nullptr;
}

XMLDeclaration* XMLDocument::NewDeclaration(const char* text) {
    XML_FUNCTION(XMLDeclaration * (*)(XMLDocument*, const char*),
                 "_ZN8tinyxml211XMLDocument14NewDeclarationEPKc");
    return real ? real(this, text) : nullptr;
}

const char* XMLDocument::ErrorStr() const {
    XML_FUNCTION(const char* (*)(const XMLDocument*), "_ZNK8tinyxml211XMLDocument8ErrorStrEv");
    return real ? real(this) : "";
}

XMLNode* XMLNode::InsertEndChild(XMLNode* child) {
    XML_FUNCTION(XMLNode * (*)(XMLNode*, XMLNode*), "_ZN8tinyxml27XMLNode14InsertEndChildEPS0_");
    return real ? real(this, child) : nullptr;
}

const XMLElement* XMLNode::FirstChildElement(const char* name) const {
    XML_FUNCTION(const XMLElement* (*)(const XMLNode*, const char*),
                 "_ZNK8tinyxml27XMLNode17FirstChildElementEPKc");
    return real ? real(this, name) : nullptr;
}

const XMLElement* XMLNode::NextSiblingElement(const char* name) const {
    XML_FUNCTION(const XMLElement* (*)(const XMLNode*, const char*),
                 "_ZNK8tinyxml27XMLNode18NextSiblingElementEPKc");
    return real ? real(this, name) : nullptr;
}

const char* XMLNode::Value() const {
    XML_FUNCTION(const char* (*)(const XMLNode*), "_ZNK8tinyxml27XMLNode5ValueEv");
    return real ? real(this) : nullptr;
}

XMLAttribute* XMLElement::FindOrCreateAttribute(const char* name) {
    XML_FUNCTION(XMLAttribute * (*)(XMLElement*, const char*),
                 "_ZN8tinyxml210XMLElement21FindOrCreateAttributeEPKc");
    return real ? real(this, name) : nullptr;
}

XMLElement* XMLElement::InsertNewChildElement(const char* name) {
    XML_FUNCTION(XMLElement * (*)(XMLElement*, const char*),
                 "_ZN8tinyxml210XMLElement21InsertNewChildElementEPKc");
    return real ? real(this, name) : nullptr;
}

void XMLElement::SetText(const char* text) {
    XML_FUNCTION(void (*)(XMLElement*, const char*), "_ZN8tinyxml210XMLElement7SetTextEPKc");
    if (real) real(this, text);
}

const char* XMLElement::Attribute(const char* name, const char* value) const {
    XML_FUNCTION(const char* (*)(const XMLElement*, const char*, const char*),
                 "_ZNK8tinyxml210XMLElement9AttributeEPKcS2_");
    return real ? real(this, name, value) : nullptr;
}

const char* XMLElement::GetText() const {
    XML_FUNCTION(const char* (*)(const XMLElement*), "_ZNK8tinyxml210XMLElement7GetTextEv");
    return real ? real(this) : nullptr;
}

int XMLElement::IntAttribute(const char* name, int fallback) const {
    XML_FUNCTION(int (*)(const XMLElement*, const char*, int),
                 "_ZNK8tinyxml210XMLElement12IntAttributeEPKci");
    return real ? real(this, name, fallback) : fallback;
}

unsigned XMLElement::UnsignedAttribute(const char* name, unsigned fallback) const {
    XML_FUNCTION(unsigned (*)(const XMLElement*, const char*, unsigned),
                 "_ZNK8tinyxml210XMLElement17UnsignedAttributeEPKcj");
    return real ? real(this, name, fallback) : fallback;
}

bool XMLElement::BoolAttribute(const char* name, bool fallback) const {
    XML_FUNCTION(bool (*)(const XMLElement*, const char*, bool),
                 "_ZNK8tinyxml210XMLElement13BoolAttributeEPKcb");
    return real ? real(this, name, fallback) : fallback;
}

float XMLElement::FloatAttribute(const char* name, float fallback) const {
    XML_FUNCTION(float (*)(const XMLElement*, const char*, float),
                 "_ZNK8tinyxml210XMLElement14FloatAttributeEPKcf");
    return real ? real(this, name, fallback) : fallback;
}

void XMLAttribute::SetAttribute(const char* value) {
    XML_FUNCTION(void (*)(XMLAttribute*, const char*),
                 "_ZN8tinyxml212XMLAttribute12SetAttributeEPKc");
    if (real) real(this, value);
}

void XMLAttribute::SetAttribute(bool value) {
    XML_FUNCTION(void (*)(XMLAttribute*, bool), "_ZN8tinyxml212XMLAttribute12SetAttributeEb");
    if (real) real(this, value);
}

}  // namespace tinyxml2

#undef XML_FUNCTION
