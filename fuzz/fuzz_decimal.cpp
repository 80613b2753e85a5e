// The decimal-string operations on arbitrary strings: empty ones, leading zeros,
// non-digits, any length. Each must give a result or a typed error. The modular power
// runs behind the key check, as signing and opening run it.
// Input: "a\nb\nc"; decPowMod(a, b, c) is tried when (b, c) passes checkKey("e", b, c).
#include "FuzzInput.h"
#include "app/Error.h"
#include "bignum/Unitmodulenumber.h"
#include "crypto/Unitrsa.h"

using namespace korvel;
using namespace korvel::fuzz;

namespace {

using u128 = unsigned __int128;

bool smallCanonical(const std::string& text, unsigned long long& value)
{
    if (text.size() > 18 || !isCanonicalDecimal(text))
        return false;
    value = std::stoull(text);
    return true;
}

std::string toText(u128 value)
{
    if (value == 0)
        return "0";
    std::string digits;
    while (value > 0) {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    }
    return digits;
}

std::string binaryOf(unsigned long long value)
{
    std::string bits;
    do {
        bits.insert(bits.begin(), static_cast<char>('0' + (value & 1)));
        value >>= 1;
    } while (value > 0);
    return bits;
}

u128 powMod(u128 x, unsigned long long e, u128 n)
{
    u128 r = 1 % n;
    x %= n;
    while (e > 0) {
        if (e & 1)
            r = r * x % n;
        x = x * x % n;
        e >>= 1;
    }
    return r;
}

const u128 kPlainLimit = static_cast<u128>(5000000000000ULL) * 10000000000000000ULL; // 5 x 10^28

// Runs one operation; a typed error is a valid outcome, anything else escapes and crashes.
template <typename Op>
bool attempt(Op op, std::string& out)
{
    try {
        out = op();
        return true;
    } catch (const korvel::Error&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto f = splitFields(asText(data, size), 3, '\n');
    const std::string& a = f[0];
    const std::string& b = f[1];
    const std::string& c = f[2];
    const std::string detail = a + "|" + b + "|" + c;

    const int greater = decGreater(a, b);
    require(greater == 0 || greater == 1, "decGreater answers 0 or 1", detail);

    std::string sum, difference, product, quotient, remainder, bits, power;
    const bool added = attempt([&] { return decAdd(a, b); }, sum);
    const bool subtracted = attempt([&] { return decSubtract(a, b); }, difference);
    const bool multiplied = attempt([&] { return decMultiply(a, b); }, product);
    const bool divided = attempt([&] { return decDivide(a, b); }, quotient);
    const bool reduced = attempt([&] { return decMod(a, b); }, remainder);
    const bool converted = attempt([&] { return decToBinary(a); }, bits);
    if (converted)
        require(!bits.empty() && bits.size() <= 1023 && bits.find_first_not_of("01") == std::string::npos,
                "decToBinary gives 1 to 1023 binary digits", detail);

    bool keyAccepted = true;
    try {
        checkKey("e", b, c);
    } catch (const KeyError&) {
        keyAccepted = false;
    }
    const bool powered = keyAccepted && attempt([&] { return decPowMod(a, b, c); }, power);

    // Where the operands are proper decimal strings of up to 18 digits, the answers are
    // exact and canonical.
    unsigned long long x = 0, y = 0, m = 0;
    if (!smallCanonical(a, x) || !smallCanonical(b, y))
        return 0;
    require(greater == (x > y ? 1 : 0), "decGreater compares", detail);
    require(added && sum == toText(static_cast<u128>(x) + y), "decAdd adds", detail);
    require(subtracted && difference == toText(x > y ? x - y : y - x), "decSubtract subtracts", detail);
    if (static_cast<u128>(x) * y < kPlainLimit)
        require(multiplied && product == toText(static_cast<u128>(x) * y), "decMultiply multiplies", detail);
    if (y != 0) {
        require(divided && quotient == toText(x / y), "decDivide divides", detail);
        require(reduced && remainder == toText(x % y), "decMod reduces", detail);
    }
    require(converted && bits == binaryOf(x), "decToBinary gives the binary digits", detail);
    if (keyAccepted && smallCanonical(c, m) && x < m)
        require(powered && power == toText(powMod(x, y, m)), "decPowMod raises to a power", detail);
    return 0;
}
