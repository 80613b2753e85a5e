#include "app/FileIo.h"

#include "app/Error.h"

#include <atomic>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel::io {

namespace {

// The injected failure: bytes still allowed through, or -1 when disarmed.
std::atomic<std::int64_t> failAfterBytes{-1};
std::atomic<int> failErrno{ENOSPC};

// Writes of this size or more start the kernel writing the file out (see AtomicFileWriter::write).
constexpr std::size_t kStartWritebackAfter = std::size_t(64) << 10;

// Writes all bytes or fails with errno set. Honours the injected failure.
bool writeAll(std::FILE* file, const char* data, std::size_t size)
{
    std::int64_t allowed = failAfterBytes.load();
    if (allowed >= 0) {
        const auto through = static_cast<std::size_t>(
            std::min<std::uint64_t>(static_cast<std::uint64_t>(allowed), size));
        if (through == size) {
            failAfterBytes = allowed - static_cast<std::int64_t>(size);
        } else {
            failAfterBytes = -1;
            if (through > 0 && std::fwrite(data, 1, through, file) != through)
                return false;
            errno = failErrno.load();
            return false;
        }
    }
    if (size == 0)
        return true;
    return std::fwrite(data, 1, size, file) == size;
}

// A fresh temporary file beside target, created with the usual permissions (the umask
// applies). Its name starts with a dot so that it stays out of the way.
int createTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& temp)
{
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path folder = target.parent_path();
    std::string stem(1, '.');
    stem.append(target.filename().string()).append(".tmp-").append(std::to_string(::getpid())).append("-");
    for (int attempt = 0; attempt < 1000; ++attempt) {
        temp = folder / (stem + std::to_string(counter++));
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// rename that refuses to replace an existing target.
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
#endif
    // A file system without renameat2: a hard link fails on an existing name as well.
    if (::link(from.c_str(), to.c_str()) != 0)
        return -1;
    ::unlink(from.c_str());
    return 0;
}

} // namespace

std::string describeFailure(std::string_view verb, const std::filesystem::path& path, int errorNumber)
{
    std::string text = "Cannot ";
    text.append(verb);
    text.push_back(' ');
    text.append(path.string());
    text.append(": ");
    text.append(std::strerror(errorNumber));
    return text;
}

std::string readWholeFile(const std::filesystem::path& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        throw IoError(describeFailure("open", path, errno));

    struct stat info {};
    if (::fstat(::fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(file);
        throw IoError(describeFailure("read", path, EISDIR));
    }

    std::string bytes;
    if (S_ISREG(info.st_mode)) {
        if (static_cast<std::uint64_t>(info.st_size) >= kMaxHeldFileSize) {
            std::fclose(file);
            throw IoError("Cannot read " + path.string() + ": the file is too large (2 GiB or more)");
        }
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    }

    constexpr std::size_t kChunk = std::size_t(1) << 20;
    for (;;) {
        const std::size_t before = bytes.size();
        bytes.resize(before + kChunk);
        const std::size_t got = std::fread(bytes.data() + before, 1, kChunk, file);
        bytes.resize(before + got);
        if (bytes.size() >= kMaxHeldFileSize) {
            std::fclose(file);
            throw IoError("Cannot read " + path.string() + ": the file is too large (2 GiB or more)");
        }
        if (got < kChunk) {
            if (std::ferror(file)) {
                const int error = errno;
                std::fclose(file);
                throw IoError(describeFailure("read", path, error));
            }
            break;
        }
    }
    std::fclose(file);
    return bytes;
}

FileReader::FileReader(std::filesystem::path path) : path_(std::move(path))
{
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        throw IoError(describeFailure("open", path_, errno));
    struct stat info {};
    if (::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw IoError(describeFailure("open", path_, EISDIR));
    }
    // Files are read once from start to end: let the kernel read well ahead.
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

FileReader::~FileReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::size_t FileReader::read(char* data, std::size_t size)
{
    std::size_t got = 0;
    // Fill the whole request unless the file ends: callers count on full pieces.
    while (got < size) {
        const ssize_t n = ::read(fd_, data + got, size - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw IoError(describeFailure("read", path_, errno));
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes)
{
    AtomicFileWriter writer(target);
    writer.write(bytes);
    writer.commit();
}

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target) : target_(std::move(target))
{
    const int fd = createTemporaryBeside(target_, temp_);
    if (fd < 0)
        throw IoError(describeFailure("write", target_, errno));
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp_.c_str());
        throw IoError(describeFailure("write", target_, error));
    }
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (file_ != nullptr)
        std::fclose(file_);
    if (!committed_ && !temp_.empty())
        ::unlink(temp_.c_str());
}

void AtomicFileWriter::write(std::string_view bytes)
{
    if (file_ == nullptr || committed_)
        throw IoError(describeFailure("write", target_, EBADF));
    if (!writeAll(file_, bytes.data(), bytes.size())) {
        const int error = errno;
        fail(error);
    }
    // A large output starts going to disk while the rest is still being produced, so that
    // the sync in commit() finds little left to wait for. This only asks the kernel to
    // begin writing what it holds; a failure here shows up in that sync.
    if (bytes.size() >= kStartWritebackAfter)
        ::sync_file_range(::fileno(file_), 0, 0, SYNC_FILE_RANGE_WRITE);
}

void AtomicFileWriter::fail(int error)
{
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    ::unlink(temp_.c_str());
    temp_.clear();
    throw IoError(describeFailure("write", target_, error));
}

void AtomicFileWriter::commit()
{
    finish(true);
}

void AtomicFileWriter::commitNew()
{
    finish(false);
}

void AtomicFileWriter::finish(bool replaceExisting)
{
    if (file_ == nullptr || committed_)
        throw IoError(describeFailure("write", target_, EBADF));

    // An existing target keeps its permissions.
    struct stat existing {};
    if (replaceExisting && ::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(::fileno(file_), existing.st_mode & 07777);

    if (std::fflush(file_) != 0 || ::fsync(::fileno(file_)) != 0)
        fail(errno);
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (closed != 0)
        fail(errno);

    const int renamed = replaceExisting ? std::rename(temp_.c_str(), target_.c_str())
                                        : renameNoReplace(temp_, target_);
    if (renamed != 0)
        fail(errno);
    committed_ = true;
}

namespace testing {

void failWritesAfter(std::uint64_t bytes, int errorNumber)
{
    failErrno = errorNumber;
    failAfterBytes = static_cast<std::int64_t>(bytes);
}

void disarmWriteFailure()
{
    failAfterBytes = -1;
}

} // namespace testing

} // namespace korvel::io
