// The numbers of an RSA key pair: random primes found by trial division and a five-trial
// test, the modulus, phi, a public exponent coprime to phi and the private exponent.
#include "bignum/Unitprime.h"

#include "app/Error.h"
#include "bignum/Unitmodulenumber.h"

#include <array>
#include <random>
#include <string>

namespace korvel {

namespace {

// The trial divisors: 50 primes below 256, without 17, 37, 137 and 197.
constexpr std::array<std::string_view, 50> kSmallPrimes = {
    "2",   "3",   "5",   "7",   "11",  "13",  "19",  "23",  "29",  "31",  "41",  "43",  "47",
    "53",  "59",  "61",  "67",  "71",  "73",  "79",  "83",  "89",  "97",  "101", "103", "107",
    "109", "113", "127", "131", "139", "149", "151", "157", "163", "167", "173", "179", "181",
    "191", "193", "199", "211", "223", "227", "229", "233", "239", "241", "251",
};

constexpr int kDrawDivisor = 3276; // a 15-bit draw divided by this gives 0..10
constexpr int kPrimeTestTrials = 5;
// Prime exponents drawn before giving up on a phi that every candidate divides (with two
// digits only 17 and 37 qualify, so a phi divisible by both would be searched forever).
constexpr int kMaxExponentDraws = 10000;
// Euclid's algorithm on numbers of up to 127 digits needs fewer steps than this.
constexpr int kMaxEuclidSteps = 1000;

// The default source: a Mersenne twister seeded from the operating system's entropy, so
// two key generations in the same second do not draw the same numbers.
class EntropySource : public RandomSource {
public:
    EntropySource() { seed(); }

    void seed() override
    {
        std::random_device device;
        std::seed_seq sequence{device(), device(), device(), device(), device(), device(), device(), device()};
        generator_.seed(sequence);
    }

    int next() override { return static_cast<int>(generator_() >> 17); } // the top 15 bits

private:
    std::mt19937 generator_;
};

RandomSource* installedSource = nullptr;

RandomSource& defaultSource()
{
    static EntropySource source;
    return source;
}

// One draw divided down to 0..10. A scripted source may hand back anything; values
// outside 0..32767 come out below 0 or above 10 and are drawn again by the callers.
int drawTenth()
{
    return randomSource().next() / kDrawDivisor;
}

char randomDigit(bool first)
{
    for (;;) {
        const int v = drawTenth();
        if (v < 0 || v > 9)
            continue; // 10 is drawn again
        if (first && v == 0)
            continue; // no leading zero
        return static_cast<char>('0' + v);
    }
}

bool isZero(std::string_view text)
{
    return text == "0";
}

std::string digitCountMessage()
{
    return "The number of digits must be from " + std::to_string(kMinDigits) + " to " +
           std::to_string(kMaxDigits) + ".";
}

// (a - b) mod m for residues a, b below m.
std::string subtractMod(const std::string& a, const std::string& b, std::string_view m)
{
    if (decGreater(b, a))
        return decSubtract(m, decSubtract(b, a));
    return decSubtract(a, b);
}

// The inverse of a modulo m by the extended Euclidean algorithm, with the coefficients
// kept as residues modulo m. Throws when gcd(a, m) is not 1.
std::string inverseMod(std::string_view a, std::string_view m)
{
    std::string r0(m);
    std::string r1 = decMod(a, m);
    std::string t0 = "0";
    std::string t1 = "1";
    for (int step = 0; !isZero(r1); ++step) {
        if (step == kMaxEuclidSteps)
            throw ArithmeticError("the inverse modulo " + std::string(m) + " does not converge");
        const std::string q = decDivide(r0, r1);
        std::string r2 = decSubtract(r0, decMultiply(q, r1));
        std::string t2 = subtractMod(t0, decMod(decMultiply(q, t1), m), m);
        r0 = std::move(r1);
        r1 = std::move(r2);
        t0 = std::move(t1);
        t1 = std::move(t2);
    }
    if (r0 != "1")
        throw ArithmeticError(std::string(a) + " has no inverse modulo " + std::string(m));
    return decMod(t0, m);
}

} // namespace

void setRandomSource(RandomSource* source)
{
    installedSource = source;
}

RandomSource& randomSource()
{
    return installedSource != nullptr ? *installedSource : defaultSource();
}

void checkDigitCount(int ndigits)
{
    if (ndigits < kMinDigits || ndigits > kMaxDigits)
        throw DigitCountError(digitCountMessage());
}

void seedRandom()
{
    randomSource().seed();
}

int passesTrialDivision(std::string_view s)
{
    for (const std::string_view divisor : kSmallPrimes)
        if (isZero(decMod(s, divisor)))
            return 0;
    return 1;
}

int passesPrimeTest(std::string_view s)
{
    const std::string h = decDivide(decSubtract(s, "1"), "2"); // (s - 1) div 2
    for (int trial = 0; trial < kPrimeTestTrials; ++trial) {
        int a = drawTenth();
        while (a < 1 || a > 10)
            a = drawTenth();
        // Only 1 passes: a result of s - 1 fails the trial as well.
        if (decPowMod(std::to_string(a), h, s) != "1")
            return 0;
    }
    return 1;
}

std::string randomPrime(int ndigits)
{
    checkDigitCount(ndigits);
    std::string candidate(static_cast<std::size_t>(ndigits), '0');
    for (;;) {
        for (int i = 0; i < ndigits; ++i)
            candidate[static_cast<std::size_t>(i)] = randomDigit(i == 0);
        if (passesTrialDivision(candidate) && passesPrimeTest(candidate))
            return candidate;
    }
}

std::string generateP(int ndigits)
{
    checkDigitCount(ndigits);
    return randomPrime(ndigits);
}

std::string generateQ(std::string_view p)
{
    const int ndigits = p.size() > static_cast<std::size_t>(kMaxDigits) ? kMaxDigits + 1 : static_cast<int>(p.size());
    checkDigitCount(ndigits);
    std::string q = randomPrime(ndigits);
    while (q == p)
        q = randomPrime(ndigits);
    return q;
}

std::string computePhi(std::string_view p, std::string_view q)
{
    return decMultiply(decSubtract(p, "1"), decSubtract(q, "1")); // p - 1 is the multiplier
}

std::string computeN(std::string_view p, std::string_view q)
{
    return decMultiply(p, q);
}

std::string choosePublicExponent(std::string_view phi, int ndigits)
{
    checkDigitCount(ndigits);
    for (int draw = 0; draw < kMaxExponentDraws; ++draw) {
        std::string e = randomPrime(ndigits);
        if (decGcd(phi, e) == "1")
            return e;
    }
    throw ArithmeticError("no prime of " + std::to_string(ndigits) + " digits found coprime to " + std::string(phi));
}

std::string computePrivateExponent(std::string_view e, std::string_view phi)
{
    if (decGcd(e, phi) != "1")
        throw ArithmeticError("e = " + std::string(e) + " and phi = " + std::string(phi) +
                              " are not coprime: no private exponent exists");
    // The least k >= 1 with e dividing 1 + k * phi is the residue of -phi^-1 modulo e,
    // taken as e itself when that residue is 0 (only when e is 1).
    const std::string inverse = inverseMod(phi, e);
    std::string k = isZero(inverse) ? std::string("0") : decSubtract(e, inverse);
    if (isZero(k))
        k = std::string(e);
    const std::string t = decAdd("1", decMultiply(k, phi)); // k is the multiplier
    return decDivide(t, e);
}

std::string decGcd(std::string_view a, std::string_view b)
{
    if (isZero(a) || isZero(b))
        throw ArithmeticError("the greatest common divisor needs two non-zero numbers, not " + std::string(a) +
                              " and " + std::string(b));
    const bool aBigger = decGreater(a, b) == 1;
    std::string big(aBigger ? a : b);
    std::string small(aBigger ? b : a);
    std::string last = small;
    std::string rem = decMod(big, small);
    for (int step = 0; !isZero(rem); ++step) {
        if (step == kMaxEuclidSteps)
            throw ArithmeticError("the greatest common divisor of " + std::string(a) + " and " + std::string(b) +
                                  " does not converge");
        last = rem;
        big = std::move(small);
        small = rem;
        rem = decMod(big, small);
    }
    return last;
}

} // namespace korvel
