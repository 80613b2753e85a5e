// Verifying a signed document: the first token, the one byte after it skipped, the rest
// is the document; its MD5 against the signature opened with (e, n), compared as hex text.
#pragma once

#include <filesystem>
#include <istream>
#include <string>
#include <string_view>

namespace korvel {

inline constexpr std::string_view kAuthentic = "The File is Authentic";
inline constexpr std::string_view kNotAuthentic = "The File is not Authentic!";

struct Verification {
    std::string signatureDigest; // hex digest opened from the signature ("" if it would not open)
    std::string documentDigest;  // hex digest of the document part, 32 characters
    bool containerValid = false; // the first token passed the signed-document test
    bool authentic = false;
    std::string_view verdict() const { return authentic ? kAuthentic : kNotAuthentic; }
};

// Reads a signed document from a binary stream, streaming the document part through MD5
// (constant memory). Runs the key check on (e, n) before reading. Throws KeyError,
// FormatError when the first token is longer than a reader accepts, IoError when the
// stream fails. A first token that fails the signed-document test is reported through
// containerValid; the digits and "!" of the token are opened all the same.
Verification verifySignedDocument(std::istream& in, std::string_view e, std::string_view n);

// The same on a file; IoError names the file when it cannot be opened or read.
Verification verifySignedFile(const std::filesystem::path& path, std::string_view e,
                              std::string_view n);

// The signature text read off a token: its digits and "!", in order.
std::string signatureDigitsOfToken(std::string_view token);

} // namespace korvel
