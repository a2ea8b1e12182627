#pragma once
// The layer through which scripts load scene-builder documents: it makes readers, reads a document
// with itself as the owner, names the Lua type of a node of the tree, and binds menu items and
// controls to script handlers.
#include "2d/Layer.h"
#include "scene-builder/CCBReader.h"

class CCBProxy : public cocos2d::Layer {
public:
    static CCBProxy* create();
    CCBProxy() = default;
    ~CCBProxy() override;

    cocosbuilder::CCBReader* createCCBReader();
    // The tree of the file, or null for no reader, no or an empty file name, or a file the reader
    // cannot read.
    cocos2d::Node* readCCBFromFile(const char* pszFileName, cocosbuilder::CCBReader* pCCBReader,
                                   bool bSetOwner = false);
    // The Lua type under which a script treats the node ("No Support" for other kinds; null for
    // no node).
    const char* getNodeTypeName(cocos2d::Node* pNode);
    // A menu item gets the handler for its activation; a control gets a handler for each event bit
    // 0 to 8 set in controlEvents. The first kind takes the handler id itself and every further
    // kind a copy of it, so each kind owns the id it holds. The proxy owns the handle it is given:
    // when no kind takes it (another node, no node, no event bit) it is released.
    void setCallback(cocos2d::Node* node, int handle, int controlEvents = 0);
};
