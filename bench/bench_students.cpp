// The student list and the student sheet against the bare work they stand on,
// on a register of 50,000 students that this program makes itself: on the
// embedded file, and on the test server as well when its address is set
// (REGISTER_TEST_MYSQL_HOST, _PORT, _USER, _PASSWORD). Each pair is measured in
// turns; the figures are the medians of all samples and their ratio. Beside
// them, the list's peak while it fills with all 50,000, at most 30 MB above the
// empty page.
#include "BareMariaDb.h"
#include "RegisterContoh.h"

#include "core/Koneksi.h"
#include "platform/DocumentOpener.h"
#include "platform/SpreadsheetWriter.h"
#include "platform/WorkbookReader.h"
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
#include <memory>

namespace {

constexpr int kSiswa = 50000;
constexpr int kLulus = kSiswa / 5; // the students the export writes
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
std::string g_sebab[2]; // why an engine's register could not be made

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
    return bare::connect(pasangan::alamatServerUji(database));
}

// A bare select, prepared once: run() is the timed part, every row read and its
// texts touched. What one sample did is checked after it, untimed, from what that
// sample alone counted: the rows it read and, for a search, the rows of the table
// the engine stepped through for it. A bare side that skipped its work fails.
class BareSelect
{
public:
    virtual ~BareSelect() = default;
    virtual void run() = 0;
    // Before a sample: nothing read yet; for a search, the engine's count so far.
    void mulai(bool search)
    {
        m_read = -1;
        if (search)
            m_scannedBefore = scanned();
    }
    void periksa(int rows, bool search)
    {
        pasangan::harus(m_read == rows, "the bare select gave other rows");
        // A search finds nothing here: only the table it looked through tells it ran.
        if (search)
            pasangan::harus(scanned() - m_scannedBefore >= kSiswa - 1, "the bare search did not look at the students");
    }

protected:
    // The rows of a table the engine has stepped through for this statement or session, in all.
    virtual long long scanned() = 0;
    int m_read = -1;

private:
    long long m_scannedBefore = 0;
};

// On the embedded file, opened as the register opens it.
class BareSelectFile : public BareSelect
{
public:
    BareSelectFile(sqlite3* handle, const students::Kueri& k)
    {
        const QByteArray text = k.sql.toUtf8();
        if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
            throw pasangan::Gagal(std::string("bare prepare failed: ") + sqlite3_errmsg(handle));
        for (const db::Value& v : k.params)
            m_params.push_back(v.text().toUtf8());
    }
    ~BareSelectFile() override { sqlite3_finalize(m_stmt); }
    void run() override
    {
        sqlite3_reset(m_stmt);
        for (std::size_t i = 0; i < m_params.size(); ++i)
            sqlite3_bind_text(m_stmt, int(i) + 1, m_params[i].constData(), int(m_params[i].size()), SQLITE_STATIC);
        std::size_t bytes = 0;
        const int columns = sqlite3_column_count(m_stmt);
        int read = 0;
        int rc;
        while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
            ++read;
            for (int c = 0; c < columns; ++c) {
                benchmark::DoNotOptimize(sqlite3_column_text(m_stmt, c));
                bytes += std::size_t(sqlite3_column_bytes(m_stmt, c));
            }
        }
        if (rc != SQLITE_DONE)
            throw pasangan::Gagal("the bare select failed");
        benchmark::DoNotOptimize(bytes);
        m_read = read;
    }

protected:
    long long scanned() override { return sqlite3_stmt_status(m_stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0); }

private:
    sqlite3_stmt* m_stmt = nullptr;
    std::vector<QByteArray> m_params;
};

// On the server: one prepared statement, its rows fetched as they stream.
class BareSelectServer : public BareSelect
{
public:
    BareSelectServer(MYSQL* handle, const students::Kueri& k)
        : m_db(handle), m_stmt(bare::prepare(handle, k.sql)), m_params(teks(k)),
          m_row(mysql_stmt_field_count(m_stmt), 1024)
    {
    }
    ~BareSelectServer() override { mysql_stmt_close(m_stmt); }
    void run() override
    {
        bare::execute(m_stmt, m_params);
        m_row.bind(m_stmt);
        std::size_t bytes = 0;
        int read = 0;
        bare::fetchAll(m_stmt, m_row, [&] {
            ++read;
            bytes += m_row.bytes();
        });
        mysql_stmt_free_result(m_stmt);
        benchmark::DoNotOptimize(bytes);
        m_read = read;
    }

protected:
    long long scanned() override { return bare::tableRowsRead(m_db); }

private:
    static std::vector<QByteArray> teks(const students::Kueri& k)
    {
        std::vector<QByteArray> values;
        for (const db::Value& v : k.params)
            values.push_back(v.text().toUtf8());
        return values;
    }
    MYSQL* m_db;
    MYSQL_STMT* m_stmt;
    bare::TextParams m_params;
    bare::TextColumns m_row;
};

std::unique_ptr<BareSelect> bareSelect(int engine, const students::Kueri& k)
{
    if (engine == Server)
        return std::make_unique<BareSelectServer>(g_register[Server].bareServer, k);
    return std::make_unique<BareSelectFile>(g_register[Embedded].bareFile, k);
}

// Before a sample of the program's list: empty, and the view told so; untimed.
void kosongkan(students::ui::AaSiswa& page)
{
    page.model()->kosongkan();
    QCoreApplication::processEvents();
}

// The engine's register, made the program's shared connection; false (and the pair failed) when absent.
bool pakai(benchmark::State& state, int engine, const std::string& nama)
{
    if (!g_register[engine].ours) {
        pasangan::tanpaRegister(state, nama, engineName(engine), g_sebab[engine]);
        return false;
    }
    core::KoneksiDatabase() = g_register[engine].ours;
    return true;
}

void BM_IsiDaftar(benchmark::State& state)
{
    const int engine = int(state.range(0));
    const std::string nama = "fill, all 50,000";
    if (!pakai(state, engine, nama))
        return;
    students::ui::AaSiswa page;
    page.show();
    page.findChild<QAbstractButton*>(QStringLiteral("Semua"))->click();
    std::unique_ptr<BareSelect> bare;
    if (!pasangan::persiapan(state, nama, engineName(engine),
                             [&] { bare = bareSelect(engine, students::kueriIsi(page.filter())); }))
        return;
    // The list ordered by number: the register's first student to its last.
    const auto nis = [](int s) { return bench::sampleValue(s, 0); };
    // The page's own fill: query, rows into the model, the view brought up to date.
    pasangan::ukur(
        state, nama, engineName(engine), 1.5, [&] { bare->run(); },
        [&page] {
            page.IsiLV1();
            QCoreApplication::processEvents();
        },
        [&] {
            bare->mulai(false);
            kosongkan(page);
        },
        [&](pasangan::Sisi sisi) {
            if (sisi == pasangan::Sisi::Bare)
                return bare->periksa(kSiswa, false);
            const students::ModelSiswa& m = *page.model();
            pasangan::harus(m.rowCount() == kSiswa, "the list is not whole");
            pasangan::harus(m.subItem(0, students::ModelSiswa::NIS) == nis(0) &&
                                m.subItem(kSiswa - 1, students::ModelSiswa::NIS) == nis(kSiswa - 1),
                            "the list does not run from the first student to the last");
        });
    state.counters["rows"] = double(page.model()->rowCount());
}

void BM_CariTidakAda(benchmark::State& state)
{
    const int engine = int(state.range(0));
    const std::string nama = "search, no match";
    if (!pakai(state, engine, nama))
        return;
    students::ui::AaSiswa page;
    page.show();
    page.findChild<QAbstractButton*>(QStringLiteral("Semua"))->click();
    const QString teks = QStringLiteral("tidak ada di mana pun");
    page.findChild<QLineEdit*>(QStringLiteral("TxtCari"))->setText(teks);
    // The same search statement, bare.
    std::unique_ptr<BareSelect> bare;
    if (!pasangan::persiapan(state, nama, engineName(engine), [&] {
            bare = bareSelect(engine, students::kueriCari(g_register[engine].ours->engine(), teks));
        }))
        return;
    // An empty list is what the search leaves and what it starts from: only the
    // list being put anew in this sample tells that the search ran.
    int diisi = 0;
    QObject::connect(page.model(), &QAbstractItemModel::modelReset, &page, [&diisi] { ++diisi; });
    pasangan::ukur(
        state, nama, engineName(engine), 2.0, [&] { bare->run(); },
        [&page] {
            page.LakukanPencarian();
            QCoreApplication::processEvents();
        },
        [&] {
            bare->mulai(true);
            kosongkan(page);
            diisi = 0;
        },
        [&](pasangan::Sisi sisi) {
            if (sisi == pasangan::Sisi::Bare)
                return bare->periksa(0, true);
            pasangan::harus(diisi == 1, "the search did not put the list anew");
            pasangan::harus(page.model()->rowCount() == 0, "the search found students");
        });
    state.counters["rows"] = double(page.model()->rowCount());
}

// Opens nothing: the workbook is kept for the check that reads it back.
class OpenNothing : public platform::DocumentOpener::Service
{
public:
    bool open(const QString& path) override
    {
        m_path = path;
        return true;
    }
    QString take() { return std::exchange(m_path, QString()); }

private:
    QString m_path;
};

// A student sheet as a side wrote it, read back and thrown away: the header
// row, then the graduates in the order of their numbers, each row as wide as
// the header. A side that wrote less, or another sheet, fails the pair.
void periksaLembar(const QString& path)
{
    pasangan::harus(!path.isEmpty(), "no workbook was written");
    platform::WorkbookReader reader;
    platform::WorkbookReader::Table table;
    const bool read = reader.open(path) && reader.readSheet(reader.sheetNames().value(0), table);
    reader.close();
    QFile::remove(path);
    pasangan::harus(read, "the workbook written cannot be read back");
    pasangan::harus(table.columns == students::headerLembarSiswa(), "the workbook's header row is not the sheet's");
    pasangan::harus(table.rows.size() == std::size_t(kLulus), "the workbook does not hold every graduate");
    // The register's graduates are every fifth student, from the first.
    const auto nis = [](int s) { return bench::sampleValue(s, 0); };
    pasangan::harus(table.rows[0].at(0) == nis(0) && table.rows.back().at(0) == nis(kSiswa - 5) &&
                        table.rows.back().at(1) == bench::sampleValue(kSiswa - 5, 1),
                    "the workbook's rows are not the graduates'");
}

// The bare student sheet: the header row bold and blue, then every non-empty
// value of the rows as the engine hands them over, one call per cell, in the
// constant-memory mode, the columns as wide as their longest value, the file
// closed (and read back by the check, as the program's is).
class BareLembar
{
public:
    explicit BareLembar(const std::string& folder) : m_folder(folder), m_file(folder + "/bare.xlsx")
    {
        for (const QString& h : students::headerLembarSiswa())
            m_header.push_back(h.toStdString());
    }
    void mulai()
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char*>(m_folder.c_str());
        m_wb = workbook_new_opt(m_file.c_str(), &options);
        m_ws = workbook_add_worksheet(m_wb, "Sheet1");
        lxw_format* bold = workbook_add_format(m_wb);
        format_set_bold(bold);
        format_set_font_color(bold, LXW_COLOR_BLUE);
        m_widths.assign(m_header.size(), 0);
        for (std::size_t c = 0; c < m_header.size(); ++c) {
            worksheet_write_string(m_ws, 0, lxw_col_t(c), m_header[c].c_str(), bold);
            m_widths[c] = m_header[c].size();
        }
        m_row = 0;
    }
    void baris() { ++m_row; }
    void sel(std::size_t column, const char* text, std::size_t length)
    {
        if (length == 0)
            return;
        worksheet_write_string(m_ws, m_row, lxw_col_t(column), text, nullptr);
        m_widths[column] = std::max(m_widths[column], length);
    }
    void selesai()
    {
        for (std::size_t c = 0; c < m_widths.size(); ++c)
            worksheet_set_column(m_ws, lxw_col_t(c), lxw_col_t(c), double(m_widths[c]) + 1.5, nullptr);
        if (workbook_close(m_wb) != LXW_NO_ERROR)
            throw pasangan::Gagal("the bare workbook was not written");
    }
    lxw_row_t rows() const { return m_row; }
    QString file() const { return QString::fromStdString(m_file); }

private:
    std::string m_folder;
    std::string m_file;
    std::vector<std::string> m_header;
    std::vector<std::size_t> m_widths;
    lxw_workbook* m_wb = nullptr;
    lxw_worksheet* m_ws = nullptr;
    lxw_row_t m_row = 0;
};

void BM_Ekspor(benchmark::State& state)
{
    const int engine = int(state.range(0));
    const std::string nama = "export, 10,000";
    if (!pakai(state, engine, nama))
        return;
    const students::FilterSiswa lulus{QStringLiteral("LULUS"), QStringLiteral("X")};
    const students::Kueri k = students::kueriFilter(lulus, students::namaKolomSiswa());
    const std::string folder = QDir(g_dir->path()).filePath(QStringLiteral("bare")).toStdString();
    QDir().mkpath(QString::fromStdString(folder));
    BareLembar lembar(folder);
    std::vector<QByteArray> params;
    for (const db::Value& v : k.params)
        params.push_back(v.text().toUtf8());

    // The same statement on the same engine, its rows read inside the timed part.
    std::function<void()> bare;
    sqlite3_stmt* fileStmt = nullptr;
    MYSQL_STMT* serverStmt = nullptr;
    if (engine == Server) {
        if (!pasangan::persiapan(state, nama, engineName(engine),
                                 [&] { serverStmt = bare::prepare(g_register[Server].bareServer, k.sql); }))
            return;
        auto bound = std::make_shared<bare::TextParams>(params);
        auto row = std::make_shared<bare::TextColumns>(mysql_stmt_field_count(serverStmt), 1024);
        bare = [&lembar, serverStmt, bound, row] {
            lembar.mulai();
            bare::execute(serverStmt, *bound);
            row->bind(serverStmt);
            bare::fetchAll(serverStmt, *row, [&] {
                lembar.baris();
                for (unsigned c = 0; c < row->count(); ++c)
                    lembar.sel(c, row->cString(c), row->length(c));
            });
            mysql_stmt_free_result(serverStmt);
            lembar.selesai();
        };
    } else {
        const QByteArray text = k.sql.toUtf8();
        if (sqlite3_prepare_v2(g_register[Embedded].bareFile, text.constData(), int(text.size()), &fileStmt, nullptr) !=
            SQLITE_OK) {
            pasangan::gagal(state, nama, engineName(engine), "the bare prepare failed");
            return;
        }
        bare = [&lembar, fileStmt, &params] {
            lembar.mulai();
            sqlite3_reset(fileStmt);
            for (std::size_t i = 0; i < params.size(); ++i)
                sqlite3_bind_text(fileStmt, int(i) + 1, params[i].constData(), int(params[i].size()), SQLITE_STATIC);
            const int columns = sqlite3_column_count(fileStmt);
            int rc;
            while ((rc = sqlite3_step(fileStmt)) == SQLITE_ROW) {
                lembar.baris();
                for (int c = 0; c < columns; ++c) {
                    const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(fileStmt, c));
                    lembar.sel(std::size_t(c), v, std::size_t(sqlite3_column_bytes(fileStmt, c)));
                }
            }
            if (rc != SQLITE_DONE)
                throw pasangan::Gagal("the bare read failed");
            lembar.selesai();
        };
    }
    OpenNothing opener;
    platform::DocumentOpener::setService(&opener);
    const db::ConnectionPtr connection = g_register[engine].ours;
    pasangan::ukur(
        state, nama, engineName(engine), 1.3, bare,
        [&] {
            pasangan::harus(!students::EksporLembarSiswa(*connection, lulus).isEmpty(),
                            "the program wrote no workbook");
        },
        {}, [&](pasangan::Sisi sisi) { periksaLembar(sisi == pasangan::Sisi::Bare ? lembar.file() : opener.take()); });
    platform::DocumentOpener::setService(nullptr);
    if (fileStmt)
        sqlite3_finalize(fileStmt);
    if (serverStmt)
        mysql_stmt_close(serverStmt);
    state.counters["rows"] = double(lembar.rows());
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

void BM_MemoriDaftar(benchmark::State& state)
{
    const int engine = int(state.range(0));
    const std::string nama = "list of 50,000, peak above the empty page";
    if (!g_register[engine].ours) {
        pasangan::tanpaRegister(state, nama, engineName(engine), g_sebab[engine]);
        return;
    }
    pasangan::memoriAnak(state, nama, engineName(engine),
                         QString::number(engine) + QLatin1Char(':') + g_register[engine].name, kSiswa, 30);
}

void siapkan()
{
    g_dir = new QTemporaryDir;
    Register& file = g_register[Embedded];
    file.name = QDir(g_dir->path()).filePath(QStringLiteral("bench.mdb"));
    std::fprintf(stderr, "Making a register of %d students on the embedded file...\n", kSiswa);
    {
        db::ConnectionPtr c = bench::makeEmbeddedRegister(file.name, kKunci);
        if (!c || !bench::fillStudents(*c, 0, kSiswa)) {
            g_sebab[Embedded] = "the register file could not be made";
        } else {
            file.ours = db::openEmbedded(file.name, kKunci);
            file.bareFile = bukaBareFile(file.name);
        }
    }

    if (!pasangan::adaServerUji())
        return;
    Register& server = g_register[Server];
    server.name = bench::makeServerDatabase();
    if (server.name.isEmpty()) {
        g_sebab[Server] = "the test server refused a database";
        return;
    }
    std::fprintf(stderr, "Making a register of %d students on the test server...\n", kSiswa);
    {
        db::ConnectionPtr c = db::openServer(pasangan::alamatServerUji(server.name));
        if (!c || !bench::fillStudents(*c, 0, kSiswa)) {
            g_sebab[Server] = "the register could not be filled on the test server";
            return;
        }
    }
    server.bareServer = bukaBareServer(server.name);
    if (server.bareServer)
        server.ours = db::openServer(pasangan::alamatServerUji(server.name));
    if (!server.ours)
        g_sebab[Server] = "no connection to the register on the test server";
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

BENCHMARK(BM_IsiDaftar)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0)->Arg(Embedded)->Arg(Server);
BENCHMARK(BM_CariTidakAda)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0)->Arg(Embedded)->Arg(Server);
BENCHMARK(BM_Ekspor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(15.0)->Arg(Embedded)->Arg(Server);
BENCHMARK(BM_MemoriDaftar)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(Embedded)->Arg(Server);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--memori")
        return memoriAnak(QString::fromLocal8Bit(argv[2]));

    benchmark::Initialize(&argc, argv);
    // The list empties before each sample of its fill and search.
    pasangan::memoriTetapDiProses();
    siapkan();
    platform::SpreadsheetWriter::setOutputFolder(QDir(g_dir->path()).filePath(QStringLiteral("ekspor")));

    benchmark::RunSpecifiedBenchmarks();

    const int code = pasangan::cetak();
    bereskan();
    benchmark::Shutdown();
    return code;
}
