// The key generation window driven through its real controls: the enabling chain, the
// digit count, what OK and CANCEL hand over and leave behind, and SAVE KEY's file.
#include "app/Forms.h"
#include "app/UnitUtama.h"
#include "app/Vcl.h"
#include "bignum/Unitprime.h"
#include "keys/UnitKeyFile.h"
#include "keys/UnitKeyGeneration.h"
#include "signing/UnitSigning.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdint>
#include <string>

namespace {

// Draws from a fixed linear congruential sequence; every seeding starts a new, known one.
class ScriptedDraws : public korvel::RandomSource {
public:
    void seed() override { state_ = 20261216u + 7919u * seeds_++; }
    int next() override
    {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ >> 16) & 0x7fff);
    }

private:
    std::uint32_t state_ = 1;
    std::uint32_t seeds_ = 0;
};

bool isPrime(std::uint64_t v)
{
    if (v < 2)
        return false;
    for (std::uint64_t k = 2; k * k <= v; ++k)
        if (v % k == 0)
            return false;
    return true;
}

std::uint64_t number(const QLineEdit* edit)
{
    bool ok = false;
    const std::uint64_t v = edit->text().toULongLong(&ok);
    return ok ? v : 0;
}

QString readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<cannot read>");
    return QString::fromLatin1(file.readAll());
}

// Which of the window's step buttons can be pressed, as a string of their names.
QString enabledSteps()
{
    TForm_KeyGeneration* w = Form_KeyGeneration;
    QStringList on;
    const std::pair<QAbstractButton*, const char*> buttons[] = {
        {w->btPQ, "PQ"},       {w->btNPQ, "NPQ"}, {w->btPublicKey, "Public"},
        {w->btPrivateKey, "Private"}, {w->btSave, "Save"}, {w->btOK, "OK"},
        {w->btCancel, "Cancel"}};
    for (const auto& [button, name] : buttons)
        if (button->isEnabled())
            on << QLatin1String(name);
    return on.join(QLatin1Char(' '));
}

} // namespace

class TestKeyGeneration : public QObject {
    Q_OBJECT

private:
    ScriptedDraws draws_;
    QTemporaryDir dir_;

    // Generates a whole key with the given digit count through the four buttons.
    void generateKey(const QString& digits)
    {
        TForm_KeyGeneration* w = Form_KeyGeneration;
        w->eNoD->setText(digits);
        w->btPQ->click();
        w->btNPQ->click();
        w->btPublicKey->click();
        w->btPrivateKey->click();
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

    void init()
    {
        vcl::seam::reset();
        Form_KeyGeneration->btCancel->click();
        Form_FileSigning->hide();
        Form_Utama->btGenerateKey->click();
        QVERIFY(Form_KeyGeneration->isVisible());
    }

    // Must run first: no value has been generated yet.
    void typingBeforeAnyGenerationEnablesNothing()
    {
        TForm_KeyGeneration* w = Form_KeyGeneration;
        QVERIFY(w->strP.empty() && w->strPublicKey.empty());
        QTest::keyClicks(w->eP, "101");
        QTest::keyClicks(w->eQ, "103");
        QTest::keyClicks(w->ePublicKey, "7");
        QCOMPARE(enabledSteps(), QStringLiteral("PQ Cancel"));
    }

    // Each click opens the next step; the change events of the editable edits follow the
    // text once values exist.
    void enablingChainOpensStepByStep()
    {
        TForm_KeyGeneration* w = Form_KeyGeneration;
        w->eNoD->setText(QStringLiteral("5"));
        struct Step {
            const char* what;
            std::function<void()> act;
            const char* enabled;
        };
        const Step steps[] = {
            {"shown", [] {}, "PQ Cancel"},
            {"GENERATE p AND q", [w] { w->btPQ->click(); }, "PQ NPQ Cancel"},
            {"eQ emptied by hand", [w] { w->eQ->clear(); }, "PQ Cancel"},
            {"a character typed into eQ", [w] { QTest::keyClicks(w->eQ, "9"); },
             "PQ NPQ Cancel"},
            {"CALCULATE n AND (p-1)(q-1)", [w] { w->btNPQ->click(); },
             "PQ NPQ Public Cancel"},
            {"GENERATE public key", [w] { w->btPublicKey->click(); },
             "PQ NPQ Public Private Cancel"},
            {"ePublicKey emptied", [w] { w->ePublicKey->clear(); }, "PQ NPQ Public Cancel"},
            {"a character typed into ePublicKey", [w] { QTest::keyClicks(w->ePublicKey, "1"); },
             "PQ NPQ Public Private Cancel"},
            {"CALCULATE private key", [w] { w->btPrivateKey->click(); },
             "PQ NPQ Public Private Save OK Cancel"},
        };
        for (const Step& step : steps) {
            step.act();
            QVERIFY2(enabledSteps() == QLatin1String(step.enabled),
                     qPrintable(QStringLiteral("after %1: %2")
                                    .arg(QLatin1String(step.what), enabledSteps())));
        }
        QVERIFY(vcl::seam::messages().empty());
    }

    // The numbers shown form a key: p and q prime with the chosen digit count and
    // different, n = pq, (p-1)(q-1), e prime and coprime to it, e*d = 1 modulo it.
    void generatedNumbersFormAKey_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("digits");
        QTest::newRow("two digits") << "2" << 2;
        QTest::newRow("default five") << "5" << 5;
        QTest::newRow("seven digits") << "7" << 7;
        QTest::newRow("not a number gives five") << "abc" << 5;
        QTest::newRow("empty gives five") << "" << 5;
        QTest::newRow("a trailing letter gives five") << "3x" << 5;
    }
    void generatedNumbersFormAKey()
    {
        QFETCH(QString, typed);
        QFETCH(int, digits);
        TForm_KeyGeneration* w = Form_KeyGeneration;
        generateKey(typed);
        QVERIFY(vcl::seam::messages().empty());
        QCOMPARE(Form_Utama->GetNumberOfDigit(), digits);
        QCOMPARE(w->eNoD->text(), typed);
        const std::uint64_t p = number(w->eP), q = number(w->eQ);
        QCOMPARE(w->eP->text().size(), digits);
        QCOMPARE(w->eQ->text().size(), digits);
        QVERIFY(isPrime(p) && isPrime(q));
        QVERIFY(p != q);
        const std::uint64_t phi = (p - 1) * (q - 1);
        QCOMPARE(number(w->eN), p * q);
        QCOMPARE(number(w->ePQ), phi);
        const std::uint64_t e = number(w->ePublicKey), d = number(w->ePrivateKey);
        QCOMPARE(w->ePublicKey->text().size(), digits);
        QVERIFY(isPrime(e));
        QVERIFY(static_cast<unsigned __int128>(e) * d % phi == 1);
        QCOMPARE(w->strN, w->eN->text().toStdString());
        QCOMPARE(w->strPrivateKey, w->ePrivateKey->text().toStdString());
    }

    // A count that yields no usable key is refused with a message naming the range;
    // nothing is generated and nothing changes.
    void refusedDigitCountChangesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("one never yields a prime") << "1";
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-3";
        QTest::newRow("eight is too large to sign with") << "8";
        QTest::newRow("far too large") << "200";
    }
    void refusedDigitCountChangesNothing()
    {
        QFETCH(QString, typed);
        TForm_KeyGeneration* w = Form_KeyGeneration;
        generateKey(QStringLiteral("4"));
        const QString p = w->eP->text(), q = w->eQ->text(), n = w->eN->text();
        const std::string strP = w->strP, strQ = w->strQ;
        const QString before = enabledSteps();
        w->eNoD->setText(typed);
        w->btPQ->click();
        QCOMPARE(vcl::seam::messages().size(), std::size_t(1));
        const QString message = vcl::seam::messages().front();
        QVERIFY2(message.contains(QLatin1String("2")) && message.contains(QLatin1String("7")),
                 qPrintable(message));
        QCOMPARE(w->eP->text(), p);
        QCOMPARE(w->eQ->text(), q);
        QCOMPARE(w->eN->text(), n);
        QCOMPARE(w->strP, strP);
        QCOMPARE(w->strQ, strQ);
        QCOMPARE(Form_Utama->GetNumberOfDigit(), 4);
        QCOMPARE(enabledSteps(), before);
    }

    // CALCULATE works on the generated p and q, not on what is typed over them.
    void calculationIgnoresTypedNumbers()
    {
        TForm_KeyGeneration* w = Form_KeyGeneration;
        w->eNoD->setText(QStringLiteral("3"));
        w->btPQ->click();
        const std::uint64_t p = number(w->eP), q = number(w->eQ);
        w->eP->setText(QStringLiteral("101"));
        w->btNPQ->click();
        QCOMPARE(number(w->eN), p * q);
    }

    // A second GENERATE p AND q after a whole key changes p and q only; SAVE KEY and OK
    // stay enabled and work on the earlier, consistent key.
    void secondGenerationKeepsTheFinishedKey()
    {
        TForm_KeyGeneration* w = Form_KeyGeneration;
        generateKey(QStringLiteral("5"));
        const QString p = w->eP->text(), n = w->eN->text(), phi = w->ePQ->text(),
                      e = w->ePublicKey->text(), d = w->ePrivateKey->text();
        w->btPQ->click();
        QVERIFY(w->eP->text() != p);
        QCOMPARE(w->eN->text(), n);
        QCOMPARE(w->ePQ->text(), phi);
        QCOMPARE(w->ePublicKey->text(), e);
        QCOMPARE(w->ePrivateKey->text(), d);
        QVERIFY(w->btSave->isEnabled() && w->btOK->isEnabled());

        const QString path = dir_.filePath(QStringLiteral("old.dsk"));
        vcl::seam::setNextAnswer(vcl::seam::Answer{path, 1});
        w->btSave->click();
        QCOMPARE(readAll(path), QStringLiteral("KEY DATA FILE\r\n--------------------------\r\n\r\n"
                                               "Public Key = %1\r\nPrivate Key = %2\r\nn = %3")
                                    .arg(e, d, n));
    }

    // OK hides the window, empties the six number edits, keeps eNoD, and hands d and n
    // to the signing window only while that window is visible.
    void okHandsTheKeyToAVisibleSigningWindow_data()
    {
        QTest::addColumn<bool>("signingVisible");
        QTest::newRow("signing window open") << true;
        QTest::newRow("signing window closed") << false;
    }
    void okHandsTheKeyToAVisibleSigningWindow()
    {
        QFETCH(bool, signingVisible);
        TForm_KeyGeneration* w = Form_KeyGeneration;
        TForm_FileSigning* s = Form_FileSigning;
        s->ePrivateKey->clear();
        s->eN->clear();
        s->setVisible(signingVisible);
        generateKey(QStringLiteral("6"));
        const QString d = w->ePrivateKey->text(), n = w->eN->text();
        Form_Utama->StatusBar->setPanelText(0, QStringLiteral("Generating Key"));
        w->btOK->click();

        QVERIFY(!w->isVisible());
        for (QLineEdit* edit : {w->eP, w->eQ, w->eN, w->ePQ, w->ePublicKey, w->ePrivateKey})
            QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
        QCOMPARE(w->eNoD->text(), QStringLiteral("6"));
        QCOMPARE(enabledSteps(), QStringLiteral("PQ Cancel"));
        QCOMPARE(Form_Utama->StatusBar->panelText(0), QString());
        QCOMPARE(Form_Utama->StatusBar->panelText(1), QStringLiteral("Generated"));
        QCOMPARE(s->ePrivateKey->text(), signingVisible ? d : QString());
        QCOMPARE(s->eN->text(), signingVisible ? n : QString());
        QCOMPARE(s->btSign->isEnabled(), signingVisible);
        s->hide();
    }

    // CANCEL empties the same edits, keeps eNoD and the members, and names the opened file.
    void cancelEmptiesEditsAndNamesTheOpenedFile()
    {
        TForm_KeyGeneration* w = Form_KeyGeneration;
        generateKey(QStringLiteral("3"));
        const std::string d = w->strPrivateKey;
        Form_Utama->OpenDialog->fileName = QStringLiteral("/data/letter.txt");
        w->btCancel->click();
        QVERIFY(!w->isVisible());
        for (QLineEdit* edit : {w->eP, w->eQ, w->eN, w->ePQ, w->ePublicKey, w->ePrivateKey})
            QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
        QCOMPARE(w->eNoD->text(), QStringLiteral("3"));
        QCOMPARE(w->strPrivateKey, d);
        QCOMPARE(enabledSteps(), QStringLiteral("PQ Cancel"));
        QCOMPARE(Form_Utama->StatusBar->panelText(0),
                 QStringLiteral("Opened File : /data/letter.txt"));
        QCOMPARE(Form_Utama->StatusBar->panelText(1), QString());
        Form_Utama->OpenDialog->fileName.clear();
    }

    // SAVE KEY: the extension of the chosen filter is appended unless the name already
    // ends in it (case-sensitively); the file is exactly the key data text.
    void saveKeyWritesTheKeyDataFile_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension, .dsk filter") << "a" << 1 << "a.dsk";
        QTest::newRow(".dsk kept") << "b.dsk" << 1 << "b.dsk";
        QTest::newRow("upper case gets .dsk") << "c.DSK" << 1 << "c.DSK.dsk";
        QTest::newRow(".txt under the .dsk filter") << "d.txt" << 1 << "d.txt.dsk";
        QTest::newRow("no extension, .txt filter") << "e" << 2 << "e.txt";
        QTest::newRow(".txt kept") << "f.txt" << 2 << "f.txt";
        QTest::newRow(".dsk under the .txt filter") << "g.dsk" << 2 << "g.dsk.txt";
        QTest::newRow("all files: as typed") << "h" << 3 << "h";
        QTest::newRow("an existing file is replaced") << "existing.dsk" << 1 << "existing.dsk";
    }
    void saveKeyWritesTheKeyDataFile()
    {
        QFETCH(QString, typed);
        QFETCH(int, filterIndex);
        QFETCH(QString, written);
        TForm_KeyGeneration* w = Form_KeyGeneration;
        {
            QFile existing(dir_.filePath(QStringLiteral("existing.dsk")));
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write(QByteArray(500, 'x'));
        }
        generateKey(QStringLiteral("5"));
        const QString e = w->ePublicKey->text(), d = w->ePrivateKey->text(), n = w->eN->text();
        const QString before = enabledSteps();
        vcl::seam::setNextAnswer(vcl::seam::Answer{dir_.filePath(typed), filterIndex});
        w->btSave->click();

        QVERIFY(vcl::seam::messages().empty());
        QCOMPARE(vcl::seam::dialogRuns().size(), std::size_t(1));
        const vcl::seam::DialogRun& run = vcl::seam::dialogRuns().front();
        QCOMPARE(run.title, QStringLiteral("Save Key Data"));
        QCOMPARE(run.filter, QStringLiteral("Digital Signature Key (*.dsk)|*.dsk|Text File "
                                            "(*.txt)|*.txt|All File (*.*)|*.*"));
        const QString text = readAll(dir_.filePath(written));
        QCOMPARE(text, QStringLiteral("KEY DATA FILE\r\n--------------------------\r\n\r\n"
                                      "Public Key = %1\r\nPrivate Key = %2\r\nn = %3")
                           .arg(e, d, n));
        QCOMPARE(text.size(), 80 + e.size() + d.size() + n.size());
        if (written != typed)
            QVERIFY(!QFile::exists(dir_.filePath(typed)));
        // Saving changes nothing in the window.
        QCOMPARE(enabledSteps(), before);
        QCOMPARE(w->ePrivateKey->text(), d);
    }

    // A save that cannot be done says which file and why; an existing file survives it,
    // and a cancelled dialog writes nothing.
    void saveKeyFailureKeepsWhatWasThere()
    {
        TForm_KeyGeneration* w = Form_KeyGeneration;
        generateKey(QStringLiteral("4"));

        const QString missingDir = dir_.filePath(QStringLiteral("no-such-folder/key.dsk"));
        vcl::seam::setNextAnswer(vcl::seam::Answer{missingDir, 1});
        w->btSave->click();
        QCOMPARE(vcl::seam::messages().size(), std::size_t(1));
        QVERIFY2(vcl::seam::messages().back().contains(missingDir),
                 qPrintable(vcl::seam::messages().back()));
        QVERIFY(!QFile::exists(missingDir));

        // A folder standing where the file should go cannot be replaced by it.
        const QString folder = dir_.filePath(QStringLiteral("taken.dsk"));
        QVERIFY(QDir().mkpath(folder));
        vcl::seam::setNextAnswer(vcl::seam::Answer{folder, 1});
        w->btSave->click();
        QCOMPARE(vcl::seam::messages().size(), std::size_t(2));
        QVERIFY2(vcl::seam::messages().back().contains(folder),
                 qPrintable(vcl::seam::messages().back()));
        QVERIFY(QFileInfo(folder).isDir());

        const QString cancelled = dir_.filePath(QStringLiteral("cancelled.dsk"));
        vcl::seam::setNextAnswer(std::nullopt);
        w->btSave->click();
        QVERIFY(!QFile::exists(cancelled));
        QCOMPARE(vcl::seam::messages().size(), std::size_t(2));
        QVERIFY(w->btSave->isEnabled());
    }
};

QTEST_MAIN(TestKeyGeneration)
#include "tst_keygeneration.moc"
