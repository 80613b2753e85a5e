// korvel-cli: the command-line companion of the desktop program, on the same files.
// Exit codes: 0 done (or authentic), 1 not authentic, 2 could not do it.
#include "cli/Commands.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

namespace {

using namespace korvel::cli;

// Reports the message on stderr with the program's prefix and returns exit code 2. It serves parse
// errors, a missing key and every thrown error alike.
int fail(const std::string& message)
{
    // Flushes what the command has already printed to stdout before the error goes to stderr, so
    // on a shared terminal the lines appear in the order they happened.
    std::fflush(stdout);
    std::cerr << "korvel-cli: " << message << '\n';
    return 2;
}

// Adds --key, the exponent option under the name given (--private for sign, --public for verify)
// and --modulus, all writing into key.
void addKeyOptions(CLI::App& command, KeyOptions& key, const char* exponentOption,
                   const char* exponentHelp)
{
    auto* keyFile = command.add_option("--key", key.keyFile, "Key data file (.dsk) to take the key from");
    auto* exponent = command.add_option(exponentOption, key.exponent, exponentHelp);
    auto* modulus = command.add_option("--modulus", key.modulus, "Modulus n");
    // --key excludes both numbers, and the exponent and modulus need each other. Giving none of
    // the three still passes parsing; keyGiven catches that after parse.
    keyFile->excludes(exponent)->excludes(modulus);
    exponent->needs(modulus);
    modulus->needs(exponent);
}

void addOutputOptions(CLI::App& command, OutputOptions& out, const char* outHelp)
{
    command.add_option("--out", out.path, outHelp);
    command.add_flag("--force", out.force, "Replace the output file if it exists");
}

// True when a key source was given. Exponent and modulus need each other, so counting --modulus
// covers the pair.
bool keyGiven(const CLI::App& command)
{
    return command.count("--key") > 0 || command.count("--modulus") > 0;
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Signs files with RSA digital signatures over their MD5 digest, and checks them.",
                 "korvel-cli"};
    app.set_version_flag("--version", "korvel-cli 1.0");
    app.require_subcommand(1);

    // Several subcommands bind their options to these same variables. require_subcommand(1) lets
    // exactly one subcommand run, so each variable holds only that subcommand's values.
    int digits = 5;
    OutputOptions out;
    KeyOptions key;
    bool quiet = false;
    bool decimal = false;
    std::string file;
    std::vector<std::string> files;

    auto* keygenCommand = app.add_subcommand("keygen", "Generate a key pair from two random primes");
    // The 2 to 7 range in the help is not checked here; keygen receives the value as parsed.
    keygenCommand->add_option("--digits", digits, "Digits of each prime, 2 to 7 (default 5)");
    addOutputOptions(*keygenCommand, out, "Also save the key data file here");

    auto* signCommand = app.add_subcommand("sign", "Sign a file into a signed document (.dsf)");
    addKeyOptions(*signCommand, key, "--private", "Private exponent d");
    addOutputOptions(*signCommand, out, "Signed document to write (default: INPUT.dsf)");
    signCommand->add_option("INPUT", file, "File to sign")->required();

    auto* verifyCommand = app.add_subcommand("verify", "Check a signed document with a public key");
    addKeyOptions(*verifyCommand, key, "--public", "Public exponent e");
    verifyCommand->add_flag("--quiet", quiet, "Print nothing; the exit code tells (0 authentic, 1 not)");
    verifyCommand->add_option("SIGNED", file, "Signed document")->required();

    auto* documentCommand = app.add_subcommand("extract-document", "Write the document part of a signed document");
    addOutputOptions(*documentCommand, out, "File to write (default: standard output)");
    documentCommand->add_option("SIGNED", file, "Signed document")->required();

    auto* signatureCommand = app.add_subcommand("extract-signature", "Write the signature of a signed document");
    addOutputOptions(*signatureCommand, out, "File to write (default: standard output)");
    signatureCommand->add_option("SIGNED", file, "Signed document")->required();

    auto* digestCommand = app.add_subcommand("digest", "Print the MD5 digest of files, as md5sum does");
    digestCommand->add_flag("--decimal", decimal, "The 48-digit decimal digest instead of hex");
    digestCommand->add_option("FILE", files, "Files to digest")->required();

    // CLI11 signals --help and --version by throwing CLI::Success, and app.exit prints and returns
    // 0. Parse errors go through fail instead of app.exit, so they exit with 2 like every other
    // failure.
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return app.exit(done); // --help, --version
    } catch (const CLI::ParseError& error) {
        return fail(error.what());
    }

    // Overwritten by whichever branch runs.
    int status = 2;
    try {
        if (*keygenCommand) {
            status = keygen(digits, out);
        } else if (*signCommand || *verifyCommand) {
            // sign and verify share the key check; command is the chosen one, so the message can
            // name it and the option it lacks.
            const CLI::App& command = *signCommand ? *signCommand : *verifyCommand;
            if (!keyGiven(command))
                return fail(std::string(command.get_name()) + ": a key is needed: --key KEYFILE, or " +
                            (*signCommand ? "--private D" : "--public E") + " with --modulus N");
            // verify may return 1 for a file that is not authentic; that status passes through
            // unchanged.
            status = *signCommand ? sign(key, out, file) : verify(key, quiet, file);
        } else if (*documentCommand) {
            status = extractDocument(out, file);
        } else if (*signatureCommand) {
            status = extractSignature(out, file);
        } else if (*digestCommand) {
            status = digest(decimal, files);
        }
        // Buffered output can fail only when flushed, for example on a full disk or a closed pipe.
        // Checking here turns that into exit 2 instead of reporting success.
        if (std::fflush(stdout) != 0)
            return fail("Cannot write standard output");
    } catch (const korvel::Error& error) {
        // UsageError derives from korvel::Error, so it lands here too; any other std::exception
        // also becomes exit 2 with its message.
        return fail(error.what());
    } catch (const std::exception& error) {
        return fail(error.what());
    }
    return status;
}
