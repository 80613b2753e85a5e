#include "verification/VerifyPipeline.h"

#include "app/Error.h"
#include "app/FileIo.h"
#include "app/SignedDocument.h"
#include "crypto/Unitmd5.h"
#include "crypto/Unitrsa.h"

#include <functional>

namespace korvel {

namespace {

using ReadFunction = std::function<std::size_t(char*, std::size_t)>;

// Bytes from a source through one buffer of io::kChunkSize: the first token is read a byte
// at a time, the rest goes to the digest a buffer at a time.
class BufferedSource {
public:
    explicit BufferedSource(ReadFunction read) : read_(std::move(read)), buffer_(io::kChunkSize, '\0') {}

    // The next byte, or -1 at the end.
    int peek()
    {
        if (at_ == end_ && !refill())
            return -1;
        return static_cast<unsigned char>(buffer_[at_]);
    }
    void skip() { ++at_; }

    template <typename Take>
    void drain(Take&& take)
    {
        do {
            if (at_ < end_)
                take(std::string_view(buffer_.data() + at_, end_ - at_));
            at_ = end_;
        } while (refill());
    }

private:
    bool refill()
    {
        at_ = 0;
        end_ = read_(buffer_.data(), buffer_.size());
        return end_ > 0;
    }

    ReadFunction read_;
    std::string buffer_;
    std::size_t at_ = 0;
    std::size_t end_ = 0;
};

container::FirstToken readToken(BufferedSource& source)
{
    int c = source.peek();
    while (c >= 0 && container::isSpace(static_cast<unsigned char>(c))) {
        source.skip();
        c = source.peek();
    }
    container::FirstToken token;
    while (c >= 0 && !container::isSpace(static_cast<unsigned char>(c))) {
        source.skip();
        token.text.push_back(static_cast<char>(c));
        if (token.text.size() > container::kMaxTokenLength) {
            token.tooLong = true;
            break;
        }
        c = source.peek();
    }
    return token;
}

// The opened signature as hex text, or "" when the signature is too damaged to open.
std::string openedDigest(std::string_view e, std::string_view n, std::string_view signature)
{
    try {
        return DecimalDigestToHex(OpenSignature(e, n, signature));
    } catch (const ArithmeticError&) {
        return {};
    }
}

Verification verify(const ReadFunction& read, std::string_view e, std::string_view n)
{
    checkKey("e", e, n);

    BufferedSource source(read);
    const container::FirstToken token = readToken(source);
    if (token.tooLong)
        throw FormatError(std::string(container::kNotSignedMessage));

    // Exactly one byte ends the signature block, whatever it is; the document follows it.
    if (source.peek() >= 0)
        source.skip();
    Md5Stream digest;
    source.drain([&](std::string_view piece) { digest.update(piece); });

    Verification result;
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
            return static_cast<std::size_t>(in.gcount());
        },
        e, n);
}

Verification verifySignedFile(const std::filesystem::path& path, std::string_view e, std::string_view n)
{
    checkKey("e", e, n);
    io::FileReader reader(path);
    return verify([&reader](char* data, std::size_t size) { return reader.read(data, size); }, e, n);
}

} // namespace korvel
