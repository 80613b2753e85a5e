// korvel-cli under injected faults: an output write that fails midway, an output folder
// that is gone, an input that cannot be read, a signature no reader would accept. Every
// one exits with 2 and a message, and leaves the folder exactly as it was: no partial
// output, no temporary file, an existing target untouched.
//
// The write fault is real: the tool runs with a small file-size limit (RLIMIT_FSIZE) and
// SIGXFSZ ignored, so a write past the limit fails with EFBIG, as on a full disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string drain(int fd)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

// Runs korvel-cli; a limit caps the size of every file it writes. Output goes through
// pipes, which the limit does not touch.
Outcome run(std::vector<std::string> args, rlim_t fileSizeLimit = RLIM_INFINITY)
{
    args.insert(args.begin(), KORVEL_CLI);
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int nothing = ::open("/dev/null", O_RDONLY);
        ::dup2(nothing, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::execv(KORVEL_CLI, argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    Outcome result;
    result.out = drain(out[0]);
    result.err = drain(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

class CliFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        folder_ = fs::temp_directory_path() / ("korvel-cli-faults-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // A document larger than any limit below, and a signed document made from it.
        put("doc.bin", std::string(200 * 1024, 'd'));
        const Outcome signedNow = run({"sign", "--private", kD, "--modulus", kN, "--out", path("doc.dsf"), path("doc.bin")});
        ASSERT_EQ(signedNow.status, 0) << signedNow.err;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    void put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }

    // Every file of the folder (recursively) with its content.
    std::map<std::string, std::string> snapshot() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
            const std::string name = fs::relative(entry.path(), folder_).string();
            if (entry.is_directory()) {
                files[name + "/"] = "";
            } else {
                std::ifstream in(entry.path(), std::ios::binary);
                files[name] = std::string(std::istreambuf_iterator<char>(in), {});
            }
        }
        return files;
    }

    static constexpr const char* kE = "17";
    static constexpr const char* kD = "2753";
    static constexpr const char* kN = "3233";
    fs::path folder_;
};

struct Fault {
    const char* name;
    std::vector<std::string> args; // "@x" stands for the file x of the test's folder
    rlim_t fileSizeLimit;
    const char* message; // a part of what stderr must say
};

void PrintTo(const Fault& fault, std::ostream* out)
{
    *out << fault.name;
}

class EveryError : public CliFaults, public ::testing::WithParamInterface<Fault> {};

TEST_P(EveryError, exitsWithTwoAndLeavesTheFolderAsItWas)
{
    const Fault& fault = GetParam();
    put("existing.out", "old contents, which must survive");
    fs::create_directories(folder_ / "input-folder.bin");
    put("short.bin", "311");
    std::vector<std::string> args = fault.args;
    for (auto& arg : args) {
        if (arg.starts_with("@"))
            arg = path(arg.substr(1));
        else if (arg == "E")
            arg = kE;
        else if (arg == "D")
            arg = kD;
        else if (arg == "N")
            arg = kN;
    }
    const auto before = snapshot();

    const Outcome outcome = run(args, fault.fileSizeLimit);

    EXPECT_EQ(outcome.status, 2) << outcome.err;
    EXPECT_TRUE(outcome.err.starts_with("korvel-cli: ")) << outcome.err;
    EXPECT_NE(outcome.err.find(fault.message), std::string::npos) << outcome.err;
    EXPECT_EQ(snapshot(), before);
}

constexpr rlim_t kNone = RLIM_INFINITY;
constexpr rlim_t k64KiB = 64 * 1024;

INSTANTIATE_TEST_SUITE_P(
    Faults, EveryError,
    ::testing::Values(
        Fault{"signNoSpaceMidway", {"sign", "--private", "D", "--modulus", "N", "--out", "@new.dsf", "@doc.bin"}, k64KiB, "File too large"},
        Fault{"signNoSpaceOverExisting", {"sign", "--private", "D", "--modulus", "N", "--out", "@existing.out", "--force", "@doc.bin"}, k64KiB, "File too large"},
        Fault{"signIntoMissingFolder", {"sign", "--private", "D", "--modulus", "N", "--out", "@gone/new.dsf", "@doc.bin"}, kNone, "No such file or directory"},
        Fault{"signUnreadableInput", {"sign", "--private", "D", "--modulus", "N", "--out", "@new.dsf", "@input-folder.bin"}, kNone, "input-folder.bin"},
        Fault{"signSignatureTooLong", {"sign", "--private", "24", "--modulus", "83", "--out", "@new.dsf", "@short.bin"}, kNone, "118"},
        Fault{"extractDocumentNoSpaceMidway", {"extract-document", "--out", "@new.bin", "@doc.dsf"}, k64KiB, "File too large"},
        Fault{"extractDocumentNoSpaceOverExisting", {"extract-document", "--out", "@existing.out", "--force", "@doc.dsf"}, k64KiB, "File too large"},
        Fault{"extractDocumentIntoMissingFolder", {"extract-document", "--out", "@gone/new.bin", "@doc.dsf"}, kNone, "No such file or directory"},
        Fault{"extractSignatureNoSpace", {"extract-signature", "--out", "@existing.out", "--force", "@doc.dsf"}, 4, "File too large"},
        Fault{"keygenNoSpaceOverExisting", {"keygen", "--digits", "3", "--out", "@existing.out", "--force"}, 40, "File too large"},
        Fault{"keygenIntoMissingFolder", {"keygen", "--digits", "3", "--out", "@gone/k.dsk"}, kNone, "No such file or directory"},
        Fault{"verifyUnreadableInput", {"verify", "--public", "E", "--modulus", "N", "@input-folder.bin"}, kNone, "input-folder.bin"},
        Fault{"extractDocumentUnreadableInput", {"extract-document", "--out", "@new.bin", "@input-folder.bin"}, kNone, "input-folder.bin"}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

} // namespace
