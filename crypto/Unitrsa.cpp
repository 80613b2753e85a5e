// RSA signing and opening of a digest's decimal rendering. The 48 digits are cut into
// blocks one digit shorter than n, each block is raised to the exponent modulo n, and the
// values are joined with a "!" only where a reader would otherwise run from one value into
// the next.
#include "crypto/Unitrsa.h"

#include "app/Error.h"
#include "bignum/Unitmodulenumber.h"

#include <algorithm>

namespace korvel {

namespace {

// The decimal digest has 48 digits; the last opened block is padded up to that length.
constexpr std::size_t kDecimalDigestLength = 48;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), isDigit);
}

// a > b for decimal strings without leading zeros.
bool exceeds(std::string_view a, std::string_view b)
{
    return decGreater(a, b) == 1;
}

void checkNumber(std::string_view name, std::string_view value)
{
    const std::string who(name);
    if (value.empty())
        throw KeyError(who + " is empty");
    if (!allDigits(value))
        throw KeyError(who + " must hold decimal digits only");
    if (value.size() > 1 && value.front() == '0')
        throw KeyError(who + " must not begin with 0");
}

// What signing and opening need to know of n: the block length B = L - 1 and the number of
// binary digits.
struct Modulus {
    std::size_t blockLength;
    std::size_t bits;
};

Modulus measure(std::string_view n)
{
    return {n.size() - 1, decToBinary(n).size()};
}

std::string withoutLeadingZeros(std::string_view block)
{
    const std::size_t first = block.find_first_not_of('0');
    if (first == std::string_view::npos)
        return "0";
    return std::string(block.substr(first));
}

std::string zeros(std::size_t count)
{
    return std::string(count, '0');
}

} // namespace

void checkKey(std::string_view exponentName, std::string_view exponent, std::string_view n)
{
    checkNumber(exponentName, exponent);
    if (exceeds(exponent, kLargestExponent))
        throw KeyError(std::string(exponentName) + " is too large: at most " + std::string(kLargestExponent));
    checkNumber("n", n);
    if (n.size() < 2)
        throw KeyError("n must have at least 2 digits");
    if (exceeds(n, kLargestModulus))
        throw KeyError("n is too large: at most " + std::string(kLargestModulus));
}

std::string SignDigest(std::string_view d, std::string_view n, std::string_view decimalDigest)
{
    checkKey("d", d, n);
    if (!allDigits(decimalDigest))
        throw ArithmeticError("a decimal digest holds decimal digits only");
    const Modulus modulus = measure(n);

    std::string signature;
    std::string previous;
    std::size_t at = 0;
    while (at < decimalDigest.size()) {
        // A block is cut off only when a digit follows it; the rest is the last block.
        const std::size_t length = std::min(modulus.blockLength, decimalDigest.size() - at);
        const std::string value = withoutLeadingZeros(decimalDigest.substr(at, length));
        at += length;

        std::string s = decPowMod(value, d, n);
        if (!previous.empty()) {
            // A reader takes digits while the number fits in n's bits; a "!" is needed
            // where the next value's first digit would still fit.
            if (decToBinary(previous + s.front()).size() <= modulus.bits)
                signature += '!';
        }
        signature += s;
        previous = std::move(s);
    }

    if (signature.size() > kMaxSignatureLength)
        throw SignatureError("the signature would be " + std::to_string(signature.size()) +
                             " characters long; a signed document holds at most " +
                             std::to_string(kMaxSignatureLength) + " (modulus " + std::string(n) + ")");
    return signature;
}

std::string OpenSignature(std::string_view e, std::string_view n, std::string_view signature)
{
    checkKey("e", e, n);
    const Modulus modulus = measure(n);

    std::string digest;
    std::string pending;   // the block being read, with the character that ended it
    bool closed = false;   // pending ends with "!"
    std::size_t bits = 0;  // binary digits of pending, measured after each digit

    // Opens pending without its last character; the opened value fills one block.
    const auto finish = [&] {
        pending.pop_back();
        std::string v = decPowMod(pending, e, n);
        if (v.size() < modulus.blockLength)
            digest += zeros(modulus.blockLength - v.size());
        digest += v;
        pending.clear();
        closed = false;
        bits = 0;
    };

    std::size_t i = 0;
    while (i < signature.size()) {
        const char c = signature[i++];
        if (c == '!' && pending.empty())
            continue; // a "!" that closes no block (a leading or doubled "!")
        pending += c;
        if (isDigit(c))
            bits = decToBinary(pending).size();
        else if (c == '!')
            closed = true;
        if (i == signature.size())
            break; // the end of the text is settled below
        if (!closed && bits <= modulus.bits)
            continue;
        const char removed = pending.back();
        finish();
        // The digit that pushed the block past n's bits starts the next block. The block
        // just opened held at least one character before it (a single digit never has more
        // bits than a modulus of two or more digits), so reading moves on.
        if (isDigit(removed))
            --i;
    }

    // The last digit pushed the block past n's bits: open the block before it, and the
    // digit alone is the final block. A text ending in "!" loses its pending block.
    if (!pending.empty() && isDigit(pending.back()) && bits > modulus.bits) {
        const char removed = pending.back();
        finish();
        pending = std::string(1, removed);
    }

    if (!pending.empty() && isDigit(pending.back())) {
        // The final block restores the leading zeros up to the digest's 48 digits.
        const std::string v = decPowMod(pending, e, n);
        if (digest.size() < kDecimalDigestLength && digest.size() + v.size() < kDecimalDigestLength)
            digest += zeros(kDecimalDigestLength - digest.size() - v.size());
        digest += v;
    }
    return digest;
}

std::string DecimalDigestToHex(std::string_view decimalDigest)
{
    static constexpr char kHexDigits[] = "0123456789abcdef";
    if (!allDigits(decimalDigest))
        throw ArithmeticError("a decimal digest holds decimal digits only");
    std::string hex;
    for (std::size_t at = 0; at < decimalDigest.size(); at += 3) {
        std::string value(decimalDigest.substr(at, 3));
        value = value.find_first_not_of('0') == std::string::npos ? std::string() : withoutLeadingZeros(value);
        if (value.empty()) {
            hex += "00";
            continue;
        }
        std::string group; // least significant first
        while (decGreater(value, "15")) {
            group += kHexDigits[std::stoi(decMod(value, "16"))];
            value = decDivide(value, "16");
        }
        group += kHexDigits[std::stoi(value)];
        if (group.size() == 1)
            group += '0';
        std::reverse(group.begin(), group.end());
        hex += group;
    }
    return hex;
}

} // namespace korvel
