/*
 * Declares the window that shows the last signature in a read-only memo, which OK hides and
 * empties.
 */
#pragma once

#include "app/Vcl.h"

class TForm_SigningResult : public vcl::Form {
    Q_OBJECT
public:
    TForm_SigningResult();

    QLabel* lbResult;
    QLabel* lbSignature;
    vcl::Memo* memoSign;
    vcl::SpeedButton* btOK;

public slots:
    void btOKClick();
};

extern TForm_SigningResult* Form_SigningResult;
