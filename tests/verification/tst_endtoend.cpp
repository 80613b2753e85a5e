// The whole road a user walks, through the real windows: generate a key pair step by
// step, save it, sign a file with it, save the signed document, close, open the signed
// document, verify it with the public key read off the key file, extract the document
// and the signature; then the same signed document after tampering, and under the
// public key of another pair.
#include "app/Forms.h"
#include "app/UnitUtama.h"
#include "app/Vcl.h"
#include "bignum/Unitprime.h"
#include "crypto/Unitmd5.h"
#include "keys/UnitKeyFile.h"
#include "keys/UnitKeyGeneration.h"
#include "signing/UnitSigning.h"
#include "signing/UnitSigningResult.h"
#include "verification/UnitVerification.h"
#include "verification/UnitVerificationResult.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdint>
#include <string>

namespace {

class ScriptedDraws : public korvel::RandomSource {
public:
    void seed() override { state_ = 4242u + 104729u * seeds_++; }
    int next() override
    {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ >> 16) & 0x7fff);
    }

private:
    std::uint32_t state_ = 1;
    std::uint32_t seeds_ = 0;
};

struct Key {
    QString e, d, n;
};

std::string readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot read " + path.toStdString() + ">";
    return file.readAll().toStdString();
}

void writeBytes(const QString& path, const std::string& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// The number after "label" on its own line of the viewer's text, as a user copies it.
QString copiedFromViewer(const QString& label)
{
    const QString text = QString::fromLatin1(Form_KeyFile->memoKeyFile->text());
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        if (line.startsWith(label))
            return line.mid(label.size());
    return QString();
}

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private:
    ScriptedDraws draws_;
    QTemporaryDir dir_;

    // GENERATE p AND q, CALCULATE n AND (p-1)(q-1), GENERATE public key, CALCULATE
    // private key, with the window already shown.
    Key generateKey()
    {
        TForm_KeyGeneration* k = Form_KeyGeneration;
        k->eNoD->setText(QStringLiteral("5"));
        k->btPQ->click();
        k->btNPQ->click();
        k->btPublicKey->click();
        k->btPrivateKey->click();
        return {k->ePublicKey->text(), k->ePrivateKey->text(), k->eN->text()};
    }

    void open(const QString& path)
    {
        vcl::seam::setNextAnswer(vcl::seam::Answer{path, 0});
        Form_Utama->btOpen->click();
    }

    void save(const QString& name, int filterIndex)
    {
        vcl::seam::setNextAnswer(vcl::seam::Answer{dir_.filePath(name), filterIndex});
        Form_Utama->btSave->click();
    }

    // Opens a signed document, runs Verify and VERIFY with (e, n); returns the verdict.
    QString verifyFile(const QString& path, const QString& e, const QString& n)
    {
        TForm_FileVerification* v = Form_FileVerification;
        open(path);
        Form_Utama->btVerify->click();
        if (!v->isVisible())
            return QStringLiteral("<verification window not shown>");
        QTest::keyClicks(v->ePublicKey, e);
        QTest::keyClicks(v->eN, n);
        v->btVerify->click();
        const QString verdict = QString::fromStdString(v->memoResult->text());
        v->btCancel->click();
        Form_VerificationResult->SpeedButton1->click();
        Form_Utama->btClose->click();
        return verdict;
    }

private slots:
    void initTestCase()
    {
        createForms();
        vcl::seam::enableScripting();
        korvel::setRandomSource(&draws_);
        QVERIFY(dir_.isValid());
    }

    void cleanupTestCase() { korvel::setRandomSource(nullptr); }

    void wholeRoad()
    {
        TForm_Utama* m = Form_Utama;
        TForm_KeyGeneration* k = Form_KeyGeneration;
        TForm_FileSigning* s = Form_FileSigning;
        TForm_FileVerification* v = Form_FileVerification;
        const std::string document = "Quarterly report\r\nRevenue: 42\r\n\r\nEnd of report\r\n";
        const QString documentPath = dir_.filePath(QStringLiteral("report.txt"));
        writeBytes(documentPath, document);

        // Open the file and start signing it.
        open(documentPath);
        QCOMPARE(m->memoFile->text(), document);
        m->btSigning->click();
        QVERIFY(s->isVisible());

        // Generate a key pair from the signing window, save it, hand it over with OK.
        s->btGenerateKey->click();
        QVERIFY(k->isVisible());
        const Key key = generateKey();
        QCOMPARE(key.n.size() >= 9, true);
        vcl::seam::setNextAnswer(vcl::seam::Answer{dir_.filePath(QStringLiteral("mykey")), 1});
        k->btSave->click();
        const QString keyPath = dir_.filePath(QStringLiteral("mykey.dsk"));
        QCOMPARE(QString::fromStdString(readBytes(keyPath)),
                 QStringLiteral("KEY DATA FILE\r\n--------------------------\r\n\r\n"
                                "Public Key = %1\r\nPrivate Key = %2\r\nn = %3")
                     .arg(key.e, key.d, key.n));
        k->btOK->click();
        QCOMPARE(m->StatusBar->panelText(1), QStringLiteral("Generated"));
        QCOMPARE(s->ePrivateKey->text(), key.d);
        QCOMPARE(s->eN->text(), key.n);
        QVERIFY(s->btSign->isEnabled());

        // SIGN, then save the signed document.
        s->btSign->click();
        QVERIFY(vcl::seam::messages().empty());
        QCOMPARE(m->StatusBar->panelText(1), QStringLiteral("Signed"));
        QVERIFY(Form_SigningResult->isVisible());
        const std::string signature = Form_SigningResult->memoSign->text();
        QVERIFY(!signature.empty());
        QCOMPARE(m->memoFile->text(), "<ds>" + signature + "</ds>\r\n" + document);
        Form_SigningResult->btOK->click();
        save(QStringLiteral("report"), 1);
        const QString signedPath = dir_.filePath(QStringLiteral("report.dsf"));
        const std::string signedBytes = readBytes(signedPath);
        QCOMPARE(signedBytes, "<ds>" + signature + "</ds>\n" + document);
        m->btClose->click();

        // Open the signed document and verify it with the public key of the key file.
        open(signedPath);
        m->btVerify->click();
        QVERIFY(v->isVisible());
        QCOMPARE(v->memoSign->text(), signature);
        vcl::seam::setNextAnswer(vcl::seam::Answer{keyPath, 0});
        v->btBrowse->click();
        QVERIFY(Form_KeyFile->isVisible());
        QTest::keyClicks(v->ePublicKey, copiedFromViewer(QStringLiteral("Public Key = ")));
        QTest::keyClicks(v->eN, copiedFromViewer(QStringLiteral("n = ")));
        QCOMPARE(v->ePublicKey->text(), key.e);
        QCOMPARE(v->eN->text(), key.n);
        v->btVerify->click();
        QVERIFY(vcl::seam::messages().empty());
        const std::string hex = korvel::hexDigest(korvel::md5Of(document));
        QCOMPARE(v->memoMDDoc->text(), hex);
        QCOMPARE(v->memoMDSign->text(), hex);
        QCOMPARE(v->memoResult->text(), std::string("The File is Authentic"));
        QVERIFY(Form_VerificationResult->isVisible());
        QCOMPARE(Form_VerificationResult->Label1->text(), QStringLiteral("The File is Authentic"));
        QCOMPARE(m->StatusBar->panelText(1), QStringLiteral("Verified"));
        QVERIFY(!Form_KeyFile->isVisible());
        Form_VerificationResult->SpeedButton1->click();
        QCOMPARE(v->btCancel->text(), QStringLiteral("CLOSE"));
        v->btCancel->click();
        QVERIFY(!m->btOpen->isEnabled());
        m->btClose->click();

        // Extract the document and the signature and save each as a plain file.
        open(signedPath);
        m->btExtractDoc->click();
        QCOMPARE(m->memoFile->text(), document);
        save(QStringLiteral("extracted"), 1);
        QCOMPARE(readBytes(dir_.filePath(QStringLiteral("extracted.txt"))), document);
        m->btClose->click();
        open(signedPath);
        m->btExtractSign->click();
        QCOMPARE(m->memoFile->text(), signature);
        save(QStringLiteral("signature"), 1);
        QCOMPARE(readBytes(dir_.filePath(QStringLiteral("signature.txt"))), signature);
        m->btClose->click();
        QVERIFY(vcl::seam::messages().empty());

        // A second key pair, made from the main window's Generate Key.
        m->btGenerateKey->click();
        const Key other = generateKey();
        k->btOK->click();
        QVERIFY(other.n != key.n);

        // The same signed document, tampered with or checked under the wrong key.
        std::string changed = signedBytes;
        changed[changed.size() - 3] ^= 0x20;
        struct Case {
            const char* name;
            std::string bytes;
            Key key;
            const char* verdict;
        };
        const Case cases[] = {
            {"unchanged", signedBytes, key, "The File is Authentic"},
            {"one byte of the document changed", changed, key, "The File is not Authentic!"},
            {"a byte appended", signedBytes + "!", key, "The File is not Authentic!"},
            {"public key of another pair", signedBytes, other, "The File is not Authentic!"},
        };
        for (const Case& c : cases) {
            const QString path = dir_.filePath(QStringLiteral("case.dsf"));
            writeBytes(path, c.bytes);
            QVERIFY2(verifyFile(path, c.key.e, c.key.n) == QLatin1String(c.verdict), c.name);
        }
        QVERIFY(vcl::seam::messages().empty());
    }
};

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
