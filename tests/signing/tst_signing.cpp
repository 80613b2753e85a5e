// The file signing window and the signing result window, driven from the main window's
// Open and Sign commands: what SIGN hands to the main window, the refusals that change
// nothing, CANCEL, and the SIGN button's enabling.
#include "support/DocumentCommands.h"
#include "app/Forms.h"
#include "app/UnitUtama.h"
#include "app/Vcl.h"
#include "crypto/Unitmd5.h"
#include "crypto/Unitrsa.h"
#include "keys/UnitKeyFile.h"
#include "keys/UnitKeyGeneration.h"
#include "signing/UnitSigning.h"
#include "signing/UnitSigningResult.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <string>

namespace {

// A key pair: p = 10007, q = 10009.
const char* const kE = "10037";
const char* const kD = "81871997";
// n is p times q: 10007 × 10009 = 100160063.
const char* const kN = "100160063";

// What the main window's memo holds for bytes: up to the first NUL, breaks as CR LF.
std::string memoText(std::string bytes)
{
    // When there is no NUL, find returns npos and substr keeps the whole string.
    bytes = bytes.substr(0, bytes.find('\0'));
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A lone CR, a lone LF and a CR LF pair each become one CR LF. For example, "a\rb\r\nc\n"
        // becomes "a\r\nb\r\nc\r\n".
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            text += "\r\n";
            // This skips the LF of a CR LF pair so the pair is not doubled.
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            text += bytes[i];
        }
    }
    return text;
}

// Everything of the main window that a signing writes.
struct MainWindowState {
    std::string memo;
    QString label, panel0, panel1;
    // State, FileSize and ResultSize are copied as the main window holds them.
    std::int32_t state, fileSize, resultSize;
    std::string resultDocument, resultSignature;
    bool save, saveItem;

    // A snapshot of the main window, taken before and after a refused signing, so a change to any
    // field shows up as inequality.
    static MainWindowState take()
    {
        TForm_Utama* m = Form_Utama;
        return {m->memoFile->text(),           m->lbFile->text(),
                m->StatusBar->panelText(0),    m->StatusBar->panelText(1),
                m->State,                      m->FileSize,
                m->ResultSize,                 m->ResultDocument,
                m->ResultSignature,            m->btSave->isEnabled(),
                m->SaveFile->isEnabled()};
    }
    // The defaulted comparison covers every member, so nothing the main window shows or stores can
    // change unnoticed.
    bool operator==(const MainWindowState&) const = default;
};

} // namespace

class TestSigning : public QObject {
    Q_OBJECT

private:
    // Every file the tests write lives here, and the directory is removed with the test object.
    QTemporaryDir dir_;

    QString writeFile(const QString& name, const std::string& bytes)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        // If opening fails, nothing is written but the path is still returned, so a later step
        // fails instead. A file of the same name is overwritten.
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }

    // Opens the file in the main window and runs its Sign command.
    void openAndStartSigning(const QString& path)
    {
        // This queues the path as the answer to the file dialog that Open asks next.
        vcl::seam::setNextAnswer(vcl::seam::Answer{path, 0});
        Form_Utama->btOpen->click();
        // These checks make the calling test stop if the file did not open or the signing window
        // did not take its name.
        QCOMPARE(Form_Utama->openedFileName(), path);
        Form_Utama->btSigning->click();
        QVERIFY(Form_FileSigning->isVisible());
        QCOMPARE(Form_FileSigning->eFileName->text(), path);
    }

private slots:
    void initTestCase()
    {
        // The global forms are created once for the whole run. enableScripting turns on the seam
        // that the queued answers and recorded messages below rely on.
        createForms();
        vcl::seam::enableScripting();
        QVERIFY(dir_.isValid());
    }

    void init()
    {
        // Every window is closed or cancelled and the main window's file is closed before each
        // test, so state does not carry over.
        Form_FileSigning->btCancel->click();
        Form_SigningResult->btOK->click();
        Form_KeyGeneration->btCancel->click();
        Form_Utama->btCloseClick();
        // The seam is reset after the closing, so anything those clicks queued or recorded is
        // cleared and messages() starts empty.
        vcl::seam::reset();
    }

    // SIGN signs exactly the file's bytes and hands document, length and signature to
    // the main window, which shows the signed document as text.
    void signingHandsTheResultToTheMainWindow_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text with line feeds") << QByteArray("Dear reader,\nthis is signed.\n");
        QTest::newRow("CR LF lines") << QByteArray("one\r\ntwo\r\n");
        // The explicit length 9 keeps the NUL and "tail". The plain string constructor would stop
        // at the NUL.
        QTest::newRow("a NUL byte") << QByteArray("head\0tail", 9);
        QTest::newRow("empty file") << QByteArray();
    }
    void signingHandsTheResultToTheMainWindow()
    {
        QFETCH(QByteArray, content);
        // toStdString keeps every byte of the QByteArray, the NUL included.
        const std::string document = content.toStdString();
        const QString path = writeFile(QStringLiteral("doc.txt"), document);
        openAndStartSigning(path);
        TForm_FileSigning* s = Form_FileSigning;
        QTest::keyClicks(s->ePrivateKey, kD);
        QTest::keyClicks(s->eN, kN);
        QVERIFY(s->btSign->isEnabled());
        s->btSign->click();

        // A successful signing shows no message.
        QVERIFY(vcl::seam::messages().empty());
        const std::string signature = Form_SigningResult->memoSign->text();
        // The signature opens, with the matching public key, to the document's digest.
        QCOMPARE(korvel::DecimalDigestToHex(korvel::OpenSignature(kE, kN, signature)),
                 korvel::hexDigest(korvel::md5Of(document)));
        QVERIFY(Form_SigningResult->isVisible());
        QVERIFY(!s->isVisible());
        // After SIGN, the file name edit is emptied while both key edits keep their text, and SIGN
        // is disabled.
        QCOMPARE(s->eFileName->text(), QString());
        QCOMPARE(s->ePrivateKey->text(), QString::fromLatin1(kD));
        QCOMPARE(s->eN->text(), QString::fromLatin1(kN));
        QVERIFY(!s->btSign->isEnabled());

        TForm_Utama* m = Form_Utama;
        // The memo shows the signature block, a CR LF, and then the document as memoText renders
        // it.
        QCOMPARE(m->memoFile->text(), "<ds>" + signature + "</ds>\r\n" + memoText(document));
        QCOMPARE(m->lbFile->text(), QStringLiteral("Signing Result (Document + Signature) :"));
        QVERIFY(m->btSave->isEnabled() && m->SaveFile->isEnabled());
        QCOMPARE(m->State, 1);
        // FileSize counts 128 more than the document, while ResultSize is the document's own
        // length.
        QCOMPARE(m->FileSize, static_cast<std::int32_t>(document.size()) + 128);
        QCOMPARE(m->ResultSize, static_cast<std::int32_t>(document.size()));
        QCOMPARE(m->ResultDocument, document);
        QCOMPARE(m->ResultSignature, signature);
        QCOMPARE(m->StatusBar->panelText(0), QString());
        QCOMPARE(m->StatusBar->panelText(1), QStringLiteral("Signed"));
        // Open stays disabled until the file is closed.
        for (QObject* command : documentCommands())
            QVERIFY2(!isEnabled(command), qPrintable(command->objectName()));
    }

    // A key that cannot be used, a file that is gone, or a signature too long for a
    // signed document: a message, and nothing is stored, shown or hidden.
    void refusedSigningChangesNothing_data()
    {
        QTest::addColumn<QString>("d");
        QTest::addColumn<QString>("n");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("removeFile");
        // Rows use a word-bounded d or n, an escaped file name, or the number 118.
        QTest::addColumn<QString>("named"); // a pattern the message must contain
        const QByteArray text("a letter\n");
        // The empty d in this row is reached through BROWSE KEY FILE, not by typing.
        QTest::newRow("d empty after BROWSE KEY FILE") << "" << kN << text << false << "\\bd\\b";
        QTest::newRow("d not decimal") << "8187x997" << kN << text << false << "\\bd\\b";
        QTest::newRow("d with a leading zero") << "081871997" << kN << text << false << "\\bd\\b";
        QTest::newRow("n of one digit") << kD << "7" << text << false << "\\bn\\b";
        QTest::newRow("n too large to sign with")
            << kD << "999999999999999" << text << false << "\\bn\\b";
        QTest::newRow("n with a blank") << kD << "100160 063" << text << false << "\\bn\\b";
        QTest::newRow("file removed since it was opened")
            << kD << kN << text << true << "doc\\.txt";
        // The key and content in this row are chosen so the signature is too long for a signed
        // document.
        QTest::newRow("signature longer than 118 characters")
            << "24" << "83" << QByteArray("311") << false << "118";
    }
    void refusedSigningChangesNothing()
    {
        QFETCH(QString, d);
        QFETCH(QString, n);
        QFETCH(QByteArray, content);
        QFETCH(bool, removeFile);
        QFETCH(QString, named);
        const QString path = writeFile(QStringLiteral("doc.txt"), content.toStdString());
        openAndStartSigning(path);
        // Distinct earlier values are seeded in the main window, so the snapshot comparison would
        // catch them being overwritten.
        Form_Utama->StoreResult(3, "old", "1234");
        Form_Utama->SetState(2);
        TForm_FileSigning* s = Form_FileSigning;
        if (d.isEmpty()) {
            // BROWSE KEY FILE empties d and still enables SIGN.
            QTest::keyClicks(s->eN, n);
            // A key file holding only n. Browsing it leaves d empty while SIGN stays enabled.
            const QString key = writeFile(QStringLiteral("key.dsk"), "n = 100160063");
            vcl::seam::setNextAnswer(vcl::seam::Answer{key, 0});
            s->btBrowse->click();
        } else {
            QTest::keyClicks(s->ePrivateKey, d);
            QTest::keyClicks(s->eN, n);
        }
        QVERIFY(s->btSign->isEnabled());
        // The file is removed after the window is set up, so only SIGN can notice it is gone.
        if (removeFile)
            QVERIFY(QFile::remove(path));
        const MainWindowState before = MainWindowState::take();
        // The key file viewer's text is kept so the test can check SIGN did not reload it.
        const std::string viewer = Form_KeyFile->memoKeyFile->text();
        s->btSign->click();

        // Exactly one message is shown, and it must match the row's pattern.
        QCOMPARE(vcl::seam::messages().size(), std::size_t(1));
        const QString message = vcl::seam::messages().front();
        QVERIFY2(message.contains(QRegularExpression(named)), qPrintable(message));
        // The refusal leaves the main window, the signing edits, the result window and the key
        // viewer all as they were.
        QVERIFY(MainWindowState::take() == before);
        QVERIFY(s->isVisible());
        QCOMPARE(s->eFileName->text(), path);
        QCOMPARE(s->ePrivateKey->text(), d);
        QCOMPARE(s->eN->text(), n);
        QVERIFY(!Form_SigningResult->isVisible());
        QCOMPARE(Form_SigningResult->memoSign->text(), std::string());
        QCOMPARE(Form_KeyFile->memoKeyFile->text(), viewer);
    }

    // CANCEL, before or after a signing, empties the edits and gives the main window its
    // document commands back.
    void cancelReenablesTheMainWindowCommands_data()
    {
        QTest::addColumn<bool>("afterSigning");
        QTest::newRow("before signing") << false;
        QTest::newRow("after an earlier signing") << true;
    }
    void cancelReenablesTheMainWindowCommands()
    {
        QFETCH(bool, afterSigning);
        const QString path = writeFile(QStringLiteral("doc.txt"), "text");
        openAndStartSigning(path);
        TForm_FileSigning* s = Form_FileSigning;
        // This signs, closes the file and reopens it, so CANCEL is also tested on a window that
        // has already signed once.
        if (afterSigning) {
            QTest::keyClicks(s->ePrivateKey, kD);
            QTest::keyClicks(s->eN, kN);
            s->btSign->click();
            Form_Utama->btCloseClick();
            openAndStartSigning(path);
        }
        const QString key = writeFile(QStringLiteral("key.dsk"), "KEY DATA FILE");
        vcl::seam::setNextAnswer(vcl::seam::Answer{key, 0});
        QTest::keyClicks(s->eN, kN);
        // n is typed before browsing, so SIGN is enabled when CANCEL is pressed.
        s->btBrowse->click();
        QVERIFY(Form_KeyFile->isVisible());
        QVERIFY(s->btSign->isEnabled());
        s->btCancel->click();

        QVERIFY(!s->isVisible());
        // CANCEL empties all three edits, hides and empties the key viewer, and disables SIGN.
        for (QLineEdit* edit : {s->eFileName, s->ePrivateKey, s->eN})
            QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
        QVERIFY(!Form_KeyFile->isVisible());
        QCOMPARE(Form_KeyFile->memoKeyFile->text(), std::string());
        QVERIFY(!s->btSign->isEnabled());
        for (QObject* command : documentCommands())
            QVERIFY2(isEnabled(command), qPrintable(command->objectName()));
        // The status bar goes back to showing the opened file with an empty second panel.
        QCOMPARE(Form_Utama->StatusBar->panelText(0), "Opened File : " + path);
        QCOMPARE(Form_Utama->StatusBar->panelText(1), QString());
    }

    // SIGN can be pressed exactly while both key edits hold text.
    void signButtonFollowsTheKeyEdits_data()
    {
        QTest::addColumn<QString>("d");
        QTest::addColumn<QString>("n");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("both empty") << "" << "" << false;
        QTest::newRow("only d") << "305" << "" << false;
        QTest::newRow("only n") << "" << "629" << false;
        QTest::newRow("both") << "305" << "629" << true;
        // A blank counts as text: enabling only tests that each edit is non-empty.
        QTest::newRow("any text counts") << "x" << " " << true;
    }
    void signButtonFollowsTheKeyEdits()
    {
        QFETCH(QString, d);
        QFETCH(QString, n);
        QFETCH(bool, enabled);
        TForm_FileSigning* s = Form_FileSigning;
        // The window is shown directly, with no file opened, because only the edits matter here.
        s->show();
        QTest::keyClicks(s->ePrivateKey, d);
        QTest::keyClicks(s->eN, n);
        QCOMPARE(s->btSign->isEnabled(), enabled);
        if (enabled) {
            // Deleting all of either edit disables it again.
            s->eN->selectAll();
            QTest::keyClick(s->eN, Qt::Key_Delete);
            QVERIFY(!s->btSign->isEnabled());
        }
    }

    // OK of the result window empties its memo: a later signing shows only its own.
    void resultOkEmptiesTheSignature()
    {
        const QString first = writeFile(QStringLiteral("first.txt"), "first");
        openAndStartSigning(first);
        QTest::keyClicks(Form_FileSigning->ePrivateKey, kD);
        QTest::keyClicks(Form_FileSigning->eN, kN);
        Form_FileSigning->btSign->click();
        const std::string firstSignature = Form_SigningResult->memoSign->text();
        // OK hides the result window and empties its memo before the second signing.
        Form_SigningResult->btOK->click();
        QVERIFY(!Form_SigningResult->isVisible());
        QCOMPARE(Form_SigningResult->memoSign->text(), std::string());

        Form_Utama->btCloseClick();
        const QString second = writeFile(QStringLiteral("second.txt"), "second");
        openAndStartSigning(second);
        QTest::keyClicks(Form_FileSigning->ePrivateKey, kD);
        QTest::keyClicks(Form_FileSigning->eN, kN);
        Form_FileSigning->btSign->click();
        const std::string secondSignature = Form_SigningResult->memoSign->text();
        // The second result differs from the first and is the one the main window stores.
        QVERIFY(secondSignature != firstSignature);
        QCOMPARE(Form_Utama->ResultSignature, secondSignature);
        QCOMPARE(Form_Utama->ResultDocument, std::string("second"));
    }

    // GENERATE KEY shows the key generation window as it was left.
    void generateKeyShowsKeyGenerationWithoutEmptyingIt()
    {
        Form_FileSigning->show();
        // These values are set before the click, and they must still be there afterwards.
        Form_KeyGeneration->eNoD->setText(QStringLiteral("4"));
        Form_KeyGeneration->eP->setText(QStringLiteral("1009"));
        Form_FileSigning->btGenerateKey->click();
        QVERIFY(Form_KeyGeneration->isVisible());
        QCOMPARE(Form_KeyGeneration->eNoD->text(), QStringLiteral("4"));
        QCOMPARE(Form_KeyGeneration->eP->text(), QStringLiteral("1009"));
    }
};

// QTEST_MAIN provides main(). The moc include is needed because TestSigning declares Q_OBJECT in
// this .cpp.
QTEST_MAIN(TestSigning)
#include "tst_signing.moc"
