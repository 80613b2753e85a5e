// Korvel's help viewer: a window that shows one numbered topic of the help file. A missing
// file or topic is told in the viewer itself; the program goes on.
#pragma once

#include <QTextBrowser>
#include <QWidget>

class HelpViewer : public QWidget {
    Q_OBJECT
public:
    // The one viewer, created on first use.
    static HelpViewer& instance();

    // Loads the help file and shows the topic, then shows and raises the window.
    void showTopic(const QString& helpFile, int topic);

    QTextBrowser* browser;

private:
    HelpViewer();
};
