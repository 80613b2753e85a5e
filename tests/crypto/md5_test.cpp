/*
 * Tests the MD5 functions used for document digests against reference values, then checks that the
 * result does not depend on how input is fed: split into pieces of any size, placed at unaligned
 * addresses, or run across a 64-byte block or padding boundary. Most tests call MD5Init, MD5Update
 * and MD5Final directly on an MD5_CTX. The remaining tests cover the bit count's carry into its
 * high word, the reset behaviour of Md5Stream::finish, and the decimal and hex text forms.
 */
#include "crypto/Unitmd5.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace korvel {
namespace {

std::string md5Hex(std::string_view bytes)
{
    return hexDigest(md5Of(bytes));
}

// Feeds the bytes through MD5Update in pieces of the given sizes (the last one repeats).
std::string md5HexInPieces(std::string_view bytes, const std::vector<int>& pieces)
{
    MD5_CTX context;
    MD5Init(&context);
    std::size_t at = 0;
    std::size_t which = 0;
    while (at < bytes.size()) {
        std::size_t size = static_cast<std::size_t>(pieces[which]);
        if (which + 1 < pieces.size())
            ++which;
        // Cuts the final piece to the bytes that remain.
        size = std::min(size, bytes.size() - at);
        MD5Update(&context, reinterpret_cast<const unsigned char*>(bytes.data()) + at,
                  static_cast<std::int32_t>(size));
        at += size;
    }
    Digest digest;
    MD5Final(&context, digest.data());
    return hexDigest(digest);
}

// Bytes that are not all alike, so that a misplaced byte changes the digest.
std::string patterned(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + 7) ^ (i >> 8));
    return bytes;
}

struct Vector {
    std::string input;
    std::string hex;
};

class Rfc1321Suite : public ::testing::TestWithParam<Vector> {};

TEST_P(Rfc1321Suite, reproducesTheReferenceDigest)
{
    EXPECT_EQ(md5Hex(GetParam().input), GetParam().hex);
}

INSTANTIATE_TEST_SUITE_P(
    AppendixA5, Rfc1321Suite,
    ::testing::Values(
        Vector{"", "d41d8cd98f00b204e9800998ecf8427e"},
        Vector{"a", "0cc175b9c0f1b6a831c399e269772661"},
        Vector{"abc", "900150983cd24fb0d6963f7d28e17f72"},
        Vector{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        Vector{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        Vector{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
               "d174ab98d277d9f5a5611c2c9f419d9f"},
        Vector{"12345678901234567890123456789012345678901234567890"
               "123456789012345678901234567890",
               "57edf4a22be3c955ac49da2e2107b67a"}));

// The padding boundaries: 55 bytes end in one block, 56 need a second, 64 a full one of
// padding. Reference values come from md5sum on runs of the letter a.
TEST(Md5, paddingBoundaries)
{
    const struct {
        std::size_t size;
        const char* hex;
    } cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},
        {56, "3b0c8ac703f828b04c6c197006d17218"},
        {57, "652b906d60af96844ebd21b674f35e93"},
        {63, "b06521f39153d618550606be297466d5"},
        {64, "014842d480b571495a4a0363793f7367"},
        {65, "c743a45e0d2e6a95cb859adae0248435"},
        {119, "8a7bd0732ed6a28ce75f6dabc90e1613"},
        {120, "5f61c0ccad4cac44c75ff505e1f1e537"},
    };
    // Each length is a run of the letter a, matching the reference values in the comment above.
    for (const auto& c : cases)
        EXPECT_EQ(md5Hex(std::string(c.size, 'a')), c.hex) << c.size << " bytes";
}

TEST(Md5, emptyUpdateAndNoUpdateGiveTheEmptyDigest)
{
    MD5_CTX context;
    MD5Init(&context);
    const unsigned char byte = 'x';
    // A zero-length update with a valid pointer must leave the state equal to no update at all.
    MD5Update(&context, &byte, 0);
    Digest withEmptyUpdate;
    MD5Final(&context, withEmptyUpdate.data());

    MD5Init(&context);
    Digest withoutUpdate;
    MD5Final(&context, withoutUpdate.data());

    EXPECT_EQ(hexDigest(withEmptyUpdate), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(hexDigest(withoutUpdate), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5, negativeLengthChangesNothing)
{
    MD5_CTX context;
    MD5Init(&context);
    const std::string bytes = "abc";
    MD5Update(&context, reinterpret_cast<const unsigned char*>(bytes.data()), 2);
    MD5_CTX before;
    // A byte copy of the whole context, so any change to the count, the state words or the buffer
    // is caught.
    std::memcpy(&before, &context, sizeof context);

    // Both a small and the most negative length must be ignored entirely.
    MD5Update(&context, reinterpret_cast<const unsigned char*>(bytes.data()), -1);
    MD5Update(&context, reinterpret_cast<const unsigned char*>(bytes.data()), INT32_MIN);

    EXPECT_EQ(std::memcmp(&before, &context, sizeof context), 0);
}

class SplitUpdates : public ::testing::TestWithParam<std::vector<int>> {};

TEST_P(SplitUpdates, agreeWithOneWholeUpdate)
{
    // The sizes cover empty input, the padding edges, several blocks, and 4099, which is not a
    // multiple of 64.
    for (std::size_t size : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 127u, 128u, 1000u, 4099u}) {
        const std::string bytes = patterned(size);
        EXPECT_EQ(md5HexInPieces(bytes, GetParam()), md5Hex(bytes)) << size << " bytes";
    }
}

// Piece patterns that fall on, straddle and overshoot the 64-byte block boundary, including
// single-byte updates.
INSTANTIATE_TEST_SUITE_P(Pieces, SplitUpdates,
                         ::testing::Values(std::vector<int>{1}, std::vector<int>{63, 1},
                                           std::vector<int>{65}, std::vector<int>{3, 64, 61},
                                           std::vector<int>{64}, std::vector<int>{7, 200}));

TEST(Md5, unalignedInputGivesTheSameDigest)
{
    const std::string bytes = patterned(1000);
    const std::string expected = md5Hex(bytes);
    // A buffer of words keeps the base 4-byte aligned, so offsets 1..3 are truly unaligned.
    std::vector<std::uint32_t> storage(bytes.size() / 4 + 2);
    auto* base = reinterpret_cast<unsigned char*>(storage.data());
    for (int offset = 0; offset < 4; ++offset) {
        std::memcpy(base + offset, bytes.data(), bytes.size());
        MD5_CTX context;
        MD5Init(&context);
        MD5Update(&context, base + offset, static_cast<std::int32_t>(bytes.size()));
        Digest digest;
        MD5Final(&context, digest.data());
        EXPECT_EQ(hexDigest(digest), expected) << "offset " << offset;
    }
}

TEST(Md5, countCarriesIntoTheHighWord)
{
    // 2^29 bytes are 2^32 bits: the low word wraps and the high word takes the carry.
    MD5_CTX context;
    MD5Init(&context);
    // count holds bits: 0xfffffff8 plus 2 bytes (16 bits) is 0x1_00000008, so the low word becomes
    // 8 and the high word 1.
    context.count[0] = 0xfffffff8u; // one byte short of the wrap
    const unsigned char two[2] = {1, 2};
    MD5Update(&context, two, 2);
    EXPECT_EQ(context.count[0], 8u);
    EXPECT_EQ(context.count[1], 1u);
}

TEST(Md5, streamFinishStartsOver)
{
    Md5Stream stream;
    stream.update("message ");
    stream.update("digest");
    // finish returns the digest of everything since the last reset, then starts over, so the next
    // digest covers only "abc".
    EXPECT_EQ(hexDigest(stream.finish()), "f96b697d7cb7938d525a2f31aaf161d0");
    stream.update("abc");
    EXPECT_EQ(hexDigest(stream.finish()), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, digestTexts)
{
    Digest digest{};
    digest[0] = 0;
    digest[1] = 255;
    digest[2] = 16;
    digest[3] = 1;
    digest[15] = 9;
    const std::string decimal = decimalDigest(digest);
    const std::string hex = hexDigest(digest);
    // Three decimal digits per byte, zero-padded: 16 bytes give 48 characters, 16 becomes "016"
    // and 9 becomes "009".
    EXPECT_EQ(decimal.size(), 48u);
    EXPECT_EQ(decimal.substr(0, 12), "000255016001");
    EXPECT_EQ(decimal.substr(45), "009");
    // Two lower-case hex digits per byte: 255 becomes "ff" and 1 becomes "01".
    EXPECT_EQ(hex, "00ff1001000000000000000000000009");
}

} // namespace
} // namespace korvel
