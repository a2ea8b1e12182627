#pragma once
// Decodes a whole sound file into 16-bit PCM: WAV (PCM of 8, 16, 24 or 32 bits, or 32-bit float)
// read directly, Ogg Vorbis through libvorbisfile, MP3 through libmpg123. The format is told by the
// file's first bytes. Mono and stereo sounds are kept; others are refused.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cocos2d::experimental {

struct PcmSound {
    std::vector<int16_t> samples;  // interleaved, `channels` per frame
    int channels = 0;
    int sampleRate = 0;

    size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
    // The length in seconds.
    double duration() const {
        return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0;
    }
};

// Decodes the bytes of a file; false (with `error` telling why) when they are not a sound this
// decoder reads.
bool decodeAudio(const unsigned char* bytes, size_t size, PcmSound* out, std::string* error);

}  // namespace cocos2d::experimental
