/*
 * Gives scripts a layer through which they create scene-builder readers, read a document tree with
 * the proxy optionally as its owner, learn the Lua type name under which a node should be wrapped,
 * and bind script handlers to menu items and controls. create and createCCBReader return
 * autoreleased objects, so a caller must retain them to keep them beyond the current pool.
 * setCallback works with the script engine and the handler manager. It registers the id once for a
 * menu item, or spreads it across a control's event bits with a copy for each further bit. When
 * nothing took the id, it is released.
 */
#include "bindings/scene_builder/manual/CCBProxy.h"

#include "2d/Label.h"
#include "2d/Menu.h"
#include "2d/MenuItem.h"
#include "2d/MenuItemLabel.h"
#include "2d/ParticleSystem.h"
#include "2d/Sprite.h"
#include "base/BoxedScalars.h"
#include "base/ScriptSupport.h"
#include "extensions/ControlButton.h"
#include "host/engine/ScriptHandlerMgr.h"

#include <new>

// new (std::nothrow) yields null when allocation fails, and an object whose init fails is deleted
// here, so the caller gets either an initialised, autoreleased proxy or null.
CCBProxy* CCBProxy::create() {
    auto* proxy = new (std::nothrow) CCBProxy();
    if (proxy && proxy->init()) {
        proxy->autorelease();
        return proxy;
    }
    delete proxy;
    return nullptr;
}

CCBProxy::~CCBProxy() = default;

// The reader is built over the shared loader library, and it is autoreleased, so it lives only as
// long as someone retains it.
cocosbuilder::CCBReader* CCBProxy::createCCBReader() {
    auto* reader =
        new (std::nothrow) cocosbuilder::CCBReader(cocosbuilder::NodeLoaderLibrary::getInstance());
    if (reader) reader->autorelease();
    return reader;
}

cocos2d::Node* CCBProxy::readCCBFromFile(const char* pszFileName,
                                         cocosbuilder::CCBReader* pCCBReader, bool bSetOwner) {
    // An empty name is rejected here as well as a null one, so the reader is never asked to open
    // "".
    if (!pCCBReader || !pszFileName || !*pszFileName) return nullptr;
    // With bSetOwner the proxy itself is passed as the graph's owner; otherwise the reader's
    // one-argument overload runs.
    return bSetOwner ? pCCBReader->readNodeGraphFromFile(pszFileName, this)
                     : pCCBReader->readNodeGraphFromFile(pszFileName);
}

const char* CCBProxy::getNodeTypeName(cocos2d::Node* pNode) {
    if (!pNode) return nullptr;
    // Most derived first: a gradient is a colour layer, an image item is a sprite item.
    if (dynamic_cast<cocos2d::Label*>(pNode)) return "cc.Label";
    if (dynamic_cast<cocos2d::Sprite*>(pNode)) return "cc.Sprite";
    if (dynamic_cast<cocos2d::extension::ControlButton*>(pNode)) return "cc.ControlButton";
    if (dynamic_cast<cocos2d::LayerGradient*>(pNode)) return "cc.LayerGradient";
    if (dynamic_cast<cocos2d::LayerColor*>(pNode)) return "cc.LayerColor";
    if (dynamic_cast<cocos2d::Menu*>(pNode)) return "cc.Menu";
    if (dynamic_cast<cocos2d::MenuItemAtlasFont*>(pNode)) return "cc.MenuItemAtlasFont";
    if (dynamic_cast<cocos2d::MenuItemFont*>(pNode)) return "cc.MenuItemFont";
    if (dynamic_cast<cocos2d::MenuItemLabel*>(pNode)) return "cc.MenuItemLabel";
    if (dynamic_cast<cocos2d::MenuItemImage*>(pNode)) return "cc.MenuItemImage";
    if (dynamic_cast<cocos2d::MenuItemToggle*>(pNode)) return "cc.MenuItemToggle";
    if (dynamic_cast<cocos2d::MenuItemSprite*>(pNode)) return "cc.MenuItemSprite";
    if (dynamic_cast<cocos2d::MenuItem*>(pNode)) return "cc.MenuItem";
    if (dynamic_cast<cocos2d::Layer*>(pNode)) return "cc.Layer";
    // __String is not a Node type, so the cast goes through the Ref base.
    if (dynamic_cast<cocos2d::__String*>(static_cast<cocos2d::Ref*>(pNode))) return "cc.String";
    if (dynamic_cast<cocos2d::ParticleSystemQuad*>(pNode)) return "cc.ParticleSystemQuad";
    // Any node matching none of the casts above, such as a plain Node, ends here.
    return "No Support";
}

void CCBProxy::setCallback(cocos2d::Node* node, int handle, int controlEvents) {
    cocos2d::ScriptEngineProtocol* engine =
        cocos2d::ScriptEngineManager::getInstance()->getScriptEngine();
    auto* handlers = cocos2d::ScriptHandlerMgr::getInstance();
    // A menu item takes the handle whole for its activation, and controlEvents is ignored.
    if (dynamic_cast<cocos2d::MenuItem*>(node)) {
        handlers->registerScriptHandler(node, handle,
                                        cocos2d::ScriptHandlerKind::HANDLER_MENU_ITEM_ACTIVATE);
        return;
    }
    bool first = true;
    const bool control = dynamic_cast<cocos2d::extension::Control*>(node) != nullptr;
    // The loop condition also gates on the control test, so for a node that is not a Control no
    // bit is visited. For example, controlEvents 0x5 visits bits 0 and 2: bit 0 registers the
    // handle itself and bit 2 a copy.
    for (int bit = 0; control && bit <= 8; ++bit) {
        if (!(controlEvents & (1 << bit))) continue;
        // One id per kind: replacing or dropping one kind releases only its own id.
        const int id = first ? handle : (engine ? engine->copyHandler(handle) : -1);
        // An invalid id (handle 0, or a failed copy or no engine) skips the bit but leaves first
        // untouched, so a later bit still tries the original handle.
        if (id <= 0) continue;
        first = false;
        handlers->registerScriptHandler(node, id,
                                        cocos2d::ScriptHandlerKind::HANDLER_CONTROL_BIT_0 + bit);
    }
    // A handle that no kind took is held by nothing: give it back.
    if (first && handle > 0 && engine) engine->releaseHandler(handle);
}
