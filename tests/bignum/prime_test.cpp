// Primes and key numbers, with the random draws scripted where the outcome depends on them.
#include "app/Error.h"
#include "bignum/Unitmodulenumber.h"
#include "bignum/Unitprime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvel {
namespace {

// The raw 15-bit draw that divides down to the value v (0..10).
int drawFor(int v)
{
    return v * 3276;
}

class ScriptedSource : public RandomSource {
public:
    void seed() override { ++seeds; }
    int next() override
    {
        if (draws.empty())
            throw std::logic_error("the script ran out of draws");
        const int v = draws.front();
        draws.pop_front();
        return v;
    }
    void script(std::initializer_list<int> values)
    {
        for (const int v : values)
            draws.push_back(drawFor(v));
    }
    std::deque<int> draws;
    int seeds = 0;
};

// Installs a scripted source for one test and restores the default one after it.
class Scripted : public ::testing::Test {
protected:
    void SetUp() override { setRandomSource(&source); }
    void TearDown() override { setRandomSource(nullptr); }
    ScriptedSource source;
};

TEST_F(Scripted, PrimeTestPassesOnlyWhenEveryTrialGivesOne)
{
    // Modulo 17 the draws 1, 2, 4, 8 and 9 are squares; 3 is not.
    source.script({1, 2, 4, 8, 9});
    EXPECT_EQ(passesPrimeTest("17"), 1);
    EXPECT_TRUE(source.draws.empty());

    source.script({1, 2, 3, 4, 8});
    EXPECT_EQ(passesPrimeTest("17"), 0);
    EXPECT_EQ(source.draws.size(), 2u); // stopped at the 3
    source.draws.clear();

    source.script({0, 0, 1, 2, 4, 8, 9}); // a 0 is drawn again
    EXPECT_EQ(passesPrimeTest("17"), 1);
    EXPECT_TRUE(source.draws.empty());

    source.script({10, 1, 1, 1, 1}); // 10 is a valid base; not a square modulo 17
    EXPECT_EQ(passesPrimeTest("17"), 0);
}

TEST_F(Scripted, CompositeOutsideTheTablePassesOnlyWithBaseOne)
{
    source.script({1, 1, 1, 1, 1});
    EXPECT_EQ(passesPrimeTest("629"), 1);
    source.script({4});
    EXPECT_EQ(passesPrimeTest("629"), 0);
}

TEST_F(Scripted, RandomDigitsRedrawTenAndALeadingZero)
{
    // First digit: 0 and 10 drawn again, then 3; second digit: 10 drawn again, then 7.
    // 37 passes the trial division; five draws of 1 pass the test.
    source.script({0, 10, 3, 10, 7, 1, 1, 1, 1, 1});
    EXPECT_EQ(randomPrime(2), "37");
    EXPECT_TRUE(source.draws.empty());
}

TEST_F(Scripted, RandomPrimeDrawsAgainUntilBothFiltersPass)
{
    source.script({1, 9,             // 19 divides itself
                   2, 9,             // 29 too; the test never runs
                   1, 7, 1, 3,       // 17 passes the division, fails the test at the 3
                   1, 7, 1, 1, 1, 1, 1});
    EXPECT_EQ(randomPrime(2), "17");
    EXPECT_TRUE(source.draws.empty());
}

TEST_F(Scripted, GenerateQNeverReturnsP)
{
    source.script({1, 7, 1, 1, 1, 1, 1,  // 17 again: drawn anew
                   3, 7, 1, 1, 1, 1, 1}); // 37
    EXPECT_EQ(generateQ("17"), "37");
    EXPECT_TRUE(source.draws.empty());
}

TEST_F(Scripted, SeedRandomSeedsTheSource)
{
    seedRandom();
    EXPECT_EQ(source.seeds, 1);
}

TEST(RandomSource, DefaultDrawsFifteenBits)
{
    setRandomSource(nullptr);
    seedRandom();
    bool high = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = randomSource().next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
        high = high || v >= 16384;
    }
    EXPECT_TRUE(high);
}

TEST(TrialDivision, RejectsTableEntriesAndTheirMultiples)
{
    const std::pair<const char*, int> cases[] = {
        {"19", 0}, {"2", 0}, {"251", 0}, {"221", 0}, {"1000", 0}, {"253", 0},
        {"17", 1}, {"37", 1}, {"289", 1}, {"629", 1}, {"257", 1}, {"1", 1},
    };
    for (const auto& [s, expected] : cases)
        EXPECT_EQ(passesTrialDivision(s), expected) << s;
}

TEST(Gcd, EuclidOnDecimalStrings)
{
    EXPECT_EQ(decGcd("576", "17"), "1");
    EXPECT_EQ(decGcd("18", "12"), "6");
    EXPECT_EQ(decGcd("12", "18"), "6");
    EXPECT_EQ(decGcd("7", "7"), "7");
    EXPECT_EQ(decGcd("99999820000080", "1000003"), "1");
    EXPECT_THROW(decGcd("0", "5"), ArithmeticError);
    EXPECT_THROW(decGcd("5", "0"), ArithmeticError);
}

TEST(DigitCount, OutsideTwoToSevenIsRefusedBeforeAnySearch)
{
    setRandomSource(nullptr);
    for (const int n : {-1, 0, 1, 8, 127, 128}) {
        SCOPED_TRACE(n);
        EXPECT_THROW(generateP(n), DigitCountError);
        EXPECT_THROW(randomPrime(n), DigitCountError);
        EXPECT_THROW(choosePublicExponent("576", n), DigitCountError);
    }
    EXPECT_THROW(generateQ("7"), DigitCountError);
    EXPECT_THROW(generateQ("12345701"), DigitCountError);
    EXPECT_THROW(generateQ(""), DigitCountError);
    try {
        checkDigitCount(1);
        FAIL() << "no error";
    } catch (const DigitCountError& error) {
        EXPECT_STREQ(error.what(), "The number of digits must be from 2 to 7.");
    }
    EXPECT_NO_THROW(checkDigitCount(2));
    EXPECT_NO_THROW(checkDigitCount(7));
}

// d from the linear search as the key-number procedure defines it: the least k >= 1 with
// e dividing 1 + k * phi.
std::string linearPrivateExponent(const std::string& e, const std::string& phi)
{
    std::string k = "0";
    std::string r = "1";
    std::string t;
    while (r != "0") {
        k = decAdd(k, "1");
        t = decAdd("1", decMultiply(k, phi));
        r = decMod(t, e);
    }
    return decDivide(t, e);
}

TEST(PrivateExponent, EqualsTheLinearSearchForEveryPrimeBelowAThousand)
{
    const std::vector<std::string> phis = {"576", "99999820000080", "1000000"};
    for (int e = 2; e < 1000; ++e) {
        bool prime = true;
        for (int f = 2; f * f <= e; ++f)
            prime = prime && e % f != 0;
        if (!prime)
            continue;
        for (const std::string& phi : phis) {
            const std::string es = std::to_string(e);
            SCOPED_TRACE(es + " " + phi);
            if (decGcd(es, phi) != "1") {
                EXPECT_THROW(computePrivateExponent(es, phi), ArithmeticError);
                continue;
            }
            EXPECT_EQ(computePrivateExponent(es, phi), linearPrivateExponent(es, phi));
        }
    }
}

TEST(PrivateExponent, EdgeCases)
{
    EXPECT_EQ(computePrivateExponent("17", "576"), "305"); // k = 9
    EXPECT_EQ(computePrivateExponent("37", "576"), "109"); // k = 7
    EXPECT_EQ(computePrivateExponent("1", "576"), "577");  // k = 1: every k works
    EXPECT_EQ(computePrivateExponent("577", "576"), "1");  // 1 + 576 = 577
    EXPECT_THROW(computePrivateExponent("3", "576"), ArithmeticError);
    EXPECT_THROW(computePrivateExponent("0", "576"), ArithmeticError);
    EXPECT_THROW(computePrivateExponent("17", "0"), ArithmeticError);
}

using u128 = unsigned __int128;

std::uint64_t value(const std::string& s)
{
    return std::stoull(s);
}

// The whole key generation, in the order the key generation window runs it.
TEST(KeyGeneration, EveryDigitCountGivesAWorkingKeyPair)
{
    setRandomSource(nullptr);
    for (int ndigits = 2; ndigits <= 7; ++ndigits) {
        SCOPED_TRACE(ndigits);
        seedRandom();
        const std::string p = generateP(ndigits);
        const std::string q = generateQ(p);
        const std::string phi = computePhi(p, q);
        const std::string n = computeN(p, q);
        const std::string e = choosePublicExponent(phi, ndigits);
        const std::string d = computePrivateExponent(e, phi);

        EXPECT_EQ(p.size(), static_cast<std::size_t>(ndigits));
        EXPECT_EQ(q.size(), static_cast<std::size_t>(ndigits));
        EXPECT_EQ(e.size(), static_cast<std::size_t>(ndigits));
        EXPECT_NE(p, q);
        EXPECT_EQ(value(n), value(p) * value(q));
        EXPECT_EQ(value(phi), (value(p) - 1) * (value(q) - 1));
        EXPECT_EQ(static_cast<u128>(value(e)) * value(d) % value(phi), 1u);
        if (ndigits == 2) {
            EXPECT_EQ(phi, "576");
            EXPECT_EQ(n, "629");
            EXPECT_TRUE(e == "17" || e == "37") << e;
        }
    }
}

} // namespace
} // namespace korvel
