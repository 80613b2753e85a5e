// The signing result window: shows the signature of the signing just done.
#include "signing/UnitSigningResult.h"

// Starts null; btSignClick writes memoSign through this pointer, so it must hold a constructed
// form before any signing.
TForm_SigningResult* Form_SigningResult = nullptr;

TForm_SigningResult::TForm_SigningResult()
    : vcl::Form(QStringLiteral("SIGNING RESULT"), 346, 212)
{
    setObjectName(QStringLiteral("Form_SigningResult"));

    lbResult = new QLabel(QStringLiteral("The signing process has been completed."), this);
    lbResult->setObjectName(QStringLiteral("lbResult"));
    lbResult->setGeometry(12, 10, 322, 20);

    lbSignature = new QLabel(QStringLiteral("The signature :"), this);
    lbSignature->setObjectName(QStringLiteral("lbSignature"));
    lbSignature->setGeometry(12, 36, 322, 18);

    memoSign = new vcl::Memo(this, QStringLiteral("memoSign"));
    memoSign->setReadOnly(true);
    // The bar is always shown, so a signature longer than the 106-pixel memo can be scrolled.
    memoSign->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoSign->setGeometry(12, 56, 322, 106);

    btOK = new vcl::SpeedButton(this, QStringLiteral("btOK"));
    btOK->setText(QStringLiteral("OK"));
    btOK->setGeometry(133, 174, 81, 28);

    connect(btOK, &QAbstractButton::clicked, this, &TForm_SigningResult::btOKClick);
}

void TForm_SigningResult::btOKClick()
{
    hide();
    // Emptied on close; btSignClick also clears the memo before setting the next signature.
    memoSign->clear();
}
