// MD5 message digest, RFC 1321: one context record and four functions, no allocation.
#include "crypto/Unitmd5.h"

#include <cstdio>
#include <cstring>

namespace korvel {

namespace {

// Appended to every message: a single 1 bit, then zeros.
const unsigned char kPadding[64] = {0x80};

// The first byte of the integer 1 in memory is nonzero on a little-endian host.
const int kByteOrderProbe = 1;

// Reads the first byte in memory of the int 1 through memcpy rather than through a cast pointer.
inline bool littleEndianHost()
{
    unsigned char first;
    std::memcpy(&first, &kByteOrderProbe, 1);
    return first != 0;
}

// Every call passes s from 4 to 23, so neither shift reaches 32, a count that would be undefined
// for a 32-bit value.
inline std::uint32_t rotl(std::uint32_t x, int s)
{
    return (x << s) | (x >> (32 - s));
}

// The auxiliary functions of RFC 1321. F in its select form (z ^ (x & (y ^ z)) picks y where
// x is set and z elsewhere), one operation less; G is computed inside its own step below.
#define KORVEL_MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define KORVEL_MD5_H(x, y, z) ((x) ^ (y) ^ (z))
// I: x or the complement of z, then exclusive-or with y.
#define KORVEL_MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))

// Adds the round function of b, c, d, the message word and the step constant to a, rotates that
// sum, then adds b. The rotation must come before the final addition.
#define KORVEL_MD5_STEP(f, a, b, c, d, x, s, t)                                                  \
    do {                                                                                          \
        (a) += f((b), (c), (d)) + (x) + static_cast<std::uint32_t>(t);                            \
        (a) = rotl((a), (s)) + (b);                                                               \
    } while (0)

// G as the sum of its two halves (they share no set bit): the half that does not wait for
// b is added first, which shortens the chain from one step to the next.
#define KORVEL_MD5_STEP_G(a, b, c, d, x, s, t)                                                   \
    do {                                                                                          \
        (a) += (x) + static_cast<std::uint32_t>(t) + ((c) & ~(d));                                \
        (a) += (b) & (d);                                                                         \
        (a) = rotl((a), (s)) + (b);                                                               \
    } while (0)

// The 64-byte block as sixteen words, each least significant byte first. memcpy keeps the
// read legal at any address; on a little-endian host it compiles to plain loads.
inline void decodeBlock(std::uint32_t x[16], const unsigned char* block)
{
    // On a little-endian host the bytes in memory already have MD5's word order, so the block is
    // copied at once. Otherwise each word is assembled from four bytes, lowest first.
    if (littleEndianHost()) {
        std::memcpy(x, block, 64);
    } else {
        for (int i = 0; i < 16; ++i) {
            const unsigned char* p = block + 4 * i;
            x[i] = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                   (std::uint32_t(p[3]) << 24);
        }
    }
}

// Compresses one 64-byte block into the four state words. The block may be the context's buffer or
// any position in the caller's input; decodeBlock copies, so no alignment is needed.
void MD5Transform(MD5_CTX* context, const unsigned char* block)
{
    std::uint32_t x[16];
    decodeBlock(x, block);

    // Working copies. Each step writes one of a, b, c, d and the roles rotate by one, so every
    // four steps each word is written once.
    std::uint32_t a = context->state[0];
    std::uint32_t b = context->state[1];
    std::uint32_t c = context->state[2];
    std::uint32_t d = context->state[3];

    // Round 1
    KORVEL_MD5_STEP(KORVEL_MD5_F, a, b, c, d, x[0], 7, 0xd76aa478);
    // Round 1 reads x[0] to x[15] in order, with shifts cycling 7, 12, 17, 22.
    KORVEL_MD5_STEP(KORVEL_MD5_F, d, a, b, c, x[1], 12, 0xe8c7b756);
    KORVEL_MD5_STEP(KORVEL_MD5_F, c, d, a, b, x[2], 17, 0x242070db);
    KORVEL_MD5_STEP(KORVEL_MD5_F, b, c, d, a, x[3], 22, 0xc1bdceee);
    KORVEL_MD5_STEP(KORVEL_MD5_F, a, b, c, d, x[4], 7, 0xf57c0faf);
    KORVEL_MD5_STEP(KORVEL_MD5_F, d, a, b, c, x[5], 12, 0x4787c62a);
    KORVEL_MD5_STEP(KORVEL_MD5_F, c, d, a, b, x[6], 17, 0xa8304613);
    KORVEL_MD5_STEP(KORVEL_MD5_F, b, c, d, a, x[7], 22, 0xfd469501);
    KORVEL_MD5_STEP(KORVEL_MD5_F, a, b, c, d, x[8], 7, 0x698098d8);
    KORVEL_MD5_STEP(KORVEL_MD5_F, d, a, b, c, x[9], 12, 0x8b44f7af);
    KORVEL_MD5_STEP(KORVEL_MD5_F, c, d, a, b, x[10], 17, 0xffff5bb1);
    KORVEL_MD5_STEP(KORVEL_MD5_F, b, c, d, a, x[11], 22, 0x895cd7be);
    KORVEL_MD5_STEP(KORVEL_MD5_F, a, b, c, d, x[12], 7, 0x6b901122);
    KORVEL_MD5_STEP(KORVEL_MD5_F, d, a, b, c, x[13], 12, 0xfd987193);
    KORVEL_MD5_STEP(KORVEL_MD5_F, c, d, a, b, x[14], 17, 0xa679438e);
    KORVEL_MD5_STEP(KORVEL_MD5_F, b, c, d, a, x[15], 22, 0x49b40821);

    // Round 2
    KORVEL_MD5_STEP_G(a, b, c, d, x[1], 5, 0xf61e2562);
    // Round 2 reads x[(1 + 5i) mod 16]: 1, 6, 11, 0, 5, 10, 15, 4 and so on.
    KORVEL_MD5_STEP_G(d, a, b, c, x[6], 9, 0xc040b340);
    KORVEL_MD5_STEP_G(c, d, a, b, x[11], 14, 0x265e5a51);
    KORVEL_MD5_STEP_G(b, c, d, a, x[0], 20, 0xe9b6c7aa);
    KORVEL_MD5_STEP_G(a, b, c, d, x[5], 5, 0xd62f105d);
    KORVEL_MD5_STEP_G(d, a, b, c, x[10], 9, 0x02441453);
    KORVEL_MD5_STEP_G(c, d, a, b, x[15], 14, 0xd8a1e681);
    KORVEL_MD5_STEP_G(b, c, d, a, x[4], 20, 0xe7d3fbc8);
    KORVEL_MD5_STEP_G(a, b, c, d, x[9], 5, 0x21e1cde6);
    KORVEL_MD5_STEP_G(d, a, b, c, x[14], 9, 0xc33707d6);
    KORVEL_MD5_STEP_G(c, d, a, b, x[3], 14, 0xf4d50d87);
    KORVEL_MD5_STEP_G(b, c, d, a, x[8], 20, 0x455a14ed);
    KORVEL_MD5_STEP_G(a, b, c, d, x[13], 5, 0xa9e3e905);
    KORVEL_MD5_STEP_G(d, a, b, c, x[2], 9, 0xfcefa3f8);
    KORVEL_MD5_STEP_G(c, d, a, b, x[7], 14, 0x676f02d9);
    KORVEL_MD5_STEP_G(b, c, d, a, x[12], 20, 0x8d2a4c8a);

    // Round 3
    KORVEL_MD5_STEP(KORVEL_MD5_H, a, b, c, d, x[5], 4, 0xfffa3942);
    // Round 3 reads x[(5 + 3i) mod 16]: 5, 8, 11, 14, 1, 4 and so on.
    KORVEL_MD5_STEP(KORVEL_MD5_H, d, a, b, c, x[8], 11, 0x8771f681);
    KORVEL_MD5_STEP(KORVEL_MD5_H, c, d, a, b, x[11], 16, 0x6d9d6122);
    KORVEL_MD5_STEP(KORVEL_MD5_H, b, c, d, a, x[14], 23, 0xfde5380c);
    KORVEL_MD5_STEP(KORVEL_MD5_H, a, b, c, d, x[1], 4, 0xa4beea44);
    KORVEL_MD5_STEP(KORVEL_MD5_H, d, a, b, c, x[4], 11, 0x4bdecfa9);
    KORVEL_MD5_STEP(KORVEL_MD5_H, c, d, a, b, x[7], 16, 0xf6bb4b60);
    KORVEL_MD5_STEP(KORVEL_MD5_H, b, c, d, a, x[10], 23, 0xbebfbc70);
    KORVEL_MD5_STEP(KORVEL_MD5_H, a, b, c, d, x[13], 4, 0x289b7ec6);
    KORVEL_MD5_STEP(KORVEL_MD5_H, d, a, b, c, x[0], 11, 0xeaa127fa);
    KORVEL_MD5_STEP(KORVEL_MD5_H, c, d, a, b, x[3], 16, 0xd4ef3085);
    KORVEL_MD5_STEP(KORVEL_MD5_H, b, c, d, a, x[6], 23, 0x04881d05);
    KORVEL_MD5_STEP(KORVEL_MD5_H, a, b, c, d, x[9], 4, 0xd9d4d039);
    KORVEL_MD5_STEP(KORVEL_MD5_H, d, a, b, c, x[12], 11, 0xe6db99e5);
    KORVEL_MD5_STEP(KORVEL_MD5_H, c, d, a, b, x[15], 16, 0x1fa27cf8);
    KORVEL_MD5_STEP(KORVEL_MD5_H, b, c, d, a, x[2], 23, 0xc4ac5665);

    // Round 4
    KORVEL_MD5_STEP(KORVEL_MD5_I, a, b, c, d, x[0], 6, 0xf4292244);
    // Round 4 reads x[7i mod 16]: 0, 7, 14, 5, 12, 3 and so on.
    KORVEL_MD5_STEP(KORVEL_MD5_I, d, a, b, c, x[7], 10, 0x432aff97);
    KORVEL_MD5_STEP(KORVEL_MD5_I, c, d, a, b, x[14], 15, 0xab9423a7);
    KORVEL_MD5_STEP(KORVEL_MD5_I, b, c, d, a, x[5], 21, 0xfc93a039);
    KORVEL_MD5_STEP(KORVEL_MD5_I, a, b, c, d, x[12], 6, 0x655b59c3);
    KORVEL_MD5_STEP(KORVEL_MD5_I, d, a, b, c, x[3], 10, 0x8f0ccc92);
    KORVEL_MD5_STEP(KORVEL_MD5_I, c, d, a, b, x[10], 15, 0xffeff47d);
    KORVEL_MD5_STEP(KORVEL_MD5_I, b, c, d, a, x[1], 21, 0x85845dd1);
    KORVEL_MD5_STEP(KORVEL_MD5_I, a, b, c, d, x[8], 6, 0x6fa87e4f);
    KORVEL_MD5_STEP(KORVEL_MD5_I, d, a, b, c, x[15], 10, 0xfe2ce6e0);
    KORVEL_MD5_STEP(KORVEL_MD5_I, c, d, a, b, x[6], 15, 0xa3014314);
    KORVEL_MD5_STEP(KORVEL_MD5_I, b, c, d, a, x[13], 21, 0x4e0811a1);
    KORVEL_MD5_STEP(KORVEL_MD5_I, a, b, c, d, x[4], 6, 0xf7537e82);
    KORVEL_MD5_STEP(KORVEL_MD5_I, d, a, b, c, x[11], 10, 0xbd3af235);
    KORVEL_MD5_STEP(KORVEL_MD5_I, c, d, a, b, x[2], 15, 0x2ad7d2bb);
    KORVEL_MD5_STEP(KORVEL_MD5_I, b, c, d, a, x[9], 21, 0xeb86d391);

    // The block's result is added to the previous state, not substituted for it. MD5Init's four
    // words start this chain.
    context->state[0] += a;
    context->state[1] += b;
    context->state[2] += c;
    context->state[3] += d;
}

#undef KORVEL_MD5_STEP
#undef KORVEL_MD5_STEP_G
#undef KORVEL_MD5_F
#undef KORVEL_MD5_H
#undef KORVEL_MD5_I

} // namespace

// Clears the bit count and loads RFC 1321's initial words. The buffer needs no clearing because
// the count tells how much of it holds data.
void MD5Init(MD5_CTX* context)
{
    context->count[0] = 0;
    context->count[1] = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
}

void MD5Update(MD5_CTX* context, const unsigned char* input, std::int32_t length)
{
    // Zero and negative lengths return before anything changes.
    if (length <= 0)
        return;

    const auto len = static_cast<std::uint32_t>(length);
    // Bytes already waiting in the buffer: the bit count divided by 8, modulo 64.
    std::uint32_t offset = (context->count[0] >> 3) & 0x3f;

    // The 64-bit bit count lives in two words: len's top three bits go to the high word and len <<
    // 3 to the low one, with a carry when the low word wraps below the amount added. Example: a
    // 2^30-byte piece adds 2 to count[1] and 0 to count[0], which is 2^33 bits.
    context->count[1] += len >> 29;
    context->count[0] += len << 3;
    if (context->count[0] < (len << 3))
        ++context->count[1];

    std::uint32_t done = 0;
    // Tops up a partly filled buffer first, returning if it still holds fewer than 64 bytes.
    // Example: offset 60 and len 10 give take 4, one compressed block and done 4, leaving 6 bytes
    // for the tail.
    if (offset != 0) {
        const std::uint32_t take = len < 64 - offset ? len : 64 - offset;
        std::memcpy(context->buffer + offset, input, take);
        if (offset + take < 64)
            return;
        MD5Transform(context, context->buffer);
        done = take;
    }
    // Whole blocks are compressed where they lie; only the edges pass through the buffer.
    for (; len - done >= 64; done += 64)
        MD5Transform(context, input + done);

    // The buffer is empty at this point, either because offset was 0 or because it was just
    // compressed. So the tail of fewer than 64 bytes is stored from its start.
    if (done < len)
        std::memcpy(context->buffer, input + done, len - done);
}

void MD5Final(MD5_CTX* context, unsigned char digest[16])
{
    // Captures the count before padding, because the padding's own MD5Update calls add to it. The
    // bytes are taken low word first, each word least significant byte first.
    unsigned char bits[8];
    for (int i = 0; i < 8; ++i)
        bits[i] = static_cast<unsigned char>(context->count[i / 4] >> (8 * (i % 4)));

    // Pad to 56 bytes modulo 64: from 1 to 64 bytes.
    const std::uint32_t index = (context->count[0] >> 3) & 0x3f;
    // Brings the length to 56 modulo 64, leaving 8 bytes for the count. Index 0 gives 56 bytes and
    // index 55 gives 1. Index 56 gives ((55 - 56) & 63) + 1 = 64, a whole extra block, which
    // kPadding's 64 bytes cover.
    const std::uint32_t padLength = ((55 - index) & 0x3f) + 1;
    MD5Update(context, kPadding, static_cast<std::int32_t>(padLength));
    // After the count the total length is a multiple of 64, so every block has been compressed.
    MD5Update(context, bits, 8);

    // The context is left as it is; Md5Stream::finish reinitializes it.
    for (int i = 0; i < 16; ++i)
        digest[i] = static_cast<unsigned char>(context->state[i / 4] >> (8 * (i % 4)));
}

// Each piece of at most 2^30 bytes fits the signed 32-bit length. Example: 2^30 + 5 bytes go in as
// 2^30, then 5.
void Md5Stream::update(const unsigned char* data, std::size_t size)
{
    // MD5Update takes a 32-bit signed length: feed large inputs in pieces.
    constexpr std::size_t kPiece = std::size_t(1) << 30;
    while (size > 0) {
        const std::size_t piece = size < kPiece ? size : kPiece;
        MD5Update(&context_, data, static_cast<std::int32_t>(piece));
        data += piece;
        size -= piece;
    }
}

void Md5Stream::update(std::string_view bytes)
{
    update(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Reinitializing after MD5Final lets the same stream start a new digest at once. A finish right
// after another therefore gives the digest of the empty input.
Digest Md5Stream::finish()
{
    Digest digest{};
    MD5Final(&context_, digest.data());
    MD5Init(&context_);
    return digest;
}

Digest md5Of(std::string_view bytes)
{
    Md5Stream stream;
    stream.update(bytes);
    return stream.finish();
}

// Each byte becomes exactly three digits, for example 7 as "007". The four-char buffer also holds
// snprintf's terminator, and append takes only the three digits.
std::string decimalDigest(const Digest& digest)
{
    std::string text;
    text.reserve(48);
    for (unsigned char byte : digest) {
        char three[4];
        std::snprintf(three, sizeof three, "%03d", static_cast<int>(byte));
        text.append(three, 3);
    }
    return text;
}

// High nibble first, for example 0xa5 as "a5".
std::string hexDigest(const Digest& digest)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (unsigned char byte : digest) {
        text.push_back(kHex[byte >> 4]);
        text.push_back(kHex[byte & 0x0f]);
    }
    return text;
}

} // namespace korvel
