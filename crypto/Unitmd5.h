// MD5 message digest, RFC 1321.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvel {

struct MD5_CTX {
    std::uint32_t count[2]; // bits absorbed, low word first
    std::uint32_t state[4]; // A, B, C, D
    unsigned char buffer[64];
};

void MD5Init(MD5_CTX* context);
// A length of 0 or below changes nothing.
void MD5Update(MD5_CTX* context, const unsigned char* input, std::int32_t length);
void MD5Final(MD5_CTX* context, unsigned char digest[16]);

using Digest = std::array<unsigned char, 16>;

// The digest of a whole byte sequence of any size (fed to MD5Update in pieces that fit
// its 32-bit length).
Digest md5Of(std::string_view bytes);

// Incremental digest for data that arrives in chunks of any size.
class Md5Stream {
public:
    Md5Stream() { MD5Init(&context_); }
    void update(std::string_view bytes);
    void update(const unsigned char* data, std::size_t size);
    Digest finish();

private:
    MD5_CTX context_;
};

// 16 bytes as "%03d" each: 48 decimal digits.
std::string decimalDigest(const Digest& digest);
// 16 bytes as "%02x" each: 32 lowercase hex digits.
std::string hexDigest(const Digest& digest);

} // namespace korvel
