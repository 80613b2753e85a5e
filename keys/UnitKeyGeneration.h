#pragma once

#include "app/Vcl.h"

#include <string>

class TForm_KeyGeneration : public vcl::Form {
    Q_OBJECT
public:
    TForm_KeyGeneration();

    QLabel* Label1;
    QLineEdit* eNoD;
    QGroupBox* GroupBox1;
    QLabel* lbP;
    QLineEdit* eP;
    QLabel* lbQ;
    QLineEdit* eQ;
    QPushButton* btPQ;
    QGroupBox* GroupBox2;
    QLabel* lbN;
    QLineEdit* eN;
    QLabel* lbPQ;
    QLineEdit* ePQ;
    QPushButton* btNPQ;
    QGroupBox* GroupBox3;
    QLabel* lbPublicKey;
    QLineEdit* ePublicKey;
    QLabel* lbPrivateKey;
    QLineEdit* ePrivateKey;
    QPushButton* btPublicKey;
    QPushButton* btPrivateKey;
    vcl::SpeedButton* btSave;
    vcl::SpeedButton* btOK;
    vcl::SpeedButton* btCancel;
    vcl::FileDialog* SaveDialog;

    // The values generated last; empty until first computed.
    std::string strP;
    std::string strQ;
    std::string strPQ;
    std::string strN;
    std::string strPrivateKey;
    std::string strPublicKey;

public slots:
    void btPQClick();
    void ePChange();
    void eQChange();
    void btNPQClick();
    void btPublicKeyClick();
    void ePublicKeyChange();
    void btPrivateKeyClick();
    void btSaveClick();
    void btOKClick();
    void btCancelClick();

private:
    // Empties eP, eQ, eN, ePQ, ePublicKey and ePrivateKey, in this order.
    void clearNumberEdits();
    // Leaves only GENERATE p AND q and CANCEL enabled.
    void closeSteps();
};

extern TForm_KeyGeneration* Form_KeyGeneration;
