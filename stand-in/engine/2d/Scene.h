#pragma once
// The root of a running node tree.

#include "2d/Node.h"

namespace cocos2d {

class Scene : public Node {
public:
    static Scene* create();
    static Scene* createWithSize(const Size& size);
    std::string getDescription() const { return "<Scene | tag = " + std::to_string(_tag) + ">"; }
};

}  // namespace cocos2d
