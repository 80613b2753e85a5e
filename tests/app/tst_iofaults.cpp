// Injected I/O faults across the windows: a save onto an existing file that fails (no space
// midway, no permission, folder gone) keeps the file and says so; an input that can no
// longer be read when SIGN, VERIFY or an extraction reads it again gives a message and
// changes nothing.
//
// Tests run as root, for whom permission bits do not fail: "no permission" is the
// immutable attribute of the file system, which stops root as well.
#include "app/FileIo.h"
#include "app/Forms.h"
#include "app/UnitUtama.h"
#include "app/Vcl.h"
#include "keys/UnitKeyGeneration.h"
#include "signing/UnitSigning.h"
#include "signing/UnitSigningResult.h"
#include "verification/UnitVerification.h"
#include "verification/UnitVerificationResult.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A key small enough to check by hand: p = 61, q = 53.
constexpr const char* kE = "17";
constexpr const char* kD = "2753";
constexpr const char* kN = "3233";

const QByteArray kOld = "old contents, which must survive"_ba;

// Sets the immutable attribute of a file or folder for its lifetime.
class Immutable {
public:
    explicit Immutable(const QString& path) : path_(QFile::encodeName(path).toStdString()) { set_ = set(true); }
    ~Immutable()
    {
        if (set_)
            set(false);
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    bool isSet() const { return set_; }

private:
    bool set(bool on) const
    {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    std::string path_;
    bool set_ = false;
};

// What a save writes: a signed result (State 1), an extracted document (State 7), or
// the key generation window's key data file.
enum class Saver { SignedResult, ExtractedResult, KeyData };
// How it fails.
enum class Fault { NoSpaceMidway, FolderNotWritable, TargetNotReplaceable, FolderGone };

} // namespace

Q_DECLARE_METATYPE(Saver)
Q_DECLARE_METATYPE(Fault)

class TestIoFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void failedSaveKeepsTheExistingFile_data();
    void failedSaveKeepsTheExistingFile();

    void unreadableInputChangesNothing_data();
    void unreadableInputChangesNothing();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;
    QStringList listing(const QString& folder) const;
    void open(const QString& name);
    // Makes the saver hold a result and readies its dialog to answer with target.
    void prepare(Saver saver, const QString& target);
    void save(Saver saver);
    // Puts a folder where the file was: it can be neither opened as a file nor read.
    void makeUnreadable(const QString& name);

    QTemporaryDir dir_;
};

void TestIoFaults::initTestCase()
{
    QVERIFY(dir_.isValid());
    vcl::seam::enableScripting();
    vcl::Application::instance().title = u"Korvel"_s;
    createForms();
}

void TestIoFaults::init()
{
    for (QWidget* w : {static_cast<QWidget*>(Form_FileSigning), static_cast<QWidget*>(Form_FileVerification),
                       static_cast<QWidget*>(Form_KeyGeneration), static_cast<QWidget*>(Form_SigningResult),
                       static_cast<QWidget*>(Form_VerificationResult)})
        w->hide();
    Form_Utama->btCloseClick();
    Form_Utama->SetState(2);
    Form_Utama->StatusBar->setPanelText(0, u"before"_s);
    Form_Utama->StatusBar->setPanelText(1, QString());
    vcl::seam::reset();
}

void TestIoFaults::cleanup()
{
    korvel::io::testing::disarmWriteFailure();
    // Each row starts from an empty folder.
    QDir folder(dir_.path());
    for (const QString& name : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        QFileInfo info(folder.filePath(name));
        if (info.isDir())
            QDir(info.filePath()).removeRecursively();
        else
            QFile::remove(info.filePath());
    }
}

void TestIoFaults::write(const QString& name, const QByteArray& bytes) const
{
    QDir().mkpath(QFileInfo(path(name)).path());
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestIoFaults::read(const QString& name) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>"_ba;
    return file.readAll();
}

QStringList TestIoFaults::listing(const QString& folder) const
{
    return QDir(path(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

void TestIoFaults::open(const QString& name)
{
    vcl::seam::setNextAnswer(vcl::seam::Answer{path(name), 0});
    Form_Utama->btOpen->click();
    QCOMPARE(Form_Utama->openedFileName(), path(name));
}

void TestIoFaults::prepare(Saver saver, const QString& target)
{
    switch (saver) {
    case Saver::SignedResult: {
        const std::string document(4096, 'x');
        Form_Utama->SetFileSize(static_cast<std::int32_t>(document.size()) + 128);
        Form_Utama->StoreResult(static_cast<std::int32_t>(document.size()), document, "1!2");
        Form_Utama->SetState(1);
        Form_Utama->btSave->setEnabled(true);
        break;
    }
    case Saver::ExtractedResult:
        write(u"source.dsf"_s, "<ds>1!2</ds>\n"_ba + QByteArray(4096, 'y'));
        open(u"source.dsf"_s);
        Form_Utama->btExtractDoc->click();
        QCOMPARE(Form_Utama->State, 7);
        QVERIFY(Form_Utama->btSave->isEnabled());
        break;
    case Saver::KeyData:
        Form_KeyGeneration->strPublicKey = kE;
        Form_KeyGeneration->strPrivateKey = kD;
        Form_KeyGeneration->strN = kN;
        Form_KeyGeneration->btSave->setEnabled(true);
        break;
    }
    // The extensions of filter 1 (".dsf", ".txt", ".dsk") end the names already.
    vcl::seam::setNextAnswer(vcl::seam::Answer{path(target), 1});
}

void TestIoFaults::save(Saver saver)
{
    if (saver == Saver::KeyData)
        Form_KeyGeneration->btSave->click();
    else
        Form_Utama->btSave->click();
}

void TestIoFaults::makeUnreadable(const QString& name)
{
    QVERIFY(QFile::remove(path(name)));
    QVERIFY(QDir().mkdir(path(name)));
}

// Rows that the main window's and key generation window's own tests hold already (a signed
// result on a full disk or into a missing folder; a key file into a missing folder) are
// not repeated here.
void TestIoFaults::failedSaveKeepsTheExistingFile_data()
{
    QTest::addColumn<Saver>("saver");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");

    const QString noSpace = u"No space left on device"_s;
    const QString notPermitted = u"Operation not permitted"_s;
    const QString noFolder = u"No such file or directory"_s;
    QTest::newRow("signed result, folder not writable")
        << Saver::SignedResult << Fault::FolderNotWritable << u"out/precious.dsf"_s << notPermitted;
    QTest::newRow("signed result, target not replaceable")
        << Saver::SignedResult << Fault::TargetNotReplaceable << u"out/precious.dsf"_s << notPermitted;
    QTest::newRow("extracted document, no space midway")
        << Saver::ExtractedResult << Fault::NoSpaceMidway << u"out/precious.txt"_s << noSpace;
    QTest::newRow("extracted document, folder not writable")
        << Saver::ExtractedResult << Fault::FolderNotWritable << u"out/precious.txt"_s << notPermitted;
    QTest::newRow("extracted document, target not replaceable")
        << Saver::ExtractedResult << Fault::TargetNotReplaceable << u"out/precious.txt"_s << notPermitted;
    QTest::newRow("extracted document, folder gone")
        << Saver::ExtractedResult << Fault::FolderGone << u"out/precious.txt"_s << noFolder;
    QTest::newRow("key data, no space midway")
        << Saver::KeyData << Fault::NoSpaceMidway << u"out/precious.dsk"_s << noSpace;
    QTest::newRow("key data, folder not writable")
        << Saver::KeyData << Fault::FolderNotWritable << u"out/precious.dsk"_s << notPermitted;
    QTest::newRow("key data, target not replaceable")
        << Saver::KeyData << Fault::TargetNotReplaceable << u"out/precious.dsk"_s << notPermitted;
    QTest::newRow("key data, folder gone")
        << Saver::KeyData << Fault::FolderGone << u"out/precious.dsk"_s << noFolder;
}

void TestIoFaults::failedSaveKeepsTheExistingFile()
{
    QFETCH(Saver, saver);
    QFETCH(Fault, fault);
    QFETCH(QString, target);
    QFETCH(QString, reason);

    write(target, kOld);
    prepare(saver, target);
    const QString statusBefore = Form_Utama->StatusBar->panelText(0);
    const std::int32_t stateBefore = Form_Utama->State;

    std::unique_ptr<Immutable> lock;
    switch (fault) {
    case Fault::NoSpaceMidway:
        korvel::io::testing::failWritesAfter(40); // every result here is longer
        break;
    case Fault::FolderNotWritable:
        lock = std::make_unique<Immutable>(path(u"out"_s));
        break;
    case Fault::TargetNotReplaceable:
        lock = std::make_unique<Immutable>(path(target));
        break;
    case Fault::FolderGone:
        QVERIFY(QDir(path(u"out"_s)).removeRecursively());
        break;
    }
    if (lock && !lock->isSet())
        QSKIP("this file system has no immutable attribute");

    save(saver);
    lock.reset();

    QCOMPARE(vcl::seam::messages().size(), std::size_t(1));
    const QString message = vcl::seam::messages().front();
    QVERIFY2(message.contains(path(target)) && message.contains(reason), qPrintable(message));
    if (fault == Fault::FolderGone) {
        QVERIFY(!QFileInfo::exists(path(u"out"_s)));
    } else {
        QCOMPARE(read(target), kOld);
        QCOMPARE(listing(u"out"_s), QStringList{QFileInfo(target).fileName()}); // no temporary left
    }
    QCOMPARE(Form_Utama->StatusBar->panelText(0), statusBefore); // never "Saved File : "
    QCOMPARE(Form_Utama->State, stateBefore);
}

void TestIoFaults::unreadableInputChangesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("SIGN") << u"SIGN"_s;
    QTest::newRow("VERIFY") << u"VERIFY"_s;
    QTest::newRow("Extract Document") << u"Extract Document"_s;
    QTest::newRow("Extract Signature") << u"Extract Signature"_s;
}

// The opened file turned into a folder after Open (and after Verify showed the
// verification window): the command says which file, and nothing is stored or shown.
void TestIoFaults::unreadableInputChangesNothing()
{
    QFETCH(QString, command);
    const QString name = u"input.dsf"_s;
    write(name, "<ds>1!2</ds>\nthe document\r\n"_ba);
    open(name);
    Form_Utama->StoreResult(3, "old", "9!9");

    if (command == u"SIGN"_s) {
        Form_Utama->btSigning->click();
        QTest::keyClicks(Form_FileSigning->ePrivateKey, QString::fromLatin1(kD));
        QTest::keyClicks(Form_FileSigning->eN, QString::fromLatin1(kN));
        QVERIFY(Form_FileSigning->btSign->isEnabled());
    } else if (command == u"VERIFY"_s) {
        Form_Utama->btVerify->click();
        QVERIFY(Form_FileVerification->isVisible());
        QTest::keyClicks(Form_FileVerification->ePublicKey, QString::fromLatin1(kE));
        QTest::keyClicks(Form_FileVerification->eN, QString::fromLatin1(kN));
        QVERIFY(Form_FileVerification->btVerify->isEnabled());
    }
    makeUnreadable(name);
    const std::string memoBefore = Form_Utama->memoFile->text();
    const QString panel0 = Form_Utama->StatusBar->panelText(0);
    const QString panel1 = Form_Utama->StatusBar->panelText(1);
    const std::int32_t stateBefore = Form_Utama->State;

    if (command == u"SIGN"_s)
        Form_FileSigning->btSign->click();
    else if (command == u"VERIFY"_s)
        Form_FileVerification->btVerify->click();
    else if (command == u"Extract Document"_s)
        Form_Utama->btExtractDoc->click();
    else
        Form_Utama->btExtractSign->click();

    QCOMPARE(vcl::seam::messages().size(), std::size_t(1));
    const QString message = vcl::seam::messages().front();
    QVERIFY2(message.contains(path(name)), qPrintable(message));
    QCOMPARE(Form_Utama->memoFile->text(), memoBefore);
    QCOMPARE(Form_Utama->State, stateBefore);
    QCOMPARE(Form_Utama->StatusBar->panelText(0), panel0);
    QCOMPARE(Form_Utama->StatusBar->panelText(1), panel1);
    QCOMPARE(Form_Utama->ResultDocument, std::string("old"));
    QCOMPARE(Form_Utama->ResultSignature, std::string("9!9"));
    QVERIFY(!Form_SigningResult->isVisible());
    QVERIFY(!Form_VerificationResult->isVisible());
    QCOMPARE(Form_FileVerification->memoResult->text(), std::string());
}

QTEST_MAIN(TestIoFaults)
#include "tst_iofaults.moc"
