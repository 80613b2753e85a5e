// Signing a document: MD5 of its bytes, the decimal digest, SignDigest with (d, n).
#pragma once

#include <filesystem>
#include <functional>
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

// Signs a file of any size into a signed document at output without holding either:
// one pass digests the input, a second copies it after the signature block while digesting
// it again; in both passes a second thread digests each piece while this one reads (and
// writes) the next, holding a few pieces at most. When the two digests differ (the input
// changed meanwhile) it throws IoError and nothing appears at output. output is written
// beside itself and renamed into place; with replaceExisting false an output that exists
// by then is left alone (IoError).
// Returns the signature text. Throws as signDocument does, and IoError.
std::string signFile(const std::filesystem::path& input, const std::filesystem::path& output,
                     std::string_view d, std::string_view n, bool replaceExisting);

namespace testing {
// Runs between the two passes of signFile (nullptr: nothing), so that a test can change
// the input meanwhile.
void setBetweenSigningPasses(std::function<void()> action);
} // namespace testing

} // namespace korvel
