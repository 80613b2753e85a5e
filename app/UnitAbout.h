/*
 * Declares the About window with its labels and close button, and the global pointer that other
 * code shows.
 */
#pragma once

#include "app/Vcl.h"

class TForm_About : public vcl::Form {
    Q_OBJECT
public:
    TForm_About();

    QLabel* Label1;
    QLabel* Label3;
    QLabel* Label2;
    QLabel* Label5;
    QLabel* Label4;
    QLabel* Label6;
    QPushButton* Button1;

public slots:
    void Button1Click();
};

extern TForm_About* Form_About;
