// The main window: opened file, memo, stored signing result, State, the commands and the
// status bar. Other windows read and write its controls and call its member functions.
#pragma once

#include "app/Vcl.h"

#include <QMenu>
#include <QMenuBar>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

class TForm_Utama : public QMainWindow {
    Q_OBJECT
public:
    TForm_Utama();
    ~TForm_Utama() override;

    // Controls, top to bottom.
    QGroupBox* gbPanel;
    vcl::SpeedButton* btOpen;
    vcl::SpeedButton* btClose;
    vcl::SpeedButton* btSave;
    vcl::SpeedButton* btGenerateKey;
    vcl::SpeedButton* btSigning;
    vcl::SpeedButton* btVerify;
    vcl::SpeedButton* btExtractDoc;
    vcl::SpeedButton* btExtractSign;
    vcl::SpeedButton* btExit;
    vcl::SpeedButton* btHelp;
    QLabel* lbFile;
    vcl::Memo* memoFile;
    vcl::StatusBar* StatusBar;
    vcl::FileDialog* OpenDialog;
    vcl::FileDialog* SaveDialog;

    // The menu: each item is a separate object from its toolbar button, with its own
    // enabled state.
    QMenuBar* MainMenu;
    QMenu* Arsip1;       // "File"
    QAction* OpenFile;
    QAction* SaveFile;
    QAction* CloseFile;
    QAction* Exit;
    QMenu* TandaTangan1; // "Signature"
    QAction* Sign;
    QAction* Verify;
    QAction* ExtractDocument;
    QAction* ExtractSignature;
    QMenu* Kunci1;       // "Key"
    QAction* GenerateKey;
    QMenu* Help1;        // "Help"
    QAction* About;
    QAction* XXXXHelp;

    // Own data.
    std::int32_t FileSize = 0;
    std::int32_t State = 0;
    std::string ResultDocument;  // every byte of the document last signed
    std::string ResultSignature; // the signature of the last signing
    std::int32_t ResultSize = 0;
    std::int32_t NumberOfDigit = 0;

    // Member functions the other windows call.
    // The stream's length in bytes; its position is unchanged. IoError for 2 GiB or more.
    std::int32_t FileLength(std::FILE* stream);
    std::int32_t GetFileSize() const { return FileSize; }
    void SetFileSize(std::int32_t value) { FileSize = value; }
    void SetState(std::int32_t value) { State = value; }
    void StoreResult(std::int32_t size, std::string_view document, std::string_view signature);
    std::int32_t GetNumberOfDigit() const { return NumberOfDigit; }
    void SetNumberOfDigit(std::int32_t value) { NumberOfDigit = value; }

    // The opened file's name: the file name held by OpenDialog.
    QString openedFileName() const { return OpenDialog->fileName; }

public slots:
    void FormCreate();
    void btOpenClick();
    void btCloseClick();
    void btSaveClick();
    void btExitClick();
    void btGenerateKeyClick();
    void btSigningClick();
    void btVerifyClick();
    void btExtractDocClick();
    void btExtractSignClick();
    void btHelpClick();

    void OpenFileClick();
    void SaveFileClick();
    void CloseFileClick();
    void ExitClick();
    void SignClick();
    void VerifyClick();
    void ExtractDocumentClick();
    void ExtractSignatureClick();
    void GenerateKeyClick();
    void AboutClick();
    void XXXXHelpClick();

protected:
    // Closing the main window ends the program, whatever other windows are open.
    void closeEvent(QCloseEvent* event) override;
    // A file dropped on the window opens as Open opens it, while Open is enabled.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Open's work once a file is chosen: reads it, shows it, enables the document
    // commands. previousName is put back in OpenDialog when the file cannot be read.
    void openChosenFile(const QString& previousName);
    // The signature of the opened file when its first token passes the validity test;
    // otherwise shows the message and returns nothing.
    std::optional<std::string> readSignatureOf(const QString& fileName);
    // A command is its toolbar button and its menu item, enabled together.
    static void setCommand(vcl::SpeedButton* button, QAction* item, bool enabled);
    // Disables Open, Sign, Verify and both Extract commands: a document command is under way.
    void disableDocumentCommands();
    void setStatus(const QString& panel0, const QString& panel1 = QString());
};

extern TForm_Utama* Form_Utama;
