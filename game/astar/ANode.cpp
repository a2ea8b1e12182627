#include "game/astar/ANode.h"

#include <cmath>
#include <limits>
#include <map>
#include <new>

#include "game/astar/create_initialized.h"

namespace {

constexpr std::align_val_t kBlockAlignment{64};

struct NodeBlock {
    std::size_t bytes;
    std::size_t live;  // nodes not yet freed
};

// Every block of nodes by its first byte (all on the main thread, like every engine object).
// Never destroyed: nodes may still be freed while the process exits.
std::map<const char*, NodeBlock>& nodeBlocks() {
    static auto* blocks = new std::map<const char*, NodeBlock>();
    return *blocks;
}

}  // namespace

char* ANode::createBlock(std::size_t count) {
    // A count whose size in bytes does not fit is refused like one that does not fit in memory.
    if (count == 0 || count > std::numeric_limits<std::size_t>::max() / kBlockStride)
        return nullptr;
    const std::size_t bytes = count * kBlockStride;
    auto* memory = static_cast<char*>(::operator new(bytes, kBlockAlignment, std::nothrow));
    if (memory == nullptr) return nullptr;
    try {
        nodeBlocks().emplace(memory, NodeBlock{bytes, count});
    } catch (const std::bad_alloc&) {
        ::operator delete(memory, kBlockAlignment);
        return nullptr;
    }
    for (std::size_t i = 0; i < count; ++i) new (memory + i * kBlockStride) ANode();
    return memory;
}

void* ANode::operator new(std::size_t size) { return ::operator new(size); }

void* ANode::operator new(std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}

void ANode::operator delete(void* memory) {
    auto& blocks = nodeBlocks();
    const char* at = static_cast<const char*>(memory);
    auto it = blocks.upper_bound(at);
    if (it != blocks.begin()) {
        --it;
        if (at < it->first + it->second.bytes) {
            if (--it->second.live == 0) {
                ::operator delete(const_cast<char*>(it->first), kBlockAlignment);
                blocks.erase(it);
            }
            return;
        }
    }
    ::operator delete(memory);
}

ANode* ANode::create() { return createInitialized<ANode>(); }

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
    if (gridFlag_ != nullptr) *gridFlag_ = 0;
    dropParent();
    return true;
}

void ANode::setParent(ANode* node) {
    // A node is not its own holder: that link would keep it for ever.
    const bool hold = node != nullptr && node != this;
    if (hold) node->retain();
    ANode* held = ownsParent_ ? parent : nullptr;
    parent = node;
    ownsParent_ = hold;
    releaseChain(held);  // may free this node (held only by that chain): it is not touched after
}

void ANode::dropParent() {
    ANode* held = ownsParent_ ? parent : nullptr;
    parent = nullptr;
    ownsParent_ = false;
    releaseChain(held);
}

void ANode::releaseChain(ANode* held) {
    // A long chain of held parents is let go one by one, not by nested destructors.
    while (held != nullptr) {
        ANode* next = nullptr;
        if (held->getReferenceCount() == 1 && held->ownsParent_) {
            next = held->parent;
            held->parent = nullptr;
            held->ownsParent_ = false;
        }
        held->release();
        held = next;
    }
}

float ANode::getDistanceTo(const ANode* other) {
    const float dx = static_cast<float>(static_cast<long long>(other->x) - x);
    const float dy = static_cast<float>(static_cast<long long>(other->y) - y);
    distance = std::sqrt(dx * dx + dy * dy);
    return distance;
}

bool ANode::posEquals(const ANode* other) const {
    return positionX == other->positionX && positionY == other->positionY;
}
