// The two BROWSE KEY FILE readers (signing and verification windows) and the key file
// viewer they fill.
#include "app/Forms.h"
#include "app/UnitUtama.h"
#include "app/Vcl.h"
#include "keys/UnitKeyFile.h"
#include "signing/UnitSigning.h"
#include "verification/UnitVerification.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <string>

namespace {

// Filter the signing reader's dialog is expected to use; "|" separates description and pattern, so
// this holds three description|pattern pairs.
const QString kThreeEntryFilter = QStringLiteral(
    "Digital Signature Key (*.dsk)|*.dsk|Text File (*.txt)|*.txt|All File (*.*)|*.*");
// Filter the verification reader's dialog is expected to use: a single description|pattern pair,
// compared character for character.
const QString kOneEntryFilter = QStringLiteral("Digital Siganature Key (*.dsk)|*.dsk");

// One reader as seen from the test: its window's key edits, browse and action buttons.
struct Reader {
    QWidget* window;
    QLineEdit* keyEdit;   // emptied by the reader
    QLineEdit* otherEdit; // n, left alone
    QAbstractButton* browse;
    QAbstractButton* action;
};

// Picks the signing window's private key edit or the verification window's public key edit; both
// windows pair it with their eN edit.
Reader reader(bool signing)
{
    if (signing)
        return {Form_FileSigning, Form_FileSigning->ePrivateKey, Form_FileSigning->eN,
                Form_FileSigning->btBrowse, Form_FileSigning->btSign};
    return {Form_FileVerification, Form_FileVerification->ePublicKey,
            Form_FileVerification->eN, Form_FileVerification->btBrowse,
            Form_FileVerification->btVerify};
}

} // namespace

class TestKeyFile : public QObject {
    Q_OBJECT

private:
    // Holds the files written for the browse dialog to answer with; QTemporaryDir deletes it when
    // the test object is destroyed.
    QTemporaryDir dir_;

    // Writes the bytes under dir_ and returns the full path that the scripted dialog answer will
    // carry.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }

private slots:
    // The forms must exist before any Form_ pointer is used, and scripting lets the dialogs take
    // the answers queued with setNextAnswer.
    void initTestCase()
    {
        createForms();
        vcl::seam::enableScripting();
        QVERIFY(dir_.isValid());
    }

    // Each test starts with cleared seam records, the viewer closed through its OK button and both
    // reader windows cancelled, so no earlier row leaks into the next.
    void init()
    {
        vcl::seam::reset();
        Form_KeyFile->btOK->click();
        Form_FileSigning->btCancel->click();
        Form_FileVerification->btCancel->click();
    }

    // Whatever file is chosen is shown, whole or up to its first NUL, and the action
    // button is enabled although the key edit was emptied.
    void browseShowsTheChosenFile_data()
    {
        QTest::addColumn<bool>("signing");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("shown");
        const QByteArray keyFile("KEY DATA FILE\r\n--------------------------\r\n\r\n"
                                 "Public Key = 17\r\nPrivate Key = 305\r\nn = 629");
        const QString keyText = QString::fromLatin1(keyFile);
        // The length is given explicitly because the literal contains a NUL; without it the array
        // would end after "ab".
        const QByteArray withNul("ab\0cd\nef", 8);
        for (bool signing : {true, false}) {
            const char* who = signing ? "signing: " : "verification: ";
            QTest::newRow(qPrintable(who + QStringLiteral("key data file")))
                << signing << keyFile << keyText;
            QTest::newRow(qPrintable(who + QStringLiteral("empty file")))
                << signing << QByteArray() << QString();
            // Both a lone "\n" and a lone "\r" are expected to come out as "\r\n" in the viewer.
            QTest::newRow(qPrintable(who + QStringLiteral("lone line feeds")))
                << signing << QByteArray("one\ntwo\rthree") << "one\r\ntwo\r\nthree";
        }
        // The two readers differ only on NUL bytes, so these rows are added once each rather than
        // for both windows.
        QTest::newRow("signing: text stops at a NUL") << true << withNul << "ab";
        QTest::newRow("verification: NUL shown as 0x01")
            << false << withNul << QStringLiteral("ab\x01" "cd\r\nef");
    }
    void browseShowsTheChosenFile()
    {
        QFETCH(bool, signing);
        QFETCH(QByteArray, content);
        QFETCH(QString, shown);
        const Reader r = reader(signing);
        r.window->show();
        // "123" is preset so the test can see the reader empty the key edit, while "629" in n must
        // survive.
        r.keyEdit->setText(QStringLiteral("123"));
        r.otherEdit->setText(QStringLiteral("629"));
        const QString path = writeFile(QStringLiteral("key.dsk"), content);
        // The second field of Answer is the filter index, 0 here.
        vcl::seam::setNextAnswer(vcl::seam::Answer{path, 0});
        r.browse->click();

        // A readable file raises no message, and exactly one open dialog is run.
        QVERIFY(vcl::seam::messages().empty());
        QCOMPARE(vcl::seam::dialogRuns().size(), std::size_t(1));
        const vcl::seam::DialogRun& run = vcl::seam::dialogRuns().front();
        QCOMPARE(run.kind, vcl::FileDialog::Kind::Open);
        QCOMPARE(run.title, signing ? QStringLiteral("Open Key Data File")
                                    : QStringLiteral("Open Key File"));
        QCOMPARE(run.filter, signing ? kThreeEntryFilter : kOneEntryFilter);
        QVERIFY(Form_KeyFile->isVisible());
        // The memo's text is a std::string, so it is widened as Latin-1 before comparing with the
        // expected QString.
        QCOMPARE(QString::fromLatin1(Form_KeyFile->memoKeyFile->text()), shown);
        QCOMPARE(r.keyEdit->text(), QString());
        QCOMPARE(r.otherEdit->text(), QStringLiteral("629"));
        QVERIFY(r.action->isEnabled());

        // Typing afterwards follows the window's own rule again.
        QTest::keyClicks(r.keyEdit, "5");
        // After typing "5" the button stays on, but clearing n turns it off, so the button's
        // enabled state depends on n being non-empty.
        QVERIFY(r.action->isEnabled());
        r.otherEdit->clear();
        QVERIFY(!r.action->isEnabled());
    }

    // A cancelled dialog empties the key edit and the viewer and leaves the action
    // button disabled; a file that cannot be read is reported and shows nothing new.
    void browseThatShowsNothing_data()
    {
        QTest::addColumn<bool>("signing");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("signing: cancelled") << true << true;
        QTest::newRow("verification: cancelled") << false << true;
        QTest::newRow("signing: unreadable file") << true << false;
        QTest::newRow("verification: unreadable file") << false << false;
    }
    void browseThatShowsNothing()
    {
        QFETCH(bool, signing);
        QFETCH(bool, cancelled);
        const Reader r = reader(signing);
        r.window->show();
        // The memo is preset so the test can tell a cancel, which empties it, from a failed read,
        // which keeps it.
        Form_KeyFile->memoKeyFile->setText("earlier key");
        r.keyEdit->setText(QStringLiteral("305"));
        r.otherEdit->setText(QStringLiteral("629"));
        // Precondition: with both edits filled the action starts enabled, so the later disabling
        // is caused by the browse.
        QVERIFY(r.action->isEnabled());
        // gone.dsk is never written, so opening it fails.
        const QString missing = dir_.filePath(QStringLiteral("gone.dsk"));
        // An empty optional makes the scripted dialog return as cancelled.
        vcl::seam::setNextAnswer(cancelled ? std::nullopt
                                           : std::optional(vcl::seam::Answer{missing, 0}));
        r.browse->click();

        QCOMPARE(r.keyEdit->text(), QString());
        QVERIFY(!r.action->isEnabled());
        QVERIFY(!Form_KeyFile->isVisible());
        if (cancelled) {
            QVERIFY(vcl::seam::messages().empty());
            QCOMPARE(Form_KeyFile->memoKeyFile->text(), std::string());
        } else {
            QCOMPARE(vcl::seam::messages().size(), std::size_t(1));
            // The single message must contain the missing path.
            QVERIFY2(vcl::seam::messages().front().contains(missing),
                     qPrintable(vcl::seam::messages().front()));
            QCOMPARE(Form_KeyFile->memoKeyFile->text(), std::string("earlier key"));
        }
    }

    void viewerOkHidesAndEmpties()
    {
        Form_KeyFile->memoKeyFile->setText("n = 629");
        Form_KeyFile->show();
        Form_KeyFile->btOK->click();
        QVERIFY(!Form_KeyFile->isVisible());
        QCOMPARE(Form_KeyFile->memoKeyFile->text(), std::string());
        // The memo stays read-only after OK empties it.
        QVERIFY(Form_KeyFile->memoKeyFile->isReadOnly());
    }
};

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is defined in
// this .cpp.
QTEST_MAIN(TestKeyFile)
#include "tst_keyfile.moc"
