// RSA signing and opening of an MD5 digest's decimal rendering, over decimal strings.
//
// Three text forms of a digest travel through here:
//  - the decimal digest: 16 bytes, each as three decimal digits ("%03d"), 48 digits;
//  - the hex digest: 16 bytes, each as two lowercase hex digits ("%02x"), 32 characters;
//  - the signature text: decimal values with "!" where a reader would otherwise run
//    from one value into the next.
#pragma once

#include <string>
#include <string_view>

namespace korvel {

// The largest modulus with which signing and opening stay exact: (n - 1)^2 must stay
// below 5 x 10^28, where the arithmetic core stops writing integers as plain digits.
inline constexpr std::string_view kLargestModulus = "223606797749979";

// The largest exponent whose binary digits the decimal arithmetic finds exactly
// (5 x 10^28 - 1).
inline constexpr std::string_view kLargestExponent = "49999999999999999999999999999";

// The longest signature a signed-document reader accepts: its first token holds at most
// 127 characters, of which "<ds>" and "</ds>" take 9.
inline constexpr std::size_t kMaxSignatureLength = 118;

// Checks a key pair of numbers before any arithmetic runs. exponentName is "d" or "e".
// Each number must be non-empty, decimal digits only, without a leading zero; n must have
// at least 2 digits and be at most kLargestModulus; the exponent at most kLargestExponent.
// Throws KeyError whose message names the wrong number and says why.
void checkKey(std::string_view exponentName, std::string_view exponent, std::string_view n);

// Signs a decimal digest with (d, n). Runs checkKey("d", d, n) first. Throws KeyError,
// SignatureError when the signature would exceed kMaxSignatureLength characters, and
// ArithmeticError if the arithmetic fails.
std::string SignDigest(std::string_view d, std::string_view n, std::string_view decimalDigest);

// Opens a signature text with (e, n) into a decimal digest (48 digits when key and
// signature match). Runs checkKey("e", e, n) first. Any text is accepted: a "!" that
// closes an empty block is skipped; the work is bounded by the text's length.
// Throws KeyError for a bad key and ArithmeticError if the arithmetic fails on a damaged
// signature.
std::string OpenSignature(std::string_view e, std::string_view n, std::string_view signature);

// Converts a decimal digest to hex, three decimal digits at a time (a shorter tail group
// is taken whole); a group above 255 becomes three hex digits.
std::string DecimalDigestToHex(std::string_view decimalDigest);

} // namespace korvel
