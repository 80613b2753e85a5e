// OpenSignature with arbitrary signature texts and keys, and DecimalDigestToHex on what it
// opens. Input: "e\nn\nsignature"; a first field "#k" takes the k-th real key pair instead
// of e and n, and then also signs the digest of the signature field and opens it again.
//
// Signature texts run up to 127 characters, the longest first token a reader hands over.
// Opening costs a modular power per block, so the work grows with the text: a text of
// thousands of characters is a unit test of its own, not a fuzz input.
#include "FuzzInput.h"
#include "app/Error.h"
#include "app/SignedDocument.h"
#include "crypto/Unitmd5.h"
#include "crypto/Unitrsa.h"

#include <charconv>

using namespace korvel;
using namespace korvel::fuzz;

namespace {

const KeyPair* chosenPair(const std::string& field)
{
    if (field.empty() || field.front() != '#')
        return nullptr;
    unsigned index = 0;
    std::from_chars(field.data() + 1, field.data() + field.size(), index);
    return &kKeyPairs[index % kKeyPairCount];
}

void checkHex(const std::string& decimal, const std::string& detail)
{
    const std::string hex = DecimalDigestToHex(decimal);
    require(hex.find_first_not_of("0123456789abcdef") == std::string::npos,
            "DecimalDigestToHex writes lowercase hex digits", detail);
    const std::size_t groups = (decimal.size() + 2) / 3;
    require(hex.size() >= 2 * groups && hex.size() <= 3 * groups,
            "DecimalDigestToHex writes two or three digits per group", detail);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto f = splitFields(asText(data, size), 3, '\n');
    const KeyPair* pair = chosenPair(f[0]);
    const std::string e = pair ? pair->e : f[0];
    const std::string n = pair ? pair->n : f[1];
    const std::string& signature = f[2];
    if (signature.size() > container::kMaxTokenLength)
        return -1; // not kept in the corpus
    const std::string detail = e + "|" + n + "|" + signature;

    bool keyAccepted = true;
    try {
        checkKey("e", e, n);
    } catch (const KeyError&) {
        keyAccepted = false;
    }

    try {
        const std::string opened = OpenSignature(e, n, signature);
        require(keyAccepted, "OpenSignature refuses what checkKey refuses", detail);
        require(allDigits(opened), "an opened signature holds decimal digits only", detail);
        checkHex(opened, detail);
    } catch (const KeyError&) {
        require(!keyAccepted, "OpenSignature accepts what checkKey accepts", detail);
    } catch (const ArithmeticError&) {
        require(keyAccepted, "a key check failure comes before any arithmetic", detail);
    }

    if (allDigits(signature))
        checkHex(signature, detail);

    if (pair) {
        // Signing and opening with the matching key give back the digest.
        const Digest digest = md5Of(signature);
        const std::string decimal = decimalDigest(digest);
        std::string signed_;
        try {
            signed_ = SignDigest(pair->d, pair->n, decimal);
        } catch (const SignatureError&) {
            require(std::string_view(pair->n).size() == 2, "only a 2-digit modulus makes a signature too long", detail);
            return 0;
        }
        require(signed_.size() <= kMaxSignatureLength, "a signature fits a signed document", detail);
        require(!signed_.empty() && signed_.front() != '!' && signed_.back() != '!' &&
                    signed_.find("!!") == std::string::npos &&
                    signed_.find_first_not_of("0123456789!") == std::string::npos,
                "a signature is digits with single inner separators", signed_);
        require(OpenSignature(pair->e, pair->n, signed_) == decimal, "a signature opens to its digest", signed_);
        require(DecimalDigestToHex(decimal) == hexDigest(digest), "the decimal digest converts to the hex digest", detail);
    }
    return 0;
}
