// The numbers of an RSA key pair as decimal strings: random primes p and q, n = p*q,
// phi = (p-1)(q-1), a public exponent e and the private exponent d.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace korvel {

// Digit counts that give usable keys: a count of 1 yields no prime at all, and 8 or more
// give moduli too large to sign with exactly.
inline constexpr int kMinDigits = 2;
inline constexpr int kMaxDigits = 7;

// Where the draws come from: 15-bit integers, 0..32767. The default source is seeded from
// the operating system's entropy; a test installs a scripted one.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void seed() = 0;
    virtual int next() = 0; // 0..32767
};

// Installs a source (not owned); nullptr restores the default one.
void setRandomSource(RandomSource* source);
RandomSource& randomSource();

// Throws DigitCountError naming the range 2 to 7 when ndigits is outside it.
void checkDigitCount(int ndigits);

void seedRandom();
std::string generateP(int ndigits);                  // checkDigitCount first
std::string generateQ(std::string_view p);           // a prime as long as p, never p
std::string computePhi(std::string_view p, std::string_view q);
std::string computeN(std::string_view p, std::string_view q);
std::string choosePublicExponent(std::string_view phi, int ndigits); // checkDigitCount first
std::string computePrivateExponent(std::string_view e, std::string_view phi);

// Internal steps, exposed for tests.
std::string randomPrime(int ndigits);
int passesTrialDivision(std::string_view s);
int passesPrimeTest(std::string_view s);
std::string decGcd(std::string_view a, std::string_view b); // ArithmeticError on a zero

} // namespace korvel
