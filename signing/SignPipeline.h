// Signing a document: MD5 of its bytes, the decimal digest, SignDigest with (d, n).
#pragma once

#include <istream>
#include <string>
#include <string_view>

namespace korvel {

// The signature text of a document held in memory. Runs the key check first; throws
// KeyError, SignatureError (signature too long for a signed document) or ArithmeticError.
std::string signDocument(std::string_view document, std::string_view d, std::string_view n);

// The whole signed document for a document held in memory:
// "<ds>" + signature + "</ds>\n" + document.
std::string signedDocumentBytes(std::string_view signature, std::string_view document);

} // namespace korvel
