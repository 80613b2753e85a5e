// Arithmetic on decimal strings. Comparison, addition and subtraction work on the
// characters; multiplication and division go to the big-number core in base 10, and the
// remainder, the binary digits and the modular power are built from those.
#include "bignum/Unitmodulenumber.h"

#include "app/Error.h"
#include "bignum/Unitstrmath.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace korvel {

namespace {

constexpr int kBase = 10;
// The binary digits go into a 1024-byte buffer, terminator included.
constexpr std::size_t kMaxBinaryDigits = 1023;
// A residue this long is a runaway value, not a residue.
constexpr std::size_t kRunawayLength = 64;

// Operands are quoted in messages, cut short when long.
std::string quoted(std::string_view text)
{
    constexpr std::size_t kShown = 40;
    if (text.size() <= kShown)
        return "\"" + std::string(text) + "\"";
    return "\"" + std::string(text.substr(0, kShown)) + "...\"";
}

std::string reason(int code)
{
    switch (code) {
    case EINVAL:
        return "not a number in base 10";
    case EDOM:
        return "an exponent beyond 100000";
    case ERANGE:
        return "division by zero or a result out of range";
    default:
        return "the arithmetic failed";
    }
}

bool allDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isZeroOrOne(std::string_view text)
{
    return text == "0" || text == "1";
}

// decToBinary halves numbers of up to this many digits itself: each halving through the
// core costs a division, a multiplication and a subtraction, once per binary digit.
constexpr std::size_t kHalvedDigitByDigit = 28;

// The integer half of a decimal number, without leading zeros ("0" for zero).
std::string half(std::string_view digits)
{
    std::string out;
    int carry = 0;
    for (const char c : digits) {
        const int value = carry * 10 + (c - '0');
        if (!out.empty() || value / 2 != 0)
            out += static_cast<char>('0' + value / 2);
        carry = value % 2;
    }
    return out.empty() ? "0" : out;
}

// Calls one of the core's entry points on two texts; the core reads NUL-terminated text.
template <typename Entry>
std::string callCore(Entry entry, std::string_view a, std::string_view b, const char* verb)
{
    const std::string left(a);
    const std::string right(b);
    errno = 0;
    const char* text = entry(left.c_str(), right.c_str(), kBase);
    if (text == nullptr)
        throw ArithmeticError("cannot " + std::string(verb) + " " + quoted(a) + " and " + quoted(b) +
                              ": " + reason(errno));
    return text;
}

} // namespace

int decGreater(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return a.size() > b.size() ? 1 : 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return a[i] > b[i] ? 1 : 0;
    return 0;
}

std::string decAdd(std::string_view a, std::string_view b)
{
    std::string digits; // least significant first
    digits.reserve(std::max(a.size(), b.size()) + 1);
    std::size_t i = a.size();
    std::size_t j = b.size();
    int carry = 0;
    while (i > 0 || j > 0) {
        int sum = carry;
        if (i > 0)
            sum += a[--i] - '0';
        if (j > 0)
            sum += b[--j] - '0';
        if (sum < 10) {
            digits += static_cast<char>('0' + sum);
            carry = 0;
        } else {
            digits += static_cast<char>('0' + sum % 10);
            carry = sum / 10;
        }
    }
    if (carry != 0)
        digits += static_cast<char>('0' + carry);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

std::string decSubtract(std::string_view a, std::string_view b)
{
    const bool aBigger = decGreater(a, b) == 1;
    const std::string_view big = aBigger ? a : b;
    const std::string_view small = aBigger ? b : a;
    std::string digits(big); // rewritten from the last character
    std::size_t i = big.size();
    std::size_t j = small.size();
    int borrow = 0;
    while (i > 0) {
        --i;
        int t = (big[i] - '0') - borrow;
        if (j > 0)
            t -= small[--j] - '0';
        if (t < 0) {
            t += 10;
            borrow = 1;
        } else {
            borrow = 0;
        }
        digits[i] = static_cast<char>('0' + t);
    }
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return digits.empty() ? digits : std::string("0");
    return digits.substr(first);
}

std::string decMultiply(std::string_view a, std::string_view b)
{
    return callCore(strmathMultiply, a, b, "multiply");
}

std::string decDivide(std::string_view a, std::string_view b)
{
    if (b == "1")
        return std::string(a);
    if (a == b)
        return "1";
    if (decGreater(b, a))
        return "0";
    return callCore(strmathDivide, a, b, "divide");
}

std::string decMod(std::string_view a, std::string_view n)
{
    if (decGreater(a, n)) {
        const std::string q = decDivide(a, n);
        const std::string t = decMultiply(q, n); // the quotient is the multiplier
        return decSubtract(a, t);
    }
    if (a == n)
        return "0";
    return std::string(a);
}

std::string decToBinary(std::string_view a)
{
    if (a.empty() || !allDigits(a))
        throw ArithmeticError("cannot write " + quoted(a) + " in binary: not a decimal number");
    std::string v(a);
    std::string bits; // least significant first
    while (!isZeroOrOne(v)) {
        // One more low bit, and the top bit still to come.
        if (bits.size() + 2 > kMaxBinaryDigits)
            throw ArithmeticError("cannot write " + quoted(a) + " in binary: more than 1023 binary digits");
        char bit;
        bool exact = true;
        if (v.size() <= kHalvedDigitByDigit) {
            // Below 10^28 the core's remainder and quotient by 2 are exact: the parity of
            // the last digit and the schoolbook half, without leading zeros.
            bit = (v.back() - '0') % 2 == 0 ? '0' : '1';
            v = half(v);
        } else {
            const std::string remainder = decMod(v, "2");
            v = decDivide(v, "2");
            exact = isZeroOrOne(remainder);
            bit = remainder.empty() ? '?' : remainder.front();
        }
        // Past 5 x 10^28 the core answers in exponent form and the halving is no longer exact.
        if (!exact || !allDigits(v))
            throw ArithmeticError("cannot write " + quoted(a) +
                                  " in binary: beyond the exact range of the arithmetic");
        bits += bit;
    }
    bits += v[0];
    std::reverse(bits.begin(), bits.end());
    return bits;
}

std::string decPowMod(std::string_view x, std::string_view e, std::string_view n)
{
    const std::string bits = decToBinary(e);
    std::string r = "1";
    const auto reduce = [&](const std::string& product) {
        // A product at or past 5 x 10^28 comes back in exponent form; nothing exact follows.
        if (!allDigits(product))
            throw ArithmeticError("cannot raise " + quoted(x) + " to " + quoted(e) + " modulo " + quoted(n) +
                                  ": a product reached 5 x 10^28, beyond the exact range");
        r = decMod(product, n);
    };
    for (const char bit : bits) {
        reduce(decMultiply(r, r));
        if (bit == '1')
            reduce(decMultiply(r, x)); // r is the multiplier
        if (r.size() >= kRunawayLength) {
            r = "0";
            break;
        }
    }
    return r;
}

} // namespace korvel
