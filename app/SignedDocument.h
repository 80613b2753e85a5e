// The signed document: "<ds>", the signature text, "</ds>", one line feed, then the
// document's bytes, unchanged, to the end of the file. No header, length or trailer.
// Its magic texts, limits and readers live here and nowhere else.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

namespace korvel::container {

inline constexpr std::string_view kOpenTag = "<ds>";
inline constexpr std::string_view kCloseTag = "</ds>";
// Readers take the first token into 128 bytes: at most 127 characters.
inline constexpr std::size_t kMaxTokenLength = 127;
inline constexpr std::string_view kNotSignedMessage =
    "The file is not a valid digital signature file!";

// "<ds>" + signature + "</ds>" + "\n".
std::string signatureBlock(std::string_view signature);

// True when the token is at least 9 characters, begins with "<ds>" and ends with "</ds>"
// (exact, case-sensitive).
bool isSignatureToken(std::string_view token);

// The token less its first four and last five characters; call on a valid token only.
std::string_view signatureOfToken(std::string_view token);

// White space as a formatted "%s" read sees it: blank, tab, LF, VT, FF, CR.
bool isSpace(unsigned char c);

// The first token of a file as a formatted read of one "%s" item gives it: leading white
// space skipped, then characters up to the next white space or the end. A NUL byte is not
// white space: it is kept in the token like any other character.
struct FirstToken {
    std::string text;     // at most kMaxTokenLength + 1 characters are ever kept
    bool tooLong = false; // the token runs past kMaxTokenLength characters
};

// Reads the first token from a byte stream and leaves the stream right after it (the
// next byte is the white space that ended it, or the end). Never reads more than
// kMaxTokenLength + 1 characters of the token itself.
FirstToken readFirstToken(std::istream& in);

// The same over bytes in memory, read from their start; pos is set to the index right
// after the token (after the characters read, when it was too long).
FirstToken readFirstToken(std::string_view bytes, std::size_t& pos);

// A signed document read as it streams past, through one buffer of constant size: its
// first token, then the document part, which starts after exactly one more byte (whatever
// it is) and runs to the end.
class SignedDocumentReader {
public:
    // Fills data with up to size bytes and returns the count, 0 at the end; throws on failure.
    using ReadFunction = std::function<std::size_t(char* data, std::size_t size)>;

    // Reads the first token at once (readFirstToken's rules).
    explicit SignedDocumentReader(ReadFunction read);

    const FirstToken& token() const { return token_; }

    // Hands the document part to take in pieces, in order. Call once.
    void readDocument(const std::function<void(std::string_view)>& take);

private:
    bool refill();

    ReadFunction read_;
    std::unique_ptr<char[]> buffer_; // never zero-filled: only what read_ wrote is looked at
    std::size_t at_ = 0;
    std::size_t end_ = 0;
    FirstToken token_;
};

// A text-mode read of bytes: each CR LF pair becomes one LF; every other byte is kept.
std::string textModeDecode(std::string_view bytes);

} // namespace korvel::container
