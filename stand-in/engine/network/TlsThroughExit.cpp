#include "network/TlsThroughExit.h"

#include <dlfcn.h>
#include <openssl/crypto.h>

#include <cstdint>

namespace cocos2d::network {

// The library's first initialisation decides whether it registers its clean-up at exit.
void keepLinkedTlsThroughExit() { OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr); }

void keepLoadedTlsThroughExit(void* library) {
    using Init = int (*)(std::uint64_t, const OPENSSL_INIT_SETTINGS*);
    if (auto init = reinterpret_cast<Init>(dlsym(library, "OPENSSL_init_crypto")))
        init(OPENSSL_INIT_NO_ATEXIT, nullptr);
}

}  // namespace cocos2d::network
