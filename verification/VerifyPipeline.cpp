/*
 * Both public entry points wrap their source in a read function and pass it to verify. verify
 * checks the key, reads the first token, streams the document part through MD5, and compares that
 * hex digest with the one opened from the token's digits and "!".
 */
#include "verification/VerifyPipeline.h"

#include "app/Error.h"
#include "app/FileIo.h"
#include "app/SignedDocument.h"
#include "crypto/Unitmd5.h"
#include "crypto/Unitrsa.h"

namespace korvel {

namespace {

using ReadFunction = container::SignedDocumentReader::ReadFunction;

// The opened signature as hex text, or "" when the signature is too damaged to open.
std::string openedDigest(std::string_view e, std::string_view n, std::string_view signature)
{
    // An ArithmeticError while opening becomes "". That never equals the 32-character document
    // digest, so a damaged signature gives "not authentic" instead of an exception.
    try {
        return DecimalDigestToHex(OpenSignature(e, n, signature));
    } catch (const ArithmeticError&) {
        return {};
    }
}

Verification verify(const ReadFunction& read, std::string_view e, std::string_view n)
{
    checkKey("e", e, n);

    container::SignedDocumentReader reader(read);
    const container::FirstToken& token = reader.token();
    // A token the reader could not take whole is rejected before any hashing.
    if (token.tooLong)
        throw FormatError(std::string(container::kNotSignedMessage));

    Md5Stream digest;
    reader.readDocument([&](std::string_view piece) { digest.update(piece); });

    Verification result;
    // Recorded only: authentic below depends on the digests alone, not on this test.
    result.containerValid = container::isSignatureToken(token.text);
    result.documentDigest = hexDigest(digest.finish());
    result.signatureDigest = openedDigest(e, n, signatureDigitsOfToken(token.text));
    result.authentic = result.signatureDigest == result.documentDigest;
    return result;
}

} // namespace

std::string signatureDigitsOfToken(std::string_view token)
{
    std::string digits;
    // Keeps digits and "!" in order and drops everything else, e.g. "12a!3" gives "12!3".
    for (char c : token)
        if ((c >= '0' && c <= '9') || c == '!')
            digits.push_back(c);
    return digits;
}

Verification verifySignedDocument(std::istream& in, std::string_view e, std::string_view n)
{
    return verify(
        [&in](char* data, std::size_t size) -> std::size_t {
            in.read(data, static_cast<std::streamsize>(size));
            if (in.bad())
                throw IoError("Cannot read the signed document: the stream failed");
            // Only bad() throws, so hitting end of stream just returns a short count; 0 ends the
            // read.
            return static_cast<std::size_t>(in.gcount());
        },
        e, n);
}

Verification verifySignedFile(const std::filesystem::path& path, std::string_view e, std::string_view n)
{
    // The key is checked before the file is opened, so a bad key is reported without touching the
    // file.
    checkKey("e", e, n);
    io::FileReader reader(path);
    return verify([&reader](char* data, std::size_t size) { return reader.read(data, size); }, e, n);
}

} // namespace korvel
