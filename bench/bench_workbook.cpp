// The workbook reader on hostile files, against the bound on a workbook under
// 1 MB: read, or refused, within 2 s and 256 MB for this process and the child
// that parses an .xls together. Each read runs in a process of its own (this
// program again, as "--baca <file>"), so that no earlier read has left memory to
// reuse and the child's peak is that read's alone:
//
//   ms:        open to the sheet's table (or the refusal), wall clock;
//   parent MB: the peak resident memory of the reading process, all of it;
//   child MB:  the peak resident memory of the .xls child, all of it, the pages
//              it shares with the parent included (so the sum overstates).
//
// The files, all under 1 MB: the text bomb as the tests hold it (20,000 rows of
// two cells, each holding one shared string of 32,767 characters), in both
// formats, and the .xls bomb at 35,000 rows; a long text of its own in every
// cell, and as many long shared strings of their own, each at the most that
// stays under 1 MB or well past the bound on a sheet's text; 14 million date
// cells; 100 million empty elements; long shared strings as many as a file of
// 1 MB may inflate to, each in a cell, the file padded to 1 MB with bytes that
// nothing reads.
//
// Beside them, not bound by the 2 s: the register of 50,000 students in 81
// columns as this program exports it, which must be read whole.
//
// The median of the five reads is held to the 2 s, and the largest sum of the
// two peaks to the 256 MB; a reading process that gives no figures fails.
#include "platform/SpreadsheetWriter.h"
#include "platform/WorkbookReader.h"
#include "students/RecordSiswa.h"

#include "Pasangan.h"
#include "RegisterContoh.h"
#include "support/BukuBermusuhan.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

// In the process of its own: one read, then its figures on one line.
int baca(const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    platform::WorkbookReader reader;
    platform::WorkbookReader::Table table;
    const bool ok = reader.open(path) && reader.readSheet(reader.sheetNames().value(0), table);
    const qint64 ms = clock.elapsed();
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
    int rows = -1; // the rows it must be read whole with; -1: read or refused, within the bounds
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
    const bool hostile = b->rows < 0;
    pasangan::catatBatas(time, pasangan::tanpaMesin, pasangan::median(ms), hostile ? 2000 : 0, "ms");
    pasangan::catatBatas(peaks, pasangan::tanpaMesin, memory, hostile ? 256 : 0, "MB");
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--baca")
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
              {"honest register .xlsx, 50,000 x 81, exported", path("register.xlsx"), 50000}};
    std::fprintf(stderr, "Writing the hostile workbooks...\n");
    if (!tulis(buku()[0].path, testing::xls::textBombXls(20000)) ||
        !testing::writeTextBombXlsx(buku()[1].path, 20000) ||
        !tulis(buku()[2].path, testing::xls::textBombXls(35000)) ||
        !testing::writeInlineTextBombXlsx(buku()[3].path, 14000) ||
        !testing::writeStringsBombXlsx(buku()[4].path, 3900) || !testing::writeDateBombXlsx(buku()[5].path, 14000000) ||
        !testing::writeEmptyElementsBombXlsx(buku()[6].path, 100) ||
        !testing::writeStringsBombXlsx(buku()[7].path, 1380) || !testing::padPackage(buku()[7].path, 930 * 1024) ||
        !tulisRegister(buku()[8].path, 50000)) {
        std::fprintf(stderr, "The files could not be written\n");
        return 1;
    }
    for (const Buku& b : buku())
        benchmark::RegisterBenchmark(("BM_Baca/" + b.nama).c_str(), BM_Baca, &b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    benchmark::RunSpecifiedBenchmarks();
    const int code = pasangan::cetak();
    benchmark::Shutdown();
    return code;
}
