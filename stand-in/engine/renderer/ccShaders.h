#pragma once
// The sources of the engine's built-in shader programs, by their program cache keys.

#include <string>
#include <vector>

namespace cocos2d {

struct BuiltInShader {
    const char* key;
    const char* vertex;
    const char* fragment;
};

// Every built-in program, in the order the cache loads them.
const std::vector<BuiltInShader>& builtInShaders();
// The built-in program of that key; null when the key names none.
const BuiltInShader* findBuiltInShader(const std::string& key);

}  // namespace cocos2d
