/*
 * Declares the verification result window: one verdict label, an OK button that hides it, and a
 * global instance pointer.
 */
#pragma once

#include "app/Vcl.h"

class TForm_VerificationResult : public vcl::Form {
    Q_OBJECT
public:
    TForm_VerificationResult();

    QLabel* Label1;
    vcl::SpeedButton* SpeedButton1;

public slots:
    void SpeedButton1Click();
};

extern TForm_VerificationResult* Form_VerificationResult;
