#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <lua.hpp>

#include "base/Ref.h"
#include "host/engine/LuaVariant.h"

namespace cocos2d {

class __Array;

// Owner of the process's one Lua state. Every native road into scripts goes through it: running
// text and files, pushing values, and calling functions and handler ids in protected mode with
// the script-side message handler "__G__TRACKBACK__". Every call leaves the Lua stack balanced.
class LuaStack : public Ref {
public:
    // A stack with a new state, set up by init() (libraries, identity tables, host modules,
    // loader).
    static LuaStack* create();
    // The registrations (host modules) every stack made after this call runs, in order. The
    // start-up table hands them over as the program starts.
    static void setRegistrations(std::vector<lua_CFunction> registrations);
    // A stack over an existing state; it opens and registers nothing and does not close the state.
    static LuaStack* createForState(lua_State* L);

    ~LuaStack() override;

    lua_State* state() const { return _state; }

    virtual void appendPackagePath(const char* path);
    virtual void insertPackageLoader(lua_CFunction loader);
    // Drops the module from package.loaded and requires it again; the name is passed to require
    // as a string, never spliced into source text. Answers require's result (0 on error).
    virtual int reloadModule(const char* moduleName);

    virtual void forgetScriptObject(Ref* object);
    virtual void releaseHandler(int handler);
    // A new handler id for the function of handler, -1 when it holds none.
    virtual int copyHandler(int handler);

    virtual int runString(const char* code);
    virtual int runScriptFile(const char* path);
    virtual int runGlobalFunction(const char* name);
    virtual void clearStack();

    virtual void pushInteger(int value);
    virtual void pushNumber(float value);
    virtual void pushLongNumber(int32_t value);
    virtual void pushBool(bool value);
    virtual void pushBytes(const char* data, int length);
    virtual void pushCString(const char* text);
    virtual void pushNilValue();
    virtual void pushRefObject(Ref* object, const char* typeName);
    virtual void pushVariant(const LuaVariant& value);
    // A table keyed by the map's strings, filled in key order.
    virtual void pushVariantMap(const LuaVariantMap& map);
    // An array table of the list's values at 1..n.
    virtual void pushVariantList(const LuaVariantList& list);

    virtual bool pushHandler(int handler);
    // Pushes the plain global of that name (no metamethod of the globals runs) when it is a
    // function; otherwise pushes nothing and answers false.
    bool pushGlobalFunction(const char* name);
    // Calls the handler with the numArgs values on top; the collector reads and pops the results.
    // Answers 1 only when the function ran without error; otherwise 0, and the arguments are gone.
    virtual int callHandlerCollect(int handler, int numArgs, int numResults,
                                   const std::function<void(lua_State*, int)>& collector);
    // Calls the function below numArgs arguments with one result: its integer value (numbers and
    // numeric strings), 1/0 for a boolean, else 0; 0 on error. Pops function, arguments, result.
    virtual int callPushedFunction(int numArgs);
    // Calls the function below numArgs arguments as a script call, with messageHandler in place of
    // "__G__TRACKBACK__"; answers lua_pcall's status and leaves the numResults results, or the
    // handler's answer, where the function was.
    int callPushedFunctionWith(int numArgs, int numResults, lua_CFunction messageHandler);
    // The value at index as a call's answer: its integer value (numbers and numeric strings,
    // truncated toward zero; -2147483648 beyond the int range), 1/0 for a boolean, else 0.
    static int answerOf(lua_State* L, int index);
    // callPushedFunction for a handler id whose arguments are on the stack. Outside any script
    // call it clears the stack; inside one (a binding running a handler at once) only the
    // arguments go, so the running function's own frame stays as it was.
    virtual int callHandler(int handler, int numArgs);
    // Calls the handler and appends its results to array, the last result first: booleans as
    // __Bool, numbers as __Double, strings as __String, boxes of engine objects as the objects
    // (other values are skipped). Answers true only when the call ran without error and gave
    // results; the stack ends as it was below the arguments.
    virtual bool callHandlerIntoArray(int handler, int numArgs, int numResults, __Array* array);
    // Inside a protected call: raises "ASSERT FAILED ON LUA EXECUTE: ..."; otherwise false.
    virtual bool reportAssert(const char* message);
    virtual void setScriptKeyAndTag(const char* key, int keyLength, const char* tag, int tagLength);
    virtual void clearScriptKeyAndTag();

    bool init();
    bool initWithLuaState(lua_State* L);

    // Loads a chunk, deciphering it when the cipher is on and the data begins with the tag; a
    // tagged chunk that does not decipher fails with an error message.
    int loadScriptBuffer(lua_State* L, const char* data, int size, const char* chunkName);
    // The body of cc.LuaLoadChunksFromZIP(path): stores each chunk of the zip that loads as
    // package.preload[module name]; answers one boolean (none without arguments).
    int preloadZipChunks(lua_State* L);
    // The same for a path, on this stack's own state; answers whether the zip was read.
    bool preloadZipFile(const char* zipPath);

    int callDepth() const { return _callDepth; }
    bool isCipherEnabled() const { return _cipherEnabled; }
    const unsigned char* scriptKey() const { return _key; }
    int scriptKeyLength() const { return _keyLength; }
    const unsigned char* scriptTag() const { return _tag; }
    int scriptTagLength() const { return _tagLength; }

protected:
    LuaStack() = default;

    lua_State* _state = nullptr;
    int _callDepth = 0;
    bool _cipherEnabled = false;
    unsigned char* _key = nullptr;
    int _keyLength = 0;
    unsigned char* _tag = nullptr;
    int _tagLength = 0;
    bool _ownsState = false;
};

}  // namespace cocos2d
