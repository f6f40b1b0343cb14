/*
 * Checks the cash-drawer code in two parts. bytesLaciKas turns a comma-separated list of numbers
 * into the bytes to send, always led by the two-byte ESC @ reset. BukaLaciKas writes those bytes
 * to a port path. The data rows fix how each piece is read and which inputs refuse the whole list.
 * The port tests expect refusal for an empty path, a missing name or an ordinary file, success on
 * /dev/null, and a bounded give-up on a terminal whose buffer is full.
 */
#include "settings/CahDrawer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

using settings::BukaLaciKas;
using settings::bytesLaciKas;

class TestCahDrawer : public QObject
{
    Q_OBJECT

private slots:
    void bytes_data();
    void bytes();
    void bukanPerangkatDitolak_data();
    void bukanPerangkatDitolak();
    void perangkatMenerima();
    void portTersumbatBerhentiPadaBatas();
};

void TestCahDrawer::bytes_data()
{
    QTest::addColumn<QString>("kode");
    QTest::addColumn<QByteArray>("bytes"); // empty: refused

    const QByteArray reset("\x1b\x40", 2);
    QTest::newRow("empty list: reset alone") << "" << reset;
    QTest::newRow("7,0,255") << "7,0,255" << reset + QByteArray("\x07\x00\xff", 3);
    QTest::newRow("no number and empty piece: zero bytes") << "x,,1" << reset + QByteArray("\x00\x00\x01", 3);
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    QTest::newRow("a half to the even neighbour") << "2.5,3.5" << reset + QByteArray("\x02\x04", 2);
    // Blanks inside a piece are dropped, so "2 7" reads as 27, which is byte 0x1b.
    QTest::newRow("blanks inside a piece") << "2 7" << reset + QByteArray("\x1b", 1);
    QTest::newRow("blank piece") << " " << reset + QByteArray("\x00", 1);
    QTest::newRow("hexadecimal") << "&H1B" << reset + QByteArray("\x1b", 1);
    // One piece out of range refuses the whole list, so the 7 before it is not sent either.
    QTest::newRow("256 refused") << "7,256" << QByteArray();
    QTest::newRow("negative refused") << "-1" << QByteArray();
    QTest::newRow("too large for a whole number") << "1E+300" << QByteArray();
}

void TestCahDrawer::bytes()
{
    QFETCH(QString, kode);
    QFETCH(QByteArray, bytes);
    const auto hasil = bytesLaciKas(kode);
    if (bytes.isEmpty()) {
        QVERIFY(!hasil);
        return;
    }
    QVERIFY(hasil);
    // Comparing hex with spaces shows the differing byte in a failure message.
    QCOMPARE(hasil->toHex(' '), bytes.toHex(' '));
}

void TestCahDrawer::bukanPerangkatDitolak_data()
{
    QTest::addColumn<bool>("ada");
    QTest::newRow("missing name: no file is made") << false;
    QTest::newRow("existing ordinary file: left whole") << true;
}

void TestCahDrawer::bukanPerangkatDitolak()
{
    QFETCH(bool, ada);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("COM1"));
    if (ada) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("isi lama");
    }
    // Both calls target something that is no device, and the second one uses the empty path.
    QVERIFY(!BukaLaciKas(path, QStringLiteral("7")));
    QVERIFY(!BukaLaciKas(QString(), QStringLiteral("7")));
    // The attempt must neither create the missing name nor remove or rewrite the existing file.
    QCOMPARE(QFileInfo::exists(path), ada);
    if (ada) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("isi lama"));
    }
}

void TestCahDrawer::perangkatMenerima()
{
    QVERIFY(BukaLaciKas(QStringLiteral("/dev/null"), QStringLiteral("27,112,0,25,250")));
    // A code out of range sends nothing at all.
    QVERIFY(!BukaLaciKas(QStringLiteral("/dev/null"), QStringLiteral("300")));
}

void TestCahDrawer::portTersumbatBerhentiPadaBatas()
{
    // A terminal whose other end reads nothing: once its buffer is full, nothing more goes out.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    // grantpt and unlockpt must both succeed before the slave side can be opened.
    QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
    const QString port = QString::fromLocal8Bit(::ptsname(master));
    // O_NONBLOCK makes a write return EAGAIN once the buffer is full, instead of hanging the test.
    const int slave = ::open(::ptsname(master), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    QVERIFY(slave >= 0);
    // The kernel moves written bytes on to the other end in the background: fill
    // until a whole stretch of time takes not a single byte more.
    QElapsedTimer fill;
    fill.start();
    QElapsedTimer stil;
    stil.start();
    const QByteArray block(4096, 'x');
    // The loop ends after 300 ms in which no byte was accepted, or after 10 s in all.
    while (stil.elapsed() < 300 && fill.elapsed() < 10000) {
        const ssize_t n = ::write(slave, block.constData(), std::size_t(block.size()));
        if (n > 0)
            stil.restart();
        else if (n < 0 && errno != EAGAIN)
            QFAIL("the terminal refused a write");
        else
            QTest::qSleep(10);
    }
    // If the 10 s bound ended the loop, the buffer may not be full, and the check below would
    // prove nothing.
    QVERIFY(stil.elapsed() >= 300);
    QElapsedTimer waktu;
    waktu.start();
    QVERIFY(!BukaLaciKas(port, QStringLiteral("7"), 300));
    // With the buffer full, the call given 300 as its bound must fail in well under 3 s rather
    // than block.
    QVERIFY(waktu.elapsed() < 3000);
    ::close(slave);
    ::close(master);
}

QTEST_APPLESS_MAIN(TestCahDrawer)
#include "tst_cahdrawer.moc"
