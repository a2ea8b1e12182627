#include "base/Array.h"

#include <random>

namespace cocos2d {

Ref* __Array::getRandomObject() const {
    if (data.empty()) return nullptr;
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, data.size() - 1);
    return data.at(pick(generator));
}

}  // namespace cocos2d
