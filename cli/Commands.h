// The commands of korvel-cli. Each returns the process's exit code (0, or 1 for a file that
// is not authentic) and throws korvel::Error for everything that stops it (exit 2).
#pragma once

#include "app/Error.h"

#include <string>
#include <vector>

namespace korvel::cli {

// A refusal of the command line itself: an output that exists, a key number missing.
class UsageError : public Error {
public:
    using Error::Error;
};

// Where a key comes from: a key data file, or the two numbers given directly.
struct KeyOptions {
    std::string keyFile;
    std::string exponent;
    std::string modulus;
};

struct OutputOptions {
    std::string path; // empty: the command's default
    bool force = false;
};

int keygen(int digits, const OutputOptions& out);
int sign(const KeyOptions& key, const OutputOptions& out, const std::string& input);
int verify(const KeyOptions& key, bool quiet, const std::string& signedFile);
int extractDocument(const OutputOptions& out, const std::string& signedFile);
int extractSignature(const OutputOptions& out, const std::string& signedFile);
// Reports an unreadable file on stderr and goes on with the others; then exit 2.
int digest(bool decimal, const std::vector<std::string>& files);

// Writes to standard output; throws IoError when it cannot.
void printOut(std::string_view text);

} // namespace korvel::cli
