/*
 * Keeps a process-wide pointer to the single player: the constructor sets it, and the destructor
 * clears it only while it still points at that object.
 */
#include "shell/player/PlayerProtocol.h"

#include "base/ccMacros.h"

namespace player {

PlayerProtocol* PlayerProtocol::_instance = nullptr;

PlayerProtocol* PlayerProtocol::getInstance() { return _instance; }

PlayerProtocol::PlayerProtocol() {
    CCASSERT(_instance == nullptr, "CAN NOT CREATE MORE PLAYER INSTANCE");
    _instance = this;
}

PlayerProtocol::~PlayerProtocol() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

}  // namespace player
