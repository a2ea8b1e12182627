#include "audio/AudioDecoder.h"

#include <mpg123.h>
// The declarations only: the decoder itself is in the stb library.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace cocos2d::experimental {

namespace {

// The most frames a decoded sound may hold (an hour of 48 kHz sound).
constexpr size_t kMaxDecodedFrames = size_t{48000} * 3600;

uint32_t wavWord(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t wavHalf(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

int16_t wavSample(const unsigned char* p, int bits, bool isFloat) {
    if (isFloat) {
        float f;
        std::memcpy(&f, p, sizeof f);
        if (!(f == f)) f = 0.0f;
        const float clamped = std::clamp(f, -1.0f, 1.0f);
        return static_cast<int16_t>(std::lround(clamped * 32767.0f));
    }
    switch (bits) {
        case 8:
            return static_cast<int16_t>((p[0] - 128) * 256);
        case 16:
            return static_cast<int16_t>(wavHalf(p));
        case 24:
            return static_cast<int16_t>(wavHalf(p + 1));
        default:  // 32
            return static_cast<int16_t>(wavHalf(p + 2));
    }
}

bool decodeWav(const unsigned char* bytes, size_t size, PcmSound* out, std::string* error) {
    size_t at = 12;
    bool haveFormat = false;
    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    while (at + 8 <= size) {
        const unsigned char* chunk = bytes + at;
        const uint32_t length = wavWord(chunk + 4);
        const size_t body = at + 8;
        const size_t available = std::min<size_t>(length, size - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && available >= 16) {
            format = wavHalf(chunk + 8);
            channels = wavHalf(chunk + 10);
            rate = wavWord(chunk + 12);
            bits = wavHalf(chunk + 22);
            if (format == 0xFFFE && available >= 26) format = wavHalf(chunk + 32);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) break;
            const bool isFloat = format == 3 && bits == 32;
            if (!(format == 1 || isFloat) ||
                (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
                *error = "a WAV encoding other than PCM or 32-bit float";
                return false;
            }
            if (channels < 1 || channels > 2 || rate == 0 || rate > 768000) {
                *error = "a WAV channel count or rate out of range";
                return false;
            }
            const size_t frameBytes = static_cast<size_t>(bits / 8) * channels;
            const size_t frames = std::min(available / frameBytes, kMaxDecodedFrames);
            out->channels = channels;
            out->sampleRate = static_cast<int>(rate);
            out->samples.resize(frames * channels);
            const unsigned char* p = bytes + body;
            for (size_t i = 0; i < out->samples.size(); ++i, p += bits / 8) {
                out->samples[i] = wavSample(p, bits, isFloat);
            }
            return true;
        }
        // Chunks are padded to an even length.
        const size_t next = body + static_cast<size_t>(length) + (length & 1u);
        if (next <= at || next > size) break;
        at = next;
    }
    *error = "a WAV file without a readable format and data chunk";
    return false;
}

bool decodeOgg(const unsigned char* bytes, size_t size, PcmSound* out, std::string* error) {
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) {
        *error = "an Ogg file too large";
        return false;
    }
    int channels = 0, rate = 0;
    short* decoded = nullptr;
    const int frames =
        stb_vorbis_decode_memory(bytes, static_cast<int>(size), &channels, &rate, &decoded);
    std::unique_ptr<short, decltype(&std::free)> owner(decoded, &std::free);
    if (frames < 0 || !decoded || channels < 1 || channels > 2 || rate <= 0) {
        *error = frames < 0 ? "an Ogg Vorbis stream that does not decode"
                            : "an Ogg Vorbis channel count or rate out of range";
        return false;
    }
    out->channels = channels;
    out->sampleRate = rate;
    const size_t kept = std::min(static_cast<size_t>(frames), kMaxDecodedFrames);
    out->samples.assign(decoded, decoded + kept * static_cast<size_t>(channels));
    return true;
}

bool decodeMp3(const unsigned char* bytes, size_t size, PcmSound* out, std::string* error) {
    int status = MPG123_OK;
    std::unique_ptr<mpg123_handle, decltype(&mpg123_delete)> handle(mpg123_new(nullptr, &status),
                                                                    &mpg123_delete);
    if (!handle) {
        *error = "the MP3 decoder does not start";
        return false;
    }
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Every rate, mono or stereo, as signed 16-bit samples.
    mpg123_format_none(handle.get());
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) {
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    if (mpg123_open_feed(handle.get()) != MPG123_OK ||
        mpg123_feed(handle.get(), bytes, size) != MPG123_OK) {
        *error = "the MP3 decoder does not take the file";
        return false;
    }
    std::vector<unsigned char> chunk(16384);
    std::vector<int16_t> samples;
    long rate = 0;
    int channels = 0, encoding = 0;
    for (;;) {
        size_t done = 0;
        status = mpg123_read(handle.get(), chunk.data(), chunk.size(), &done);
        if (status == MPG123_NEW_FORMAT) {
            mpg123_getformat(handle.get(), &rate, &channels, &encoding);
            continue;
        }
        const size_t count = done / sizeof(int16_t);
        if (count > 0) {
            const size_t start = samples.size();
            samples.resize(start + count);
            std::memcpy(samples.data() + start, chunk.data(), count * sizeof(int16_t));
        }
        if (channels > 0 && samples.size() / channels >= kMaxDecodedFrames) break;
        if (status != MPG123_OK) break;
    }
    if (status != MPG123_OK && status != MPG123_NEED_MORE && status != MPG123_DONE) {
        *error = "an MP3 stream that does not decode";
        return false;
    }
    if (channels < 1 || channels > 2 || rate <= 0 || samples.empty()) {
        *error = "an MP3 file without decodable frames";
        return false;
    }
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
    out->channels = channels;
    out->sampleRate = static_cast<int>(rate);
    out->samples = std::move(samples);
    return true;
}

// An MPEG audio frame header: eleven set sync bits, then a layer other than the reserved one.
bool looksLikeMp3(const unsigned char* bytes, size_t size) {
    if (size >= 3 && std::memcmp(bytes, "ID3", 3) == 0) return true;
    return size >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0 && (bytes[1] & 0x06) != 0;
}

}  // namespace

bool decodeAudio(const unsigned char* bytes, size_t size, PcmSound* out, std::string* error) {
    *out = PcmSound();
    if (!bytes || size < 4) {
        *error = "an empty or unreadable file";
        return false;
    }
    if (size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0)
        return decodeWav(bytes, size, out, error);
    if (std::memcmp(bytes, "OggS", 4) == 0) return decodeOgg(bytes, size, out, error);
    if (looksLikeMp3(bytes, size)) return decodeMp3(bytes, size, out, error);
    *error = "not a WAV, Ogg Vorbis or MP3 file";
    return false;
}

}  // namespace cocos2d::experimental
