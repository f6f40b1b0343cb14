#include "platform/DocumentOpener.h"
#include "platform/ui/DesktopDocumentOpener.h"
#include "support/Doubles.h"
#include "support/ServiceSlot.h"

#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <memory>

#include <sys/types.h>

using namespace Qt::Literals::StringLiterals;
using platform::DesktopDocumentOpener;
using platform::DocumentOpener;

namespace {

// Generous: the opener is a separate program on a machine that may be busy.
constexpr int kOpenerEnds = 30000;

} // namespace

// The desktop's opener may start, then fail: the user is told where the file is
// whenever it reports failure, and nothing waits for it meanwhile.
class TestDesktopDocumentOpener : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openerEnds_data();
    void openerEnds();
    void noOpenerOnThisDesktop();
    void nothingWaitsForTheOpener();
    void openerStoppedWhenTheProgramEnds();

private:
    // A stand-in opener: a shell script in the test's folder.
    QString script(const QString& name, const QByteArray& body, bool executable = true);
    QString document(); // a file name with a blank and quotes, as a shell would split it
    static bool release(const QString& path, const QByteArray& exitCode);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<testing::RecordingMessageBox> m_boxes;
};

void TestDesktopDocumentOpener::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_boxes = std::make_unique<testing::RecordingMessageBox>();
}

void TestDesktopDocumentOpener::cleanup()
{
    m_boxes.reset();
    m_dir.reset();
}

QString TestDesktopDocumentOpener::script(const QString& name, const QByteArray& body, bool executable)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("#!/bin/sh\n" + body + '\n');
    file.close();
    QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable)
        mode |= QFileDevice::ExeOwner;
    file.setPermissions(mode);
    return path;
}

QString TestDesktopDocumentOpener::document()
{
    const QString path = m_dir->filePath(u"Buku 'siswa' \"01\".xlsx"_s);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

// Lets the waiting stand-in for path end with the exit code given.
bool TestDesktopDocumentOpener::release(const QString& path, const QByteArray& exitCode)
{
    QSaveFile go(path + u".go"_s); // whole or not at all: the script reads it at once
    return go.open(QIODevice::WriteOnly) && go.write(exitCode) == exitCode.size() && go.commit();
}

void TestDesktopDocumentOpener::openerEnds_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<bool>("opened");

    // Each stand-in keeps the argument it got, to show the path arrives whole.
    const QByteArray keep = "printf '%s' \"$1\" > \"$(dirname \"$0\")/argument\"\n";
    QTest::newRow("opened") << keep + "exit 0" << true << true;
    QTest::newRow("no method available") << keep + "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3"
                                         << true << false;
    QTest::newRow("the application failed") << keep + "exit 4" << true << false;
    QTest::newRow("file missing") << keep + "exit 2" << true << false;
    QTest::newRow("crashed") << keep + "kill -KILL $$" << true << false;
    QTest::newRow("cannot start") << keep + "exit 0" << false << false;
}

void TestDesktopDocumentOpener::openerEnds()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, executable);
    QFETCH(bool, opened);

    DesktopDocumentOpener opener(script(u"opener"_s, body, executable));
    testing::ServiceSlot<DocumentOpener> slot(&opener);
    QSignalSpy ended(&opener, &DesktopDocumentOpener::openerFinished);
    const QString path = document();

    QVERIFY(DocumentOpener::open(path)); // handed over; the outcome comes later
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, kOpenerEnds);
    QCOMPARE(ended[0][0].toString(), path);
    QCOMPARE(ended[0][1].toBool(), opened);

    if (executable) {
        QFile argument(m_dir->filePath(u"argument"_s));
        QVERIFY(argument.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(argument.readAll()), path);
    }
    if (opened) {
        QVERIFY(m_boxes->shown.isEmpty());
    } else {
        QCOMPARE(m_boxes->shown.size(), 1);
        QCOMPARE(m_boxes->shown[0].text, u"Berkas tidak bisa dibuka di komputer ini. Berkas tersimpan di:\r\n"_s +
                                             QDir::toNativeSeparators(path));
        QCOMPARE(m_boxes->shown[0].title, QString());
        QCOMPARE(m_boxes->shown[0].icon, platform::MessageBox::Information);
        QCOMPARE(m_boxes->shown[0].buttons, platform::MessageBox::Ok);
    }
}

// A desktop without an opener: the user is told at once.
void TestDesktopDocumentOpener::noOpenerOnThisDesktop()
{
    DesktopDocumentOpener opener{QString()};
    testing::ServiceSlot<DocumentOpener> slot(&opener);
    const QString path = document();
    QVERIFY(!DocumentOpener::open(path));
    QCOMPARE(m_boxes->shown.size(), 1);
    QVERIFY(m_boxes->shown[0].text.endsWith(QDir::toNativeSeparators(path)));
}

// The opener may wait for the application it started: the program goes on, and
// each document's opener is heard on its own when it ends.
void TestDesktopDocumentOpener::nothingWaitsForTheOpener()
{
    const QString waits = script(u"opener"_s, "touch \"$1.started\"\n"
                                              "while [ ! -e \"$1.go\" ]; do sleep 0.05; done\n"
                                              "exit \"$(cat \"$1.go\")\"");
    DesktopDocumentOpener opener(waits);
    testing::ServiceSlot<DocumentOpener> slot(&opener);
    QSignalSpy ended(&opener, &DesktopDocumentOpener::openerFinished);
    const QString first = m_dir->filePath(u"satu.xlsx"_s);
    const QString second = m_dir->filePath(u"dua.xlsx"_s);

    QVERIFY(DocumentOpener::open(first));
    QVERIFY(DocumentOpener::open(second));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(first + u".started"_s) && QFile::exists(second + u".started"_s),
                             kOpenerEnds);
    QCOMPARE(ended.size(), 0);
    QVERIFY(m_boxes->shown.isEmpty());

    QVERIFY(release(second, "3"));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, kOpenerEnds);
    QCOMPARE(ended[0][0].toString(), second);
    QCOMPARE(m_boxes->shown.size(), 1);
    QVERIFY(m_boxes->shown[0].text.endsWith(second));

    QVERIFY(release(first, "0"));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, kOpenerEnds);
    QCOMPARE(ended[1][0].toString(), first);
    QCOMPARE(ended[1][1].toBool(), true);
    QCOMPARE(m_boxes->shown.size(), 1);
}

// The program ends while an opener still waits: the opener is stopped, and no
// message comes from it afterwards.
void TestDesktopDocumentOpener::openerStoppedWhenTheProgramEnds()
{
    const QString waits = script(u"opener"_s, "echo $$ > \"$1.pid\"\n"
                                              "while [ ! -e \"$1.go\" ]; do sleep 0.05; done\n"
                                              "exit 3");
    const QString path = m_dir->filePath(u"satu.xlsx"_s);
    auto opener = std::make_unique<DesktopDocumentOpener>(waits);
    {
        testing::ServiceSlot<DocumentOpener> slot(opener.get());
        QVERIFY(DocumentOpener::open(path));
    }
    QFile pidFile(path + u".pid"_s);
    QTRY_VERIFY_WITH_TIMEOUT(pidFile.size() > 0, kOpenerEnds);
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    bool isNumber = false;
    const pid_t pid = pid_t(pidFile.readAll().trimmed().toInt(&isNumber));
    QVERIFY(isNumber && pid > 0);

    opener.reset();
    QCOMPARE(::kill(pid, 0), -1); // stopped and reaped, not left behind
    QCOMPARE(errno, ESRCH);
    QVERIFY(release(path, "3"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QVERIFY(m_boxes->shown.isEmpty());
}

QTEST_MAIN(TestDesktopDocumentOpener)
#include "tst_desktopdocumentopener.moc"
