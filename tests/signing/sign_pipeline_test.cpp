/*
 * Checks the signing pipeline against committed test data: signing a known document with a known
 * key must reproduce a stored signed document byte for byte, whether the document is signed in
 * memory or streamed from a file. It also checks that the stored result verifies and that any
 * changed byte does not. The file-based signFile calls show how its output is protected: a change
 * to the input between reading passes, a failed write, an existing output with no overwrite flag,
 * or a bad key all throw and leave the folder as it was. Each test gets its own empty temporary
 * folder, and TearDown clears the test hooks.
 */
#include "signing/SignPipeline.h"

#include "app/Error.h"
#include "app/FileIo.h"
#include "app/SignedDocument.h"
#include "crypto/Unitmd5.h"
#include "keys/KeyDataFile.h"
#include "verification/VerifyPipeline.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <unistd.h>

namespace korvel {
namespace {

namespace fs = std::filesystem;

// KORVEL_TEST_DATA is a macro that the build must define as the folder holding the golden files.
const fs::path kData = KORVEL_TEST_DATA;

// The golden key's exponents and modulus, held as decimal strings in the form signing and
// verification take them.
struct GoldenKey {
    std::string e, d, n;
};

GoldenKey goldenKey()
{
    // The fixture only works if the key file holds all three numbers, because each field is read
    // through value().
    const KeyDataNumbers numbers = parseKeyDataFile(io::readWholeFile(kData / "golden-key.dsk"));
    return {numbers.publicKey.value(), numbers.privateKey.value(), numbers.modulus.value()};
}

// The committed document (with a NUL byte, CR LF breaks and a "<ds>" line inside), its key
// and the signed document that signing must reproduce byte for byte.
class GoldenSigning : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep concurrent runs and separate tests from sharing a
        // folder.
        folder_ = fs::temp_directory_path() /
                  ("korvel-sign-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // This clears anything an aborted earlier run left behind, so the fs::is_empty checks
        // below start from a truly empty folder.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        // Both hooks are reset even after a failing test, so a between-passes callback or an armed
        // write failure cannot reach the next test.
        testing::setBetweenSigningPasses(nullptr);
        io::testing::disarmWriteFailure();
        fs::remove_all(folder_);
    }

    // These members are read again for each test, because gtest builds a new fixture every time.
    const GoldenKey key_ = goldenKey();
    const std::string document_ = io::readWholeFile(kData / "golden-document.bin");
    const std::string signed_ = io::readWholeFile(kData / "golden-document.dsf");
    fs::path folder_;
};

TEST_F(GoldenSigning, fixtureHoldsWhatItShould)
{
    EXPECT_NE(document_.find('\0'), std::string::npos);
    EXPECT_NE(document_.find("\r\n"), std::string::npos);
    // The modulus has nine decimal digits.
    EXPECT_EQ(key_.n.size(), 9u); // two 5-digit primes
}

TEST_F(GoldenSigning, inMemorySigningReproducesTheSignedDocument)
{
    const std::string signature = signDocument(document_, key_.d, key_.n);
    EXPECT_EQ(signedDocumentBytes(signature, document_), signed_);
}

TEST_F(GoldenSigning, streamedSigningReproducesTheSignedDocument)
{
    const fs::path output = folder_ / "out.dsf";
    // The last argument false means an existing output is not replaced. The signature that
    // signFile returns must equal the in-memory one.
    const std::string signature = signFile(kData / "golden-document.bin", output, key_.d, key_.n, false);
    EXPECT_EQ(signature, signDocument(document_, key_.d, key_.n));
    EXPECT_EQ(io::readWholeFile(output), signed_);
}

TEST_F(GoldenSigning, signedDocumentVerifiesAuthentic)
{
    // documentDigest must be the hex MD5 of the bare document, and the digest recovered from the
    // signature must match it.
    const Verification result = verifySignedFile(kData / "golden-document.dsf", key_.e, key_.n);
    EXPECT_TRUE(result.containerValid);
    EXPECT_TRUE(result.authentic);
    EXPECT_EQ(result.documentDigest, hexDigest(md5Of(document_)));
    EXPECT_EQ(result.signatureDigest, result.documentDigest);
    EXPECT_EQ(result.verdict(), "The File is Authentic");
}

TEST_F(GoldenSigning, anyChangedByteOfTheDocumentIsNotAuthentic)
{
    // start is the first byte after the signature line. The loop alters the first document byte,
    // the NUL byte and the last byte, and flipping bit 0x20 always changes the byte: for example
    // '\0' becomes ' '.
    const std::size_t start = signed_.find('\n') + 1;
    for (std::size_t at : {start, start + document_.find('\0'), signed_.size() - 1}) {
        std::string changed = signed_;
        changed[at] = static_cast<char>(changed[at] ^ 0x20);
        std::istringstream in(changed);
        const Verification result = verifySignedDocument(in, key_.e, key_.n);
        EXPECT_FALSE(result.authentic) << "byte " << at;
        EXPECT_EQ(result.verdict(), "The File is not Authentic!");
    }
    // A single byte added after the document must also break authenticity.
    std::istringstream appended(signed_ + "x");
    EXPECT_FALSE(verifySignedDocument(appended, key_.e, key_.n).authentic);
}

TEST_F(GoldenSigning, emptyDocumentSignsToTheBlockAlone)
{
    // With zero document bytes, the signed document is nothing but the signature block, and the
    // expected digest is the MD5 of empty input.
    const std::string signature = signDocument("", key_.d, key_.n);
    EXPECT_EQ(signedDocumentBytes(signature, ""), container::signatureBlock(signature));
    std::istringstream in(signedDocumentBytes(signature, ""));
    const Verification result = verifySignedDocument(in, key_.e, key_.n);
    EXPECT_TRUE(result.authentic);
    EXPECT_EQ(result.documentDigest, "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(GoldenSigning, inputChangedBetweenThePassesLeavesNoOutput)
{
    const fs::path input = folder_ / "input.bin";
    const fs::path output = folder_ / "input.bin.dsf";
    io::writeFileAtomically(input, document_);
    io::writeFileAtomically(output, "previous result");
    // The hook runs between signFile's two passes over the input and rewrites the input one byte
    // longer, so the second pass sees different content.
    testing::setBetweenSigningPasses([&] { io::writeFileAtomically(input, document_ + "!"); });
    try {
        // The flag true allows overwriting, so the refusal can only come from the change in the
        // input.
        signFile(input, output, key_.d, key_.n, true);
        ADD_FAILURE() << "signed a file that changed";
    } catch (const IoError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot sign " + input.string() + ": the file changed while it was read");
    }
    // The earlier output survives, and the folder still holds exactly the input and the output,
    // with no temporary file left behind.
    EXPECT_EQ(io::readWholeFile(output), "previous result");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
}

TEST_F(GoldenSigning, failedWriteLeavesNoOutput)
{
    const fs::path output = folder_ / "out.dsf";
    // This arms a write failure partway through writing the output. The folder must then stay
    // empty, with neither a partial output nor a temporary file.
    io::testing::failWritesAfter(100);
    EXPECT_THROW(signFile(kData / "golden-document.bin", output, key_.d, key_.n, false), IoError);
    EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(GoldenSigning, existingOutputIsReplacedOnlyWhenAsked)
{
    const fs::path output = folder_ / "out.dsf";
    io::writeFileAtomically(output, "keep me");
    // With the flag false and an output already present, signFile throws IoError and keeps the old
    // bytes. Only with true is the output replaced.
    EXPECT_THROW(signFile(kData / "golden-document.bin", output, key_.d, key_.n, false), IoError);
    EXPECT_EQ(io::readWholeFile(output), "keep me");
    signFile(kData / "golden-document.bin", output, key_.d, key_.n, true);
    EXPECT_EQ(io::readWholeFile(output), signed_);
}

TEST_F(GoldenSigning, refusalsComeBeforeAnyOutput)
{
    const fs::path output = folder_ / "out.dsf";
    // "12x" is not decimal and "7" is too short a modulus. Both are KeyErrors, and a missing input
    // is an IoError. An empty folder afterwards shows that each check comes before any output is
    // created.
    EXPECT_THROW(signFile(kData / "golden-document.bin", output, "12x", key_.n, false), KeyError);
    EXPECT_THROW(signFile(kData / "golden-document.bin", output, key_.d, "7", false), KeyError);
    EXPECT_THROW(signFile(folder_ / "missing.bin", output, key_.d, key_.n, false), IoError);
    EXPECT_THROW(signDocument(document_, "", key_.n), KeyError);
    EXPECT_TRUE(fs::is_empty(folder_));
}

// A document larger than one read piece streams through in several.
TEST_F(GoldenSigning, largeDocumentStreamsInPieces)
{
    // Three whole chunks plus 12345 bytes forces four reads, the last one partial.
    std::string large(3 * io::kChunkSize + 12345, '\0');
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7 + (i >> 12));
    const fs::path input = folder_ / "large.bin";
    const fs::path output = folder_ / "large.bin.dsf";
    io::writeFileAtomically(input, large);

    const std::string signature = signFile(input, output, key_.d, key_.n, false);
    // The streamed output must equal the in-memory result for the same bytes, and it must verify.
    EXPECT_EQ(io::readWholeFile(output), signedDocumentBytes(signDocument(large, key_.d, key_.n), large));
    EXPECT_EQ(signature, signDocument(large, key_.d, key_.n));
    EXPECT_TRUE(verifySignedFile(output, key_.e, key_.n).authentic);
}

} // namespace
} // namespace korvel
