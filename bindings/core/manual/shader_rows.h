#pragma once
// Shader rows: programs keep their sources (the text, or the text of the files named), the shared
// cache keeps programs by key, and program states keep their program and uniform values by
// location or by name. No GLSL is compiled: a program with both sources links.

#include <lua.hpp>

#include <map>
#include <string>
#include <type_traits>

#include "bindings/core/manual/rows_support.h"

namespace rows::shader {

inline std::string program_key(const std::string& key) { return "Program:" + key; }

template <class Program>
bool program_init(Program* self, const std::string& vertex, const std::string& fragment,
                  bool files) {
    if (files)
        self->initWithFilenames(vertex, fragment);
    else
        self->initWithByteArrays(vertex, fragment);
    const std::string v = files ? file_text(vertex) : vertex;
    const std::string f = files ? file_text(fragment) : fragment;
    cocos2d::standin::put(self, "VertexSource", v);
    cocos2d::standin::put(self, "FragmentSource", f);
    cocos2d::standin::put(self, "VertexShaderLog",
                          std::string(v.empty() ? "no vertex shader source" : ""));
    cocos2d::standin::put(self, "FragmentShaderLog",
                          std::string(f.empty() ? "no fragment shader source" : ""));
    const bool ok = !v.empty() && !f.empty();
    set_flag(self, "Compiled", ok);
    return ok;
}

template <class Program>
Program* program_from(const std::string& vertex, const std::string& fragment, bool files) {
    auto* program = new (std::nothrow) Program();
    if (!program) return nullptr;
    program->autorelease();
    return program_init(program, vertex, fragment, files) ? program : nullptr;
}

// The shared cache: made on first use, dropped by destroy_program_cache.
inline cocos2d::Ref*& program_cache_slot() {
    static cocos2d::Ref* cache = nullptr;
    return cache;
}

inline void destroy_program_cache() {
    cocos2d::Ref*& slot = program_cache_slot();
    if (slot) slot->release();
    slot = nullptr;
}

template <class Cache>
Cache* shared_program_cache() {
    cocos2d::Ref*& slot = program_cache_slot();
    if (!slot) {
        auto* cache = new (std::nothrow) Cache();
        slot = cache;  // held from here until destroy_program_cache
    }
    return static_cast<Cache*>(slot);
}

template <class State, class Program>
State* program_state(Program* program) {
    if (!program) return nullptr;
    auto* state = new (std::nothrow) State();
    if (!state) return nullptr;
    state->autorelease();
    hold(state, "GLProgram", program);
    return state;
}

using Uniforms = std::map<std::string, std::any>;

// Keeps a uniform value under "#location" or under its name.
template <class Key, class V>
void keep_uniform(const void* state, const Key& key, const V& value) {
    std::string name;
    if constexpr (std::is_arithmetic_v<Key>)
        name = "#" + std::to_string(key);
    else
        name = static_cast<const std::string&>(key);
    Uniforms uniforms = cocos2d::standin::get<Uniforms>(state, "Uniforms");
    if constexpr (std::is_pointer_v<V>)
        uniforms[name] = static_cast<const void*>(value);
    else
        uniforms[name] = value;
    cocos2d::standin::put(state, "Uniforms", uniforms);
}

inline size_t uniform_count(const void* state) {
    return cocos2d::standin::get<Uniforms>(state, "Uniforms").size();
}

}  // namespace rows::shader
