// The workbook reader on hostile files, against the bound on a workbook under
// 1 MB: read, or refused, within 2 s and 256 MB for this process and the child
// that parses an .xls together. Each read runs in a process of its own (this
// program again, as "--baca <file>"), so that no earlier read has left memory to
// reuse and the child's peak is that read's alone:
//
//   ms:        open to the sheet's table (or the refusal), wall clock;
//   parent MB: the peak resident memory of the reading process, all of it;
//   child MB:  the peak resident memory of the .xls child, all of it, the pages
//              it shares with the parent included (so the sum overstates), as
//              the spawner that forked and reaped it hands it on when it ends.
//
// The files, all under 1 MB: the text bomb as the tests hold it (20,000 rows of
// two cells, each holding one shared string of 32,767 characters), in both
// formats, and the .xls bomb at 35,000 rows; a long text of its own in every
// cell, and as many long shared strings of their own, each at the most that
// stays under 1 MB or well past what a sheet may keep; 14 million date cells;
// 100 million empty elements; 1,380 long shared strings, each in a cell (45
// million characters, read whole), the file padded to 1 MB with bytes that
// nothing reads, which buy it the most time a file under 1 MB may take.
//
// Encrypted packages (the default password, the agile encryption) are held to
// the same bounds whatever their size, since the child decrypts them whole
// before it reads anything: a key data's salt of 10 MB over a package of 10 MB
// (each segment's IV a hash of the salt), a description of 100 MB, and one of
// 20,000 key encryptors ahead of the password's, each read or refused; and read
// whole, 200 rows, the longest salts the format allows over a package of 700 KB
// and of 24 MB. Beside them, not bound by the 2 s, a password given the most
// rounds the format allows, 10 million, which takes some 3 s.
//
// Beside them, not bound by the 2 s: the register of 50,000 students in 81
// columns as this program exports it, a register of 10,000 rows in 81 columns of
// numbers and texts (some 20 MB) as Python's xlwt writes an .xls (python3-xlwt,
// run with /usr/bin/python3), and a sheet of 28,000 long cached formula strings
// that inflates 73 times its file of just under 1 MB, within the time a file of
// that size may take; each must be read whole.
//
// The median of the five reads is held to the 2 s, and the largest sum of the
// two peaks to the 256 MB; a reading process that gives no figures fails.
//
// The xlwt register is also read in this process, against the floor of reading
// it without the reader (bench/LantaiXls.h: the stream walked record by record,
// the shared strings decoded, nothing kept), in turns: the reader opens it and
// makes the first sheet's table, as the import's preview does, within 3x that
// floor. Beside it, with no target, the same file read by the Python library
// xlrd (python3-xlrd) where it is installed: opened and every row's values
// taken, timed inside Python, the figure a user could pick instead.
//
// The public workbooks beside the repository (../shared/workbooks/public, or the
// folder REGISTER_BENCH_WORKBOOKS names) as a user opens them: each .xls file
// that the reader opens and the floor walks, opened after a pause that is not
// counted, in which the child that will read it is made ready as it is when a
// user picks a file, and every sheet read; the time of opening and reading,
// summed over the files, within 2x the isolated floor's: a child made ready
// ahead by a spawner of the same kind and shut in by the same filter, which
// reads the file whole, walks its records and answers. Beside it, with no
// target, the floor of walking the same files in this process, and xlrd's time
// for them. The pair is skipped, saying so, where the folder holds no .xls file.
#include "platform/SpreadsheetWriter.h"
#include "platform/WorkbookReader.h"
#include "platform/RegularFile.h"
#include "platform/workbook/Isolated.h"
#include "platform/workbook/Spawner.h"
#include "platform/workbook/XlsChild.h"
#include "students/RecordSiswa.h"

#include "LantaiXls.h"
#include "Pasangan.h"
#include "RegisterContoh.h"
#include "support/BukuBermusuhan.h"
#include "support/BukuRumus.h"
#include "support/BukuSandi.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

// The spawner's children now, by their numbers.
std::set<QByteArray> anakSpawner(pid_t spawner)
{
    QFile f(QStringLiteral("/proc/%1/task/%1/children").arg(spawner));
    std::set<QByteArray> pids;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& pid : f.readAll().simplified().split(' '))
            if (!pid.isEmpty())
                pids.insert(pid);
    return pids;
}

// In the process of its own: one read, then its figures on one line.
int baca(const QString& path)
{
    platform::workbook::Spawner& spawner = platform::workbook::XlsChild::spawner();
    // A package is read in this process, anything else by a child of the spawner.
    const bool inChild = [&path] {
        QFile file(path);
        return !(file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("PK\x03\x04", 4));
    }();
    QElapsedTimer clock;
    clock.start();
    platform::WorkbookReader reader;
    platform::WorkbookReader::Table table;
    const bool ok = reader.open(path) && reader.readSheet(reader.sheetNames().value(0), table);
    const qint64 ms = clock.elapsed();
    // The child is the spawner's: let go, it is reaped there, and the peaks of the
    // children the spawner reaped come here with its own once it ends and is
    // reaped here in turn. The child that read is one of those it has now.
    if (inChild) {
        const std::set<QByteArray> before = anakSpawner(spawner.pid());
        reader.close();
        QElapsedTimer waited;
        waited.start();
        while (!before.empty() && waited.elapsed() < 2000) {
            const std::set<QByteArray> now = anakSpawner(spawner.pid());
            if (!std::includes(now.begin(), now.end(), before.begin(), before.end()))
                break;
            QThread::msleep(1);
        }
        spawner.stop();
    }
    struct rusage children
    {
    };
    getrusage(RUSAGE_CHILDREN, &children);
    std::printf("%lld %ld %ld %zu %d\n", static_cast<long long>(ms), pasangan::statusKb("VmHWM"), children.ru_maxrss,
                table.rows.size(), ok ? 1 : 0);
    return 0;
}

struct Buku
{
    std::string nama;
    QString path;
    int rows = -1;        // the rows it must be read whole with; -1: read or refused, within the bounds
    bool bounded = false; // read whole, and within the bounds too
    double timesFile = 0; // the peak held to so many times the file's size, rather than to 256 MB
};

std::vector<Buku>& buku()
{
    static std::vector<Buku> b;
    return b;
}

void BM_Baca(benchmark::State& state, const Buku* b)
{
    std::vector<double> ms;
    double parent = 0, child = 0, memory = 0, rows = 0, ok = 0;
    const std::string time = "read " + b->nama;
    const std::string peaks = "memory of " + b->nama;
    for (auto _ : state) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--baca"), b->path});
        p.waitForFinished(120000);
        const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
        if (out.size() != 5) {
            for (const std::string& nama : {time, peaks})
                pasangan::gagal(state, nama, pasangan::tanpaMesin, "the reading process gave no figures");
            return;
        }
        ms.push_back(out[0].toDouble());
        parent = std::max(parent, out[1].toDouble() / 1024.0);
        child = std::max(child, out[2].toDouble() / 1024.0);
        memory = std::max(memory, (out[1].toDouble() + out[2].toDouble()) / 1024.0);
        rows = out[3].toDouble();
        ok = out[4].toDouble();
        if (b->rows >= 0 && (ok != 1 || rows != b->rows)) {
            pasangan::gagal(state, time, pasangan::tanpaMesin,
                            "read " + std::to_string(int(rows)) + " rows of " + std::to_string(b->rows));
            return;
        }
    }
    std::sort(ms.begin(), ms.end());
    const bool hostile = b->rows < 0 || b->bounded;
    const double fileMb = double(QFileInfo(b->path).size()) / (1024.0 * 1024.0);
    pasangan::catatBatas(time, pasangan::tanpaMesin, pasangan::median(ms), hostile ? 2000 : 0, "ms");
    pasangan::catatBatas(peaks, pasangan::tanpaMesin, memory,
                         b->timesFile > 0 ? b->timesFile * fileMb : hostile ? 256 : 0, "MB");
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
    state.counters["parent_MB"] = parent;
    state.counters["child_MB"] = child;
    state.counters["file_KB"] = double(QFileInfo(b->path).size()) / 1024.0;
    state.counters["rows"] = rows;
    state.counters["read"] = ok;
}

bool tulis(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// ---- encrypted packages ----

constexpr int kBarisSandi = 200;

// A package of one sheet, a header over so many rows, padded with a part that
// nothing reads to some padding bytes more: what the encrypted ones hold.
QByteArray paketPolos(const QString& path, int rows, int padding)
{
    const bool written = testing::writeSheetPackage(
        path,
        [rows](int i) -> QByteArray {
            if (i == 0)
                return "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>NIS</t></is></c></row>";
            if (i <= rows)
                return "<row><c><v>" + QByteArray::number(1000 + i) + "</v></c></row>";
            return i == rows + 1 ? QByteArray("</sheetData></worksheet>") : QByteArray();
        },
        [](int) { return QByteArray(); });
    if (!written || (padding > 0 && !testing::padPackage(path, padding)))
        return {};
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Encrypted with the default password, the key data's and the password's salts
// of the sizes given, the password given so many rounds; kept in a compound
// document laid out as spreadsheet programs lay it, or as laid given.
bool tulisSandi(const QString& path, int padding, qsizetype keySalt, qsizetype passwordSalt, int rounds,
                const std::function<void(testing::sandi::Encrypted&)>& change = {},
                const std::function<QByteArray(const testing::sandi::Encrypted&)>& laid = {})
{
    using namespace testing::sandi;
    const QByteArray plain = paketPolos(path, kBarisSandi, padding);
    if (plain.isEmpty())
        return false;
    Encrypted e = agile(plain, kDefaultPassword, {"SHA512", 256, QByteArray(keySalt, '\x5a')},
                        {"SHA512", 256, QByteArray(passwordSalt, '\xa5')}, rounds);
    if (change)
        change(e);
    return tulis(path, laid ? laid(e) : compoundOf(e));
}

// The list of the allocation table's sectors going on past what the file needs,
// through sectors appended at its end (some 0.5 MB for 64 MB) that name one
// sector again and again.
QByteArray difatPanjang(const testing::sandi::Encrypted& e)
{
    const QByteArray file = testing::sandi::compoundOf(e);
    return testing::xls::difatPadded(file, int(file.size() / 512 / 128));
}

// Every stream kept in the mini stream, the package too, under a cutoff of 4 GB.
QByteArray semuaDiMini(const testing::sandi::Encrypted& e)
{
    return testing::sandi::compoundOf(e, {.cutoff = 0xFFFFFFFF});
}

// Key encryptors for certificates, as many as fit in so many bytes, ahead of the
// password's: the reader looks through them all for it.
void keyEncryptorsAhead(testing::sandi::Encrypted& e, int bytes)
{
    const QByteArray one = "<keyEncryptor uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/certificate\">"
                           "<c:encryptedKey xmlns:c=\"http://schemas.microsoft.com/office/2006/keyEncryptor/certificate\" "
                           "encryptedKeyValue=\"AAAAAAAAAAAAAAAAAAAAAA==\"/></keyEncryptor>";
    e.info.replace("<keyEncryptors>", "<keyEncryptors>" + one.repeated(bytes / int(one.size())));
}

// A description grown by an attribute that nothing reads, of so many bytes.
void unreadAttribute(testing::sandi::Encrypted& e, int bytes)
{
    e.info.replace("<keyData ", "<keyData unread=\"" + QByteArray(bytes, 'a') + "\" ");
}

// The register as the student sheet export writes it: rows go to disk as they
// come, every cell a string.
bool tulisRegister(const QString& path, int students)
{
    using platform::SpreadsheetWriter;
    SpreadsheetWriter::setOutputFolder(QFileInfo(path).absolutePath() + QStringLiteral("/ekspor"));
    SpreadsheetWriter writer(QStringLiteral("register"), SpreadsheetWriter::Options{true});
    const auto& record = students::recordSiswa();
    for (int c = 0; c < int(record.size()); ++c)
        writer.write(0, c, record[std::size_t(c)].kolom, SpreadsheetWriter::Style::Header);
    for (int s = 0; s < students; ++s)
        for (int c = 0; c < int(record.size()); ++c)
            writer.write(s + 1, c, bench::sampleValue(s, c));
    return writer.finish() && QFile::rename(writer.path(), path);
}

// ---- the register as xlwt writes it, read against the floor and by xlrd ----

constexpr int kBarisXlwt = 10000;
constexpr int kKolomXlwt = 81;
const std::string kBacaXls = "read .xls register, 10,000 x 81, xlwt";
const std::string kBacaXlrd = "read .xls register, 10,000 x 81, xlwt, by xlrd";

// Row s of the students, column c: a whole number, a number with a fraction, one
// of a few texts, or a text of its own; the header names the columns.
const char* const kTulisXlwt = R"(
import sys, xlwt
names = ["Ani", "Budi", "Cici", "Dedi", "Eka", "Fajar", "Gita", "Hadi", "Intan", "Joko", "Kiki", "Lestari"]
status = ["AKTIF", "LULUS", "PINDAH", "KELUAR"]
book = xlwt.Workbook()
sheet = book.add_sheet("Sheet1")
for c in range(81):
    sheet.write(0, c, "Kolom%d" % (c + 1))
for s in range(10000):
    row = sheet.row(s + 1)
    for c in range(81):
        k = c % 9
        if k == 4:
            row.write(c, s * 81 + c)
        elif k == 7:
            row.write(c, (s * 81 + c) / 8.0)
        elif k == 1:
            row.write(c, status[(s + c) % 4])
        elif k == 2:
            row.write(c, "X%d" % ((s + c) % 12))
        else:
            row.write(c, "%s %s %d" % (names[(s + c) % 12], names[(s * 7 + c) % 12], s * 81 + c))
    if s % 1000 == 999:
        sheet.flush_row_data()
book.save(sys.argv[1])
)";

// The same cell as the script writes it, as the reader gives it back.
QString selXlwt(int s, int c)
{
    static const char* const names[] = {"Ani",  "Budi", "Cici",  "Dedi", "Eka",  "Fajar",
                                        "Gita", "Hadi", "Intan", "Joko", "Kiki", "Lestari"};
    static const char* const status[] = {"AKTIF", "LULUS", "PINDAH", "KELUAR"};
    const int n = s * 81 + c;
    switch (c % 9) {
    case 4:
        return QString::number(n);
    case 7:
        return QString::number(n / 8.0, 'g', 15);
    case 1:
        return QString::fromLatin1(status[(s + c) % 4]);
    case 2:
        return QStringLiteral("X%1").arg((s + c) % 12);
    default:
        return QStringLiteral("%1 %2 %3")
            .arg(QString::fromLatin1(names[(s + c) % 12]), QString::fromLatin1(names[(s * 7 + c) % 12]))
            .arg(n);
    }
}

// The texts of the register that are no number, each once: the shared strings
// the floor must decode.
std::size_t teksXlwt()
{
    std::set<QString> texts;
    for (int c = 0; c < kKolomXlwt; ++c)
        texts.insert(QStringLiteral("Kolom%1").arg(c + 1));
    for (int s = 0; s < kBarisXlwt; ++s)
        for (int c = 0; c < kKolomXlwt; ++c)
            if (c % 9 != 4 && c % 9 != 7)
                texts.insert(selXlwt(s, c));
    return texts.size();
}

QString g_xlwt;
QString g_xlwtGagal; // why the register could not be written

bool tulisXlwt(const QString& path, QString& why)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kTulisXlwt), path});
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 ||
        !QFileInfo::exists(path)) {
        why = QStringLiteral("the register could not be written with python3-xlwt (/usr/bin/python3): ") +
              QString::fromUtf8(p.readAllStandardError()).trimmed().right(200);
        return false;
    }
    return true;
}

void BM_BacaXls(benchmark::State& state)
{
    if (!g_xlwtGagal.isEmpty()) {
        pasangan::gagal(state, kBacaXls, pasangan::tanpaMesin, g_xlwtGagal.toStdString());
        return;
    }
    static const std::size_t strings = teksXlwt();
    lantai::HasilXls lantaiDibaca;
    platform::WorkbookReader::Table table;
    bool dibaca = false;
    pasangan::ukur(
        state, kBacaXls, pasangan::tanpaMesin, 3.0, [&lantaiDibaca] { lantaiDibaca = lantai::lantaiXls(g_xlwt); },
        [&table, &dibaca] {
            platform::WorkbookReader reader;
            dibaca = reader.open(g_xlwt) && reader.readSheet(reader.sheetNames().value(0), table);
        },
        [&table, &dibaca, &lantaiDibaca] {
            table = platform::WorkbookReader::Table();
            dibaca = false;
            lantaiDibaca = lantai::HasilXls();
        },
        [&](pasangan::Sisi sisi) {
            if (sisi == pasangan::Sisi::Bare) {
                pasangan::harus(lantaiDibaca.strings == strings && lantaiDibaca.records > std::size_t(kBarisXlwt),
                                "the floor did not decode every shared string");
                return;
            }
            pasangan::harus(dibaca && table.rows.size() == std::size_t(kBarisXlwt) &&
                                table.columns.size() == kKolomXlwt,
                            "the reader did not give every row");
            pasangan::harus(table.columns.front() == QLatin1String("Kolom1"), "the header was read wrong");
            for (int s : {0, 4321, kBarisXlwt - 1})
                for (int c = 0; c < kKolomXlwt; ++c)
                    pasangan::harus(table.rows[std::size_t(s)].view(c) == selXlwt(s, c), "a cell was read wrong");
        });
}

// The same register read by xlrd, three times in one Python process; the median.
void BM_BacaXlrd(benchmark::State& state)
{
    static const char* const script = R"(
import sys, time
try:
    import xlrd
except ImportError:
    print("none")
    sys.exit(0)
times = []
for i in range(3):
    t = time.perf_counter()
    sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
    rows = [sheet.row_values(r) for r in range(sheet.nrows)]
    times.append((time.perf_counter() - t) * 1000)
print(sorted(times)[1], len(rows))
)";
    for (auto _ : state) {
        if (!g_xlwtGagal.isEmpty()) {
            state.SkipWithError("no register");
            return;
        }
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), g_xlwt});
        p.waitForFinished(600000);
        const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
        if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")) || out.value(0) == QLatin1String("none")) {
            state.SkipWithError("xlrd is not installed (python3-xlrd)");
            return;
        }
        if (out.size() != 2 || out[1].toInt() != kBarisXlwt + 1) {
            pasangan::gagal(state, kBacaXlrd, pasangan::tanpaMesin, "xlrd did not read the register whole");
            return;
        }
        state.counters["median_ms"] = out[0].toDouble();
        pasangan::catatBatas(kBacaXlrd, pasangan::tanpaMesin, out[0].toDouble(), 0, "ms");
    }
}

// ---- each public workbook as a user opens it: after a pause, every sheet read ----

const std::string kBacaPengguna = "read each public .xls as a user opens it";
const std::string kLantaiProses = "walk the records of each public .xls in this process";
const std::string kBacaBanyakXlrd = "read each public .xls, by xlrd";

// The workbooks chosen, and what reading them gives, found once before the samples.
struct Banyak
{
    QString folder;
    std::vector<QString> files; // those the reader opens and the floor walks
    int left = 0;               // the folder's other .xls files
    std::size_t sheets = 0;     // the sheets the reader reads
    std::size_t cells = 0;      // the cells in them
    std::size_t records = 0;    // the records the floor walks
    std::size_t strings = 0;    // the shared strings it decodes
    std::string why;            // why there is nothing to measure
};

Banyak& banyak()
{
    static Banyak b;
    return b;
}

// REGISTER_BENCH_WORKBOOKS, or the public workbooks beside the repository.
QString folderBanyak()
{
    const QString set = qEnvironmentVariable("REGISTER_BENCH_WORKBOOKS");
    return set.isEmpty() ? QDir::cleanPath(QStringLiteral(REGISTER_SOURCE_DIR "/../shared/workbooks/public")) : set;
}

using Jam = std::chrono::steady_clock;

double msSejak(Jam::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Jam::now() - t0).count();
}

// One workbook as the import page reads it: opened, and every sheet read; the
// sheets read and their cells are added up. The time of opening and reading,
// not of closing, which the user does not wait for.
double bacaSatu(const QString& file, std::size_t& sheets, std::size_t& cells)
{
    platform::WorkbookReader reader;
    platform::WorkbookReader::Table table;
    const auto t0 = Jam::now();
    if (reader.open(file)) {
        for (const QString& name : reader.sheetNames()) {
            if (!reader.readSheet(name, table))
                continue;
            ++sheets;
            cells += std::size_t(table.columns.size());
            for (std::size_t r = 0; r < table.rows.size(); ++r)
                cells += table.rows.cellCount(r);
        }
    }
    const double ms = msSejak(t0);
    reader.close();
    return ms;
}

lantai::HasilXls lantaiSemua(const std::vector<QString>& files)
{
    lantai::HasilXls all;
    for (const QString& file : files) {
        const lantai::HasilXls one = lantai::lantaiXls(file);
        all.records += one.records;
        all.strings += one.strings;
        all.characters += one.characters;
    }
    return all;
}

// The isolated floor: a child of a spawner of its own, made ready ahead and shut
// in as the reader's children are, which reads its file whole as they do, walks
// its records, answers what it found, and waits until its workbook is closed.
struct JawabanLantai
{
    std::uint64_t records = 0;
    std::uint64_t strings = 0;
    std::uint64_t characters = 0;
    std::uint64_t walked = 0;
};

platform::workbook::Spawner& spawnerLantai()
{
    static platform::workbook::Spawner spawner;
    return spawner;
}

bool anakLantai(int file, platform::workbook::ChildChannel& channel)
{
    QByteArray bytes;
    JawabanLantai answer;
    if (platform::readOpenFile(file, platform::maxFileBytes(platform::FileKind::Workbook), bytes) ==
        platform::FileCheck::Ok) {
        try {
            const lantai::HasilXls found =
                lantai::lantaiXls(reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size()));
            answer = {found.records, found.strings, found.characters, 1};
        } catch (const pasangan::Gagal&) {
        }
    }
    if (!channel.write(&answer, sizeof answer))
        return false;
    std::uint32_t asked = 0;
    while (channel.read(&asked, sizeof asked)) {
    }
    return true;
}

// One workbook walked by the isolated floor: the time from opening the file to
// the answer, what it found added up.
double lantaiSatu(const QString& file, lantai::HasilXls& all)
{
    using namespace platform::workbook;
    IsolatedProcess child;
    JawabanLantai answer;
    QString error;
    const auto t0 = Jam::now();
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    const bool answered =
        fd >= 0 && child.start(spawnerLantai(), IsolationLimits(), fd, error, sizeof answer) &&
        child.receive([&answer](ByteSource& source, QString&) { return source.read(&answer, sizeof answer); }, error);
    if (fd >= 0)
        ::close(fd);
    const double ms = msSejak(t0);
    child.stop();
    pasangan::harus(answered && answer.walked == 1, "the isolated floor did not walk a workbook");
    all.records += answer.records;
    all.strings += answer.strings;
    all.characters += answer.characters;
    return ms;
}

// The pause before a workbook, not counted: until each child of the spawner is
// one made ready and waiting for its workbook, in recvmsg, as it is when a user
// picks a file; the child of the workbook before has been reaped. At most 2 s;
// where the system does not list a process's children, 20 ms.
void tungguSiap(pid_t spawner)
{
    const std::string children = "/proc/" + std::to_string(spawner) + "/task/" + std::to_string(spawner) + "/children";
    const std::string waiting = std::to_string(SYS_recvmsg) + " ";
    const auto t0 = Jam::now();
    if (!std::ifstream(children)) {
        ::usleep(20000);
        return;
    }
    for (;;) {
        std::ifstream list(children);
        bool ready = false;
        for (pid_t child; list >> child;) {
            std::ifstream call("/proc/" + std::to_string(child) + "/syscall");
            std::string line;
            ready = std::getline(call, line) && line.rfind(waiting, 0) == 0;
            if (!ready)
                break;
        }
        if (ready || msSejak(t0) > 2000)
            return;
        ::usleep(200);
    }
}

// The files the pair reads: every .xls of the folder that the reader opens and
// the floor walks (a file refused whole costs the reader little, and the floor
// cannot walk the encrypted ones); the sheets the reader refuses are read all
// the same, but not counted.
void pilihBanyak()
{
    Banyak& b = banyak();
    b.folder = folderBanyak();
    const QFileInfoList found = QDir(b.folder).entryInfoList({QStringLiteral("*.xls")}, QDir::Files, QDir::Name);
    if (found.isEmpty()) {
        b.why = "no .xls workbooks in " + b.folder.toStdString() + " (REGISTER_BENCH_WORKBOOKS names another folder)";
        return;
    }
    for (const QFileInfo& info : found) {
        platform::WorkbookReader reader;
        bool walked = true;
        try {
            lantai::lantaiXls(info.filePath());
        } catch (const pasangan::Gagal&) {
            walked = false;
        }
        if (reader.open(info.filePath()) && walked)
            b.files.push_back(info.filePath());
        else
            ++b.left;
    }
    for (const QString& file : b.files)
        bacaSatu(file, b.sheets, b.cells);
    const lantai::HasilXls floor = lantaiSemua(b.files);
    b.records = floor.records;
    b.strings = floor.strings;
    std::fprintf(stderr, "%zu workbooks of %s to read (%d others refused or not walked), %zu sheets, %zu cells\n",
                 b.files.size(), qPrintable(b.folder), b.left, b.sheets, b.cells);
}

// Each workbook in turn, by the floor and by the reader, each after its pause;
// a sample is the sum over the workbooks of each side's time.
void BM_BacaPengguna(benchmark::State& state)
{
    const Banyak& b = banyak();
    if (!b.why.empty()) {
        pasangan::lewati(state, kBacaPengguna, pasangan::tanpaMesin, b.why);
        return;
    }
    platform::workbook::Spawner& ours = platform::workbook::XlsChild::spawner();
    if (!ours.running() || !spawnerLantai().running()) {
        pasangan::gagal(state, kBacaPengguna, pasangan::tanpaMesin, "a spawner did not start");
        return;
    }
    std::vector<double> bare;
    std::vector<double> read;
    try {
        for (auto _ : state) {
            lantai::HasilXls walked;
            std::size_t sheets = 0;
            std::size_t cells = 0;
            double floorMs = 0;
            double oursMs = 0;
            for (const QString& file : b.files) {
                tungguSiap(spawnerLantai().pid());
                floorMs += lantaiSatu(file, walked);
                tungguSiap(ours.pid());
                oursMs += bacaSatu(file, sheets, cells);
            }
            pasangan::harus(walked.records == b.records && walked.strings == b.strings,
                            "the isolated floor did not walk every workbook");
            pasangan::harus(sheets == b.sheets && cells == b.cells, "the reader did not read every sheet whole");
            bare.push_back(floorMs);
            read.push_back(oursMs);
        }
    } catch (const pasangan::Gagal& e) {
        pasangan::gagal(state, kBacaPengguna, pasangan::tanpaMesin, e.what());
        return;
    }
    for (std::size_t i = 0; i < read.size(); ++i)
        pasangan::tambah(kBacaPengguna, pasangan::tanpaMesin, 2.0, bare[i], read[i]);
    state.counters["bare_ms"] = pasangan::median(bare);
    state.counters["ours_ms"] = pasangan::median(read);
    state.counters["ratio"] = pasangan::median(read) / pasangan::median(bare);
    state.counters["workbooks"] = double(b.files.size());
    state.counters["sheets"] = double(b.sheets);
}

// The floor of walking the same workbooks in this process, one after another;
// the median of five.
void BM_LantaiProses(benchmark::State& state)
{
    const Banyak& b = banyak();
    if (!b.why.empty()) {
        pasangan::lewati(state, kLantaiProses, pasangan::tanpaMesin, b.why);
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = Jam::now();
        const lantai::HasilXls walked = lantaiSemua(b.files);
        ms.push_back(msSejak(t0));
        if (walked.records != b.records || walked.strings != b.strings) {
            pasangan::gagal(state, kLantaiProses, pasangan::tanpaMesin, "the floor did not walk every workbook");
            return;
        }
    }
    state.counters["median_ms"] = pasangan::median(ms);
    pasangan::catatBatas(kLantaiProses, pasangan::tanpaMesin, pasangan::median(ms), 0, "ms");
}

// The same workbooks read by xlrd, every sheet's rows taken, three times in one
// Python process; the median. A workbook xlrd refuses costs it its attempt.
void BM_BacaBanyakXlrd(benchmark::State& state)
{
    static const char* const script = R"(
import os, sys, time
try:
    import xlrd
except ImportError:
    print("none")
    sys.exit(0)
files = open(sys.argv[1], encoding="utf-8").read().split("\n")[:-1]
quiet = open(os.devnull, "w")
times = []
for i in range(3):
    t = time.perf_counter()
    read = 0
    for f in files:
        try:
            book = xlrd.open_workbook(f, logfile=quiet)
            for sheet in book.sheets():
                rows = [sheet.row_values(r) for r in range(sheet.nrows)]
            read += 1
        except Exception:
            pass
    times.append((time.perf_counter() - t) * 1000)
print(sorted(times)[1], read)
)";
    const Banyak& b = banyak();
    for (auto _ : state) {
        if (!b.why.empty()) {
            pasangan::lewati(state, kBacaBanyakXlrd, pasangan::tanpaMesin, b.why);
            return;
        }
        QTemporaryFile list;
        if (!list.open()) {
            state.SkipWithError("no list of files for xlrd");
            return;
        }
        for (const QString& file : b.files)
            list.write(file.toUtf8() + '\n');
        list.flush();
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), list.fileName()});
        p.waitForFinished(600000);
        const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
        if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")) || out.value(0) == QLatin1String("none")) {
            state.SkipWithError("xlrd is not installed (python3-xlrd)");
            return;
        }
        if (out.size() != 2) {
            pasangan::gagal(state, kBacaBanyakXlrd, pasangan::tanpaMesin, "xlrd gave no figure");
            return;
        }
        state.counters["median_ms"] = out[0].toDouble();
        state.counters["workbooks_read"] = out[1].toDouble();
        pasangan::catatBatas(kBacaBanyakXlrd, pasangan::tanpaMesin, out[0].toDouble(), 0, "ms");
    }
}

} // namespace

int main(int argc, char** argv)
{
    // As the program does: the .xls children are forked from a spawner made while this process is small.
    QString noSpawner;
    platform::workbook::XlsChild::startSpawner(noSpawner);
    const bool reading = argc == 3 && std::string(argv[1]) == "--baca";
    // The isolated floor's children come from a spawner of their own, made as small.
    if (!reading)
        spawnerLantai().start(&anakLantai, {}, noSpawner);
    QCoreApplication app(argc, argv);
    if (reading)
        return baca(QString::fromLocal8Bit(argv[2]));

    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    auto path = [&dir](const char* name) { return QDir(dir.path()).filePath(QString::fromLatin1(name)); };
    buku() = {{"text bomb .xls, 20,000 rows", path("bom.xls")},
              {"text bomb .xlsx, 20,000 rows", path("bom.xlsx")},
              {"text bomb .xls, 35,000 rows", path("bom-1mb.xls")},
              {"inline text bomb .xlsx, 14,000 rows", path("bom-sel.xlsx")},
              {"shared strings bomb .xlsx, 3,900 strings", path("bom-string.xlsx")},
              {"date bomb .xlsx, 14 million cells", path("bom-tanggal.xlsx")},
              {"empty elements bomb .xlsx, 100 million", path("bom-elemen.xlsx")},
              {"shared strings bomb .xlsx, 1,380 strings, padded to 1 MB", path("bom-string-1mb.xlsx")},
              {"encrypted .xlsx, a key salt of 10 MB, package of 10 MB", path("sandi-garam.xlsx")},
              {"encrypted .xlsx, a description of 100 MB", path("sandi-keterangan.xlsx")},
              {"encrypted .xlsx, 20,000 key encryptors", path("sandi-penyandi.xlsx")},
              {"encrypted .xlsx, salts of 65,536 bytes, package of 700 KB", path("sandi-garam-1mb.xlsx"),
               kBarisSandi, true},
              {"encrypted .xlsx, salts of 65,536 bytes, package of 24 MB", path("sandi-garam-24mb.xlsx"),
               kBarisSandi, true},
              {"encrypted .xlsx, 10 million rounds", path("sandi-putaran.xlsx"), kBarisSandi},
              {"encrypted .xlsx, package of 120 MB", path("sandi-120mb.xlsx"), kBarisSandi, true, 1.35},
              {"encrypted .xlsx, 64 MB, its DIFAT going on past its table", path("sandi-difat-64mb.xlsx"),
               kBarisSandi, true, 1.35},
              {"encrypted .xlsx, 64 MB in the mini stream under a cutoff of 4 GB", path("sandi-mini-64mb.xlsx"), -1,
               false, 1.35},
              {"compound file, one chain shared by all, 64 MB", path("rantai-64mb.xls"), -1, false, 1.35},
              {"compound file, one chain shared by all, 240 MB", path("rantai-240mb.xls"), -1, false, 1.35},
              {"honest register .xlsx, 50,000 x 81, exported", path("register.xlsx"), 50000},
              {"honest sheet .xlsx, 28,000 long formula texts", path("rumus.xlsx"), 28000},
              {"honest register .xls, 10,000 x 81, xlwt", path("register-xlwt.xls"), kBarisXlwt}};
    std::fprintf(stderr, "Writing the hostile workbooks...\n");
    if (!tulis(buku()[0].path, testing::xls::textBombXls(20000)) ||
        !testing::writeTextBombXlsx(buku()[1].path, 20000) ||
        !tulis(buku()[2].path, testing::xls::textBombXls(35000)) ||
        !testing::writeInlineTextBombXlsx(buku()[3].path, 14000) ||
        !testing::writeStringsBombXlsx(buku()[4].path, 3900) || !testing::writeDateBombXlsx(buku()[5].path, 14000000) ||
        !testing::writeEmptyElementsBombXlsx(buku()[6].path, 100) ||
        !testing::writeStringsBombXlsx(buku()[7].path, 1380) || !testing::padPackage(buku()[7].path, 930 * 1024) ||
        !tulisRegister(path("register.xlsx"), 50000) || !testing::writeFormulaTextsXlsx(path("rumus.xlsx"), 28000)) {
        std::fprintf(stderr, "The files could not be written\n");
        return 1;
    }
    std::fprintf(stderr, "Writing the encrypted workbooks...\n");
    if (!tulisSandi(path("sandi-garam.xlsx"), 10 << 20, 10 << 20, 16, 1000) ||
        !tulisSandi(path("sandi-keterangan.xlsx"), 0, 16, 16, 1000,
                    [](testing::sandi::Encrypted& e) { unreadAttribute(e, 100 << 20); }) ||
        !tulisSandi(path("sandi-penyandi.xlsx"), 0, 16, 16, 1000,
                    [](testing::sandi::Encrypted& e) { keyEncryptorsAhead(e, 900 << 10); }) ||
        !tulisSandi(path("sandi-garam-1mb.xlsx"), 700 << 10, 65536, 65536, 1000) ||
        !tulisSandi(path("sandi-garam-24mb.xlsx"), 24 << 20, 65536, 65536, 1000) ||
        !tulisSandi(path("sandi-putaran.xlsx"), 0, 16, 16, 10'000'000) ||
        !tulisSandi(path("sandi-120mb.xlsx"), 120 << 20, 16, 16, 100'000) ||
        !tulisSandi(path("sandi-difat-64mb.xlsx"), 64 << 20, 16, 16, 100'000, {}, difatPanjang) ||
        !tulisSandi(path("sandi-mini-64mb.xlsx"), 64 << 20, 16, 16, 100'000, {}, semuaDiMini)) {
        std::fprintf(stderr, "The encrypted files could not be written\n");
        return 1;
    }
    std::fprintf(stderr, "Writing the compound files of one chain...\n");
    if (!tulis(path("rantai-64mb.xls"), testing::xls::sharedChain(64LL << 20)) ||
        !tulis(path("rantai-240mb.xls"), testing::xls::sharedChain(240LL << 20))) {
        std::fprintf(stderr, "The compound files could not be written\n");
        return 1;
    }
    std::fprintf(stderr, "Writing the register with xlwt...\n");
    g_xlwt = buku().back().path;
    if (!tulisXlwt(g_xlwt, g_xlwtGagal))
        std::fprintf(stderr, "%s\n", qPrintable(g_xlwtGagal));
    for (const Buku& b : buku())
        benchmark::RegisterBenchmark(("BM_Baca/" + b.nama).c_str(), BM_Baca, &b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    benchmark::RegisterBenchmark("BM_BacaXls", BM_BacaXls)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);
    benchmark::RegisterBenchmark("BM_BacaXlrd", BM_BacaXlrd)->Unit(benchmark::kMillisecond)->Iterations(1);
    pilihBanyak();
    benchmark::RegisterBenchmark("BM_BacaPengguna", BM_BacaPengguna)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(5);
    benchmark::RegisterBenchmark("BM_LantaiProses", BM_LantaiProses)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("BM_BacaBanyakXlrd", BM_BacaBanyakXlrd)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();
    const int code = pasangan::cetak();
    benchmark::Shutdown();
    return code;
}
