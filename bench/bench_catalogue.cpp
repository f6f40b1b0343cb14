// The catalogue against the bare reads it stands on: the lookup of one student
// among 50,000 with its 86 rows built, the notes list of a student with 1,000 of
// 200,000 notes, the picker filled with every student, and a picker search. On
// the embedded file always; on the test MariaDB server as well when
// REGISTER_TEST_MYSQL_HOST, _PORT, _USER and _PASSWORD are set. Each figure is
// ours against the bare statement on the same engine, measured in turns (bare,
// ours, bare, ours, ...), as the medians and their ratio.
#include "BareMariaDb.h"
#include "Pasangan.h"
#include "catalogue/CariSiswa.h"
#include "catalogue/ModelDaftar.h"
#include "catalogue/ui/CcKatalogSiswa.h"
#include "catalogue/ui/CcKatalogSiswaCari.h"
#include "core/Koneksi.h"
#include "core/Tabel.h"
#include "platform/SettingsStore.h"
#include "platform/db/EmbeddedDatabase.h"
#include "platform/db/ServerDatabase.h"
#include "students/RecordSiswa.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSignalBlocker>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <mariadb/mysql.h>
#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSiswa = 50000;
constexpr int kCatatan = 200000;
constexpr int kCatatanSatuSiswa = 1000;
constexpr int kSiswaDicari = 25000; // the student with 1,000 notes
const QString kKunci = QStringLiteral("bench-key");
const QString kKataKunci = QStringLiteral("Lestari"); // in about one name in six

QString nis(int s)
{
    return QString::number(3000000 + s);
}

QString nilaiSiswa(int s, int column)
{
    static const char* const names[] = {"Ani",  "Budi", "Cici",  "Dedi", "Eka",  "Fajar",
                                        "Gita", "Hadi", "Intan", "Joko", "Kiki", "Lestari"};
    const QString& kolom = students::recordSiswa()[std::size_t(column)].kolom;
    if (column == 0)
        return nis(s);
    if (kolom == QLatin1String("NISN"))
        return QStringLiteral("00%1").arg(88000000 + s * 3);
    if (kolom == QLatin1String("A_LahirTanggal"))
        return QStringLiteral("%1/%2/%3").arg(1 + s % 12).arg(1 + s % 28).arg(2005 + s % 5);
    if (column % 7 == 6)
        return QString();
    return QString::fromLatin1(names[(s + column) % 12]) + QLatin1Char(' ') + QString::fromLatin1(names[(s / 12) % 12]);
}

// A bare statement: prepared once, its rows read as the engine gives them, every column's text touched.
class Bare
{
public:
    virtual ~Bare() = default;
    virtual void run(const std::vector<QByteArray>& params) = 0;
};

class BareSqlite : public Bare
{
public:
    BareSqlite(sqlite3* handle, const QString& sql)
    {
        const QByteArray text = sql.toUtf8();
        sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &m_stmt, nullptr);
    }
    ~BareSqlite() override { sqlite3_finalize(m_stmt); }
    void run(const std::vector<QByteArray>& params) override
    {
        sqlite3_reset(m_stmt);
        for (std::size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(m_stmt, int(i) + 1, params[i].constData(), int(params[i].size()), SQLITE_STATIC);
        const int columns = sqlite3_column_count(m_stmt);
        std::size_t bytes = 0;
        while (sqlite3_step(m_stmt) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                benchmark::DoNotOptimize(sqlite3_column_text(m_stmt, c));
                bytes += std::size_t(sqlite3_column_bytes(m_stmt, c));
            }
        }
        benchmark::DoNotOptimize(bytes);
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

class BareMariaDb : public Bare
{
public:
    BareMariaDb(MYSQL* handle, const QString& sql) : m_stmt(bare::prepare(handle, sql)) {}
    ~BareMariaDb() override { mysql_stmt_close(m_stmt); }
    void run(const std::vector<QByteArray>& params) override
    {
        bare::TextParams bound(params);
        bare::execute(m_stmt, bound);
        m_row.bind(m_stmt);
        // Rows as they stream from the server.
        std::size_t bytes = 0;
        bare::fetchAll(m_stmt, m_row, [&] { bytes += m_row.bytes(); });
        mysql_stmt_free_result(m_stmt);
        benchmark::DoNotOptimize(bytes);
    }

private:
    MYSQL_STMT* m_stmt;
    // A 250-character value in utf8mb4 fits, as in the program's first buffer.
    bare::TextColumns m_row{mysql_stmt_field_count(m_stmt), 1024};
};

// One engine's register: the program's connection and a bare handle to the same data.
struct Register
{
    QString name;
    db::ConnectionPtr connection;
    sqlite3* sqlite = nullptr;
    MYSQL* mariadb = nullptr;
    std::function<void()> drop;

    std::unique_ptr<Bare> bare(const QString& sql) const
    {
        if (sqlite)
            return std::make_unique<BareSqlite>(sqlite, sql);
        return std::make_unique<BareMariaDb>(mariadb, sql);
    }
};

// Rows go in by statements of many rows each, in one transaction.
void isi(db::Connection& c, const QString& table, int columns, int rows, int rowsPerStatement,
         const std::function<db::Value(int row, int column)>& value)
{
    QStringList one;
    for (int i = 0; i < columns; ++i)
        one << QStringLiteral("?");
    const QString tuple = QLatin1Char('(') + one.join(QLatin1Char(',')) + QLatin1Char(')');
    db::Transaction t(c);
    for (int first = 0; first < rows; first += rowsPerStatement) {
        const int count = std::min(rowsPerStatement, rows - first);
        QStringList tuples;
        db::Params p;
        p.reserve(std::size_t(count * columns));
        for (int r = first; r < first + count; ++r) {
            tuples << tuple;
            for (int k = 0; k < columns; ++k)
                p.push_back(value(r, k));
        }
        const db::Error e =
            c.execute(QStringLiteral("INSERT INTO %1 VALUES %2").arg(table, tuples.join(QLatin1Char(','))), p);
        if (!e.ok())
            std::fprintf(stderr, "insert into %s failed: %s\n", qPrintable(table), qPrintable(e.message));
    }
    t.commit();
}

void isiRegister(db::Connection& c)
{
    const int perStatement = c.engine() == db::Engine::Server ? 100 : 1;
    isi(c, QStringLiteral("MASTERSISWA"), 81, kSiswa, perStatement,
        [](int s, int k) { return db::Value(nilaiSiswa(s, k)); });
    // 1,000 notes of one student, the others spread over everyone else.
    const QDateTime start(QDate(2013, 7, 15), QTime(7, 0));
    isi(c, QStringLiteral("MASTERCATATAN"), 6, kCatatan, perStatement * 5, [&start](int n, int k) {
        const int other = (n * 7) % kSiswa;
        const int s = n < kCatatanSatuSiswa ? kSiswaDicari : other == kSiswaDicari ? other + 1 : other;
        const QDateTime when = start.addSecs(qint64(n) * 97);
        switch (k) {
        case 0:
            return db::Value(when.toString(QStringLiteral("yyyyMMddHHmmss")) + nis(s) + QLatin1Char('A'));
        case 1:
            return db::Value(nis(s));
        case 2:
            return db::Value(when.toString(QStringLiteral("yyyy-MM-dd")));
        case 3:
            return db::Value(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        case 4:
            return db::Value(nilaiSiswa(s, 4));
        default:
            return db::Value(QStringLiteral("Catatan %1: hadir tepat waktu, tugas lengkap dan rapi.").arg(n));
        }
    });
}

void buatSkema(const db::ConnectionPtr& c)
{
    core::kirimPerintah(c, core::perintahBuatTabel(c->engine()));
    core::kirimPerintah(c, c->engine() == db::Engine::Server ? core::perintahIndeks(c->engine())
                                                             : core::perintahTambahKolom(c->engine()));
}

std::unique_ptr<Register> registerEmbedded(const QString& folder)
{
    auto r = std::make_unique<Register>();
    r->name = QStringLiteral("embedded");
    const QString path = QDir(folder).filePath(QStringLiteral("bench.mdb"));
    {
        db::ConnectionPtr c = db::createEmbedded(path, kKunci);
        c->execute(QStringLiteral("PRAGMA synchronous = OFF"));
        buatSkema(c);
        isiRegister(*c);
    }
    r->connection = db::openEmbedded(path, kKunci);
    const QByteArray file = QFile::encodeName(path);
    sqlite3_open_v2(file.constData(), &r->sqlite, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray key = kKunci.toUtf8();
    sqlite3_key(r->sqlite, key.constData(), int(key.size()));
    sqlite3_exec(r->sqlite, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
    r->drop = [r = r.get()] { sqlite3_close_v2(r->sqlite); };
    return r;
}

std::unique_ptr<Register> registerServer()
{
    if (qEnvironmentVariableIsEmpty("REGISTER_TEST_MYSQL_HOST"))
        return nullptr;
    db::ServerAddress a{qEnvironmentVariable("REGISTER_TEST_MYSQL_HOST"),
                        qEnvironmentVariable("REGISTER_TEST_MYSQL_PORT"),
                        qEnvironmentVariable("REGISTER_TEST_MYSQL_USER"),
                        qEnvironmentVariable("REGISTER_TEST_MYSQL_PASSWORD"), QString()};
    db::Error error;
    db::ConnectionPtr admin = db::openServer(a, &error);
    if (!admin) {
        std::fprintf(stderr, "no test server: %s\n", qPrintable(error.message));
        return nullptr;
    }
    auto r = std::make_unique<Register>();
    r->name = QStringLiteral("server");
    a.database = QStringLiteral("register_bench_%1").arg(QRandomGenerator::global()->generate(), 0, 16);
    admin->execute(QStringLiteral("CREATE DATABASE `%1`").arg(a.database));
    r->connection = db::openServer(a, &error);
    if (!r->connection) {
        std::fprintf(stderr, "no bench database: %s\n", qPrintable(error.message));
        return nullptr;
    }
    buatSkema(r->connection);
    isiRegister(*r->connection);
    r->connection->execute(QStringLiteral("ANALYZE TABLE MASTERSISWA, MASTERCATATAN"));

    r->mariadb = bare::connect(a);
    if (!r->mariadb)
        return nullptr;
    r->drop = [r = r.get(), admin, name = a.database] {
        mysql_close(r->mariadb);
        r->connection.reset();
        admin->execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
    };
    return r;
}

QString kolomSiswaSql()
{
    return students::namaKolomSiswa().join(QStringLiteral(", "));
}

void BM_Lookup(benchmark::State& state, const Register* r)
{
    core::KoneksiDatabase() = r->connection;
    catalogue::ui::CcKatalogSiswa katalog;
    katalog.Header();
    // The number stands in the box as the user's typing leaves it; the lookup is what is timed.
    const QString a = nis(kSiswaDicari);
    {
        const QSignalBlocker quiet(katalog.txtNIS());
        katalog.txtNIS()->setText(a);
    }
    const std::vector<QByteArray> params{a.toUtf8()};
    auto bare = r->bare(QStringLiteral("SELECT %1 FROM MASTERSISWA WHERE NIS = ?").arg(kolomSiswaSql()));
    pasangan::ukur(
        state, "lookup, 86 rows", r->name.toStdString(), 2.0, [&] { bare->run(params); },
        [&] {
            katalog.LakukanPencarianNIS();
            pasangan::harus(katalog.profil()->rowCount() == 86, "the lookup showed no whole profile");
        });
    state.counters["rows"] = katalog.profil()->rowCount();
}

void BM_DaftarCatatan(benchmark::State& state, const Register* r)
{
    core::KoneksiDatabase() = r->connection;
    catalogue::ui::CcKatalogSiswa katalog;
    katalog.Header();
    katalog.txtNIS()->setText(nis(kSiswaDicari));
    auto bare = r->bare(QStringLiteral("SELECT Kode, Waktu, NIS, A_NamaLengkap, Catatan FROM MASTERCATATAN "
                                       "WHERE NIS = ? ORDER BY Kode DESC"));
    const std::vector<QByteArray> p{nis(kSiswaDicari).toUtf8()};
    pasangan::ukur(
        state, "notes list, 1,000 of 200,000", r->name.toStdString(), 1.5, [&] { bare->run(p); },
        [&] {
            katalog.IsiLVCatatan();
            pasangan::harus(katalog.catatan()->rowCount() == kCatatanSatuSiswa, "the notes list is not whole");
        });
    state.counters["rows"] = katalog.catatan()->rowCount();
}

// The picker as the catalogue shows it; its own load is left out.
std::unique_ptr<catalogue::ui::CcKatalogSiswaCari> picker(const Register* r)
{
    auto p = std::make_unique<catalogue::ui::CcKatalogSiswaCari>(nullptr);
    core::KoneksiDatabase() = r->connection;
    p->show();
    QCoreApplication::processEvents();
    return p;
}

void BM_IsiPicker(benchmark::State& state, const Register* r)
{
    auto p = picker(r);
    auto bare = r->bare(catalogue::kueriIsiPilih().sql);
    pasangan::ukur(
        state, "picker, all 50,000", r->name.toStdString(), 1.5, [&] { bare->run({}); },
        [&] {
            p->IsiLV1();
            QCoreApplication::processEvents();
            pasangan::harus(p->model()->rowCount() == kSiswa, "the picker is not whole");
        });
    state.counters["rows"] = p->model()->rowCount();
}

void BM_CariPicker(benchmark::State& state, const Register* r)
{
    auto p = picker(r);
    p->findChild<QLineEdit*>(QStringLiteral("TxtCari"))->setText(kKataKunci);
    const students::Kueri k = catalogue::kueriCariPilih(r->connection->engine(), kKataKunci);
    auto bare = r->bare(k.sql);
    const std::vector<QByteArray> params{k.params.front().text().toUtf8()};
    pasangan::ukur(
        state, "picker search", r->name.toStdString(), 2.0, [&] { bare->run(params); },
        [&] {
            p->LakukanPencarian();
            QCoreApplication::processEvents();
            // A stopped search leaves the whole list: that is no answer either.
            pasangan::harus(p->model()->rowCount() > 0 && p->model()->rowCount() < kSiswa,
                            "the search found nothing or was stopped");
        });
    state.counters["rows"] = p->model()->rowCount();
}

void daftarkan(const Register* r)
{
    const std::string prefix = r->name.toStdString() + "/";
    benchmark::RegisterBenchmark((prefix + "lookup").c_str(), BM_Lookup, r)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2.0);
    benchmark::RegisterBenchmark((prefix + "notes").c_str(), BM_DaftarCatatan, r)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(3.0);
    benchmark::RegisterBenchmark((prefix + "picker").c_str(), BM_IsiPicker, r)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(5.0);
    benchmark::RegisterBenchmark((prefix + "search").c_str(), BM_CariPicker, r)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(5.0);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    // The windows' own loads read settings: never the user's.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QDir(dir.path()).filePath(QStringLiteral("config"))));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    std::fprintf(stderr, "Making a register of %d students and %d notes...\n", kSiswa, kCatatan);
    std::vector<std::unique_ptr<Register>> registers;
    registers.push_back(registerEmbedded(dir.path()));
    std::fprintf(stderr, "...and the same on the test server, if there is one\n");
    if (auto server = registerServer())
        registers.push_back(std::move(server));
    for (const auto& r : registers)
        daftarkan(r.get());

    benchmark::RunSpecifiedBenchmarks();

    const int code = pasangan::cetak();

    core::KoneksiDatabase() = db::notOpenConnection();
    for (const auto& r : registers)
        if (r->drop)
            r->drop();
    benchmark::Shutdown();
    return code;
}
