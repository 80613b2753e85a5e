// The signed-document reader on arbitrary file bytes: the first token read from memory
// and from a stream, the validity test, the signature inside it, and the text-mode decode.
#include "FuzzInput.h"
#include "app/SignedDocument.h"
#include "verification/VerifyPipeline.h"

#include <sstream>

using namespace korvel;
using namespace korvel::container;
using namespace korvel::fuzz;

namespace {

// The first token as a formatted "%s" read sees it, without any length limit.
std::string referenceToken(std::string_view bytes, std::size_t& end)
{
    // Skips the leading white space, then takes the run up to the next white space; end gets the
    // index just past that run. For "  <ds>1</ds>\r\nx" the token starts at 2 and end is 12, on
    // the CR. Empty or all-blank input gives an empty token with end equal to the size.
    std::size_t i = 0;
    while (i < bytes.size() && isSpace(static_cast<unsigned char>(bytes[i])))
        ++i;
    const std::size_t start = i;
    while (i < bytes.size() && !isSpace(static_cast<unsigned char>(bytes[i])))
        ++i;
    end = i;
    return std::string(bytes.substr(start, i - start));
}

std::string referenceTextMode(std::string_view bytes)
{
    std::string out;
    // A CR is dropped only when an LF follows it, so a lone CR or one at the very end stays:
    // "a\r\r\nb" becomes "a\r\nb".
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue; // the LF that follows stands for the pair
        out.push_back(bytes[i]);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = asText(data, size);

    std::size_t referenceEnd = 0;
    const std::string reference = referenceToken(bytes, referenceEnd);

    std::size_t pos = 0;
    const FirstToken token = readFirstToken(bytes, pos);
    // The reference has no length limit, so tooLong must hold exactly when the whole run is longer
    // than kMaxTokenLength.
    require(token.tooLong == (reference.size() > kMaxTokenLength), "tooLong marks a token over 127 characters");
    require(token.text.size() <= kMaxTokenLength + 1, "a reader keeps at most 128 characters of a token");
    if (!token.tooLong) {
        require(token.text == reference, "the first token is the first run without white space", reference);
        require(pos == referenceEnd, "the reader stops right after the token");
    } else {
        // For a long token only the kept start is compared with the run; pos is left unchecked.
        require(reference.compare(0, token.text.size(), token.text) == 0, "a long token is kept from its start");
    }

    std::istringstream stream{std::string(bytes)};
    const FirstToken streamed = readFirstToken(stream);
    require(streamed.text == token.text && streamed.tooLong == token.tooLong,
            "the stream reader and the memory reader agree");
    if (!token.tooLong) {
        // Reading a token that runs to the end of the input sets eofbit, and tellg would then
        // report -1, so the state is cleared first.
        stream.clear();
        const auto at = static_cast<std::size_t>(stream.tellg());
        require(at == pos, "the stream reader leaves the stream right after the token");
    }

    const bool valid = isSignatureToken(token.text);
    const std::string_view text = token.text;
    // The size test comes first so that size() - 5 cannot wrap for short texts; nine characters
    // are the two tags with an empty signature between them.
    const bool expected = text.size() >= 9 && text.substr(0, 4) == kOpenTag && text.substr(text.size() - 5) == kCloseTag;
    require(valid == expected, "the validity test is <ds> ... </ds> over at least 9 characters", text);
    if (valid && !token.tooLong) {
        const std::string_view signature = signatureOfToken(text);
        require(signature == text.substr(4, text.size() - 9), "the signature is the token less its tags", text);
        require(signatureBlock(signature) == std::string(text) + "\n", "the block of a token's signature is the token and a line feed", text);
    }

    // Runs on every token, valid or not and cut or not: "<ds>12!a3</ds>" gives "12!3".
    const std::string digits = signatureDigitsOfToken(text);
    std::string expectedDigits;
    for (char c : text)
        if ((c >= '0' && c <= '9') || c == '!')
            expectedDigits.push_back(c);
    require(digits == expectedDigits, "the signature digits are the token's digits and separators, in order", text);

    require(textModeDecode(bytes) == referenceTextMode(bytes), "a text-mode read turns each CR LF into LF");
    return 0;
}
