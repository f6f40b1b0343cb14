// Drawing one price label, and making and exporting 100,000 codes, each
// against the bare work it stands on: the same label drawn with a QPainter on
// an image of the same size, and the same run through each engine's client
// library (multi-row inserts in one transaction, the codes read back into a
// libxlsxwriter workbook). The code run is measured on the embedded file and,
// when REGISTER_TEST_MYSQL_HOST, _PORT, _USER and _PASSWORD name a server, on
// that server too. Each label drawn, ours and bare, must show its bars and its
// two lines of text in its pixels.
#include "BareMariaDb.h"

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
#include <mysql.h>
#include <sqlcipher/sqlite3.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

const QString kKunci = QStringLiteral("bench-key");
constexpr int kJumlahKode = 100000;
// Drawing one label takes microseconds: each sample draws it this many times.
constexpr int kGambarPerSampel = 200;

QTemporaryDir* g_dir = nullptr;

// The bare label: the same surface size, one painter kept on it, and for each
// draw the white ground, the black bars of the code worked out from the pattern
// table, the code line centred below them and the price and name line under it.
class BareLabel
{
public:
    BareLabel(int width, int height, int barHeight, const QFont& font)
        : m_image(width, height, QImage::Format_RGB32), m_barHeight(barHeight)
    {
        // The screen's 96 dots to the inch, as the surface counts its text.
        m_image.setDotsPerMeterX(3780);
        m_image.setDotsPerMeterY(3780);
        m_painter.begin(&m_image);
        m_painter.setFont(font);
        m_painter.setPen(Qt::black);
    }
    int draw(const QString& kode, const QString& harga, const QString& nama)
    {
        const QString besar = kode.toUpper();
        const QFontMetrics fm = m_painter.fontMetrics();
        const int th = fm.height();
        const int module = qMax(1, qRound(m_barHeight / 40.0));
        const int y2 = qRound(m_barHeight - 1.5 * th);
        m_painter.fillRect(m_image.rect(), Qt::white);
        int x = 0;
        int bars = 0;
        for (QChar c : QChar(1) + besar + QChar(2)) {
            for (char s : labels::polaKode39(c.unicode() > 90 ? 0 : c.unicode())) {
                x += module; // the narrow space before each bar, or a space alone
                if (s == ' ')
                    continue;
                const int lebar = s == '2' ? 2 * module : module;
                m_painter.fillRect(QRect(x, 0, lebar, y2), Qt::black);
                x += lebar;
                ++bars;
            }
        }
        const double y = y2 + 0.25 * th + fm.ascent();
        m_painter.drawText(QPointF((m_image.width() - fm.horizontalAdvance(besar)) / 2.0, y), besar);
        m_painter.drawText(QPointF(0, y + th), harga + QStringLiteral("  ") + nama.trimmed());
        return bars;
    }
    const QImage& image() const { return m_image; }
    // Black all over, so that a draw that did nothing shows.
    void hitamkan() { m_painter.fillRect(m_image.rect(), Qt::black); }

private:
    QImage m_image;
    QPainter m_painter;
    int m_barHeight;
};

// The bars a code has: one per '1' or '2' of each character's pattern, start and stop included.
int batangKode(const QString& kode)
{
    int bars = 0;
    for (QChar c : QChar(1) + kode.toUpper() + QChar(2)) {
        for (char s : labels::polaKode39(c.unicode() > 90 ? 0 : c.unicode()))
            bars += s == '1' || s == '2';
    }
    return bars;
}

bool gelap(QRgb p)
{
    return qGray(p) < 128;
}

int runGelap(const QImage& image, int y)
{
    int runs = 0;
    bool inRun = false;
    for (int x = 0; x < image.width(); ++x) {
        const bool dark = gelap(image.pixel(x, y));
        runs += dark && !inRun;
        inRun = dark;
    }
    return runs;
}

// A label as a side left it: from the top, rows crossing every bar of the code
// and nothing else, then below them two lines of text (the code, then the
// price and name), each a band of rows with dark pixels, apart.
void periksaLabel(const QImage& image, int bars)
{
    pasangan::harus(!image.isNull(), "the label has no surface");
    int y = 0;
    while (y < image.height() && runGelap(image, y) == bars)
        ++y;
    pasangan::harus(y >= 10, "the label's bars are not drawn");
    int lines = 0;
    int height = 0;
    for (; y < image.height(); ++y) {
        if (runGelap(image, y) > 0) {
            lines += height == 0;
            ++height;
        } else {
            pasangan::harus(height == 0 || height >= 5, "the label's text is not drawn");
            height = 0;
        }
    }
    pasangan::harus(lines == 2, "the label does not show its two lines of text");
}

void BM_GambarLabel(benchmark::State& state)
{
    const QString kode = QStringLiteral("ABCDEFGHIJ-1234567890.Z");
    const QString harga = QStringLiteral("Rp.12,500");
    const QString nama = QStringLiteral("SABUN MANDI");
    labels::Permukaan permukaan(3000, 1000);
    permukaan.setFont(platform::designFont("MS Sans Serif", 8.25));
    labels::GambarLabelHarga(kode, permukaan, harga, nama);

    // The surface as the first draw left it; the bars stand on it lowered by 200 twips.
    BareLabel bare(permukaan.ScaleWidth(), permukaan.ScaleHeight(), qRound((permukaan.Height() - 200) / 15.0),
                   permukaan.Font());
    const int batang = batangKode(kode);
    int bars = 0;
    pasangan::ukur(
        state, "label of 23 characters, x200", pasangan::tanpaMesin, 1.5,
        [&] {
            for (int i = 0; i < kGambarPerSampel; ++i)
                bars = bare.draw(kode, harga, nama);
        },
        [&] {
            for (int i = 0; i < kGambarPerSampel; ++i)
                labels::GambarLabelHarga(kode, permukaan, harga, nama);
        },
        [&] {
            bare.hitamkan();
            permukaan.kotakPenuh(0, 0, permukaan.ScaleWidth(), permukaan.ScaleHeight(), Qt::black);
        },
        [&](pasangan::Sisi sisi) {
            if (sisi == pasangan::Sisi::Bare)
                periksaLabel(bare.image(), batang);
            else
                periksaLabel(permukaan.Image(), batang);
        });
    state.counters["bars"] = bars;
    state.counters["width_px"] = permukaan.ScaleWidth();
}

// The bare code run, the program's work done plainly: in one transaction the
// table emptied and the codes made with snprintf, 250 to an insert statement
// prepared once; then every code read back from the table into a new workbook
// of one column in the constant-memory mode, its width set, the file closed.
class BareKode
{
public:
    virtual ~BareKode() = default;

    void run()
    {
        begin();
        std::vector<std::string> batch;
        batch.reserve(kBarisPerPerintah);
        char kode[32];
        for (int i = 1; i <= kJumlahKode; ++i) {
            std::snprintf(kode, sizeof kode, "ABC%07d", i);
            batch.emplace_back(kode);
            if (batch.size() == kBarisPerPerintah || i == kJumlahKode) {
                insert(batch);
                batch.clear();
            }
        }
        commit();

        const std::string folder = QDir(g_dir->path()).filePath(QStringLiteral("bare")).toStdString();
        QDir().mkpath(QString::fromStdString(folder));
        const std::string file = folder + "/bare.xlsx";
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char*>(folder.c_str());
        lxw_workbook* wb = workbook_new_opt(file.c_str(), &options);
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
        lxw_row_t row = 0;
        std::size_t widest = 0;
        readBack([&](const char* text, std::size_t length) {
            worksheet_write_string(ws, row++, 0, text, nullptr);
            widest = std::max(widest, length);
        });
        worksheet_set_column(ws, 0, 0, double(widest) + 1.5, nullptr);
        if (workbook_close(wb) != LXW_NO_ERROR)
            throw pasangan::Gagal("the bare workbook was not written");
        std::remove(file.c_str());
        if (row != lxw_row_t(kJumlahKode))
            throw pasangan::Gagal("the bare run read back " + std::to_string(row) + " codes");
    }

protected:
    static constexpr std::size_t kBarisPerPerintah = 250;

    static std::string perintahTambah(std::size_t baris)
    {
        std::string sql = "INSERT INTO KodeOtomatis (Kode) VALUES (?)";
        for (std::size_t i = 1; i < baris; ++i)
            sql += ",(?)";
        return sql;
    }

    virtual void begin() = 0; // the transaction begun and the table emptied
    virtual void insert(const std::vector<std::string>& kode) = 0;
    virtual void commit() = 0;
    virtual void readBack(const std::function<void(const char*, std::size_t)>& perRow) = 0;
};

class BareKodeFile : public BareKode
{
public:
    explicit BareKodeFile(const QString& path)
    {
        const QByteArray file = QFile::encodeName(path);
        sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        const QByteArray key = kKunci.toUtf8();
        sqlite3_key(m_db, key.constData(), int(key.size()));
        sqlite3_exec(m_db, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
    }
    ~BareKodeFile() override
    {
        for (auto& [rows, stmt] : m_inserts)
            sqlite3_finalize(stmt);
        sqlite3_finalize(m_select);
        sqlite3_close_v2(m_db);
    }

protected:
    void exec(const char* sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw pasangan::Gagal(std::string("bare statement failed: ") + sqlite3_errmsg(m_db));
    }
    void begin() override { exec("BEGIN IMMEDIATE; DELETE FROM KodeOtomatis"); }
    void insert(const std::vector<std::string>& kode) override
    {
        sqlite3_stmt*& stmt = m_inserts[kode.size()];
        if (!stmt) {
            const std::string sql = perintahTambah(kode.size());
            sqlite3_prepare_v2(m_db, sql.c_str(), int(sql.size()), &stmt, nullptr);
        }
        for (std::size_t i = 0; i < kode.size(); ++i)
            sqlite3_bind_text(stmt, int(i) + 1, kode[i].c_str(), int(kode[i].size()), SQLITE_STATIC);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            throw pasangan::Gagal(std::string("bare insert failed: ") + sqlite3_errmsg(m_db));
        sqlite3_reset(stmt);
    }
    void commit() override { exec("COMMIT"); }
    void readBack(const std::function<void(const char*, std::size_t)>& perRow) override
    {
        if (!m_select)
            sqlite3_prepare_v2(m_db, "SELECT Kode FROM KodeOtomatis", -1, &m_select, nullptr);
        sqlite3_reset(m_select);
        while (sqlite3_step(m_select) == SQLITE_ROW)
            perRow(reinterpret_cast<const char*>(sqlite3_column_text(m_select, 0)),
                   std::size_t(sqlite3_column_bytes(m_select, 0)));
    }

private:
    sqlite3* m_db = nullptr;
    std::map<std::size_t, sqlite3_stmt*> m_inserts;
    sqlite3_stmt* m_select = nullptr;
};

class BareKodeServer : public BareKode
{
public:
    explicit BareKodeServer(MYSQL* db) : m_db(db) {}
    ~BareKodeServer() override
    {
        for (auto& [rows, stmt] : m_inserts)
            mysql_stmt_close(stmt);
        mysql_close(m_db);
    }

protected:
    void query(const char* sql) { bare::check(mysql_query(m_db, sql) == 0, m_db, "statement"); }
    void begin() override
    {
        query("START TRANSACTION");
        query("DELETE FROM KodeOtomatis");
    }
    void insert(const std::vector<std::string>& kode) override
    {
        MYSQL_STMT*& stmt = m_inserts[kode.size()];
        if (!stmt)
            stmt = bare::prepare(m_db, QString::fromStdString(perintahTambah(kode.size())));
        std::vector<QByteArray> values;
        values.reserve(kode.size());
        for (const std::string& k : kode)
            values.emplace_back(k.data(), qsizetype(k.size()));
        bare::TextParams params(std::move(values));
        bare::execute(stmt, params);
    }
    void commit() override { bare::check(mysql_commit(m_db) == 0, m_db, "commit"); }
    // A statement without values goes as text, rows read as they stream.
    void readBack(const std::function<void(const char*, std::size_t)>& perRow) override
    {
        query("SELECT Kode FROM KodeOtomatis");
        MYSQL_RES* res = mysql_use_result(m_db);
        bare::check(res != nullptr, m_db, "select");
        while (MYSQL_ROW row = mysql_fetch_row(res))
            perRow(row[0], mysql_fetch_lengths(res)[0]);
        const bool whole = mysql_errno(m_db) == 0;
        mysql_free_result(res);
        bare::check(whole, m_db, "fetch");
    }

private:
    MYSQL* m_db;
    std::map<std::size_t, MYSQL_STMT*> m_inserts;
};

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
    if (run.tertulis() != kJumlahKode || run.Eksport().isEmpty())
        throw pasangan::Gagal("the program's run wrote " + std::to_string(run.tertulis()) + " codes or no workbook");
}

void ukurKode(benchmark::State& state, const std::string& mesin, db::Connection& ours, BareKode& bare)
{
    BukaTidakAda opener;
    platform::DocumentOpener::setService(&opener);
    pasangan::ukur(
        state, "100,000 codes", mesin, 1.3, [&] { bare.run(); }, [&] { kodeKami(ours); });
    platform::DocumentOpener::setService(nullptr);
}

void BM_KodeOtomatisEmbedded(benchmark::State& state)
{
    // The library may call a benchmark more than once: a new file each time.
    const QString path = QDir(g_dir->path()).filePath(QStringLiteral("kode.mdb"));
    QFile::remove(path);
    db::ConnectionPtr c = db::createEmbedded(path, kKunci);
    c->execute(QStringLiteral("CREATE TABLE KodeOtomatis (Kode TEXT COLLATE NOCASE)"));
    BareKodeFile bare(path);
    ukurKode(state, "embedded", *c, bare);
}

void BM_KodeOtomatisServer(benchmark::State& state)
{
    if (!pasangan::adaServerUji()) {
        state.SkipWithError("no test server: REGISTER_TEST_MYSQL_HOST is not set");
        return;
    }
    const QString nama = QStringLiteral("bench_labels_%1").arg(QRandomGenerator::global()->generate(), 0, 16);
    db::ConnectionPtr admin = db::openServer(pasangan::alamatServerUji());
    if (!admin || !admin->execute(QStringLiteral("CREATE DATABASE `%1`").arg(nama)).ok()) {
        pasangan::gagal(state, "100,000 codes", "server", "the test server refused a database");
        return;
    }
    {
        db::ConnectionPtr c = db::openServer(pasangan::alamatServerUji(nama));
        // The table as the server's own script makes it.
        core::kirimPerintah(c, core::perintahTabelMySQL());
        MYSQL* handle = bare::connect(pasangan::alamatServerUji(nama));
        if (!c || !handle) {
            pasangan::gagal(state, "100,000 codes", "server", "no connection to the test database");
        } else {
            BareKodeServer bare(handle);
            ukurKode(state, "server", *c, bare);
        }
    }
    admin->execute(QStringLiteral("DROP DATABASE `%1`").arg(nama));
}

} // namespace

BENCHMARK(BM_GambarLabel)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_KodeOtomatisEmbedded)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(10.0);
BENCHMARK(BM_KodeOtomatisServer)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(20.0);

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
    const int code = pasangan::cetak();

    delete g_dir;
    benchmark::Shutdown();
    return code;
}
