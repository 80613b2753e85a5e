// The record level of the string big-number core. The rest of the program goes through
// strmathMultiply and strmathDivide (Unitstrmath.h); these declarations are here so that
// tests can reach each step on records of their own.
//
// A number is a row of digit cells in radix-complement form with an exponent: with b the
// base and n cells, the value is the sum of cells[k] * b^(exponent - k), minus
// b^(exponent + 1) when cell 0 reads negative (2 * cell >= b).
#pragma once

#include <cstdint>

namespace korvel {

struct StrNum {
    std::int32_t exponent;  // power of the base carried by cell 0
    std::uint8_t* cells;    // one digit value (0 .. base-1) per byte, most significant first
    std::int32_t cellCount; // fixed for the record's life
    std::uint8_t inexact;   // 1 when the value may differ from an exact integer
};

namespace strmath {

inline constexpr int kMaxExponent = 100000;     // limit on |exponent|
inline constexpr int kOverflowExponent = 100001; // written into exponent on overflow
inline constexpr int kPrecisionDigits = 28;     // highest exponent of a plain integer
inline constexpr int kGuardDigits = 2;          // rounding keeps 30 significant cells
inline constexpr int kOperandCells = 62;
inline constexpr int kResultCells = 372;

} // namespace strmath

// -1 when the leading cell d makes the number negative (2d >= b), 0 for the middle digit
// of an odd base, +1 otherwise.
int cellSign(int d, int base);

// Reads text into num. pending is the error code already raised by an earlier operand
// (0 for none). Returns +1 or -1 (the sign read; num holds the magnitude), or 0 for a null
// text or a base outside 2..64.
int snParse(StrNum& num, const char* text, int base, int pending);
// Rounds num to 30 significant cells and writes it; nullptr with errno set after an error.
const char* snFormat(StrNum& num, int base);

bool snMultiply(int sign, StrNum& result, StrNum& x, StrNum& y, int base);
bool snDivide(int sign, StrNum& quotient, StrNum& dividend, StrNum& divisor, int qlen, int base);
void snRound(StrNum& num, int mode, int keep, int base);
bool snNormalize(StrNum& num, int base);
void snNegate(StrNum& num, int base);
void snShiftRight(StrNum& num, int count, int base); // base 0 forces a zero fill
void snSubtract(StrNum& r, const StrNum& x, int base);
int snMulDigit(StrNum& dst, const StrNum& src, int factor, int carry, int base);
int snGreaterOrEqual(const StrNum& x, const StrNum& y);
void snClear(StrNum& num);
int snZeroFrom(const StrNum& num, int index);
int snIsPlainInteger(const StrNum& num);

int digitValue(char ch); // 0..63, or -1
char digitChar(int value);
const char* exponentText(int value, int base);

// The error code pending in the core (0, EINVAL, EDOM or ERANGE).
int strmathPendingError();

} // namespace korvel
