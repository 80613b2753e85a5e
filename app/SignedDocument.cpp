/*
 * Builds the "<ds>signature</ds>\n" block and reads a file's first token three ways: from an
 * istream, from bytes in memory, and through SignedDocumentReader, which streams through one 1 MiB
 * buffer. All three share isSpace and TokenCollector's length cap. The reader's constructor takes
 * the token and leaves at_ on the white space that ended it. readDocument then skips that one byte
 * and hands on the rest.
 */
#include "app/SignedDocument.h"

namespace korvel::container {

std::string signatureBlock(std::string_view signature)
{
    std::string block;
    // The extra one is the closing line feed.
    block.reserve(kOpenTag.size() + signature.size() + kCloseTag.size() + 1);
    block.append(kOpenTag);
    block.append(signature);
    block.append(kCloseTag);
    block.push_back('\n');
    return block;
}

bool isSignatureToken(std::string_view token)
{
    // The shortest valid token, "<ds></ds>", holds an empty signature; "<ds>42</ds>" yields "42".
    return token.size() >= kOpenTag.size() + kCloseTag.size() && token.starts_with(kOpenTag) &&
           token.ends_with(kCloseTag);
}

std::string_view signatureOfToken(std::string_view token)
{
    if (!isSignatureToken(token))
        return {};
    return token.substr(kOpenTag.size(), token.size() - kOpenTag.size() - kCloseTag.size());
}

bool isSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

namespace {

// Keeps the token's characters up to one past the limit, where the read stops.
class TokenCollector {
public:
    // False once the token has run past the limit.
    bool add(char c)
    {
        token_.text.push_back(c);
        // The character is stored before the check, so a too-long token keeps 128 characters, one
        // past the limit.
        if (token_.text.size() > kMaxTokenLength) {
            token_.tooLong = true;
            return false;
        }
        return true;
    }
    FirstToken take() { return std::move(token_); }

private:
    FirstToken token_;
};

} // namespace

FirstToken readFirstToken(std::istream& in)
{
    using Traits = std::istream::traits_type;
    int c = in.peek();
    // peek before get keeps the white space that ends the token in the stream.
    while (c != Traits::eof() && isSpace(static_cast<unsigned char>(c))) {
        in.get();
        c = in.peek();
    }
    TokenCollector collector;
    while (c != Traits::eof() && !isSpace(static_cast<unsigned char>(c))) {
        in.get();
        if (!collector.add(Traits::to_char_type(c)))
            break;
        c = in.peek();
    }
    // Running into the end of the stream is not a failure of the read.
    if (!in.bad())
        in.clear(in.rdstate() & ~std::ios::failbit);
    return collector.take();
}

FirstToken readFirstToken(std::string_view bytes, std::size_t& pos)
{
    std::size_t i = 0;
    while (i < bytes.size() && isSpace(static_cast<unsigned char>(bytes[i])))
        ++i;
    TokenCollector collector;
    while (i < bytes.size() && !isSpace(static_cast<unsigned char>(bytes[i]))) {
        // The overflowing character is consumed too, so pos lands one past it.
        const bool goOn = collector.add(bytes[i]);
        ++i;
        if (!goOn)
            break;
    }
    pos = i;
    return collector.take();
}

namespace {
constexpr std::size_t kReaderBuffer = std::size_t(1) << 20;
} // namespace

SignedDocumentReader::SignedDocumentReader(ReadFunction read)
    : read_(std::move(read)), buffer_(std::make_unique_for_overwrite<char[]>(kReaderBuffer))
{
    TokenCollector collector;
    bool inToken = false;
    // Runs until the token ends or refill finds no more input.
    while (at_ < end_ || refill()) {
        const char c = buffer_[at_];
        if (isSpace(static_cast<unsigned char>(c))) {
            if (inToken)
                break; // the white space stays unread
            ++at_;
            continue;
        }
        inToken = true;
        ++at_;
        if (!collector.add(c))
            break;
    }
    token_ = collector.take();
}

bool SignedDocumentReader::refill()
{
    at_ = 0;
    end_ = read_(buffer_.get(), kReaderBuffer);
    return end_ > 0;
}

void SignedDocumentReader::readDocument(const std::function<void(std::string_view)>& take)
{
    // The one byte that ends the signature block.
    if (at_ < end_ || refill())
        ++at_;
    // Hands on the rest of the current buffer first, then each refill whole.
    do {
        if (at_ < end_)
            take(std::string_view(buffer_.get() + at_, end_ - at_));
        at_ = end_;
    } while (refill());
}

std::string textModeDecode(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // "a\r\nb" becomes "a\nb"; a lone CR is kept, and "\r\r\n" becomes "\r\n".
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue; // the LF that follows is kept
        text.push_back(bytes[i]);
    }
    return text;
}

} // namespace korvel::container
