// Drawing one price label, and making and exporting 100,000 codes, each
// against the bare work it stands on: filling the same boxes on a QImage, and
// a prepared insert loop plus a libxlsxwriter loop of the same cells. The code
// run is measured on the embedded file and, when REGISTER_TEST_MYSQL_HOST,
// _PORT, _USER and _PASSWORD name a server, on that server too.
#include "Pasangan.h"

#include "core/Tabel.h"
#include "core/TabelMySQL.h"
#include "labels/Kode39.h"
#include "labels/KodeOtomatis.h"
#include "labels/Permukaan.h"
#include "platform/DocumentOpener.h"
#include "platform/SpreadsheetWriter.h"
#include "platform/db/EmbeddedDatabase.h"
#include "platform/db/ServerDatabase.h"
#include "platform/ui/Fonts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <mariadb/mysql.h>
#include <sqlcipher/sqlite3.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const QString kKunci = QStringLiteral("bench-key");
constexpr int kJumlahKode = 100000;
// Drawing one label takes microseconds: each sample draws it this many times.
constexpr int kGambarPerSampel = 200;

QTemporaryDir* g_dir = nullptr;

struct Kotak
{
    QRectF r;
    bool hitam;
};

// The boxes of a barcode, worked out here from the pattern table: what the bare loop fills.
std::vector<Kotak> kotakBarcode(const QString& kode, int tinggiDalam, int th)
{
    const int w = labels::lebarModul(tinggiDalam);
    const double y2 = tinggiDalam - 1.5 * th;
    std::vector<Kotak> kotak;
    double x = 0;
    auto tambah = [&](double lebar, bool hitam) {
        kotak.push_back({QRectF(x, 0, lebar, y2), hitam});
        x += lebar;
    };
    for (QChar c : QChar(1) + labels::hurufBesar(kode) + QChar(2)) {
        for (char s : labels::polaKode39(c.unicode() > 90 ? 0 : c.unicode())) {
            tambah(w, false);
            if (s != ' ')
                tambah(s == '2' ? 2 * w : w, true);
        }
    }
    tambah(w, false);
    return kotak;
}

void BM_GambarLabel(benchmark::State& state)
{
    const QString kode = QStringLiteral("ABCDEFGHIJ-1234567890.Z");
    const QString harga = QStringLiteral("Rp.12,500");
    const QString nama = QStringLiteral("SABUN MANDI");
    labels::Permukaan permukaan(3000, 1000);
    permukaan.setFont(platform::designFont("MS Sans Serif", 8.25));
    labels::GambarLabelHarga(kode, permukaan, harga, nama);

    const int tinggiTurun = qRound((permukaan.Height() - 200) / 15.0);
    const std::vector<Kotak> kotak = kotakBarcode(kode, tinggiTurun, permukaan.TextHeight(kode));
    QImage bare(permukaan.ScaleWidth(), permukaan.ScaleHeight(), QImage::Format_RGB32);
    pasangan::ukur(
        state, "label of 23 characters, x200", 1.5,
        [&] {
            for (int i = 0; i < kGambarPerSampel; ++i) {
                QPainter p(&bare);
                p.fillRect(bare.rect(), Qt::white);
                for (const Kotak& k : kotak)
                    p.fillRect(k.r, k.hitam ? Qt::black : Qt::white);
            }
        },
        [&] {
            for (int i = 0; i < kGambarPerSampel; ++i)
                labels::GambarLabelHarga(kode, permukaan, harga, nama);
        });
    state.counters["boxes"] = double(kotak.size());
    state.counters["width_px"] = permukaan.ScaleWidth();
}

// The codes and the workbook of the bare loops, made once.
const std::vector<std::string>& kodeBare()
{
    static const std::vector<std::string> kode = [] {
        std::vector<std::string> k;
        k.reserve(kJumlahKode);
        for (int i = 1; i <= kJumlahKode; ++i)
            k.push_back(labels::kodeOtomatis(QStringLiteral("ABC"), i).toStdString());
        return k;
    }();
    return kode;
}

void bukuKerjaBare()
{
    const std::string folder = QDir(g_dir->path()).filePath(QStringLiteral("bare")).toStdString();
    QDir().mkpath(QString::fromStdString(folder));
    const std::string file = folder + "/bare.xlsx";
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(folder.c_str());
    lxw_workbook* wb = workbook_new_opt(file.c_str(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    const std::vector<std::string>& kode = kodeBare();
    for (std::size_t r = 0; r < kode.size(); ++r)
        worksheet_write_string(ws, lxw_row_t(r), 0, kode[r].c_str(), nullptr);
    worksheet_set_column(ws, 0, 0, 12, nullptr);
    workbook_close(wb);
    std::remove(file.c_str());
}

class BukaTidakAda : public platform::DocumentOpener::Service
{
public:
    bool open(const QString& path) override
    {
        QFile::remove(path);
        return true;
    }
};

void kodeKami(db::Connection& c)
{
    labels::PembuatKode run(c);
    run.HapusDataLama();
    run.BuatDataBaru(QStringLiteral("ABC"), kJumlahKode);
    benchmark::DoNotOptimize(run.Eksport());
}

void BM_KodeOtomatisEmbedded(benchmark::State& state)
{
    // The library may call a benchmark more than once: a new file each time.
    const QString path = QDir(g_dir->path()).filePath(QStringLiteral("kode.mdb"));
    QFile::remove(path);
    db::ConnectionPtr c = db::createEmbedded(path, kKunci);
    c->execute(QStringLiteral("CREATE TABLE KodeOtomatis (Kode TEXT COLLATE NOCASE)"));

    sqlite3* bare = nullptr;
    const QByteArray file = QFile::encodeName(path);
    sqlite3_open_v2(file.constData(), &bare, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray key = kKunci.toUtf8();
    sqlite3_key(bare, key.constData(), int(key.size()));
    sqlite3_exec(bare, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(bare, "INSERT INTO KodeOtomatis (Kode) VALUES (?)", -1, &insert, nullptr);

    BukaTidakAda opener;
    platform::DocumentOpener::setService(&opener);
    pasangan::ukur(
        state, "100,000 codes, embedded", 1.3,
        [&] {
            sqlite3_exec(bare, "BEGIN; DELETE FROM KodeOtomatis", nullptr, nullptr, nullptr);
            for (const std::string& k : kodeBare()) {
                sqlite3_bind_text(insert, 1, k.c_str(), int(k.size()), SQLITE_STATIC);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
            sqlite3_exec(bare, "COMMIT", nullptr, nullptr, nullptr);
            bukuKerjaBare();
        },
        [&] { kodeKami(*c); });
    platform::DocumentOpener::setService(nullptr);
    sqlite3_finalize(insert);
    sqlite3_close_v2(bare);
}

// The test server of scripts/test, when its address is given.
db::ServerAddress alamatServer(const QString& database = QString())
{
    return db::ServerAddress{qEnvironmentVariable("REGISTER_TEST_MYSQL_HOST"),
                             qEnvironmentVariable("REGISTER_TEST_MYSQL_PORT"),
                             qEnvironmentVariable("REGISTER_TEST_MYSQL_USER"),
                             qEnvironmentVariable("REGISTER_TEST_MYSQL_PASSWORD"), database};
}

void BM_KodeOtomatisServer(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("REGISTER_TEST_MYSQL_HOST")) {
        state.SkipWithError("no test server: REGISTER_TEST_MYSQL_HOST is not set");
        return;
    }
    const QString nama = QStringLiteral("bench_labels_%1").arg(QRandomGenerator::global()->generate(), 0, 16);
    db::ConnectionPtr admin = db::openServer(alamatServer());
    if (!admin || !admin->execute(QStringLiteral("CREATE DATABASE `%1`").arg(nama)).ok()) {
        state.SkipWithError("the test server refused a database");
        return;
    }
    db::ConnectionPtr c = db::openServer(alamatServer(nama));
    // The table as the server's own script makes it.
    core::kirimPerintah(c, core::perintahTabelMySQL());

    const db::ServerAddress a = alamatServer(nama);
    const QByteArray host = a.host.toUtf8(), user = a.user.toUtf8(), password = a.password.toUtf8(),
                     database = a.database.toUtf8();
    MYSQL* bare = mysql_init(nullptr);
    mysql_real_connect(bare, host.constData(), user.constData(), password.constData(), database.constData(),
                       db::serverPort(a.port), nullptr, 0);
    MYSQL_STMT* insert = mysql_stmt_init(bare);
    const char sql[] = "INSERT INTO KodeOtomatis (Kode) VALUES (?)";
    mysql_stmt_prepare(insert, sql, sizeof(sql) - 1);

    BukaTidakAda opener;
    platform::DocumentOpener::setService(&opener);
    pasangan::ukur(
        state, "100,000 codes, server", 1.3,
        [&] {
            mysql_autocommit(bare, 0);
            mysql_query(bare, "DELETE FROM KodeOtomatis");
            for (const std::string& k : kodeBare()) {
                MYSQL_BIND bind{};
                unsigned long length = k.size();
                bind.buffer_type = MYSQL_TYPE_STRING;
                bind.buffer = const_cast<char*>(k.data());
                bind.buffer_length = length;
                bind.length = &length;
                mysql_stmt_bind_param(insert, &bind);
                mysql_stmt_execute(insert);
            }
            mysql_commit(bare);
            bukuKerjaBare();
        },
        [&] { kodeKami(*c); });
    platform::DocumentOpener::setService(nullptr);

    mysql_stmt_close(insert);
    mysql_close(bare);
    c.reset();
    admin->execute(QStringLiteral("DROP DATABASE `%1`").arg(nama));
}

} // namespace

BENCHMARK(BM_GambarLabel)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_KodeOtomatisEmbedded)->Unit(benchmark::kMillisecond)->MinTime(10.0);
BENCHMARK(BM_KodeOtomatisServer)->Unit(benchmark::kMillisecond)->MinTime(20.0);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::installFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    g_dir = new QTemporaryDir;
    platform::SpreadsheetWriter::setOutputFolder(QDir(g_dir->path()).filePath(QStringLiteral("ekspor")));

    benchmark::RunSpecifiedBenchmarks();
    pasangan::cetak();

    delete g_dir;
    benchmark::Shutdown();
    return 0;
}
