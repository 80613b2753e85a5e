#pragma once

#include "app/Vcl.h"

#include <initializer_list>

class TForm_KeyFile : public vcl::Form {
    Q_OBJECT
public:
    TForm_KeyFile();

    QLabel* lbFileContent;
    vcl::Memo* memoKeyFile;
    vcl::SpeedButton* btOK;

    // What a BROWSE KEY FILE reader makes of a key file's bytes: the signing window keeps
    // them up to the first NUL byte, the verification window shows each NUL as 0x01.
    enum class NulBytes { EndText, ShowAsOne };

    // Runs the reader's dialog and shows the chosen file here. On a cancel the viewer is
    // only emptied; a file that cannot be read is reported and the viewer is left as it
    // was. Returns true when the file is shown (the reader then enables its action button).
    bool browseInto(vcl::FileDialog& dialog, NulBytes nulBytes);

    // Empties the viewer and hides it: what SIGN, VERIFY and the two CANCELs do to it.
    void emptyAndHide();

public slots:
    void btOKClick();
};

extern TForm_KeyFile* Form_KeyFile;

namespace keyui {

// A label whose caption pads with a run of spaces so that its colon lines up with those
// of the labels above and below it. Fonts differ in how wide a space is, so the label
// draws the words at the left and the colon at its right edge; its text stays the caption
// exactly as given.
class ColonLabel : public QLabel {
public:
    ColonLabel(const QString& caption, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Makes the labels of a column as wide as the widest caption, so that their colons stand
// in one line. Returns that width.
int lineUpColons(std::initializer_list<QLabel*> labels);

// Shows a modeless window and brings it in front of the others.
void bringToFront(QWidget* window);

// The sky-blue background of a read-only file name field.
void paintSkyBlue(QLineEdit* edit);

} // namespace keyui
