// Feeds arbitrary bytes, as a file, to the 3D particle system as its particle script and as its
// material file; a system that reads is started and stepped over a few frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "3d/PUParticleSystem3D.h"
#include "base/AutoreleasePool.h"
#include "tests/support/fuzz_scratch.h"

namespace {

const char kScript[] =
    R"({"quota": 20, "material": "flare", "emitters": [{"type": "Point", "rate": 50}]})";

void run(cocos2d::PUParticleSystem3D* system) {
    if (!system) return;
    system->startParticleSystem();
    for (int frame = 0; frame < 4; ++frame) system->update(0.1f);
    system->stopParticleSystem();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string input = fuzz::writeScratch("input.pu", bytes, size);
    const std::string script = fuzz::writeScratch("script.pu", kScript, sizeof kScript - 1);
    run(cocos2d::PUParticleSystem3D::create(input));
    run(cocos2d::PUParticleSystem3D::create(script, input));
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
