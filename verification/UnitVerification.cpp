// The file verification window: opens a signed document's signature with (e, n), digests
// its document part and shows both hex digests and the verdict.
#include "verification/UnitVerification.h"

#include "app/UnitUtama.h"
#include "crypto/Unitrsa.h"
#include "keys/UnitKeyFile.h"
#include "verification/UnitVerificationResult.h"
#include "verification/VerifyPipeline.h"

#include <QFile>

#include <string>

// Global instance pointer, null until something assigns it. The slots below reach the other
// windows through pointers of the same kind.
TForm_FileVerification* Form_FileVerification = nullptr;

namespace {

// btCancel shows this caption while nothing has been verified. btCancelClick compares the button
// text with it to decide what to restore, so both must stay the same string.
const QString kCancel = QStringLiteral("CANCEL");
// Caption after a verification run; btCancelClick treats any text other than kCancel this way.
const QString kClose = QStringLiteral("CLOSE");

QLabel* makeLabel(QWidget* parent, const char* name, const char* caption)
{
    auto* label = new QLabel(QLatin1String(caption), parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// A label of the column whose colons line up.
QLabel* makeColonLabel(QWidget* parent, const char* name, const char* caption)
{
    auto* label = new keyui::ColonLabel(QLatin1String(caption), parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QLineEdit* makeEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// Each group box is 627 wide at x=8, leaving 8 pixels on each side of the 643-wide window. The
// constructor stacks them 8 pixels apart (8+60=68, next at 76).
QGroupBox* makeGroup(QWidget* parent, const char* name, int y, int height)
{
    auto* box = new QGroupBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(8, y, 627, height);
    return box;
}

// Result memos are read-only; the flag only chooses whether the vertical scroll bar is always
// shown, the horizontal one never is.
vcl::Memo* makeMemo(QWidget* parent, const char* name, bool scrollBar)
{
    auto* memo = new vcl::Memo(parent, QLatin1String(name));
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return memo;
}

// Uses the explicit size because a string_view need not end in a null byte; each byte maps to one
// Latin-1 character.
QString fromText(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

} // namespace

TForm_FileVerification::TForm_FileVerification()
    : vcl::Form(QStringLiteral("FILE VERIFICATION"), 643, 618)
{
    setObjectName(QStringLiteral("Form_FileVerification"));

    GroupBox1 = makeGroup(this, "GroupBox1", 8, 60);
    lbFileName = makeColonLabel(GroupBox1, "lbFileName", "File Name                    :");
    eFileName = makeEdit(GroupBox1, "eFileName");
    eFileName->setReadOnly(true);
    keyui::paintSkyBlue(eFileName);

    GroupBox2 = makeGroup(this, "GroupBox2", 76, 96);
    lbPublicKey = makeColonLabel(GroupBox2, "lbPublicKey", "Public Key                    :");
    ePublicKey = makeEdit(GroupBox2, "ePublicKey");
    lbN = makeColonLabel(GroupBox2, "lbN", "n                                   :");
    eN = makeEdit(GroupBox2, "eN");
    btBrowse = new QPushButton(QStringLiteral("BROWSE KEY FILE"), GroupBox2);
    btBrowse->setObjectName(QStringLiteral("btBrowse"));

    GroupBox3 = makeGroup(this, "GroupBox3", 180, 104);
    lbSignature = makeLabel(GroupBox3, "lbSignature", "Signature :");
    memoSign = makeMemo(GroupBox3, "memoSign", true);

    GroupBox4 = makeGroup(this, "GroupBox4", 292, 164);
    lbMDSign = makeLabel(GroupBox4, "lbMDSign", "Message Digest From Signature :");
    memoMDSign = makeMemo(GroupBox4, "memoMDSign", true);
    lbMDDoc = makeLabel(GroupBox4, "lbMDDoc", "Message Digest From Document :");
    memoMDDoc = makeMemo(GroupBox4, "memoMDDoc", true);

    GroupBox5 = makeGroup(this, "GroupBox5", 464, 104);
    Label1 = makeLabel(GroupBox5, "Label1", "Verifying Result : ");
    memoResult = makeMemo(GroupBox5, "memoResult", false);

    btVerify = new vcl::SpeedButton(this, QStringLiteral("btVerify"));
    btVerify->setText(QStringLiteral("VERIFY"));
    // Stays disabled until both ePublicKey and eN hold text (see ePublicKeyChange).
    btVerify->setEnabled(false);
    btCancel = new vcl::SpeedButton(this, QStringLiteral("btCancel"));
    btCancel->setText(kCancel);

    OpenDialog = new vcl::FileDialog(vcl::FileDialog::Kind::Open, this);
    // The filter is set once for the window's life; btBrowseClick changes only the title.
    OpenDialog->filter = QStringLiteral("Digital Siganature Key (*.dsk)|*.dsk");

    // Geometry: labels 20 pixels from the window's edge, edits in one column after them.
    const int labelWidth = keyui::lineUpColons({lbFileName, lbPublicKey, lbN});
    // Example: a label width of 100 puts the edits at x=124. The file edit is 491 wide
    // (627-12-124) and the key edits 295 (627-12-180-16-124), ending at 419, 16 pixels left of the
    // 180-wide browse button at 435.
    const int editX = 12 + labelWidth + 12; // relative to a group box
    const int rowHeight = 24;
    auto placeRow = [&](QLabel* label, QLineEdit* edit, int y, int width) {
        // Centres the label in the 24-pixel row: an 18-pixel label in the row at y=22 lands at 25.
        label->move(12, y + (rowHeight - label->height()) / 2);
        edit->setGeometry(editX, y, width, rowHeight);
    };
    placeRow(lbFileName, eFileName, 22, 627 - 12 - editX);
    const int keyWidth = 627 - 12 - 180 - 16 - editX;
    placeRow(lbPublicKey, ePublicKey, 22, keyWidth);
    placeRow(lbN, eN, 58, keyWidth);
    btBrowse->setGeometry(627 - 12 - 180, 38, 180, 30);

    lbSignature->setGeometry(12, 14, 300, 18);
    memoSign->setGeometry(12, 36, 603, 56);
    lbMDSign->setGeometry(12, 14, 300, 18);
    memoMDSign->setGeometry(12, 36, 603, 40);
    lbMDDoc->setGeometry(12, 88, 300, 18);
    memoMDDoc->setGeometry(12, 110, 603, 40);
    Label1->setGeometry(12, 14, 300, 18);
    memoResult->setGeometry(12, 36, 603, 56);

    // Right-aligns both 100-wide buttons with the group boxes' edge at 635: VERIFY spans 427 to
    // 527 and CANCEL 535 to 635, 8 pixels apart.
    btVerify->setGeometry(635 - 2 * 100 - 8, 578, 100, 30);
    btCancel->setGeometry(635 - 100, 578, 100, 30);

    connect(ePublicKey, &QLineEdit::textChanged, this, &TForm_FileVerification::ePublicKeyChange);
    connect(eN, &QLineEdit::textChanged, this, &TForm_FileVerification::eNChange);
    connect(btBrowse, &QAbstractButton::clicked, this, &TForm_FileVerification::btBrowseClick);
    connect(btVerify, &QAbstractButton::clicked, this, &TForm_FileVerification::btVerifyClick);
    connect(btCancel, &QAbstractButton::clicked, this, &TForm_FileVerification::btCancelClick);
}

void TForm_FileVerification::ePublicKeyChange()
{
    // One rule for both key edits: VERIFY is enabled only when neither is empty. textChanged from
    // either edit reruns it, including the clears in btCancelClick.
    btVerify->setEnabled(!ePublicKey->text().isEmpty() && !eN->text().isEmpty());
}

void TForm_FileVerification::eNChange()
{
    ePublicKeyChange();
}

// Shows a key data file for the user to copy e and n from; fills neither edit. The dialog
// keeps the filter the window was made with.
void TForm_FileVerification::btBrowseClick()
{
    ePublicKey->clear();
    OpenDialog->title = QStringLiteral("Open Key File");
    // VERIFY is enabled only when browseInto reports success, whatever the key edits hold.
    if (Form_KeyFile->browseInto(*OpenDialog, TForm_KeyFile::NulBytes::ShowAsOne))
        btVerify->setEnabled(true);
}

void TForm_FileVerification::btVerifyClick()
{
    vcl::guarded([this] {
        // Qt text goes to std::string as UTF-8 for the korvel functions.
        const std::string e = ePublicKey->text().toStdString();
        const std::string n = eN->text().toStdString();
        // A key that cannot be used, or a signed document that can no longer be read, is
        // reported before anything in the windows changes.
        korvel::checkKey("e", e, n);
        // QFile::encodeName turns the shown name into the local 8-bit file name that the file
        // reader opens.
        const korvel::Verification result = korvel::verifySignedFile(
            QFile::encodeName(eFileName->text()).toStdString(), e, n);

        memoMDDoc->clear();
        memoMDDoc->setText(result.documentDigest);
        memoMDSign->clear();
        memoMDSign->setText(result.signatureDigest);

        // The same verdict goes to the result window's label and to memoResult.
        const QString verdict = fromText(result.verdict());
        Form_VerificationResult->Label1->setText(verdict);
        memoResult->clear();
        memoResult->setText(result.verdict());
        keyui::bringToFront(Form_VerificationResult);

        // Records that a run happened; btCancelClick reads this caption to decide whether to
        // restore the main window.
        btCancel->setText(kClose);
        Form_KeyFile->emptyAndHide();
        Form_Utama->StatusBar->setPanelText(0, QString());
        Form_Utama->StatusBar->setPanelText(1, QStringLiteral("Verified"));
        // Disabled after a run; editing e or n enables it again through textChanged.
        btVerify->setEnabled(false);
    });
}

void TForm_FileVerification::btCancelClick()
{
    // Clearing ePublicKey and eN fires textChanged, so ePublicKeyChange disables VERIFY before the
    // last line of this slot does.
    eFileName->clear();
    ePublicKey->clear();
    eN->clear();
    memoSign->clear();
    memoMDSign->clear();
    memoMDDoc->clear();
    Form_KeyFile->emptyAndHide();
    hide();

    // The caption shows which state the window is closed in: CANCEL means no run since it was last
    // reset.
    if (btCancel->text() == kCancel) {
        // Nothing was verified: the opened file is back in the user's hands.
        Form_Utama->btSigning->setEnabled(true);
        Form_Utama->Sign->setEnabled(true);
        Form_Utama->btVerify->setEnabled(true);
        Form_Utama->Verify->setEnabled(true);
        Form_Utama->btExtractDoc->setEnabled(true);
        Form_Utama->ExtractDocument->setEnabled(true);
        Form_Utama->btExtractSign->setEnabled(true);
        Form_Utama->ExtractSignature->setEnabled(true);
        Form_Utama->btOpen->setEnabled(true);
        Form_Utama->OpenFile->setEnabled(true);
        Form_Utama->StatusBar->setPanelText(0, QStringLiteral("Opened File : ") +
                                                   Form_Utama->openedFileName());
        Form_Utama->StatusBar->setPanelText(1, QString());
    } else {
        // After a verification the main window stays as it was left: the user closes the
        // file before opening another.
        btCancel->setText(kCancel);
    }
    // VERIFY is left off for the next time the window is shown.
    btVerify->setEnabled(false);
}
