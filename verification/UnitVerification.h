/*
 * Declares the file verification window: its widgets as public pointer members, the five slots
 * that the constructor wires to its edits and buttons, and a global instance pointer.
 */
#pragma once

#include "app/Vcl.h"

class TForm_FileVerification : public vcl::Form {
    Q_OBJECT
public:
    TForm_FileVerification();

    QGroupBox* GroupBox1;
    QLabel* lbFileName;
    QLineEdit* eFileName;
    QGroupBox* GroupBox2;
    QLabel* lbPublicKey;
    QLineEdit* ePublicKey;
    QLabel* lbN;
    QLineEdit* eN;
    QPushButton* btBrowse;
    QGroupBox* GroupBox3;
    QLabel* lbSignature;
    vcl::Memo* memoSign;
    QGroupBox* GroupBox4;
    QLabel* lbMDSign;
    vcl::Memo* memoMDSign;
    QLabel* lbMDDoc;
    vcl::Memo* memoMDDoc;
    QGroupBox* GroupBox5; // the fifth group box, without a name of its own
    QLabel* Label1;
    vcl::Memo* memoResult;
    vcl::SpeedButton* btVerify;
    vcl::SpeedButton* btCancel;
    vcl::FileDialog* OpenDialog;

public slots:
    void ePublicKeyChange();
    void eNChange();
    void btBrowseClick();
    void btVerifyClick();
    void btCancelClick();
};

// Starts null in the .cpp; the slots reach the other windows through globals of the same kind.
extern TForm_FileVerification* Form_FileVerification;
