#include "host/stack/LuaStack.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/Array.h"
#include "base/BoxedScalars.h"
#include "base/Data.h"
#include "base/NumberTruncation.h"
#include "host/loader/ModuleLoader.h"
#include "host/stack/lua_print.h"
#include "host/stack/lua_state_memory.h"
#include "host/tolua/lua_type_tables.h"
#include "host/tolua/tolua_runtime.h"
#include "host/tolua/script_references.h"
#include "host/tolua/toluafix.h"
#include "platform/FileUtils.h"

namespace cocos2d {

namespace {

// Notes where coroutines are resumed from, for asserts raised inside one (reportAssert).
void note_coroutine_entries(lua_State* L);

const luaL_Reg kGlobalFunctions[] = {
    {"print", lua_print},
    {"release_print", lua_release_print},
    {nullptr, nullptr},
};

// The registrations every new stack runs, handed over by the start-up table.
std::vector<lua_CFunction>& stack_registrations() {
    static std::vector<lua_CFunction> registrations;
    return registrations;
}

// A plain field of the globals table: no metamethod of the globals (a strict mode) runs, so
// nothing can raise outside a protected call.
void push_global(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
}

// Pushes package[field]; answers false, with nothing pushed, when either is not a table.
bool push_package_table(lua_State* L, const char* field) {
    push_global(L, "package");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, field);
        lua_remove(L, -2);
        if (lua_istable(L, -1)) {
            return true;
        }
    }
    lua_pop(L, 1);
    return false;
}

unsigned char* copy_bytes(const char* bytes, int length) {
    auto* copy = new unsigned char[static_cast<size_t>(length)];
    std::memcpy(copy, bytes, static_cast<size_t>(length));
    return copy;
}

// The name runScriptFile looks for: a ".luac" ending (and whatever follows it) or a final
// ".lua" is cut; the stem is tried with ".lua", then ".luac", else taken as it is.
std::string resolve_script_name(const std::string& path) {
    std::string stem = path;
    const size_t luac = stem.rfind(".luac");
    if (luac != std::string::npos) {
        stem.erase(luac);
    } else if (stem.size() >= 4 && stem.compare(stem.size() - 4, 4, ".lua") == 0) {
        stem.erase(stem.size() - 4);
    }
    FileUtils* files = FileUtils::getInstance();
    for (const char* ending : {".lua", ".luac"}) {
        if (files->isFileExist(stem + ending)) {
            return stem + ending;
        }
    }
    return stem;
}

}  // namespace

void LuaStack::setRegistrations(std::vector<lua_CFunction> registrations) {
    stack_registrations() = std::move(registrations);
}

LuaStack* LuaStack::create() {
    auto* stack = new (std::nothrow) LuaStack();
    if (stack && stack->init()) {
        stack->autorelease();
        return stack;
    }
    delete stack;
    return nullptr;
}

LuaStack* LuaStack::createForState(lua_State* L) {
    auto* stack = new (std::nothrow) LuaStack();
    if (stack && stack->initWithLuaState(L)) {
        stack->autorelease();
        return stack;
    }
    delete stack;
    return nullptr;
}

LuaStack::~LuaStack() {
    clearScriptKeyAndTag();
    if (_state && _ownsState) {
        const void* references = tolua_script_references_key(_state);
        // What runs while the state closes (finalizers and what they call) runs interpreted.
        // LuaJIT records no side trace there, so a compiled loop that leaves at its head (an
        // iterator loop given a table of another shape) would be entered again at once, for
        // ever; dropping the compiled code first leaves nothing to re-enter.
        luaJIT_setmode(_state, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_FLUSH);
        host_close_lua_state(_state);
        _state = nullptr;
        tolua_script_give_back(references);
    }
    _state = nullptr;
}

bool LuaStack::init() {
    _state = host_new_lua_state();
    if (!_state) {
        return false;
    }
    _ownsState = true;
    luaL_openlibs(_state);
    note_coroutine_entries(_state);
    toluafix_install_tables(_state);
    luaL_register(_state, "_G", kGlobalFunctions);
    lua_pop(_state, 1);
    lua_reset_rtti_table();
    for (lua_CFunction registration : stack_registrations()) {
        registration(_state);
    }
    insertPackageLoader(lua_module_loader);
    host_lua_end_registrations(_state);
    return true;
}

bool LuaStack::initWithLuaState(lua_State* L) {
    _state = L;
    _ownsState = false;
    return true;
}

void LuaStack::appendPackagePath(const char* path) {
    push_global(_state, "package");
    if (!lua_istable(_state, -1)) {
        lua_pop(_state, 1);
        return;
    }
    lua_getfield(_state, -1, "path");
    lua_pushfstring(_state, "%s;%s/?.lua", lua_tostring(_state, -1), path ? path : "");
    lua_setfield(_state, -3, "path");
    lua_pop(_state, 2);
}

void LuaStack::insertPackageLoader(lua_CFunction loader) {
    if (!loader) {
        return;
    }
    if (!push_package_table(_state, "loaders")) {
        return;
    }
    const int loaders = lua_gettop(_state);
    for (int i = static_cast<int>(lua_objlen(_state, loaders)); i >= 2; --i) {
        lua_rawgeti(_state, loaders, i);
        lua_rawseti(_state, loaders, i + 1);
    }
    lua_pushcfunction(_state, loader);
    lua_rawseti(_state, loaders, 2);
    lua_pop(_state, 1);
}

int LuaStack::reloadModule(const char* moduleName) {
    if (!moduleName || !*moduleName) {
        return 1;
    }
    if (push_package_table(_state, "loaded")) {
        lua_pushstring(_state, moduleName);
        lua_pushnil(_state);
        lua_rawset(_state, -3);
        lua_pop(_state, 1);
    }
    push_global(_state, "require");
    lua_pushstring(_state, moduleName);
    return callPushedFunction(1);
}

void LuaStack::forgetScriptObject(Ref* object) {
    if (object && _state) {
        toluafix_forget_object(_state, object->_luaID);
    }
}

void LuaStack::releaseHandler(int handler) {
    if (_state) toluafix_forget_function(_state, handler);
}

int LuaStack::copyHandler(int handler) {
    if (!pushHandler(handler)) {
        return -1;
    }
    const int copy = toluafix_store_function(_state, -1);
    lua_pop(_state, 1);
    return copy;
}

int LuaStack::runString(const char* code) {
    // A syntax error leaves its message where the function would be; the call step drops it.
    luaL_loadstring(_state, code ? code : "");
    return callPushedFunction(0);
}

int LuaStack::runScriptFile(const char* path) {
    if (!path) {
        return 0;
    }
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(resolve_script_name(path));
    Data data = files->getDataFromFile(fullPath);
    if (data.isNull()) {
        return 0;
    }
    if (loadScriptBuffer(_state, reinterpret_cast<const char*>(data.getBytes()),
                         static_cast<int>(data.getSize()), fullPath.c_str()) != 0) {
        lua_pop(_state, 1);  // the load error: the stack stays balanced
        return 0;
    }
    return callPushedFunction(0);
}

int LuaStack::runGlobalFunction(const char* name) {
    return pushGlobalFunction(name) ? callPushedFunction(0) : 0;
}

void LuaStack::clearStack() { lua_settop(_state, 0); }

void LuaStack::pushInteger(int value) { lua_pushinteger(_state, value); }

void LuaStack::pushNumber(float value) { lua_pushnumber(_state, value); }

void LuaStack::pushLongNumber(int32_t value) { lua_pushnumber(_state, value); }

void LuaStack::pushBool(bool value) { lua_pushboolean(_state, value); }

void LuaStack::pushBytes(const char* data, int length) {
    lua_pushlstring(_state, data, data && length > 0 ? static_cast<size_t>(length) : 0);
}

void LuaStack::pushCString(const char* text) { lua_pushstring(_state, text ? text : ""); }

void LuaStack::pushNilValue() { lua_pushnil(_state); }

void LuaStack::pushRefObject(Ref* object, const char* typeName) {
    if (!object) {
        lua_pushnil(_state);
        return;
    }
    toluafix_push_ref_object(_state, static_cast<int>(object->_ID), &object->_luaID, object,
                             typeName);
}

bool LuaStack::pushGlobalFunction(const char* name) {
    push_global(_state, name ? name : "");
    if (!lua_isfunction(_state, -1)) {
        lua_pop(_state, 1);
        return false;
    }
    return true;
}

bool LuaStack::pushHandler(int handler) {
    toluafix_push_function(_state, handler);
    if (!lua_isfunction(_state, -1)) {
        lua_pop(_state, 1);
        return false;
    }
    return true;
}

namespace {

// Puts "__G__TRACKBACK__" below the function at funcIndex when it is a function; answers its
// absolute index, or 0 when there is none.
int insert_message_handler(lua_State* L, int funcIndex) {
    push_global(L, "__G__TRACKBACK__");
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return 0;
    }
    lua_insert(L, funcIndex);
    return funcIndex;
}

// Handler calls nest through native code (a handler whose call dispatches an event to another
// handler, and so on); beyond this depth a call raises instead of running the function, long
// before the native stack runs out.
constexpr int kMostNestedCalls = 200;

int raise_nested_too_deep(lua_State* L) {
    return luaL_error(L, "handler calls nested deeper than %d", kMostNestedCalls);
}

// At the deepest nesting, puts the raising function in place of the one at funcIndex.
void bound_nesting(lua_State* L, int depth, int funcIndex) {
    if (depth < kMostNestedCalls) return;
    lua_pushcfunction(L, raise_nested_too_deep);
    lua_replace(L, funcIndex);
}

}  // namespace

int LuaStack::callPushedFunction(int numArgs) {
    const int funcIndex = lua_gettop(_state) - numArgs;
    if (numArgs < 0 || funcIndex < 1 || !lua_isfunction(_state, funcIndex)) {
        lua_settop(_state, funcIndex > 0 ? funcIndex - 1 : 0);
        return 0;
    }
    bound_nesting(_state, _callDepth, funcIndex);
    const int handlerIndex = insert_message_handler(_state, funcIndex);
    const int base = funcIndex - 1;  // what stays when the call is done

    ++_callDepth;
    const int error = lua_pcall(_state, numArgs, 1, handlerIndex);
    --_callDepth;

    const int answer = error ? 0 : answerOf(_state, -1);
    lua_settop(_state, base);
    return answer;
}

int LuaStack::answerOf(lua_State* L, int index) {
    if (lua_isnumber(L, index)) {
        // The script machine's integer of a number is 32 bits wide: a number beyond that range
        // (or not a number) is -2147483648, never its low bits, so that 2^32 answers non-zero.
        return truncateToInt32(lua_tonumber(L, index));
    }
    return lua_isboolean(L, index) ? lua_toboolean(L, index) : 0;
}

int LuaStack::callPushedFunctionWith(int numArgs, int numResults, lua_CFunction messageHandler) {
    const int funcIndex = lua_gettop(_state) - numArgs;
    bound_nesting(_state, _callDepth, funcIndex);
    lua_pushcfunction(_state, messageHandler);
    lua_insert(_state, funcIndex);
    ++_callDepth;
    const int status = lua_pcall(_state, numArgs, numResults, funcIndex);
    --_callDepth;
    lua_remove(_state, funcIndex);
    return status;
}

int LuaStack::callHandler(int handler, int numArgs) {
    // Clearing the whole stack inside a script call would take the running function's
    // arguments (and, from a coroutine, the main thread's resume frame) with it.
    const int base = _callDepth > 0 ? std::max(lua_gettop(_state) - std::max(numArgs, 0), 0) : 0;
    int answer = 0;
    if (pushHandler(handler)) {
        if (numArgs > 0) {
            lua_insert(_state, -(numArgs + 1));
        }
        answer = callPushedFunction(numArgs);
    }
    lua_settop(_state, base);
    return answer;
}

int LuaStack::callHandlerCollect(int handler, int numArgs, int numResults,
                                 const std::function<void(lua_State*, int)>& collector) {
    const int base = lua_gettop(_state) - numArgs;  // the stack when the call is done
    if (numArgs < 0 || base < 0 || numResults < 0) {
        return 0;
    }
    if (!pushHandler(handler)) {
        lua_settop(_state, base);
        return 0;
    }
    const int funcIndex = base + 1;
    lua_insert(_state, funcIndex);
    bound_nesting(_state, _callDepth, funcIndex);
    const int handlerIndex = insert_message_handler(_state, funcIndex);

    ++_callDepth;
    const int error = lua_pcall(_state, numArgs, numResults, handlerIndex);
    --_callDepth;

    if (error) {
        lua_settop(_state, base);
        return 0;
    }
    if (numResults > 0 && collector) {
        collector(_state, numResults);
    }
    // Whatever the collector left of the results goes, and the message handler with it.
    lua_settop(_state, base);
    return 1;
}

namespace {

// The engine object for one result value, or null for a value that has none.
Ref* result_as_object(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TBOOLEAN:
            return __Bool::create(lua_toboolean(L, index));
        case LUA_TNUMBER:
            return __Double::create(lua_tonumber(L, index));
        case LUA_TSTRING:
            return __String::create(std::string(lua_tostring(L, index), lua_objlen(L, index)));
        default:
            // Only boxes of engine objects: any other userdata holds no Ref.
            return tolua_is_object_of(L, index, "cc.Ref")
                       ? static_cast<Ref*>(tolua_arg_object(L, index, nullptr))
                       : nullptr;
    }
}

}  // namespace

bool LuaStack::callHandlerIntoArray(int handler, int numArgs, int numResults, __Array* array) {
    const int base = lua_gettop(_state) - numArgs;
    if (numArgs < 0 || base < 0) {
        return false;
    }
    if (!pushHandler(handler)) {
        lua_settop(_state, base);
        return false;
    }
    const int funcIndex = base + 1;
    lua_insert(_state, funcIndex);
    bound_nesting(_state, _callDepth, funcIndex);
    const int handlerIndex = insert_message_handler(_state, funcIndex);

    ++_callDepth;
    const int error = lua_pcall(_state, numArgs, numResults > 0 ? numResults : 0, handlerIndex);
    --_callDepth;

    const bool answer = !error && numResults > 0;
    if (answer && array) {
        for (int i = lua_gettop(_state); i > lua_gettop(_state) - numResults; --i) {
            if (Ref* object = result_as_object(_state, i)) {
                array->addObject(object);
            }
        }
    }
    lua_settop(_state, base);
    return answer;
}

namespace {

// The main thread stands in coroutine.resume, or in a function coroutine.wrap made, while a
// coroutine runs. The state's own coroutine.resume is kept in the registry under this key.
const char kResumeKey = 0;

void note_coroutine_entries(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kResumeKey));
    lua_getglobal(L, "coroutine");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "resume");
        lua_replace(L, -2);
    }
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// A coroutine with a call in progress that has not yielded: it runs, or resumes another.
bool is_running(lua_State* L, lua_State* thread) {
    lua_Debug frame;
    return thread && thread != L && lua_status(thread) == 0 && lua_getstack(thread, 0, &frame);
}

// The thread whose code runs now: L itself, or the coroutine it resumes, and so on down.
lua_State* running_thread(lua_State* L) {
    for (int nesting = 0; nesting < 1000; ++nesting) {
        lua_Debug frame;
        if (!lua_checkstack(L, 3) || !lua_getstack(L, 0, &frame) || !lua_getinfo(L, "f", &frame))
            return L;
        lua_State* resumed = nullptr;
        lua_pushlightuserdata(L, const_cast<char*>(&kResumeKey));
        lua_rawget(L, LUA_REGISTRYINDEX);
        if (lua_rawequal(L, -1, -2)) {
            if (lua_getlocal(L, &frame, 1)) {
                resumed = lua_tothread(L, -1);
                lua_pop(L, 1);
            }
        } else if (lua_iscfunction(L, -2) && lua_getupvalue(L, -2, 1)) {
            resumed = lua_tothread(L, -1);
            lua_pop(L, 1);
        }
        lua_pop(L, 2);
        if (!is_running(L, resumed)) return L;
        L = resumed;
    }
    return L;
}

}  // namespace

bool LuaStack::reportAssert(const char* message) {
    if (_callDepth == 0) {
        return false;
    }
    // Raised where the asserting code runs: inside a coroutine the error ends that coroutine,
    // as any error of its own would.
    lua_State* running = running_thread(_state);
    lua_pushfstring(running, "ASSERT FAILED ON LUA EXECUTE: %s", message ? message : "unknown");
    lua_error(running);
    return true;
}

void LuaStack::setScriptKeyAndTag(const char* key, int keyLength, const char* tag, int tagLength) {
    clearScriptKeyAndTag();
    if (!key || keyLength <= 0 || !tag || tagLength <= 0) {
        return;
    }
    _key = copy_bytes(key, keyLength);
    _keyLength = keyLength;
    _tag = copy_bytes(tag, tagLength);
    _tagLength = tagLength;
    _cipherEnabled = true;
}

void LuaStack::clearScriptKeyAndTag() {
    delete[] _key;
    delete[] _tag;
    _key = nullptr;
    _tag = nullptr;
    _keyLength = 0;
    _tagLength = 0;
    _cipherEnabled = false;
}

}  // namespace cocos2d
