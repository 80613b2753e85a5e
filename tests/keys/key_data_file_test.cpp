#include "keys/KeyDataFile.h"

#include <gtest/gtest.h>

#include <string>

namespace korvel {
namespace {

TEST(KeyDataFile, formatIsExactlyTheSixLines)
{
    const std::string text = formatKeyDataFile("7", "103", "143");
    EXPECT_EQ(text, "KEY DATA FILE\r\n"
                    "--------------------------\r\n"
                    "\r\n"
                    "Public Key = 7\r\n"
                    "Private Key = 103\r\n"
                    "n = 143");
    EXPECT_EQ(text.size(), 80u + 1 + 3 + 3);
    EXPECT_EQ(formatKeyDataFile("", "", "").size(), 80u);
}

TEST(KeyDataFile, parseReadsBackWhatFormatWrote)
{
    const KeyDataNumbers numbers = parseKeyDataFile(formatKeyDataFile("65537", "2753", "3233"));
    EXPECT_EQ(numbers.publicKey, "65537");
    EXPECT_EQ(numbers.privateKey, "2753");
    EXPECT_EQ(numbers.modulus, "3233");
}

TEST(KeyDataFile, parseCases)
{
    using Opt = std::optional<std::string>;
    const struct {
        std::string text;
        Opt e, d, n;
    } cases[] = {
        // Line feeds alone, as an editor may leave them.
        {"KEY DATA FILE\n---\n\nPublic Key = 5\nPrivate Key = 29\nn = 91\n", "5", "29", "91"},
        // A line that is missing leaves its number absent.
        {"Public Key = 5\r\nn = 91", "5", std::nullopt, "91"},
        {"Private Key = 29", std::nullopt, "29", std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
        // Blanks around a number go; what is not a number is handed on for the key check.
        {"Public Key =  5 \t\r\nPrivate Key = x1\r\nn = ", "5", "x1", ""},
        // Labels count only at the start of a line, and the first one wins.
        {" n = 1\r\nPublic Key = 2\r\nPublic Key = 3\r\nn = 4\r\nn = 5", "2", std::nullopt, "4"},
        // "Public Key = " is not read as "n = ".
        {"Public Key = 7", "7", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const KeyDataNumbers numbers = parseKeyDataFile(c.text);
        EXPECT_EQ(numbers.publicKey, c.e) << c.text;
        EXPECT_EQ(numbers.privateKey, c.d) << c.text;
        EXPECT_EQ(numbers.modulus, c.n) << c.text;
    }
}

} // namespace
} // namespace korvel
