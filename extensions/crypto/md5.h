#pragma once
// MD5 message digest (RFC 1321).

#include <cstddef>
#include <cstdint>

struct MD5Context {
    std::uint32_t state[4];
    std::uint64_t length;      // bytes fed so far
    unsigned char buffer[64];  // the block being filled
};

void MD5Init(MD5Context* ctx);
void MD5Update(MD5Context* ctx, const void* data, std::size_t length);
void MD5Final(unsigned char digest[16], MD5Context* ctx);
// Digests `blocks` whole 64-byte blocks into the state.
void MD5ProcessBlocks(MD5Context* ctx, const unsigned char* data, std::size_t blocks);
