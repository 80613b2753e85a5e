// RSA signing and opening of a decimal digest, the key check and the hex rendering.
#include "app/Error.h"
#include "bignum/Unitmodulenumber.h"
#include "bignum/Unitprime.h"
#include "crypto/Unitrsa.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace korvel {
namespace {

using Bytes = std::array<std::uint8_t, 16>;

std::string decimalDigest(const Bytes& bytes)
{
    std::string text;
    char group[4];
    for (const std::uint8_t b : bytes) {
        std::snprintf(group, sizeof group, "%03d", b);
        text += group;
    }
    return text;
}

std::string hexDigest(const Bytes& bytes)
{
    std::string text;
    char group[3];
    for (const std::uint8_t b : bytes) {
        std::snprintf(group, sizeof group, "%02x", b);
        text += group;
    }
    return text;
}

// ---- key check ----------------------------------------------------------------------

struct KeyCase {
    const char* exponentName;
    std::string exponent;
    std::string n;
    const char* message; // nullptr: accepted
};

TEST(CheckKey, RefusesWhatCannotBeComputedWith)
{
    const KeyCase cases[] = {
        {"d", "", "91", "d is empty"},
        {"d", "12a", "91", "d must hold decimal digits only"},
        {"d", "-5", "91", "d must hold decimal digits only"},
        {"d", "5 ", "91", "d must hold decimal digits only"},
        {"e", "012", "91", "e must not begin with 0"},
        {"d", "50000000000000000000000000000", "91", "d is too large: at most 49999999999999999999999999999"},
        {"e", "123456789012345678901234567890", "91", "e is too large: at most 49999999999999999999999999999"},
        {"e", "7", "", "n is empty"},
        {"e", "7", "9", "n must have at least 2 digits"},
        {"e", "7", "0", "n must have at least 2 digits"},
        {"e", "7", "09", "n must not begin with 0"},
        {"e", "7", "9x", "n must hold decimal digits only"},
        {"e", "7", "223606797749980", "n is too large: at most 223606797749979"},
        {"e", "7", "1000000000000000", "n is too large: at most 223606797749979"},
        {"d", "0", "91", nullptr},
        {"d", "49999999999999999999999999999", "91", nullptr},
        {"e", "7", "10", nullptr},
        {"e", "7", "223606797749979", nullptr},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.exponentName) + "=" + c.exponent + " n=" + c.n);
        if (c.message == nullptr) {
            EXPECT_NO_THROW(checkKey(c.exponentName, c.exponent, c.n));
            continue;
        }
        try {
            checkKey(c.exponentName, c.exponent, c.n);
            ADD_FAILURE() << "accepted";
        } catch (const KeyError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// The largest modulus is the last n whose largest residue squared, (n - 1)^2, the
// arithmetic still writes as plain digits.
TEST(CheckKey, LargestModulusIsTheLastWithAPlainSquare)
{
    const std::string largest(kLargestModulus);
    const std::string below = decSubtract(largest, "1");
    EXPECT_EQ(decMultiply(below, below), "49999999999999566363399000484");
    EXPECT_NE(decMultiply(largest, largest).find('^'), std::string::npos); // (next n - 1)^2
    // And the largest exponent still has exact binary digits.
    EXPECT_EQ(decToBinary(kLargestExponent).size(), 96u);
}

TEST(CheckKey, SignAndOpenRunItBeforeAnyArithmetic)
{
    const std::string digest(48, '1');
    EXPECT_THROW(SignDigest("17", "9", digest), KeyError);
    EXPECT_THROW(SignDigest("017", "91", digest), KeyError);
    EXPECT_THROW(OpenSignature("e", "91", "123"), KeyError);
    EXPECT_THROW(OpenSignature("59", "223606797749980", "123"), KeyError);
}

// ---- round trips with real key pairs ---------------------------------------------------

struct KeyPair {
    std::string e;
    std::string d;
    std::string n;
};

// Two primes whose product has each length from 2 to 15 digits, the last just under the
// largest modulus; e = 65537 is coprime to every phi here.
std::vector<KeyPair> keyPairs()
{
    const std::pair<const char*, const char*> primes[] = {
        {"7", "13"},           {"17", "37"},          {"41", "29"},           {"137", "107"},
        {"331", "307"},        {"1087", "1601"},      {"4127", "3967"},       {"11311", "9199"},
        {"36097", "43753"},    {"112997", "142771"},  {"386809", "399887"},   {"1049413", "1155293"},
        {"3719119", "5247533"}, {"12876001", "8505509"}, {"14953007", "14953951"},
    };
    std::vector<KeyPair> pairs;
    for (const auto& [p, q] : primes) {
        const std::string phi = computePhi(p, q);
        pairs.push_back({"65537", computePrivateExponent("65537", phi), computeN(p, q)});
    }
    return pairs;
}

std::vector<Bytes> digests()
{
    std::vector<Bytes> list;
    list.push_back(Bytes{}); // all zeros
    Bytes ones;
    ones.fill(255);
    list.push_back(ones);
    Bytes leadingZeros{0, 0, 0, 0, 7, 200, 13, 99, 1, 2, 3, 4, 5, 6, 7, 8};
    list.push_back(leadingZeros);
    // The last five bytes are zero: the last block is all zeros for every block length.
    Bytes trailingZeros{12, 34, 56, 78, 90, 123, 234, 45, 67, 89, 101, 0, 0, 0, 0, 0};
    list.push_back(trailingZeros);
    Bytes endsInOne{250, 251, 252, 253, 254, 255, 249, 248, 247, 246, 245, 244, 243, 242, 241, 1};
    list.push_back(endsInOne);
    std::mt19937 generator(20240611);
    for (int i = 0; i < 6; ++i) {
        Bytes random;
        for (auto& b : random)
            b = static_cast<std::uint8_t>(generator() & 0xff);
        list.push_back(random);
    }
    return list;
}

bool wellFormed(const std::string& signature)
{
    return !signature.empty() && signature.front() != '!' && signature.back() != '!' &&
           signature.find("!!") == std::string::npos &&
           signature.find_first_not_of("0123456789!") == std::string::npos;
}

TEST(SignAndOpen, RoundTripForEveryModulusLength)
{
    for (const KeyPair& key : keyPairs()) {
        for (const Bytes& bytes : digests()) {
            const std::string decimal = decimalDigest(bytes);
            SCOPED_TRACE("n=" + key.n + " d=" + key.d + " digest=" + decimal);
            std::string signature;
            try {
                signature = SignDigest(key.d, key.n, decimal);
            } catch (const SignatureError&) {
                EXPECT_EQ(key.n.size(), 2u) << "only a 2-digit modulus gives an overlong signature";
                continue;
            }
            EXPECT_TRUE(wellFormed(signature)) << signature;
            EXPECT_LE(signature.size(), kMaxSignatureLength);
            const std::string opened = OpenSignature(key.e, key.n, signature);
            EXPECT_EQ(opened, decimal);
            EXPECT_EQ(DecimalDigestToHex(opened), hexDigest(bytes));
        }
    }
}

TEST(SignAndOpen, KnownSignatures)
{
    // 165 077 202 024 ... under n = 629 (17 * 37) and under a 15-digit modulus.
    const std::string decimal = "165077202024037048187029109019044222214035123046";
    EXPECT_EQ(SignDigest("449", "629", decimal),
              "11842424739439427917334228640934219924819225736159!5!548210426182132403");
    EXPECT_EQ(SignDigest("111948258314573", "223606533980657", decimal),
              "119132755589268157424271638229157983656903843119258491547032");
    EXPECT_EQ(SignDigest("17", "91", decimal),
              "1!41310!6363320!320!32230!61630!238!1!8!630!32811!0!810!1!810!2323323232321!230!61311!32610!2341");
}

// With exponent 1 every block signs to its own value, which shows how the digest is cut
// and where the separators go.
TEST(SignAndOpen, BlocksAndSeparators)
{
    struct Case {
        const char* n;
        std::string digest;
        const char* signature;
    };
    const Case cases[] = {
        // B = 9: five blocks of 9 digits and a last block of 3.
        {"1579352041", "123456789123456789123456789123456789123456789123",
         "123456789!123456789!123456789!123456789!123456789!123"},
        // B = 12: four blocks of 12 digits.
        {"1212379493009", "123456789012123456789012123456789012123456789012",
         "123456789012!123456789012!123456789012!123456789012"},
        // An all-zero last block signs as "0", after a "!" since 1230 fits in 11 bits.
        {"1189", "123123123123123123123123123123123123123123123000",
         "123!123!123!123!123!123!123!123!123!123!123!123!123!123!123!0"},
        // A last block of value 1 with no "!" before it: 9991 needs more than 11 bits.
        {"1189", "999999999999999999999999999999999999999999999001",
         "9999999999999999999999999999999999999999999991"},
        // Leading zero blocks drop their zeros.
        {"1189", "000001010100999999999999999999999999999999999999",
         "0!1!10!100!999999999999999999999999999999999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n + std::string(" ") + c.digest);
        EXPECT_EQ(SignDigest("1", c.n, c.digest), c.signature);
        EXPECT_EQ(OpenSignature("1", c.n, c.signature), c.digest);
    }
}

TEST(SignAndOpen, OverlongSignatureIsRefused)
{
    // n = 95 = 5 * 19, d = 11, e = 59: the digit 8 signs to 12, and 12 then 1 or 0 still
    // fits in 7 bits, so each such block costs three characters.
    const std::string at118 = std::string(23, '8') + std::string(25, '0');
    const std::string signature = SignDigest("11", "95", at118);
    EXPECT_EQ(signature.size(), 118u);
    EXPECT_EQ(OpenSignature("59", "95", signature), at118);
    EXPECT_THROW(SignDigest("11", "95", std::string(24, '8') + std::string(24, '0')), SignatureError);
    EXPECT_THROW(SignDigest("11", "95", std::string(48, '8')), SignatureError);
}

TEST(SignAndOpen, DigestMustBeDigits)
{
    EXPECT_THROW(SignDigest("17", "91", "12a"), ArithmeticError);
    EXPECT_EQ(SignDigest("17", "91", ""), "");
}

// ---- opening texts that signing never produces -------------------------------------------

TEST(OpenSignature, TextsSigningNeverProduces)
{
    const char* n = "1579352041";
    const std::string full = "123456789!123456789!123456789!123456789!123456789!123";
    const std::string digest = "123456789123456789123456789123456789123456789123";
    const struct {
        std::string text;
        std::string opened;
    } cases[] = {
        {"", ""},
        {"!", ""},
        {"!!!", ""},
        {"!" + full, digest},                  // a leading "!" closes no block
        {"123456789!!123456789!123456789!123456789!123456789!123", digest}, // nor a doubled one
        {full + "!", std::string(digest, 0, 45)}, // a trailing "!" loses the last block
        {"7", std::string(47, '0') + "7"},
        {"0000000000", std::string(48, '0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OpenSignature("1", n, c.text), c.opened);
    }
}

TEST(OpenSignature, DamagedTextsGiveDigitsOrAnArithmeticError)
{
    const KeyPair key = keyPairs().back();
    // A block as large as n's bit length allows, squared past the exact range.
    EXPECT_THROW(OpenSignature("3", "223606797749979", "281474976710655"), ArithmeticError);
    // Characters that are neither digits nor "!".
    EXPECT_THROW(OpenSignature(key.e, key.n, "12a45"), ArithmeticError);
    EXPECT_THROW(OpenSignature(key.e, key.n, "12 4!5"), ArithmeticError);
    EXPECT_EQ(OpenSignature(key.e, key.n, "xyz"), ""); // a trailing non-digit block is dropped

    // Long texts: bounded work, digits out or a typed error, nothing read out of bounds.
    std::mt19937 generator(7);
    const std::string alphabet = "0123456789!";
    for (const std::size_t length : {200u, 3000u}) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += alphabet[generator() % alphabet.size()];
        try {
            const std::string opened = OpenSignature(key.e, key.n, text);
            EXPECT_EQ(opened.find_first_not_of("0123456789"), std::string::npos);
        } catch (const ArithmeticError&) {
        }
    }
    const std::string zeros(3000, '0');
    EXPECT_EQ(OpenSignature(key.e, key.n, zeros + "1"), std::string(47, '0') + "1");
}

// ---- hex rendering -------------------------------------------------------------------------

TEST(DecimalDigestToHex, EachGroupOfThreeBecomesTwoHexDigits)
{
    const std::pair<const char*, const char*> cases[] = {
        {"000", "00"}, {"255", "ff"}, {"016", "10"}, {"001", "01"}, {"015", "0f"},
        {"999", "3e7"},          // only a wrong key opens to a group above 255
        {"25", "19"},            // a shorter tail group is taken whole
        {"2", "02"},
        {"", ""},
        {"000255016001", "00ff1001"},
    };
    for (const auto& [decimal, hex] : cases)
        EXPECT_EQ(DecimalDigestToHex(decimal), hex) << decimal;
    EXPECT_THROW(DecimalDigestToHex("12!"), ArithmeticError);
}

} // namespace
} // namespace korvel
