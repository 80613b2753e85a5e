/*
 * Tests reading whole files and the atomic writer: byte-exact round trips, kept permissions,
 * refusals with their exact messages, and injected write failures. Each test works in a private
 * folder, named from the process id and the test name, which is removed both before and after the
 * test. listing() exposes any leftover temporary file next to the target. TearDown disarms
 * write-failure injection, so a failure armed but never triggered cannot carry over into the next
 * test.
 */
#include "app/FileIo.h"

#include "app/Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace korvel::io {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A private folder per test, so that a stray temporary file shows up in the listing.
class FileIo : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_'); // parameterised names hold a slash
        // The process id keeps concurrent runs of the same test from sharing a folder.
        folder_ = fs::temp_directory_path() / ("korvel-fileio-" + std::to_string(::getpid()) + "-" + name);
        // Clears leftovers of an earlier run that stopped before TearDown.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        testing::disarmWriteFailure();
        fs::remove_all(folder_);
    }

    fs::path path(const std::string& name) const { return folder_ / name; }

    void put(const fs::path& file, const std::string& bytes) const
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the next line reads it.
        std::ofstream(file, std::ios::binary) << bytes;
    }

    std::vector<std::string> listing() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        // Sorted because directory_iterator gives no fixed order.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
};

// The s suffix keeps the embedded NUL; without it the string would end after "with". Counted:
// "line\r\n" 6, "with" 4, NUL 1, "NUL" 3, "\n" 1, "\xff" 1, which makes 16 bytes.
const std::string kBytes = "line\r\nwith\0NUL\n\xff"s;

TEST_F(FileIo, writeThenReadRoundTripsEveryByte)
{
    writeFileAtomically(path("out.bin"), kBytes);
    EXPECT_EQ(readWholeFile(path("out.bin")), kBytes);
    EXPECT_EQ(listing(), std::vector<std::string>{"out.bin"});

    // An empty content must round-trip too, replacing the 16 bytes written before.
    writeFileAtomically(path("out.bin"), "");
    EXPECT_EQ(readWholeFile(path("out.bin")), "");
}

TEST_F(FileIo, writeReplacesAnExistingFileAndKeepsItsPermissions)
{
    put(path("out.bin"), "old");
    // An uncommon mode (0640), so kept permissions cannot pass for freshly created defaults.
    fs::permissions(path("out.bin"), fs::perms::owner_read | fs::perms::owner_write |
                                         fs::perms::group_read);
    writeFileAtomically(path("out.bin"), kBytes);
    EXPECT_EQ(readWholeFile(path("out.bin")), kBytes);
    // Masking with perms::all keeps only the permission bits for the comparison.
    EXPECT_EQ(fs::status(path("out.bin")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(FileIo, readRefusals)
{
    fs::create_directories(path("folder"));
    const struct {
        std::string name;
        std::string message;
    } cases[] = {
        {"missing.bin", "Cannot open " + path("missing.bin").string() + ": No such file or directory"},
        {"folder", "Cannot read " + path("folder").string() + ": Is a directory"},
    };
    for (const auto& c : cases) {
        try {
            readWholeFile(path(c.name));
            ADD_FAILURE() << c.name << " was read";
        } catch (const IoError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST_F(FileIo, readRefusesFilesTooLargeForA32BitLength)
{
    // A sparse file: nothing is read, the size alone decides.
    put(path("large.bin"), "");
    // The size is exactly kMaxHeldFileSize, so this checks the boundary itself and shows it is
    // refused.
    fs::resize_file(path("large.bin"), kMaxHeldFileSize);
    try {
        readWholeFile(path("large.bin"));
        ADD_FAILURE() << "a file of 2 GiB was read";
    } catch (const IoError& error) {
        // Only the path and "too large" are required, not the full wording.
        EXPECT_NE(std::string(error.what()).find(path("large.bin").string()), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("too large"), std::string::npos);
    }
}

// kBytes is 16 bytes long: each count below fails the write somewhere inside it.
// A failure at any point of the write leaves the old file as it was and no temporary behind.
class FailedWrite : public FileIo, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(FailedWrite, leavesTheExistingTargetIntact)
{
    put(path("keep.bin"), "old content");
    testing::failWritesAfter(GetParam());
    try {
        writeFileAtomically(path("keep.bin"), kBytes);
        ADD_FAILURE() << "the write went through";
    } catch (const IoError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot write " + path("keep.bin").string() + ": No space left on device");
    }
    EXPECT_EQ(readWholeFile(path("keep.bin")), "old content");
    EXPECT_EQ(listing(), std::vector<std::string>{"keep.bin"});
}

TEST_P(FailedWrite, leavesNoNewTarget)
{
    // The first piece is written before the failure is armed, so the temporary file already holds
    // data when the write fails.
    AtomicFileWriter writer(path("new.bin"));
    writer.write("first piece, ");
    testing::failWritesAfter(GetParam());
    EXPECT_THROW(
        {
            writer.write(kBytes);
            writer.write(kBytes);
        },
        IoError);
    EXPECT_THROW(writer.commit(), IoError); // a spent writer commits nothing
    // The listing is empty while the writer still exists: the failure itself removed the temporary
    // file.
    EXPECT_EQ(listing(), std::vector<std::string>{});
}

// 0 fails before any byte of kBytes; 15 fails with a single byte left.
INSTANTIATE_TEST_SUITE_P(AfterBytes, FailedWrite, ::testing::Values(0u, 1u, 8u, 15u));

TEST_F(FileIo, injectedFailureFiresOnce)
{
    testing::failWritesAfter(0);
    EXPECT_THROW(writeFileAtomically(path("a.bin"), "x"), IoError);
    // This second write succeeding shows the armed failure fired only once.
    writeFileAtomically(path("a.bin"), "y");
    EXPECT_EQ(readWholeFile(path("a.bin")), "y");
}

TEST_F(FileIo, writerDroppedWithoutCommitLeavesNothing)
{
    {
        AtomicFileWriter writer(path("dropped.bin"));
        writer.write(kBytes);
        // The data sits in a temporary file under another name while the target does not exist
        // yet.
        EXPECT_EQ(listing().size(), 1u); // the temporary file, under another name
        EXPECT_FALSE(fs::exists(path("dropped.bin")));
    }
    // Destruction without commit removes the temporary file.
    EXPECT_EQ(listing(), std::vector<std::string>{});
}

TEST_F(FileIo, commitNewRefusesToReplace)
{
    put(path("there.bin"), "old");
    AtomicFileWriter writer(path("there.bin"));
    writer.write("new");
    try {
        writer.commitNew();
        ADD_FAILURE() << "replaced";
    } catch (const IoError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot write " + path("there.bin").string() + ": File exists");
    }
    EXPECT_EQ(readWholeFile(path("there.bin")), "old");
    // The refused commit also removed its temporary file, leaving only the old target.
    EXPECT_EQ(listing(), std::vector<std::string>{"there.bin"});

    // A target that does not yet exist is accepted by commitNew.
    AtomicFileWriter fresh(path("fresh.bin"));
    fresh.write("new");
    fresh.commitNew();
    EXPECT_EQ(readWholeFile(path("fresh.bin")), "new");
}

TEST_F(FileIo, writeIntoAMissingFolderFails)
{
    try {
        // Missing parent folders are not created; the write fails with the system's error text.
        writeFileAtomically(path("no/such/folder/out.bin"), "x");
        ADD_FAILURE() << "written";
    } catch (const IoError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot write " + path("no/such/folder/out.bin").string() +
                                                 ": No such file or directory");
    }
}

} // namespace
} // namespace korvel::io
