// The string big-number core: multiplies and divides numbers written as text in any base
// from 2 to 64, with 30 significant digits. All state is static: not reentrant, and a
// returned text is overwritten by the next call of either entry point.
#pragma once

namespace korvel {

// a * b in the given base, or nullptr with errno set (EINVAL, EDOM or ERANGE).
const char* strmathMultiply(const char* a, const char* b, int base);
// The integer part of a / b, or nullptr with errno set (division by zero included).
const char* strmathDivide(const char* a, const char* b, int base);

} // namespace korvel
