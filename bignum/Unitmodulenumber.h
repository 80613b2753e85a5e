// Arithmetic on decimal strings: digits "0".."9", most significant first, no sign, no
// leading zeros. Addition, subtraction and comparison work on the characters;
// multiplication and division go to the big-number core in base 10.
//
// Every product must stay below 5 x 10^28 for the results to stay plain digits.
// Where the core returns no text (a division by zero, a text it cannot read, an
// overflow), the operation throws ArithmeticError instead of handing garbage on.
#pragma once

#include <string>
#include <string_view>

namespace korvel {

int decGreater(std::string_view a, std::string_view b);       // 1 when a > b, else 0
std::string decAdd(std::string_view a, std::string_view b);      // a + b
std::string decSubtract(std::string_view a, std::string_view b); // |a - b|
std::string decMultiply(std::string_view a, std::string_view b); // a * b, a the multiplier
std::string decDivide(std::string_view a, std::string_view b);   // integer part of a / b
std::string decMod(std::string_view a, std::string_view n);      // a mod n
std::string decToBinary(std::string_view a);                     // binary digits of a
std::string decPowMod(std::string_view x, std::string_view e, std::string_view n);

} // namespace korvel
