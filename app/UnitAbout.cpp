/*
 * Builds the fixed-size About window. The bold 13-pixel Tahoma font is set on the form before any
 * label exists, so each label takes that font and adjustSize fits it to its caption. The CLOSE
 * button only hides the window, so the same Form_About object can be shown again later.
 */
#include "app/UnitAbout.h"

TForm_About* Form_About = nullptr;

TForm_About::TForm_About() : vcl::Form(QStringLiteral("About"), 317, 193)
{
    setObjectName(QStringLiteral("Form_About"));
    QFont bold(QStringLiteral("Tahoma"));
    bold.setPixelSize(13);
    bold.setBold(true);
    setFont(bold);

    auto label = [this](const char* name, int left, int top, const QString& caption) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        l->move(left, top);
        l->adjustSize();
        return l;
    };
    Label1 = label("Label1", 8, 8, QStringLiteral("Korvelv1.0"));
    // A run of 25 hyphens drawn as a rule under the title line.
    Label3 = label("Label3", 8, 24, QString(25, QLatin1Char('-')));
    Label2 = label("Label2", 8, 40, QStringLiteral("RSA digital signatures for files"));
    Label5 = label("Label5", 40, 72, QStringLiteral("Arithmetic and signatures / 1.0"));
    Label4 = label("Label4", 40, 88, QStringLiteral("Windows and documents / 1.0"));
    Label6 = label("Label6", 40, 104, QStringLiteral("Keys and digests / 1.0"));

    Button1 = new QPushButton(QStringLiteral("CLOSE"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(96, 144, 75, 25);
    connect(Button1, &QAbstractButton::clicked, this, &TForm_About::Button1Click);
}

// Hides rather than closes or deletes, so the main window's About command can show this same
// object again.
void TForm_About::Button1Click() { hide(); }
