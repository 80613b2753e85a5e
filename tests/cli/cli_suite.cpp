/*
 * Runs the built korvel-cli as a child process and checks its exit status, stdout, stderr and
 * written files against the library it is built from: signDocument, signedDocumentBytes, md5Of,
 * hexDigest and the key-file parser and formatter. Cli::SetUp gives each test its own temporary
 * folder with a document and the committed key, and reads that key's e, d and n for the tests to
 * use. Cli::run spawns the tool and collects an Outcome. The tests expect exit 0 on success, 1
 * when a signed file is not authentic, and 2 for every refusal or error, which must leave the
 * folder unchanged.
 */
#include "app/FileIo.h"
#include "crypto/Unitmd5.h"
#include "keys/KeyDataFile.h"
#include "signing/SignPipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace korvel {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const fs::path kData = KORVEL_TEST_DATA;

// Result of one run; status stays -1 when the process could not be spawned.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string, since the stream fails and the iterator
// range is empty.
std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Splits on '\n' only, so a trailing newline adds no empty last element and a CR stays at the end
// of its line.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// Each test gets a folder of its own, with a document that holds a NUL byte and CR LF
// breaks, and the committed key pair.
class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_'); // parameterised names hold a slash
        // The process id and test name keep concurrent test processes and different tests from
        // sharing a folder.
        folder_ = fs::temp_directory_path() / ("korvel-cli-" + std::to_string(::getpid()) + "-" + name);
        // Clears anything left by an earlier run that happened to get the same process id and test
        // name.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        put("doc.bin", kDocument);
        fs::copy_file(kData / "golden-key.dsk", path("key.dsk"));
        // The three optionals are dereferenced unchecked, so the committed key file must hold
        // public key, private key and modulus.
        const KeyDataNumbers numbers = parseKeyDataFile(slurp(path("key.dsk")));
        e_ = *numbers.publicKey;
        d_ = *numbers.privateKey;
        n_ = *numbers.modulus;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    void put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const { return slurp(folder_ / name); }

    // Only the top level, sorted, so two listings taken before and after a run compare equal
    // exactly when no file was added or removed.
    std::vector<std::string> listing() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Runs korvel-cli with the arguments; "@name" stands for a file of the test's folder.
    Outcome run(std::vector<std::string> args) const
    {
        for (auto& arg : args)
            if (arg.starts_with("@"))
                arg = path(arg.substr(1));
        args.insert(args.begin(), KORVEL_CLI);
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);

        // Output goes to files rather than pipes, so the parent can simply wait for the child and
        // read everything afterwards.
        const std::string outFile = (fs::temp_directory_path() / ("korvel-cli-out-" + std::to_string(::getpid()))).string();
        const std::string errFile = outFile + ".err";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // stdin is /dev/null, so the tool cannot block waiting for terminal input.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        Outcome result;
        if (posix_spawn(&pid, KORVEL_CLI, &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            // A normal exit gives its code; a death by signal gives 128 plus the signal number, so
            // it can never pass as 0, 1 or 2.
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        result.out = slurp(outFile);
        result.err = slurp(errFile);
        fs::remove(outFile);
        fs::remove(errFile);
        return result;
    }

    // The s suffix makes a std::string with its full length, so the embedded NUL and the bytes
    // after it are kept; a plain C string would stop at the NUL.
    inline static const std::string kDocument = "first line\r\nsecond\0line\r\n\xff end"s;
    fs::path folder_;
    std::string e_, d_, n_;
};

// keygen, then sign and verify with the key file it wrote, for every usable digit count.
class RoundTrip : public Cli, public ::testing::WithParamInterface<int> {};

TEST_P(RoundTrip, keygenSignVerify)
{
    const int digits = GetParam();
    // keygen prints six labelled lines (p, q, n, (p-1)(q-1), e, d) and writes the key file.
    const Outcome keygen = run({"keygen", "--digits", std::to_string(digits), "--out", "@k.dsk"});
    ASSERT_EQ(keygen.status, 0) << keygen.err;
    const std::vector<std::string> walk = lines(keygen.out);
    ASSERT_EQ(walk.size(), 6u);
    const char* labels[] = {"p = ", "q = ", "n = ", "(p-1)(q-1) = ", "e = ", "d = "};
    std::map<std::string, std::string> value;
    for (std::size_t i = 0; i < 6; ++i) {
        ASSERT_TRUE(walk[i].starts_with(labels[i])) << walk[i];
        // Each value is stored under its label with the label text cut off, e.g. "n = 3233" gives
        // value["n = "] == "3233".
        value[labels[i]] = walk[i].substr(std::string_view(labels[i]).size());
    }
    EXPECT_EQ(value["p = "].size(), static_cast<std::size_t>(digits));
    EXPECT_EQ(value["q = "].size(), static_cast<std::size_t>(digits));
    // The printed numbers must be exactly what was written to the key file.
    EXPECT_EQ(read("k.dsk"), formatKeyDataFile(value["e = "], value["d = "], value["n = "]));

    // Without --out the signed file goes next to the input with ".dsf" appended, and the signature
    // is also printed on one line.
    const Outcome sign = run({"sign", "--key", "@k.dsk", "@doc.bin"});
    ASSERT_EQ(sign.status, 0) << sign.err;
    ASSERT_FALSE(sign.out.empty());
    const std::string signature = sign.out.substr(0, sign.out.size() - 1);
    EXPECT_EQ(sign.out, signature + "\n");
    // The signed file layout is the signature inside <ds>…</ds>, one newline, then the document
    // bytes unchanged.
    EXPECT_EQ(read("doc.bin.dsf"), "<ds>" + signature + "</ds>\n" + kDocument);

    const Outcome verify = run({"verify", "--key", "@k.dsk", "@doc.bin.dsf"});
    EXPECT_EQ(verify.status, 0) << verify.err;
    // An authentic file shows the same digest twice: once recovered from the signature, once
    // computed from the document.
    const std::string hex = hexDigest(md5Of(kDocument));
    EXPECT_EQ(verify.out, "Message Digest From Signature : " + hex + "\nMessage Digest From Document : " + hex +
                              "\nThe File is Authentic\n");

    // With --quiet, success is reported by the exit status alone.
    const Outcome quiet = run({"verify", "--public", value["e = "], "--modulus", value["n = "], "--quiet", "@doc.bin.dsf"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");

    // The numbers given directly sign to the same bytes.
    const Outcome direct = run({"sign", "--private", value["d = "], "--modulus", value["n = "], "--out", "@direct.dsf", "@doc.bin"});
    EXPECT_EQ(direct.status, 0) << direct.err;
    EXPECT_EQ(read("direct.dsf"), read("doc.bin.dsf"));
}

// 2 and 7 are the bounds keygen accepts; the refusal table checks that 1 and 8 are rejected.
INSTANTIATE_TEST_SUITE_P(Digits, RoundTrip, ::testing::Values(2, 3, 5, 7));

// The windows sign with signDocument and signedDocumentBytes: the tool must write the same
// bytes, and read what they write.
TEST_F(Cli, agreesWithTheCoreAndTheGoldenFile)
{
    const std::string golden = slurp(kData / "golden-document.dsf");
    const std::string document = slurp(kData / "golden-document.bin");
    // The core functions alone must reproduce the committed golden file byte for byte.
    EXPECT_EQ(signedDocumentBytes(signDocument(document, d_, n_), document), golden);

    const Outcome sign = run({"sign", "--key", "@key.dsk", "--out", "@golden.dsf", (kData / "golden-document.bin").string()});
    ASSERT_EQ(sign.status, 0) << sign.err;
    EXPECT_EQ(read("golden.dsf"), golden);

    put("core.dsf", signedDocumentBytes(signDocument(kDocument, d_, n_), kDocument));
    const Outcome verify = run({"verify", "--key", "@key.dsk", "@core.dsf"});
    EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
    // Only the last line is checked, because the digest lines depend on the document.
    EXPECT_EQ(lines(verify.out).back(), "The File is Authentic");
}

TEST_F(Cli, notAuthenticExitsWithOne)
{
    const std::string good = signedDocumentBytes(signDocument(kDocument, d_, n_), kDocument);
    std::string changed = good;
    // The first '\n' ends the <ds> block, so +3 is the document's third byte: 'r' of "first"
    // (0x72) becomes 's' (0x73).
    changed[good.find('\n') + 3] ^= 0x01;
    put("changed.dsf", changed);
    // One extra byte changes the document, so its digest no longer matches the signature.
    put("appended.dsf", good + "x");
    put("good.dsf", good);
    // Another real key pair: p = 10007, q = 10009.
    const struct {
        std::vector<std::string> args;
    } cases[] = {
        {{"verify", "--key", "@key.dsk", "@changed.dsf"}},
        {{"verify", "--key", "@key.dsk", "@appended.dsf"}},
        {{"verify", "--public", "17", "--modulus", "100160063", "@good.dsf"}},
    };
    for (const auto& c : cases) {
        const Outcome verify = run(c.args);
        EXPECT_EQ(verify.status, 1) << c.args.back() << verify.err;
        ASSERT_EQ(lines(verify.out).size(), 3u);
        EXPECT_EQ(lines(verify.out)[2], "The File is not Authentic!");
        // The same case with --quiet inserted before the file argument, which is always last, must
        // print nothing.
        EXPECT_EQ(run([&] {
                      auto quiet = c.args;
                      quiet.insert(quiet.end() - 1, "--quiet");
                      return quiet;
                  }())
                      .out,
                  "");
    }
}

// Every refusal exits with 2, says why on stderr and leaves no file behind.
struct Refusal {
    std::vector<std::string> args;
    std::string message; // part of what stderr says
};

// Lets gtest show a failing case's arguments; an empty argument list prints "no arguments".
std::ostream& operator<<(std::ostream& out, const Refusal& refusal)
{
    if (refusal.args.empty())
        return out << "no arguments";
    for (const auto& arg : refusal.args)
        out << arg << ' ';
    return out;
}

class Refusals : public Cli, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, exitWithTwoAndLeaveNoFile)
{
    put("existing.out", "keep");
    put("plain.txt", "not a signed document\n");
    // A signature block of 119 digits, which verify must reject as not a signed file.
    put("long.dsf", "<ds>" + std::string(119, '1') + "</ds>\nx");
    // The tag must be lower case; <DS> is not recognised.
    put("upper.dsf", "<DS>1</DS>\nx");
    put("signed.dsf", "<ds>1!2</ds>\nx");
    // Holds a public key and a modulus but no private key, so signing with it must fail.
    put("nopriv.dsk", "Public Key = 7\r\nn = 143");
    put("badn.dsk", "Public Key = 7\r\nPrivate Key = 103\r\nn = 14x");
    const std::vector<std::string> before = listing();

    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args)
        args.push_back(arg == "D" ? d_ : arg == "N" ? n_ : arg);
    const Outcome result = run(args);
    EXPECT_EQ(result.status, 2) << result.out;
    EXPECT_TRUE(result.err.starts_with("korvel-cli: ")) << result.err;
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    // An unchanged listing means neither a partial output nor a temporary file was left behind.
    EXPECT_EQ(listing(), before);
    EXPECT_EQ(read("existing.out"), "keep");
}

const std::string kNotSigned = "The file is not a valid digital signature file!";

INSTANTIATE_TEST_SUITE_P(
    Table, Refusals,
    ::testing::Values(
        Refusal{{"keygen", "--digits", "1", "--out", "@k.dsk"}, "from 2 to 7"},
        Refusal{{"keygen", "--digits", "8", "--out", "@k.dsk"}, "from 2 to 7"},
        Refusal{{"keygen", "--digits", "five"}, "--digits"},
        Refusal{{"keygen", "--out", "@existing.out"}, "existing.out exists (use --force to replace it)"},
        Refusal{{"sign", "--private", "12a", "--modulus", "N", "@doc.bin"}, "d must hold decimal digits only"},
        Refusal{{"sign", "--private", "", "--modulus", "N", "@doc.bin"}, "d is empty"},
        Refusal{{"sign", "--private", "D", "--modulus", "0143", "@doc.bin"}, "n must not begin with 0"},
        Refusal{{"sign", "--private", "D", "--modulus", "7", "@doc.bin"}, "n must have at least 2 digits"},
        Refusal{{"sign", "--private", "D", "--modulus", "999999999999999999", "@doc.bin"}, "n is too large"},
        Refusal{{"sign", "--key", "@missing.dsk", "@doc.bin"}, "Cannot open"},
        Refusal{{"sign", "--key", "@nopriv.dsk", "@doc.bin"}, "Private Key is missing from the key file"},
        Refusal{{"sign", "--key", "@badn.dsk", "@doc.bin"}, "is not a decimal number: 14x"},
        Refusal{{"sign", "--key", "@key.dsk", "--private", "D", "@doc.bin"}, "excludes"},
        Refusal{{"sign", "--private", "D", "@doc.bin"}, "--modulus"},
        Refusal{{"sign", "@doc.bin"}, "a key is needed"},
        Refusal{{"sign", "--key", "@key.dsk", "@missing.bin"}, "Cannot open"},
        Refusal{{"sign", "--key", "@key.dsk", "--out", "@existing.out", "@doc.bin"}, "exists"},
        Refusal{{"verify", "--key", "@key.dsk", "@plain.txt"}, kNotSigned},
        Refusal{{"verify", "--key", "@key.dsk", "@long.dsf"}, kNotSigned},
        Refusal{{"verify", "--key", "@key.dsk", "@upper.dsf"}, kNotSigned},
        Refusal{{"verify", "--key", "@key.dsk", "@missing.dsf"}, "Cannot open"},
        Refusal{{"verify", "--public", "7", "--modulus", "1x3", "@signed.dsf"}, "n must hold decimal digits only"},
        Refusal{{"extract-document", "--out", "@doc.out", "@plain.txt"}, kNotSigned},
        Refusal{{"extract-document", "--out", "@existing.out", "@signed.dsf"}, "exists"},
        Refusal{{"extract-signature", "--out", "@sig.out", "@upper.dsf"}, kNotSigned},
        Refusal{{"extract-signature", "--out", "@existing.out", "@signed.dsf"}, "exists"},
        Refusal{{"digest", "@missing.bin"}, "Cannot open"},
        Refusal{{}, "subcommand"},
        Refusal{{"frobnicate"}, "subcommand"}));

TEST_F(Cli, forceReplacesAnExistingOutput)
{
    put("out.dsf", "old");
    EXPECT_EQ(run({"sign", "--key", "@key.dsk", "--out", "@out.dsf", "--force", "@doc.bin"}).status, 0);
    EXPECT_EQ(read("out.dsf"), signedDocumentBytes(signDocument(kDocument, d_, n_), kDocument));
    // The output replaces its own input here, so the tool must read the whole input before the
    // target is replaced.
    EXPECT_EQ(run({"extract-document", "--out", "@out.dsf", "--force", "@out.dsf"}).status, 0);
    EXPECT_EQ(read("out.dsf"), kDocument);
    // No temporary or extra file remains after either replacement.
    EXPECT_EQ(listing(), (std::vector<std::string>{"doc.bin", "key.dsk", "out.dsf"}));
}

TEST_F(Cli, extractionKeepsEveryByte)
{
    const std::string signature = signDocument(kDocument, d_, n_);
    put("doc.dsf", signedDocumentBytes(signature, kDocument));

    const Outcome toStdout = run({"extract-document", "@doc.dsf"});
    EXPECT_EQ(toStdout.status, 0);
    EXPECT_EQ(toStdout.out, kDocument);
    EXPECT_EQ(run({"extract-document", "--out", "@doc.out", "@doc.dsf"}).status, 0);
    EXPECT_EQ(read("doc.out"), kDocument);

    const Outcome signatureOut = run({"extract-signature", "@doc.dsf"});
    EXPECT_EQ(signatureOut.status, 0);
    // The signature printed to stdout gets a trailing newline, while the --out file below holds
    // the bare digits.
    EXPECT_EQ(signatureOut.out, signature + "\n");
    EXPECT_EQ(run({"extract-signature", "--out", "@sig.out", "@doc.dsf"}).status, 0);
    EXPECT_EQ(read("sig.out"), signature);

    // Exactly one byte after the block is dropped, whatever it is: here the CR of a CR LF.
    put("crlf.dsf", "<ds>" + signature + "</ds>\r\n" + kDocument);
    EXPECT_EQ(run({"extract-document", "@crlf.dsf"}).out, "\n" + kDocument);
    // A block that ends the file leaves an empty document.
    put("bare.dsf", "<ds>" + signature + "</ds>");
    const Outcome bare = run({"extract-document", "@bare.dsf"});
    EXPECT_EQ(bare.status, 0);
    EXPECT_EQ(bare.out, "");
}

TEST_F(Cli, digestPrintsOneLinePerFile)
{
    put("empty.bin", "");
    const Outcome hex = run({"digest", "@doc.bin", "@empty.bin"});
    EXPECT_EQ(hex.status, 0);
    // Each line is the digest, two spaces and the path as given; the second value is the MD5 of
    // empty input.
    EXPECT_EQ(hex.out, hexDigest(md5Of(kDocument)) + "  " + path("doc.bin") + "\nd41d8cd98f00b204e9800998ecf8427e  " +
                           path("empty.bin") + "\n");

    const Outcome decimal = run({"digest", "--decimal", "@empty.bin"});
    // --decimal prints the digest in decimalDigest form instead of hex.
    EXPECT_EQ(decimal.out, decimalDigest(md5Of("")) + "  " + path("empty.bin") + "\n");

    // An unreadable file is reported and the others still printed.
    const Outcome mixed = run({"digest", "@missing.bin", "@empty.bin"});
    // One unreadable file makes the exit status 2, yet the readable files are still printed to
    // stdout.
    EXPECT_EQ(mixed.status, 2);
    EXPECT_EQ(mixed.out, "d41d8cd98f00b204e9800998ecf8427e  " + path("empty.bin") + "\n");
    EXPECT_NE(mixed.err.find("missing.bin"), std::string::npos);
}

TEST_F(Cli, versionAndHelp)
{
    const Outcome version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "korvel-cli 1.0\n");
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    // Every subcommand must be named somewhere in the help text.
    for (const char* command : {"keygen", "sign", "verify", "extract-document", "extract-signature", "digest"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
}

} // namespace
} // namespace korvel
