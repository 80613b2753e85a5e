// Inputs that fuzzing found slow or wrong in the signing and opening of digests, kept as
// cases.
#include "app/Error.h"
#include "crypto/Unitrsa.h"

#include <gtest/gtest.h>

#include <string>

namespace korvel {
namespace {

using u128 = unsigned __int128;

u128 powMod(u128 x, u128 e, u128 n)
{
    u128 r = 1 % n;
    x %= n;
    for (; e > 0; e >>= 1) {
        if (e & 1)
            r = r * x % n;
        x = x * x % n;
    }
    return r;
}

std::string padded(u128 value, std::size_t width)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value > 0);
    return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

// A text of 4400 characters once took two seconds to open: the bit length of every pending
// block was measured with three core calls per binary digit. Each "!"-closed block opens
// to its own power, padded to 14 digits; the block closed by the final "!" is dropped.
TEST(OpenSignatureRegression, ThousandsOfCharactersOpenBlockByBlock)
{
    const std::string e = "38177";
    const std::string n = "109516942389509";
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "1234567890!";

    const std::string block = padded(powMod(1234567890, 38177, 109516942389509ULL), 14);
    std::string expected;
    for (int i = 0; i < 399; ++i)
        expected += block;
    EXPECT_EQ(OpenSignature(e, n, text), expected);
}

} // namespace
} // namespace korvel
