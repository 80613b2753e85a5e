// Decimal-string arithmetic over the core.
#include "app/Error.h"
#include "bignum/Unitmodulenumber.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace korvel {
namespace {

// Each case wraps its call in a lambda that returns text, so decGreater's integer result (turned
// into text) and the string operations share one parameterised test.
struct DecCase {
    const char* name;
    std::function<std::string()> op;
    const char* expected; // nullptr: ArithmeticError
};

// Lets gtest print a failing case by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const DecCase& c)
{
    return out << c.name;
}

class DecimalOperation : public ::testing::TestWithParam<DecCase> {};

TEST_P(DecimalOperation, GivesTheExpectedResult)
{
    const DecCase& c = GetParam();
    if (c.expected == nullptr)
        EXPECT_THROW(c.op(), ArithmeticError);
    else
        EXPECT_EQ(c.op(), c.expected);
}

// The 29-digit value 49999999999999999999999999999 is the largest that comes back in plain digits;
// one more, 5 x 10^28, is returned in exponent form as "5^28".
const std::string k29Nines = "4" + std::string(28, '9'); // 5 x 10^28 - 1

// The rows fix rules that are easy to miss: decGreater compares lengths first, so "012" beats
// "12"; decAdd keeps leading zeros; decSubtract returns the absolute difference in either argument
// order; dividing by "1" returns the first text unchanged, and equal texts divide to "1", even "0"
// by "0"; decToBinary and decPowMod throw once a value or product leaves the exact range. The last
// lambda turns each case name into the test name, so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalOperation,
    ::testing::Values(
        DecCase{"GreaterFive3", [] { return std::to_string(decGreater("5", "3")); }, "1"},
        DecCase{"GreaterEqual", [] { return std::to_string(decGreater("5", "5")); }, "0"},
        DecCase{"GreaterLengthDecides", [] { return std::to_string(decGreater("100", "99")); }, "1"},
        DecCase{"GreaterLeadingZeroCountsAsLonger", [] { return std::to_string(decGreater("012", "12")); }, "1"},
        DecCase{"GreaterLess", [] { return std::to_string(decGreater("123", "124")); }, "0"},

        DecCase{"AddCarriesIntoNewDigit", [] { return decAdd("999", "1"); }, "1000"},
        DecCase{"AddZeros", [] { return decAdd("0", "0"); }, "0"},
        DecCase{"AddKeepsLeadingZeros", [] { return decAdd("007", "1"); }, "008"},
        DecCase{"AddEmpty", [] { return decAdd("", ""); }, ""},

        DecCase{"SubtractBorrowsAcross", [] { return decSubtract("1000", "1"); }, "999"},
        DecCase{"SubtractOrderDoesNotMatter", [] { return decSubtract("1", "1000"); }, "999"},
        DecCase{"SubtractToZero", [] { return decSubtract("5", "5"); }, "0"},
        DecCase{"SubtractStripsZeros", [] { return decSubtract("100", "99"); }, "1"},

        DecCase{"MultiplyLargestPlain", [] { return decMultiply(k29Nines, "1"); }, "49999999999999999999999999999"},
        DecCase{"MultiplyPastPlainLimit", [] { return decMultiply("5", "1" + std::string(28, '0')); }, "5^28"},
        DecCase{"MultiplyNotANumber", [] { return decMultiply("12", "x"); }, nullptr},
        DecCase{"MultiplyEmpty", [] { return decMultiply("", "3"); }, nullptr},

        DecCase{"Divide", [] { return decDivide("100", "7"); }, "14"},
        DecCase{"DivideEqualTexts", [] { return decDivide("7", "7"); }, "1"},
        DecCase{"DivideSmallerByLarger", [] { return decDivide("3", "7"); }, "0"},
        DecCase{"DivideByOneGivesFirstArgument", [] { return decDivide("0100", "1"); }, "0100"},
        DecCase{"DivideByZero", [] { return decDivide("5", "0"); }, nullptr},
        DecCase{"DivideZeroByZeroIsEqualTexts", [] { return decDivide("0", "0"); }, "1"},
        DecCase{"DivideNonDigits", [] { return decDivide("abc", "2"); }, nullptr},

        DecCase{"Mod", [] { return decMod("100", "7"); }, "2"},
        DecCase{"ModSmaller", [] { return decMod("7", "100"); }, "7"},
        DecCase{"ModEqual", [] { return decMod("7", "7"); }, "0"},
        DecCase{"ModByOne", [] { return decMod("100", "1"); }, "0"},
        DecCase{"ModOfZero", [] { return decMod("0", "5"); }, "0"},
        DecCase{"ModLargestPlain", [] { return decMod(k29Nines, "223606797749979"); }, "210029803249537"},
        DecCase{"ModByZero", [] { return decMod("5", "0"); }, nullptr},

        DecCase{"BinaryThirteen", [] { return decToBinary("13"); }, "1101"},
        DecCase{"Binary1024", [] { return decToBinary("1024"); }, "10000000000"},
        DecCase{"BinaryZero", [] { return decToBinary("0"); }, "0"},
        DecCase{"BinaryOne", [] { return decToBinary("1"); }, "1"},
        DecCase{"BinarySix", [] { return decToBinary("6"); }, "110"},
        DecCase{"BinaryLeadingZero", [] { return decToBinary("05"); }, "101"},
        DecCase{"BinaryLargestExact", [] { return decToBinary(k29Nines); },
                "101000011000111100000111110101110011011010111001000010111110010101001111111111111111111111111111"},
        DecCase{"BinaryPastExactRange", [] { return decToBinary("5" + std::string(28, '0')); }, nullptr},
        DecCase{"BinaryOfLongNumber", [] { return decToBinary(std::string(127, '9')); }, nullptr},
        DecCase{"BinaryEmpty", [] { return decToBinary(""); }, nullptr},
        DecCase{"BinaryNonDigits", [] { return decToBinary("12x"); }, nullptr},

        DecCase{"PowMod", [] { return decPowMod("4", "13", "497"); }, "445"},
        DecCase{"PowModTwoToTen", [] { return decPowMod("2", "10", "1000"); }, "24"},
        DecCase{"PowModZeroExponent", [] { return decPowMod("3", "0", "7"); }, "1"},
        DecCase{"PowModModulusOne", [] { return decPowMod("2", "3", "1"); }, "0"},
        DecCase{"PowModCarmichael", [] { return decPowMod("7", "560", "561"); }, "1"},
        DecCase{"PowModBaseNotReduced", [] { return decPowMod("10", "3", "7"); }, "6"},
        DecCase{"PowModLargestModulus", [] { return decPowMod("223606797749978", "2", "223606797749979"); }, "1"},
        DecCase{"PowModModulusZero", [] { return decPowMod("2", "3", "0"); }, nullptr},
        DecCase{"PowModProductPastExactRange", [] { return decPowMod("2" + std::string(20, '0'), "2", "3" + std::string(20, '0')); }, nullptr},
        DecCase{"PowModEmptyModulus", [] { return decPowMod("2", "3", ""); }, nullptr},
        DecCase{"PowModEmptyExponent", [] { return decPowMod("2", "", "7"); }, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Peels off the lowest decimal digit with % 10 and inserts it at the front, e.g. 120 gives "0",
// "20", then "120"; the do-while makes 0 give "0", not an empty string.
std::string toDecimal(unsigned __int128 value)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value > 0);
    return digits;
}

// Mixed magnitudes up to the modulus bound: each answer against exact integer arithmetic.
TEST(DecimalOperation, AgreesWithExactArithmeticBelowThePlainLimit)
{
    using u128 = unsigned __int128;
    // 5 x 10^13 times 10^16 gives 5 x 10^28; the factors are split because the whole value does
    // not fit in a 64-bit literal.
    const u128 kPlainLimit = static_cast<u128>(5000000000000ULL) * 10000000000000000ULL; // 5 x 10^28
    // Nineteen values, each paired with every value including itself, give 361 ordered pairs, so
    // argument order matters for every operation.
    const std::uint64_t values[] = {0,         1,          2,           9,           10,           99,
                                    255,       256,        65535,       1000003,     4294967296ULL, 99999999999999ULL,
                                    123456789, 987654321,  223606797749979ULL, 223606797749978ULL, 100000000000000ULL,
                                    7, 12345678901234ULL};
    for (const std::uint64_t x : values) {
        for (const std::uint64_t y : values) {
            const std::string a = toDecimal(x);
            const std::string b = toDecimal(y);
            SCOPED_TRACE(a + " and " + b);
            EXPECT_EQ(decAdd(a, b), toDecimal(static_cast<u128>(x) + y));
            // The expected value is the absolute difference because decSubtract ignores argument
            // order.
            EXPECT_EQ(decSubtract(a, b), toDecimal(x > y ? x - y : y - x));
            const u128 product = static_cast<u128>(x) * y;
            // Products at or above 5 x 10^28 come back in exponent form, so only smaller products
            // are compared digit for digit.
            if (product < kPlainLimit) {
                EXPECT_EQ(decMultiply(a, b), toDecimal(product));
            }
            // A zero divisor is skipped because decDivide and decMod throw for it.
            if (y != 0) {
                EXPECT_EQ(decDivide(a, b), toDecimal(x / y));
                EXPECT_EQ(decMod(a, b), toDecimal(x % y));
            }
        }
    }
}

} // namespace
} // namespace korvel
