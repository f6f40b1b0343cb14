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

// The pairs, by the names they are reported under.
const std::string kLookup = "lookup, 86 rows";
const std::string kNotes = "notes list, 1,000 of 200,000";
const std::string kPicker = "picker, all 50,000";
const std::string kSearch = "picker search";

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

int kolomSiswa(const char* nama)
{
    const auto& record = students::recordSiswa();
    for (std::size_t k = 0; k < record.size(); ++k) {
        if (record[k].kolom == QLatin1String(nama))
            return int(k);
    }
    return -1;
}

// Note n of the register: its student, and its key (the moment it was saved, the number, the name's initial).
int siswaCatatan(int n)
{
    const int other = (n * 7) % kSiswa;
    return n < kCatatanSatuSiswa ? kSiswaDicari : other == kSiswaDicari ? other + 1 : other;
}

QDateTime saatCatatan(int n)
{
    return QDateTime(QDate(2013, 7, 15), QTime(7, 0)).addSecs(qint64(n) * 97);
}

QString kodeCatatan(int n)
{
    return saatCatatan(n).toString(QStringLiteral("yyyyMMddHHmmss")) + nis(siswaCatatan(n)) + QLatin1Char('A');
}

// A bare statement: prepared once, its rows read as the engine gives them, every
// column's text touched. A statement that fails fails the pair; so does one whose
// sample read other than the rows it must, checked after it, untimed, from what
// that sample alone counted.
class Bare
{
public:
    virtual ~Bare() = default;
    void run(const std::vector<QByteArray>& params) { m_read = runRows(params); }
    // Before a sample: nothing read yet.
    void mulai() { m_read = -1; }
    void periksa(int rows) const
    {
        if (m_read != rows)
            throw pasangan::Gagal("the bare statement gave " + std::to_string(m_read) + " rows of " +
                                  std::to_string(rows));
    }

protected:
    virtual int runRows(const std::vector<QByteArray>& params) = 0; // the rows read

private:
    int m_read = -1;
};

class BareSqlite : public Bare
{
public:
    BareSqlite(sqlite3* handle, const QString& sql) : m_db(handle)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
            throw pasangan::Gagal(std::string("bare prepare failed: ") + sqlite3_errmsg(handle));
    }
    ~BareSqlite() override { sqlite3_finalize(m_stmt); }

protected:
    int runRows(const std::vector<QByteArray>& params) override
    {
        sqlite3_reset(m_stmt);
        for (std::size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(m_stmt, int(i) + 1, params[i].constData(), int(params[i].size()), SQLITE_STATIC);
        const int columns = sqlite3_column_count(m_stmt);
        std::size_t bytes = 0;
        int rows = 0;
        int rc;
        while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < columns; ++c) {
                benchmark::DoNotOptimize(sqlite3_column_text(m_stmt, c));
                bytes += std::size_t(sqlite3_column_bytes(m_stmt, c));
            }
        }
        if (rc != SQLITE_DONE)
            throw pasangan::Gagal(std::string("bare statement failed: ") + sqlite3_errmsg(m_db));
        benchmark::DoNotOptimize(bytes);
        return rows;
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

class BareMariaDb : public Bare
{
public:
    BareMariaDb(MYSQL* handle, const QString& sql) : m_stmt(bare::prepare(handle, sql)) {}
    ~BareMariaDb() override { mysql_stmt_close(m_stmt); }

protected:
    int runRows(const std::vector<QByteArray>& params) override
    {
        bare::TextParams bound(params);
        bare::execute(m_stmt, bound);
        m_row.bind(m_stmt);
        // Rows as they stream from the server.
        std::size_t bytes = 0;
        int rows = 0;
        bare::fetchAll(m_stmt, m_row, [&] {
            ++rows;
            bytes += m_row.bytes();
        });
        mysql_stmt_free_result(m_stmt);
        benchmark::DoNotOptimize(bytes);
        return rows;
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

// Rows go in by statements of many rows each, in one transaction; false (and
// why, on stderr) when they are not all stored.
bool isi(db::Connection& c, const QString& table, int columns, int rows, int rowsPerStatement,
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
        if (!e.ok()) {
            std::fprintf(stderr, "insert into %s failed: %s\n", qPrintable(table), qPrintable(e.message));
            return false;
        }
    }
    return t.commit().ok();
}

bool isiRegister(db::Connection& c)
{
    const int perStatement = c.engine() == db::Engine::Server ? 100 : 1;
    if (!isi(c, QStringLiteral("MASTERSISWA"), 81, kSiswa, perStatement,
             [](int s, int k) { return db::Value(nilaiSiswa(s, k)); }))
        return false;
    // 1,000 notes of one student, the others spread over everyone else.
    return isi(c, QStringLiteral("MASTERCATATAN"), 6, kCatatan, perStatement * 5, [](int n, int k) {
        const int s = siswaCatatan(n);
        const QDateTime when = saatCatatan(n);
        switch (k) {
        case 0:
            return db::Value(kodeCatatan(n));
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

// A register of each engine, or nullptr and why.
std::unique_ptr<Register> registerEmbedded(const QString& folder, std::string& sebab)
{
    auto r = std::make_unique<Register>();
    r->name = QStringLiteral("embedded");
    const QString path = QDir(folder).filePath(QStringLiteral("bench.mdb"));
    {
        db::ConnectionPtr c = db::createEmbedded(path, kKunci);
        if (!c) {
            sebab = "the register file could not be made";
            return nullptr;
        }
        c->execute(QStringLiteral("PRAGMA synchronous = OFF"));
        buatSkema(c);
        if (!isiRegister(*c)) {
            sebab = "the register file could not be filled";
            return nullptr;
        }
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

std::unique_ptr<Register> registerServer(std::string& sebab)
{
    db::ServerAddress a = pasangan::alamatServerUji();
    db::Error error;
    db::ConnectionPtr admin = db::openServer(a, &error);
    if (!admin) {
        sebab = "no test server: " + error.message.toStdString();
        return nullptr;
    }
    auto r = std::make_unique<Register>();
    r->name = QStringLiteral("server");
    a.database = QStringLiteral("register_bench_%1").arg(QRandomGenerator::global()->generate(), 0, 16);
    admin->execute(QStringLiteral("CREATE DATABASE `%1`").arg(a.database));
    const auto drop = [admin, name = a.database] {
        admin->execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
    };
    r->connection = db::openServer(a, &error);
    if (!r->connection) {
        sebab = "no bench database: " + error.message.toStdString();
        drop();
        return nullptr;
    }
    buatSkema(r->connection);
    if (!isiRegister(*r->connection)) {
        sebab = "the register could not be filled on the test server";
        r->connection.reset();
        drop();
        return nullptr;
    }
    r->connection->execute(QStringLiteral("ANALYZE TABLE MASTERSISWA, MASTERCATATAN"));

    r->mariadb = bare::connect(a);
    if (!r->mariadb) {
        sebab = "no bare connection to the test server";
        r->connection.reset();
        drop();
        return nullptr;
    }
    r->drop = [r = r.get(), drop] {
        mysql_close(r->mariadb);
        r->connection.reset();
        drop();
    };
    return r;
}

QString kolomSiswaSql()
{
    return students::namaKolomSiswa().join(QStringLiteral(", "));
}

// The bare statement of a pair, prepared before the timing; nullptr, and the pair failed, when it cannot be.
std::unique_ptr<Bare> bareUntuk(benchmark::State& state, const std::string& nama, const Register* r, const QString& sql)
{
    std::unique_ptr<Bare> bare;
    if (!pasangan::persiapan(state, nama, r->name.toStdString(), [&] { bare = r->bare(sql); }))
        return nullptr;
    return bare;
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
    auto bare =
        bareUntuk(state, kLookup, r, QStringLiteral("SELECT %1 FROM MASTERSISWA WHERE NIS = ?").arg(kolomSiswaSql()));
    if (!bare)
        return;
    const QString nisn = nilaiSiswa(kSiswaDicari, kolomSiswa("NISN"));
    pasangan::ukur(
        state, kLookup, r->name.toStdString(), 2.0, [&] { bare->run(params); }, [&] { katalog.LakukanPencarianNIS(); },
        [&] {
            // Before each sample: no profile shown.
            bare->mulai();
            katalog.profil()->kosongkan();
            katalog.txtNISN()->clear();
        },
        [&](pasangan::Sisi sisi) {
            if (sisi == pasangan::Sisi::Bare)
                return bare->periksa(1);
            const catalogue::ModelDaftar& profil = *katalog.profil();
            pasangan::harus(profil.rowCount() == 86, "the lookup showed no whole profile");
            bool nisDitampilkan = false;
            for (int row = 0; row < profil.rowCount(); ++row)
                nisDitampilkan = nisDitampilkan || profil.subItem(row, 4) == a;
            pasangan::harus(nisDitampilkan && katalog.txtNISN()->text() == nisn, "the lookup showed another student");
        });
    state.counters["rows"] = katalog.profil()->rowCount();
}

void BM_DaftarCatatan(benchmark::State& state, const Register* r)
{
    core::KoneksiDatabase() = r->connection;
    catalogue::ui::CcKatalogSiswa katalog;
    katalog.Header();
    katalog.txtNIS()->setText(nis(kSiswaDicari));
    auto bare = bareUntuk(state, kNotes, r,
                          QStringLiteral("SELECT Kode, Waktu, NIS, A_NamaLengkap, Catatan FROM MASTERCATATAN "
                                         "WHERE NIS = ? ORDER BY Kode DESC"));
    if (!bare)
        return;
    const std::vector<QByteArray> p{nis(kSiswaDicari).toUtf8()};
    pasangan::ukur(
        state, kNotes, r->name.toStdString(), 1.5, [&] { bare->run(p); }, [&] { katalog.IsiLVCatatan(); },
        [&] {
            bare->mulai();
            katalog.catatan()->kosongkan();
        },
        [&](pasangan::Sisi sisi) {
            if (sisi == pasangan::Sisi::Bare)
                return bare->periksa(kCatatanSatuSiswa);
            // Newest first: the student's last note to the first.
            const catalogue::ModelDaftar& catatan = *katalog.catatan();
            pasangan::harus(catatan.rowCount() == kCatatanSatuSiswa, "the notes list is not whole");
            pasangan::harus(catatan.subItem(0, 1) == kodeCatatan(kCatatanSatuSiswa - 1) &&
                                catatan.subItem(kCatatanSatuSiswa - 1, 1) == kodeCatatan(0),
                            "the notes list does not run from the student's newest note to the oldest");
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

// Before a sample of the picker: its list empty, untimed. The rows it held are
// kept aside, emptied but with their memory, and given to the list: the picker
// fills again into the memory of the list before, as it does for the user.
class PickerKosong
{
public:
    void operator()(catalogue::ui::CcKatalogSiswaCari& p)
    {
        m_rows.kosongkanUntukDiisi(p.model()->columnCount() - 1);
        p.model()->tukar(m_rows);
        QCoreApplication::processEvents();
    }

private:
    catalogue::SelDaftar m_rows;
};

// Row `row` of the picker is the register's student by its number: the name and the status are that student's.
bool barisSiswa(const catalogue::ModelDaftar& m, int row, const std::function<bool(int)>& juga = {})
{
    const int s = m.subItem(row, 1).toInt() - nis(0).toInt();
    return s >= 0 && s < kSiswa && m.subItem(row, 1) == nis(s) &&
           m.subItem(row, 3) == nilaiSiswa(s, kolomSiswa("A_NamaLengkap")) &&
           m.subItem(row, 4) == nilaiSiswa(s, kolomSiswa("Status")) && (!juga || juga(s));
}

void BM_IsiPicker(benchmark::State& state, const Register* r)
{
    auto p = picker(r);
    auto bare = bareUntuk(state, kPicker, r, catalogue::kueriIsiPilih().sql);
    if (!bare)
        return;
    PickerKosong kosongkan;
    pasangan::ukur(
        state, kPicker, r->name.toStdString(), 1.5, [&] { bare->run({}); },
        [&] {
            p->IsiLV1();
            QCoreApplication::processEvents();
        },
        [&] {
            bare->mulai();
            kosongkan(*p);
        },
        [&](pasangan::Sisi sisi) {
            if (sisi == pasangan::Sisi::Bare)
                return bare->periksa(kSiswa);
            const catalogue::ModelDaftar& m = *p->model();
            pasangan::harus(m.rowCount() == kSiswa, "the picker is not whole");
            pasangan::harus(barisSiswa(m, 0) && barisSiswa(m, kSiswa - 1), "the picker holds other students");
        });
    state.counters["rows"] = p->model()->rowCount();
}

// Whether the search finds student s: the key word in a number or a name, in any letter case.
bool dicari(int s)
{
    static const int kolom[] = {kolomSiswa("NIS"), kolomSiswa("NISN"), kolomSiswa("A_NamaLengkap"),
                                kolomSiswa("A_NamaPanggilan")};
    return std::any_of(std::begin(kolom), std::end(kolom),
                       [s](int k) { return nilaiSiswa(s, k).contains(kKataKunci, Qt::CaseInsensitive); });
}

void BM_CariPicker(benchmark::State& state, const Register* r)
{
    auto p = picker(r);
    p->findChild<QLineEdit*>(QStringLiteral("TxtCari"))->setText(kKataKunci);
    const students::Kueri k = catalogue::kueriCariPilih(r->connection->engine(), kKataKunci);
    auto bare = bareUntuk(state, kSearch, r, k.sql);
    if (!bare)
        return;
    const std::vector<QByteArray> params{k.params.front().text().toUtf8()};
    int found = 0;
    for (int s = 0; s < kSiswa; ++s)
        found += dicari(s);
    PickerKosong kosongkan;
    pasangan::ukur(
        state, kSearch, r->name.toStdString(), 2.0, [&] { bare->run(params); },
        [&] {
            p->LakukanPencarian();
            QCoreApplication::processEvents();
        },
        [&] {
            bare->mulai();
            kosongkan(*p);
        },
        [&](pasangan::Sisi sisi) {
            if (sisi == pasangan::Sisi::Bare)
                return bare->periksa(found);
            // A stopped search leaves the list as it was: empty, no answer either.
            const catalogue::ModelDaftar& m = *p->model();
            pasangan::harus(m.rowCount() == found, "the search found other students or was stopped");
            pasangan::harus(barisSiswa(m, 0, dicari) && barisSiswa(m, found - 1, dicari),
                            "the search found students without the key word");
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
    std::string sebab;
    auto tanpaRegister = [&sebab](const char* mesin) {
        for (const std::string& nama : {kLookup, kNotes, kPicker, kSearch})
            pasangan::gagal(nama, mesin, sebab);
    };
    if (auto embedded = registerEmbedded(dir.path(), sebab))
        registers.push_back(std::move(embedded));
    else
        tanpaRegister("embedded");
    if (pasangan::adaServerUji()) {
        std::fprintf(stderr, "...and the same on the test server\n");
        if (auto server = registerServer(sebab))
            registers.push_back(std::move(server));
        else
            tanpaRegister("server");
    }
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
