#include "game/astar/ANode.h"

#include <cmath>
#include <new>

ANode* ANode::create() {
    auto* node = new (std::nothrow) ANode();
    if (node == nullptr) return nullptr;
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

ANode* ANode::create(int x, int y) {
    ANode* node = create();
    if (node != nullptr) {
        node->x = x;
        node->y = y;
    }
    return node;
}

bool ANode::init() {
    costMultiplier = 1.0f;
    buriedDepth = -1;
    walkable_ = false;
    parent = nullptr;
    return true;
}

float ANode::getDistanceTo(const ANode* other) {
    const float dx = static_cast<float>(other->x - x);
    const float dy = static_cast<float>(other->y - y);
    distance = std::sqrt(dx * dx + dy * dy);
    return distance;
}

bool ANode::posEquals(const ANode* other) const {
    return positionX == other->positionX && positionY == other->positionY;
}
