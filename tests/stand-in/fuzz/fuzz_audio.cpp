// Feeds arbitrary bytes to the sound decoder (WAV read directly, Ogg Vorbis through libvorbisfile,
// MP3 through libmpg123): a decoded sound is mono or stereo with whole frames at a real rate, and
// a refusal says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "audio/AudioDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    cocos2d::experimental::PcmSound sound;
    std::string error;
    if (!cocos2d::experimental::decodeAudio(bytes, size, &sound, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if ((sound.channels != 1 && sound.channels != 2) || sound.sampleRate <= 0 ||
        sound.samples.size() % sound.channels != 0)
        std::abort();
    return 0;
}
