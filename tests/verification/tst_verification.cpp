// The file verification window and the verification result window, driven from the main
// window's Open and Verify commands on signed documents made in a temporary folder.
#include "support/DocumentCommands.h"
#include "app/Forms.h"
#include "app/UnitUtama.h"
#include "app/Vcl.h"
#include "crypto/Unitmd5.h"
#include "keys/UnitKeyFile.h"
#include "signing/SignPipeline.h"
#include "verification/UnitVerification.h"
#include "verification/UnitVerificationResult.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <string>

namespace {

// Key pair A (p = 10007, q = 10009) signs; pair B (p = 20011, q = 30011) is another one.
const char* const kE = "10037";
// Pair A's private exponent, used only to sign fixtures through signDocument; verification itself
// only ever receives kE with kN or kOtherN.
const char* const kD = "81871997";
const char* const kN = "100160063";
// Pair B's modulus: rows pair it with pair A's kE, so the signature is opened under the wrong n
// and the test expects "not authentic".
const char* const kOtherN = "600550121";

// The exact texts both windows must show; the comparisons are of whole strings, so the closing
// exclamation mark matters.
const QString kAuthentic = QStringLiteral("The File is Authentic");
const QString kNotAuthentic = QStringLiteral("The File is not Authentic!");

// Signs the given bytes with pair A (kD, kN) and returns only the signature digits, which block()
// then wraps.
std::string signatureOf(const std::string& document)
{
    return korvel::signDocument(document, kD, kN);
}

// The saved signed layout: <ds>, the digits, </ds> and one LF, so the document part starts right
// after the LF. Rows that want CR LF, or nothing after the tag, build the string by hand instead.
std::string block(const std::string& signature)
{
    return "<ds>" + signature + "</ds>\n";
}

// The expected memoMDDoc text: the lowercase hex MD5 of the bytes the verifier should hash as the
// document part.
QString hexOf(const std::string& bytes)
{
    return QString::fromStdString(korvel::hexDigest(korvel::md5Of(bytes)));
}

} // namespace

// Every test starts from init(), so none sees windows, field text, queued dialog answers or
// messages left by the test before it.
class TestVerification : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    // Tests reuse names such as key.dsk; WriteOnly truncates, so after each call the file holds
    // exactly the given bytes.
    QString writeFile(const QString& name, const std::string& bytes)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }

    // Opens the file in the main window and runs its Verify command.
    void openAndStartVerifying(const QString& path)
    {
        // Queues the path as the answer to the next file dialog, so Open loads it without
        // interaction; 0 is the filter index.
        vcl::seam::setNextAnswer(vcl::seam::Answer{path, 0});
        Form_Utama->btOpen->click();
        Form_Utama->btVerify->click();
        // Verify must raise no message and must put the opened path into eFileName before any test
        // touches the key fields.
        QVERIFY(vcl::seam::messages().empty());
        QVERIFY(Form_FileVerification->isVisible());
        QCOMPARE(Form_FileVerification->eFileName->text(), path);
    }

    // The edits are filled with setText rather than typed, and VERIFY must already be enabled, so
    // a row that leaves it disabled fails here instead of clicking a dead button.
    void verify(const QString& e, const QString& n)
    {
        TForm_FileVerification* v = Form_FileVerification;
        v->ePublicKey->setText(e);
        v->eN->setText(n);
        QVERIFY(v->btVerify->isEnabled());
        v->btVerify->click();
    }

private slots:
    void initTestCase()
    {
        // Forms are created once for the whole run; scripting makes file dialogs take queued
        // answers and records messages, which messages() then returns.
        createForms();
        vcl::seam::enableScripting();
        QVERIFY(dir_.isValid());
    }

    // Returns every window to idle before each test. reset() runs last, so any message raised by
    // these clean-up clicks is discarded as well.
    void init()
    {
        Form_FileVerification->btCancel->click();
        Form_FileVerification->btCancel->click(); // a second time after CLOSE
        Form_VerificationResult->SpeedButton1->click();
        Form_Utama->btCloseClick();
        vcl::seam::reset();
    }

    // The document part is everything after the first token and the one byte after it;
    // it is authentic exactly when its MD5 equals the digest the signature opens to.
    void verdict_data()
    {
        // Each row gives the whole file, the key, the exact bytes that must be hashed as the
        // document, and the expected verdict.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("e");
        QTest::addColumn<QString>("n");
        QTest::addColumn<QByteArray>("documentPart");
        QTest::addColumn<bool>("authentic");
        // Mixes CR LF and bare LF inside the document, so any line-ending change made while
        // reading would alter the digest.
        const std::string doc = "Minutes of the meeting\r\nAll present.\n";
        const std::string signedDoc = block(signatureOf(doc)) + doc;
        std::string changed = signedDoc;
        // Counting back from the end of "present.\n", the fifth byte is the 'e' of "present"; XOR
        // 0x01 turns it into 'd', and the signature block stays untouched.
        changed[changed.size() - 5] ^= 0x01;
        auto row = [](const char* name, const std::string& file, const char* e, const char* n,
                      const std::string& part, bool authentic) {
            QTest::newRow(name) << QByteArray::fromStdString(file) << QString::fromLatin1(e)
                                << QString::fromLatin1(n) << QByteArray::fromStdString(part)
                                << authentic;
        };
        row("signed with the matching key", signedDoc, kE, kN, doc, true);
        // The hashed part is the last doc.size() bytes of the changed file, that is the document
        // with its flipped byte.
        row("one byte of the document changed", changed, kE, kN,
            changed.substr(changed.size() - doc.size()), false);
        // Bytes after the document count as document, so the appended x joins the hashed part.
        row("a byte appended", signedDoc + "x", kE, kN, doc + "x", false);
        row("the public key of another pair", signedDoc, kE, kOtherN, doc, false);
        // Only the CR is skipped as the one byte after the token; the LF becomes the first
        // document byte, so "\n" + doc is hashed and does not match.
        row("first line ending in CR LF", "<ds>" + signatureOf(doc) + "</ds>\r\n" + doc, kE, kN,
            "\n" + doc, false);
        // A document of zero bytes still has an MD5, and the signature of "" opens to it.
        row("empty document part", block(signatureOf("")), kE, kN, "", true);
        // No byte follows the token at all; this is still accepted, and the document part is
        // empty.
        row("ends right after </ds>", "<ds>" + signatureOf("") + "</ds>", kE, kN, "", true);
        const std::string spaced = " \n\tindented";
        // Only one byte after the token is skipped, so the document's own leading newline, space
        // and tab are all hashed.
        row("document starting with white space", block(signatureOf(spaced)) + spaced, kE, kN,
            spaced, true);
        // Only the first token is taken as the signature; a block at the start of the document is
        // plain document bytes.
        const std::string nested = "<ds>12!3</ds>\nnested";
        row("document starting with <ds>", block(signatureOf(nested)) + nested, kE, kN, nested,
            true);
        // White space before <ds> is passed over while the first token is read and does not become
        // part of the document.
        row("white space before the signature block", "\r\n  " + signedDoc, kE, kN, doc, true);
        // The length-taking constructor keeps the embedded NUL; built from a C string, the
        // document would end at "bin".
        const std::string withNul("bin\0ary", 7);
        row("document with a NUL byte", block(signatureOf(withNul)) + withNul, kE, kN, withNul,
            true);
    }
    void verdict()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, e);
        QFETCH(QString, n);
        QFETCH(QByteArray, documentPart);
        QFETCH(bool, authentic);
        const QString path = writeFile(QStringLiteral("doc.dsf"), file.toStdString());
        openAndStartVerifying(path);
        // Captured before VERIFY so the test can check that verifying leaves the shown signature
        // unchanged.
        const std::string shownSignature = Form_FileVerification->memoSign->text();
        verify(e, n);

        TForm_FileVerification* v = Form_FileVerification;
        QVERIFY(vcl::seam::messages().empty());
        const QString verdict = authentic ? kAuthentic : kNotAuthentic;
        QCOMPARE(QString::fromStdString(v->memoMDDoc->text()), hexOf(documentPart.toStdString()));
        // The verdict follows digest equality: the two memos match exactly when the row is
        // authentic.
        QCOMPARE(v->memoMDSign->text() == v->memoMDDoc->text(), authentic);
        // Only authentic rows pin memoMDSign to 32 lowercase hex digits; on the other rows it is
        // only required to differ.
        if (authentic)
            QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$"))
                        .match(QString::fromStdString(v->memoMDSign->text()))
                        .hasMatch());
        QCOMPARE(QString::fromStdString(v->memoResult->text()), verdict);
        QCOMPARE(Form_VerificationResult->Label1->text(), verdict);
        QVERIFY(Form_VerificationResult->isVisible());
        // After any verdict, CANCEL reads CLOSE and VERIFY is disabled until a key edit changes.
        QCOMPARE(v->btCancel->text(), QStringLiteral("CLOSE"));
        QVERIFY(!v->btVerify->isEnabled());
        QCOMPARE(v->memoSign->text(), shownSignature);
        // Both authentic and not-authentic rows reach these checks: panel 0 is empty and panel 1
        // says Verified whatever the verdict.
        QCOMPARE(Form_Utama->StatusBar->panelText(0), QString());
        QCOMPARE(Form_Utama->StatusBar->panelText(1), QStringLiteral("Verified"));
    }

    // CANCEL before a verification gives the main window its commands back; CLOSE after
    // one leaves the main window as the verification left it.
    void cancelOrClose_data()
    {
        QTest::addColumn<bool>("verified");
        QTest::newRow("CANCEL before verifying") << false;
        QTest::newRow("CLOSE after verifying") << true;
    }
    void cancelOrClose()
    {
        QFETCH(bool, verified);
        const std::string doc = "short note";
        const QString path = writeFile(QStringLiteral("note.dsf"), block(signatureOf(doc)) + doc);
        openAndStartVerifying(path);
        TForm_FileVerification* v = Form_FileVerification;
        QCOMPARE(v->btCancel->text(), QStringLiteral("CANCEL"));
        // In the unverified case only n is filled by hand; the key file opened by BROWSE supplies
        // the public key.
        if (verified)
            verify(kE, kN);
        else
            v->eN->setText(kN);
        // A key file holding only a Public Key line; it opens the key viewer, which the single
        // CANCEL/CLOSE click must then hide and empty.
        const QString key = writeFile(QStringLiteral("key.dsk"), "Public Key = 10037");
        vcl::seam::setNextAnswer(vcl::seam::Answer{key, 0});
        v->btBrowse->click();
        QVERIFY(Form_KeyFile->isVisible());
        // VERIFY must be enabled in both cases before that click, so the checks below show what
        // the click itself resets.
        QVERIFY(v->btVerify->isEnabled());
        v->btCancel->click();

        QVERIFY(!v->isVisible());
        QCOMPARE(v->btCancel->text(), QStringLiteral("CANCEL"));
        QVERIFY(!v->btVerify->isEnabled());
        // The input and digest fields are cleared either way, but memoResult is not: it keeps the
        // verdict after CLOSE and stays empty after CANCEL.
        for (QLineEdit* edit : {v->eFileName, v->ePublicKey, v->eN})
            QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
        for (vcl::Memo* memo : {v->memoSign, v->memoMDSign, v->memoMDDoc})
            QVERIFY2(memo->text().empty(), qPrintable(memo->objectName()));
        QCOMPARE(QString::fromStdString(v->memoResult->text()),
                 verified ? kAuthentic : QString());
        QVERIFY(!Form_KeyFile->isVisible());
        QCOMPARE(Form_KeyFile->memoKeyFile->text(), std::string());
        // CANCEL before verifying gives back every document command of the main window; after a
        // verification they all stay disabled.
        for (QObject* command : documentCommands())
            QVERIFY2(isEnabled(command) == !verified, qPrintable(command->objectName()));
        // Without a verification, panel 0 still shows the text Open set; after one, it stays as
        // the verification emptied it.
        QCOMPARE(Form_Utama->StatusBar->panelText(0),
                 verified ? QString() : "Opened File : " + path);
        QCOMPARE(Form_Utama->StatusBar->panelText(1),
                 verified ? QStringLiteral("Verified") : QString());
    }

    // A key that cannot be used, or a signed document that is gone: a message, and
    // nothing in either window or the main window changes.
    void refusedVerificationChangesNothing_data()
    {
        QTest::addColumn<QString>("e");
        QTest::addColumn<QString>("n");
        QTest::addColumn<bool>("removeFile");
        // A regular expression the single message must match: e or n as a whole word, or the
        // missing file's name.
        QTest::addColumn<QString>("named");
        // The key file holds only an n line, so BROWSE leaves e empty; VERIFY is still expected to
        // be enabled, so VERIFY itself must refuse.
        QTest::newRow("e empty after BROWSE KEY FILE") << "" << kN << false << "\\be\\b";
        // Letter O in place of both zeros, so the value is not all decimal digits.
        QTest::newRow("e not decimal") << "1OO37" << kN << false << "\\be\\b";
        QTest::newRow("e with a leading zero") << "010037" << kN << false << "\\be\\b";
        QTest::newRow("n of one digit") << kE << "9" << false << "\\bn\\b";
        // One more than the value verify_pipeline_test uses as the largest modulus.
        QTest::newRow("n too large") << kE << "223606797749980" << false << "\\bn\\b";
        // A valid key, but the file is deleted after Verify has shown it, so reading it again must
        // fail with a message naming the file.
        QTest::newRow("signed document removed") << kE << kN << true << "gone\\.dsf";
    }
    void refusedVerificationChangesNothing()
    {
        QFETCH(QString, e);
        QFETCH(QString, n);
        QFETCH(bool, removeFile);
        QFETCH(QString, named);
        const std::string doc = "text";
        const QString path = writeFile(QStringLiteral("gone.dsf"), block(signatureOf(doc)) + doc);
        openAndStartVerifying(path);
        TForm_FileVerification* v = Form_FileVerification;
        v->eN->setText(n);
        if (e.isEmpty()) {
            const QString key = writeFile(QStringLiteral("key.dsk"), "n = 100160063");
            vcl::seam::setNextAnswer(vcl::seam::Answer{key, 0});
            v->btBrowse->click();
        } else {
            v->ePublicKey->setText(e);
        }
        QVERIFY(v->btVerify->isEnabled());
        if (removeFile)
            QVERIFY(QFile::remove(path));
        // Captured just before VERIFY, so the test can show that the refusal leaves panel 0 as it
        // was.
        const QString panel0 = Form_Utama->StatusBar->panelText(0);
        const std::string signature = v->memoSign->text();
        v->btVerify->click();

        // Exactly one message, and the verification window stays open with VERIFY enabled, CANCEL
        // unchanged and no digest or verdict filled in.
        QCOMPARE(vcl::seam::messages().size(), std::size_t(1));
        const QString message = vcl::seam::messages().front();
        QVERIFY2(message.contains(QRegularExpression(named)), qPrintable(message));
        QVERIFY(v->isVisible());
        QVERIFY(v->btVerify->isEnabled());
        QCOMPARE(v->btCancel->text(), QStringLiteral("CANCEL"));
        QCOMPARE(v->eFileName->text(), path);
        QCOMPARE(v->memoSign->text(), signature);
        for (vcl::Memo* memo : {v->memoMDSign, v->memoMDDoc, v->memoResult})
            QVERIFY2(memo->text().empty(), qPrintable(memo->objectName()));
        QVERIFY(!Form_VerificationResult->isVisible());
        QCOMPARE(Form_Utama->StatusBar->panelText(0), panel0);
        QCOMPARE(Form_Utama->StatusBar->panelText(1), QString());
    }

    // After a verification VERIFY opens again once a key edit changes and both hold
    // text; a second VERIFY runs on the same file.
    void verifyAgainAfterEditingTheKey()
    {
        const std::string doc = "again";
        const QString path = writeFile(QStringLiteral("again.dsf"), block(signatureOf(doc)) + doc);
        openAndStartVerifying(path);
        TForm_FileVerification* v = Form_FileVerification;
        // Pair A's e with pair B's n gives "not authentic" and disables VERIFY.
        verify(kE, kOtherN);
        QCOMPARE(QString::fromStdString(v->memoResult->text()), kNotAuthentic);
        QVERIFY(!v->btVerify->isEnabled());
        // Clearing n changes an edit but leaves it empty, so VERIFY stays disabled; typing n back
        // enables it again.
        v->eN->clear();
        QVERIFY(!v->btVerify->isEnabled());
        QTest::keyClicks(v->eN, kN);
        QVERIFY(v->btVerify->isEnabled());
        v->btVerify->click();
        QCOMPARE(QString::fromStdString(v->memoResult->text()), kAuthentic);
        QCOMPARE(Form_VerificationResult->Label1->text(), kAuthentic);
        QCOMPARE(v->btCancel->text(), QStringLiteral("CLOSE"));
    }

    void resultOkHidesAndKeepsTheVerdict()
    {
        // The title is checked before this test runs any verification.
        QCOMPARE(Form_VerificationResult->windowTitle(), QStringLiteral("VERIFICATION RESULT"));
        const std::string doc = "kept";
        const QString path = writeFile(QStringLiteral("kept.dsf"), block(signatureOf(doc)) + doc);
        openAndStartVerifying(path);
        verify(kE, kN);
        // The result window's OK only hides it; Label1 keeps the last verdict.
        Form_VerificationResult->SpeedButton1->click();
        QVERIFY(!Form_VerificationResult->isVisible());
        QCOMPARE(Form_VerificationResult->Label1->text(), kAuthentic);
    }
};

QTEST_MAIN(TestVerification)
#include "tst_verification.moc"
