/*
 * Builds and runs the main window: a toolbar and a menu whose items mirror the buttons, a
 * read-only memo that shows the opened file, and a two-panel status bar. State picks what Save
 * writes: 1 writes the signature block followed by the stored signed document, 7 writes the memo's
 * text, and any other value writes the stored result bytes. Each command's button and menu item
 * are switched together through setCommand. Sign and Verify pass the opened file's name to their
 * own windows. Each file operation runs inside vcl::guarded, so a thrown error is shown as a
 * message instead of ending the program.
 */
#include "app/UnitUtama.h"

#include "app/Error.h"
#include "app/FileIo.h"
#include "app/SignedDocument.h"
#include "app/ToolbarPictures.h"
#include "app/UnitAbout.h"
#include "keys/UnitKeyGeneration.h"
#include "signing/UnitSigning.h"
#include "verification/UnitVerification.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

#include <cerrno>
#include <filesystem>
#include <sys/types.h>

TForm_Utama* Form_Utama = nullptr;

namespace {

// Pairs of "description|pattern", which vcl::nameFilters turns into Qt name filters; the dialog
// reports the chosen pair as a 1-based filterIndex.
const QString kOpenFilter = QStringLiteral(
    "Digital Signature File (*.dsf)|*.dsf|Text File (*.txt)|*.txt|Word File (*.doc)|*.doc|"
    "Pascal File (*.pas)|*.pas|C File (*.c)|*.c|C++ File (*.cpp)|*.cpp|PDF File (*.pdf)|*.pdf|"
    "JPEG File (*.jpg)|*.jpg|BMP File (*.bmp)|*.bmp|All File (*.*)|*.*");

const QString kSignedDocumentFilter = QStringLiteral("Digital Signature File (*.dsf)|*.dsf|All File (*.*)|*.*");

// The order matters: the first six entries line up with resultExtensions in extensionFor, and "All
// File" at index 7 gets no extension.
const QString kResultFilter = QStringLiteral(
    "Text File (*.txt)|*.txt|Doc File (*.doc)|*.doc|Pascal File (*.pas)|*.pas|C File (*.c)|*.c|"
    "C++ File (*.cpp)|*.cpp|Basic File (*.bas)|*.bas|All File (*.*)|*.*");

// The extension Save appends for a filter index; empty for "All File (*.*)" and for an
// index outside the list.
QString extensionFor(std::int32_t state, int filterIndex)
{
    static const QStringList signedExtensions = {QStringLiteral(".dsf")};
    static const QStringList resultExtensions = {QStringLiteral(".txt"), QStringLiteral(".doc"),
                                                 QStringLiteral(".pas"), QStringLiteral(".c"),
                                                 QStringLiteral(".cpp"), QStringLiteral(".bas")};
    // For example, State 1 with index 1 gives ".dsf" and index 2 gives an empty string. Any other
    // State with index 3 gives ".pas", and index 7 gives an empty string.
    const QStringList& list = state == 1 ? signedExtensions : resultExtensions;
    return filterIndex >= 1 && filterIndex <= list.size() ? list[filterIndex - 1] : QString();
}

// Converted through UTF-16, so a non-ASCII file name reaches the path without going through a
// narrow local encoding.
std::filesystem::path toPath(const QString& name) { return std::filesystem::path(name.toStdU16String()); }

QString statusOpened(const QString& name) { return QStringLiteral("Opened File : ") + name; }

} // namespace

TForm_Utama::TForm_Utama() : QMainWindow(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Form_Utama"));
    setWindowTitle(QStringLiteral("Korvel"));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    gbPanel = new QGroupBox(client);
    gbPanel->setObjectName(QStringLiteral("gbPanel"));
    auto* toolbar = new QHBoxLayout(gbPanel);
    toolbar->setContentsMargins(6, 4, 6, 4);
    toolbar->setSpacing(2);

    // button is a reference to the member pointer itself, so the loop below assigns btOpen,
    // btClose and the rest.
    struct ButtonSpec {
        vcl::SpeedButton*& button;
        const char* name;
        const char* hint;
        toolbar::Picture picture;
        bool enabled;
        void (TForm_Utama::*handler)();
    };
    // Only Open, Generate Key, Exit and Help start enabled; the others wait until a file has been
    // opened.
    const ButtonSpec buttons[] = {
        {btOpen, "btOpen", "Open Source File", toolbar::Picture::Open, true, &TForm_Utama::btOpenClick},
        {btClose, "btClose", "Close Opened File", toolbar::Picture::Close, false, &TForm_Utama::btCloseClick},
        {btSave, "btSave", "Save As Result File", toolbar::Picture::Save, false, &TForm_Utama::btSaveClick},
        {btGenerateKey, "btGenerateKey", "Generate Key", toolbar::Picture::GenerateKey, true,
         &TForm_Utama::btGenerateKeyClick},
        {btSigning, "btSigning", "Signing File", toolbar::Picture::Sign, false, &TForm_Utama::btSigningClick},
        {btVerify, "btVerify", "Verifying File", toolbar::Picture::Verify, false, &TForm_Utama::btVerifyClick},
        {btExtractDoc, "btExtractDoc", "Extract Document", toolbar::Picture::ExtractDocument, false,
         &TForm_Utama::btExtractDocClick},
        {btExtractSign, "btExtractSign", "Extract Signature", toolbar::Picture::ExtractSignature, false,
         &TForm_Utama::btExtractSignClick},
        {btExit, "btExit", "Exit", toolbar::Picture::Exit, true, &TForm_Utama::btExitClick},
        {btHelp, "btHelp", "Help", toolbar::Picture::Help, true, &TForm_Utama::btHelpClick},
    };
    for (const ButtonSpec& entry : buttons) {
        entry.button = new vcl::SpeedButton(gbPanel, QString::fromLatin1(entry.name));
        entry.button->setToolTip(QString::fromLatin1(entry.hint));
        entry.button->setIcon(toolbar::icon(entry.picture));
        entry.button->setIconSize(QSize(24, 24));
        entry.button->setFixedSize(32, 32);
        entry.button->setEnabled(entry.enabled);
        connect(entry.button, &QAbstractButton::clicked, this, entry.handler);
        toolbar->addWidget(entry.button);
    }
    // The stretch keeps the buttons packed at the left of the panel.
    toolbar->addStretch(1);

    lbFile = new QLabel(QStringLiteral("Opened File :"), client);
    lbFile->setObjectName(QStringLiteral("lbFile"));
    lbFile->setTextFormat(Qt::PlainText);

    memoFile = new vcl::Memo(client, QStringLiteral("memoFile"));
    memoFile->setReadOnly(true);
    memoFile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Drops go to the window, which opens the file; the memo takes none itself.
    memoFile->setAcceptDrops(false);

    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(4, 2, 4, 4);
    column->setSpacing(4);
    column->addWidget(gbPanel);
    column->addWidget(lbFile);
    column->addWidget(memoFile, 1);

    StatusBar = new vcl::StatusBar(this, QStringLiteral("StatusBar"));
    setStatusBar(StatusBar);

    // The Open filter is set once here; Save sets its dialog's title and filter again on each use,
    // depending on State.
    OpenDialog = new vcl::FileDialog(vcl::FileDialog::Kind::Open, this);
    OpenDialog->filter = kOpenFilter;
    SaveDialog = new vcl::FileDialog(vcl::FileDialog::Kind::Save, this);

    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    setMenuBar(MainMenu);
    auto addMenu = [this](const char* name, const char* caption) {
        QMenu* menu = MainMenu->addMenu(QString::fromLatin1(caption));
        menu->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    auto addItem = [this](QMenu* menu, const char* name, const char* caption, bool enabled,
                          void (TForm_Utama::*handler)()) {
        QAction* item = menu->addAction(QString::fromLatin1(caption));
        item->setObjectName(QString::fromLatin1(name));
        item->setEnabled(enabled);
        connect(item, &QAction::triggered, this, handler);
        return item;
    };
    Arsip1 = addMenu("Arsip1", "File");
    OpenFile = addItem(Arsip1, "OpenFile", "Open Source File", true, &TForm_Utama::OpenFileClick);
    SaveFile = addItem(Arsip1, "SaveFile", "Save As Result File", false, &TForm_Utama::SaveFileClick);
    CloseFile = addItem(Arsip1, "CloseFile", "Close Opened File", false, &TForm_Utama::CloseFileClick);
    Exit = addItem(Arsip1, "Exit", "Exit", true, &TForm_Utama::ExitClick);
    TandaTangan1 = addMenu("TandaTangan1", "Signature");
    Sign = addItem(TandaTangan1, "Sign", "Signing File", false, &TForm_Utama::SignClick);
    Verify = addItem(TandaTangan1, "Verify", "Verifying File", false, &TForm_Utama::VerifyClick);
    ExtractDocument =
        addItem(TandaTangan1, "ExtractDocument", "Extract Document", false, &TForm_Utama::ExtractDocumentClick);
    ExtractSignature =
        addItem(TandaTangan1, "ExtractSignature", "Extract Signature", false, &TForm_Utama::ExtractSignatureClick);
    Kunci1 = addMenu("Kunci1", "Key");
    GenerateKey = addItem(Kunci1, "GenerateKey", "Generate Key", true, &TForm_Utama::GenerateKeyClick);
    Help1 = addMenu("Help1", "Help");
    About = addItem(Help1, "About", "About", true, &TForm_Utama::AboutClick);
    XXXXHelp = addItem(Help1, "XXXXHelp", "Korvel Help", true, &TForm_Utama::XXXXHelpClick);

    // Drops are handled by dragEnterEvent and dropEvent, which open the dropped file in the same
    // way Open does.
    setAcceptDrops(true);

    // The client area is 599 x 535 below the menu bar, status bar included; fixed.
    setFixedSize(599, 535 + MainMenu->sizeHint().height());

    // Runs last, once every control exists, and sets the starting State.
    FormCreate();
}

// The dialogs are not widgets: the window owns them itself.
TForm_Utama::~TForm_Utama()
{
    delete OpenDialog;
    delete SaveDialog;
}

// State 2 is also the value that Open and a drop set before they read a file.
void TForm_Utama::FormCreate() { State = 2; }

// ---------------------------------------------------------------------------------------
// Member functions the other windows call

std::int32_t TForm_Utama::FileLength(std::FILE* stream)
{
    // Records the current position, seeks to the end to read the length, then seeks back to the
    // recorded position.
    const off_t position = ftello(stream);
    if (position < 0 || fseeko(stream, 0, SEEK_END) != 0)
        throw korvel::IoError(korvel::io::describeFailure("find the length of", "an open file", errno));
    const off_t end = ftello(stream);
    // errno is saved before the seek back, because that seek could overwrite it.
    const int endError = errno;
    fseeko(stream, position, SEEK_SET);
    if (end < 0) throw korvel::IoError(korvel::io::describeFailure("find the length of", "an open file", endError));
    // Rejected before the narrowing cast on the return line.
    if (static_cast<std::uint64_t>(end) >= korvel::io::kMaxHeldFileSize)
        throw korvel::IoError("The file is 2 GiB or more; Korvel holds files of less than 2 GiB only.");
    return static_cast<std::int32_t>(end);
}

void TForm_Utama::StoreResult(std::int32_t size, std::string_view document, std::string_view signature)
{
    // A negative size counts as 0.
    const std::size_t length = size > 0 ? static_cast<std::size_t>(size) : 0;
    std::string newDocument(length, '\0');
    // The document is copied to exactly length bytes, with NUL padding when it is shorter. For
    // example, size 10 with a 6-byte document gives those 6 bytes plus 4 NULs. A null view copies
    // nothing, which leaves all NULs.
    if (document.data() != nullptr) document.substr(0, length).copy(newDocument.data(), length);
    std::string newSignature;
    // The signature is cut at its first NUL: "ab\0cd" is stored as "ab".
    if (signature.data() != nullptr) newSignature = signature.substr(0, signature.find('\0'));
    // Both strings are built before any member changes, so an allocation failure above leaves the
    // previous result whole.
    ResultDocument = std::move(newDocument);
    ResultSignature = std::move(newSignature);
    ResultSize = static_cast<std::int32_t>(length);
}

// ---------------------------------------------------------------------------------------
// Helpers

void TForm_Utama::setCommand(vcl::SpeedButton* button, QAction* item, bool enabled)
{
    button->setEnabled(enabled);
    item->setEnabled(enabled);
}

void TForm_Utama::disableDocumentCommands()
{
    // Close and Save are left untouched here.
    setCommand(btOpen, OpenFile, false);
    setCommand(btSigning, Sign, false);
    setCommand(btVerify, Verify, false);
    setCommand(btExtractDoc, ExtractDocument, false);
    setCommand(btExtractSign, ExtractSignature, false);
}

void TForm_Utama::setStatus(const QString& panel0, const QString& panel1)
{
    // panel1 defaults to empty, so a call with one argument clears panel 1.
    StatusBar->setPanelText(0, panel0);
    StatusBar->setPanelText(1, panel1);
}

std::optional<std::string> TForm_Utama::readSignatureOf(const QString& fileName)
{
    // Only the first token is read, and no more than the longest valid one of it: a file
    // of any size costs the same.
    korvel::io::FileReader file(toPath(fileName));
    // The reader takes its bytes through this callback, straight from the open file.
    const korvel::container::SignedDocumentReader reader(
        [&file](char* data, std::size_t size) { return file.read(data, size); });
    const korvel::container::FirstToken& token = reader.token();
    if (token.tooLong || !korvel::container::isSignatureToken(token.text)) {
        vcl::showMessage(QString::fromLatin1(korvel::container::kNotSignedMessage.data(),
                                             qsizetype(korvel::container::kNotSignedMessage.size())));
        return std::nullopt;
    }
    return std::string(korvel::container::signatureOfToken(token.text));
}

// ---------------------------------------------------------------------------------------
// Open, Close, Exit, Generate Key, Sign

void TForm_Utama::btOpenClick()
{
    OpenDialog->title = QStringLiteral("Open Source File");
    // State is reset before the dialog runs, even when the dialog is then cancelled.
    State = 2;
    // execute overwrites fileName when the user accepts, so the old name is kept here in case the
    // read fails.
    const QString previousName = OpenDialog->fileName;
    // On cancel the memo is cleared, but the commands and the status are left as they were.
    if (!OpenDialog->execute()) {
        memoFile->clear();
        return;
    }
    openChosenFile(previousName);
}

void TForm_Utama::openChosenFile(const QString& previousName)
{
    bool read = false;
    // guarded catches a failed read and shows it; the read flag tells the code below whether the
    // read got through.
    vcl::guarded([&] {
        const std::string bytes = korvel::io::readWholeFile(toPath(OpenDialog->fileName));
        memoFile->clear();
        memoFile->setText(bytes);
        FileSize = static_cast<std::int32_t>(bytes.size());
        read = true;
    });
    if (!read) {
        // The file was not read: the window stays as it was, opened name included.
        OpenDialog->fileName = previousName;
        return;
    }
    // Save is not enabled here; it waits for a result to exist.
    setCommand(btClose, CloseFile, true);
    setCommand(btSigning, Sign, true);
    setCommand(btVerify, Verify, true);
    setCommand(btExtractDoc, ExtractDocument, true);
    setCommand(btExtractSign, ExtractSignature, true);
    setStatus(statusOpened(openedFileName()));
}

void TForm_Utama::btCloseClick()
{
    // OpenDialog's fileName is kept, so the next Open dialog starts in that same folder.
    memoFile->clear();
    lbFile->setText(QStringLiteral("Opened File :"));
    setCommand(btOpen, OpenFile, true);
    setCommand(btSave, SaveFile, false);
    setCommand(btClose, CloseFile, false);
    setCommand(btSigning, Sign, false);
    setCommand(btVerify, Verify, false);
    setCommand(btExtractDoc, ExtractDocument, false);
    setCommand(btExtractSign, ExtractSignature, false);
    setStatus(QStringLiteral("Reset"));
}

// With scripting on, this only records the request; otherwise it quits the Qt application.
void TForm_Utama::btExitClick() { vcl::Application::instance().terminate(); }

void TForm_Utama::btGenerateKeyClick()
{
    Form_KeyGeneration->show();
    Form_KeyGeneration->raise();
    // All six key fields are cleared each time the window is brought up.
    for (QLineEdit* field : {Form_KeyGeneration->eP, Form_KeyGeneration->eQ, Form_KeyGeneration->eN,
                             Form_KeyGeneration->ePQ, Form_KeyGeneration->ePublicKey,
                             Form_KeyGeneration->ePrivateKey})
        field->clear();
    setStatus(QStringLiteral("Generating Key"));
}

void TForm_Utama::btSigningClick()
{
    Form_FileSigning->show();
    Form_FileSigning->raise();
    Form_FileSigning->ePrivateKey->clear();
    Form_FileSigning->eN->clear();
    Form_FileSigning->eFileName->setText(openedFileName());
    // Keeps another document command from starting while the signing window is at work.
    disableDocumentCommands();
    setStatus(QStringLiteral("Signing Document"));
}

// ---------------------------------------------------------------------------------------
// Save, Verify, Extract Document, Extract Signature

void TForm_Utama::btSaveClick()
{
    // Each result is saved at most once: Save is off from here on, cancelled or not.
    setCommand(btSave, SaveFile, false);

    // Sets the title and filter to match the kind of result being saved.
    const bool signedResult = State == 1;
    SaveDialog->title = signedResult ? QStringLiteral("Save Digital Signature File") : QStringLiteral("Save Result File");
    SaveDialog->filter = signedResult ? kSignedDocumentFilter : kResultFilter;
    if (!SaveDialog->execute()) return;

    QString target = SaveDialog->fileName;
    const QString extension = extensionFor(State, SaveDialog->filterIndex);
    // For example, "out" saved under State 1 with filter 1 becomes "out.dsf". The test is
    // case-sensitive, so "out.DSF" becomes "out.DSF.dsf".
    if (!extension.isEmpty() && !target.endsWith(extension, Qt::CaseSensitive)) target += extension;

    bool written = false;
    vcl::guarded([&] {
        std::string bytes;
        if (State == 1) {
            bytes = korvel::container::signatureBlock(ResultSignature);
            // ResultSize bytes of the stored document follow the signature block; StoreResult
            // keeps ResultDocument exactly that long.
            bytes.append(ResultDocument, 0, static_cast<std::size_t>(ResultSize));
        } else if (State == 7) {
            bytes = memoFile->text();
        } else {
            bytes.assign(ResultDocument, 0, static_cast<std::size_t>(ResultSize));
        }
        // The bytes go to target, which includes any appended extension.
        korvel::io::writeFileAtomically(toPath(target), bytes);
        written = true;
    });
    // The status shows the name as it came from the dialog, before any extension was appended.
    if (written) setStatus(QStringLiteral("Saved File : ") + SaveDialog->fileName);
}

void TForm_Utama::btVerifyClick()
{
    TForm_FileVerification* window = Form_FileVerification;
    // Every field is cleared first, so a file that fails the test leaves nothing stale behind.
    window->eFileName->setText(openedFileName());
    window->ePublicKey->clear();
    window->eN->clear();
    window->memoSign->clear();
    window->memoMDDoc->clear();
    window->memoMDSign->clear();
    window->memoResult->clear();

    // The window is shown and the commands are disabled only when the file's first token passes
    // the signature test.
    vcl::guarded([&] {
        const std::optional<std::string> signature = readSignatureOf(window->eFileName->text());
        if (!signature) return;
        window->memoSign->clear();
        window->memoSign->setText(*signature);
        window->show();
        window->raise();
        disableDocumentCommands();
        setStatus(QStringLiteral("Verifying Document"));
    });
}

void TForm_Utama::btExtractDocClick()
{
    vcl::guarded([&] {
        // Read as text: a CR LF pair is one line feed, so the one character dropped after
        // the first token is the whole pair on a CR LF line.
        const std::string text =
            korvel::container::textModeDecode(korvel::io::readWholeFile(toPath(openedFileName())));
        // readFirstToken moves position to just past the token.
        std::size_t position = 0;
        const korvel::container::FirstToken token = korvel::container::readFirstToken(text, position);
        if (token.tooLong || !korvel::container::isSignatureToken(token.text)) {
            vcl::showMessage(QString::fromLatin1(korvel::container::kNotSignedMessage.data(),
                                                 qsizetype(korvel::container::kNotSignedMessage.size())));
            return;
        }
        // Skips the one separator after the token. When the token ends the text, position equals
        // the size and the memo is left empty.
        if (position < text.size()) ++position;
        memoFile->clear();
        memoFile->setText(std::string_view(text).substr(position));
        // State 7 makes Save write the memo's text.
        State = 7;
        // Only the toolbar button is enabled; the SaveFile menu item keeps the state it had.
        btSave->setEnabled(true);
        disableDocumentCommands();
        setStatus(QStringLiteral("Extracting Document"));
    });
}

void TForm_Utama::btExtractSignClick()
{
    vcl::guarded([&] {
        const std::optional<std::string> signature = readSignatureOf(openedFileName());
        if (!signature) return;
        memoFile->clear();
        memoFile->setText(*signature);
        // As with Extract Document, Save will now write the memo, which holds the signature text.
        State = 7;
        btSave->setEnabled(true);
        disableDocumentCommands();
        setStatus(QStringLiteral("Extracting Signature"));
    });
}

// ---------------------------------------------------------------------------------------
// Help and About

void TForm_Utama::btHelpClick()
{
    // Topic 1 in the application's help file; with scripting on, the request is also recorded.
    vcl::Application::instance().helpContext(1);
    setStatus(QStringLiteral("Help"));
}

// The same topic as the Help button, but the status bar is left as it is.
void TForm_Utama::XXXXHelpClick() { vcl::Application::instance().helpContext(1); }

void TForm_Utama::AboutClick()
{
    Form_About->show();
    Form_About->raise();
}

// ---------------------------------------------------------------------------------------
// Menu items

void TForm_Utama::OpenFileClick() { btOpenClick(); }
// Each menu item runs its button's handler, so the two always behave the same.
void TForm_Utama::SaveFileClick() { btSaveClick(); }
void TForm_Utama::CloseFileClick() { btCloseClick(); }
// Does the same as btExitClick by calling terminate directly.
void TForm_Utama::ExitClick() { vcl::Application::instance().terminate(); }
void TForm_Utama::SignClick() { btSigningClick(); }
void TForm_Utama::VerifyClick() { btVerifyClick(); }
void TForm_Utama::ExtractDocumentClick() { btExtractDocClick(); }
void TForm_Utama::ExtractSignatureClick() { btExtractSignClick(); }
void TForm_Utama::GenerateKeyClick() { btGenerateKeyClick(); }

// ---------------------------------------------------------------------------------------
// Window events

void TForm_Utama::closeEvent(QCloseEvent* event)
{
    // Accepts the close, then ends the whole program, even if secondary windows are still open.
    event->accept();
    vcl::Application::instance().terminate();
}

namespace {

// The first local file a drag carries, or an empty name.
QString droppedFile(const QMimeData* data)
{
    // Returns empty when there is no data or no URLs; URLs that are not local files are skipped.
    if (data == nullptr || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

} // namespace

void TForm_Utama::dragEnterEvent(QDragEnterEvent* event)
{
    // Refusing here means the drop is never offered. btOpen is off while a document command runs.
    if (btOpen->isEnabled() && !droppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm_Utama::dropEvent(QDropEvent* event)
{
    const QString name = droppedFile(event->mimeData());
    // Checked again because the state can change between the drag entering and the drop.
    if (!btOpen->isEnabled() || name.isEmpty()) return;
    event->acceptProposedAction();
    // As if the file had been confirmed in the Open dialog.
    State = 2;
    const QString previousName = OpenDialog->fileName;
    // openChosenFile reads OpenDialog's fileName, so the dropped name is put there; on failure the
    // previous name is restored.
    OpenDialog->fileName = name;
    openChosenFile(previousName);
}
