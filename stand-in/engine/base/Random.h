#pragma once
// The engine's one random generator: particle emission and the random grid effects draw from it,
// so a test that seeds it sees the same particles and tiles on every run.

#include <cstdint>
#include <random>

namespace cocos2d {

inline std::mt19937& random_engine() {
    static std::mt19937 engine(std::random_device{}());
    return engine;
}

inline void random_seed(uint32_t seed) { random_engine().seed(seed); }

// A float in [0, 1).
inline float random_0_1() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_engine());
}

// A float in [-1, 1).
inline float random_minus1_1() { return random_0_1() * 2.0f - 1.0f; }

// An integer in [0, bound) (0 when bound is 0).
inline uint32_t random_below(uint32_t bound) {
    return bound ? std::uniform_int_distribution<uint32_t>(0, bound - 1)(random_engine()) : 0;
}

}  // namespace cocos2d
