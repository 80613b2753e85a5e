// The verification result window: the verdict of the last verification.
#include "verification/UnitVerificationResult.h"

TForm_VerificationResult* Form_VerificationResult = nullptr;

TForm_VerificationResult::TForm_VerificationResult()
    : vcl::Form(QStringLiteral("VERIFICATION RESULT"), 263, 98)
{
    setObjectName(QStringLiteral("Form_VerificationResult"));

    Label1 = new QLabel(QStringLiteral("The File is Authentic (Not Authentic)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(8, 18, 247, 24);

    SpeedButton1 = new vcl::SpeedButton(this, QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("OK"));
    SpeedButton1->setGeometry(91, 58, 81, 28);

    connect(SpeedButton1, &QAbstractButton::clicked, this,
            &TForm_VerificationResult::SpeedButton1Click);
}

// Only hides, so the label keeps its text until btVerifyClick writes the next verdict.
void TForm_VerificationResult::SpeedButton1Click()
{
    hide();
}
