// lua_module_loader: the `require` searcher the script stack installs as package.loaders[2]. It
// finds modules through the engine's file utilities along package.path, as ".luac" (tried first)
// or ".lua", and loads them through the stack's chunk loader, so enciphered modules load too.
#include "host/loader/ModuleLoader.h"

#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"
#include "platform/FileUtils.h"

#include <lua.hpp>

#include <algorithm>
#include <string>
#include <string_view>

using cocos2d::FileUtils;

namespace {

// "app.views.Main" -> "app/views/Main"; a ".luac" (anywhere) or final ".lua" ending is cut first.
// Leading dots give no leading "/": the path stays relative to the path entry, so a module name
// never names a file from the root.
std::string modulePath(std::string name) {
    size_t luac = name.rfind(".luac");
    if (luac != std::string::npos)
        name.resize(luac);
    else if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".lua") == 0)
        name.resize(name.size() - 4);
    std::replace(name.begin(), name.end(), '.', '/');
    name.erase(0, name.find_first_not_of('/'));
    return name;
}

// The part of a package.path entry in front of its "?.lua", without a leading "./".
std::string_view entryPrefix(std::string_view entry) {
    if (entry.substr(0, 2) == "./") entry.remove_prefix(2);
    return entry.substr(0, entry.find("?.lua"));
}

// The first existing file for the module along the path, ".luac" before ".lua" in each entry.
std::string findModuleFile(std::string_view packagePath, const std::string& name) {
    FileUtils* files = FileUtils::getInstance();
    while (true) {
        size_t end = packagePath.find(';');
        std::string prefix(entryPrefix(packagePath.substr(0, end)));
        for (const char* ending : {".luac", ".lua"}) {
            std::string candidate = prefix + name + ending;
            if (files->isFileExist(candidate)) return candidate;
        }
        if (end == std::string_view::npos) return std::string();
        packagePath.remove_prefix(end + 1);
    }
}

}  // namespace

int lua_module_loader(lua_State* L) {
    // Every byte of the name counts: one holding a zero byte names no file (the part before that
    // byte is another module's name).
    size_t nameLength = 0;
    const char* moduleName = luaL_checklstring(L, 1, &nameLength);
    std::string name = modulePath(std::string(moduleName, nameLength));

    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    size_t length = 0;
    const char* path = lua_isstring(L, -1) ? lua_tolstring(L, -1, &length) : nullptr;
    std::string found = path ? findModuleFile(std::string_view(path, length), name) : std::string();
    lua_pop(L, 2);
    if (found.empty()) return 0;

    cocos2d::Data data = FileUtils::getInstance()->getDataFromFile(found);
    if (data.isNull()) return 0;
    cocos2d::LuaEngine::getInstance()->stack()->loadScriptBuffer(
        L, reinterpret_cast<const char*>(data.getBytes()), static_cast<int>(data.getSize()),
        found.c_str());
    return 1;  // the chunk, or the load error for `require` to report
}
