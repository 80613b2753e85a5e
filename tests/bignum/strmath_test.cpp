// The string big-number core: its two text entry points, and the record operations where
// a slip would not show through the entry points.
#include "bignum/StrNum.h"
#include "bignum/Unitstrmath.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

namespace korvel {
namespace {

// Selects which of the two text entry points a case calls.
enum class Op { Multiply, Divide };

// Operands are text in the given base; on failure the entry point returns a null pointer and
// leaves the reason in errno.
struct CoreCase {
    const char* name;
    Op op;
    std::string a;
    std::string b;
    int base;
    const char* expected; // nullptr: no text
    int error;            // errno expected when there is no text
};

std::ostream& operator<<(std::ostream& out, const CoreCase& c)
{
    return out << c.name;
}

// The returned pointer refers to a buffer that the next call overwrites (see
// TextIsOverwrittenByTheNextCall), so callers must copy the text before calling again.
const char* run(Op op, const std::string& a, const std::string& b, int base)
{
    return op == Op::Multiply ? strmathMultiply(a.c_str(), b.c_str(), base)
                              : strmathDivide(a.c_str(), b.c_str(), base);
}

std::string repeat(char c, std::size_t count)
{
    return std::string(count, c);
}

class CoreEntryPoint : public ::testing::TestWithParam<CoreCase> {};

TEST_P(CoreEntryPoint, GivesTheSpecifiedTextOrError)
{
    const CoreCase& c = GetParam();
    // errno is cleared first, so a value left by an earlier call cannot satisfy the error check.
    errno = 0;
    const char* text = run(c.op, c.a, c.b, c.base);
    if (c.expected == nullptr) {
        // The text is streamed only when the expectation fails, which happens only when the text
        // is non-null.
        EXPECT_EQ(text, nullptr) << "got " << text;
        EXPECT_EQ(errno, c.error);
    } else {
        // ASSERT rather than EXPECT, so that a null text stops the test before EXPECT_STREQ reads
        // it.
        ASSERT_NE(text, nullptr) << "errno " << errno;
        EXPECT_STREQ(text, c.expected);
    }
}

const std::string k29Nines = "4" + repeat('9', 28); // 5 x 10^28 - 1

INSTANTIATE_TEST_SUITE_P(
    Multiply, CoreEntryPoint,
    ::testing::Values(
        CoreCase{"ZeroTimesAnything", Op::Multiply, "0", "12345", 10, "0", 0},
        CoreCase{"Small", Op::Multiply, "12", "34", 10, "408", 0},
        CoreCase{"LeadingDigitNeedsSignCell", Op::Multiply, "9", "9", 10, "81", 0},
        CoreCase{"FourteenNinesSquaredIsPlain", Op::Multiply, repeat('9', 14), repeat('9', 14), 10,
                 "9999999999999800000000000001", 0},
        CoreCase{"TenToFifteenSquared", Op::Multiply, "1" + repeat('0', 15), "1" + repeat('0', 15), 10, "1^30", 0},
        CoreCase{"LargestPlainValue", Op::Multiply, k29Nines, "1", 10, "49999999999999999999999999999", 0},
        CoreCase{"PlainLimitTakesExponentForm", Op::Multiply, "5" + repeat('0', 28), "1", 10, "5^28", 0},
        CoreCase{"NegativeOperand", Op::Multiply, "-5", "3", 10, "-15", 0},
        CoreCase{"BothNegative", Op::Multiply, "-5", "-3", 10, "15", 0},
        CoreCase{"PlusSign", Op::Multiply, "+5", "3", 10, "15", 0},
        CoreCase{"PointMakesInexact", Op::Multiply, "1.5", "2", 10, "3.0", 0},
        CoreCase{"TrailingPointMakesInexact", Op::Multiply, "5.", "1", 10, "5.0", 0},
        CoreCase{"PointAfterZerosIsExact", Op::Multiply, "0.5", "1", 10, "0.5", 0},
        CoreCase{"SmallFractionInExponentForm", Op::Multiply, "0.05", "1", 10, "5^-2", 0},
        CoreCase{"ExponentFormReadBack", Op::Multiply, "5^28", "2", 10, "1^29", 0},
        CoreCase{"BareExponentMeansMantissaOne", Op::Multiply, "^5", "1", 10, "100000", 0},
        CoreCase{"NegativeExponent", Op::Multiply, "25^-1", "4", 10, "10", 0},
        CoreCase{"BlankEndsNumber", Op::Multiply, "12 ", "2", 10, "24", 0},
        CoreCase{"LineEndEndsNumber", Op::Multiply, "12\n", "2", 10, "24", 0},
        CoreCase{"LetterAfterNumber", Op::Multiply, "12a", "2", 10, nullptr, EINVAL},
        CoreCase{"SecondPoint", Op::Multiply, "1.2.3", "2", 10, nullptr, EINVAL},
        CoreCase{"EmptyText", Op::Multiply, "", "2", 10, nullptr, EINVAL},
        CoreCase{"LeadingBlank", Op::Multiply, " 12", "2", 10, nullptr, EINVAL},
        CoreCase{"SignOnly", Op::Multiply, "-", "2", 10, nullptr, EINVAL},
        CoreCase{"SecondOperandInvalid", Op::Multiply, "2", "x", 10, nullptr, EINVAL},
        CoreCase{"BaseOne", Op::Multiply, "1", "1", 1, nullptr, EINVAL},
        CoreCase{"BaseSixtyFive", Op::Multiply, "1", "1", 65, nullptr, EINVAL},
        CoreCase{"BaseZero", Op::Multiply, "1", "1", 0, nullptr, EINVAL},
        CoreCase{"HexLowerCase", Op::Multiply, "ff", "2", 16, "1FE", 0},
        CoreCase{"HexUpperCase", Op::Multiply, "FF", "2", 16, "1FE", 0},
        CoreCase{"DigitTooLargeForBase", Op::Multiply, "19", "1", 8, nullptr, EINVAL},
        CoreCase{"BaseSixtyFourTopDigit", Op::Multiply, "$", "1", 64, "$", 0},
        CoreCase{"BaseSixtyFourCarry", Op::Multiply, "$", "2", 64, "1%", 0},
        CoreCase{"BinaryProduct", Op::Multiply, "101", "11", 2, "1111", 0},
        CoreCase{"ExponentTooLarge", Op::Multiply, "1^100001", "1", 10, nullptr, ERANGE},
        CoreCase{"ExponentAtLimitOverflowsProduct", Op::Multiply, "1^100000", "1^100000", 10, nullptr, ERANGE},
        CoreCase{"ParsedExponentOutOfRange", Op::Multiply, "1" + repeat('0', 100001), "1", 10, nullptr, EDOM},
        // Rounding at output to 30 digits, judged on the first dropped digit.
        CoreCase{"TieRoundsDownToEven", Op::Multiply, "1", "1234567890123456789012345678925", 10,
                 "1.23456789012345678901234567892^30", 0},
        CoreCase{"TieRoundsUpToEven", Op::Multiply, "1", "1234567890123456789012345678935", 10,
                 "1.23456789012345678901234567894^30", 0},
        CoreCase{"SixAlwaysRoundsUp", Op::Multiply, "1", "1234567890123456789012345678926", 10,
                 "1.23456789012345678901234567893^30", 0},
        // The carry reaches a new leading cell; the dropped 5 marks the value inexact, and an
        // inexact value shows one cell after the point.
        CoreCase{"CarryIntoNewLeadingCell", Op::Multiply, "1", "4" + repeat('9', 29) + "5", 10, "5.0^30", 0},
        // Only the first 31 cells of the multiplier take part, and silently.
        CoreCase{"MultiplierLastDigitTakesNoPart", Op::Multiply, "5" + repeat('0', 29) + "1", "1", 10, "5^30", 0},
        CoreCase{"MultiplicandLastDigitRoundedAway", Op::Multiply, "1", "5" + repeat('0', 29) + "1", 10, "5.0^30", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Division truncates toward zero and prints in plain digits even for inexact operands. A zero
// divisor gives ERANGE, but an unreadable operand is reported first as EINVAL. A quotient of up to
// 61 digits ("1^60") fits; "1^61" divided by 9 or "1^70" overflows the records with ERANGE.
INSTANTIATE_TEST_SUITE_P(
    Divide, CoreEntryPoint,
    ::testing::Values(
        CoreCase{"Truncates", Op::Divide, "1000", "7", 10, "142", 0},
        CoreCase{"SmallerDividendGivesZero", Op::Divide, "7", "1000", 10, "0", 0},
        CoreCase{"Exact", Op::Divide, "81", "9", 10, "9", 0},
        CoreCase{"SignCellDivisor", Op::Divide, "100", "9", 10, "11", 0},
        CoreCase{"NegativeTruncatesTowardZero", Op::Divide, "-15", "4", 10, "-3", 0},
        CoreCase{"LargestPlainDividend", Op::Divide, k29Nines, "7", 10, "7142857142857142857142857142", 0},
        CoreCase{"ByOneKeepsTwentyNineDigits", Op::Divide, k29Nines, "1", 10, "49999999999999999999999999999", 0},
        CoreCase{"InexactOperandStillPrintsPlain", Op::Divide, "7.5", "2", 10, "3", 0},
        CoreCase{"ByZero", Op::Divide, "5", "0", 10, nullptr, ERANGE},
        CoreCase{"ZeroByZero", Op::Divide, "0", "0", 10, nullptr, ERANGE},
        CoreCase{"InvalidBeatsDivisionByZero", Op::Divide, "x", "0", 10, nullptr, EINVAL},
        CoreCase{"QuotientWiderThanRecords", Op::Divide, "1^70", "1", 10, nullptr, ERANGE},
        CoreCase{"DivisorShiftedOffTheEnd", Op::Divide, "1^61", "9", 10, nullptr, ERANGE},
        CoreCase{"LongestQuotientThatFits", Op::Divide, "1^60", "1", 10, "1^60", 0},
        CoreCase{"QuotientExponentBeyondLimit", Op::Divide, "1^100000", "1^-100000", 10, nullptr, EDOM},
        CoreCase{"HexQuotient", Op::Divide, "1FE", "2", 16, "FF", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts far larger than the records: every digit beyond the cells is dropped, nothing is
// read or written past them.
TEST(CoreEntryPoint, LongTextsStayInsideTheRecords)
{
    const std::string thousandDigits = "7" + repeat('3', 999); // 7.33... x 10^999
    // Both operands are cut to the record's cells at parse time; the product keeps 29 significant
    // digits behind the sign cell, and its exponent 1999 comes from 999 + 999 plus the carry.
    const char* square = strmathMultiply(thousandDigits.c_str(), thousandDigits.c_str(), 10);
    ASSERT_NE(square, nullptr);
    // With a sign cell in front, cells 1 to 29 are written: 29 significant digits.
    EXPECT_STREQ(square, "5.3777777777777777777777777777^1999");

    errno = 0;
    // Dividing by 1 would need a quotient of 1000 digits, far wider than the records, so the call
    // fails with ERANGE instead of writing past the cells.
    EXPECT_EQ(strmathDivide(thousandDigits.c_str(), "1", 10), nullptr);
    EXPECT_EQ(errno, ERANGE);

    // The single 1 sits about 200001 places after the point, so its exponent is beyond the limit
    // and the call fails with EDOM.
    const std::string tinyFraction = "0." + repeat('0', 200000) + "1";
    errno = 0;
    EXPECT_EQ(strmathMultiply(tinyFraction.c_str(), "1", 10), nullptr);
    EXPECT_EQ(errno, EDOM);
}

TEST(CoreEntryPoint, FailureDoesNotLeakIntoTheNextCall)
{
    // A failed call must not leave state that makes the next, valid call fail.
    EXPECT_EQ(strmathDivide("5", "0", 10), nullptr);
    const char* text = strmathMultiply("6", "7", 10);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "42");
}

TEST(CoreEntryPoint, TextIsOverwrittenByTheNextCall)
{
    const char* first = strmathMultiply("2", "3", 10);
    const std::string copy = first;
    const char* second = strmathMultiply("4", "5", 10);
    EXPECT_EQ(copy, "6");
    EXPECT_STREQ(second, "20");
    // Both calls return the same address, so the first text changed in place; only the copy still
    // holds "6".
    EXPECT_EQ(first, second); // the same static buffer
}

// A record with cells of its own.
struct Record {
    // num is built from cells.data() and the count, so cells must be constructed first, which its
    // declaration order above num ensures.
    explicit Record(int count) : cells(static_cast<std::size_t>(count), 0), num{0, cells.data(), count, 0} {}
    std::vector<std::uint8_t> cells;
    StrNum num;
    // Copies the first count cells as ints so that comparisons print readable numbers.
    std::vector<int> lead(std::size_t count) const { return {cells.begin(), cells.begin() + static_cast<long>(count)}; }
};

struct ParseCase {
    const char* text;
    std::vector<int> cells;
    int exponent;
    int inexact;
    int sign;
};

TEST(CoreRecord, ParseLaysOutCellsAndExponent)
{
    // The exponent is the power of ten of the first cell. A first cell of 5 or more would read as
    // negative, so the "9" case gets a 0 sign cell and its exponent rises from 0 to 1. The sign is
    // returned by snParse, and the cells hold the magnitude.
    const ParseCase cases[] = {
        {"123", {1, 2, 3, 0}, 2, 0, 1},
        {"9", {0, 9, 0}, 1, 0, 1},       // a leading 9 needs a 0 sign cell
        {"0", {0, 0}, 0, 0, 1},          // zero has exponent 0
        {"000120", {1, 2, 0, 0}, 2, 0, 1},
        {"-42", {4, 2, 0}, 1, 0, -1},    // the record holds the magnitude
        {"0.05", {0, 5, 0}, -1, 0, 1},   // point after the zeros: exact
        {"1.5", {1, 5, 0}, 0, 1, 1},     // point after a digit: inexact
        {"^3", {1, 0}, 3, 0, 1},
    };
    for (const ParseCase& c : cases) {
        // 62 cells leave room for every digit, so no case loses digits or turns inexact through
        // lack of space.
        Record r(62);
        // The last argument is the pending error to carry in; with 0, strmathPendingError must
        // still report 0 afterwards.
        EXPECT_EQ(snParse(r.num, c.text, 10, 0), c.sign) << c.text;
        EXPECT_EQ(strmathPendingError(), 0) << c.text;
        EXPECT_EQ(r.lead(c.cells.size()), c.cells) << c.text;
        EXPECT_EQ(r.num.exponent, c.exponent) << c.text;
        EXPECT_EQ(r.num.inexact, c.inexact) << c.text;
    }
}

TEST(CoreRecord, ParseKeepsThePendingErrorAndFlagsLostDigits)
{
    Record r(4);
    // Six digits meet only four cells; the EDOM passed in stays pending, and since the dropped 5
    // and 6 are non-zero, the record is marked inexact.
    snParse(r.num, "123456", 10, EDOM);
    EXPECT_EQ(strmathPendingError(), EDOM);
    EXPECT_EQ(r.lead(4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(r.num.inexact, 1); // the non-zero digits 5 and 6 did not fit
    // The exponent still describes the whole text: the 1 stands at 10^5 even though the trailing
    // digits were dropped.
    EXPECT_EQ(r.num.exponent, 5);

    Record zeros(4);
    snParse(zeros.num, "123400", 10, 0);
    EXPECT_EQ(zeros.num.inexact, 0); // only zeros fell off
}

TEST(CoreRecord, NegateIsTheRadixComplement)
{
    Record r(4);
    // Cells 0 9 with exponent 1 hold +9; its base-10 complement 9 1 reads as 91 - 100 = -9.
    r.cells = {0, 9, 0, 0}; // 9 with a sign cell, exponent 1
    r.num.exponent = 1;
    snNegate(r.num, 10);
    EXPECT_EQ(r.lead(4), (std::vector<int>{9, 1, 0, 0})); // 91 - 100 = -9
    // Negating twice restores the original cells.
    snNegate(r.num, 10);
    EXPECT_EQ(r.lead(4), (std::vector<int>{0, 9, 0, 0}));

    // The most negative value of one cell (5 - 10 = -5) needs a new cell to turn positive.
    Record m(3);
    // A lone first cell of 5 reads as -5; its positive form 05 needs a new sign cell in front, so
    // the exponent rises by one.
    m.cells = {5, 0, 0};
    snNegate(m.num, 10);
    EXPECT_EQ(m.lead(3), (std::vector<int>{0, 5, 0}));
    EXPECT_EQ(m.num.exponent, 1);
}

TEST(CoreRecord, NormalizeKeepsOneFillCellWhereTheSignNeedsIt)
{
    Record negative(4);
    // 9999 at exponent 3 is -1; the redundant leading 9s are removed, leaving a single 9 at
    // exponent 0, which still reads as negative.
    negative.cells = {9, 9, 9, 9}; // -1 in the last cell
    negative.num.exponent = 3;
    ASSERT_TRUE(snNormalize(negative.num, 10));
    EXPECT_EQ(negative.lead(4), (std::vector<int>{9, 0, 0, 0}));
    EXPECT_EQ(negative.num.exponent, 0);

    Record positive(4);
    // Only one of the two leading zeros goes: without a zero in front, the 7 would read as
    // negative.
    positive.cells = {0, 0, 7, 1}; // 71: one leading zero must stay in front of the 7
    positive.num.exponent = 3;
    ASSERT_TRUE(snNormalize(positive.num, 10));
    EXPECT_EQ(positive.lead(4), (std::vector<int>{0, 7, 1, 0}));
    EXPECT_EQ(positive.num.exponent, 2);

    Record odd(3); // base 3: the middle digit 1 reads neither sign and keeps a 0 before it
    odd.cells = {0, 0, 1};
    odd.num.exponent = 2;
    ASSERT_TRUE(snNormalize(odd.num, 3));
    EXPECT_EQ(odd.lead(3), (std::vector<int>{0, 1, 0}));

    Record far(2);
    far.cells = {1, 0};
    // Normalizing fails, returning false, when the exponent lies beyond the limit of 100000.
    far.num.exponent = 100001;
    EXPECT_FALSE(snNormalize(far.num, 10));
}

TEST(CoreRecord, ShiftRightFillsWithTheSignAndFlagsLostCells)
{
    Record r(4);
    // Shifting right by one copies the leading 9 (a negative sign) into the new front cell, drops
    // the trailing 3 so the record turns inexact, and raises the exponent by one.
    r.cells = {9, 2, 0, 3};
    snShiftRight(r.num, 1, 10);
    EXPECT_EQ(r.lead(4), (std::vector<int>{9, 9, 2, 0}));
    EXPECT_EQ(r.num.inexact, 1);
    EXPECT_EQ(r.num.exponent, 1);
    // Base 0 makes the fill zero even though the front cell reads as negative.
    snShiftRight(r.num, 1, 0); // base 0 forces a zero fill
    EXPECT_EQ(r.lead(4), (std::vector<int>{0, 9, 9, 2}));
    // Shifting by more than the cell count clears every cell, and the resulting zero takes
    // exponent 0, as zero does in the parse cases.
    snShiftRight(r.num, 9, 10);
    EXPECT_EQ(r.lead(4), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(r.num.exponent, 0);
}

TEST(CoreRecord, DigitsReadWithoutRegardToCase)
{
    // Letters read case-insensitively as 10 to 35, '%' and '$' read as 62 and 63, and any other
    // character, NUL included, reads as -1.
    const std::pair<char, int> cases[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'a', 10}, {'z', 35}, {'Z', 35},
                                          {'%', 62}, {'$', 63}, {'#', -1}, {' ', -1}, {'\0', -1}};
    for (const auto& [ch, value] : cases)
        EXPECT_EQ(digitValue(ch), value) << static_cast<int>(ch);
    EXPECT_EQ(digitChar(36), 'a'); // written, though it reads back as 10
    // exponentText writes the exponent in the given base with a leading minus when negative, so
    // 255 in base 16 becomes "FF".
    EXPECT_STREQ(exponentText(-2, 10), "-2");
    EXPECT_STREQ(exponentText(255, 16), "FF");
}

} // namespace
} // namespace korvel
