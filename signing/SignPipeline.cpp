#include "signing/SignPipeline.h"

#include "app/Error.h"
#include "app/FileIo.h"
#include "app/SignedDocument.h"
#include "crypto/Unitmd5.h"
#include "crypto/Unitrsa.h"

#include <array>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace korvel {

namespace {

// Digests a file's pieces on a second thread while the caller reads (and writes) the next
// ones, so that the I/O and the digest overlap. The pieces go through a small ring of
// buffers of io::kChunkSize bytes: the caller fills the free buffer that buffer() gives,
// hands it over with submit(), and may go on reading it (to write it out) until its next
// call to buffer(); the digest takes the pieces in the order they were submitted.
// A failure on the digesting side comes back from buffer() or finish(); a digester
// destroyed before finish() (the caller failed) stops its thread without digesting more.
// When no thread can be started, the pieces are digested on the caller's thread instead.
class ChunkDigester {
public:
    ChunkDigester()
    {
        for (auto& buffer : buffers_)
            buffer = std::make_unique_for_overwrite<char[]>(io::kChunkSize);
        try {
            worker_ = std::thread([this] { digestSubmitted(); });
        } catch (const std::system_error&) {
            // No second thread: submit() digests each piece itself.
        }
    }

    ~ChunkDigester()
    {
        if (!worker_.joinable())
            return;
        {
            const std::lock_guard lock(mutex_);
            abandoned_ = true;
        }
        changed_.notify_all();
        worker_.join();
    }

    ChunkDigester(const ChunkDigester&) = delete;
    ChunkDigester& operator=(const ChunkDigester&) = delete;

    // A buffer of io::kChunkSize bytes that is free to fill; waits for the digest to free one.
    char* buffer()
    {
        if (worker_.joinable()) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return queued_ < kBuffers || failure_; });
            if (failure_)
                std::rethrow_exception(failure_);
        }
        return buffers_[next_].get();
    }

    // Hands over the first size bytes of the buffer that buffer() last gave.
    void submit(std::size_t size)
    {
        if (!worker_.joinable()) {
            digest_.update(std::string_view(buffers_[next_].get(), size));
            return;
        }
        {
            const std::lock_guard lock(mutex_);
            sizes_[next_] = size;
            ++queued_;
        }
        changed_.notify_all();
        next_ = (next_ + 1) % kBuffers;
    }

    // The digest of every piece submitted, once the thread has taken them all.
    Digest finish()
    {
        if (worker_.joinable()) {
            {
                const std::lock_guard lock(mutex_);
                ended_ = true;
            }
            changed_.notify_all();
            worker_.join(); // from here on the worker's writes are all visible
            if (failure_)
                std::rethrow_exception(failure_);
        }
        return digest_.finish();
    }

private:
    // Enough to ride out a stall on either side; 4 MiB in all.
    static constexpr std::size_t kBuffers = 4;

    void digestSubmitted()
    {
        std::size_t at = 0;
        for (;;) {
            std::size_t size = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return queued_ > 0 || ended_ || abandoned_; });
                if (abandoned_ || queued_ == 0)
                    return; // given up, or ended with everything digested
                size = sizes_[at];
            }
            // The buffer stays the caller's to read but not to refill until queued_ drops.
            try {
                digest_.update(std::string_view(buffers_[at].get(), size));
            } catch (...) {
                const std::lock_guard lock(mutex_);
                failure_ = std::current_exception();
                changed_.notify_all();
                return;
            }
            {
                const std::lock_guard lock(mutex_);
                --queued_;
            }
            changed_.notify_all();
            at = (at + 1) % kBuffers;
        }
    }

    std::array<std::unique_ptr<char[]>, kBuffers> buffers_;
    std::size_t next_ = 0; // the caller's side: the buffer to fill next

    // Guarded by mutex_ while the thread runs.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::array<std::size_t, kBuffers> sizes_{};
    std::size_t queued_ = 0; // submitted and not yet digested
    bool ended_ = false;
    bool abandoned_ = false;
    std::exception_ptr failure_;

    Md5Stream digest_; // the thread's alone until it is joined
    std::thread worker_; // last: started once everything it uses exists
};

// The digest of a file read from start to end; each piece also goes to alsoTake on this
// thread while the other digests it.
template <typename Take>
Digest digestFile(const std::filesystem::path& path, Take&& alsoTake)
{
    io::FileReader reader(path);
    ChunkDigester digester;
    for (;;) {
        char* const buffer = digester.buffer();
        const std::size_t got = reader.read(buffer, io::kChunkSize);
        if (got == 0)
            break;
        digester.submit(got);
        alsoTake(std::string_view(buffer, got));
    }
    return digester.finish();
}

std::function<void()>& betweenPasses()
{
    static std::function<void()> action;
    return action;
}

} // namespace

std::string signDocument(std::string_view document, std::string_view d, std::string_view n)
{
    checkKey("d", d, n);
    return SignDigest(d, n, decimalDigest(md5Of(document)));
}

std::string signedDocumentBytes(std::string_view signature, std::string_view document)
{
    std::string bytes = container::signatureBlock(signature);
    bytes.append(document);
    return bytes;
}

std::string signFile(const std::filesystem::path& input, const std::filesystem::path& output,
                     std::string_view d, std::string_view n, bool replaceExisting)
{
    checkKey("d", d, n);

    const Digest signedDigest = digestFile(input, [](std::string_view) {});
    const std::string signature = SignDigest(d, n, decimalDigest(signedDigest));

    if (betweenPasses())
        betweenPasses()();

    io::AtomicFileWriter writer(output);
    writer.write(container::signatureBlock(signature));
    const Digest writtenDigest = digestFile(input, [&](std::string_view piece) { writer.write(piece); });
    // The bytes written must be the bytes signed; otherwise the writer is dropped and its
    // temporary file goes with it.
    if (writtenDigest != signedDigest)
        throw IoError("Cannot sign " + input.string() + ": the file changed while it was read");

    if (replaceExisting)
        writer.commit();
    else
        writer.commitNew();
    return signature;
}

namespace testing {

void setBetweenSigningPasses(std::function<void()> action)
{
    betweenPasses() = std::move(action);
}

} // namespace testing

} // namespace korvel
