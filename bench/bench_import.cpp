// The import of students from a workbook against the bare work it stands on:
// 10,000 students of the template layout (81 columns) in an .xlsx file as a
// spreadsheet program writes it. Each pair is measured in turns (bare, ours,
// bare, ours, ...) so that a busy machine weighs on both alike; the figures are
// the medians and their ratio.
//
//   import:  the page's open step, sheet choice and import run, against the
//            reader's bare parse of the same file plus a bare prepared insert
//            loop of the same rows in one transaction on the same engine;
//   preview: the page's open step and sheet choice, against the bare parse;
//   memory:  the peak of a process of its own while the page shows the preview.
//
// The embedded file always; the test MariaDB server as well when its address is
// set (REGISTER_TEST_MYSQL_HOST, _PORT, _USER, _PASSWORD, as scripts/test-db-server
// exports them), each against its bare counterpart on that server.
#include "core/Koneksi.h"
#include "core/Tabel.h"
#include "import/ImportXLS.h"
#include "import/ModelPratinjau.h"
#include "import/ui/FfImport1.h"
#include "platform/MessageBox.h"
#include "platform/WorkbookReader.h"
#include "platform/db/EmbeddedDatabase.h"
#include "platform/db/ServerDatabase.h"
#include "students/LembarSiswa.h"
#include "students/RecordSiswa.h"

#include "Pasangan.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <mysql.h>
#include <sqlcipher/sqlite3.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSiswa = 10000;
const QString kKunci = QStringLiteral("bench-key");

// The workbook: texts as users type them, a birth date as a date cell, a few
// numbers, some cells left empty; written with shared strings, as spreadsheet
// programs write them.
void tulisBuku(const QString& path)
{
    static const char* const names[] = {"Ani",  "Budi", "Cici",  "Dedi", "Eka",  "Fajar",
                                        "Gita", "Hadi", "Intan", "Joko", "Kiki", "Lestari"};
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "m/d/yyyy");
    const QStringList& header = students::headerLembarSiswa();
    for (int c = 0; c < header.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), header.at(c).toUtf8().constData(), nullptr);
    const QStringList kolom = students::namaKolomSiswa();
    for (int s = 0; s < kSiswa; ++s) {
        const lxw_row_t row = lxw_row_t(s + 1);
        for (int c = 0; c < kolom.size(); ++c) {
            const QString& k = kolom.at(c);
            std::string v;
            if (k == QLatin1String("NIS")) {
                v = std::to_string(2000000 + s);
            } else if (k == QLatin1String("NISN")) {
                v = "00" + std::to_string(99000000 + s * 7);
            } else if (k == QLatin1String("Status")) {
                v = s % 5 ? "AKTIF" : "LULUS";
            } else if (k == QLatin1String("X")) {
                v = s % 2 ? "X2" : "X1";
            } else if (k == QLatin1String("A_LahirTanggal")) {
                lxw_datetime d{2005 + s % 5, 1 + s % 12, 1 + s % 28, 0, 0, 0};
                worksheet_write_datetime(ws, row, lxw_col_t(c), &d, date);
                continue;
            } else if (k == QLatin1String("A_AnakKe") || k == QLatin1String("B_Jarak")) {
                worksheet_write_number(ws, row, lxw_col_t(c), 1 + s % 7, nullptr);
                continue;
            } else if (c % 9 == 8) {
                continue;
            } else {
                v = std::string(names[(s + c) % 12]) + " " + names[(s * 7 + c) % 12] + " " + std::to_string(s % 97);
            }
            worksheet_write_string(ws, row, lxw_col_t(c), v.c_str(), nullptr);
        }
    }
    workbook_close(wb);
}

// The reader's bare parse: the file opened, the sheet read into its table.
platform::WorkbookReader::Table bareParse(const QString& path)
{
    platform::WorkbookReader reader;
    platform::WorkbookReader::Table table;
    reader.open(path);
    reader.readSheet(QStringLiteral("Sheet1"), table);
    return table;
}

// The same rows into the table through one statement prepared once, in one
// transaction: each engine's own client library, nothing of ours.
class BareInsert
{
public:
    virtual ~BareInsert() = default;
    virtual void run(const platform::WorkbookReader::Table& table) = 0;
};

QString insertSql()
{
    QStringList tanda;
    for (int i = 0; i < 81; ++i)
        tanda << QStringLiteral("?");
    return QStringLiteral("INSERT INTO MASTERSISWA (%1) VALUES (%2)")
        .arg(students::namaKolomSiswa().join(QLatin1String(", ")), tanda.join(QLatin1String(", ")));
}

class BareEmbedded : public BareInsert
{
public:
    explicit BareEmbedded(const QString& path)
    {
        const QByteArray file = QFile::encodeName(path);
        sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        const QByteArray key = kKunci.toUtf8();
        sqlite3_key(m_db, key.constData(), int(key.size()));
        sqlite3_exec(m_db, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
        const QByteArray sql = insertSql().toUtf8();
        sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &m_stmt, nullptr);
    }
    ~BareEmbedded() override
    {
        sqlite3_finalize(m_stmt);
        sqlite3_close_v2(m_db);
    }
    void run(const platform::WorkbookReader::Table& table) override
    {
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            for (int c = 0; c < 81; ++c) {
                const QStringView v = table.rows.view(r, c);
                sqlite3_bind_text16(m_stmt, c + 1, v.isNull() ? u"" : v.utf16(), int(v.size() * 2), SQLITE_STATIC);
            }
            sqlite3_step(m_stmt);
            sqlite3_reset(m_stmt);
        }
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

class BareServer : public BareInsert
{
public:
    explicit BareServer(const db::ServerAddress& a)
    {
        m_db = mysql_init(nullptr);
        const QByteArray host = a.host.toUtf8(), user = a.user.toUtf8(), password = a.password.toUtf8(),
                         database = a.database.toUtf8();
        unsigned int tcp = MYSQL_PROTOCOL_TCP;
        mysql_options(m_db, MYSQL_OPT_PROTOCOL, &tcp);
        mysql_real_connect(m_db, host.constData(), user.constData(), password.constData(), database.constData(),
                           a.port.toUInt(), nullptr, 0);
        mysql_set_character_set(m_db, "utf8mb4");
        m_stmt = mysql_stmt_init(m_db);
        const QByteArray sql = insertSql().toUtf8();
        mysql_stmt_prepare(m_stmt, sql.constData(), sql.size());
    }
    ~BareServer() override
    {
        mysql_stmt_close(m_stmt);
        mysql_close(m_db);
    }
    void run(const platform::WorkbookReader::Table& table) override
    {
        mysql_query(m_db, "START TRANSACTION");
        std::vector<MYSQL_BIND> binds(81);
        std::vector<QByteArray> values(81);
        std::vector<unsigned long> lengths(81);
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            for (int c = 0; c < 81; ++c) {
                values[std::size_t(c)] = table.rows.view(r, c).toUtf8();
                lengths[std::size_t(c)] = static_cast<unsigned long>(values[std::size_t(c)].size());
                MYSQL_BIND& b = binds[std::size_t(c)];
                b = MYSQL_BIND{};
                b.buffer_type = MYSQL_TYPE_STRING;
                b.buffer = values[std::size_t(c)].data();
                b.buffer_length = lengths[std::size_t(c)];
                b.length = &lengths[std::size_t(c)];
            }
            mysql_stmt_bind_param(m_stmt, binds.data());
            mysql_stmt_execute(m_stmt);
        }
        mysql_query(m_db, "COMMIT");
    }

private:
    MYSQL* m_db = nullptr;
    MYSQL_STMT* m_stmt = nullptr;
};

// The page's question answered Yes, its closing message taken.
class JawabYa : public platform::MessageBox::Service
{
public:
    platform::MessageBox::Button show(const platform::MessageBox::Request&) override
    {
        return platform::MessageBox::Yes;
    }
};

// One register database of each engine the run can reach.
struct Mesin
{
    std::string nama;
    db::ConnectionPtr connection;
    std::unique_ptr<BareInsert> bare;
    QString serverDatabase;
};

QTemporaryDir* g_dir = nullptr;
QString g_buku;
std::vector<Mesin> g_mesin;

void siapkanMesin()
{
    {
        const QString path = QDir(g_dir->path()).filePath(QStringLiteral("bench.mdb"));
        db::ConnectionPtr c = db::createEmbedded(path, kKunci);
        c->begin();
        core::kirimPerintah(c, core::perintahBuatTabel(c->engine()));
        core::kirimPerintah(c, core::perintahTambahKolom(c->engine()));
        c->commit();
        // A fresh connection, as the page's load opens one.
        c = db::openEmbedded(path, kKunci);
        g_mesin.push_back({"embedded", c, std::make_unique<BareEmbedded>(path), QString()});
    }
    if (!pasangan::adaServerUji())
        return;
    const QString name = QStringLiteral("bench_import_%1").arg(QCoreApplication::applicationPid());
    db::ConnectionPtr admin = db::openServer(pasangan::alamatServerUji(QString()));
    if (!admin || !admin->execute(QStringLiteral("CREATE DATABASE %1").arg(name)).ok()) {
        std::fprintf(stderr, "The test server cannot be reached: only the embedded file is measured.\n");
        return;
    }
    core::kirimPerintah(db::openServer(pasangan::alamatServerUji(name)), core::perintahBuatTabel(db::Engine::Server));
    db::ConnectionPtr c = db::openServer(pasangan::alamatServerUji(name));
    g_mesin.push_back({"server", c, std::make_unique<BareServer>(pasangan::alamatServerUji(name)), name});
}

void kosongkan(db::Connection& c)
{
    c.execute(QStringLiteral("DELETE FROM MASTERSISWA"));
}

// The page's own steps: the path given, the open step, the sheet list, the sheet chosen.
void pratinjau(importer::ui::FfImport1& page)
{
    page.findChild<QLineEdit*>(QStringLiteral("txtExcelFile"))->setText(g_buku);
    page.cmdNext_Click();
    page.IsiDaftarSheet();
    auto* sheets = page.findChild<QComboBox*>(QStringLiteral("cmbSheets"));
    sheets->setCurrentIndex(0);
    page.ShowExcelFields();
    QCoreApplication::processEvents();
}

void BM_Impor(benchmark::State& state, Mesin* mesin)
{
    core::KoneksiDatabase() = mesin->connection;
    JawabYa jawab;
    platform::MessageBox::setService(&jawab);
    importer::ui::FfImport1 page;
    page.show();
    // What each side stored, counted before the table is emptied for the next.
    std::vector<int> stored;
    auto count = [mesin] {
        return mesin->connection->query(QStringLiteral("SELECT COUNT(*) FROM MASTERSISWA")).rows[0][0].text().toInt();
    };
    pasangan::ukur(
        state, "import, 10,000 (" + mesin->nama + ")", 1.5, [mesin] { mesin->bare->run(bareParse(g_buku)); },
        [&page] {
            pratinjau(page);
            page.IMPORT();
        },
        [&] {
            stored.push_back(count());
            kosongkan(*mesin->connection);
        });
    stored.push_back(count());
    platform::MessageBox::setService(nullptr);
    // Both sides stored every row each time.
    state.counters["stored_min"] = stored.size() > 1 ? *std::min_element(stored.begin() + 1, stored.end()) : 0;
    kosongkan(*mesin->connection);
}

void BM_Pratinjau(benchmark::State& state)
{
    core::KoneksiDatabase() = g_mesin.front().connection;
    importer::ui::FfImport1 page;
    page.show();
    pasangan::ukur(
        state, "preview, 10,000", 1.5, [] { benchmark::DoNotOptimize(bareParse(g_buku)); },
        [&page] { pratinjau(page); });
    state.counters["rows"] = page.model()->rowCount();
}

// In a process of its own, so that no earlier work has left memory to reuse: the
// empty page, then the peak while it reads and shows the 10,000 rows.
int memoriAnak(const QString& buku)
{
    g_buku = buku;
    core::KoneksiDatabase() = db::notOpenConnection();
    auto* page = new importer::ui::FfImport1;
    page->show();
    QCoreApplication::processEvents();
    pasangan::ukurMemori([page] {
        pratinjau(*page);
        return page->model()->rowCount();
    });
    delete page;
    return 0;
}

double g_peakMb = -1;

void BM_MemoriPratinjau(benchmark::State& state)
{
    g_peakMb = pasangan::memoriAnak(state, g_buku);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--memori")
        return memoriAnak(QString::fromLocal8Bit(argv[2]));

    benchmark::Initialize(&argc, argv);
    g_dir = new QTemporaryDir;
    g_buku = QDir(g_dir->path()).filePath(QStringLiteral("siswa.xlsx"));
    std::fprintf(stderr, "Writing a workbook of %d students...\n", kSiswa);
    tulisBuku(g_buku);
    siapkanMesin();

    for (Mesin& m : g_mesin)
        benchmark::RegisterBenchmark(("BM_Impor/" + m.nama).c_str(), BM_Impor, &m)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(10.0);
    benchmark::RegisterBenchmark("BM_Pratinjau", BM_Pratinjau)->Unit(benchmark::kMillisecond)->MinTime(5.0);
    benchmark::RegisterBenchmark("BM_MemoriPratinjau", BM_MemoriPratinjau)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();

    pasangan::cetak();
    if (g_peakMb >= 0)
        std::printf("%-34s %.1f MB at the peak above the empty page (under 300 MB)\n", "preview of 10,000", g_peakMb);

    core::KoneksiDatabase() = db::notOpenConnection();
    importer::KoneksiExcel().close();
    for (Mesin& m : g_mesin) {
        m.bare.reset();
        m.connection.reset();
        if (!m.serverDatabase.isEmpty())
            if (db::ConnectionPtr admin = db::openServer(pasangan::alamatServerUji(QString())))
                admin->execute(QStringLiteral("DROP DATABASE %1").arg(m.serverDatabase));
    }
    g_mesin.clear();
    delete g_dir;
    benchmark::Shutdown();
    return 0;
}
