// The reader rows' hand-written part: "cc.CCBProxy", the reader's "load", the animation manager's
// "setCallFuncForLuaCallbackNamed", and the scene-builder module entry.
#include <lua.hpp>

#include <cstdint>
#include <new>
#include <string>

#include "2d/ActionInstant.h"
#include "2d/Label.h"
#include "2d/Menu.h"
#include "2d/MenuItem.h"
#include "2d/MenuItemLabel.h"
#include "2d/ParticleSystem.h"
#include "2d/Sprite.h"
#include "base/BoxedScalars.h"
#include "base/ScriptSupport.h"
#include "bindings/scene_builder/manual/reader_rows.h"
#include "bindings/support/binding_support.h"
#include "bindings/support/class_registration.h"
#include "bindings/support/error_texts.h"
#include "extensions/ControlButton.h"
#include "host/engine/ScriptHandlerMgr.h"
#include "host/startup/registrations.h"
#include "host/tolua/toluafix.h"
#include "scene_builder_bindings.h"
#include "ui/UIScale9Sprite.h"

// ---- the proxy

CCBProxy* CCBProxy::create() {
    // A failed allocation gives null, and an object whose init fails is deleted before null is
    // returned, so no half-built proxy escapes.
    auto* proxy = new (std::nothrow) CCBProxy();
    if (proxy && proxy->init()) {
        proxy->autorelease();
        return proxy;
    }
    delete proxy;
    return nullptr;
}

CCBProxy::~CCBProxy() = default;

cocosbuilder::CCBReader* CCBProxy::createCCBReader() {
    auto* reader =
        new (std::nothrow) cocosbuilder::CCBReader(cocosbuilder::NodeLoaderLibrary::getInstance());
    // The reader is autoreleased; Lua code or a node must retain it for it to outlive the current
    // pool.
    if (reader) reader->autorelease();
    return reader;
}

cocos2d::Node* CCBProxy::readCCBFromFile(const char* pszFileName,
                                         cocosbuilder::CCBReader* pCCBReader, bool bSetOwner) {
    // Null reader, null name and "" all short-circuit to null before the reader is touched.
    if (!pCCBReader || !pszFileName || !*pszFileName) return nullptr;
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
    // Scale9Sprite maps to the ccui table rather than cc, and it is tested before the menu kinds.
    if (dynamic_cast<cocos2d::ui::Scale9Sprite*>(pNode)) return "ccui.Scale9Sprite";
    if (dynamic_cast<cocos2d::Menu*>(pNode)) return "cc.Menu";
    if (dynamic_cast<cocos2d::MenuItemAtlasFont*>(pNode)) return "cc.MenuItemAtlasFont";
    if (dynamic_cast<cocos2d::MenuItemFont*>(pNode)) return "cc.MenuItemFont";
    if (dynamic_cast<cocos2d::MenuItemLabel*>(pNode)) return "cc.MenuItemLabel";
    if (dynamic_cast<cocos2d::MenuItemImage*>(pNode)) return "cc.MenuItemImage";
    if (dynamic_cast<cocos2d::MenuItemToggle*>(pNode)) return "cc.MenuItemToggle";
    if (dynamic_cast<cocos2d::MenuItemSprite*>(pNode)) return "cc.MenuItemSprite";
    if (dynamic_cast<cocos2d::MenuItem*>(pNode)) return "cc.MenuItem";
    if (dynamic_cast<cocos2d::Layer*>(pNode)) return "cc.Layer";
    // The test goes through Ref because __String does not derive from Node.
    if (dynamic_cast<cocos2d::__String*>(static_cast<cocos2d::Ref*>(pNode))) return "cc.String";
    if (dynamic_cast<cocos2d::ParticleSystemQuad*>(pNode)) return "cc.ParticleSystemQuad";
    return "No Support";
}

void CCBProxy::setCallback(cocos2d::Node* node, int handle, int controlEvents) {
    cocos2d::ScriptEngineProtocol* engine =
        cocos2d::ScriptEngineManager::getInstance()->getScriptEngine();
    auto* handlers = cocos2d::ScriptHandlerMgr::getInstance();
    if (dynamic_cast<cocos2d::MenuItem*>(node)) {
        handlers->registerScriptHandler(node, handle,
                                        cocos2d::ScriptHandlerKind::HANDLER_MENU_ITEM_ACTIVATE);
        return;
    }
    bool first = true;
    const bool control = dynamic_cast<cocos2d::extension::Control*>(node) != nullptr;
    // Only bits 0 through 8 are examined, and only when the node is a Control.
    for (int bit = 0; control && bit <= 8; ++bit) {
        if (!(controlEvents & (1 << bit))) continue;
        // No function: the kind's earlier handler goes, as a registration replaces it.
        if (handle <= 0) {
            handlers->unregisterScriptHandler(
                node, cocos2d::ScriptHandlerKind::HANDLER_CONTROL_BIT_0 + bit);
            continue;
        }
        // One id per kind: replacing or dropping one kind releases only its own id.
        const int id = first ? handle : (engine ? engine->copyHandler(handle) : -1);
        if (id <= 0) continue;
        first = false;
        handlers->registerScriptHandler(node, id,
                                        cocos2d::ScriptHandlerKind::HANDLER_CONTROL_BIT_0 + bit);
    }
    // A handle that no kind took is held by nothing: give it back.
    if (first && handle > 0 && engine) engine->releaseHandler(handle);
}

// ---- its Lua functions

namespace {

using bindings::error_text::kWrongCountManual;
using bindings::error_text::kWrongCountOfCCBProxy;
using bindings::error_text::kWrongCountOfCCBProxyWide;
using bindings::error_text::kWrongCountSpaced;

// Reads argument 1 as a live "cc.CCBProxy" for the named binding function.
CCBProxy* proxy_self(lua_State* L, const char* c_name) {
    return bindings::live_self<CCBProxy>(L, "cc.CCBProxy", c_name);
}

// An object argument of the Lua type, or null for nil and for values of any other kind.
template <class T>
T* object_or_null(lua_State* L, int index, const char* lua_type) {
    T* object = nullptr;
    // A failed read, including nil or a value of another type, yields null instead of raising an
    // error.
    if (!bindings::read_object(L, index, lua_type, &object)) return nullptr;
    return object;
}

int proxy_create(lua_State* L) {
    const int argc = bindings::argument_count(L);
    // create is called on the class and takes no arguments, so any argument count other than 0 is
    // an error.
    if (argc != 0) return luaL_error(L, kWrongCountOfCCBProxy, "cc.CCBProxy:create", argc, 0);
    return bindings::return_object(L, "cc.CCBProxy", CCBProxy::create());
}

int proxy_createCCBReader(lua_State* L) {
    CCBProxy* self = proxy_self(L, "lua_cocos2dx_cocosbuilder_CCBProxy_createCCBReader");
    const int argc = bindings::argument_count(L);
    if (argc != 0) {
        return luaL_error(L, kWrongCountOfCCBProxyWide, "cc.CCBProxy:createCCBReader", argc, 0);
    }
    return bindings::return_object(L, "cc.CCBReader", self->createCCBReader());
}

int proxy_readCCBFromFile(lua_State* L) {
    CCBProxy* self = proxy_self(L, "lua_cocos2dx_cocosbuilder_CCBProxy_readCCBFromFile");
    const int argc = bindings::argument_count(L);
    // Two or three arguments are accepted (file, reader, optional owner flag), yet the error text
    // reports 2 as the expected count.
    if (argc != 2 && argc != 3) {
        return luaL_error(L, kWrongCountOfCCBProxyWide, "cc.CCBReader:readCCBFromFile", argc, 2);
    }
    // Index 1 is the proxy, so the file name is at 2. A missing name becomes null, and
    // readCCBFromFile then answers nil.
    const char* file = tolua_arg_cstring(L, 2, nullptr);
    // A nil or wrongly typed reader becomes null, which also gives a nil result rather than an
    // error.
    auto* reader = object_or_null<cocosbuilder::CCBReader>(L, 3, "cc.CCBReader");
    // When the flag is left out it defaults to true, unlike the C++ default of false. So
    // proxy:readCCBFromFile("a.ccbi", reader) reads with the proxy as owner.
    const bool setOwner = tolua_arg_bool(L, 4, true);
    return bindings::return_object(L, "cc.Node", self->readCCBFromFile(file, reader, setOwner));
}

int proxy_getNodeTypeName(lua_State* L) {
    CCBProxy* self = proxy_self(L, "lua_cocos2dx_cocosbuilder_CCBProxy_getNodeTypeName");
    const int argc = bindings::argument_count(L);
    if (argc != 1) {
        return luaL_error(L, kWrongCountSpaced, "cc.CCBProxy:getNodeTypeName", argc, 1);
    }
    // A nil or non-node argument reaches getNodeTypeName as null.
    auto* node = object_or_null<cocos2d::Node>(L, 2, "cc.Node");
    bindings::push_string(L, self->getNodeTypeName(node));
    return 1;
}

// The control-event mask: a number (or numeric text) truncated to an int; 1 when the argument is
// left out, 0 for nil, for other values and for numbers outside the int range.
int control_events_at(lua_State* L, int index) {
    // A missing argument defaults to 1, so only event bit 0 is bound.
    const double events = tolua_arg_double(L, index, 1);
    // The bounds sit one past the int range on each side, so truncation stays in range. For
    // example, -2147483648.9 truncates to -2147483648, while 2147483648.0 gives 0. NaN fails both
    // comparisons and also gives 0.
    if (!(events > -2147483649.0 && events < 2147483648.0)) return 0;
    return static_cast<int>(events);
}

int proxy_setCallback(lua_State* L) {
    CCBProxy* self = proxy_self(L, "lua_cocos2dx_cocosbuilder_CCBProxy_setCallback");
    const int argc = bindings::argument_count(L);
    if (argc != 2 && argc != 3) {
        return luaL_error(L, kWrongCountSpaced, "cc.CCBProxy:setCallback", argc, 2);
    }
    auto* node = object_or_null<cocos2d::Node>(L, 2, "cc.Node");
    // Index 4 is the script's third argument, the event mask.
    const int events = control_events_at(L, 4);
    // A function is stored and its new handle handed to setCallback, which then owns it. Any other
    // value passes 0, which, for a control, drops the earlier handler of each named kind.
    const int handler = lua_isfunction(L, 3) ? toluafix_store_function(L, 3) : 0;
    self->setCallback(node, handler, events);
    return 0;
}

// Takes a file name, an optional owner and an optional size, choosing the reader overload by
// argument count.
int reader_load(lua_State* L) {
    auto* self = bindings::live_self<cocosbuilder::CCBReader>(
        L, "cc.CCBReader", "lua_cocos2dx_cocosbuilder_CCBReader_load");
    const int argc = bindings::argument_count(L);
    if (argc < 1 || argc > 3) return luaL_error(L, kWrongCountManual, "cc.CCBReader:load", argc, 1);
    std::string file;
    // A file argument that does not convert returns no results instead of raising an error.
    if (!luaval_to_std_string(L, 2, &file, "cc.CCBReader:load")) return 0;
    cocos2d::Node* node = nullptr;
    if (argc == 1) {
        node = self->readNodeGraphFromFile(file.c_str());
    } else {
        // A nil or non-Ref owner reads as null and is passed on as null.
        auto* owner = object_or_null<cocos2d::Ref>(L, 3, "cc.Ref");
        if (argc == 2) {
            node = self->readNodeGraphFromFile(file.c_str(), owner);
        } else {
            cocos2d::Size size;
            // A size that does not convert returns nothing, so no graph is read.
            if (!luaval_to_size(L, 4, &size, "cc.CCBReader:load")) return 0;
            node = self->readNodeGraphFromFile(file.c_str(), owner, size);
        }
    }
    return bindings::return_object(L, "cc.Node", node);
}

int manager_setCallFuncForLuaCallbackNamed(lua_State* L) {
    const char* c_name =
        "lua_cocos2dx_cocosbuilder_CCBAnimationManager_setCallFuncForLuaCallbackNamed";
    auto* self =
        bindings::live_self<cocosbuilder::CCBAnimationManager>(L, "cc.CCBAnimationManager", c_name);
    const int argc = bindings::argument_count(L);
    if (argc != 2) {
        return luaL_error(L, kWrongCountManual,
                          "cc.CCBAnimationManager:setCallFuncForLuaCallbackNamed", argc, 2);
    }
    cocos2d::CallFunc* action = nullptr;
    // Argument 2 must be a "cc.CallFunc"; anything else, nil included, reports invalid arguments.
    if (!bindings::read_object(L, 2, "cc.CallFunc", &action))
        return bindings::invalid_arguments(L, c_name);
    // A missing name defaults to "", and the null check keeps std::string from being built from
    // null.
    const char* name = tolua_arg_cstring(L, 3, "");
    self->setCallFunc(action, name ? name : "");
    return 0;
}

// The names under which these functions appear on "cc.CCBProxy".
constexpr bindings::Function kProxyFunctions[] = {
    {"create", proxy_create},
    {"createCCBReader", proxy_createCCBReader},
    {"readCCBFromFile", proxy_readCCBFromFile},
    {"getNodeTypeName", proxy_getNodeTypeName},
    {"setCallback", proxy_setCallback},
};

constexpr bindings::Function kReaderFunctions[] = {{"load", reader_load}};
constexpr bindings::Function kManagerFunctions[] = {
    {"setCallFuncForLuaCallbackNamed", manager_setCallFuncForLuaCallbackNamed}};

}  // namespace

int lua_cocos2dx_cocosbuilder_CCBProxy_register(lua_State* L) {
    tolua_declare_module(L, "cc", 0);
    tolua_enter_module(L, "cc");
    tolua_declare_type(L, "cc.CCBProxy");
    // The class is declared with "cc.Layer" as its base, so Layer methods are reachable from a
    // proxy in Lua.
    bindings::add_class(L, "CCBProxy", "cc.CCBProxy", "cc.Layer", nullptr,
                        [](lua_State* state) { bindings::add_functions(state, kProxyFunctions); });
    tolua_leave_module(L);
    // Records the pairing of CCBProxy's typeid with "cc.CCBProxy".
    bindings::add_rtti_row(typeid(CCBProxy), "cc.CCBProxy");
    return 1;
}

int lua_cocos2dx_cocosbuilder_CCBReader_extend(lua_State* L) {
    // Adds "load" to the existing "cc.CCBReader" type instead of declaring a new class.
    bindings::extend_type(L, "cc.CCBReader", kReaderFunctions);
    return 0;
}

int lua_cocos2dx_cocosbuilder_CCBAnimationManager_extend(lua_State* L) {
    bindings::extend_type(L, "cc.CCBAnimationManager", kManagerFunctions);
    return 0;
}

// Registers the proxy class first, then extends the reader and the animation manager.
int lua_cocos2dx_cocosbuilder_register_manual(lua_State* L) {
    lua_cocos2dx_cocosbuilder_CCBProxy_register(L);
    lua_cocos2dx_cocosbuilder_CCBReader_extend(L);
    lua_cocos2dx_cocosbuilder_CCBAnimationManager_extend(L);
    return 0;
}

int lua_cocos2dx_cocosbuilder_register_module(lua_State* L) {
    // run_module_entry receives the generated registration ahead of the hand-written one.
    return bindings::run_module_entry(L, lua_cocos2dx_scene_builder_register_all,
                                      lua_cocos2dx_cocosbuilder_register_manual);
}
