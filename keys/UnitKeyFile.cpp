// The key file viewer: shows a chosen key data file as text, for the user to copy the
// numbers from. Nothing is read back out of the file.
#include "keys/UnitKeyFile.h"

#include "app/Error.h"
#include "app/FileIo.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QStyle>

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

ColonLabel::ColonLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    setTextFormat(Qt::PlainText);
}

void ColonLabel::paintEvent(QPaintEvent* event)
{
    const QString caption = text();
    const auto colon = caption.lastIndexOf(QLatin1Char(':'));
    if (colon < 0) {
        QLabel::paintEvent(event);
        return;
    }
    // The words without the padding, then the colon (and what follows it) at the right.
    QString words = caption.left(colon);
    while (words.endsWith(QLatin1Char(' ')))
        words.chop(1);
    QPainter painter(this);
    const QRect area = contentsRect();
    style()->drawItemText(&painter, area, Qt::AlignLeft | Qt::AlignVCenter, palette(),
                          isEnabled(), words, foregroundRole());
    style()->drawItemText(&painter, area, Qt::AlignRight | Qt::AlignVCenter, palette(),
                          isEnabled(), caption.mid(colon), foregroundRole());
}

int lineUpColons(std::initializer_list<QLabel*> labels)
{
    int widest = 0;
    for (QLabel* label : labels)
        widest = std::max(widest, label->sizeHint().width());
    for (QLabel* label : labels)
        label->resize(widest, label->sizeHint().height());
    return widest;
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
