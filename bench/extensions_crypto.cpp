// Throughput of the crypto routines on 1 MB: MD5, Base64 both ways, XXTEA both ways.
#include "extensions/crypto/Crypto.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using cocos2d::extra::Crypto;

// Built once, on the first call, and shared by every benchmark: 1 MiB where byte i is the low 8
// bits of i * 131 + i / 256, e.g. i = 300 gives 39301, stored as 133.
const std::vector<unsigned char>& megabyte() {
    static const std::vector<unsigned char> data = [] {
        std::vector<unsigned char> d(1 << 20);
        for (std::size_t i = 0; i < d.size(); ++i)
            d[i] = static_cast<unsigned char>(i * 131 + (i >> 8));
        return d;
    }();
    return data;
}

// 17 characters plus the terminating zero; the calls pass a key length of 17, so the terminator is
// not part of the key.
const unsigned char kKey[] = "0123456789abcdefg";

void BM_MD5(benchmark::State& state) {
    const auto& data = megabyte();
    unsigned char digest[16];
    for (auto _ : state) {
        Crypto::MD5(data.data(), data.size(), digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(data.size()));
}
BENCHMARK(BM_MD5);

void BM_Base64Encode(benchmark::State& state) {
    const auto& data = megabyte();
    // Sized once from the input length, so the loop times only the encoding, not an allocation.
    std::string out(Crypto::base64EncodedLength(data.size()), '\0');
    for (auto _ : state)
        benchmark::DoNotOptimize(Crypto::encodeBase64(data.data(), data.size(), out.data()));
    state.SetBytesProcessed(state.iterations() * std::int64_t(data.size()));
}
BENCHMARK(BM_Base64Encode);

void BM_Base64Decode(benchmark::State& state) {
    const auto& data = megabyte();
    std::string text(Crypto::base64EncodedLength(data.size()), '\0');
    Crypto::encodeBase64(data.data(), data.size(), text.data());
    // The decoded buffer is sized from the encoded text, and decoding rewrites it in every
    // iteration.
    std::vector<unsigned char> out(Crypto::base64DecodedLength(text.c_str()));
    for (auto _ : state) benchmark::DoNotOptimize(Crypto::decodeBase64(text.c_str(), out.data()));
    // Counts the decoded size (1 MiB) rather than the longer text, so both Base64 directions
    // report rates on the same bytes.
    state.SetBytesProcessed(state.iterations() * std::int64_t(data.size()));
}
BENCHMARK(BM_Base64Decode);

void BM_XxteaEncipher(benchmark::State& state) {
    const auto& data = megabyte();
    for (auto _ : state) {
        std::uint32_t length = 0;
        // Each call returns a new buffer that is freed with std::free in the same iteration, so
        // the timing includes that allocation.
        unsigned char* out =
            Crypto::encryptXXTEA(data.data(), std::uint32_t(data.size()), kKey, 17, &length);
        benchmark::DoNotOptimize(out);
        std::free(out);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(data.size()));
}
BENCHMARK(BM_XxteaEncipher);

void BM_XxteaDecipher(benchmark::State& state) {
    const auto& data = megabyte();
    std::uint32_t cipher_length = 0;
    // The ciphertext is made once before the loop, so only decryption is timed; it is freed after
    // the loop.
    unsigned char* cipher =
        Crypto::encryptXXTEA(data.data(), std::uint32_t(data.size()), kKey, 17, &cipher_length);
    for (auto _ : state) {
        std::uint32_t length = 0;
        unsigned char* out = Crypto::decryptXXTEA(cipher, cipher_length, kKey, 17, &length);
        benchmark::DoNotOptimize(out);
        std::free(out);
    }
    std::free(cipher);
    // Counted as the 1 MiB plaintext, not cipher_length, matching the encipher benchmark.
    state.SetBytesProcessed(state.iterations() * std::int64_t(data.size()));
}
BENCHMARK(BM_XxteaDecipher);

}  // namespace
BENCHMARK_MAIN();
