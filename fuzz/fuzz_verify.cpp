// The whole verification pipeline on arbitrary file bytes, with a real key. The same bytes,
// signed as a document, must then verify as authentic, and with one byte changed must not.
// The length of the input picks the key pair.
#include "FuzzInput.h"
#include "app/Error.h"
#include "app/SignedDocument.h"
#include "crypto/Unitmd5.h"
#include "signing/SignPipeline.h"
#include "verification/VerifyPipeline.h"

#include <sstream>

using namespace korvel;
using namespace korvel::fuzz;

namespace {

Verification verifyBytes(const std::string& bytes, const KeyPair& key)
{
    std::istringstream in(bytes);
    return verifySignedDocument(in, key.e, key.n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(asText(data, size));
    const KeyPair& key = kKeyPairs[size % kKeyPairCount];

    // The document is what follows the first token and the one byte after it.
    std::size_t pos = 0;
    const container::FirstToken token = container::readFirstToken(std::string_view(bytes), pos);
    try {
        const Verification v = verifyBytes(bytes, key);
        require(!token.tooLong, "a first token over 127 characters is refused");
        const std::string document = pos < bytes.size() ? bytes.substr(pos + 1) : std::string();
        require(v.documentDigest == hexDigest(md5Of(document)), "the document digest covers the bytes after the first line");
        require(v.containerValid == container::isSignatureToken(token.text), "containerValid is the validity test");
        require(v.authentic == (v.signatureDigest == v.documentDigest), "authentic means the two digests are equal");
    } catch (const FormatError&) {
        require(token.tooLong, "only a first token over 127 characters is not read");
    }

    // Round trip: the bytes as a document, signed and verified.
    std::string signature;
    try {
        signature = signDocument(bytes, key.d, key.n);
    } catch (const SignatureError&) {
        require(std::string_view(key.n).size() == 2, "only a 2-digit modulus makes a signature too long");
        return 0;
    }
    std::string signedBytes = signedDocumentBytes(signature, bytes);
    require(signedBytes == container::signatureBlock(signature) + bytes, "a signed document is the block and the document");
    const Verification good = verifyBytes(signedBytes, key);
    require(good.containerValid && good.authentic, "a signed document verifies", signature);
    if (!bytes.empty()) {
        signedBytes.back() = static_cast<char>(signedBytes.back() ^ 0x01);
        const Verification bad = verifyBytes(signedBytes, key);
        require(!bad.authentic, "a changed byte does not verify", signature);
    }
    return 0;
}
