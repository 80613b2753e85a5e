// The key data file: a short text for a person to read, six lines with CR LF breaks and
// no break after the last:
//   KEY DATA FILE / 26 hyphens / empty / "Public Key = " e / "Private Key = " d / "n = " n
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvel {

inline constexpr std::string_view kKeyFileFilter =
    "Digital Signature Key (*.dsk)|*.dsk|Text File (*.txt)|*.txt|All File (*.*)|*.*";

// Exactly 80 bytes plus the digits of e, d and n.
std::string formatKeyDataFile(std::string_view e, std::string_view d, std::string_view n);

// The numbers after "Public Key = ", "Private Key = " and "n = " at the start of a line
// (CR LF or LF breaks); a number that is absent stays empty.
struct KeyDataNumbers {
    std::optional<std::string> publicKey;
    std::optional<std::string> privateKey;
    std::optional<std::string> modulus;
};
KeyDataNumbers parseKeyDataFile(std::string_view text);

} // namespace korvel
