// How a workbook's bytes reach its cells: the file read whole in one go, an .xls
// stream read where it lies in the file or copied together when its sectors lie
// apart, shared strings made into text once, number texts made without a string
// of their own; the one .xls child of a workbook reading every sheet asked for,
// handing its cells over through the slots both processes map, each claim held
// to the bounds and every wait to a clock, and shut in by its filter; children
// that misbehave, played here, stopped in time with little memory taken.
#include "platform/RegularFile.h"
#include "platform/WorkbookReader.h"
#include "platform/workbook/CellText.h"
#include "platform/workbook/Isolated.h"
#include "platform/workbook/SheetBuilder.h"
#include "platform/workbook/Spawner.h"
#include "platform/workbook/XlsChild.h"
#include "platform/workbook/XlsWorkbook.h"
#include "support/BukuBermusuhan.h"
#include "support/PuncakMemori.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include <fcntl.h>
#include <openssl/evp.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace testing::xls;
using platform::WorkbookReader;
using testing::peakKb;
using testing::startPeak;

namespace {

QByteArray number(int row, int column, double value)
{
    QByteArray bits(8, '\0');
    std::memcpy(bits.data(), &value, 8);
    return record(0x0203, cellHead(row, column) + bits);
}

QByteArray shared(int row, int column, quint32 item)
{
    return record(0x00FD, cellHead(row, column) + le32(item));
}

// A register of 300 students: its NIS a number, its name one of three shared strings.
QByteArray registerBook()
{
    const QByteArray sst =
        record(0x00FC, le32(302) + le32(4) + text8("NIS") + text8("Nama") + text8("Ani") + text8("Budi"));
    QByteArray sheet = shared(0, 0, 0) + shared(0, 1, 1);
    for (int r = 1; r <= 300; ++r)
        sheet += number(r, 0, 10000 + r) + shared(r, 1, r % 2 ? 2 : 3);
    return compound(biff(sst, sheet));
}

// The same compound file with the workbook stream's sectors laid out in another
// order (sector i of the stream where place(i, n) says), its chain following them.
QByteArray relaid(const QByteArray& file, const std::function<int(int, int)>& place)
{
    const int fatSectors = int(dwordAt(file, 0x2C));
    const int first = fatSectors + 1; // the stream's sectors follow the table and the directory
    const int n = int(file.size() / 512) - 1 - first;
    QByteArray out = file.left((first + 1) * 512) + QByteArray(n * 512, '\0');
    for (int i = 0; i < n; ++i) {
        const int at = first + place(i, n);
        out.replace((at + 1) * 512, 512, file.mid((first + 1 + i) * 512, 512));
        const quint32 next = i + 1 < n ? quint32(first + place(i + 1, n)) : 0xFFFFFFFE;
        out.replace(512 + at * 4, 4, le32(next));
    }
    out.replace((fatSectors + 1) * 512 + 128 + 0x74, 4, le32(quint32(first + place(0, n))));
    return out;
}

// Two sheets sharing their strings; the second's last cell holds the one given.
QByteArray twoSheets(quint32 lastOfB = 2)
{
    const QByteArray sst = record(0x00FC, le32(6) + le32(3) + text8("Nama") + text8("Ani") + text8("Budi"));
    const QByteArray a = bof(0x0010) + shared(0, 0, 0) + shared(1, 0, 1) + shared(2, 0, 2) + eof();
    const QByteArray b = bof(0x0010) + shared(0, 0, 2) + shared(1, 0, 0) + shared(2, 0, lastOfB) + eof();
    auto globals = [&](quint32 first, quint32 second) {
        auto sheet = [](quint32 at, const QByteArray& name) {
            return record(0x0085, le32(at) + QByteArray(2, '\0') + QByteArray(1, char(name.size())) +
                                      QByteArray(1, '\0') + name);
        };
        return bof(0x0005) + sst + sheet(first, "A") + sheet(second, "B") + eof();
    };
    const auto start = quint32(globals(0, 0).size());
    return compound(globals(start, start + quint32(a.size())) + a + b);
}

// The child processes this process started: those still running, and those
// ended that nobody has waited for.
struct Children
{
    QList<pid_t> running;
    int ended = 0;
};

Children childProcesses(pid_t parent = ::getpid())
{
    Children found;
    const QByteArray self = QByteArray::number(parent);
    for (const QString& pid : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(u"/proc/"_s + pid + u"/stat"_s);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 2 || fields[1] != self)
            continue;
        if (fields[0] == "Z")
            ++found.ended;
        else
            found.running << pid_t(pid.toInt());
    }
    return found;
}

// Writes bytes as the whole of the file at path.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Whether this system has the filter a child is shut in with.
bool filtersChildren()
{
    return ::prctl(PR_GET_SECCOMP, 0, 0, 0, 0) >= 0 || errno != EINVAL;
}

// What a child played here writes, as the real one does: the pieces of a sheet,
// and the answer listing the sheets.
template <typename T> QByteArray bytesOf(const T& value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

QByteArray piece(quint32 kind, quint32 count)
{
    return bytesOf(kind) + bytesOf(count);
}

QByteArray listed(const QStringList& names)
{
    QByteArray out = "Y" + bytesOf(quint32(names.size()));
    for (const QString& n : names)
        out += bytesOf(quint32(n.size())) + QByteArray(reinterpret_cast<const char*>(n.constData()), n.size() * 2);
    return out;
}

bool send(platform::workbook::ChildChannel& channel, const QByteArray& bytes)
{
    return channel.write(bytes.constData(), std::size_t(bytes.size()));
}

// A child that lists one sheet and reads the request for it, then does what the
// row plays; one that stays waits for a request that never comes.
using Play = std::function<bool(platform::workbook::ChildChannel&)>;

platform::workbook::XlsChild::Serve askedOnce(const Play& play)
{
    return [play](int, platform::workbook::ChildChannel& channel) {
        quint32 asked = 0;
        return send(channel, listed({u"A"_s})) && channel.read(&asked, sizeof asked) && play(channel);
    };
}

bool stay(platform::workbook::ChildChannel& channel)
{
    quint32 never = 0;
    return channel.read(&never, sizeof never);
}

// Runs the part of a row that waits on a child in a process of its own: a fault
// that crashes the reading side, or leaves it waiting for ever, fails the row
// within so long, where it would end the whole run or meet its watchdog. The
// body's own checks report as anywhere else; what is given back is why the
// process failed, empty when it passed.
QString contained(int milliseconds, const std::function<void()>& body)
{
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid < 0)
        return u"no process to run the row in"_s;
    if (pid == 0) {
        body();
        std::fflush(stdout);
        ::_exit(QTest::currentTestFailed() ? 1 : 0);
    }
    const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    pollfd ended{pidfd, POLLIN, 0};
    QElapsedTimer clock;
    clock.start();
    int n = 0;
    do
        n = ::poll(&ended, 1, int(std::max<qint64>(0, milliseconds - clock.elapsed())));
    while (n < 0 && errno == EINTR);
    if (n <= 0)
        ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (pidfd >= 0)
        ::close(pidfd);
    if (n <= 0)
        return u"the row still ran after %1 ms"_s.arg(milliseconds);
    if (WIFSIGNALED(status))
        return u"the row's process ended on signal %1"_s.arg(WTERMSIG(status));
    return WEXITSTATUS(status) == 0 ? QString() : u"the row failed its checks, as above"_s;
}

QStringList column(const WorkbookReader::Table& t, int c)
{
    QStringList out{t.columns.value(c)};
    for (const auto& row : t.rows)
        out << row.at(c);
    return out;
}

} // namespace

class TestJalurBaca : public QObject
{
    Q_OBJECT

private slots:
    void sektorTerpisah_data();
    void sektorTerpisah();
    void duaSheetSatuBuku();
    void teksBersamaTakAda_data();
    void teksBersamaTakAda();
    void selTeksBersamaDibatasi_data();
    void selTeksBersamaDibatasi();
    void anakMenunggu_data();
    void anakMenunggu();
    void lembarDitolakAnakTetap();
    void bukuBerubah();
    void lembarBerpotong();
    void anakNakal_data();
    void anakNakal();
    void namaSebanyakMungkin();
    void anakBerakhirSebelumDiambil();
    void anakTidakBerakhir();
    void slotDikembalikan_data();
    void slotDikembalikan();
    void pemintal();
    void kotakPasir_data();
    void kotakPasir();
    void anakTakMewarisi();
    void pemintalDiam();
    void anakBerputar_data();
    void anakBerputar();
    void teksAngka_data();
    void teksAngka();
    void teksAngkaSeperti15Digit();
    void bacaUtuh_data();
    void bacaUtuh();
    void bacaUtuhTanpaUkuran();
    void bacaDariDeskriptor();

private:
    QTemporaryDir m_dir;
};

void TestJalurBaca::sektorTerpisah_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray book = registerBook();
    QTest::newRow("one after another") << book;
    QTest::newRow("last first") << relaid(book, [](int i, int n) { return n - 1 - i; });
    QTest::newRow("every other, then the rest")
        << relaid(book, [](int i, int n) { return i % 2 == 0 ? i / 2 : (n + 1) / 2 + i / 2; });
    QTest::newRow("one sector out of place")
        << relaid(book, [](int i, int n) { return i == 3 ? n - 1 : (i < 3 ? i : i - 1); });
}

void TestJalurBaca::sektorTerpisah()
{
    // However the stream's sectors lie in the file, its cells read the same.
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(u"terpisah.xls"_s);
    QVERIFY(writeFile(path, bytes));
    WorkbookReader reader;
    WorkbookReader::Table t;
    QVERIFY2(reader.open(path), qPrintable(reader.errorString()));
    QVERIFY2(reader.readSheet(u"Data"_s, t), qPrintable(reader.errorString()));
    QCOMPARE(t.columns, (QStringList{u"NIS"_s, u"Nama"_s}));
    QCOMPARE(int(t.rows.size()), 300);
    for (int r = 1; r <= 300; ++r)
        QCOMPARE(t.rows[std::size_t(r - 1)].toList(),
                 (QStringList{QString::number(10000 + r), r % 2 ? u"Ani"_s : u"Budi"_s}));
}

void TestJalurBaca::duaSheetSatuBuku()
{
    // One workbook read sheet after sheet, in either order: each sheet keeps the
    // texts of its own cells, not where another sheet kept them.
    using namespace platform::workbook;
    const QByteArray bytes = twoSheets();
    for (const QList<int>& order : {QList<int>{0, 1}, QList<int>{1, 0}, QList<int>{1, 1}}) {
        XlsWorkbook book;
        QVERIFY2(book.open(bytes), qPrintable(book.error()));
        QCOMPARE(book.sheetNames(), (QStringList{u"A"_s, u"B"_s}));
        for (int index : order) {
            SheetBuilder cells;
            QVERIFY2(book.readSheet(index, cells), qPrintable(book.error()));
            WorkbookReader::Table t;
            cells.build(t);
            QCOMPARE(column(t, 0), index == 0 ? (QStringList{u"Nama"_s, u"Ani"_s, u"Budi"_s})
                                              : (QStringList{u"Budi"_s, u"Nama"_s, u"Budi"_s}));
        }
    }
}

void TestJalurBaca::teksBersamaTakAda_data()
{
    QTest::addColumn<quint32>("item");
    QTest::addColumn<int>("beyond"); // strings the record holds past its count
    QTest::addColumn<bool>("read");
    QTest::newRow("the last") << quint32(301) << 0 << true;
    QTest::newRow("one past the last") << quint32(302) << 0 << false;
    QTest::newRow("one past the last, a string there in the record") << quint32(302) << 1 << false;
    QTest::newRow("the farthest but one") << quint32(0xFFFFFFFE) << 0 << false;
    QTest::newRow("the farthest") << quint32(0xFFFFFFFF) << 0 << false;
}

void TestJalurBaca::teksBersamaTakAda()
{
    // A cell holding a shared string the workbook lacks is refused, however far
    // past the last one its number lies; the table holds as many as it counts,
    // whatever its record holds after them.
    QFETCH(quint32, item);
    QFETCH(int, beyond);
    QFETCH(bool, read);
    QByteArray strings = le32(302) + le32(302);
    for (int i = 0; i < 302 + beyond; ++i)
        strings += text8("T" + QByteArray::number(i));
    const QByteArray sheet = shared(0, 0, 0) + shared(1, 0, item);
    using namespace platform::workbook;
    XlsWorkbook book;
    QVERIFY2(book.open(compound(biff(record(0x00FC, strings), sheet))), qPrintable(book.error()));
    SheetBuilder cells;
    QCOMPARE(book.readSheet(0, cells), read);
    if (!read) {
        QCOMPARE(book.error(), u"A cell refers to a shared string the workbook lacks"_s);
        return;
    }
    WorkbookReader::Table t;
    cells.build(t);
    QCOMPARE(t.rows[0].at(0), u"T301"_s);
}

void TestJalurBaca::selTeksBersamaDibatasi_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("length"); // of the one shared string
    QTest::addColumn<QString>("error");
    QTest::newRow("in the last column") << 16383 << 5 << QString();
    QTest::newRow("past the last column")
        << 16384 << 5 << u"A cell lies beyond the last row or column a sheet can hold"_s;
    QTest::newRow("as long as a cell holds") << 0 << 32767 << QString();
    QTest::newRow("longer than a cell holds") << 0 << 32768 << u"A cell holds more text than a cell can"_s;
}

void TestJalurBaca::selTeksBersamaDibatasi()
{
    // A cell of a shared string is held to the bounds of a sheet's cells where
    // the workbook is read, with their own reasons.
    QFETCH(int, column);
    QFETCH(int, length);
    QFETCH(QString, error);
    using namespace platform::workbook;
    XlsWorkbook book;
    QVERIFY2(book.open(compound(biff(sharedString(QByteArray(length, 'a')), shared(0, column, 0)))),
             qPrintable(book.error()));
    SheetBuilder cells;
    QCOMPARE(book.readSheet(0, cells), error.isEmpty());
    if (!error.isEmpty()) {
        QCOMPARE(book.error(), error);
        return;
    }
    WorkbookReader::Table t;
    cells.build(t);
    QCOMPARE(int(t.columns.size()), column + 1);
    QCOMPARE(t.columns.last(), QString(length, u'a'));
}

void TestJalurBaca::anakMenunggu_data()
{
    QTest::addColumn<int>("then");
    QTest::newRow("the child that listed the sheets reads every one asked for") << 0;
    QTest::newRow("that child gone before it was asked: no other is started") << 1;
    QTest::newRow("closed before a sheet was asked for") << 2;
}

void TestJalurBaca::anakMenunggu()
{
    // The child that lists the sheets stays to read them, one after another, and
    // is the only one the workbook gets; whatever comes of it, no child is left
    // behind, running or unwaited for.
    QFETCH(int, then);
    const QString path = m_dir.filePath(u"menunggu.xls"_s);
    QVERIFY(writeFile(path, twoSheets()));
    QCOMPARE(childProcesses().running.size() + childProcesses().ended, 0);
    WorkbookReader reader;
    QVERIFY2(reader.open(path), qPrintable(reader.errorString()));
    const QList<pid_t> waiting = childProcesses().running;
    QCOMPARE(waiting.size(), 1);
    WorkbookReader::Table t;
    if (then == 0) {
        for (const QString& sheet : {u"B"_s, u"A"_s, u"B"_s}) {
            QVERIFY2(reader.readSheet(sheet, t), qPrintable(reader.errorString()));
            QCOMPARE(column(t, 0), sheet == u"A"_s ? (QStringList{u"Nama"_s, u"Ani"_s, u"Budi"_s})
                                                   : (QStringList{u"Budi"_s, u"Nama"_s, u"Budi"_s}));
            QCOMPARE(childProcesses().running, waiting);
            QCOMPARE(childProcesses().ended, 0);
        }
    }
    if (then == 1) {
        ::kill(waiting.front(), SIGKILL);
        QTRY_COMPARE(childProcesses().ended, 1);
        for (int i = 0; i < 2; ++i) {
            QVERIFY(!reader.readSheet(u"B"_s, t));
            QCOMPARE(reader.errorString(), u"The child process has gone"_s);
            QCOMPARE(childProcesses().running.size() + childProcesses().ended, 0);
        }
    }
    reader.close();
    QCOMPARE(childProcesses().running.size(), 0);
    QCOMPARE(childProcesses().ended, 0);
}

void TestJalurBaca::lembarDitolakAnakTetap()
{
    // A sheet the parser refuses gives its reason and leaves the child to read
    // the next one.
    const QString path = m_dir.filePath(u"ditolak.xls"_s);
    QVERIFY(writeFile(path, twoSheets(99)));
    WorkbookReader reader;
    WorkbookReader::Table t;
    QVERIFY2(reader.open(path), qPrintable(reader.errorString()));
    const QList<pid_t> child = childProcesses().running;
    QVERIFY(!reader.readSheet(u"B"_s, t));
    QCOMPARE(reader.errorString(), u"A cell refers to a shared string the workbook lacks"_s);
    QVERIFY2(reader.readSheet(u"A"_s, t), qPrintable(reader.errorString()));
    QCOMPARE(column(t, 0), (QStringList{u"Nama"_s, u"Ani"_s, u"Budi"_s}));
    QCOMPARE(childProcesses().running, child);
}

void TestJalurBaca::bukuBerubah()
{
    // The workbook is parsed once, when it is opened: a file changed after that
    // reads as it was opened.
    const QString path = m_dir.filePath(u"berubah.xls"_s);
    QVERIFY(writeFile(path, twoSheets()));
    WorkbookReader reader;
    WorkbookReader::Table t;
    QVERIFY2(reader.open(path) && reader.readSheet(u"A"_s, t), qPrintable(reader.errorString()));
    QCOMPARE(column(t, 0), (QStringList{u"Nama"_s, u"Ani"_s, u"Budi"_s}));
    QByteArray changed = twoSheets();
    changed.replace(changed.indexOf(QByteArray("Ani")), 3, "Ina");
    QVERIFY(writeFile(path, changed));
    QVERIFY2(reader.readSheet(u"A"_s, t), qPrintable(reader.errorString()));
    QCOMPARE(column(t, 0), (QStringList{u"Nama"_s, u"Ani"_s, u"Budi"_s}));
}

void TestJalurBaca::lembarBerpotong()
{
    // A sheet whose cells and texts come over from the child in many pieces,
    // more than its slots hold at once, reads whole, each cell with its own
    // text, a shared one where it was kept.
    constexpr int kRows = 5000;
    const QByteArray sst = record(0x00FC, le32(kRows) + le32(1) + text8("AKTIF"));
    QByteArray sheet;
    auto text = [](int r, int c) {
        const QByteArray filler = QByteArray("abcdefghijklmnopqrstuvwxyz").repeated(6);
        return "Siswa nomor " + QByteArray::number(r) + ", isian kolom " + QByteArray::number(c) + " " +
               filler.mid((r + c) % 26, 150);
    };
    for (int r = 0; r < kRows; ++r) {
        sheet += number(r, 0, r) + shared(r, 1, 0);
        for (int c = 2; c < 7; ++c)
            sheet += record(0x0204, cellHead(r, c) + text8(text(r, c)));
    }
    const QByteArray bytes = compound(biff(sst, sheet));
    const QString path = m_dir.filePath(u"berpotong.xls"_s);
    QVERIFY(writeFile(path, bytes));
    WorkbookReader reader;
    WorkbookReader::Table t;
    QVERIFY2(reader.open(path), qPrintable(reader.errorString()));
    QVERIFY2(reader.readSheet(u"Data"_s, t), qPrintable(reader.errorString()));
    QCOMPARE(int(t.rows.size()), kRows - 1);
    QCOMPARE(t.columns.value(2), QString::fromLatin1(text(0, 2)));
    for (int r = 1; r < kRows; ++r) {
        QStringList row{QString::number(r), u"AKTIF"_s};
        for (int c = 2; c < 7; ++c)
            row << QString::fromLatin1(text(r, c));
        QCOMPARE(t.rows[std::size_t(r - 1)].toList(), row);
    }
}

void TestJalurBaca::anakNakal_data()
{
    // A child taken over by its workbook may answer anything, or nothing: each
    // is refused within the clock, with little memory taken whatever it claims.
    using platform::workbook::ChildChannel;
    using platform::workbook::kSlots;
    QTest::addColumn<platform::workbook::XlsChild::Serve>("serve");
    QTest::addColumn<QString>("error");
    const QString tooMuch = u"The child process handed back too much"_s;
    const QString tooManyCells = u"The sheet holds more cells than can be read"_s;
    const QString damaged = u"The sheet's cells are damaged"_s;
    const QString tooLong = u"The child process took too long"_s;
    const QString announced = u"The child process announced what it may not"_s;
    auto listing = [](const QByteArray& answer) {
        return platform::workbook::XlsChild::Serve(
            [answer](int, ChildChannel& channel) { return send(channel, answer) && stay(channel); });
    };
    const QByteArray ab = QByteArray("a\0b\0", 4);

    QTest::newRow("lists a billion sheets") << listing("Y" + bytesOf(quint32(1) << 30)) << tooMuch;
    QTest::newRow("lists more sheets than a workbook can") << listing("Y" + bytesOf(quint32(4097))) << tooMuch;
    QTest::newRow("lists a sheet whose name takes 1 GiB")
        << listing("Y" + bytesOf(quint32(1)) + bytesOf(quint32(1) << 29)) << tooMuch;
    QTest::newRow("lists a sheet of a name longer than a workbook holds")
        << listing("Y" + bytesOf(quint32(1)) + bytesOf(quint32(256)) + QByteArray(512, 'a')) << tooMuch;
    QTest::newRow("refuses the workbook with a reason of 1 GiB") << listing("N" + bytesOf(quint32(1) << 30)) << tooMuch;
    QTest::newRow("lists its sheets and more")
        << listing(listed({u"A"_s}) + "x") << u"The child process handed back more than its result"_s;
    QTest::newRow("lists half its sheets and stays")
        << listing("Y" + bytesOf(quint32(2)) + bytesOf(quint32(0))) << tooLong;
    QTest::newRow("claims 1 GiB of cells")
        << askedOnce([](ChildChannel& c) { return send(c, piece(2, quint32(1) << 26)) && stay(c); }) << tooManyCells;
    QTest::newRow("claims 1 GiB of text")
        << askedOnce([](ChildChannel& c) { return send(c, piece(3, quint32(1) << 29)) && stay(c); }) << tooManyCells;
    QTest::newRow("claims as many cells as a sheet holds, sends two and stays") << askedOnce([](ChildChannel& c) {
        return send(c, piece(3, 2) + QByteArray("a\0b\0", 4) + piece(2, 5000000) + QByteArray(32, '\0')) && stay(c);
    }) << tooLong;
    QTest::newRow("sends a cell of 32,768 characters") << askedOnce([](ChildChannel& c) {
        QByteArray cell = bytesOf(quint32(0)) + bytesOf(quint32(0)) + bytesOf(quint32(0)) + bytesOf(quint32(32768));
        return send(c, piece(3, 32768) + QByteArray(65536, 'a') + piece(2, 1) + cell + piece(4, 0)) && stay(c);
    }) << damaged;
    QTest::newRow("sends a cell whose text it never sends") << askedOnce([ab](ChildChannel& c) {
        QByteArray cell = bytesOf(quint32(0)) + bytesOf(quint32(0)) + bytesOf(quint32(2)) + bytesOf(quint32(2));
        return send(c, piece(3, 2) + ab + piece(2, 1) + cell + piece(4, 0)) && stay(c);
    }) << damaged;
    QTest::newRow("keeps announcing its slots and never takes them back") << askedOnce([](ChildChannel& c) {
        // Each slot a piece of one character, which this process reads out and gives back.
        const QByteArray one = piece(3, 1) + QByteArray("a\0", 2);
        for (quint32 i = 0;; ++i) {
            std::memcpy(c.slot(i % kSlots), one.constData(), std::size_t(one.size()));
            if (!c.announce(i % kSlots, quint32(one.size())))
                return false;
        }
    }) << u"The child process does not take its slots back"_s;
    QTest::newRow("announces a slot that is not there")
        << askedOnce([](ChildChannel& c) { return c.announce(kSlots, 8) && stay(c); }) << announced;
    QTest::newRow("announces more than a slot holds")
        << askedOnce([](ChildChannel& c) { return c.announce(0, quint32(c.slotBytes()) + 1) && stay(c); }) << announced;
    QTest::newRow("sends half a sheet and stays")
        << askedOnce([ab](ChildChannel& c) { return send(c, piece(3, 2) + ab) && stay(c); }) << tooLong;
}

void TestJalurBaca::anakNakal()
{
    using namespace platform::workbook;
    QFETCH(XlsChild::Serve, serve);
    QFETCH(QString, error);
    IsolationLimits limits;
    limits.wallMilliseconds = 1500;
    const QString path = m_dir.filePath(u"nakal.xls"_s);
    QVERIFY(writeFile(path, twoSheets()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString failure = contained(10000, [&] {
        const long before = startPeak();
        QElapsedTimer clock;
        clock.start();
        XlsChild child;
        QStringList names;
        QString why;
        SheetBuilder cells;
        const bool read = child.open(file.handle(), names, why, limits, serve) && child.readSheet(0, cells, why);
        QVERIFY(!read);
        QCOMPARE(why, error);
        QVERIFY2(clock.elapsed() < limits.wallMilliseconds + 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(peakKb() - before < 64 * 1024, qPrintable(QString::number(peakKb() - before)));
        QVERIFY(!child.running());
        QCOMPARE(childProcesses().running.size() + childProcesses().ended, 0);
        // Every read after gives the reason, and starts no child.
        QString again;
        QVERIFY(!child.readSheet(0, cells, again));
        QCOMPARE(again, why);
        QCOMPARE(childProcesses().running.size() + childProcesses().ended, 0);

        // The same child forked by a spawner is refused alike, and reaped there:
        // nothing stays of it but the child the spawner makes ready for the next.
        Spawner spawner;
        QVERIFY(XlsChild::startSpawner(spawner, serve, why));
        clock.restart();
        XlsChild spawned;
        QString spawnedWhy;
        SheetBuilder spawnedCells;
        QVERIFY(!(spawned.open(spawner, file.handle(), names, spawnedWhy, limits) &&
                  spawned.readSheet(0, spawnedCells, spawnedWhy)));
        QCOMPARE(spawnedWhy, error);
        QVERIFY2(clock.elapsed() < limits.wallMilliseconds + 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!spawned.running());
        QVERIFY(spawner.running());
        QVERIFY(childProcesses(spawner.pid()).running.size() <= 1);
        QCOMPARE(childProcesses(spawner.pid()).ended, 0);
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestJalurBaca::namaSebanyakMungkin()
{
    // As many sheets as a workbook may list, each of the longest name, come
    // through whole: the bound on the answer is no tighter than what it holds.
    using namespace platform::workbook;
    QStringList many;
    for (int i = 0; i < 4096; ++i)
        many << QString(251, QChar(u'a' + i % 26)) + QString::number(i).rightJustified(4, u'0');
    const QString path = m_dir.filePath(u"banyak.xls"_s);
    QVERIFY(writeFile(path, twoSheets()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    XlsChild child;
    QStringList names;
    QString error;
    QVERIFY2(child.open(file.handle(), names, error, IsolationLimits(),
                        [&many](int, ChildChannel& channel) { return send(channel, listed(many)) && stay(channel); }),
             qPrintable(error));
    QCOMPARE(names, many);
}

void TestJalurBaca::anakBerakhirSebelumDiambil()
{
    // A child that hands its answer over and ends at once has gone before its
    // slot can be given back: the answer is whole all the same.
    using namespace platform::workbook;
    IsolatedProcess process;
    QString error;
    QVERIFY(process.start([](ChildChannel& channel) { return send(channel, "hasil"); }, IsolationLimits(), {}, error));
    QByteArray answer(5, '\0');
    const bool received = process.receive(
        [&answer](ByteSource& source, QString&) {
            QElapsedTimer clock;
            clock.start();
            while (childProcesses().ended == 0 && clock.elapsed() < 5000)
                QThread::msleep(5);
            return childProcesses().ended == 1 && source.read(answer.data(), 5);
        },
        error);
    QVERIFY2(received, qPrintable(error));
    QCOMPARE(answer, QByteArray("hasil"));
    QVERIFY2(process.finish(error), qPrintable(error));
    QCOMPARE(childProcesses().running.size() + childProcesses().ended, 0);
}

void TestJalurBaca::anakTidakBerakhir()
{
    // A child that answers and then stays, where it should end, is stopped and
    // reaped when the clock runs out.
    using namespace platform::workbook;
    IsolationLimits limits;
    limits.wallMilliseconds = 1000;
    const QString failure = contained(10000, [&] {
        IsolatedProcess process;
        QString error;
        QVERIFY(process.start([](ChildChannel& channel) { return send(channel, "hasil") && stay(channel); }, limits, {},
                              error));
        QByteArray answer(5, '\0');
        QVERIFY2(
            process.receive([&answer](ByteSource& source, QString&) { return source.read(answer.data(), 5); }, error),
            qPrintable(error));
        QCOMPARE(answer, QByteArray("hasil"));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!process.finish(error));
        QCOMPARE(error, u"The child process did not end"_s);
        QVERIFY2(clock.elapsed() < limits.wallMilliseconds + 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!process.running());
        QCOMPARE(childProcesses().running.size() + childProcesses().ended, 0);
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestJalurBaca::slotDikembalikan_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("taken");
    QTest::newRow("the first") << 0 << true;
    QTest::newRow("the last") << int(platform::workbook::kSlots - 1) << true;
    QTest::newRow("one past the last") << int(platform::workbook::kSlots) << false;
    QTest::newRow("far past the last") << 255 << false;
}

void TestJalurBaca::slotDikembalikan()
{
    // The child's end of the slots, its slots all announced, fills the next one
    // given back, and only one that is there. Room past them here shows a slot
    // taken that is not there as a wrong answer, not as a crash.
    using namespace platform::workbook;
    QFETCH(int, slot);
    QFETCH(bool, taken);
    int sockets[2];
    QVERIFY(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) == 0);
    const auto closed = qScopeGuard([&sockets] {
        ::close(sockets[0]);
        ::close(sockets[1]);
    });
    std::vector<unsigned char> memory((kSlots + 1) * kMinSlotBytes, 0);
    ChildChannel channel(sockets[0], memory.data(), kMinSlotBytes);
    const QByteArray full(int(kSlots * kMinSlotBytes), 'a');
    QVERIFY(send(channel, full));
    for (std::uint32_t i = 0; i < kSlots; ++i) {
        quint32 announced[2] = {0, 0};
        QCOMPARE(::recv(sockets[1], announced, sizeof announced, MSG_DONTWAIT), ssize_t(sizeof announced));
    }
    const unsigned char back[2] = {'B', static_cast<unsigned char>(slot)};
    QCOMPARE(::send(sockets[1], back, sizeof back, 0), ssize_t(sizeof back));
    QCOMPARE(send(channel, "b") && channel.flush(), taken);
    QCOMPARE(std::count(memory.begin(), memory.end(), 'b'), std::ptrdiff_t(taken ? 1 : 0));
    if (taken)
        QCOMPARE(memory[std::size_t(slot) * kMinSlotBytes], 'b');
}

void TestJalurBaca::pemintal()
{
    // The program's children are forked by its spawner: workbook after workbook
    // reads whole, each child reaped there. A spawner that has gone leaves the
    // workbook open then without its child, with a reason, and the next is read
    // by a child forked here.
    using namespace platform::workbook;
    const QString path = m_dir.filePath(u"pemintal.xls"_s);
    QVERIFY(writeFile(path, twoSheets()));
    QString error;
    QVERIFY2(XlsChild::startSpawner(error), qPrintable(error));
    const auto stopped = qScopeGuard([] { XlsChild::spawner().stop(); });
    const pid_t spawner = XlsChild::spawner().pid();
    auto readBoth = [&path]() {
        WorkbookReader reader;
        WorkbookReader::Table a, b;
        return reader.open(path) && reader.readSheet(u"A"_s, a) && reader.readSheet(u"B"_s, b) &&
               column(a, 0) == QStringList{u"Nama"_s, u"Ani"_s, u"Budi"_s} &&
               column(b, 0) == QStringList{u"Budi"_s, u"Nama"_s, u"Budi"_s};
    };
    for (int i = 0; i < 5; ++i)
        QVERIFY(readBoth());
    QCOMPARE(childProcesses().running, QList<pid_t>{spawner});
    QCOMPARE(childProcesses().ended, 0);
    QTRY_VERIFY(childProcesses(spawner).running.size() <= 1);
    QCOMPARE(childProcesses(spawner).ended, 0);

    WorkbookReader open;
    QVERIFY(open.open(path));
    QVERIFY(::kill(spawner, SIGKILL) == 0);
    // Gone, and its children with it.
    QTRY_COMPARE(childProcesses().ended, 1);
    WorkbookReader::Table t;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!open.readSheet(u"A"_s, t));
    QVERIFY(!open.errorString().isEmpty());
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(readBoth());
    QVERIFY(!XlsChild::spawner().running());
    QCOMPARE(childProcesses().running.size() + childProcesses().ended, 0);
}

void TestJalurBaca::kotakPasir_data()
{
    // The child is shut in before it reads its workbook: it reads the file it was
    // given, decodes the legacy code pages and takes the digests an encrypted
    // workbook needs, and anything else a workbook that took it over might try
    // ends it, the read refused as for a crash.
    using platform::workbook::ChildChannel;
    QTest::addColumn<platform::workbook::XlsChild::Serve>("serve");
    QTest::addColumn<QStringList>("names"); // empty: killed
    auto trying = [](const std::function<void()>& attempt) {
        return platform::workbook::XlsChild::Serve([attempt](int, ChildChannel& channel) {
            attempt();
            return send(channel, listed({u"lolos"_s})) && stay(channel);
        });
    };
    QTest::newRow("reads its workbook") << platform::workbook::XlsChild::Serve([](int file, ChildChannel& channel) {
        char head[4] = {0, 0, 0, 0};
        const bool read = ::pread(file, head, sizeof head, 0) == 4;
        return read && send(channel, listed({QString::fromLatin1(QByteArray(head, 4).toHex())})) && stay(channel);
    }) << QStringList{u"d0cf11e0"_s};
    QTest::newRow("decodes Windows-1251 and Shift_JIS")
        << platform::workbook::XlsChild::Serve([](int, ChildChannel& channel) {
               QStringDecoder cyrillic("windows-1251");
               QStringDecoder japanese("Shift_JIS");
               const QString first = cyrillic.decode(QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2"));
               const QString second = japanese.decode(QByteArray("\x93\xfa\x96\x7b"));
               return send(channel, listed({first, second})) && stay(channel);
           })
        << QStringList{u"Привет"_s, u"日本"_s};
    QTest::newRow("digests with the crypto library")
        << platform::workbook::XlsChild::Serve([](int, ChildChannel& channel) {
               QStringList digests;
               for (const EVP_MD* md : {EVP_md5(), EVP_sha1()}) {
                   unsigned char out[EVP_MAX_MD_SIZE];
                   unsigned int size = 0;
                   if (EVP_Digest("abc", 3, out, &size, md, nullptr) != 1)
                       return false;
                   digests << QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), int(size)).toHex());
               }
               return send(channel, listed(digests)) && stay(channel);
           })
        << QStringList{u"900150983cd24fb0d6963f7d28e17f72"_s, u"a9993e364706816aba3e25717850c26c9cd0d89d"_s};
    QTest::newRow("opens a file") << trying([] { ::open("/etc/hostname", O_RDONLY | O_CLOEXEC); }) << QStringList();
    QTest::newRow("makes a socket") << trying([] { ::socket(AF_INET, SOCK_STREAM, 0); }) << QStringList();
    QTest::newRow("calls userfaultfd") << trying([] { ::syscall(SYS_userfaultfd, 0); }) << QStringList();
    QTest::newRow("writes to a descriptor it was not given")
        << trying([] { (void)!::write(100, "x", 1); }) << QStringList();
    QTest::newRow("maps memory that can run")
        << trying([] { ::mmap(nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0); })
        << QStringList();
    QTest::newRow("starts a process") << trying([] { ::fork(); }) << QStringList();
    QTest::newRow("traces its parent") << trying([] { ::syscall(SYS_ptrace, 16 /* PTRACE_ATTACH */, ::getppid()); })
                                       << QStringList();
    // With an absolute path the kernel looks past the descriptor.
    QTest::newRow("looks up a file by its path beside its workbook's descriptor")
        << platform::workbook::XlsChild::Serve([](int file, ChildChannel& channel) {
               struct stat st;
               const long found = ::syscall(SYS_newfstatat, file, "/etc/passwd", &st, AT_EMPTY_PATH);
               return send(channel, listed({found == 0 ? u"found, %1 bytes"_s.arg(st.st_size) : u"not found"_s})) &&
                      stay(channel);
           })
        << QStringList{u"not found"_s};
    // The C library asks by the call that takes a path: it is answered, not ended.
    QTest::newRow("asks its workbook's size through the C library")
        << platform::workbook::XlsChild::Serve([](int file, ChildChannel& channel) {
               struct stat st;
               (void)::fstat(file, &st);
               QByteArray bytes;
               const bool read = platform::readOpenFile(file, 1 << 20, bytes) == platform::FileCheck::Ok;
               return read && send(channel, listed({QString::number(bytes.size())})) && stay(channel);
           })
        << QStringList{QString::number(twoSheets().size())};
}

void TestJalurBaca::kotakPasir()
{
    using namespace platform::workbook;
    QFETCH(XlsChild::Serve, serve);
    QFETCH(QStringList, names);
    if (names.isEmpty() && !filtersChildren())
        QSKIP("this system has no filter for system calls");
    const QString path = m_dir.filePath(u"kotak.xls"_s);
    QVERIFY(writeFile(path, twoSheets()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    IsolationLimits limits;
    limits.wallMilliseconds = 5000;
    // Forked here, and by a spawner.
    Spawner spawner;
    QString error;
    QVERIFY2(XlsChild::startSpawner(spawner, serve, error), qPrintable(error));
    for (bool spawned : {false, true}) {
        XlsChild child;
        QStringList listedNames;
        error.clear();
        const bool opened = spawned ? child.open(spawner, file.handle(), listedNames, error, limits)
                                    : child.open(file.handle(), listedNames, error, limits, serve);
        QCOMPARE(opened, !names.isEmpty());
        QCOMPARE(listedNames, names);
        QCOMPARE(error, names.isEmpty() ? u"The child process ended on signal %1"_s.arg(SIGSYS) : QString());
    }
}

void TestJalurBaca::anakTakMewarisi()
{
    // A child holds nothing of this process's descriptors, which its filter
    // would let it map or read were they at the numbers it was given: only its
    // workbook, its sockets and the memory of its slots, forked here or by a
    // spawner. The register stands for what this process has open.
    using namespace platform::workbook;
    const QString path = m_dir.filePath(u"mewarisi.xls"_s);
    QVERIFY(writeFile(path, twoSheets()));
    QFile workbook(path);
    QVERIFY(workbook.open(QIODevice::ReadOnly));
    const XlsChild::Serve serve = [](int, ChildChannel& channel) {
        return send(channel, listed({u"A"_s})) && stay(channel);
    };
    Spawner spawner;
    QString error;
    QVERIFY2(XlsChild::startSpawner(spawner, serve, error), qPrintable(error));
    QFile held(m_dir.filePath(u"register.db"_s));
    QVERIFY(held.open(QIODevice::ReadWrite));
    auto linkOf = [](const QString& fd) {
        char target[4096];
        const ssize_t n = ::readlink(QFile::encodeName(fd).constData(), target, sizeof target);
        return n > 0 ? QFile::decodeName(QByteArray(target, int(n))) : QString();
    };
    const QString ownError = linkOf(u"/proc/self/fd/2"_s);
    auto strays = [&](pid_t pid) {
        QStringList found;
        const QString fds = u"/proc/%1/fd"_s.arg(pid);
        for (const QString& fd : QDir(fds).entryList(QDir::NoDotAndDotDot | QDir::System)) {
            const QString target = linkOf(fds + u'/' + fd);
            const bool given = target == QFileInfo(path).canonicalFilePath() || target.startsWith(u"socket:"_s) ||
                               target.startsWith(u"/memfd:slots"_s);
#ifdef REGISTER_SANITIZERS
            if (fd == u"2"_s && target == ownError)
                continue; // where the sanitizers report
#endif
            if (!given)
                found << fd + u" -> "_s + target;
        }
        return found;
    };
    for (bool spawned : {false, true}) {
        XlsChild child;
        QStringList names;
        const bool opened = spawned ? child.open(spawner, workbook.handle(), names, error)
                                    : child.open(workbook.handle(), names, error, IsolationLimits(), serve);
        QVERIFY2(opened, qPrintable(error));
        QList<pid_t> children = childProcesses(spawned ? spawner.pid() : ::getpid()).running;
        children.removeOne(spawner.pid());
        QVERIFY(!children.isEmpty());
        for (pid_t pid : children)
            QVERIFY2(strays(pid).isEmpty(), qPrintable(strays(pid).join(u", "_s)));
    }
}

void TestJalurBaca::pemintalDiam()
{
    // A spawner that is there but does not answer, stopped or hung, costs a read
    // a second or two, not the read's clock: it is stopped, and the workbook is
    // read by a child forked here, as every one after it.
    using namespace platform::workbook;
    const QString path = m_dir.filePath(u"diam.xls"_s);
    QVERIFY(writeFile(path, twoSheets()));
    const QString failure = contained(12000, [&] {
        QString error;
        QVERIFY2(XlsChild::startSpawner(error), qPrintable(error));
        const auto stopped = qScopeGuard([] { XlsChild::spawner().stop(); });
        const pid_t spawner = XlsChild::spawner().pid();
        auto readBoth = [&path]() {
            WorkbookReader reader;
            WorkbookReader::Table a, b;
            return reader.open(path) && reader.readSheet(u"A"_s, a) && reader.readSheet(u"B"_s, b) &&
                   column(a, 0) == QStringList{u"Nama"_s, u"Ani"_s, u"Budi"_s} &&
                   column(b, 0) == QStringList{u"Budi"_s, u"Nama"_s, u"Budi"_s};
        };
        QVERIFY(readBoth());
        QVERIFY(::kill(spawner, SIGSTOP) == 0);
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer clock;
            clock.start();
            QVERIFY(readBoth());
            QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
        }
        QVERIFY(!XlsChild::spawner().running());
        QCOMPARE(childProcesses().running.size() + childProcesses().ended, 0);
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestJalurBaca::anakBerputar_data()
{
    QTest::addColumn<bool>("asked");
    QTest::newRow("its workbook closed") << false;
    QTest::newRow("a sheet asked for, which never comes") << true;
}

void TestJalurBaca::anakBerputar()
{
    // A spawner's child that answers once and then spins, reading nothing more,
    // is killed when its workbook is closed or its read runs out of time: it
    // does not notice its socket close, and its own limit on time is long.
    using namespace platform::workbook;
    QFETCH(bool, asked);
    const QString path = m_dir.filePath(u"berputar.xls"_s);
    QVERIFY(writeFile(path, twoSheets()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString failure = contained(15000, [&] {
        Spawner spawner;
        QString error;
        const XlsChild::Serve spins = [](int, ChildChannel& channel) {
            if (!send(channel, listed({u"A"_s})) || !channel.flush())
                return false;
            for (volatile bool spin = true; spin;) {
            }
            return true;
        };
        QVERIFY2(XlsChild::startSpawner(spawner, spins, error), qPrintable(error));
        QTRY_COMPARE(childProcesses(spawner.pid()).running.size(), 1);
        const pid_t spinning = childProcesses(spawner.pid()).running.front();
        IsolationLimits limits;
        limits.wallMilliseconds = 1000;
        {
            XlsChild child;
            QStringList names;
            QVERIFY2(child.open(spawner, file.handle(), names, error, limits), qPrintable(error));
            QCOMPARE(names, QStringList{u"A"_s});
            if (asked) {
                SheetBuilder cells;
                QVERIFY(!child.readSheet(0, cells, error));
                QCOMPARE(error, u"The child process took too long"_s);
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(!childProcesses(spawner.pid()).running.contains(spinning), 3000);
        QCOMPARE(childProcesses(spawner.pid()).ended, 0);
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestJalurBaca::teksAngka_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 12345.0 << u"12345"_s;
    QTest::newRow("whole, negative") << -7.0 << u"-7"_s;
    QTest::newRow("negative zero") << -0.0 << u"0"_s;
    QTest::newRow("whole, 15 digits") << 999999999999999.0 << u"999999999999999"_s;
    QTest::newRow("whole, past 15 digits") << 1e15 << u"1e+15"_s;
    QTest::newRow("a tenth") << 0.1 << u"0.1"_s;
    QTest::newRow("an eighth") << 0.125 << u"0.125"_s;
    QTest::newRow("a third, past 15 digits") << 1.0 / 3 << u"0.333333333333333"_s;
    QTest::newRow("a half at the 15th digit rounds up") << 92798298625574.25 << u"92798298625574.3"_s;
    QTest::newRow("an eighth at the 15th digit") << 572081857958.8125 << u"572081857958.813"_s;
    QTest::newRow("a half below zero") << -437983295421878.5 << u"-437983295421879"_s;
    QTest::newRow("small") << 0.0001 << u"0.0001"_s;
    QTest::newRow("smaller") << 1.5e-7 << u"1.5e-07"_s;
    QTest::newRow("large") << 123456789012345678.0 << u"1.23456789012346e+17"_s;
    QTest::newRow("largest") << std::numeric_limits<double>::max() << u"1.79769313486232e+308"_s;
    QTest::newRow("smallest") << std::numeric_limits<double>::denorm_min() << u"4.94065645841247e-324"_s;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << u"inf"_s;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << u"nan"_s;
}

void TestJalurBaca::teksAngka()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(platform::workbook::numberText(value), text);
    platform::workbook::CellChars chars;
    platform::workbook::numberText(value, chars);
    QCOMPARE(chars.view(), text);
}

void TestJalurBaca::teksAngkaSeperti15Digit()
{
    // Any number reads as its 15 significant digits in Qt's form, ties rounded
    // away from zero, in whichever way its text is made.
    QRandomGenerator random(32);
    auto check = [](double v) {
        if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
            return platform::workbook::numberText(v) == QString::number(qint64(v));
        return platform::workbook::numberText(v) == QString::number(v, 'g', 15);
    };
    for (int i = 0; i < 100000; ++i) {
        const double cents = double(qint64(random.generate64() % 2000000000000000ULL)) / 8.0;
        const double scaled = std::ldexp(random.generateDouble() - 0.5, int(random.bounded(400)) - 200);
        double any;
        const quint64 bits = random.generate64();
        std::memcpy(&any, &bits, sizeof any);
        QVERIFY2(check(cents), qPrintable(QString::number(cents, 'g', 17)));
        QVERIFY2(check(scaled), qPrintable(QString::number(scaled, 'g', 17)));
        QVERIFY2(check(any), qPrintable(QString::number(any, 'g', 17)));
    }
}

void TestJalurBaca::bacaUtuh_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("bound");
    QTest::addColumn<bool>("read");
    QTest::newRow("empty") << 0 << 0 << true;
    QTest::newRow("one byte") << 1 << 0 << true;
    QTest::newRow("three megabytes") << 3 * 1024 * 1024 + 7 << 0 << true;
    QTest::newRow("at the bound") << 100000 << 100000 << true;
    QTest::newRow("a byte over the bound") << 100001 << 100000 << false;
}

void TestJalurBaca::bacaUtuh()
{
    QFETCH(int, size);
    QFETCH(int, bound);
    QFETCH(bool, read);
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 4096);
    const QString path = m_dir.filePath(u"utuh.bin"_s);
    QVERIFY(writeFile(path, bytes));
    platform::setMaxFileBytes(platform::FileKind::Workbook, bound);
    QByteArray content("left over");
    const platform::FileCheck check =
        platform::readRegularFile(path, platform::maxFileBytes(platform::FileKind::Workbook), content);
    platform::setMaxFileBytes(platform::FileKind::Workbook, 0);
    QCOMPARE(check, read ? platform::FileCheck::Ok : platform::FileCheck::TooLarge);
    QCOMPARE(content, read ? bytes : QByteArray());
}

void TestJalurBaca::bacaUtuhTanpaUkuran()
{
    // A regular file that says it is empty and is not (as the system's own files
    // are) reads whole all the same.
    const QString path = u"/proc/self/smaps"_s;
    QFile own(path);
    if (!own.open(QIODevice::ReadOnly) || own.size() != 0)
        QSKIP("no file here says it is empty while it is not");
    QByteArray content;
    QCOMPARE(platform::readRegularFile(path, platform::kNoByteBound, content), platform::FileCheck::Ok);
    QVERIFY(content.contains("Rss:"));
    QVERIFY(content.endsWith('\n'));
}

void TestJalurBaca::bacaDariDeskriptor()
{
    // A file opened already reads from its start, and the descriptor, which
    // another process may share, stays where it was.
    const QString path = m_dir.filePath(u"deskriptor.bin"_s);
    QVERIFY(writeFile(path, "0123456789"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    QCOMPARE(::lseek(fd, 4, SEEK_SET), off_t(4));
    QByteArray content;
    QCOMPARE(platform::readOpenFile(fd, 100, content), platform::FileCheck::Ok);
    QCOMPARE(content, QByteArray("0123456789"));
    QCOMPARE(::lseek(fd, 0, SEEK_CUR), off_t(4));
    QCOMPARE(platform::readOpenFile(fd, 9, content), platform::FileCheck::TooLarge);
    QCOMPARE(content, QByteArray());
    ::close(fd);
}

QTEST_GUILESS_MAIN(TestJalurBaca)
#include "tst_jalurbaca.moc"
