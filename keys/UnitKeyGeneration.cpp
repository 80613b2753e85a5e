// The key generation window: p and q, then n and (p-1)(q-1), then e, then d, one click
// each. Every number comes from the prime and key-number operations; the window only
// stores what they return, shows it and opens up the next step.
#include "keys/UnitKeyGeneration.h"

#include "app/FileIo.h"
#include "app/UnitUtama.h"
#include "bignum/Unitprime.h"
#include "keys/KeyDataFile.h"
#include "keys/UnitKeyFile.h"
#include "signing/UnitSigning.h"

#include <QApplication>
#include <QFile>

#include <charconv>

TForm_KeyGeneration* Form_KeyGeneration = nullptr;

namespace {

constexpr int kDefaultDigits = 5;

// The digit count as typed: an optional sign and decimal digits, nothing else. Anything
// that is not an integer (also one too large for an int) gives the default.
int readDigitCount(const QString& text)
{
    const std::string s = text.toStdString();
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (first != last && *first == '+')
        ++first;
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last)
        return kDefaultDigits;
    return value;
}

// The searches run inside the click handler; the pointer says so while they work.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

QLineEdit* makeEdit(QWidget* parent, const char* name, bool readOnly)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(readOnly);
    return edit;
}

// A label of the column whose colons line up.
QLabel* makeColonLabel(QWidget* parent, const char* name, const char* caption)
{
    auto* label = new keyui::ColonLabel(QLatin1String(caption), parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new QPushButton(QLatin1String(caption), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QGroupBox* makeGroup(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* box = new QGroupBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(x, y, w, h);
    return box;
}

std::filesystem::path toPath(const QString& name)
{
    return QFile::encodeName(name).toStdString();
}

} // namespace

TForm_KeyGeneration::TForm_KeyGeneration()
    : vcl::Form(QStringLiteral("KEY GENERATION"), 649, 356)
{
    setObjectName(QStringLiteral("Form_KeyGeneration"));

    Label1 = makeColonLabel(this, "Label1", "Number of Digit                     :");
    eNoD = makeEdit(this, "eNoD", false);
    eNoD->setText(QStringLiteral("5"));

    GroupBox1 = makeGroup(this, "GroupBox1", 8, 44, 633, 88);
    lbP = makeColonLabel(GroupBox1, "lbP", "First Prime Number (p)       :");
    eP = makeEdit(GroupBox1, "eP", false);
    lbQ = makeColonLabel(GroupBox1, "lbQ", "Second Prime Number (q)  :");
    eQ = makeEdit(GroupBox1, "eQ", false);
    btPQ = makeButton(GroupBox1, "btPQ", "GENERATE p AND q");

    GroupBox2 = makeGroup(this, "GroupBox2", 8, 138, 633, 88);
    lbN = makeColonLabel(GroupBox2, "lbN", "n                                               :");
    eN = makeEdit(GroupBox2, "eN", true);
    lbPQ = makeColonLabel(GroupBox2, "lbPQ", "(p-1)(q-1)                              :");
    ePQ = makeEdit(GroupBox2, "ePQ", true);
    btNPQ = makeButton(GroupBox2, "btNPQ", "CALCULATE n AND (p-1)(q-1)");

    GroupBox3 = makeGroup(this, "GroupBox3", 8, 232, 633, 88);
    lbPublicKey = makeColonLabel(GroupBox3, "lbPublicKey", "Public  Key                              :");
    ePublicKey = makeEdit(GroupBox3, "ePublicKey", false);
    lbPrivateKey = makeColonLabel(GroupBox3, "lbPrivateKey", "Private Key                            :");
    ePrivateKey = makeEdit(GroupBox3, "ePrivateKey", true);
    btPublicKey = makeButton(GroupBox3, "btPublicKey", "GENERATE public key");
    btPrivateKey = makeButton(GroupBox3, "btPrivateKey", "CALCULATE private key");

    btSave = new vcl::SpeedButton(this, QStringLiteral("btSave"));
    btSave->setText(QStringLiteral("SAVE KEY"));
    btOK = new vcl::SpeedButton(this, QStringLiteral("btOK"));
    btOK->setText(QStringLiteral("OK"));
    btCancel = new vcl::SpeedButton(this, QStringLiteral("btCancel"));
    btCancel->setText(QStringLiteral("CANCEL"));

    SaveDialog = new vcl::FileDialog(vcl::FileDialog::Kind::Save, this);

    // Geometry. Every label starts 20 pixels from the window's left edge, inside a group
    // box or not, and the edits start in one column after the widest label.
    const int labelWidth = keyui::lineUpColons(
        {Label1, lbP, lbQ, lbN, lbPQ, lbPublicKey, lbPrivateKey});
    const int editX = 20 + labelWidth + 12; // relative to the window
    const int editWidth = 180;
    const int rowHeight = 24;
    const int buttonX = 633 - 12 - 200;    // relative to a group box
    auto placeRow = [&](QLabel* label, QLineEdit* edit, int y) {
        label->move(12, y + (rowHeight - label->height()) / 2);
        edit->setGeometry(editX - 8, y, editWidth, rowHeight);
    };
    Label1->move(20, 12 + (rowHeight - Label1->height()) / 2);
    eNoD->setGeometry(editX, 12, 48, rowHeight);

    placeRow(lbP, eP, 20);
    placeRow(lbQ, eQ, 52);
    btPQ->setGeometry(buttonX, 35, 200, 28);
    placeRow(lbN, eN, 20);
    placeRow(lbPQ, ePQ, 52);
    btNPQ->setGeometry(buttonX, 35, 200, 28);
    placeRow(lbPublicKey, ePublicKey, 20);
    placeRow(lbPrivateKey, ePrivateKey, 52);
    btPublicKey->setGeometry(buttonX, 18, 200, 28);
    btPrivateKey->setGeometry(buttonX, 50, 200, 28);

    btSave->setGeometry(641 - 3 * 100 - 2 * 8, 324, 100, 28);
    btOK->setGeometry(641 - 2 * 100 - 8, 324, 100, 28);
    btCancel->setGeometry(641 - 100, 324, 100, 28);

    // Until values exist only GENERATE p AND q and CANCEL can be pressed.
    btNPQ->setEnabled(false);
    btPublicKey->setEnabled(false);
    btPrivateKey->setEnabled(false);
    btSave->setEnabled(false);
    btOK->setEnabled(false);

    connect(btPQ, &QAbstractButton::clicked, this, &TForm_KeyGeneration::btPQClick);
    connect(eP, &QLineEdit::textChanged, this, &TForm_KeyGeneration::ePChange);
    connect(eQ, &QLineEdit::textChanged, this, &TForm_KeyGeneration::eQChange);
    connect(btNPQ, &QAbstractButton::clicked, this, &TForm_KeyGeneration::btNPQClick);
    connect(btPublicKey, &QAbstractButton::clicked, this, &TForm_KeyGeneration::btPublicKeyClick);
    connect(ePublicKey, &QLineEdit::textChanged, this, &TForm_KeyGeneration::ePublicKeyChange);
    connect(btPrivateKey, &QAbstractButton::clicked, this,
            &TForm_KeyGeneration::btPrivateKeyClick);
    connect(btSave, &QAbstractButton::clicked, this, &TForm_KeyGeneration::btSaveClick);
    connect(btOK, &QAbstractButton::clicked, this, &TForm_KeyGeneration::btOKClick);
    connect(btCancel, &QAbstractButton::clicked, this, &TForm_KeyGeneration::btCancelClick);
}

void TForm_KeyGeneration::btPQClick()
{
    vcl::guarded([this] {
        const int digits = readDigitCount(eNoD->text());
        // A count outside the usable range is refused before anything changes.
        korvel::checkDigitCount(digits);
        std::string p;
        std::string q;
        {
            BusyCursor busy;
            korvel::seedRandom();
            p = korvel::generateP(digits);
            q = korvel::generateQ(p);
        }
        Form_Utama->SetNumberOfDigit(digits);
        btNPQ->setEnabled(true);
        strP = p;
        eP->setText(QString::fromStdString(strP));
        strQ = q;
        eQ->setText(QString::fromStdString(strQ));
    });
}

// CALCULATE n AND (p-1)(q-1) works on the generated p and q, never on the typed text; it
// opens only once they exist.
void TForm_KeyGeneration::ePChange()
{
    btNPQ->setEnabled(!eP->text().isEmpty() && !eQ->text().isEmpty() && !strP.empty() &&
                      !strQ.empty());
}

void TForm_KeyGeneration::eQChange()
{
    ePChange();
}

void TForm_KeyGeneration::btNPQClick()
{
    vcl::guarded([this] {
        std::string phi = korvel::computePhi(strP, strQ);
        std::string n = korvel::computeN(strP, strQ);
        btPublicKey->setEnabled(true);
        strPQ = std::move(phi);
        ePQ->setText(QString::fromStdString(strPQ));
        strN = std::move(n);
        eN->setText(QString::fromStdString(strN));
    });
}

void TForm_KeyGeneration::btPublicKeyClick()
{
    vcl::guarded([this] {
        std::string e;
        {
            BusyCursor busy;
            e = korvel::choosePublicExponent(strPQ, Form_Utama->GetNumberOfDigit());
        }
        btPrivateKey->setEnabled(true);
        strPublicKey = std::move(e);
        ePublicKey->setText(QString::fromStdString(strPublicKey));
    });
}

// CALCULATE private key works on the generated e and (p-1)(q-1); it opens only once they
// exist.
void TForm_KeyGeneration::ePublicKeyChange()
{
    btPrivateKey->setEnabled(!ePublicKey->text().isEmpty() && !strPublicKey.empty() &&
                             !strPQ.empty());
}

void TForm_KeyGeneration::btPrivateKeyClick()
{
    vcl::guarded([this] {
        std::string d;
        {
            BusyCursor busy;
            d = korvel::computePrivateExponent(strPublicKey, strPQ);
        }
        strPrivateKey = std::move(d);
        ePrivateKey->setText(QString::fromStdString(strPrivateKey));
        btSave->setEnabled(true);
        btOK->setEnabled(true);
    });
}

void TForm_KeyGeneration::btSaveClick()
{
    vcl::guarded([this] {
        SaveDialog->filter = QString::fromLatin1(korvel::kKeyFileFilter.data(),
                                                 static_cast<int>(korvel::kKeyFileFilter.size()));
        SaveDialog->title = QStringLiteral("Save Key Data");
        if (!SaveDialog->execute())
            return;
        QString path = SaveDialog->fileName;
        // The extension of the chosen filter is appended unless the name already ends in
        // it, compared case-sensitively; "All File" takes the name as it is.
        if (SaveDialog->filterIndex == 1 && !path.endsWith(QStringLiteral(".dsk")))
            path += QStringLiteral(".dsk");
        else if (SaveDialog->filterIndex == 2 && !path.endsWith(QStringLiteral(".txt")))
            path += QStringLiteral(".txt");
        korvel::io::writeFileAtomically(
            toPath(path), korvel::formatKeyDataFile(strPublicKey, strPrivateKey, strN));
    });
}

void TForm_KeyGeneration::clearNumberEdits()
{
    eP->clear();
    eQ->clear();
    eN->clear();
    ePQ->clear();
    ePublicKey->clear();
    ePrivateKey->clear();
}

void TForm_KeyGeneration::closeSteps()
{
    btNPQ->setEnabled(false);
    btPublicKey->setEnabled(false);
    btPrivateKey->setEnabled(false);
    btSave->setEnabled(false);
    btOK->setEnabled(false);
}

void TForm_KeyGeneration::btOKClick()
{
    hide();
    clearNumberEdits();
    if (Form_FileSigning->isVisible()) {
        Form_FileSigning->ePrivateKey->setText(QString::fromStdString(strPrivateKey));
        Form_FileSigning->eN->setText(QString::fromStdString(strN));
        Form_FileSigning->btSign->setEnabled(true);
    }
    Form_Utama->StatusBar->setPanelText(0, QString());
    Form_Utama->StatusBar->setPanelText(1, QStringLiteral("Generated"));
    closeSteps();
}

void TForm_KeyGeneration::btCancelClick()
{
    hide();
    clearNumberEdits();
    Form_Utama->StatusBar->setPanelText(0, QStringLiteral("Opened File : ") +
                                               Form_Utama->openedFileName());
    Form_Utama->StatusBar->setPanelText(1, QString());
    closeSteps();
}
