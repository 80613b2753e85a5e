// Whole-file reads and writes that fail loudly (IoError naming the file and the reason)
// and never leave a target half-written: a write goes to a temporary file beside the
// target and is renamed over it only when complete.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace korvel::io {

// Files of this size or more cannot be held: lengths are 32-bit signed integers.
inline constexpr std::uint64_t kMaxHeldFileSize = 0x7fffffffULL;

// Reads a whole file in binary. Throws IoError when it cannot be opened or read, or when
// it is kMaxHeldFileSize bytes or more.
std::string readWholeFile(const std::filesystem::path& path);

// Files that are streamed rather than held are read in pieces of this size.
inline constexpr std::size_t kChunkSize = std::size_t(1) << 20;

// A file opened for reading from start to end, without a buffer of its own.
class FileReader {
public:
    // Throws IoError "Cannot open <path>: <reason>" (a folder is refused too).
    explicit FileReader(std::filesystem::path path);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Up to size bytes into data; 0 only at the end. Throws IoError "Cannot read ...".
    std::size_t read(char* data, std::size_t size);
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    int fd_ = -1;
};

// Hands a file to take in pieces of at most kChunkSize bytes, in order, holding one piece
// at a time whatever the file's size. Throws IoError.
template <typename Take>
void readInChunks(const std::filesystem::path& path, Take&& take);

// Writes bytes to a temporary file beside target, then renames it over target. On any
// failure the temporary file is removed, target is left as it was, and IoError is thrown.
void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);

// The same for output that is produced in pieces (the command-line tool streams).
// Nothing appears at target until commit(); a writer destroyed without commit() removes
// its temporary file.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path target);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // A failed write removes the temporary file and throws IoError; the writer is then spent.
    void write(std::string_view bytes);
    // Flushes, syncs and renames over target.
    void commit();
    // The same, but refuses (IoError) when target exists by then, leaving it untouched.
    void commitNew();

private:
    [[noreturn]] void fail(int errorNumber);
    void finish(bool replaceExisting);

    std::filesystem::path target_;
    std::filesystem::path temp_;
    std::FILE* file_ = nullptr;
    bool committed_ = false;
};

template <typename Take>
void readInChunks(const std::filesystem::path& path, Take&& take)
{
    FileReader reader(path);
    const auto buffer = std::make_unique_for_overwrite<char[]>(kChunkSize);
    for (;;) {
        const std::size_t got = reader.read(buffer.get(), kChunkSize);
        if (got == 0)
            break;
        take(std::string_view(buffer.get(), got));
    }
}

// "Cannot <verb> <path>: <reason>" with the reason from errno.
std::string describeFailure(std::string_view verb, const std::filesystem::path& path, int errorNumber);

// Test-only failure injection for the writers above. Once armed, the writes of this
// process let `bytes` more bytes through and then fail with errorNumber (a full disk by
// default), once; then the hook disarms itself. Tests run as root, for whom permission
// tricks do not fail, so this is how they reach the failure paths.
namespace testing {
void failWritesAfter(std::uint64_t bytes, int errorNumber = ENOSPC);
void disarmWriteFailure();
} // namespace testing

} // namespace korvel::io
