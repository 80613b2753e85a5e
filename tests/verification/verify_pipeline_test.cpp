/*
 * Checks the verification pipeline without any windows. verifySignedDocument reads a signed stream
 * and returns a Verification holding container validity, authenticity and both hex digests;
 * verifySignedFile does the same from a path. Every fixture is signed with the key parsed from
 * golden-key.dsk in the test data folder, through signDocument and signedDocumentBytes, so each
 * case differs from a genuine signed file only in the way its name says. The parameterized layout
 * cases cover where the document starts and what breaks the container. The single tests cover
 * wrong keys, damaged or unopenable signatures, an over-long token, the order of the key and file
 * checks, chunked reading, and digit extraction from a token.
 */
#include "verification/VerifyPipeline.h"

#include "app/Error.h"
#include "app/FileIo.h"
#include "app/SignedDocument.h"
#include "crypto/Unitmd5.h"
#include "keys/KeyDataFile.h"
#include "signing/SignPipeline.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <unistd.h>

namespace korvel {
namespace {

namespace fs = std::filesystem;

// The test data folder, fixed at build time through KORVEL_TEST_DATA.
const fs::path kData = KORVEL_TEST_DATA;

struct Key {
    std::string e, d, n;
};

const Key& goldenKey()
{
    // Parsed once on first use; value() is taken for each of the three numbers, so the key file
    // must contain all three.
    static const Key key = [] {
        const KeyDataNumbers numbers = parseKeyDataFile(io::readWholeFile(kData / "golden-key.dsk"));
        return Key{numbers.publicKey.value(), numbers.privateKey.value(), numbers.modulus.value()};
    }();
    return key;
}

// Verifies in memory from a string stream, under the golden key unless another key is given.
Verification verifyBytes(const std::string& bytes, const Key& key = goldenKey())
{
    std::istringstream in(bytes);
    return verifySignedDocument(in, key.e, key.n);
}

std::string signatureOf(const std::string& document)
{
    return signDocument(document, goldenKey().d, goldenKey().n);
}

// The whole signed file as signedDocumentBytes lays it out; the layout cases compare hand-built
// variants against it.
std::string signedBytes(const std::string& document)
{
    return signedDocumentBytes(signatureOf(document), document);
}

struct LayoutCase {
    const char* what;
    std::string bytes;
    // Checked apart from authentic: a file can fail the container test while its digits still open
    // to the right digest, as the upper-case tags case shows.
    bool containerValid;
    bool authentic;
};

// Lets gtest name a failing case by its description.
std::ostream& operator<<(std::ostream& out, const LayoutCase& c)
{
    return out << c.what;
}

class SignedLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SignedLayout, verdict)
{
    const Verification result = verifyBytes(GetParam().bytes);
    EXPECT_EQ(result.containerValid, GetParam().containerValid);
    EXPECT_EQ(result.authentic, GetParam().authentic);
    // The document digest always has 32 hex characters, even for an invalid container or an empty
    // file.
    EXPECT_EQ(result.documentDigest.size(), 32u);
}

const std::string kDoc = "a document\r\nwith two lines\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, SignedLayout,
    ::testing::Values(
        LayoutCase{"as signed", signedBytes(kDoc), true, true},
        LayoutCase{"white space before the block", " \t\r\n" + signedBytes(kDoc), true, true},
        LayoutCase{"a blank instead of the line feed",
                   "<ds>" + signatureOf(kDoc) + "</ds> " + kDoc, true, true},
        LayoutCase{"CR LF after the block: the LF joins the document",
                   "<ds>" + signatureOf(kDoc) + "</ds>\r\n" + kDoc, true, false},
        LayoutCase{"ends right after the block", "<ds>" + signatureOf("") + "</ds>", true, true},
        LayoutCase{"empty document", signedBytes(""), true, true},
        LayoutCase{"document starting with white space", signedBytes("\n  \tindented"), true, true},
        LayoutCase{"document starting with a block", signedBytes("<ds>1!2</ds>\nx"), true, true},
        LayoutCase{"a byte appended", signedBytes(kDoc) + "\n", true, false},
        LayoutCase{"the first byte of the document dropped", "<ds>" + signatureOf(kDoc) + "</ds>\n" + kDoc.substr(1), true, false},
        // The digits are opened all the same; only the container test fails.
        LayoutCase{"upper-case tags", "<DS>" + signatureOf(kDoc) + "</DS>\n" + kDoc, false, true},
        LayoutCase{"no block at all", kDoc, false, false},
        LayoutCase{"empty file", "", false, false}));

TEST(Verification, wrongKeyIsNotAuthentic)
{
    const std::string bytes = signedBytes(kDoc);
    // Another real key pair (p = 10007, q = 10009).
    const Key other{"17", "94249457", "100160063"};
    const Verification result = verifyBytes(bytes, other);
    EXPECT_FALSE(result.authentic);
    EXPECT_NE(result.signatureDigest, result.documentDigest);
    // The document digest does not depend on the key, so it must still equal the MD5 of kDoc.
    EXPECT_EQ(result.documentDigest, hexDigest(md5Of(kDoc)));
}

TEST(Verification, damagedSignatureIsNotAuthentic)
{
    std::string signature = signatureOf(kDoc);
    // The first digit becomes another digit (9 goes to 1), so the signature still parses but opens
    // to a different value.
    signature[0] = signature[0] == '9' ? '1' : static_cast<char>(signature[0] + 1);
    EXPECT_FALSE(verifyBytes(signedDocumentBytes(signature, kDoc)).authentic);
    // Separators alone open to nothing.
    const Verification empty = verifyBytes(signedDocumentBytes("!!!", kDoc));
    EXPECT_FALSE(empty.authentic);
    EXPECT_TRUE(empty.containerValid);
}

// A block that reads as a number above n, under the largest modulus, squares past the range
// the arithmetic computes exactly: such a signature does not open at all.
TEST(Verification, signatureThatCannotBeOpenedIsNotAuthentic)
{
    // The private key is empty because verification uses only e and n.
    const Key largest{"3", "", "223606797749979"};
    const Verification result = verifyBytes(signedDocumentBytes("281474976710655", kDoc), largest);
    EXPECT_TRUE(result.containerValid);
    EXPECT_EQ(result.signatureDigest, "");
    EXPECT_FALSE(result.authentic);
    EXPECT_EQ(result.verdict(), "The File is not Authentic!");
}

TEST(Verification, tokenTooLongIsNotASignedDocument)
{
    // <ds> and </ds> add 9 characters, so 118 digits make a 127-character token, which is
    // accepted; 119 digits make 128, which is refused as not a signed document.
    const std::string longest = "<ds>" + std::string(118, '1') + "</ds>\nx";
    EXPECT_NO_THROW(verifyBytes(longest));
    const std::string tooLong = "<ds>" + std::string(119, '1') + "</ds>\nx";
    try {
        verifyBytes(tooLong);
        ADD_FAILURE() << "a 128-character token was read";
    } catch (const FormatError& error) {
        EXPECT_EQ(std::string(error.what()), "The file is not a valid digital signature file!");
    }
}

TEST(Verification, keyIsCheckedBeforeTheFileIsRead)
{
    const Key& key = goldenKey();
    // The file does not exist, so a KeyError for a bad e or an empty n shows the key is checked
    // before the file is read.
    EXPECT_THROW(verifySignedFile(kData / "no-such-file.dsf", "x", key.n), KeyError);
    EXPECT_THROW(verifySignedFile(kData / "no-such-file.dsf", key.e, ""), KeyError);
    try {
        verifySignedFile(kData / "no-such-file.dsf", key.e, key.n);
        ADD_FAILURE() << "a missing file was read";
    } catch (const IoError& error) {
        EXPECT_NE(std::string(error.what()).find("no-such-file.dsf"), std::string::npos);
    }
}

TEST(Verification, fileAndStreamAgreeOnALargeDocument)
{
    // Larger than the reader's buffer, so that the document arrives in several pieces.
    std::string large(2 * io::kChunkSize + 777, 'z');
    // A NUL exactly at the first chunk boundary must be hashed like any other byte.
    large[io::kChunkSize] = '\0';
    const std::string bytes = signedBytes(large);
    // The process id keeps runs that happen at the same time from sharing one temporary file.
    const fs::path path = fs::temp_directory_path() / ("korvel-verify-" + std::to_string(::getpid()) + ".dsf");
    io::writeFileAtomically(path, bytes);
    const Verification fromFile = verifySignedFile(path, goldenKey().e, goldenKey().n);
    fs::remove(path);
    const Verification fromStream = verifyBytes(bytes);
    EXPECT_TRUE(fromFile.authentic);
    EXPECT_EQ(fromFile.documentDigest, hexDigest(md5Of(large)));
    // The file path and the stream path must give identical digests for the same bytes.
    EXPECT_EQ(fromStream.documentDigest, fromFile.documentDigest);
    EXPECT_EQ(fromStream.signatureDigest, fromFile.signatureDigest);
}

TEST(Verification, signatureDigitsOfToken)
{
    // Only digits and '!' are kept from a token, whatever other bytes it contains; the tags are
    // dropped too, so even text without tags yields its digits.
    EXPECT_EQ(signatureDigitsOfToken("<ds>12!34</ds>"), "12!34");
    EXPECT_EQ(signatureDigitsOfToken("<ds>1a2 3\x01!</ds>"), "123!");
    EXPECT_EQ(signatureDigitsOfToken("<ds></ds>"), "");
    EXPECT_EQ(signatureDigitsOfToken("x9y"), "9");
}

} // namespace
} // namespace korvel
