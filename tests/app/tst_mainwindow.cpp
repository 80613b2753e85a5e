// The main window driven through its real widgets: the command and status tables, Open,
// Close, Save, Verify, both extractions, drops, and what happens when files fail.
#include "app/FileIo.h"
#include "app/Forms.h"
#include "app/UnitAbout.h"
#include "app/UnitUtama.h"
#include "app/Vcl.h"
#include "keys/UnitKeyGeneration.h"
#include "signing/UnitSigning.h"
#include "signing/UnitSigningResult.h"
#include "verification/UnitVerification.h"

#include <QLayout>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A key small enough to check by hand: p = 61, q = 53, e = 17.
constexpr const char* kD = "2753";
// 3233 = 61 × 53 and φ = 60 × 52 = 3120. 17 × 2753 = 46801 = 15 × 3120 + 1, so kD is the inverse
// of e = 17.
constexpr const char* kN = "3233";

// A valid token with signature "123!456", an LF, then a document with one CR LF line and one LF
// line.
const QByteArray kSigned = "<ds>123!456</ds>\nHello\r\nWorld\n"_ba;
// Has no token, so Verify and both extractions refuse it.
const QByteArray kPlain = "just text\n"_ba;

} // namespace

// All tests drive the one shared set of forms made by createForms. init brings the main window
// back to its start-up state, and the data-driven slots replay command sequences through the real
// widgets.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void startsWithOnlyOpenGenerateKeyExitAndHelp();
    void commandsAndStatusFollowEachEvent_data();
    void commandsAndStatusFollowEachEvent();
    void openShowsTheFileAsText_data();
    void openShowsTheFileAsText();
    void cancelledOpenClearsTheMemoAndKeepsTheRest();
    void fileThatCannotBeReadChangesNothing_data();
    void fileThatCannotBeReadChangesNothing();
    void vanishedFileChangesNothing_data();
    void vanishedFileChangesNothing();
    void firstTokenDecidesValidity_data();
    void firstTokenDecidesValidity();
    void extractDocumentDropsOneCharacterAfterTheToken_data();
    void extractDocumentDropsOneCharacterAfterTheToken();
    void saveAppendsTheFilterExtension_data();
    void saveAppendsTheFilterExtension();
    void saveWritesSignedDocumentByteForByte();
    void saveWritesExtractedTextWithCrLf();
    void saveInStateTwoWritesTheLastSignedDocumentAlone();
    void saveWithNoSigningWritesAnEmptyFile();
    void failedSaveKeepsTheOldFileAndSaysWhy();
    void signCommandFillsTheSigningWindow();
    void signingStoresTheResultThatSaveWrites();
    void generateKeyClearsSixFieldsAndKeepsDigits();
    void verifyFillsTheVerificationWindow();
    void verifyOnPlainFileClearsFieldsWithoutShowingWindow();
    void droppedFileOpensWhileOpenIsEnabled();
    void storeResultKeepsEveryByteOfTheLastCall();
    void fileLengthLeavesThePositionAlone();
    void exitAndClosingTheWindowEndTheProgram();

private:
    QString path(const QString& name) const { return dir.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;
    // Queues the next file dialog's result: a path inside the test folder and the filter index it
    // ends on.
    void answer(const QString& name, int filterIndex = 0);
    void open(const QString& name);
    void runStep(const QString& step);
    void expectCommands(const QString& flags);
    QString panel(int i) const { return Form_Utama->StatusBar->panelText(i); }
    // The memo's text as bytes, so CR LF and NUL handling can be compared byte for byte.
    QByteArray memo() const { return QByteArray::fromStdString(Form_Utama->memoFile->text()); }
    // A signed result held as the signing window leaves it, through the main window's
    // own member functions.
    void holdSignedResult(std::string_view document, std::string_view signature);

    // Lives for the whole run. signed.dsf and plain.txt are written once in initTestCase and
    // reused by many tests.
    QTemporaryDir dir;
};

void TestMainWindow::initTestCase()
{
    QVERIFY(dir.isValid());
    vcl::seam::enableScripting();
    vcl::Application::instance().title = u"Korvel"_s;
    // Points help at a path under the test folder, so the Help rows do not depend on the shipped
    // file.
    vcl::Application::instance().helpFile = path(u"Help/APPHELP.HLP"_s);
    createForms();
    write(u"signed.dsf"_s, kSigned);
    write(u"plain.txt"_s, kPlain);
}

// Back to the start-up state: Close does most of it.
void TestMainWindow::init()
{
    for (QWidget* w : {static_cast<QWidget*>(Form_FileSigning), static_cast<QWidget*>(Form_FileVerification),
                       static_cast<QWidget*>(Form_KeyGeneration), static_cast<QWidget*>(Form_SigningResult)})
        w->hide();
    // The handler is called directly because Close may be disabled here, and a click on a disabled
    // button does nothing.
    Form_Utama->btCloseClick();
    // Close keeps State (see the row "after signing, Close keeps State"), so State is set back to
    // 2 explicitly.
    Form_Utama->SetState(2);
    Form_Utama->StatusBar->setPanelText(0, QString());
    Form_Utama->StatusBar->setPanelText(1, QString());
    // Save dialogs start on the index the last run ended on. Without this, one test's filter index
    // would carry into the next.
    Form_Utama->SaveDialog->filterIndex = 1;
    // Reset comes last, so dialogs and messages caused by the Close above are not counted by the
    // test.
    vcl::seam::reset();
}

void TestMainWindow::write(const QString& name, const QByteArray& bytes) const
{
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The byte count is compared to catch a short write.
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestMainWindow::read(const QString& name) const
{
    QFile file(path(name));
    // The marker tells a missing file apart from an empty one, which
    // saveWithNoSigningWritesAnEmptyFile expects.
    if (!file.open(QIODevice::ReadOnly)) return "<missing>"_ba;
    return file.readAll();
}

void TestMainWindow::answer(const QString& name, int filterIndex)
{
    vcl::seam::setNextAnswer(vcl::seam::Answer{path(name), filterIndex});
}

void TestMainWindow::open(const QString& name)
{
    answer(name);
    Form_Utama->btOpen->click();
}

void TestMainWindow::holdSignedResult(std::string_view document, std::string_view signature)
{
    // The signing path leaves FileSize 128 larger than the document (see
    // signingStoresTheResultThatSaveWrites), so the same sum is used here.
    Form_Utama->SetFileSize(static_cast<std::int32_t>(document.size()) + 128);
    Form_Utama->StoreResult(static_cast<std::int32_t>(document.size()), document, signature);
    // State 1 with both Save controls on matches the commands after signing, "01110000".
    Form_Utama->SetState(1);
    Form_Utama->btSave->setEnabled(true);
    Form_Utama->SaveFile->setEnabled(true);
}

// A step names a control and the dialog answer it meets: "btOpen:signed.dsf" clicks
// btOpen with signed.dsf chosen, "btSave:cancel" cancels the dialog, "Signing.btCancel"
// clicks a control of the signing window; a menu item is triggered. "signing-done"
// signs with the test key in the signing window.
void TestMainWindow::runStep(const QString& step)
{
    if (step == u"signing-done"_s) {
        Form_FileSigning->ePrivateKey->setText(QString::fromLatin1(kD));
        Form_FileSigning->eN->setText(QString::fromLatin1(kN));
        // Checked before the click, because clicking a disabled button does nothing and the step
        // would seem to pass.
        QVERIFY(Form_FileSigning->btSign->isEnabled());
        Form_FileSigning->btSign->click();
        return;
    }
    QString target = step;
    // "btSave:cancel" gives target btSave and queues a cancelled dialog. "btOpen:signed.dsf"
    // queues signed.dsf with filter 0.
    if (const qsizetype colon = step.indexOf(u':'); colon >= 0) {
        target = step.left(colon);
        const QString chosen = step.mid(colon + 1);
        if (chosen == u"cancel"_s)
            vcl::seam::setNextAnswer(std::nullopt);
        else
            answer(chosen);
    }
    QObject* window = Form_Utama;
    const std::pair<const char*, QObject*> windows[] = {
        {"Signing.", Form_FileSigning}, {"Verification.", Form_FileVerification}, {"KeyGeneration.", Form_KeyGeneration}};
    // "Signing.btCancel" moves the search to the signing window and leaves target "btCancel".
    for (const auto& [prefix, form] : windows) {
        if (target.startsWith(QLatin1String(prefix))) {
            window = form;
            target = target.mid(qsizetype(std::strlen(prefix)));
        }
    }
    // Buttons and menu actions have distinct names, for example btSigning and Sign, so a button is
    // tried first and then an action.
    if (auto* button = window->findChild<QAbstractButton*>(target)) {
        button->click();
    } else if (auto* item = window->findChild<QAction*>(target)) {
        item->trigger();
    } else {
        // QFAIL returns only from runStep, which is why the caller checks currentTestFailed after
        // each step.
        QFAIL(qPrintable(u"no control "_s + target));
    }
}

// flags: Open, Save button, Save menu item, Close, Sign, Verify, Extract Document, Extract
// Signature; '1' enabled. Apart from Save, a command's button and menu item agree.
void TestMainWindow::expectCommands(const QString& flags)
{
    TForm_Utama* w = Form_Utama;
    // After opening a file this reads "10011111": Open on, both Save controls off, and Close,
    // Sign, Verify and both extractions on.
    const QString actual = QString::fromLatin1("%1%2%3%4%5%6%7%8")
                               .arg(int(w->btOpen->isEnabled()))
                               .arg(int(w->btSave->isEnabled()))
                               .arg(int(w->SaveFile->isEnabled()))
                               .arg(int(w->btClose->isEnabled()))
                               .arg(int(w->btSigning->isEnabled()))
                               .arg(int(w->btVerify->isEnabled()))
                               .arg(int(w->btExtractDoc->isEnabled()))
                               .arg(int(w->btExtractSign->isEnabled()));
    QCOMPARE(actual, flags);
    const std::pair<QAbstractButton*, QAction*> pairs[] = {
        {w->btOpen, w->OpenFile}, {w->btClose, w->CloseFile}, {w->btSigning, w->Sign},
        {w->btVerify, w->Verify}, {w->btExtractDoc, w->ExtractDocument}, {w->btExtractSign, w->ExtractSignature}};
    // The Save button and its menu item are left out here because they can differ (see the
    // extraction rows).
    for (const auto& [button, item] : pairs) QCOMPARE(item->isEnabled(), button->isEnabled());
    // Generate Key, Exit and Help stay enabled in every state.
    for (QAbstractButton* always : {static_cast<QAbstractButton*>(w->btGenerateKey), static_cast<QAbstractButton*>(w->btExit),
                                    static_cast<QAbstractButton*>(w->btHelp)})
        QVERIFY(always->isEnabled());
    for (QAction* always : {w->GenerateKey, w->Exit, w->About, w->XXXXHelp}) QVERIFY(always->isEnabled());
}

// ---------------------------------------------------------------------------------------

void TestMainWindow::startsWithOnlyOpenGenerateKeyExitAndHelp()
{
    // A window as start-up makes it, beside the one the other tests drive.
    TForm_Utama fresh;
    QCOMPARE(fresh.State, 2);
    QCOMPARE(fresh.FileSize, 0);
    QCOMPARE(fresh.ResultSize, 0);
    QCOMPARE(fresh.windowTitle(), u"Korvel"_s);
    QCOMPARE(fresh.StatusBar->panelText(0), QString());
    QCOMPARE(fresh.StatusBar->panelText(1), QString());
    QCOMPARE(fresh.lbFile->text(), u"Opened File :"_s);
    QVERIFY(fresh.memoFile->isReadOnly());
    QVERIFY(fresh.openedFileName().isEmpty());

    struct Expected {
        const char* button;
        const char* hint;
        bool enabled;
    };
    const Expected buttons[] = {
        {"btOpen", "Open Source File", true},   {"btClose", "Close Opened File", false},
        {"btSave", "Save As Result File", false}, {"btGenerateKey", "Generate Key", true},
        {"btSigning", "Signing File", false},   {"btVerify", "Verifying File", false},
        {"btExtractDoc", "Extract Document", false}, {"btExtractSign", "Extract Signature", false},
        {"btExit", "Exit", true},               {"btHelp", "Help", true}};
    // Ten buttons in the table and ten in the panel, so no extra button can hide in the panel.
    QCOMPARE(fresh.gbPanel->findChildren<vcl::SpeedButton*>().size(), qsizetype(std::size(buttons)));
    int previous = -1;
    for (const Expected& e : buttons) {
        auto* button = fresh.findChild<vcl::SpeedButton*>(QLatin1String(e.button));
        QVERIFY2(button, e.button);
        QCOMPARE(button->toolTip(), QLatin1String(e.hint));
        QCOMPARE(button->isEnabled(), e.enabled);
        QVERIFY(button->text().isEmpty());
        QVERIFY(!button->icon().isNull());
        // Left to right in this order.
        const int place = fresh.gbPanel->layout()->indexOf(button);
        QVERIFY2(place > previous, e.button);
        previous = place;
    }

    struct Item {
        const char* menu;
        const char* menuCaption;
        const char* item;
        const char* caption;
        bool enabled;
    };
    const Item items[] = {
        {"Arsip1", "File", "OpenFile", "Open Source File", true},
        {"Arsip1", "File", "SaveFile", "Save As Result File", false},
        {"Arsip1", "File", "CloseFile", "Close Opened File", false},
        {"Arsip1", "File", "Exit", "Exit", true},
        {"TandaTangan1", "Signature", "Sign", "Signing File", false},
        {"TandaTangan1", "Signature", "Verify", "Verifying File", false},
        {"TandaTangan1", "Signature", "ExtractDocument", "Extract Document", false},
        {"TandaTangan1", "Signature", "ExtractSignature", "Extract Signature", false},
        {"Kunci1", "Key", "GenerateKey", "Generate Key", true},
        {"Help1", "Help", "About", "About", true},
        {"Help1", "Help", "XXXXHelp", "Korvel Help", true}};
    for (const Item& e : items) {
        auto* menu = fresh.findChild<QMenu*>(QLatin1String(e.menu));
        QVERIFY2(menu, e.menu);
        QCOMPARE(menu->title(), QLatin1String(e.menuCaption));
        auto* item = menu->findChild<QAction*>(QLatin1String(e.item));
        // The action must be a child of the menu and also appear in the menu's action list.
        QVERIFY2(item && menu->actions().contains(item), e.item);
        QCOMPARE(item->text(), QLatin1String(e.caption));
        QCOMPARE(item->isEnabled(), e.enabled);
    }

    // Client area 599 x 535 below the menu bar, fixed.
    QCOMPARE(fresh.width(), 599);
    // The menu bar's height is taken off, leaving the 535-pixel client area.
    QCOMPARE(fresh.height() - fresh.menuBar()->sizeHint().height(), 535);
    QCOMPARE(fresh.minimumSize(), fresh.maximumSize());
}

void TestMainWindow::commandsAndStatusFollowEachEvent_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("commands"); // see expectCommands
    QTest::addColumn<QString>("panel0");   // %1 stands for the folder of the test files
    QTest::addColumn<QString>("panel1");
    // The number of message boxes the whole sequence raised.
    QTest::addColumn<int>("messages");

    const QString openedSigned = u"Opened File : %1/signed.dsf"_s;
    const QString openedPlain = u"Opened File : %1/plain.txt"_s;

    QTest::newRow("Open, file read") << QStringList{u"btOpen:signed.dsf"_s} << 2 << u"10011111"_s << openedSigned << QString() << 0;
    QTest::newRow("Open by menu item") << QStringList{u"OpenFile:plain.txt"_s} << 2 << u"10011111"_s << openedPlain << QString() << 0;
    // Cancelling with no file open leaves the start-up commands.
    QTest::newRow("Open cancelled before any file") << QStringList{u"btOpen:cancel"_s} << 2 << u"10000000"_s << QString() << QString() << 0;
    // A later cancel keeps the commands of the open file, although the memo is cleared (see
    // cancelledOpenClearsTheMemoAndKeepsTheRest).
    QTest::newRow("Open cancelled after a file")
        << QStringList{u"btOpen:signed.dsf"_s, u"btOpen:cancel"_s} << 2 << u"10011111"_s << openedSigned << QString() << 0;
    QTest::newRow("Close") << QStringList{u"btOpen:signed.dsf"_s, u"btClose"_s} << 2 << u"10000000"_s << u"Reset"_s << QString() << 0;
    QTest::newRow("Close by menu item")
        << QStringList{u"btOpen:signed.dsf"_s, u"CloseFile"_s} << 2 << u"10000000"_s << u"Reset"_s << QString() << 0;
    // While the signing window is up, only Close is enabled.
    QTest::newRow("Sign command")
        << QStringList{u"btOpen:signed.dsf"_s, u"btSigning"_s} << 2 << u"00010000"_s << u"Signing Document"_s << QString() << 0;
    QTest::newRow("Sign by menu item")
        << QStringList{u"btOpen:signed.dsf"_s, u"Sign"_s} << 2 << u"00010000"_s << u"Signing Document"_s << QString() << 0;
    // Signing leaves State 1 with Save button, Save item and Close on, clears panel 0, and writes
    // "Signed" into panel 1.
    QTest::newRow("signing done")
        << QStringList{u"btOpen:plain.txt"_s, u"btSigning"_s, u"signing-done"_s} << 1 << u"01110000"_s << QString()
        << u"Signed"_s << 0;
    // Open stays off after signing, so the queued answer is never used and nothing changes.
    QTest::newRow("after signing, Open is off until Close")
        << QStringList{u"btOpen:plain.txt"_s, u"btSigning"_s, u"signing-done"_s, u"btOpen:signed.dsf"_s} << 1
        << u"01110000"_s << QString() << u"Signed"_s << 0;
    QTest::newRow("after signing, Close keeps State")
        << QStringList{u"btOpen:plain.txt"_s, u"btSigning"_s, u"signing-done"_s, u"btClose"_s} << 1 << u"10000000"_s
        << u"Reset"_s << QString() << 0;
    // Cancelling the signing window brings back the opened file's commands and status.
    QTest::newRow("signing CANCEL")
        << QStringList{u"btOpen:signed.dsf"_s, u"btSigning"_s, u"Signing.btCancel"_s} << 2 << u"10011111"_s
        << openedSigned << QString() << 0;
    QTest::newRow("Verify, valid")
        << QStringList{u"btOpen:signed.dsf"_s, u"btVerify"_s} << 2 << u"00010000"_s << u"Verifying Document"_s << QString() << 0;
    QTest::newRow("Verify by menu item")
        << QStringList{u"btOpen:signed.dsf"_s, u"Verify"_s} << 2 << u"00010000"_s << u"Verifying Document"_s << QString() << 0;
    // One message, with State, commands and status as they were.
    QTest::newRow("Verify, not a signed document")
        << QStringList{u"btOpen:plain.txt"_s, u"btVerify"_s} << 2 << u"10011111"_s << openedPlain << QString() << 1;
    QTest::newRow("verification CANCEL")
        << QStringList{u"btOpen:signed.dsf"_s, u"btVerify"_s, u"Verification.btCancel"_s} << 2 << u"10011111"_s
        << openedSigned << QString() << 0;
    // Extraction gives State 7 and turns the Save button on while the Save menu item stays off, so
    // the two controls differ.
    QTest::newRow("Extract Document, valid")
        << QStringList{u"btOpen:signed.dsf"_s, u"btExtractDoc"_s} << 7 << u"01010000"_s << u"Extracting Document"_s
        << QString() << 0;
    QTest::newRow("Extract Document by menu item")
        << QStringList{u"btOpen:signed.dsf"_s, u"ExtractDocument"_s} << 7 << u"01010000"_s
        << u"Extracting Document"_s << QString() << 0;
    QTest::newRow("Extract Signature, valid")
        << QStringList{u"btOpen:signed.dsf"_s, u"btExtractSign"_s} << 7 << u"01010000"_s
        << u"Extracting Signature"_s << QString() << 0;
    QTest::newRow("Extract Signature by menu item")
        << QStringList{u"btOpen:signed.dsf"_s, u"ExtractSignature"_s} << 7 << u"01010000"_s
        << u"Extracting Signature"_s << QString() << 0;
    // Two messages, one for each extraction tried.
    QTest::newRow("Extract, not a signed document")
        << QStringList{u"btOpen:plain.txt"_s, u"btExtractDoc"_s, u"btExtractSign"_s} << 2 << u"10011111"_s
        << openedPlain << QString() << 2;
    // A cancelled Save turns Save off just as a written one does.
    QTest::newRow("Save, dialog cancelled")
        << QStringList{u"btOpen:signed.dsf"_s, u"btExtractSign"_s, u"btSave:cancel"_s} << 7 << u"00010000"_s
        << u"Extracting Signature"_s << QString() << 0;
    // The result filter at index 1 appends .txt, but panel 0 names the file as chosen, "out".
    QTest::newRow("Save, written")
        << QStringList{u"btOpen:signed.dsf"_s, u"btExtractSign"_s, u"btSave:out"_s} << 7 << u"00010000"_s
        << u"Saved File : %1/out"_s << QString() << 0;
    QTest::newRow("Save by menu item after signing")
        << QStringList{u"btOpen:plain.txt"_s, u"btSigning"_s, u"signing-done"_s, u"SaveFile:out"_s} << 1
        << u"00010000"_s << u"Saved File : %1/out"_s << QString() << 0;
    // Open turns Sign and the rest back on but leaves the Save button enabled from the extraction.
    QTest::newRow("Open while Save is on sets State 2 and keeps Save")
        << QStringList{u"btOpen:signed.dsf"_s, u"btExtractDoc"_s, u"Signing.btCancel"_s, u"btOpen:plain.txt"_s} << 2
        << u"11011111"_s << openedPlain << QString() << 0;
    // Generate Key changes only panel 0 and leaves the file commands as they were.
    QTest::newRow("Generate Key")
        << QStringList{u"btOpen:signed.dsf"_s, u"btGenerateKey"_s} << 2 << u"10011111"_s << u"Generating Key"_s << QString() << 0;
    QTest::newRow("Generate Key by menu item")
        << QStringList{u"GenerateKey"_s} << 2 << u"10000000"_s << u"Generating Key"_s << QString() << 0;
    QTest::newRow("key generation CANCEL")
        << QStringList{u"btOpen:signed.dsf"_s, u"btGenerateKey"_s, u"KeyGeneration.btCancel"_s} << 2
        << u"10011111"_s << openedSigned << QString() << 0;
    QTest::newRow("Help button")
        << QStringList{u"btOpen:signed.dsf"_s, u"btHelp"_s} << 2 << u"10011111"_s << u"Help"_s << QString() << 0;
    // Unlike the Help button, the menu item leaves panel 0 alone.
    QTest::newRow("Help menu item leaves the status bar")
        << QStringList{u"btOpen:signed.dsf"_s, u"XXXXHelp"_s} << 2 << u"10011111"_s << openedSigned << QString() << 0;
    QTest::newRow("About leaves the status bar")
        << QStringList{u"btOpen:signed.dsf"_s, u"About"_s} << 2 << u"10011111"_s << openedSigned << QString() << 0;
}

void TestMainWindow::commandsAndStatusFollowEachEvent()
{
    QFETCH(QStringList, steps);
    QFETCH(int, state);
    QFETCH(QString, commands);
    QFETCH(QString, panel0);
    QFETCH(QString, panel1);
    QFETCH(int, messages);

    for (const QString& step : steps) {
        runStep(step);
        // Stops at the first failed step, so later steps do not pile up further failures on a
        // broken state.
        if (QTest::currentTestFailed()) return;
    }
    QCOMPARE(vcl::seam::messages().size(), std::size_t(messages));
    QCOMPARE(Form_Utama->State, state);
    expectCommands(commands);
    // %1 is replaced by the test folder's path.
    QCOMPARE(panel(0), panel0.contains(u"%1"_s) ? panel0.arg(dir.path()) : panel0);
    QCOMPARE(panel(1), panel1);
}

// ---------------------------------------------------------------------------------------

void TestMainWindow::openShowsTheFileAsText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("empty file") << QByteArray() << QByteArray();
    // Each lone LF is shown as CR LF in the memo.
    QTest::newRow("lone LF") << "one\ntwo\n"_ba << "one\r\ntwo\r\n"_ba;
    // The memo stops at the NUL, but FileSize counts all 5 bytes.
    QTest::newRow("NUL byte ends the text") << QByteArray("ab\0cd", 5) << "ab"_ba;
    QTest::newRow("signed document") << kSigned << "<ds>123!456</ds>\r\nHello\r\nWorld\r\n"_ba;
}

void TestMainWindow::openShowsTheFileAsText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, text);
    write(u"shown"_s, bytes);
    // Seeded text proves that Open replaces the memo.
    Form_Utama->memoFile->setText("left over");
    open(u"shown"_s);
    QCOMPARE(memo(), text);
    QCOMPARE(Form_Utama->FileSize, std::int32_t(bytes.size())); // the whole length, NUL or not
    QCOMPARE(Form_Utama->openedFileName(), path(u"shown"_s));
    QCOMPARE(vcl::seam::dialogRuns().back().title, u"Open Source File"_s);
    // Ten description|pattern pairs, separated by '|'.
    QCOMPARE(vcl::seam::dialogRuns().back().filter,
             u"Digital Signature File (*.dsf)|*.dsf|Text File (*.txt)|*.txt|Word File (*.doc)|*.doc|"
             "Pascal File (*.pas)|*.pas|C File (*.c)|*.c|C++ File (*.cpp)|*.cpp|PDF File (*.pdf)|*.pdf|"
             "JPEG File (*.jpg)|*.jpg|BMP File (*.bmp)|*.bmp|All File (*.*)|*.*"_s);
    expectCommands(u"10011111"_s);
    QVERIFY(vcl::seam::messages().empty());
}

void TestMainWindow::cancelledOpenClearsTheMemoAndKeepsTheRest()
{
    open(u"signed.dsf"_s);
    Form_Utama->lbFile->setText(u"Signing Result (Document + Signature) :"_s);
    // State 7 and a changed label show that a cancelled Open resets State to 2 and leaves the
    // label alone.
    Form_Utama->SetState(7);
    // An empty answer stands for a cancelled dialog.
    vcl::seam::setNextAnswer(std::nullopt);
    Form_Utama->btOpen->click();
    QVERIFY(memo().isEmpty());
    QCOMPARE(Form_Utama->State, 2);
    // FileSize and the file name still describe the file opened before.
    QCOMPARE(Form_Utama->FileSize, std::int32_t(kSigned.size()));
    QCOMPARE(Form_Utama->openedFileName(), path(u"signed.dsf"_s));
    QCOMPARE(Form_Utama->lbFile->text(), u"Signing Result (Document + Signature) :"_s);
    // Close puts the label back.
    Form_Utama->btClose->click();
    QCOMPARE(Form_Utama->lbFile->text(), u"Opened File :"_s);
}

// A file that cannot be read is refused with a message naming it, and nothing changes.
void TestMainWindow::fileThatCannotBeReadChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason"); // a piece of the message

    QTest::newRow("missing") << u"no such file"_s << u"No such file"_s;
    QTest::newRow("a folder") << u"folder"_s << u"Is a directory"_s;
    // 1 << 31 = 2147483648, one more than the largest std::int32_t, so its length cannot be held
    // in FileSize.
    QTest::newRow("2 GiB") << u"huge"_s << u"too large"_s;
}

void TestMainWindow::fileThatCannotBeReadChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QVERIFY(QDir(dir.path()).mkpath(u"folder"_s));
    {
        // Sparse: it takes no room on disk.
        QFile huge(path(u"huge"_s));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(qint64(1) << 31));
    }

    open(u"signed.dsf"_s);
    const QByteArray before = memo();
    // Reset after the good Open, so only the failing Open's message is counted.
    vcl::seam::reset();
    open(name);
    QCOMPARE(vcl::seam::messages().size(), std::size_t(1));
    const QString message = vcl::seam::messages().front();
    QVERIFY2(message.contains(path(name)) && message.contains(reason), qPrintable(message));
    QCOMPARE(memo(), before);
    QCOMPARE(Form_Utama->FileSize, std::int32_t(kSigned.size()));
    QCOMPARE(Form_Utama->openedFileName(), path(u"signed.dsf"_s));
    QCOMPARE(panel(0), u"Opened File : "_s + path(u"signed.dsf"_s));
    expectCommands(u"10011111"_s);
    QFile::remove(path(u"huge"_s));
}

// The opened file has gone by the time a command reads it again.
void TestMainWindow::vanishedFileChangesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Verify") << u"btVerify"_s;
    QTest::newRow("Extract Document") << u"btExtractDoc"_s;
    QTest::newRow("Extract Signature") << u"btExtractSign"_s;
}

void TestMainWindow::vanishedFileChangesNothing()
{
    QFETCH(QString, command);
    write(u"gone.dsf"_s, kSigned);
    open(u"gone.dsf"_s);
    // The file is removed after Open, so the command's second read finds it missing.
    QVERIFY(QFile::remove(path(u"gone.dsf"_s)));
    const QByteArray before = memo();
    runStep(command);
    QCOMPARE(vcl::seam::messages().size(), std::size_t(1));
    QVERIFY2(vcl::seam::messages().front().contains(path(u"gone.dsf"_s)), qPrintable(vcl::seam::messages().front()));
    QCOMPARE(memo(), before);
    QCOMPARE(Form_Utama->State, 2);
    expectCommands(u"10011111"_s);
    QCOMPARE(panel(0), u"Opened File : "_s + path(u"gone.dsf"_s));
    // Verify must not show its window when the reread fails.
    QVERIFY(!Form_FileVerification->isVisible());
}

void TestMainWindow::firstTokenDecidesValidity_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("signature");

    // 4 + 118 + 5 = 127 characters, the longest first token accepted. The 119-character row below
    // makes 128 and is refused.
    const QByteArray longest = "<ds>"_ba + QByteArray(118, '7') + "</ds>"_ba; // 127 characters
    QTest::newRow("signature and document") << kSigned << true << "123!456"_ba;
    QTest::newRow("empty signature") << "<ds></ds>\nx"_ba << true << QByteArray();
    QTest::newRow("white space before") << " \t\r\n<ds>9</ds>\n"_ba << true << "9"_ba;
    QTest::newRow("ends at the end of the file") << "<ds>42</ds>"_ba << true << "42"_ba;
    QTest::newRow("127 characters") << longest + "\n"_ba << true << QByteArray(118, '7');
    QTest::newRow("128 characters") << "<ds>"_ba + QByteArray(119, '7') + "</ds>\n"_ba << false << QByteArray();
    // A token of 1 << 20 = 1048576 characters is refused outright, not cut down and accepted.
    QTest::newRow("very long first token") << "<ds>"_ba + QByteArray(1 << 20, '7') + "</ds>\n"_ba << false << QByteArray();
    QTest::newRow("open tag alone") << "<ds>\n"_ba << false << QByteArray();
    QTest::newRow("close tag without bracket") << "<ds>12</ds\n"_ba << false << QByteArray();
    QTest::newRow("upper case tags") << "<DS>12</DS>\n"_ba << false << QByteArray();
    // The 'x' makes the first token "<ds>12</ds>x", which no longer ends with the close tag.
    QTest::newRow("character after the close tag") << "<ds>12</ds>x\n"_ba << false << QByteArray();
    QTest::newRow("empty file") << QByteArray() << false << QByteArray();
    QTest::newRow("white space only") << " \r\n"_ba << false << QByteArray();
}

void TestMainWindow::firstTokenDecidesValidity()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QFETCH(QByteArray, signature);
    write(u"token.dsf"_s, bytes);
    open(u"token.dsf"_s);
    // Only messages from Extract Signature are counted.
    vcl::seam::reset();
    Form_Utama->btExtractSign->click();
    if (valid) {
        QVERIFY(vcl::seam::messages().empty());
        QCOMPARE(memo(), signature);
        QCOMPARE(Form_Utama->State, 7);
    } else {
        QCOMPARE(vcl::seam::messages(), std::vector<QString>{u"The file is not a valid digital signature file!"_s});
        QCOMPARE(Form_Utama->State, 2);
        expectCommands(u"10011111"_s);
    }
}

void TestMainWindow::extractDocumentDropsOneCharacterAfterTheToken_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("LF lines") << "<ds>1</ds>\nab\ncd\n"_ba << "ab\r\ncd\r\n"_ba;
    // The CR LF after the token is dropped whole, so "ab" starts the text. "cd" has no line end,
    // so none is added.
    QTest::newRow("CR LF lines: the pair is one character") << "<ds>1</ds>\r\nab\r\ncd"_ba << "ab\r\ncd"_ba;
    // Only the one blank after the token is dropped.
    QTest::newRow("a blank, then text") << "<ds>1</ds> rest of line\nnext\n"_ba << "rest of line\r\nnext\r\n"_ba;
    QTest::newRow("ends after the close tag") << "<ds>1</ds>"_ba << QByteArray();
    QTest::newRow("empty document") << "<ds>1</ds>\n"_ba << QByteArray();
    QTest::newRow("blank line first") << "<ds>1</ds>\n\nx"_ba << "\r\nx"_ba;
    // The explicit length 16 keeps the NUL. The memo text stops there.
    QTest::newRow("NUL in the document") << QByteArray("<ds>1</ds>\nab\0cd", 16) << "ab"_ba;
}

void TestMainWindow::extractDocumentDropsOneCharacterAfterTheToken()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, text);
    write(u"doc.dsf"_s, bytes);
    open(u"doc.dsf"_s);
    // Shows that Extract Document leaves the label alone.
    Form_Utama->lbFile->setText(u"unchanged"_s);
    Form_Utama->btExtractDoc->click();
    QVERIFY(vcl::seam::messages().empty());
    QCOMPARE(memo(), text);
    QCOMPARE(Form_Utama->State, 7);
    QCOMPARE(Form_Utama->lbFile->text(), u"unchanged"_s);
}

// ---------------------------------------------------------------------------------------

void TestMainWindow::saveAppendsTheFilterExtension_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");

    // In State 1 the filter is .dsf then All File. The extension is appended unless the name
    // already ends in it, with case counting.
    QTest::newRow("signed, .dsf appended") << 1 << 1 << u"a"_s << u"a.dsf"_s;
    QTest::newRow("signed, already .dsf") << 1 << 1 << u"b.dsf"_s << u"b.dsf"_s;
    // ".DSF" does not match ".dsf", so the extension is added again.
    QTest::newRow("signed, upper case gets .dsf") << 1 << 1 << u"c.DSF"_s << u"c.DSF.dsf"_s;
    QTest::newRow("signed, All File") << 1 << 2 << u"d"_s << u"d"_s;
    // In other states, indexes 1 to 7 stand for .txt, .doc, .pas, .c, .cpp, .bas and All File.
    QTest::newRow("result, .txt") << 7 << 1 << u"e"_s << u"e.txt"_s;
    QTest::newRow("result, .doc") << 7 << 2 << u"f"_s << u"f.doc"_s;
    QTest::newRow("result, .pas") << 7 << 3 << u"g"_s << u"g.pas"_s;
    QTest::newRow("result, C file already .c") << 7 << 4 << u"h.c"_s << u"h.c"_s;
    QTest::newRow("result, C file appended") << 7 << 4 << u"i"_s << u"i.c"_s;
    // "j.c" ends in ".c", not ".cpp", so ".cpp" is appended.
    QTest::newRow("result, .cpp") << 7 << 5 << u"j.c"_s << u"j.c.cpp"_s;
    QTest::newRow("result, .bas") << 7 << 6 << u"k"_s << u"k.bas"_s;
    QTest::newRow("result, All File") << 7 << 7 << u"l.xyz"_s << u"l.xyz"_s;
    // State 2 gets the same result filter as State 7.
    QTest::newRow("State 2 offers the result filter") << 2 << 1 << u"m"_s << u"m.txt"_s;
}

void TestMainWindow::saveAppendsTheFilterExtension()
{
    QFETCH(int, state);
    QFETCH(int, filterIndex);
    QFETCH(QString, chosen);
    QFETCH(QString, written);

    // Sets State 1, which SetState then overrides with the row's state.
    holdSignedResult("doc", "1!2");
    Form_Utama->SetState(state);
    answer(chosen, filterIndex);
    Form_Utama->btSave->click();

    QVERIFY(QFile::exists(path(written)));
    // Only the name with the extension may exist.
    if (written != chosen) QVERIFY(!QFile::exists(path(chosen)));
    // The status bar names the file as chosen, without what was appended.
    QCOMPARE(panel(0), u"Saved File : "_s + path(chosen));
    const vcl::seam::DialogRun& run = vcl::seam::dialogRuns().back();
    QVERIFY(run.kind == vcl::FileDialog::Kind::Save);
    if (state == 1) {
        QCOMPARE(run.title, u"Save Digital Signature File"_s);
        QCOMPARE(run.filter, u"Digital Signature File (*.dsf)|*.dsf|All File (*.*)|*.*"_s);
    } else {
        QCOMPARE(run.title, u"Save Result File"_s);
        QCOMPARE(run.filter, u"Text File (*.txt)|*.txt|Doc File (*.doc)|*.doc|Pascal File (*.pas)|*.pas|"
                             "C File (*.c)|*.c|C++ File (*.cpp)|*.cpp|Basic File (*.bas)|*.bas|All File (*.*)|*.*"_s);
    }
    // The next run starts on the index this one ended on.
    holdSignedResult("doc", "1!2");
    // A cancelled dialog writes nothing. Only the index the dialog started on is checked.
    vcl::seam::setNextAnswer(std::nullopt);
    Form_Utama->btSave->click();
    QCOMPARE(vcl::seam::dialogRuns().back().filterIndex, filterIndex);
}

void TestMainWindow::saveWritesSignedDocumentByteForByte()
{
    // The explicit length 26 keeps the NUL.
    const std::string document("line\r\nwith\0NUL\nand CR LF\r\n", 26);
    holdSignedResult(document, "31!2048!7");
    answer(u"signed-out.dsf"_s, 1);
    Form_Utama->btSave->click();
    // The token is followed by a single LF, and the document's CRs and NUL are written unchanged.
    QCOMPARE(read(u"signed-out.dsf"_s), "<ds>31!2048!7</ds>\n"_ba + QByteArray::fromStdString(document));
    QCOMPARE(panel(1), QString());
    expectCommands(u"10000000"_s); // Save disabled itself
}

void TestMainWindow::saveWritesExtractedTextWithCrLf()
{
    write(u"mixed.dsf"_s, "<ds>5</ds>\na\nb\r\nc"_ba);
    open(u"mixed.dsf"_s);
    Form_Utama->btExtractDoc->click();
    // Index 7 is All File, so the name stays "extracted".
    answer(u"extracted"_s, 7);
    Form_Utama->btSave->click();
    // The lone LF gains a CR, and the existing CR LF is not doubled.
    QCOMPARE(read(u"extracted"_s), "a\r\nb\r\nc"_ba);

    // After Extract Signature it is the signature alone, no line break.
    Form_Utama->btCloseClick();
    open(u"mixed.dsf"_s);
    Form_Utama->btExtractSign->click();
    answer(u"signature"_s, 7);
    Form_Utama->btSave->click();
    QCOMPARE(read(u"signature"_s), "5"_ba);
}

void TestMainWindow::saveInStateTwoWritesTheLastSignedDocumentAlone()
{
    // The string_view length 9 keeps the NUL.
    holdSignedResult(std::string_view("doc\0ument", 9), "9!9");
    Form_Utama->SetState(2);
    answer(u"state2"_s, 7);
    // In State 2 Save writes the stored document alone, without a token, all 9 bytes.
    Form_Utama->btSave->click();
    QCOMPARE(read(u"state2"_s), QByteArray("doc\0ument", 9));
}

void TestMainWindow::saveWithNoSigningWritesAnEmptyFile()
{
    // A fresh window has an empty result, so Save writes an empty file and still reports it as
    // saved.
    TForm_Utama fresh;
    fresh.btSave->setEnabled(true);
    answer(u"nothing-signed.txt"_s, 1);
    fresh.btSave->click();
    QCOMPARE(read(u"nothing-signed.txt"_s), QByteArray());
    QCOMPARE(fresh.StatusBar->panelText(0), u"Saved File : "_s + path(u"nothing-signed.txt"_s));
}

void TestMainWindow::failedSaveKeepsTheOldFileAndSaysWhy()
{
    write(u"precious.dsf"_s, "old contents"_ba);
    holdSignedResult(std::string(4096, 'x'), "1!2");
    Form_Utama->StatusBar->setPanelText(0, u"before"_s);
    // The document is 4096 bytes, so writes fail partway through the file.
    korvel::io::testing::failWritesAfter(100);
    answer(u"precious.dsf"_s, 1);
    Form_Utama->btSave->click();
    // Disarmed at once, so the reads and later saves in this test are not affected.
    korvel::io::testing::disarmWriteFailure();

    QCOMPARE(read(u"precious.dsf"_s), "old contents"_ba);
    QCOMPARE(vcl::seam::messages().size(), std::size_t(1));
    QVERIFY2(vcl::seam::messages().front().contains(path(u"precious.dsf"_s)), qPrintable(vcl::seam::messages().front()));
    QCOMPARE(panel(0), u"before"_s);
    // Hidden files are included, so a dot-named file left beside the target would show up.
    QCOMPARE(QDir(dir.path()).entryList({u"*precious*"_s}, QDir::Files | QDir::Hidden), QStringList{u"precious.dsf"_s});

    // A folder that does not exist cannot take the file either.
    holdSignedResult("doc", "1!2");
    // In State 1, index 2 is All File, so the name stays "out".
    answer(u"no-folder/out"_s, 2);
    Form_Utama->btSave->click();
    QCOMPARE(vcl::seam::messages().size(), std::size_t(2));
    QVERIFY(vcl::seam::messages().back().contains(path(u"no-folder/out"_s)));
    QCOMPARE(panel(0), u"before"_s);
    expectCommands(u"10000000"_s);
}

// ---------------------------------------------------------------------------------------

void TestMainWindow::signCommandFillsTheSigningWindow()
{
    open(u"plain.txt"_s);
    // Seeded values prove that the Sign command clears both key fields.
    Form_FileSigning->ePrivateKey->setText(u"11"_s);
    Form_FileSigning->eN->setText(u"22"_s);
    Form_Utama->btSigning->click();
    QVERIFY(Form_FileSigning->isVisible());
    QCOMPARE(Form_FileSigning->eFileName->text(), path(u"plain.txt"_s));
    QVERIFY(Form_FileSigning->ePrivateKey->text().isEmpty());
    QVERIFY(Form_FileSigning->eN->text().isEmpty());
}

void TestMainWindow::signingStoresTheResultThatSaveWrites()
{
    // 12 bytes, with the NUL kept by the explicit length.
    const QByteArray document("two\r\nlines\0!", 12);
    write(u"to-sign.bin"_s, document);
    open(u"to-sign.bin"_s);
    runStep(u"btSigning"_s);
    runStep(u"signing-done"_s);
    QVERIFY(vcl::seam::messages().empty());
    QCOMPARE(Form_Utama->State, 1);
    QCOMPARE(Form_Utama->ResultDocument, document.toStdString());
    // 12 + 128 = 140.
    QCOMPARE(Form_Utama->FileSize, std::int32_t(document.size() + 128));
    QCOMPARE(Form_Utama->lbFile->text(), u"Signing Result (Document + Signature) :"_s);
    const QByteArray signature = QByteArray::fromStdString(Form_Utama->ResultSignature);
    QVERIFY(!signature.isEmpty());

    // Filter 1 in State 1 appends ".dsf", giving "to-sign.dsf".
    answer(u"to-sign"_s, 1);
    Form_Utama->btSave->click();
    const QByteArray saved = read(u"to-sign.dsf"_s);
    QCOMPARE(saved, "<ds>"_ba + signature + "</ds>\n"_ba + document);
    // The memo shows the same layout as text, up to the NUL.
    QCOMPARE(memo(), "<ds>"_ba + signature + "</ds>\r\ntwo\r\nlines"_ba);
}

void TestMainWindow::generateKeyClearsSixFieldsAndKeepsDigits()
{
    TForm_KeyGeneration* k = Form_KeyGeneration;
    // Generate Key clears these six fields and leaves eNoD.
    const QList<QLineEdit*> cleared = {k->eP, k->eQ, k->eN, k->ePQ, k->ePublicKey, k->ePrivateKey};
    k->eNoD->setText(u"6"_s);
    for (QLineEdit* e : cleared) e->setText(u"7"_s);
    Form_Utama->GenerateKey->trigger();
    QVERIFY(k->isVisible());
    for (QLineEdit* e : cleared) QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    QCOMPARE(k->eNoD->text(), u"6"_s);
    // Put back to 5, so later tests see that value in the shared window.
    k->eNoD->setText(u"5"_s);
}

void TestMainWindow::verifyFillsTheVerificationWindow()
{
    TForm_FileVerification* v = Form_FileVerification;
    open(u"signed.dsf"_s);
    v->ePublicKey->setText(u"1"_s);
    v->eN->setText(u"2"_s);
    // The digest and result memos are seeded to prove that Verify clears them.
    v->memoMDDoc->setText("x");
    Form_Utama->btVerify->click();
    QVERIFY(v->isVisible());
    QCOMPARE(v->eFileName->text(), path(u"signed.dsf"_s));
    // The signature comes from inside the token of signed.dsf.
    QCOMPARE(QByteArray::fromStdString(v->memoSign->text()), "123!456"_ba);
    QVERIFY(v->ePublicKey->text().isEmpty() && v->eN->text().isEmpty());
    QVERIFY(v->memoMDDoc->text().empty() && v->memoMDSign->text().empty() && v->memoResult->text().empty());
}

void TestMainWindow::verifyOnPlainFileClearsFieldsWithoutShowingWindow()
{
    TForm_FileVerification* v = Form_FileVerification;
    open(u"plain.txt"_s);
    v->ePublicKey->setText(u"1"_s);
    // Old values are cleared even though the window is never shown.
    v->memoSign->setText("old");
    v->memoResult->setText("old");
    Form_Utama->Verify->trigger();
    QCOMPARE(vcl::seam::messages(), std::vector<QString>{u"The file is not a valid digital signature file!"_s});
    QVERIFY(!v->isVisible());
    QCOMPARE(v->eFileName->text(), path(u"plain.txt"_s));
    QVERIFY(v->ePublicKey->text().isEmpty());
    QVERIFY(v->memoSign->text().empty() && v->memoResult->text().empty());
}

void TestMainWindow::droppedFileOpensWhileOpenIsEnabled()
{
    auto drop = [](const QString& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Ignored first, so isAccepted reports only the window's own decision.
        enter.ignore();
        QApplication::sendEvent(Form_Utama, &enter);
        QDropEvent event(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Form_Utama, &event);
        return enter.isAccepted();
    };
    // A drop sets State 2 the same way Open does.
    Form_Utama->SetState(7);
    QVERIFY(drop(path(u"plain.txt"_s)));
    QCOMPARE(memo(), "just text\r\n"_ba);
    QCOMPARE(Form_Utama->State, 2);
    QCOMPARE(Form_Utama->openedFileName(), path(u"plain.txt"_s));
    QCOMPARE(panel(0), u"Opened File : "_s + path(u"plain.txt"_s));
    // A drop opens the file without running the Open dialog.
    QVERIFY(vcl::seam::dialogRuns().empty());

    // Open is off during a signing: a drop does nothing.
    Form_Utama->btSigning->click();
    // The drag is refused at entry, so the drop changes nothing.
    QVERIFY(!drop(path(u"signed.dsf"_s)));
    QCOMPARE(memo(), "just text\r\n"_ba);
    QCOMPARE(Form_Utama->openedFileName(), path(u"plain.txt"_s));
}

void TestMainWindow::storeResultKeepsEveryByteOfTheLastCall()
{
    Form_Utama->StoreResult(5, "first", "1!1");
    const std::string second("a\0b\0", 4);
    Form_Utama->StoreResult(4, second, "22!33");
    QCOMPARE(Form_Utama->ResultDocument, second);
    QCOMPARE(Form_Utama->ResultSignature, std::string("22!33"));
    QCOMPARE(Form_Utama->ResultSize, 4);
    // No document given: room of the size, nothing copied.
    Form_Utama->StoreResult(3, {}, {});
    QCOMPARE(Form_Utama->ResultSize, 3);
    QCOMPARE(Form_Utama->ResultDocument.size(), std::size_t(3));
    QVERIFY(Form_Utama->ResultSignature.empty());
}

void TestMainWindow::fileLengthLeavesThePositionAlone()
{
    write(u"length"_s, "0123456789"_ba);
    std::FILE* f = std::fopen(qPrintable(path(u"length"_s)), "rb");
    QVERIFY(f);
    // The position is set to 4 so it can be checked after FileLength.
    QCOMPARE(std::fseek(f, 4, SEEK_SET), 0);
    QCOMPARE(Form_Utama->FileLength(f), 10);
    // FileLength gave 10 yet left the position at 4.
    QCOMPARE(std::ftell(f), 4L);
    std::fclose(f);
}

void TestMainWindow::exitAndClosingTheWindowEndTheProgram()
{
    Form_Utama->btExit->click();
    QVERIFY(vcl::seam::terminated());
    // Reset between the three paths, so each must end the program on its own.
    vcl::seam::reset();
    Form_Utama->Exit->trigger();
    QVERIFY(vcl::seam::terminated());
    vcl::seam::reset();
    // Shown first, so close delivers a real close to the window.
    Form_Utama->show();
    Form_Utama->close();
    QVERIFY(vcl::seam::terminated());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
