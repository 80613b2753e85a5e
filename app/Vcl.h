// A thin layer of our own over Qt Widgets: the few window components Korvel's windows are
// described in (forms, speed buttons, edits, memos, a two-panel status bar, open and save
// dialogs, message boxes, the application object with its help file and error box).
//
// Modal things go through a seam that a test scripts: the next chosen file and filter
// index (or a cancel) and the messages shown are recorded instead of blocking.
#pragma once

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

// A secondary window: created once, hidden, shown and hidden again; closing it with the
// frame's close box only hides it. Fixed single border: the client area cannot be resized.
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(const QString& caption, int clientWidth, int clientHeight);
};

// A flat button with a caption or a picture; its hint is its tooltip.
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit SpeedButton(QWidget* parent, const QString& objectName);
};

// Holds text, not bytes. Setting it from bytes takes them up to the first NUL byte (all of
// them when there is none) and holds every line break (CR LF, a lone CR, a lone LF) as
// CR LF. text() returns exactly that, with no break added at the end. On screen the text
// reads as UTF-8 when it is valid UTF-8, else as Latin-1.
class Memo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent, const QString& objectName);
    void setText(std::string_view bytes);
    const std::string& text() const { return text_; }
    void clear();

private:
    std::string text_;
    bool latin1_ = false;      // the screen shows text_ as Latin-1 (it is not UTF-8)
    bool settingText_ = false; // a change of the screen made by setText or clear
};

// The status bar: two panels, 450 and 50 pixels wide, whose texts can be read back.
class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent, const QString& objectName);
    void setPanelText(int panel, const QString& text);
    QString panelText(int panel) const;

private:
    QLabel* panels_[2];
};

// An open or save dialog. Filter: "description|pattern|description|pattern..."; the
// filter index is 1-based and a confirmed run leaves the index the user ended on; the
// chosen name is a full path. execute() returns false when the user cancels.
class FileDialog {
public:
    enum class Kind { Open, Save };
    FileDialog(Kind kind, QWidget* owner);

    QString filter;
    int filterIndex = 1;
    QString title;
    QString fileName;

    bool execute();

private:
    Kind kind_;
    QWidget* owner_;
};

// A "description|pattern|..." filter as Qt's name filters, one per pair, in order.
QStringList nameFilters(const QString& filter);

// One OK message box captioned with the application title.
void showMessage(const QString& text);

// The standard error box: runs a handler body; an error it throws is shown in a message
// box and ends the handler only.
void guarded(const std::function<void()>& body);

// The application object: title, help file, help topics, termination.
class Application {
public:
    static Application& instance();
    QString title;
    QString helpFile;
    // Shows a topic of the help file in Korvel's help viewer.
    void helpContext(int topic);
    void terminate();
};

// What a test scripts and what it reads back. Scripting is off in the program; a test turns
// it on, and from then on no dialog or message box blocks.
namespace seam {
struct DialogRun {
    FileDialog::Kind kind;
    QString title;
    QString filter;
    int filterIndex; // the index the dialog started on
};
struct Answer {
    QString fileName;
    int filterIndex = 0; // 0 keeps the dialog's index
};
void enableScripting();
// Queues the answer of the next dialog run; std::nullopt cancels it. A run with nothing
// queued is cancelled.
void setNextAnswer(std::optional<Answer> answer);
const std::vector<DialogRun>& dialogRuns();
const std::vector<QString>& messages();
const std::vector<std::pair<QString, int>>& helpRequests(); // (help file, topic)
bool terminated();
void reset(); // forgets queued answers and everything recorded
} // namespace seam

} // namespace vcl
