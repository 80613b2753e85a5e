/*
 * A single top-level help window, made on first use, with one QTextBrowser filling it edge to
 * edge. showTopic reads the whole help file, checks it for the topic through hasTopic, and puts
 * either the HTML or a plain-text message in the browser. The window is shown and raised in every
 * case.
 */
#include "app/HelpViewer.h"

#include "app/HelpPath.h"

#include <QFile>
#include <QVBoxLayout>

HelpViewer& HelpViewer::instance()
{
    // Made with new and never deleted, so the window lasts for the rest of the process.
    static HelpViewer* viewer = new HelpViewer;
    return *viewer;
}

HelpViewer::HelpViewer() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Korvel Help"));
    // Closing the help window never counts toward quitting the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(640, 560);
    browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("browser"));
    // Clicked links stay in the viewer instead of going to the system browser.
    browser->setOpenExternalLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
}

void HelpViewer::showTopic(const QString& helpFile, int topic)
{
    // Stays empty when the file or the topic is missing, so no scroll is attempted then.
    QString anchor;
    QFile file(helpFile);
    if (!file.open(QIODevice::ReadOnly)) {
        browser->setPlainText(QStringLiteral("The help file %1 cannot be opened: %2.")
                                  .arg(helpFile, file.errorString()));
    } else {
        const QByteArray text = file.readAll();
        // The topic is searched in the raw bytes, before they are decoded as UTF-8.
        if (!korvel::help::hasTopic(std::string_view(text.constData(), std::size_t(text.size())), topic)) {
            browser->setPlainText(
                QStringLiteral("The help file %1 has no topic %2.").arg(helpFile).arg(topic));
        } else {
            browser->setHtml(QString::fromUtf8(text));
            anchor = QString::fromStdString(korvel::help::topicAnchor(topic));
        }
    }
    show();
    raise();
    activateWindow();
    // Scrolls once the window is laid out, so the topic lands at the top.
    if (!anchor.isEmpty()) browser->scrollToAnchor(anchor);
}
