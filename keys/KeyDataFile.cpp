/*
 * Writes the key data file and reads the three numbers back out of any text. Writer and reader
 * share the label constants, so changing a label changes both what is written and what is
 * recognised. The reader scans line by line and keeps the first number found for each label.
 */
#include "keys/KeyDataFile.h"

#include <array>

namespace korvel {

namespace {

constexpr std::string_view kTitleLine = "KEY DATA FILE";
constexpr std::string_view kRuleLine = "--------------------------";
constexpr std::string_view kPublicLabel = "Public Key = ";
constexpr std::string_view kPrivateLabel = "Private Key = ";
constexpr std::string_view kModulusLabel = "n = ";
// The file is written in text mode: every line feed of the layout is stored as CR LF.
constexpr std::string_view kBreak = "\r\n";

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string formatKeyDataFile(std::string_view e, std::string_view d, std::string_view n)
{
    std::string text;
    text.reserve(80 + e.size() + d.size() + n.size());
    text.append(kTitleLine).append(kBreak);
    text.append(kRuleLine).append(kBreak).append(kBreak);
    text.append(kPublicLabel).append(e).append(kBreak);
    text.append(kPrivateLabel).append(d).append(kBreak);
    text.append(kModulusLabel).append(n);
    return text;
}

KeyDataNumbers parseKeyDataFile(std::string_view text)
{
    KeyDataNumbers numbers;
    const std::array<std::pair<std::string_view, std::optional<std::string>*>, 3> labels = {{
        {kPublicLabel, &numbers.publicKey},
        {kPrivateLabel, &numbers.privateKey},
        {kModulusLabel, &numbers.modulus},
    }};

    std::size_t start = 0;
    // Using <= also reads a last line with no break after it, even an empty one; once end is at
    // the size, start = end + 1 ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);

        for (const auto& [label, slot] : labels) {
            // The first line that carries a label gives its number.
            if (!slot->has_value() && line.starts_with(label)) {
                *slot = std::string(trimBlanks(line.substr(label.size())));
                break;
            }
        }
        start = end + 1;
    }
    return numbers;
}

} // namespace korvel
