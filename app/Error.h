// The typed errors of Korvel's core. Core code never shows anything and never exits:
// it throws one of these with a message that says what was wrong. A window catches it in
// its handler and shows the message; the command-line tool prints it to stderr.
#pragma once

#include <stdexcept>
#include <string>

namespace korvel {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The big-number core returned no text (division by zero, a text it cannot read,
// an overflow) or a decimal operation was handed something it cannot compute.
class ArithmeticError : public Error {
public:
    using Error::Error;
};

// A key number (d, e or n) that cannot be used: empty, not decimal, a leading zero,
// n too short or too large, or an exponent too large to compute with exactly.
class KeyError : public Error {
public:
    using Error::Error;
};

// A digit count for key generation outside the range that yields usable keys.
class DigitCountError : public Error {
public:
    using Error::Error;
};

// A signature that no reader of a signed document would accept.
class SignatureError : public Error {
public:
    using Error::Error;
};

// A file that is not a signed document (its first token fails the validity test).
class FormatError : public Error {
public:
    using Error::Error;
};

// A file that cannot be opened, read, created or written. The message names the file
// and the reason.
class IoError : public Error {
public:
    using Error::Error;
};

} // namespace korvel
