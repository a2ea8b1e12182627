/*
 * decodeAudio turns a whole file in memory into interleaved signed 16-bit samples with a channel
 * count and rate. It picks a decoder from the leading bytes: RIFF/WAVE, OggS, or an ID3 tag or
 * MPEG frame sync. Each decoder accepts only one or two channels, caps the result at
 * kMaxDecodedFrames frames, trims to whole frames, and reports failure through a short message in
 * *error. The WAV reader walks the chunks itself; Ogg Vorbis reads through vorbisfile with
 * callbacks over the buffer; MP3 feeds the whole buffer to mpg123 and pins the output format to
 * the first frame's.
 */
#include "audio/AudioDecoder.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace cocos2d::experimental {

namespace {

// The most frames a decoded sound may hold (an hour of 48 kHz sound).
constexpr size_t kMaxDecodedFrames = size_t{48000} * 3600;

// Reads a little-endian 32-bit value, the byte order WAV uses throughout.
uint32_t wavWord(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t wavHalf(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

int16_t wavSample(const unsigned char* p, int bits, bool isFloat) {
    if (isFloat) {
        float f;
        std::memcpy(&f, p, sizeof f);
        // NaN compares unequal to itself and becomes silence; infinities are clamped to ±1.
        if (!(f == f)) f = 0.0f;
        const float clamped = std::clamp(f, -1.0f, 1.0f);
        // Example: 0.5 becomes lround(16383.5) = 16384.
        return static_cast<int16_t>(std::lround(clamped * 32767.0f));
    }
    switch (bits) {
        case 8:
            // Unsigned 8-bit samples centre on 128: 0 gives -32768, 128 gives 0 and 255 gives
            // 32512.
            return static_cast<int16_t>((p[0] - 128) * 256);
        case 16:
            return static_cast<int16_t>(wavHalf(p));
        case 24:
            // Wider integer samples keep their top two bytes, the high 16 bits of a little-endian
            // value.
            return static_cast<int16_t>(wavHalf(p + 1));
        default:  // 32
            return static_cast<int16_t>(wavHalf(p + 2));
    }
}

bool decodeWav(const unsigned char* bytes, size_t size, PcmSound* out, std::string* error) {
    // Chunks start after the 12-byte RIFF header that decodeAudio has already checked.
    size_t at = 12;
    bool haveFormat = false;
    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    while (at + 8 <= size) {
        const unsigned char* chunk = bytes + at;
        const uint32_t length = wavWord(chunk + 4);
        const size_t body = at + 8;
        // A length past the end of the file is cut to what is there, so a truncated data chunk
        // still decodes.
        const size_t available = std::min<size_t>(length, size - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && available >= 16) {
            format = wavHalf(chunk + 8);
            channels = wavHalf(chunk + 10);
            rate = wavWord(chunk + 12);
            bits = wavHalf(chunk + 22);
            // In the extensible form, the actual format code is the first two bytes of the
            // subformat, 24 bytes into the body.
            if (format == 0xFFFE && available >= 26) format = wavHalf(chunk + 32);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A data chunk before any format chunk ends the search with the error below.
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
            // Example: 16-bit stereo has 4-byte frames, so 1002 available bytes give 250 frames
            // and the leftover bytes are ignored.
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
        // next <= at catches an addition that wrapped around, and next > size stops at a chunk
        // that runs past the end.
        if (next <= at || next > size) break;
        at = next;
    }
    *error = "a WAV file without a readable format and data chunk";
    return false;
}

// The file in memory as the Ogg reader's stream.
struct OggMemory {
    const unsigned char* bytes;
    size_t size;
    size_t at = 0;
};

size_t oggRead(void* into, size_t size, size_t count, void* source) {
    auto* m = static_cast<OggMemory*>(source);
    if (size == 0) return 0;
    // Only whole items are copied. At the end of the buffer this returns 0, which the Ogg reader
    // takes as the end of the stream.
    const size_t items = std::min(count, (m->size - m->at) / size);
    std::memcpy(into, m->bytes + m->at, items * size);
    m->at += items * size;
    return items;
}

int oggSeek(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<OggMemory*>(source);
    const ogg_int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->at)
                                                  : static_cast<ogg_int64_t>(m->size);
    // Positions outside 0..size are refused with -1 and leave the position unchanged.
    if (offset < -base || offset > static_cast<ogg_int64_t>(m->size) - base) return -1;
    m->at = static_cast<size_t>(base + offset);
    return 0;
}

long oggTell(void* source) { return static_cast<long>(static_cast<OggMemory*>(source)->at); }

bool decodeOgg(const unsigned char* bytes, size_t size, PcmSound* out, std::string* error) {
    OggMemory memory{bytes, size};
    // The close callback is null because the buffer belongs to the caller.
    const ov_callbacks callbacks{oggRead, oggSeek, nullptr, oggTell};
    OggVorbis_File file;
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0) {
        *error = "an Ogg Vorbis stream that does not open";
        return false;
    }
    // ov_clear is registered only after a successful open, and it then runs on every return path.
    std::unique_ptr<OggVorbis_File, decltype(&ov_clear)> owner(&file, &ov_clear);
    const vorbis_info* info = ov_info(&file, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0 ||
        info->rate > 768000) {
        *error = "an Ogg Vorbis channel count or rate out of range";
        return false;
    }
    // One channel count and rate for the whole sound: a chained stream that changes them ends.
    const int channels = info->channels;
    const long rate = info->rate;
    std::vector<int16_t> samples;
    char buffer[8192];
    int section = 0, first = -1;
    while (samples.size() < kMaxDecodedFrames * static_cast<size_t>(channels)) {
        // The arguments ask for little-endian (0), 16-bit (2), signed (1) samples; section reports
        // which logical stream the data came from.
        const long got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section);
        if (got == 0) break;
        if (got == OV_HOLE) continue;  // a gap in the stream: decoding goes on after it
        if (got < 0) {
            *error = "an Ogg Vorbis stream that does not decode";
            return false;
        }
        if (first < 0) first = section;
        if (section != first) {
            const vorbis_info* next = ov_info(&file, section);
            // A later section is kept only if it matches the first section's channel count and
            // rate.
            if (!next || next->channels != channels || next->rate != rate) break;
        }
        const size_t count = static_cast<size_t>(got) / sizeof(int16_t);
        const size_t at = samples.size();
        samples.resize(at + count);
        std::memcpy(samples.data() + at, buffer, count * sizeof(int16_t));
    }
    // The last read can overshoot the cap or end mid-frame, so this trims to whole frames within
    // the cap.
    const size_t frames = std::min(samples.size() / channels, kMaxDecodedFrames);
    samples.resize(frames * channels);
    out->channels = channels;
    out->sampleRate = static_cast<int>(rate);
    out->samples = std::move(samples);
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
        // Every supported rate is allowed at first, so the first frame decodes whatever its rate.
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    // The whole file is fed at once. Once it is used up, mpg123_read reports MPG123_NEED_MORE,
    // which counts below as a normal end.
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
            // The sound's format is its first frame's: the decoder is held to it, so frames that
            // switch between mono and stereo come out mixed down or doubled, as a player plays
            // them. A frame the decoder cannot bring to it ends the sound.
            long frameRate = 0;
            int frameChannels = 0;
            mpg123_getformat(handle.get(), &frameRate, &frameChannels, &encoding);
            if (channels == 0) {
                rate = frameRate;
                channels = frameChannels;
                // From here on, only the first frame's rate and channel count are accepted.
                mpg123_format_none(handle.get());
                mpg123_format(handle.get(), rate, channels == 1 ? MPG123_MONO : MPG123_STEREO,
                              MPG123_ENC_SIGNED_16);
            } else if (frameRate != rate || frameChannels != channels) {
                status = MPG123_DONE;
                break;
            }
            continue;
        }
        const size_t count = done / sizeof(int16_t);
        if (count > 0) {
            const size_t start = samples.size();
            samples.resize(start + count);
            std::memcpy(samples.data() + start, chunk.data(), count * sizeof(int16_t));
        }
        // Reaching the cap stops decoding; checking channels first avoids dividing by zero before
        // any format has arrived.
        if (channels > 0 && samples.size() / channels >= kMaxDecodedFrames) break;
        // Any status other than OK ends the loop, including NEED_MORE and DONE; the check below
        // separates normal ends from errors.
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
    // Drops a trailing partial frame; for example, 1001 stereo samples become 1000.
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
    out->channels = channels;
    out->sampleRate = static_cast<int>(rate);
    out->samples = std::move(samples);
    return true;
}

// An MPEG audio frame header: eleven set sync bits, then a layer other than the reserved one.
bool looksLikeMp3(const unsigned char* bytes, size_t size) {
    if (size >= 3 && std::memcmp(bytes, "ID3", 3) == 0) return true;
    // 0xFF plus the top three bits of the next byte form the eleven sync bits; layer bits (mask
    // 0x06) of zero mark the reserved layer.
    return size >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0 && (bytes[1] & 0x06) != 0;
}

}  // namespace

bool decodeAudio(const unsigned char* bytes, size_t size, PcmSound* out, std::string* error) {
    *out = PcmSound();
    // The output was cleared above, so any failure leaves an empty sound; fewer than four bytes
    // cannot hold any of the signatures.
    if (!bytes || size < 4) {
        *error = "an empty or unreadable file";
        return false;
    }
    // WAV needs 12 bytes, enough for both the RIFF and the WAVE tags.
    if (size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0)
        return decodeWav(bytes, size, out, error);
    if (std::memcmp(bytes, "OggS", 4) == 0) return decodeOgg(bytes, size, out, error);
    if (looksLikeMp3(bytes, size)) return decodeMp3(bytes, size, out, error);
    *error = "not a WAV, Ogg Vorbis or MP3 file";
    return false;
}

}  // namespace cocos2d::experimental
