// The big-number core's two text entry points with arbitrary texts and bases.
// Input: "base|a|b" (the base in decimal; anything else reads as base 10).
#include "FuzzInput.h"
#include "bignum/Unitstrmath.h"

#include <cerrno>
#include <charconv>
#include <cstring>

using namespace korvel;
using namespace korvel::fuzz;

namespace {

int baseOf(const std::string& text)
{
    int base = 10;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), base);
    if (ec != std::errc() || end != text.data() + text.size())
        return 10;
    return base;
}

// What either entry point hands back: a text from the alphabet, a sign, a point and an
// exponent mark, never longer than a sign, 30 digits, a point, "^" and a signed exponent.
void checkOutput(const char* result, int savedErrno, const std::string& detail)
{
    if (result == nullptr) {
        require(savedErrno == EINVAL || savedErrno == EDOM || savedErrno == ERANGE,
                "a failed call leaves EINVAL, EDOM or ERANGE in errno", detail);
        return;
    }
    const std::size_t length = std::strlen(result);
    require(length > 0 && length <= 48, "an output text is 1 to 48 characters", detail);
    static const char alphabet[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz%$-.^";
    for (std::size_t i = 0; i < length; ++i)
        require(std::strchr(alphabet, result[i]) != nullptr, "an output text holds only digits, sign, point and exponent mark", detail);
}

// A plain decimal text of at most 18 digits (leading zeros allowed) as a number.
bool smallDecimal(const std::string& text, unsigned long long& value)
{
    if (text.empty() || text.size() > 18 || !allDigits(text))
        return false;
    value = std::stoull(text);
    return true;
}

std::string toText(unsigned __int128 value)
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto fields = splitFields(asText(data, size), 3, '|');
    const int base = baseOf(fields[0]);
    const std::string& a = fields[1];
    const std::string& b = fields[2];
    const std::string detail = fields[0] + "|" + a + "|" + b;

    errno = 0;
    const char* product = strmathMultiply(a.c_str(), b.c_str(), base);
    checkOutput(product, errno, detail);
    const bool multiplied = product != nullptr;
    const std::string productText = multiplied ? product : "";

    errno = 0;
    const char* quotient = strmathDivide(a.c_str(), b.c_str(), base);
    checkOutput(quotient, errno, detail);
    const std::string quotientText = quotient ? quotient : "";
    const int quotientErrno = errno;

    // The core keeps its state in static records; a second call must not see the first.
    const char* again = strmathMultiply(a.c_str(), b.c_str(), base);
    require((again != nullptr) == multiplied && (!multiplied || productText == again),
            "the same product twice gives the same text", detail);

    // Small plain integers in base 10 are exact.
    unsigned long long x = 0;
    unsigned long long y = 0;
    if (base == 10 && smallDecimal(a, x) && smallDecimal(b, y)) {
        const unsigned __int128 exact = static_cast<unsigned __int128>(x) * y;
        const unsigned __int128 plainLimit = static_cast<unsigned __int128>(5000000000000ULL) * 10000000000000000ULL; // 5 x 10^28
        if (exact < plainLimit)
            require(productText == toText(exact), "a product below 5 x 10^28 is exact", detail);
        if (y == 0)
            require(quotient == nullptr && quotientErrno == ERANGE, "division by zero is a range error", detail);
        else
            require(quotientText == toText(x / y), "an integer quotient is exact", detail);
    }
    return 0;
}
