// The student list and the student sheet against the bare work they stand on,
// on a register of 50,000 students that this program makes itself. Each pair is
// measured in turns (bare, ours, bare, ours, ...) so that a busy machine weighs
// on both alike; the figures are the medians and their ratio.
#include "core/Koneksi.h"
#include "core/Tabel.h"
#include "platform/DocumentOpener.h"
#include "platform/SpreadsheetWriter.h"
#include "platform/db/EmbeddedDatabase.h"
#include "students/DaftarSiswa.h"
#include "students/LembarSiswa.h"
#include "students/ModelSiswa.h"
#include "students/RecordSiswa.h"
#include "students/ui/AaSiswa.h"

#include "Pasangan.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSiswa = 50000;
const QString kKunci = QStringLiteral("bench-key");

QString nilaiContoh(int student, int column)
{
    static const char* const names[] = {"Ani",  "Budi", "Cici",  "Dedi", "Eka",  "Fajar",
                                        "Gita", "Hadi", "Intan", "Joko", "Kiki", "Lestari"};
    const QString kolom = students::recordSiswa()[std::size_t(column)].kolom;
    if (kolom == QLatin1String("NIS"))
        return QString::number(2000000 + student);
    if (kolom == QLatin1String("NISN"))
        return QStringLiteral("00%1").arg(99000000 + student * 7);
    if (kolom == QLatin1String("Status")) {
        // One in five has graduated: the 10,000 of the export.
        static const char* const status[] = {"LULUS", "AKTIF", "AKTIF", "PINDAH", "KELUAR"};
        return QString::fromLatin1(status[student % 5]);
    }
    if (kolom == QLatin1String("X"))
        return student % 2 ? QStringLiteral("X2") : QStringLiteral("X1");
    if (kolom == QLatin1String("A_LahirTanggal"))
        return QStringLiteral("%1/%2/20%3").arg(1 + student % 12).arg(1 + student % 28).arg(5 + student % 5);
    // Names and places of a usual length; some columns left empty, as in a real register.
    if (column % 9 == 8)
        return QString();
    return QString::fromLatin1(names[(student + column) % 12]) + QLatin1Char(' ') +
           QString::fromLatin1(names[(student * 7 + column) % 12]) + QStringLiteral(" %1").arg(student % 97);
}

void buatRegister(const QString& path)
{
    db::ConnectionPtr c = db::createEmbedded(path, kKunci);
    c->execute(QStringLiteral("PRAGMA synchronous = OFF"));
    core::kirimPerintah(c, core::perintahBuatTabel(c->engine()));
    core::kirimPerintah(c, core::perintahTambahKolom(c->engine()));
    QStringList tanda;
    for (int i = 0; i < 81; ++i)
        tanda << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO MASTERSISWA VALUES (%1)").arg(tanda.join(QLatin1Char(',')));
    db::Transaction t(*c);
    for (int s = 0; s < kSiswa; ++s) {
        db::Params p;
        p.reserve(81);
        for (int k = 0; k < 81; ++k)
            p.push_back(db::Value(nilaiContoh(s, k)));
        c->execute(sql, p);
    }
    t.commit();
}

struct Fixture
{
    QTemporaryDir dir;
    QString path;
    db::ConnectionPtr connection;
    sqlite3* bare = nullptr;
};

Fixture* g_fixture = nullptr;

// The bare engine, opened as the register opens its file.
sqlite3* bukaBare(const QString& path)
{
    sqlite3* handle = nullptr;
    const QByteArray file = QFile::encodeName(path);
    sqlite3_open_v2(file.constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray key = kKunci.toUtf8();
    sqlite3_key(handle, key.constData(), int(key.size()));
    sqlite3_exec(handle, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
    return handle;
}

// The bare select: one statement prepared once, every row stepped and its six texts read.
std::function<void()> bareSelect(const students::Kueri& k)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = k.sql.toUtf8();
    sqlite3_prepare_v2(g_fixture->bare, text.constData(), int(text.size()), &stmt, nullptr);
    std::vector<QByteArray> params;
    for (const db::Value& v : k.params)
        params.push_back(v.text().toUtf8());
    return [stmt, params] {
        sqlite3_reset(stmt);
        for (std::size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(stmt, int(i) + 1, params[i].constData(), int(params[i].size()), SQLITE_STATIC);
        std::size_t bytes = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < 6; ++c) {
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
                bytes += std::size_t(sqlite3_column_bytes(stmt, c));
            }
        }
        benchmark::DoNotOptimize(bytes);
    };
}

void BM_IsiDaftar(benchmark::State& state)
{
    students::ui::AaSiswa page;
    page.show();
    page.findChild<QAbstractButton*>(QStringLiteral("Semua"))->click();
    const auto bare = bareSelect(students::kueriIsi(page.filter()));
    // The page's own fill: query, rows into the model, the view brought up to date.
    pasangan::ukur(state, "fill, all 50,000", 1.5, bare, [&page] {
        page.IsiLV1();
        QCoreApplication::processEvents();
    });
    state.counters["rows"] = double(page.model()->rowCount());
}

void BM_CariTidakAda(benchmark::State& state)
{
    students::ui::AaSiswa page;
    page.show();
    page.findChild<QAbstractButton*>(QStringLiteral("Semua"))->click();
    page.findChild<QLineEdit*>(QStringLiteral("TxtCari"))->setText(QStringLiteral("tidak ada di mana pun"));
    const auto bare = bareSelect(students::kueriIsi(page.filter()));
    pasangan::ukur(state, "search, no match", 2.0, bare, [&page] {
        page.LakukanPencarian();
        QCoreApplication::processEvents();
    });
    state.counters["rows"] = double(page.model()->rowCount());
}

class OpenNothing : public platform::DocumentOpener::Service
{
public:
    bool open(const QString& path) override
    {
        QFile::remove(path);
        return true;
    }
};

void BM_Ekspor(benchmark::State& state)
{
    const students::FilterSiswa lulus{QStringLiteral("LULUS"), QStringLiteral("X")};
    // The bare loop's cells: the same values, already in memory as UTF-8.
    std::vector<std::vector<std::string>> cells;
    const students::Kueri k = students::kueriFilter(lulus, students::namaKolomSiswa());
    g_fixture->connection->forEach(k.sql, k.params, [&cells](const db::RowCursor& row) {
        std::vector<std::string> r;
        for (int c = 0; c < row.columnCount(); ++c)
            r.push_back(row.text(c).toStdString());
        cells.push_back(std::move(r));
        return true;
    });
    std::vector<std::string> header;
    for (const QString& h : students::headerLembarSiswa())
        header.push_back(h.toStdString());
    const std::string folder = QDir(g_fixture->dir.path()).filePath(QStringLiteral("bare")).toStdString();
    QDir().mkpath(QString::fromStdString(folder));
    const std::string file = folder + "/bare.xlsx";

    // One call per cell, in the same constant-memory mode, and the file closed.
    auto bare = [&] {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char*>(folder.c_str());
        lxw_workbook* wb = workbook_new_opt(file.c_str(), &options);
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
        lxw_format* bold = workbook_add_format(wb);
        format_set_bold(bold);
        format_set_font_color(bold, LXW_COLOR_BLUE);
        for (std::size_t c = 0; c < header.size(); ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), header[c].c_str(), bold);
        for (std::size_t r = 0; r < cells.size(); ++r) {
            for (std::size_t c = 0; c < cells[r].size(); ++c) {
                if (!cells[r][c].empty())
                    worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), cells[r][c].c_str(), nullptr);
            }
        }
        workbook_close(wb);
        std::remove(file.c_str());
    };
    OpenNothing opener;
    platform::DocumentOpener::setService(&opener);
    pasangan::ukur(state, "export, 10,000", 1.3, bare,
                   [&] { benchmark::DoNotOptimize(students::EksporLembarSiswa(*g_fixture->connection, lulus)); });
    platform::DocumentOpener::setService(nullptr);
    state.counters["rows"] = double(cells.size());
}

// In a process of its own, so that no earlier work has left memory to reuse:
// the empty page, then the peak while it fills with all 50,000, and what it holds.
int memoriAnak(const QString& path)
{
    core::KoneksiDatabase() = db::openEmbedded(path, kKunci);
    auto* page = new students::ui::AaSiswa;
    page->show();
    QCoreApplication::processEvents();
    pasangan::ukurMemori([page] {
        page->findChild<QAbstractButton*>(QStringLiteral("Semua"))->click();
        QCoreApplication::processEvents();
        return page->model()->rowCount();
    });
    delete page;
    core::KoneksiDatabase() = db::notOpenConnection();
    return 0;
}

double g_peakMb = -1;

void BM_MemoriDaftar(benchmark::State& state)
{
    g_peakMb = pasangan::memoriAnak(state, g_fixture->path);
}

} // namespace

BENCHMARK(BM_IsiDaftar)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_CariTidakAda)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Ekspor)->Unit(benchmark::kMillisecond)->MinTime(15.0);
BENCHMARK(BM_MemoriDaftar)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--memori")
        return memoriAnak(QString::fromLocal8Bit(argv[2]));

    benchmark::Initialize(&argc, argv);
    std::fprintf(stderr, "Making a register of %d students...\n", kSiswa);
    g_fixture = new Fixture;
    g_fixture->path = QDir(g_fixture->dir.path()).filePath(QStringLiteral("bench.mdb"));
    buatRegister(g_fixture->path);
    g_fixture->connection = db::openEmbedded(g_fixture->path, kKunci);
    g_fixture->bare = bukaBare(g_fixture->path);
    core::KoneksiDatabase() = g_fixture->connection;
    platform::SpreadsheetWriter::setOutputFolder(QDir(g_fixture->dir.path()).filePath(QStringLiteral("ekspor")));

    benchmark::RunSpecifiedBenchmarks();

    pasangan::cetak();
    if (g_peakMb >= 0)
        std::printf("%-34s %.1f MB at the peak above the empty page (under 100 MB)\n", "list of 50,000", g_peakMb);

    core::KoneksiDatabase() = db::notOpenConnection();
    sqlite3_close_v2(g_fixture->bare);
    g_fixture->connection.reset();
    delete g_fixture;
    benchmark::Shutdown();
    return 0;
}
