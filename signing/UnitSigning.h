/*
 * Declares the file signing window: a read-only file name, edits for the private key d and the
 * modulus n, and buttons to fetch or generate a key, sign or cancel, each wired to the slot of
 * matching name.
 */
#pragma once

#include "app/Vcl.h"

class TForm_FileSigning : public vcl::Form {
    Q_OBJECT
public:
    TForm_FileSigning();

    QGroupBox* GroupBox1;
    QLabel* lbFileName;
    QLineEdit* eFileName;
    QGroupBox* GroupBox2;
    QLabel* lbPrivateKey;
    QLineEdit* ePrivateKey;
    QLabel* lbN;
    QLineEdit* eN;
    QPushButton* btBrowse;
    QPushButton* btGenerateKey;
    vcl::SpeedButton* btSign;
    vcl::SpeedButton* btCancel;
    vcl::FileDialog* OpenDialog;

public slots:
    void ePrivateKeyChange();
    void eNChange();
    void btBrowseClick();
    void btGenerateKeyClick();
    void btSignClick();
    void btCancelClick();
};

/* Defined as nullptr in UnitSigning.cpp; it must point at a constructed form before anything
   dereferences it. */
extern TForm_FileSigning* Form_FileSigning;
