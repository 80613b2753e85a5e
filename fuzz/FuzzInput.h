// Helpers shared by the fuzz targets: the input is cut into text fields so that the seed
// corpora stay readable, and a broken property aborts with a message the fuzzer keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::fuzz {

inline std::string_view asText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// Cuts the input at the first (count - 1) separators; the last field takes the rest,
// separators included. Missing fields are empty.
inline std::vector<std::string> splitFields(std::string_view input, std::size_t count, char separator)
{
    std::vector<std::string> fields;
    fields.reserve(count);
    while (fields.size() + 1 < count) {
        const std::size_t at = input.find(separator);
        if (at == std::string_view::npos)
            break;
        fields.emplace_back(input.substr(0, at));
        input.remove_prefix(at + 1);
    }
    fields.emplace_back(input);
    fields.resize(count);
    return fields;
}

// A property that must hold for every input; a failure aborts so the fuzzer saves the input.
[[noreturn]] inline void fail(const char* what, std::string_view detail = {})
{
    std::fprintf(stderr, "property broken: %s [%.*s]\n", what, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

inline void require(bool holds, const char* what, std::string_view detail = {})
{
    if (!holds)
        fail(what, detail);
}

inline bool allDigits(std::string_view text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

inline bool isCanonicalDecimal(std::string_view text)
{
    return !text.empty() && allDigits(text) && (text.size() == 1 || text.front() != '0');
}

// Real key pairs (e, d, n) with moduli from 2 digits up to the largest one that signs
// exactly, so a target can reach the arithmetic behind the key check.
struct KeyPair {
    const char* e;
    const char* d;
    const char* n;
};

extern const KeyPair kKeyPairs[];
extern const std::size_t kKeyPairCount;

} // namespace korvel::fuzz
