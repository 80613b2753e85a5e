// The file signing window: takes (d, n), signs the opened file's MD5 digest and hands the
// result to the main window for saving as a signed document.
#include "signing/UnitSigning.h"

#include "app/FileIo.h"
#include "app/UnitUtama.h"
#include "crypto/Unitrsa.h"
#include "keys/KeyDataFile.h"
#include "keys/UnitKeyFile.h"
#include "keys/UnitKeyGeneration.h"
#include "signing/SignPipeline.h"
#include "signing/UnitSigningResult.h"

#include <QFile>

#include <string>

// Starts null; it must hold a constructed form before any code reaches the window through it.
TForm_FileSigning* Form_FileSigning = nullptr;

namespace {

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

} // namespace

// The window has a fixed size of 646 by 270. Widgets are created first and placed only after
// lineUpColons has sized the labels. Signals are connected last, so the setup itself runs no slot.
TForm_FileSigning::TForm_FileSigning() : vcl::Form(QStringLiteral("FILE SIGNING"), 646, 270)
{
    setObjectName(QStringLiteral("Form_FileSigning"));

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 8, 630, 64);
    lbFileName = makeColonLabel(GroupBox1, "lbFileName", "File Name                :");
    eFileName = makeEdit(GroupBox1, "eFileName");
    // Read-only, so the user cannot type a path; btSignClick reads whatever file name this edit
    // holds.
    eFileName->setReadOnly(true);
    keyui::paintSkyBlue(eFileName);

    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(8, 82, 630, 132);
    lbPrivateKey = makeColonLabel(GroupBox2, "lbPrivateKey", "Private Key             :");
    ePrivateKey = makeEdit(GroupBox2, "ePrivateKey");
    lbN = makeColonLabel(GroupBox2, "lbN", "n                               :");
    eN = makeEdit(GroupBox2, "eN");
    btBrowse = new QPushButton(QStringLiteral("BROWSE KEY FILE"), GroupBox2);
    btBrowse->setObjectName(QStringLiteral("btBrowse"));
    btGenerateKey = new QPushButton(QStringLiteral("GENERATE KEY"), GroupBox2);
    btGenerateKey->setObjectName(QStringLiteral("btGenerateKey"));

    btSign = new vcl::SpeedButton(this, QStringLiteral("btSign"));
    btSign->setText(QStringLiteral("SIGN"));
    // Stays off until ePrivateKeyChange sees both d and n filled, or until a key file is browsed.
    btSign->setEnabled(false);
    btCancel = new vcl::SpeedButton(this, QStringLiteral("btCancel"));
    btCancel->setText(QStringLiteral("CANCEL"));

    OpenDialog = new vcl::FileDialog(vcl::FileDialog::Kind::Open, this);

    // Labels start 20 pixels from the window's edge; the edits in one column after them.
    const int labelWidth = keyui::lineUpColons({lbFileName, lbPrivateKey, lbN});
    // Example: with labelWidth 100, editX is 124 inside the group box, so the file name edit is
    // 630 - 12 - 124 = 494 pixels wide.
    const int editX = 12 + labelWidth + 12; // relative to a group box
    const int rowHeight = 24;
    auto placeRow = [&](QLabel* label, QLineEdit* edit, int y, int width) {
        // The label is centred vertically in its 24-pixel row: a label 16 pixels high sits at y +
        // 4.
        label->move(12, y + (rowHeight - label->height()) / 2);
        edit->setGeometry(editX, y, width, rowHeight);
    };
    placeRow(lbFileName, eFileName, 24, 630 - 12 - editX);
    // Leaves room for the 180-pixel buttons plus a 16-pixel gap. With editX 124 this gives 630 -
    // 12 - 180 - 16 - 124 = 298.
    const int keyWidth = 630 - 12 - 180 - 16 - editX;
    placeRow(lbPrivateKey, ePrivateKey, 30, keyWidth);
    placeRow(lbN, eN, 76, keyWidth);
    // The buttons start at x 438 and end at 618, 12 pixels inside the group box's right edge, like
    // the edits.
    btBrowse->setGeometry(630 - 12 - 180, 28, 180, 28);
    btGenerateKey->setGeometry(630 - 12 - 180, 74, 180, 28);

    // SIGN spans 430 to 530 and CANCEL 538 to 638. That leaves an 8-pixel gap between them and 8
    // pixels to the 646-pixel window edge.
    btSign->setGeometry(638 - 2 * 100 - 8, 230, 100, 30);
    btCancel->setGeometry(638 - 100, 230, 100, 30);

    connect(ePrivateKey, &QLineEdit::textChanged, this, &TForm_FileSigning::ePrivateKeyChange);
    connect(eN, &QLineEdit::textChanged, this, &TForm_FileSigning::eNChange);
    connect(btBrowse, &QAbstractButton::clicked, this, &TForm_FileSigning::btBrowseClick);
    connect(btGenerateKey, &QAbstractButton::clicked, this,
            &TForm_FileSigning::btGenerateKeyClick);
    connect(btSign, &QAbstractButton::clicked, this, &TForm_FileSigning::btSignClick);
    connect(btCancel, &QAbstractButton::clicked, this, &TForm_FileSigning::btCancelClick);
}

void TForm_FileSigning::ePrivateKeyChange()
{
    // Only emptiness is tested here; whether d and n form a usable key is left to checkKey when
    // SIGN is pressed.
    btSign->setEnabled(!ePrivateKey->text().isEmpty() && !eN->text().isEmpty());
}

void TForm_FileSigning::eNChange()
{
    // Both edits share one rule, so a change in either re-evaluates SIGN.
    ePrivateKeyChange();
}

// Shows a key data file for the user to copy d and n from; fills neither edit.
void TForm_FileSigning::btBrowseClick()
{
    // When d held text, clearing it fires textChanged, which runs ePrivateKeyChange and switches
    // SIGN off.
    ePrivateKey->clear();
    // Built with the explicit size, because a string_view need not end in a NUL.
    OpenDialog->filter = QString::fromLatin1(korvel::kKeyFileFilter.data(),
                                             static_cast<int>(korvel::kKeyFileFilter.size()));
    OpenDialog->title = QStringLiteral("Open Key Data File");
    if (Form_KeyFile->browseInto(*OpenDialog, TForm_KeyFile::NulBytes::EndText))
        btSign->setEnabled(true);
}

void TForm_FileSigning::btGenerateKeyClick()
{
    keyui::bringToFront(Form_KeyGeneration);
}

void TForm_FileSigning::btSignClick()
{
    // Every step that can throw (the key check, the read and the signing) comes before
    // SetFileSize. A refusal therefore returns before any window or stored value is touched.
    vcl::guarded([this] {
        const std::string d = ePrivateKey->text().toStdString();
        const std::string n = eN->text().toStdString();
        // The key, the file and the signature's length are all checked before anything
        // is stored or shown: a refused signing changes nothing.
        korvel::checkKey("d", d, n);
        const std::string document =
            korvel::io::readWholeFile(QFile::encodeName(eFileName->text()).toStdString());
        // signDocument checks the key again and may still throw, for example when the signature is
        // too long for a signed document.
        const std::string signature = korvel::signDocument(document, d, n);
        // readWholeFile refuses files of kMaxHeldFileSize bytes and more, so the size fits the
        // 32-bit length.
        const auto length = static_cast<std::int32_t>(document.size());

        Form_Utama->SetFileSize(length + 128);
        Form_Utama->StoreResult(length, document, signature);

        Form_SigningResult->memoSign->clear();
        Form_SigningResult->memoSign->setText(signature);
        // The memo shows the document up to its first NUL byte; the stored result keeps
        // every byte.
        Form_Utama->memoFile->clear();
        Form_Utama->memoFile->setText(korvel::signedDocumentBytes(signature, document));

        keyui::bringToFront(Form_SigningResult);
        hide();
        eFileName->clear();
        Form_KeyFile->emptyAndHide();

        Form_Utama->lbFile->setText(QStringLiteral("Signing Result (Document + Signature) :"));
        Form_Utama->btSave->setEnabled(true);
        Form_Utama->SaveFile->setEnabled(true);
        Form_Utama->SetState(1);
        Form_Utama->StatusBar->setPanelText(0, QString());
        Form_Utama->StatusBar->setPanelText(1, QStringLiteral("Signed"));
        // The file name is cleared but d and n stay in their edits. SIGN turns on again only once
        // an edit changes or a key file is browsed.
        btSign->setEnabled(false);
    });
}

void TForm_FileSigning::btCancelClick()
{
    // Clearing d and n fires ePrivateKeyChange. The explicit disable at the end still covers the
    // case where both edits were already empty.
    eFileName->clear();
    ePrivateKey->clear();
    eN->clear();
    Form_KeyFile->emptyAndHide();
    hide();

    // Cancelling returns the main window to its opened-file state: its command controls come back
    // on, and the status bar again names the opened file.
    Form_Utama->btSigning->setEnabled(true);
    Form_Utama->btVerify->setEnabled(true);
    Form_Utama->btExtractDoc->setEnabled(true);
    Form_Utama->btExtractSign->setEnabled(true);
    Form_Utama->Sign->setEnabled(true);
    Form_Utama->Verify->setEnabled(true);
    Form_Utama->ExtractDocument->setEnabled(true);
    Form_Utama->ExtractSignature->setEnabled(true);
    Form_Utama->btOpen->setEnabled(true);
    Form_Utama->OpenFile->setEnabled(true);

    Form_Utama->StatusBar->setPanelText(0, QStringLiteral("Opened File : ") +
                                               Form_Utama->openedFileName());
    Form_Utama->StatusBar->setPanelText(1, QString());
    btSign->setEnabled(false);
}
