#include "app/SignedDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace korvel::container {
namespace {

using namespace std::string_literals;

TEST(SignedDocument, signatureBlockFramesTheSignature)
{
    EXPECT_EQ(signatureBlock("123!45"), "<ds>123!45</ds>\n");
    EXPECT_EQ(signatureBlock(""), "<ds></ds>\n");
}

TEST(SignedDocument, validityTest)
{
    const struct {
        std::string token;
        bool valid;
        std::string signature;
    } cases[] = {
        {"<ds>123!45</ds>", true, "123!45"},
        {"<ds></ds>", true, ""},          // empty signature, 9 characters
        {"<ds>", false, ""},              // open tag alone
        {"<ds>123</ds", false, ""},       // no closing bracket
        {"<DS>123</DS>", false, ""},      // tags are case-sensitive
        {"<ds>123</ds>x", false, ""},     // something after the close tag
        {"x<ds>123</ds>", false, ""},     // something before the open tag
        {"<ds>a b</ds>", true, "a b"},    // the test looks only at the ends
        {"</ds>", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isSignatureToken(c.token), c.valid) << c.token;
        EXPECT_EQ(signatureOfToken(c.token), c.signature) << c.token;
    }
}

struct TokenCase {
    std::string bytes;
    std::string text;
    bool tooLong;
    std::size_t end; // index right after the token
};

std::ostream& operator<<(std::ostream& out, const TokenCase& c)
{
    return out << '"' << c.bytes.substr(0, 40) << '"';
}

class FirstTokenReading : public ::testing::TestWithParam<TokenCase> {};

TEST_P(FirstTokenReading, fromMemory)
{
    std::size_t pos = 999;
    const FirstToken token = readFirstToken(GetParam().bytes, pos);
    EXPECT_EQ(token.text, GetParam().text);
    EXPECT_EQ(token.tooLong, GetParam().tooLong);
    EXPECT_EQ(pos, GetParam().end);
}

TEST_P(FirstTokenReading, fromAStreamLeavesItRightAfterTheToken)
{
    std::istringstream in(GetParam().bytes);
    const FirstToken token = readFirstToken(in);
    EXPECT_EQ(token.text, GetParam().text);
    EXPECT_EQ(token.tooLong, GetParam().tooLong);
    EXPECT_TRUE(in.good() || in.eof());
    const std::string rest(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(rest, GetParam().bytes.substr(GetParam().end));
}

// The streaming reader, fed a few bytes at a time so that the token and the byte after it
// straddle refills: the document part is everything after the token and one more byte.
TEST_P(FirstTokenReading, streamingReaderSplitsTokenAndDocument)
{
    const std::string& bytes = GetParam().bytes;
    for (std::size_t piece : {1u, 3u, 1000u}) {
        std::size_t at = 0;
        SignedDocumentReader reader([&](char* data, std::size_t size) {
            const std::size_t n = std::min({piece, size, bytes.size() - at});
            std::copy_n(bytes.data() + at, n, data);
            at += n;
            return n;
        });
        EXPECT_EQ(reader.token().text, GetParam().text) << piece;
        EXPECT_EQ(reader.token().tooLong, GetParam().tooLong) << piece;
        std::string document;
        reader.readDocument([&](std::string_view part) { document.append(part); });
        const std::size_t start = std::min(GetParam().end + 1, bytes.size());
        EXPECT_EQ(document, bytes.substr(start)) << piece;
    }
}

const std::string k127(127, '7');
const std::string k128(128, '8');

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstTokenReading,
    ::testing::Values(
        TokenCase{"<ds>1!2</ds>\ndocument", "<ds>1!2</ds>", false, 12},
        TokenCase{" \t\r\n\v\f<ds>1</ds> text", "<ds>1</ds>", false, 16},
        TokenCase{"<ds>1</ds>", "<ds>1</ds>", false, 10},            // ends at the end
        TokenCase{"", "", false, 0},
        TokenCase{"  \n ", "", false, 4},                            // white space only
        TokenCase{"<ds>1</ds>\r\nx", "<ds>1</ds>", false, 10},
        TokenCase{"<ds>1\0</ds>\nx"s, "<ds>1\0</ds>"s, false, 11},   // NUL is no white space
        TokenCase{"\xa0<ds>1</ds> x", "\xa0<ds>1</ds>", false, 11},  // not white space in C
        TokenCase{k127 + "\nrest", k127, false, 127},                // the longest accepted
        TokenCase{k128 + "\nrest", k128, true, 128},                 // one too many
        TokenCase{k128 + "999 rest", k128, true, 128}));             // the read stops there

TEST(SignedDocument, textModeDecodeTurnsCrLfPairsIntoLineFeeds)
{
    const struct {
        std::string raw;
        std::string text;
    } cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"\r\r\n", "\r\n"},        // only the CR right before the LF goes
        {"a\rb", "a\rb"},          // a lone CR stays
        {"\n\r", "\n\r"},          // LF CR is no pair
        {"x\r", "x\r"},            // CR at the end stays
        {"\0\r\n\0"s, "\0\n\0"s},  // NUL bytes pass through
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textModeDecode(c.raw), c.text);
}

} // namespace
} // namespace korvel::container
