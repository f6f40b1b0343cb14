// The student list and the student sheet against the bare work they stand on,
// on a register of 50,000 students that this program makes itself: on the
// embedded file, and on the test server as well when its address is set
// (REGISTER_TEST_MYSQL_HOST, _PORT, _USER, _PASSWORD). Each pair is measured in
// turns; the figures are the medians of all samples and their ratio.
#include "BareMariaDb.h"
#include "RegisterContoh.h"

#include "core/Koneksi.h"
#include "platform/DocumentOpener.h"
#include "platform/SpreadsheetWriter.h"
#include "students/DaftarSiswa.h"
#include "students/LembarSiswa.h"
#include "students/ModelSiswa.h"
#include "students/ui/AaSiswa.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <mysql.h>
#include <sqlcipher/sqlite3.h>
#include <xlsxwriter.h>

#include <cstring>

namespace {

constexpr int kSiswa = 50000;
const QString kKunci = QStringLiteral("bench-key");

enum EngineIndex { Embedded = 0, Server = 1 };

const char* engineName(int e)
{
    return e == Server ? "server" : "embedded";
}

// One register and the bare handle on the same database.
struct Register
{
    QString name; // the file, or the server database
    db::ConnectionPtr ours;
    sqlite3* bareFile = nullptr;
    MYSQL* bareServer = nullptr;
};

QTemporaryDir* g_dir = nullptr;
Register g_register[2];

// The bare engine, opened as the register opens its file.
sqlite3* bukaBareFile(const QString& path)
{
    sqlite3* handle = nullptr;
    const QByteArray file = QFile::encodeName(path);
    sqlite3_open_v2(file.constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray key = kKunci.toUtf8();
    sqlite3_key(handle, key.constData(), int(key.size()));
    sqlite3_exec(handle, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
    return handle;
}

MYSQL* bukaBareServer(const QString& database)
{
    const db::ServerAddress a = pasangan::alamatServerUji(database);
    MYSQL* h = mysql_init(nullptr);
    unsigned protocol = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(h, MYSQL_OPT_PROTOCOL, &protocol);
    mysql_optionsv(h, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(h, a.host.toUtf8().constData(), a.user.toUtf8().constData(),
                            a.password.toUtf8().constData(), a.database.toUtf8().constData(), a.port.toUInt(), nullptr,
                            0)) {
        std::fprintf(stderr, "bare server connection failed: %s\n", mysql_error(h));
        mysql_close(h);
        return nullptr;
    }
    return h;
}

// The bare select on the embedded file: one statement prepared once, every row stepped and its texts read.
std::function<void()> bareSelectFile(sqlite3* handle, const students::Kueri& k)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = k.sql.toUtf8();
    sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &stmt, nullptr);
    std::vector<QByteArray> params;
    for (const db::Value& v : k.params)
        params.push_back(v.text().toUtf8());
    return [stmt, params] {
        sqlite3_reset(stmt);
        for (std::size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(stmt, int(i) + 1, params[i].constData(), int(params[i].size()), SQLITE_STATIC);
        std::size_t bytes = 0;
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
                bytes += std::size_t(sqlite3_column_bytes(stmt, c));
            }
        }
        benchmark::DoNotOptimize(bytes);
    };
}

// The bare select on the server: one prepared statement, its rows fetched as they stream.
std::function<void()> bareSelectServer(MYSQL* handle, const students::Kueri& k)
{
    MYSQL_STMT* stmt = mysql_stmt_init(handle);
    const QByteArray text = k.sql.toUtf8();
    if (mysql_stmt_prepare(stmt, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        std::fprintf(stderr, "bare prepare failed: %s\n", mysql_stmt_error(stmt));
    std::vector<QByteArray> values;
    for (const db::Value& v : k.params)
        values.push_back(v.text().toUtf8());
    auto params = std::make_shared<bare::TextParams>(std::move(values));
    return [stmt, params] {
        params->bind(stmt);
        if (mysql_stmt_execute(stmt) != 0) {
            std::fprintf(stderr, "bare execute failed: %s\n", mysql_stmt_error(stmt));
            return;
        }
        bare::TextColumns row(mysql_stmt_field_count(stmt), 1024);
        row.bind(stmt);
        std::size_t bytes = 0;
        bare::fetchAll(stmt, [&] { bytes += row.bytes(); });
        mysql_stmt_free_result(stmt);
        benchmark::DoNotOptimize(bytes);
    };
}

std::function<void()> bareSelect(int engine, const students::Kueri& k)
{
    if (engine == Server)
        return bareSelectServer(g_register[Server].bareServer, k);
    return bareSelectFile(g_register[Embedded].bareFile, k);
}

// The engine's register, made the program's shared connection; false (and the benchmark skipped) when absent.
bool pakai(benchmark::State& state, int engine)
{
    if (!g_register[engine].ours) {
        state.SkipWithError(engine == Server ? "no test server: REGISTER_TEST_MYSQL_HOST is not set" : "no register");
        return false;
    }
    core::KoneksiDatabase() = g_register[engine].ours;
    return true;
}

std::string nama(const char* what, int engine)
{
    return std::string(what) + " (" + engineName(engine) + ")";
}

void BM_IsiDaftar(benchmark::State& state)
{
    const int engine = int(state.range(0));
    if (!pakai(state, engine))
        return;
    students::ui::AaSiswa page;
    page.show();
    page.findChild<QAbstractButton*>(QStringLiteral("Semua"))->click();
    const auto bare = bareSelect(engine, students::kueriIsi(page.filter()));
    // The page's own fill: query, rows into the model, the view brought up to date.
    pasangan::ukur(state, nama("fill, all 50,000", engine), 1.5, bare, [&page] {
        page.IsiLV1();
        QCoreApplication::processEvents();
    });
    state.counters["rows"] = double(page.model()->rowCount());
}

void BM_CariTidakAda(benchmark::State& state)
{
    const int engine = int(state.range(0));
    if (!pakai(state, engine))
        return;
    students::ui::AaSiswa page;
    page.show();
    page.findChild<QAbstractButton*>(QStringLiteral("Semua"))->click();
    const QString teks = QStringLiteral("tidak ada di mana pun");
    page.findChild<QLineEdit*>(QStringLiteral("TxtCari"))->setText(teks);
    // The same search statement, bare.
    const auto bare = bareSelect(engine, students::kueriCari(g_register[engine].ours->engine(), teks));
    pasangan::ukur(state, nama("search, no match", engine), 2.0, bare, [&page] {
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
    const int engine = int(state.range(0));
    if (!pakai(state, engine))
        return;
    const students::FilterSiswa lulus{QStringLiteral("LULUS"), QStringLiteral("X")};
    // The bare loop's cells: the same values, already in memory as UTF-8.
    std::vector<std::vector<std::string>> cells;
    const students::Kueri k = students::kueriFilter(lulus, students::namaKolomSiswa());
    g_register[engine].ours->forEach(k.sql, k.params, [&cells](const db::RowCursor& row) {
        std::vector<std::string> r;
        for (int c = 0; c < row.columnCount(); ++c)
            r.push_back(row.text(c).toStdString());
        cells.push_back(std::move(r));
        return true;
    });
    std::vector<std::string> header;
    for (const QString& h : students::headerLembarSiswa())
        header.push_back(h.toStdString());
    const std::string folder = QDir(g_dir->path()).filePath(QStringLiteral("bare")).toStdString();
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
    const db::ConnectionPtr connection = g_register[engine].ours;
    pasangan::ukur(state, nama("export, 10,000", engine), 1.3, bare,
                   [&] { benchmark::DoNotOptimize(students::EksporLembarSiswa(*connection, lulus)); });
    platform::DocumentOpener::setService(nullptr);
    state.counters["rows"] = double(cells.size());
}

// In a process of its own, so that no earlier work has left memory to reuse:
// the empty page, then the peak while it fills with all 50,000, and what it holds.
// The argument is "<engine>:<file or server database>".
int memoriAnak(const QString& argument)
{
    const int engine = argument.section(QLatin1Char(':'), 0, 0).toInt();
    const QString name = argument.section(QLatin1Char(':'), 1);
    core::KoneksiDatabase() =
        engine == Server ? db::openServer(pasangan::alamatServerUji(name)) : db::openEmbedded(name, kKunci);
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

double g_peakMb[2] = {-1, -1};

void BM_MemoriDaftar(benchmark::State& state)
{
    const int engine = int(state.range(0));
    if (!g_register[engine].ours) {
        state.SkipWithError("no register");
        return;
    }
    g_peakMb[engine] =
        pasangan::memoriAnak(state, QString::number(engine) + QLatin1Char(':') + g_register[engine].name);
}

void siapkan()
{
    g_dir = new QTemporaryDir;
    Register& file = g_register[Embedded];
    file.name = QDir(g_dir->path()).filePath(QStringLiteral("bench.mdb"));
    std::fprintf(stderr, "Making a register of %d students on the embedded file...\n", kSiswa);
    {
        db::ConnectionPtr c = bench::makeEmbeddedRegister(file.name, kKunci);
        bench::fillStudents(*c, 0, kSiswa);
    }
    file.ours = db::openEmbedded(file.name, kKunci);
    file.bareFile = bukaBareFile(file.name);

    if (!pasangan::adaServerUji())
        return;
    Register& server = g_register[Server];
    server.name = bench::makeServerDatabase();
    if (server.name.isEmpty()) {
        std::fprintf(stderr, "The test server refused a database; its benchmarks are skipped.\n");
        return;
    }
    std::fprintf(stderr, "Making a register of %d students on the test server...\n", kSiswa);
    {
        db::ConnectionPtr c = db::openServer(pasangan::alamatServerUji(server.name));
        bench::fillStudents(*c, 0, kSiswa);
    }
    server.ours = db::openServer(pasangan::alamatServerUji(server.name));
    server.bareServer = bukaBareServer(server.name);
}

void bereskan()
{
    core::KoneksiDatabase() = db::notOpenConnection();
    for (Register& r : g_register)
        r.ours.reset();
    if (g_register[Embedded].bareFile)
        sqlite3_close_v2(g_register[Embedded].bareFile);
    if (g_register[Server].bareServer)
        mysql_close(g_register[Server].bareServer);
    bench::dropServerDatabase(g_register[Server].name);
    delete g_dir;
}

} // namespace

BENCHMARK(BM_IsiDaftar)->Unit(benchmark::kMillisecond)->MinTime(3.0)->Arg(Embedded)->Arg(Server);
BENCHMARK(BM_CariTidakAda)->Unit(benchmark::kMillisecond)->MinTime(3.0)->Arg(Embedded)->Arg(Server);
BENCHMARK(BM_Ekspor)->Unit(benchmark::kMillisecond)->MinTime(15.0)->Arg(Embedded)->Arg(Server);
BENCHMARK(BM_MemoriDaftar)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(Embedded)->Arg(Server);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--memori")
        return memoriAnak(QString::fromLocal8Bit(argv[2]));

    benchmark::Initialize(&argc, argv);
    siapkan();
    platform::SpreadsheetWriter::setOutputFolder(QDir(g_dir->path()).filePath(QStringLiteral("ekspor")));

    benchmark::RunSpecifiedBenchmarks();

    pasangan::cetak();
    for (int e : {Embedded, Server}) {
        if (g_peakMb[e] >= 0)
            std::printf("%-44s %.1f MB at the peak above the empty page (under 100 MB)\n",
                        nama("list of 50,000", e).c_str(), g_peakMb[e]);
    }
    bereskan();
    benchmark::Shutdown();
    return 0;
}
