#pragma once
// A tinyxml2 document of the XML library opened on first use (platform/TinyXml2OnFirstUse.cpp):
// there is none, and error() says why, when the library cannot be loaded.

#include <tinyxml2.h>

namespace cocos2d {

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    explicit operator bool() const { return _document != nullptr; }
    tinyxml2::XMLDocument* operator->() const { return _document; }
    tinyxml2::XMLDocument& operator*() const { return *_document; }
    // The document's error text, or why there is no document.
    const char* error() const;

private:
    alignas(tinyxml2::XMLDocument) unsigned char _storage[sizeof(tinyxml2::XMLDocument)];
    tinyxml2::XMLDocument* _document = nullptr;
};

}  // namespace cocos2d
