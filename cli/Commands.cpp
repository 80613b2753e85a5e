/*
 * Carries out the command-line commands: key generation, signing, verifying, pulling the document
 * or the signature out of a signed file, and digesting files. Each command resolves its key and
 * checks its output target before any real work starts. It then hands the file work to the
 * signing, verification or container-reading code and prints the results to standard output. A
 * command returns 0 on success, 1 when verify finds a document not authentic, and 2 when a digest
 * input cannot be read; every other failure is thrown.
 */
#include "cli/Commands.h"

#include "app/FileIo.h"
#include "app/SignedDocument.h"
#include "bignum/Unitprime.h"
#include "crypto/Unitmd5.h"
#include "crypto/Unitrsa.h"
#include "keys/KeyDataFile.h"
#include "signing/SignPipeline.h"
#include "verification/VerifyPipeline.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

namespace korvel::cli {

namespace fs = std::filesystem;

namespace {

enum class Exponent { Private, Public };

// Empty text is refused, and only the ASCII digits count, so a sign, a space or a point makes the
// text non-decimal.
bool isDecimal(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A number read off a key data file, refused by the name the file gives it.
std::string numberFromKeyFile(const std::optional<std::string>& number, std::string_view label,
                              const std::string& keyFile)
{
    // A missing entry and an empty entry get the same message.
    if (!number || number->empty())
        throw UsageError(std::string(label) + " is missing from the key file " + keyFile);
    if (!isDecimal(*number))
        throw UsageError(std::string(label) + " in the key file " + keyFile +
                         " is not a decimal number: " + *number);
    return *number;
}

struct Key {
    std::string exponent;
    std::string modulus;
};

// The exponent and modulus the command needs, checked before any file is touched.
Key resolveKey(const KeyOptions& options, Exponent which)
{
    const char* exponentName = which == Exponent::Private ? "d" : "e";
    Key key;
    // A key file, when one is named, takes the place of any exponent and modulus given as options.
    // The modulus is always read under the label "n".
    if (!options.keyFile.empty()) {
        const KeyDataNumbers numbers = parseKeyDataFile(io::readWholeFile(options.keyFile));
        key.exponent = which == Exponent::Private
                           ? numberFromKeyFile(numbers.privateKey, "Private Key", options.keyFile)
                           : numberFromKeyFile(numbers.publicKey, "Public Key", options.keyFile);
        key.modulus = numberFromKeyFile(numbers.modulus, "n", options.keyFile);
    } else {
        key.exponent = options.exponent;
        key.modulus = options.modulus;
    }
    // Both sources pass the same check, with "d" or "e" as the exponent's name.
    checkKey(exponentName, key.exponent, key.modulus);
    return key;
}

// An output file may replace an existing one only when asked to.
void refuseExisting(const fs::path& target, bool force)
{
    std::error_code error;
    // symlink_status looks at a link itself rather than its target, so a dangling link still
    // counts as an existing file.
    if (!force && fs::exists(fs::symlink_status(target, error)))
        throw UsageError(target.string() + " exists (use --force to replace it)");
}

void writeOutput(const OutputOptions& out, std::string_view bytes)
{
    io::AtomicFileWriter writer(out.path);
    writer.write(bytes);
    if (out.force)
        writer.commit();
    else
        writer.commitNew();
}

// Opens a signed document for streaming and refuses a file whose first token is not a
// signature block.
struct SignedFile {
    // file is declared before reader, so it is constructed first and is already open when the
    // reader's callback first reads through this.
    explicit SignedFile(const std::string& path)
        : file(path), reader([this](char* data, std::size_t size) { return file.read(data, size); })
    {
        const container::FirstToken& token = reader.token();
        // A first token too long to be held whole is refused just like a token that is not a
        // signature.
        if (token.tooLong || !container::isSignatureToken(token.text))
            throw FormatError(std::string(container::kNotSignedMessage));
    }
    io::FileReader file;
    container::SignedDocumentReader reader;
};

} // namespace

void printOut(std::string_view text)
{
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
        throw IoError(io::describeFailure("write", "standard output", errno));
}

int keygen(int digits, const OutputOptions& out)
{
    // The digit count and the output path are both checked before seeding, so bad arguments fail
    // before any key work is done.
    checkDigitCount(digits);
    if (!out.path.empty())
        refuseExisting(out.path, out.force);

    seedRandom();
    // Each step uses the results of the steps before it, so this order is required.
    const std::string p = generateP(digits);
    const std::string q = generateQ(p);
    const std::string phi = computePhi(p, q);
    const std::string n = computeN(p, q);
    const std::string e = choosePublicExponent(phi, digits);
    const std::string d = computePrivateExponent(e, phi);

    // The key file is written before anything is printed, so a failed write throws before any
    // numbers reach standard output.
    if (!out.path.empty())
        writeOutput(out, formatKeyDataFile(e, d, n));

    printOut("p = " + p + "\nq = " + q + "\nn = " + n + "\n(p-1)(q-1) = " + phi + "\ne = " + e +
             "\nd = " + d + "\n");
    return 0;
}

int sign(const KeyOptions& keyOptions, const OutputOptions& out, const std::string& input)
{
    const Key key = resolveKey(keyOptions, Exponent::Private);
    // With no output path, the target is the input name with ".dsf" appended; for example,
    // "report.txt" becomes "report.txt.dsf".
    const fs::path target = out.path.empty() ? fs::path(input + ".dsf") : fs::path(out.path);
    refuseExisting(target, out.force);
    const std::string signature = signFile(input, target, key.exponent, key.modulus, out.force);
    printOut(signature + "\n");
    return 0;
}

int verify(const KeyOptions& keyOptions, bool quiet, const std::string& signedFile)
{
    const Key key = resolveKey(keyOptions, Exponent::Public);
    // The first token is looked at before the whole file is read...
    {
        // The scope closes this reader before verifySignedFile opens the file again.
        const SignedFile check(signedFile);
    }
    const Verification result = verifySignedFile(signedFile, key.exponent, key.modulus);
    // ...and again by the reading that counts, in case the file changed in between.
    if (!result.containerValid)
        throw FormatError(std::string(container::kNotSignedMessage));
    if (!quiet) {
        printOut("Message Digest From Signature : " + result.signatureDigest + "\n");
        printOut("Message Digest From Document : " + result.documentDigest + "\n");
        printOut(std::string(result.verdict()) + "\n");
    }
    // The exit status carries the verdict, so --quiet still reports it.
    return result.authentic ? 0 : 1;
}

int extractDocument(const OutputOptions& out, const std::string& signedFile)
{
    if (!out.path.empty())
        refuseExisting(out.path, out.force);
    SignedFile file(signedFile);
    if (out.path.empty()) {
        file.reader.readDocument([](std::string_view piece) { printOut(piece); });
        return 0;
    }
    // With an output path, the pieces are streamed into the writer. The file is only committed
    // after the whole document has been read, so an error while reading leaves no partial output.
    io::AtomicFileWriter writer(out.path);
    file.reader.readDocument([&](std::string_view piece) { writer.write(piece); });
    if (out.force)
        writer.commit();
    else
        writer.commitNew();
    return 0;
}

int extractSignature(const OutputOptions& out, const std::string& signedFile)
{
    if (!out.path.empty())
        refuseExisting(out.path, out.force);
    const SignedFile file(signedFile);
    // The view points into the token text, which is owned by file, and file lives until this
    // function returns.
    const std::string_view signature = container::signatureOfToken(file.reader.token().text);
    if (out.path.empty())
        printOut(std::string(signature) + "\n");
    else
        writeOutput(out, signature);
    return 0;
}

int digest(bool decimal, const std::vector<std::string>& files)
{
    int status = 0;
    for (const std::string& name : files) {
        // Each file gets a fresh stream, so one file's bytes never mix into the next file's
        // digest.
        Md5Stream stream;
        try {
            io::readInChunks(name, [&](std::string_view piece) { stream.update(piece); });
        } catch (const IoError& error) {
            // Flushing first keeps the earlier digest lines ahead of the error message when both
            // streams share a terminal. The loop then moves on to the next file, and status
            // remembers that a file failed.
            std::fflush(stdout);
            std::cerr << "korvel-cli: " << error.what() << '\n';
            status = 2;
            continue;
        }
        const Digest bytes = stream.finish();
        printOut((decimal ? decimalDigest(bytes) : hexDigest(bytes)) + "  " + name + "\n");
    }
    return status;
}

} // namespace korvel::cli
