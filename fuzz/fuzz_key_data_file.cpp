// The key data file reader on arbitrary text, then the key check on the numbers it finds,
// as the command-line tool runs them. Proper numbers survive a write and a read.
#include "FuzzInput.h"
#include "app/Error.h"
#include "crypto/Unitrsa.h"
#include "keys/KeyDataFile.h"

using namespace korvel;
using namespace korvel::fuzz;

namespace {

void checkNumber(const std::optional<std::string>& number, const char* what)
{
    if (number)
        require(number->find('\n') == std::string::npos, what, *number); // a lone CR is not a break
}

void keyCheck(std::string_view name, const std::optional<std::string>& exponent,
              const std::optional<std::string>& modulus)
{
    if (!exponent || !modulus)
        return;
    try {
        checkKey(name, *exponent, *modulus);
        require(isCanonicalDecimal(*exponent) && isCanonicalDecimal(*modulus) && modulus->size() >= 2,
                "checkKey accepts proper decimal numbers only", *exponent + "|" + *modulus);
    } catch (const KeyError& error) {
        require(std::string_view(error.what()).size() > 0, "a key error says what is wrong");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = asText(data, size);
    const KeyDataNumbers numbers = parseKeyDataFile(text);
    checkNumber(numbers.publicKey, "a public key is read within its line");
    checkNumber(numbers.privateKey, "a private key is read within its line");
    checkNumber(numbers.modulus, "a modulus is read within its line");
    keyCheck("e", numbers.publicKey, numbers.modulus);
    keyCheck("d", numbers.privateKey, numbers.modulus);

    // Three numbers written by SAVE KEY read back unchanged.
    const auto f = splitFields(text, 3, '\n');
    if (allDigits(f[0]) && allDigits(f[1]) && allDigits(f[2]) && !f[0].empty() && !f[1].empty() && !f[2].empty()) {
        const std::string file = formatKeyDataFile(f[0], f[1], f[2]);
        require(file.size() == 80 + f[0].size() + f[1].size() + f[2].size(), "a key data file is 80 bytes plus the digits");
        const KeyDataNumbers back = parseKeyDataFile(file);
        require(back.publicKey == f[0] && back.privateKey == f[1] && back.modulus == f[2],
                "a written key data file reads back", file);
    }
    return 0;
}
