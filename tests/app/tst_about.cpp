// Help and the about box: the help viewer on topic 1 of the shipped help file, a missing
// help file told in the viewer, and the about box's texts and showing and hiding.
#include "app/Forms.h"
#include "app/HelpViewer.h"
#include "app/UnitAbout.h"
#include "app/UnitUtama.h"
#include "app/Vcl.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// QtTest runs initTestCase once and init before every slot, so each test starts from the same
// status bar, hidden windows and empty seam records on the one set of forms.
class TestAbout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void helpOpensTopicOneOfTheHelpFile_data();
    void helpOpensTopicOneOfTheHelpFile();
    void missingHelpFileIsToldInTheViewer();
    void aboutBoxShowsNameRuleDescriptionAndCredits();
    void aboutShowsOneBoxAndCloseHidesIt();

private:
    // Resolved from the KORVEL_TEST_DATA folder given at build time, two levels up to the help
    // file shipped with the program.
    QString shippedHelp() const { return QDir(QStringLiteral(KORVEL_TEST_DATA)).filePath(u"../../Help/APPHELP.HLP"_s); }
};

void TestAbout::initTestCase()
{
    // Scripting is turned on before createForms, so the forms are made with the seam already in
    // effect. The tests then read the seam's records of help requests, messages and termination.
    vcl::seam::enableScripting();
    vcl::Application::instance().title = u"Korvel"_s;
    createForms();
}

void TestAbout::init()
{
    // Clears what the last test recorded, so help requests and messages are compared against this
    // test's commands alone.
    vcl::seam::reset();
    vcl::Application::instance().helpFile = shippedHelp();
    // Both panels get known text, so a test can tell which command rewrote them and which left
    // them.
    Form_Utama->StatusBar->setPanelText(0, u"before"_s);
    Form_Utama->StatusBar->setPanelText(1, u"Signed"_s);
    HelpViewer::instance().hide();
    Form_About->hide();
}

void TestAbout::helpOpensTopicOneOfTheHelpFile_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("panel0");
    QTest::addColumn<QString>("panel1");

    // The Help button writes "Help" into panel 0 and clears panel 1. The Help menu item leaves
    // both panels as they were.
    QTest::newRow("Help button") << u"btHelp"_s << u"Help"_s << QString();
    QTest::newRow("Korvel Help menu item") << u"XXXXHelp"_s << u"before"_s << u"Signed"_s;
}

void TestAbout::helpOpensTopicOneOfTheHelpFile()
{
    QFETCH(QString, control);
    QFETCH(QString, panel0);
    QFETCH(QString, panel1);

    // The control is looked up as a button first and otherwise triggered as a menu action.
    if (auto* button = Form_Utama->findChild<QAbstractButton*>(control))
        button->click();
    else
        Form_Utama->findChild<QAction*>(control)->trigger();

    // Exactly one request, for the shipped help file and topic 1.
    QCOMPARE(vcl::seam::helpRequests(), (std::vector<std::pair<QString, int>>{{shippedHelp(), 1}}));
    QCOMPARE(Form_Utama->StatusBar->panelText(0), panel0);
    QCOMPARE(Form_Utama->StatusBar->panelText(1), panel1);

    HelpViewer& viewer = HelpViewer::instance();
    QVERIFY(viewer.isVisible());
    const QString shown = viewer.browser->toPlainText();
    // Topic 1 says what Korvel does, how to use it, and what it does not protect against.
    for (const QString& piece : {u"Korvel 1.0"_s, u"Open a file"_s, u"Sign a file"_s, u"Save"_s,
                                 u"Verify a signed document"_s, u"Extract the document or the signature"_s,
                                 u"Generate a key pair"_s, u"does not stop a determined forger"_s})
        QVERIFY2(shown.contains(piece), qPrintable(piece));
}

void TestAbout::missingHelpFileIsToldInTheViewer()
{
    // The temporary folder is empty, so the Help folder and the file inside it do not exist.
    QTemporaryDir elsewhere;
    const QString missing = elsewhere.filePath(u"Help/APPHELP.HLP"_s);
    vcl::Application::instance().helpFile = missing;
    Form_Utama->btHelp->click();
    QVERIFY(HelpViewer::instance().isVisible());
    const QString shown = HelpViewer::instance().browser->toPlainText();
    QVERIFY2(shown.contains(missing) && shown.contains(u"cannot be opened"_s), qPrintable(shown));
    QCOMPARE(Form_Utama->StatusBar->panelText(0), u"Help"_s);
    // A missing file is reported in the viewer alone, with no message box.
    QVERIFY(vcl::seam::messages().empty());

    // A file without the topic says that instead.
    QFile other(elsewhere.filePath(u"other.hlp"_s));
    QVERIFY(other.open(QIODevice::WriteOnly));
    // The file holds only a topic-2 anchor, so asking for topic 1 finds nothing.
    other.write(R"(<a name="topic-2"></a>Two)");
    other.close();
    vcl::Application::instance().helpFile = other.fileName();
    Form_Utama->XXXXHelp->trigger();
    QVERIFY(HelpViewer::instance().browser->toPlainText().contains(u"has no topic 1"_s));
}

void TestAbout::aboutBoxShowsNameRuleDescriptionAndCredits()
{
    TForm_About* about = Form_About;
    QCOMPARE(about->windowTitle(), u"About"_s);
    QCOMPARE(about->size(), QSize(317, 193));
    // Equal minimum and maximum sizes mean the box cannot be resized.
    QCOMPARE(about->minimumSize(), about->maximumSize());
    QVERIFY(about->font().bold());
    QCOMPARE(about->font().pixelSize(), 13);

    struct Expected {
        QLabel* label;
        QPoint at;
    };
    // Three header lines in the left column at 16-pixel steps, then three credit lines indented to
    // x = 40.
    const Expected labels[] = {{about->Label1, {8, 8}},   {about->Label3, {8, 24}},  {about->Label2, {8, 40}},
                               {about->Label5, {40, 72}}, {about->Label4, {40, 88}}, {about->Label6, {40, 104}}};
    for (const Expected& e : labels) {
        QCOMPARE(e.label->pos(), e.at);
        // Nothing clipped: the whole caption fits the label and the label the box.
        QVERIFY2(e.label->width() >= e.label->sizeHint().width(), qPrintable(e.label->objectName()));
        QVERIFY2(e.label->geometry().right() < about->width(), qPrintable(e.label->objectName()));
    }
    QCOMPARE(about->Label1->text(), u"Korvelv1.0"_s);
    // The separator line is 25 dashes.
    QCOMPARE(about->Label3->text(), QString(25, u'-'));
    QVERIFY(!about->Label2->text().isEmpty());
    // A credit line starts with a non-blank, holds " / ", and ends in a run of non-blanks.
    const QRegularExpression credit(u"^\\S.* / \\S+$"_s);
    for (QLabel* line : {about->Label5, about->Label4, about->Label6})
        QVERIFY2(credit.match(line->text()).hasMatch(), qPrintable(line->text()));

    QCOMPARE(about->Button1->text(), u"CLOSE"_s);
    QCOMPARE(about->Button1->geometry(), QRect(96, 144, 75, 25));
}

void TestAbout::aboutShowsOneBoxAndCloseHidesIt()
{
    // The window count is taken first, so a second About that made another box would show up as
    // one more top-level widget.
    const qsizetype windowsBefore = QApplication::topLevelWidgets().size();
    Form_Utama->About->trigger();
    QVERIFY(Form_About->isVisible());
    Form_Utama->About->trigger();
    QVERIFY(Form_About->isVisible());
    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore);
    // About does not touch the status bar.
    QCOMPARE(Form_Utama->StatusBar->panelText(0), u"before"_s);

    Form_About->Button1->click();
    QVERIFY(!Form_About->isVisible());
    // The frame's close box hides it too; About shows it again.
    Form_Utama->About->trigger();
    Form_About->close();
    QVERIFY(!Form_About->isVisible());
    Form_Utama->About->trigger();
    QVERIFY(Form_About->isVisible());
    // Hiding or closing the about box must not end the program, unlike closing the main window.
    QVERIFY(!vcl::seam::terminated());
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
