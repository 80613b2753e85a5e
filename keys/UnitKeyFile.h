#pragma once

#include "app/Vcl.h"

class TForm_KeyFile : public vcl::Form {
    Q_OBJECT
public:
    TForm_KeyFile();

    QLabel* lbFileContent;
    vcl::Memo* memoKeyFile;
    vcl::SpeedButton* btOK;

public slots:
    void btOKClick();
};

extern TForm_KeyFile* Form_KeyFile;
