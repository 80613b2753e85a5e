#include "signing/SignPipeline.h"

#include "app/Error.h"
#include "app/FileIo.h"
#include "app/SignedDocument.h"
#include "crypto/Unitmd5.h"
#include "crypto/Unitrsa.h"

namespace korvel {

namespace {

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

    Md5Stream first;
    io::readInChunks(input, [&](std::string_view piece) { first.update(piece); });
    const Digest signedDigest = first.finish();
    const std::string signature = SignDigest(d, n, decimalDigest(signedDigest));

    if (betweenPasses())
        betweenPasses()();

    io::AtomicFileWriter writer(output);
    writer.write(container::signatureBlock(signature));
    Md5Stream second;
    io::readInChunks(input, [&](std::string_view piece) {
        second.update(piece);
        writer.write(piece);
    });
    // The bytes written must be the bytes signed; otherwise the writer is dropped and its
    // temporary file goes with it.
    if (second.finish() != signedDigest)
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
