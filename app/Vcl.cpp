#include "app/Vcl.h"

#include "app/Error.h"
#include "app/HelpViewer.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>
#include <QStringDecoder>

#include <deque>
#include <new>

namespace vcl {

// ---------------------------------------------------------------------------------------
// The seam's state: off in the program, on in a test.

namespace {

struct SeamState {
    bool scripting = false;
    std::deque<std::optional<seam::Answer>> answers;
    std::vector<seam::DialogRun> runs;
    std::vector<QString> messages;
    std::vector<std::pair<QString, int>> helpRequests;
    bool terminated = false;
};

SeamState& seamState()
{
    static SeamState state;
    return state;
}

} // namespace

namespace seam {

void enableScripting() { seamState().scripting = true; }

void setNextAnswer(std::optional<Answer> answer) { seamState().answers.push_back(std::move(answer)); }

const std::vector<DialogRun>& dialogRuns() { return seamState().runs; }

const std::vector<QString>& messages() { return seamState().messages; }

const std::vector<std::pair<QString, int>>& helpRequests() { return seamState().helpRequests; }

bool terminated() { return seamState().terminated; }

void reset()
{
    SeamState& s = seamState();
    s.answers.clear();
    s.runs.clear();
    s.messages.clear();
    s.helpRequests.clear();
    s.terminated = false;
}

} // namespace seam

// ---------------------------------------------------------------------------------------

Form::Form(const QString& caption, int clientWidth, int clientHeight)
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(caption);
    setFixedSize(clientWidth, clientHeight);
    // A secondary window left open must not keep the program alive once the main window
    // has gone, nor end it when it is the last one closed: closing it only hides it.
    setAttribute(Qt::WA_QuitOnClose, false);
}

SpeedButton::SpeedButton(QWidget* parent, const QString& objectName) : QToolButton(parent)
{
    setObjectName(objectName);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    // A caption, a picture, or both, whichever the window gives it.
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

// ---------------------------------------------------------------------------------------
// Memo

namespace {

// Up to the first NUL; every CR LF, lone CR and lone LF becomes CR LF.
std::string memoTextOf(std::string_view bytes)
{
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 16);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            text += "\r\n";
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            text += "\r\n";
        } else {
            text += c;
        }
    }
    return text;
}

// The memo's text for the screen: CR LF shown as one break, UTF-8 when valid, else Latin-1.
QString displayOf(const std::string& text, bool& latin1)
{
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        shown += text[i];
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(QByteArrayView(shown.data(), qsizetype(shown.size())));
    latin1 = utf8.hasError();
    if (latin1) decoded = QString::fromLatin1(shown.data(), qsizetype(shown.size()));
    return decoded;
}

} // namespace

Memo::Memo(QWidget* parent, const QString& objectName) : QPlainTextEdit(parent)
{
    setObjectName(objectName);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A memo the user may type in keeps its text in step with the screen; a memo set by
    // setText keeps the bytes it was given, which the screen may not show exactly.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (settingText_) return;
        const QString shown = toPlainText();
        const QByteArray bytes = latin1_ ? shown.toLatin1() : shown.toUtf8();
        text_ = memoTextOf(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    });
}

void Memo::setText(std::string_view bytes)
{
    text_ = memoTextOf(bytes);
    settingText_ = true;
    setPlainText(displayOf(text_, latin1_));
    settingText_ = false;
}

void Memo::clear()
{
    text_.clear();
    latin1_ = false;
    settingText_ = true;
    QPlainTextEdit::clear();
    settingText_ = false;
}

// ---------------------------------------------------------------------------------------

StatusBar::StatusBar(QWidget* parent, const QString& objectName) : QStatusBar(parent)
{
    setObjectName(objectName);
    setSizeGripEnabled(false);
    const int widths[2] = {450, 50};
    for (int i = 0; i < 2; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setObjectName(QStringLiteral("%1Panel%2").arg(objectName).arg(i));
        panels_[i]->setFixedWidth(widths[i]);
        panels_[i]->setFrameShape(QFrame::Panel);
        panels_[i]->setFrameShadow(QFrame::Sunken);
        panels_[i]->setTextFormat(Qt::PlainText);
        addWidget(panels_[i]);
    }
}

void StatusBar::setPanelText(int panel, const QString& text)
{
    if (panel < 0 || panel >= 2) return;
    QLabel* label = panels_[panel];
    // The panels keep their widths; a text that would not fit (panel 1 is only 50 pixels
    // wide, "Generated" is its longest word) is drawn in a smaller font instead of clipped.
    QFont font = this->font();
    const int room = label->contentsRect().width() - 2 * label->margin() - 2;
    for (qreal size = font.pointSizeF(); size > 5.0; size -= 0.5) { // -1 for pixel fonts: kept
        font.setPointSizeF(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= room) break;
    }
    label->setFont(font);
    label->setText(text);
}

QString StatusBar::panelText(int panel) const
{
    return panel >= 0 && panel < 2 ? panels_[panel]->text() : QString();
}

// ---------------------------------------------------------------------------------------
// File dialogs

// Qt reads the patterns from the brackets at the end of each name filter, separated by
// blanks. A description that already ends in its pattern in brackets keeps its wording.
QStringList nameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const QString bracketed = QLatin1Char('(') + parts[i + 1] + QLatin1Char(')');
        if (description.endsWith(bracketed)) description = description.chopped(bracketed.size()).trimmed();
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        result << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return result;
}

FileDialog::FileDialog(Kind kind, QWidget* owner) : kind_(kind), owner_(owner) {}

bool FileDialog::execute()
{
    SeamState& s = seamState();
    if (s.scripting) {
        s.runs.push_back({kind_, title, filter, filterIndex});
        std::optional<seam::Answer> answer;
        if (!s.answers.empty()) {
            answer = std::move(s.answers.front());
            s.answers.pop_front();
        }
        if (!answer) return false;
        fileName = answer->fileName;
        if (answer->filterIndex != 0) filterIndex = answer->filterIndex;
        return true;
    }

    const QStringList filters = nameFilters(filter);
    // Qt's own dialog, not the system's, so that the filter the user ended on can be read
    // back on every platform.
    QFileDialog dialog(owner_, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilters(filters);
    if (filterIndex >= 1 && filterIndex <= filters.size()) dialog.selectNameFilter(filters[filterIndex - 1]);
    if (kind_ == Kind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    }
    if (!fileName.isEmpty()) {
        const QFileInfo previous(fileName);
        dialog.setDirectory(previous.absolutePath());
        if (kind_ == Kind::Save) dialog.selectFile(previous.fileName());
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    fileName = QFileInfo(chosen.front()).absoluteFilePath();
    const qsizetype index = filters.indexOf(dialog.selectedNameFilter());
    if (index >= 0) filterIndex = int(index) + 1;
    return true;
}

// ---------------------------------------------------------------------------------------

void showMessage(const QString& text)
{
    SeamState& s = seamState();
    if (s.scripting) {
        s.messages.push_back(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, Application::instance().title, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void guarded(const std::function<void()>& body)
{
    try {
        body();
    } catch (const std::bad_alloc&) {
        showMessage(QStringLiteral("Out of memory."));
    } catch (const std::exception& error) {
        showMessage(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showMessage(QStringLiteral("An unknown error ended the command."));
    }
}

// ---------------------------------------------------------------------------------------

Application& Application::instance()
{
    static Application application;
    return application;
}

void Application::helpContext(int topic)
{
    SeamState& s = seamState();
    if (s.scripting) s.helpRequests.emplace_back(helpFile, topic);
    HelpViewer::instance().showTopic(helpFile, topic);
}

void Application::terminate()
{
    SeamState& s = seamState();
    if (s.scripting) {
        s.terminated = true;
        return;
    }
    QApplication::quit();
}

} // namespace vcl
