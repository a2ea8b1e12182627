// The WAV reader's samples, as each encoding and layout of a file gives them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "audio/AudioDecoder.h"

namespace {

using cocos2d::experimental::decodeAudio;
using cocos2d::experimental::PcmSound;

// Writes the low `bytes` bytes of value, least significant first: wavLe(0x1234, 2) gives the bytes
// 0x34, 0x12.
std::string wavLe(uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// Copies the float's four bytes in the order the host stores them.
std::string wavFloat(float value) {
    std::string out(4, '\0');
    std::memcpy(out.data(), &value, 4);
    return out;
}

// A "fmt " chunk of 16 bytes, or of 40 (the extensible form, naming its encoding at its end).
std::string wavFormat(int format, int channels, int bits, bool extensible = false) {
    // The extensible form always carries the tag 0xFFFE, so the real encoding is found only in its
    // extension.
    const int tag = extensible ? 0xFFFE : format;
    // Byte rate and block align follow from the fixed 8000 Hz: 2 channels of 16 bits give 32000
    // bytes a second and 4 bytes a frame.
    std::string body = wavLe(tag, 2) + wavLe(channels, 2) + wavLe(8000, 4) +
                       wavLe(8000 * channels * bits / 8, 4) + wavLe(channels * bits / 8, 2) +
                       wavLe(bits, 2);
    if (extensible) {
        // Extension size 22, valid bits, a zero channel mask, then the encoding in the first two
        // of sixteen bytes, the other fourteen filled with 0x01; the body grows from 16 to 40
        // bytes.
        body += wavLe(22, 2) + wavLe(bits, 2) + wavLe(0, 4) + wavLe(format, 2) +
                std::string(14, '\x01');
    }
    return "fmt " + wavLe(static_cast<uint32_t>(body.size()), 4) + body;
}

std::string wavFile(const std::string& chunks) {
    // The RIFF size counts "WAVE" and the chunks, not the eight bytes of its own header.
    return "RIFF" + wavLe(static_cast<uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

std::string wavData(const std::string& bytes) {
    return "data" + wavLe(static_cast<uint32_t>(bytes.size()), 4) + bytes;
}

struct WavCase {
    const char* name;
    std::string file;
    // A nonzero count is the channel count the decoder must report.
    int channels;  // 0: refused
    std::vector<int16_t> samples;
};

TEST(AudioDecoder, WavEncodingsAndLayoutsGiveTheirSamples) {
    const float nan = std::nanf("");
    // Expected samples traced: 8-bit 0xFF gives (255-128)*256 = 32512; 16-bit 0x8001 read signed
    // is -32767; 24-bit bytes 11 22 33 keep 0x3322; float -2.0 clamps to -32767; the LIST chunk of
    // length 3 is followed by one pad byte.
    const std::vector<WavCase> cases = {
        {"8-bit, unsigned around 128",
         wavFile(wavFormat(1, 1, 8) + wavData(std::string("\x00\x80\xff\x7f", 4))),
         1,
         {-32768, 0, 32512, -256}},
        {"16-bit",
         wavFile(wavFormat(1, 2, 16) + wavData(wavLe(0x8001, 2) + wavLe(0x1234, 2))),
         2,
         {-32767, 0x1234}},
        {"24-bit, its top two bytes",
         wavFile(wavFormat(1, 1, 24) + wavData("\x11\x22\x33")),
         1,
         {0x3322}},
        {"32-bit, its top two bytes",
         wavFile(wavFormat(1, 1, 32) + wavData(wavLe(0x44332211u, 4) + wavLe(0xFFFE0000u, 4))),
         1,
         {0x4433, -2}},
        {"32-bit float, clamped, NaN silent",
         wavFile(wavFormat(3, 1, 32) +
                 wavData(wavFloat(0.5f) + wavFloat(-2.0f) + wavFloat(nan) + wavFloat(1.0f))),
         1,
         {16384, -32767, 0, 32767}},
        {"the extensible form names PCM at its end",
         wavFile(wavFormat(1, 1, 16, true) + wavData(wavLe(0x0102, 2))),
         1,
         {0x0102}},
        {"an odd chunk is padded to an even length",
         wavFile("LIST" + wavLe(3, 4) + "abc" + std::string(1, '\0') + wavFormat(1, 1, 16) +
                 wavData(wavLe(7, 2))),
         1,
         {7}},
        {"a data chunk of no frames at the very end",
         wavFile(wavFormat(1, 1, 16) + wavData("")),
         1,
         {}},
        {"three channels", wavFile(wavFormat(1, 3, 16) + wavData(std::string(6, '\1'))), 0, {}},
        {"the extensible form naming another encoding",
         wavFile(wavFormat(2, 1, 16, true) + wavData(wavLe(1, 2))),
         0,
         {}},
    };
    for (const WavCase& c : cases) {
        SCOPED_TRACE(c.name);
        PcmSound sound;
        std::string error;
        const bool decoded = decodeAudio(reinterpret_cast<const unsigned char*>(c.file.data()),
                                         c.file.size(), &sound, &error);
        // Decoding must succeed exactly for the cases with a channel count, and the decoder's
        // error text is shown when it does not match.
        ASSERT_EQ(decoded, c.channels != 0) << error;
        if (!decoded) continue;
        EXPECT_EQ(sound.channels, c.channels);
        // Every file here declares 8000 Hz, through wavFormat.
        EXPECT_EQ(sound.sampleRate, 8000);
        EXPECT_EQ(sound.samples, c.samples);
    }
}

}  // namespace
