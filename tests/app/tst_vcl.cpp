// The layer over Qt on its own: the memo's text rules, dialog filters and scripting, the
// standard error box.
#include "app/Error.h"
#include "app/Vcl.h"

#include <QtTest>

#include <stdexcept>

using namespace Qt::StringLiterals;

class TestVcl : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { vcl::seam::enableScripting(); }
    void init() { vcl::seam::reset(); }

    void memoHoldsTextUpToNulWithCrLfBreaks_data();
    void memoHoldsTextUpToNulWithCrLfBreaks();
    void memoKeepsTypedTextInStep();
    void filtersBecomeQtNameFilters_data();
    void filtersBecomeQtNameFilters();
    void dialogRunRemembersTheConfirmedFilterIndex();
    void guardedShowsTheErrorAndEndsTheBody();
};

// Each row gives the bytes passed to setText, the bytes text() must return, and the string the
// widget must display; the last two differ only in line breaks and in how bytes are decoded.
void TestVcl::memoHoldsTextUpToNulWithCrLfBreaks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("text");  // what text() gives back
    QTest::addColumn<QString>("shown");    // what the screen shows

    QTest::newRow("plain") << "abc"_ba << "abc"_ba << u"abc"_s;
    QTest::newRow("empty") << QByteArray() << QByteArray() << QString();
    // Each lone LF becomes CR LF in text(), while the display keeps a single "\n" per break.
    QTest::newRow("lone LF") << "a\nb\n"_ba << "a\r\nb\r\n"_ba << u"a\nb\n"_s;
    QTest::newRow("lone CR") << "a\rb"_ba << "a\r\nb"_ba << u"a\nb"_s;
    QTest::newRow("CR LF kept") << "a\r\nb"_ba << "a\r\nb"_ba << u"a\nb"_s;
    // A CR followed by CR LF is two breaks, not one: only a CR directly followed by LF is taken as
    // a pair, so "\r\r\n" gives two CR LF pairs.
    QTest::newRow("CR then CR LF") << "a\r\r\nb"_ba << "a\r\n\r\nb"_ba << u"a\n\nb"_s;
    // LF then CR is the reverse order, so it is not a pair; each byte counts as its own break,
    // giving two.
    QTest::newRow("LF then CR") << "a\n\rb"_ba << "a\r\n\r\nb"_ba << u"a\n\nb"_s;
    // Everything from the first NUL on is dropped, including the later "\n", so no break appears
    // in either view.
    QTest::newRow("NUL ends the text") << QByteArray("ab\0c\nd", 6) << "ab"_ba << u"ab"_s;
    QTest::newRow("NUL first") << QByteArray("\0abc", 4) << QByteArray() << QString();
    QTest::newRow("UTF-8 shown as UTF-8") << "caf\xc3\xa9\n"_ba << "caf\xc3\xa9\r\n"_ba << u"caf\u00e9\n"_s;
    // The byte 0xE9 alone is not valid UTF-8, so the display decodes the bytes as Latin-1, while
    // text() still returns the byte unchanged.
    QTest::newRow("not UTF-8 shown as Latin-1") << "caf\xe9"_ba << "caf\xe9"_ba << u"caf\u00e9"_s;
    // Control bytes and bytes 0x80 to 0xFF map one to one onto code points U+0001 to U+00FF under
    // the Latin-1 display, and every byte survives the round trip.
    QTest::newRow("binary bytes kept") << "\x01\xff\xfe\t"_ba << "\x01\xff\xfe\t"_ba << u"\u0001\u00ff\u00fe\t"_s;
}

void TestVcl::memoHoldsTextUpToNulWithCrLfBreaks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, text);
    QFETCH(QString, shown);

    vcl::Memo memo(nullptr, u"memo"_s);
    // Leftover text is set first so each row checks that setText replaces the old contents;
    // without it, the empty rows would pass even if setText did nothing.
    memo.setText("left over\n");
    // A string_view with an explicit size lets embedded NUL bytes reach setText; a plain char
    // pointer would end at the NUL on its own, and the NUL rows would then prove nothing.
    memo.setText(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    QCOMPARE(QByteArray::fromStdString(memo.text()), text);
    QCOMPARE(memo.toPlainText(), shown);

    // After clear() both views must be empty, so text() follows a clear made through the widget.
    memo.clear();
    QVERIFY(memo.text().empty());
    QVERIFY(memo.toPlainText().isEmpty());
}

void TestVcl::memoKeepsTypedTextInStep()
{
    vcl::Memo memo(nullptr, u"memo"_s);
    // "x\xe9" is not valid UTF-8, so the memo shows it as Latin-1; the test below checks that
    // typed text is encoded the same way and not as UTF-8.
    memo.setText("x\xe9");       // Latin-1 on screen
    memo.moveCursor(QTextCursor::End);
    // A key event carrying only text inserts "è" with no key code; in Latin-1 it must become the
    // single byte 0xE8.
    QKeyEvent accented(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, u"\u00e8"_s);
    QApplication::sendEvent(&memo, &accented);
    // Return inserts a line break, which text() must report as CR LF.
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClicks(&memo, u"y"_s);
    // Typed text joins the bytes in the memo's own encoding, breaks as CR LF.
    QCOMPARE(QByteArray::fromStdString(memo.text()), "x\xe9\xe8\r\ny"_ba);
}

void TestVcl::filtersBecomeQtNameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("qt");

    // Parts come in description|pattern pairs; a description that already contains its pattern in
    // parentheses is kept as it stands.
    QTest::newRow("pattern in description")
        << u"Digital Signature File (*.dsf)|*.dsf|All File (*.*)|*.*"_s
        << QStringList{u"Digital Signature File (*.dsf)"_s, u"All File (*.*)"_s};
    // A description without a pattern gets the pattern appended in parentheses.
    QTest::newRow("bare description") << u"Keys|*.dsk"_s << QStringList{u"Keys (*.dsk)"_s};
    // Patterns separated by semicolons become space-separated, as Qt name filters expect.
    QTest::newRow("several patterns") << u"Sources (*.c;*.cpp)|*.c;*.cpp"_s
                                      << QStringList{u"Sources (*.c *.cpp)"_s};
    QTest::newRow("odd trailing part ignored") << u"Text|*.txt|Orphan"_s << QStringList{u"Text (*.txt)"_s};
    QTest::newRow("empty") << QString() << QStringList{};
}

void TestVcl::filtersBecomeQtNameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, qt);
    QCOMPARE(vcl::nameFilters(filter), qt);
}

void TestVcl::dialogRunRemembersTheConfirmedFilterIndex()
{
    vcl::FileDialog dialog(vcl::FileDialog::Kind::Save, nullptr);
    dialog.title = u"Save"_s;
    dialog.filter = u"A|*.a|B|*.b|C|*.c"_s;

    // The run is answered with a file name and filter index 3; the dialog must adopt both.
    vcl::seam::setNextAnswer(vcl::seam::Answer{u"/tmp/one"_s, 3});
    QVERIFY(dialog.execute());
    QCOMPARE(dialog.fileName, u"/tmp/one"_s);
    QCOMPARE(dialog.filterIndex, 3);

    // A cancelled run keeps both the name and the index.
    vcl::seam::setNextAnswer(std::nullopt);
    QVERIFY(!dialog.execute());
    QCOMPARE(dialog.fileName, u"/tmp/one"_s);
    QCOMPARE(dialog.filterIndex, 3);

    // Nothing queued is a cancel too; an answer without an index keeps the dialog's.
    QVERIFY(!dialog.execute());
    vcl::seam::setNextAnswer(vcl::seam::Answer{u"/tmp/two"_s});
    QVERIFY(dialog.execute());
    QCOMPARE(dialog.filterIndex, 3);

    const auto& runs = vcl::seam::dialogRuns();
    // All four execute calls are recorded, including the two cancels; each record holds the index
    // the dialog had when opened, so run 0 shows the starting index 1 and run 1 the confirmed 3.
    QCOMPARE(runs.size(), std::size_t(4));
    QCOMPARE(runs[0].filterIndex, 1);
    QCOMPARE(runs[1].filterIndex, 3);
    QCOMPARE(runs[0].title, u"Save"_s);
    QVERIFY(runs[0].kind == vcl::FileDialog::Kind::Save);
}

void TestVcl::guardedShowsTheErrorAndEndsTheBody()
{
    bool reached = false;
    bool ran = false;
    // guarded catches what the body throws, shows what() through the message seam, and returns, so
    // the line after the throw never runs.
    vcl::guarded([&] {
        throw korvel::IoError("Cannot open /nowhere: No such file or directory");
        reached = true;
    });
    // A plain std::runtime_error is caught and shown in the same way as the application's own
    // error type.
    vcl::guarded([] { throw std::runtime_error("plain"); });
    // A body that does not throw runs to its end and adds no message, so exactly two messages are
    // recorded.
    vcl::guarded([&] { ran = true; });
    QVERIFY(!reached);
    QVERIFY(ran);
    QCOMPARE(vcl::seam::messages(),
             (std::vector<QString>{u"Cannot open /nowhere: No such file or directory"_s, u"plain"_s}));
}

QTEST_MAIN(TestVcl)
#include "tst_vcl.moc"
