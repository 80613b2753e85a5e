// The key file viewer: shows a chosen key data file as text, for the user to copy the
// numbers from. Nothing is read back out of the file.
#include "keys/UnitKeyFile.h"

#include "app/Error.h"
#include "app/FileIo.h"

#include <QFile>
#include <QGuiApplication>
#include <QFontMetricsF>

#include <algorithm>
#include <string>

TForm_KeyFile* Form_KeyFile = nullptr;

TForm_KeyFile::TForm_KeyFile() : vcl::Form(QStringLiteral("KEY FILE"), 347, 221)
{
    setObjectName(QStringLiteral("Form_KeyFile"));

    lbFileContent = new QLabel(QStringLiteral("File Content :"), this);
    lbFileContent->setObjectName(QStringLiteral("lbFileContent"));
    lbFileContent->setGeometry(12, 10, 323, 18);

    memoKeyFile = new vcl::Memo(this, QStringLiteral("memoKeyFile"));
    memoKeyFile->setReadOnly(true);
    memoKeyFile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoKeyFile->setGeometry(12, 32, 323, 142);

    btOK = new vcl::SpeedButton(this, QStringLiteral("btOK"));
    btOK->setText(QStringLiteral("OK"));
    btOK->setGeometry(133, 184, 81, 28);

    connect(btOK, &QAbstractButton::clicked, this, &TForm_KeyFile::btOKClick);
}

void TForm_KeyFile::btOKClick()
{
    hide();
    memoKeyFile->clear();
}

void TForm_KeyFile::emptyAndHide()
{
    memoKeyFile->clear();
    hide();
}

bool TForm_KeyFile::browseInto(vcl::FileDialog& dialog, NulBytes nulBytes)
{
    if (!dialog.execute()) {
        memoKeyFile->clear();
        return false;
    }
    std::string bytes;
    try {
        bytes = korvel::io::readWholeFile(QFile::encodeName(dialog.fileName).toStdString());
    } catch (const korvel::Error& error) {
        vcl::showMessage(QString::fromStdString(error.what()));
        return false;
    }
    if (nulBytes == NulBytes::ShowAsOne)
        std::replace(bytes.begin(), bytes.end(), '\0', '\x01');
    // The memo itself ends the text at the first NUL byte, which is what EndText asks.
    memoKeyFile->clear();
    memoKeyFile->setText(bytes);
    keyui::bringToFront(this);
    return true;
}

namespace keyui {

int lineUpColons(std::initializer_list<QLabel*> labels)
{
    qreal widest = 0;
    for (QLabel* label : labels)
        widest = std::max(widest, QFontMetricsF(label->font()).horizontalAdvance(label->text()));
    for (QLabel* label : labels) {
        const QString text = label->text();
        const auto spaces = text.count(QLatin1Char(' '));
        QFont font = label->font();
        const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
        if (spaces > 0 && natural < widest) {
            font.setWordSpacing((widest - natural) / spaces);
            label->setFont(font);
        }
        label->resize(static_cast<int>(widest) + 2, label->sizeHint().height());
    }
    return static_cast<int>(widest) + 2;
}

void bringToFront(QWidget* window)
{
    window->show();
    // The offscreen platform of the tests has no stacking order to change.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        window->raise();
}

void paintSkyBlue(QLineEdit* edit)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, QColor(0xa6, 0xca, 0xf0));
    edit->setPalette(palette);
}

} // namespace keyui
