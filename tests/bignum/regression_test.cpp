// Inputs that fuzzing found slow or wrong in the decimal arithmetic, kept as cases.
#include "app/Error.h"
#include "bignum/Unitmodulenumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace korvel {
namespace {

// The binary digits exactly as the halving through the core finds them: the remainder and
// quotient by 2, one pair of core calls per binary digit.
std::string binaryThroughTheCore(std::string_view a)
{
    std::string v(a);
    std::string bits;
    while (v != "0" && v != "1") {
        bits += decMod(v, "2")[0];
        v = decDivide(v, "2");
    }
    bits += v[0];
    std::reverse(bits.begin(), bits.end());
    return bits;
}

// decToBinary halves short numbers itself (a 15-digit modulus took a millisecond, and
// opening a signature measures every block after every digit). It must agree with the
// core digit for digit, leading zeros and the 28-digit boundary included.
TEST(DecToBinaryRegression, AgreesWithHalvingThroughTheCore)
{
    std::vector<std::string> cases = {
        "2", "3", "10", "00", "01", "000", "0001", "02", "0010", "007",
        "109516942389509", "223606797749979",
        std::string(28, '9'),        // the longest number halved digit by digit
        "1" + std::string(28, '0'),  // 29 digits: the first halving goes through the core
        "4" + std::string(28, '9'),  // 5 x 10^28 - 1, the largest exact number
        "0" + std::string(28, '9'),  // a leading zero in front of 28 digits
    };
    std::mt19937 generator(28);
    for (int i = 0; i < 300; ++i) {
        std::string text(1 + generator() % 28, '0');
        for (char& c : text)
            c = static_cast<char>('0' + generator() % 10);
        cases.push_back(text);
    }
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(decToBinary(text), binaryThroughTheCore(text));
    }
}

} // namespace
} // namespace korvel
