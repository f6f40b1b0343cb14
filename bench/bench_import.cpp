// Reading a workbook and importing its students, against the bare work they
// stand on: 10,000 students of the template layout (81 columns) in an .xlsx
// file as a spreadsheet program writes it, and the same in an .xls file. Each
// pair is measured in turns (bare, ours, bare, ours, ...) so that a busy
// machine weighs on both alike; the figures are the medians and their ratio.
//
//   preview .xlsx: the page's open step and sheet choice, against the floor of
//            reading the file without the reader: the parts the reader reads
//            inflated with minizip and run through expat with empty handlers;
//   preview .xls: the same page steps on the .xls file, beside the time to
//            read the file's bytes (no target: the floor of a binary format is
//            its reading);
//   import:  the page's open step, sheet choice and import run, against the
//            same floor plus a bare prepared insert loop of the same rows in
//            one transaction on the same engine;
//   memory:  the peak of a process of its own while the page shows the preview,
//            at most 300 MB above the empty page.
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

#include "BareMariaDb.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <expat.h>
#include <minizip/unzip.h>
#include <mysql.h>
#include <sqlcipher/sqlite3.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kSiswa = 10000;
const QString kKunci = QStringLiteral("bench-key");

// A cell of the workbook: texts as users type them, a birth date as a date
// cell, a few numbers, some cells left empty.
struct Sel
{
    enum Jenis { Kosong, Teks, Angka, Tanggal } jenis = Kosong;
    std::string teks;
    double angka = 0;
    lxw_datetime tanggal{};
};

Sel sel(int s, int c)
{
    static const char* const names[] = {"Ani",  "Budi", "Cici",  "Dedi", "Eka",  "Fajar",
                                        "Gita", "Hadi", "Intan", "Joko", "Kiki", "Lestari"};
    static const QStringList kolom = students::namaKolomSiswa();
    const QString& k = kolom.at(c);
    Sel v;
    v.jenis = Sel::Teks;
    if (k == QLatin1String("NIS")) {
        v.teks = std::to_string(2000000 + s);
    } else if (k == QLatin1String("NISN")) {
        v.teks = "00" + std::to_string(99000000 + s * 7);
    } else if (k == QLatin1String("Status")) {
        v.teks = s % 5 ? "AKTIF" : "LULUS";
    } else if (k == QLatin1String("X")) {
        v.teks = s % 2 ? "X2" : "X1";
    } else if (k == QLatin1String("A_LahirTanggal")) {
        v.jenis = Sel::Tanggal;
        v.tanggal = lxw_datetime{2005 + s % 5, 1 + s % 12, 1 + s % 28, 0, 0, 0};
    } else if (k == QLatin1String("A_AnakKe") || k == QLatin1String("B_Jarak")) {
        v.jenis = Sel::Angka;
        v.angka = 1 + s % 7;
    } else if (c % 9 == 8) {
        v.jenis = Sel::Kosong;
    } else {
        v.teks = std::string(names[(s + c) % 12]) + " " + names[(s * 7 + c) % 12] + " " + std::to_string(s % 97);
    }
    return v;
}

// The .xlsx file, written with shared strings as spreadsheet programs write them.
void tulisBuku(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "m/d/yyyy");
    const QStringList& header = students::headerLembarSiswa();
    for (int c = 0; c < header.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), header.at(c).toUtf8().constData(), nullptr);
    for (int s = 0; s < kSiswa; ++s) {
        const lxw_row_t row = lxw_row_t(s + 1);
        for (int c = 0; c < header.size(); ++c) {
            Sel v = sel(s, c);
            switch (v.jenis) {
            case Sel::Teks:
                worksheet_write_string(ws, row, lxw_col_t(c), v.teks.c_str(), nullptr);
                break;
            case Sel::Angka:
                worksheet_write_number(ws, row, lxw_col_t(c), v.angka, nullptr);
                break;
            case Sel::Tanggal:
                worksheet_write_datetime(ws, row, lxw_col_t(c), &v.tanggal, date);
                break;
            case Sel::Kosong:
                break;
            }
        }
    }
    workbook_close(wb);
}

// ---- the same sheet as an .xls file: BIFF8 records in a compound file ----

void le16(std::string& out, unsigned v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void le32(std::string& out, std::uint32_t v)
{
    le16(out, v & 0xFFFF);
    le16(out, v >> 16);
}

void rekaman(std::string& out, unsigned type, const std::string& body)
{
    le16(out, type);
    le16(out, unsigned(body.size()));
    out += body;
}

std::string bof(unsigned kind)
{
    std::string b;
    le16(b, 0x0600);
    le16(b, kind);
    b.append(12, '\0');
    std::string r;
    rekaman(r, 0x0809, b);
    return r;
}

// The workbook stream: 15 style formats, a general and a date cell format, the
// sheet, the shared strings in records of at most 8,224 bytes; then the sheet's cells.
std::string bukuBiff()
{
    const QStringList& header = students::headerLembarSiswa();
    std::vector<std::string> strings;
    std::unordered_map<std::string, std::uint32_t> index;
    std::uint32_t uses = 0;
    auto stringIndex = [&](const std::string& t) {
        ++uses;
        const auto [it, baru] = index.emplace(t, std::uint32_t(strings.size()));
        if (baru)
            strings.push_back(t);
        return it->second;
    };
    std::string sheet = bof(0x0010);
    auto cellHead = [](std::string& b, int row, int column, unsigned xf) {
        le16(b, unsigned(row));
        le16(b, unsigned(column));
        le16(b, xf);
    };
    auto label = [&](int row, int column, const std::string& t) {
        std::string b;
        cellHead(b, row, column, 15);
        le32(b, stringIndex(t));
        rekaman(sheet, 0x00FD, b);
    };
    auto number = [&](int row, int column, double v, unsigned xf) {
        std::string b;
        cellHead(b, row, column, xf);
        b.append(reinterpret_cast<const char*>(&v), 8);
        rekaman(sheet, 0x0203, b);
    };
    for (int c = 0; c < header.size(); ++c)
        label(0, c, header.at(c).toStdString());
    for (int s = 0; s < kSiswa; ++s) {
        for (int c = 0; c < header.size(); ++c) {
            const Sel v = sel(s, c);
            if (v.jenis == Sel::Teks) {
                label(s + 1, c, v.teks);
            } else if (v.jenis == Sel::Angka) {
                number(s + 1, c, v.angka, 15);
            } else if (v.jenis == Sel::Tanggal) {
                const QDate d(v.tanggal.year, v.tanggal.month, v.tanggal.day);
                number(s + 1, c, double(QDate(1899, 12, 30).daysTo(d)), 16);
            }
        }
    }
    rekaman(sheet, 0x000A, {});

    std::string globals;
    std::string xf(20, '\0');
    for (int i = 0; i < 16; ++i)
        rekaman(globals, 0x00E0, xf);
    xf[2] = 14; // the built-in date format m/d/yyyy
    rekaman(globals, 0x00E0, xf);
    std::string sst;
    le32(sst, uses);
    le32(sst, std::uint32_t(strings.size()));
    std::string pieces;
    unsigned type = 0x00FC;
    for (const std::string& t : strings) {
        if (sst.size() + 3 + t.size() > 8224) {
            rekaman(pieces, type, sst);
            type = 0x003C;
            sst.clear();
        }
        le16(sst, unsigned(t.size()));
        sst += '\0'; // 8-bit characters
        sst += t;
    }
    rekaman(pieces, type, sst);
    const std::string name = "Sheet1";
    auto boundSheet = [&](std::uint32_t at) {
        std::string b;
        le32(b, at);
        b += '\0';
        b += '\0';
        b += char(name.size());
        b += '\0';
        b += name;
        std::string r;
        rekaman(r, 0x0085, b);
        return r;
    };
    const std::string head = bof(0x0005) + globals;
    std::string eof;
    rekaman(eof, 0x000A, {});
    const std::uint32_t at = std::uint32_t(head.size() + boundSheet(0).size() + pieces.size() + eof.size());
    return head + boundSheet(at) + pieces + eof + sheet;
}

// A version-4 compound file (4,096-byte sectors): the allocation table first,
// then the directory, then the workbook stream.
void tulisXls(const QString& path)
{
    constexpr std::uint32_t kSektor = 4096;
    constexpr std::uint32_t kAkhir = 0xFFFFFFFE, kBebas = 0xFFFFFFFF, kTabel = 0xFFFFFFFD;
    std::string stream = bukuBiff();
    const std::uint32_t ukuran = std::uint32_t(stream.size());
    stream.resize((stream.size() + kSektor - 1) / kSektor * kSektor, '\0');
    const std::uint32_t sektorAliran = std::uint32_t(stream.size() / kSektor);
    std::uint32_t sektorTabel = 1;
    while (sektorTabel * (kSektor / 4) < sektorTabel + 1 + sektorAliran)
        ++sektorTabel;

    std::string header;
    header += std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(16, '\0');
    le16(header, 0x003E);
    le16(header, 4);
    le16(header, 0xFFFE);
    le16(header, 12);
    le16(header, 6);
    header.append(6, '\0');
    le32(header, 1);           // directory sectors
    le32(header, sektorTabel); // allocation table sectors
    le32(header, sektorTabel); // the directory's first sector
    le32(header, 0);
    le32(header, 4096);   // mini stream cutoff
    le32(header, kAkhir); // no mini allocation table
    le32(header, 0);
    le32(header, kAkhir); // no further allocation table sectors
    le32(header, 0);
    for (std::uint32_t i = 0; i < 109; ++i)
        le32(header, i < sektorTabel ? i : kBebas);
    header.resize(kSektor, '\0');

    std::string tabel;
    for (std::uint32_t i = 0; i < sektorTabel * (kSektor / 4); ++i) {
        std::uint32_t v = kBebas;
        if (i < sektorTabel)
            v = kTabel;
        else if (i == sektorTabel)
            v = kAkhir;
        else if (i < sektorTabel + 1 + sektorAliran)
            v = i + 1 < sektorTabel + 1 + sektorAliran ? i + 1 : kAkhir;
        le32(tabel, v);
    }
    auto entri = [](const std::u16string& name, char type, std::uint32_t child, std::uint32_t start,
                    std::uint32_t size) {
        std::string e;
        for (char16_t c : name)
            le16(e, c);
        e.resize(64, '\0');
        le16(e, unsigned(name.size() + 1) * 2);
        e += type;
        e += '\1';
        le32(e, kBebas);
        le32(e, kBebas);
        le32(e, child);
        e.append(16 + 4 + 16, '\0');
        le32(e, start);
        le32(e, size);
        le32(e, 0);
        return e;
    };
    std::string directory =
        entri(u"Root Entry", 5, 1, kAkhir, 0) + entri(u"Workbook", 2, kBebas, sektorTabel + 1, ukuran);
    directory.resize(kSektor, '\0');

    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return;
    for (const std::string* part : {&header, &tabel, &directory, &stream})
        out.write(part->data(), qint64(part->size()));
}

// ---- the floor of reading the .xlsx file without the reader ----

void XMLCALL tanpaAwal(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL tanpaAkhir(void*, const XML_Char*) {}
void XMLCALL tanpaTeks(void*, const XML_Char*, int) {}

// Each part the reader reads (the package and workbook relations, the workbook,
// the shared strings, the styles and the sheet) inflated with minizip in the
// reader's 64 KB steps and run through expat with empty handlers: no cell is kept.
void lantaiXlsx(const QString& path)
{
    static const char* const parts[] = {"_rels/.rels",          "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                                        "xl/sharedStrings.xml", "xl/styles.xml",   "xl/worksheets/sheet1.xml"};
    const QByteArray file = QFile::encodeName(path);
    unzFile zip = unzOpen64(file.constData());
    if (!zip)
        throw pasangan::Gagal("minizip cannot open the workbook");
    std::vector<char> buffer(1 << 16);
    for (const char* part : parts) {
        if (unzLocateFile(zip, part, 0) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK) {
            unzClose(zip);
            throw pasangan::Gagal(std::string("the workbook has no part ") + part);
        }
        XML_Parser parser = XML_ParserCreate("UTF-8");
        XML_SetElementHandler(parser, tanpaAwal, tanpaAkhir);
        XML_SetCharacterDataHandler(parser, tanpaTeks);
        bool ok = true;
        for (;;) {
            const int n = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()));
            ok = n >= 0 && XML_Parse(parser, buffer.data(), n, n == 0) == XML_STATUS_OK;
            if (!ok || n == 0)
                break;
        }
        XML_ParserFree(parser);
        unzCloseCurrentFile(zip);
        if (!ok) {
            unzClose(zip);
            throw pasangan::Gagal(std::string("the part ") + part + " cannot be parsed");
        }
    }
    unzClose(zip);
}

// The floor of reading the .xls file: its bytes.
void bacaBerkas(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw pasangan::Gagal("the .xls file cannot be read");
    benchmark::DoNotOptimize(f.readAll());
}

// The rows the bare inserts write: the sheet as read once, before any timing.
platform::WorkbookReader::Table g_baris;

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
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK) {
            const std::string why = std::string("bare prepare failed: ") + sqlite3_errmsg(m_db);
            sqlite3_close_v2(m_db);
            throw pasangan::Gagal(why);
        }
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
            if (sqlite3_step(m_stmt) != SQLITE_DONE)
                throw pasangan::Gagal(std::string("bare insert failed: ") + sqlite3_errmsg(m_db));
            sqlite3_reset(m_stmt);
        }
        if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw pasangan::Gagal(std::string("bare commit failed: ") + sqlite3_errmsg(m_db));
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

class BareServer : public BareInsert
{
public:
    explicit BareServer(MYSQL* db) : m_db(db), m_stmt(bare::prepare(db, insertSql())) {}
    ~BareServer() override
    {
        mysql_stmt_close(m_stmt);
        mysql_close(m_db);
    }
    void run(const platform::WorkbookReader::Table& table) override
    {
        bare::check(mysql_query(m_db, "START TRANSACTION") == 0, m_db, "begin");
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            std::vector<QByteArray> values(81);
            for (int c = 0; c < 81; ++c)
                values[std::size_t(c)] = table.rows.view(r, c).toUtf8();
            bare::TextParams params(std::move(values));
            bare::execute(m_stmt, params);
        }
        bare::check(mysql_commit(m_db) == 0, m_db, "commit");
    }

private:
    MYSQL* m_db;
    MYSQL_STMT* m_stmt;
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
QString g_bukuXls;
std::vector<Mesin> g_mesin;

const std::string kImpor = "import, 10,000";

// The engines the run can reach; an engine whose register cannot be made fails its pair.
void siapkanMesin()
{
    if (const QString path = QDir(g_dir->path()).filePath(QStringLiteral("bench.mdb"));
        db::ConnectionPtr c = db::createEmbedded(path, kKunci)) {
        c->begin();
        core::kirimPerintah(c, core::perintahBuatTabel(c->engine()));
        core::kirimPerintah(c, core::perintahTambahKolom(c->engine()));
        c->commit();
        // A fresh connection, as the page's load opens one.
        c = db::openEmbedded(path, kKunci);
        try {
            g_mesin.push_back({"embedded", c, std::make_unique<BareEmbedded>(path), QString()});
        } catch (const pasangan::Gagal& e) {
            pasangan::gagal(kImpor, "embedded", e.what());
        }
    } else {
        pasangan::gagal(kImpor, "embedded", "the register file could not be made");
    }
    if (!pasangan::adaServerUji())
        return;
    const QString name = QStringLiteral("bench_import_%1").arg(QCoreApplication::applicationPid());
    db::ConnectionPtr admin = db::openServer(pasangan::alamatServerUji(QString()));
    if (!admin || !admin->execute(QStringLiteral("CREATE DATABASE %1").arg(name)).ok()) {
        pasangan::gagal(kImpor, "server", "the test server cannot be reached");
        return;
    }
    core::kirimPerintah(db::openServer(pasangan::alamatServerUji(name)), core::perintahBuatTabel(db::Engine::Server));
    db::ConnectionPtr c = db::openServer(pasangan::alamatServerUji(name));
    MYSQL* handle = c ? bare::connect(pasangan::alamatServerUji(name)) : nullptr;
    if (!handle) {
        pasangan::gagal(kImpor, "server", "the test database cannot be reached");
        admin->execute(QStringLiteral("DROP DATABASE %1").arg(name));
        return;
    }
    try {
        g_mesin.push_back({"server", c, std::make_unique<BareServer>(handle), name});
    } catch (const pasangan::Gagal& e) {
        pasangan::gagal(kImpor, "server", e.what());
        admin->execute(QStringLiteral("DROP DATABASE %1").arg(name));
    }
}

void kosongkan(db::Connection& c)
{
    c.execute(QStringLiteral("DELETE FROM MASTERSISWA"));
}

// The page's own steps: the path given, the open step, the sheet list, the sheet chosen.
void pratinjau(importer::ui::FfImport1& page, const QString& buku)
{
    page.findChild<QLineEdit*>(QStringLiteral("txtExcelFile"))->setText(buku);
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
    // What each side stored, counted before the table is emptied for the next: every row, each time.
    bool pertama = true;
    auto periksa = [mesin, &pertama] {
        const int stored =
            mesin->connection->query(QStringLiteral("SELECT COUNT(*) FROM MASTERSISWA")).rows[0][0].text().toInt();
        if (!pertama && stored != kSiswa)
            throw pasangan::Gagal("a side stored " + std::to_string(stored) + " of the " + std::to_string(kSiswa) +
                                  " students");
        pertama = false;
        kosongkan(*mesin->connection);
    };
    pasangan::ukur(
        state, kImpor, mesin->nama, 1.5,
        [mesin] {
            lantaiXlsx(g_buku);
            mesin->bare->run(g_baris);
        },
        [&page] {
            pratinjau(page, g_buku);
            page.IMPORT();
        },
        periksa);
    try {
        periksa();
    } catch (const pasangan::Gagal& e) {
        pasangan::gagal(state, kImpor, mesin->nama, e.what());
    }
    platform::MessageBox::setService(nullptr);
}

void BM_Pratinjau(benchmark::State& state, bool xls)
{
    core::KoneksiDatabase() = g_mesin.empty() ? db::notOpenConnection() : g_mesin.front().connection;
    importer::ui::FfImport1 page;
    page.show();
    const QString buku = xls ? g_bukuXls : g_buku;
    pasangan::ukur(
        state, xls ? "preview .xls, 10,000" : "preview .xlsx, 10,000", pasangan::tanpaMesin, xls ? 0 : 2.5,
        [xls, &buku] {
            if (xls)
                bacaBerkas(buku);
            else
                lantaiXlsx(buku);
        },
        [&page, &buku] {
            pratinjau(page, buku);
            if (page.model()->rowCount() != kSiswa)
                throw pasangan::Gagal("the preview shows " + std::to_string(page.model()->rowCount()) + " rows");
        });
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
        pratinjau(*page, g_buku);
        return page->model()->rowCount();
    });
    delete page;
    return 0;
}

void BM_MemoriPratinjau(benchmark::State& state)
{
    pasangan::memoriAnak(state, "preview of 10,000, peak above the empty page", pasangan::tanpaMesin, g_buku, kSiswa,
                         300);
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
    g_bukuXls = QDir(g_dir->path()).filePath(QStringLiteral("siswa.xls"));
    tulisXls(g_bukuXls);
    {
        platform::WorkbookReader reader;
        if (!reader.open(g_buku) || !reader.readSheet(QStringLiteral("Sheet1"), g_baris) ||
            g_baris.rows.size() != std::size_t(kSiswa)) {
            std::fprintf(stderr, "The workbook cannot be read: %s\n", qPrintable(reader.errorString()));
            return 1;
        }
    }
    siapkanMesin();

    for (Mesin& m : g_mesin)
        benchmark::RegisterBenchmark(("BM_Impor/" + m.nama).c_str(), BM_Impor, &m)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(10.0);
    benchmark::RegisterBenchmark("BM_Pratinjau/xlsx", BM_Pratinjau, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(5.0);
    benchmark::RegisterBenchmark("BM_Pratinjau/xls", BM_Pratinjau, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(5.0);
    benchmark::RegisterBenchmark("BM_MemoriPratinjau", BM_MemoriPratinjau)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();

    const int code = pasangan::cetak();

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
    return code;
}
