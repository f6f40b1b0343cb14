/*
 * Checks the student-sheet export: the header texts, a filtered export read back cell by cell
 * together with its file and folder permissions and styles, a 2100-row export, and exports that
 * find no rows. initTestCase builds one database. Each test then gets a fresh sandbox holding its
 * own copy, and init points the spreadsheet writer's output folder into that sandbox. A
 * RecordingDocumentOpener created before an export records every path the export hands on to be
 * opened.
 */
#include "platform/SpreadsheetWriter.h"
#include "platform/WorkbookReader.h"
#include "platform/db/EmbeddedDatabase.h"
#include "students/LembarSiswa.h"
#include "students/RecordSiswa.h"
#include "support/DocumentDoubles.h"
#include "support/Doubles.h"
#include "support/Fixtures.h"
#include "support/XlsxParts.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace students;
using namespace Qt::Literals::StringLiterals;

namespace {

// Every cell of the sheet is a string: no formula, no number, no other type.
void semuaSel(const QByteArray& sheet, const QString& jenis)
{
    // Matches each cell's opening tag with all its attributes, so the type attribute can be
    // checked cell by cell.
    const QRegularExpression cell(u"<c [^>]*>"_s);
    int count = 0;
    for (const auto& m : cell.globalMatch(QString::fromUtf8(sheet))) {
        QVERIFY2(m.captured(0).contains(u" t=\""_s + jenis + u'"'), qPrintable(m.captured(0)));
        ++count;
    }
    // Without this, a sheet with no cells would pass every check above.
    QVERIFY(count > 0);
    QVERIFY(!sheet.contains("<f>"));
}

} // namespace

class TestLembarSiswa : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(testing::makeDatabase(m_template.filePath(u"s.mdb"_s), u"k"_s, true)); }
    void init()
    {
        m_env = std::make_unique<testing::SandboxEnvironment>();
        // A copy per test keeps one test's inserted rows out of the next.
        QVERIFY(QFile::copy(m_template.filePath(u"s.mdb"_s), m_env->path(u"s.mdb"_s)));
        m_db = db::openEmbedded(m_env->path(u"s.mdb"_s), u"k"_s);
        QVERIFY(m_db);
        m_db->execute(u"PRAGMA synchronous = OFF"_s);
        platform::SpreadsheetWriter::setOutputFolder(m_env->path(u"ekspor"_s));
    }
    void cleanup()
    {
        // The folder is cleared before the sandbox goes, so nothing later writes into a removed
        // folder. The connection is released before the sandbox that holds its file.
        platform::SpreadsheetWriter::setOutputFolder(QString());
        m_db.reset();
        m_env.reset();
    }

    void header();
    void eksporFilterDibacaKembali();
    void lembarBesarDitulisLangsungKeDisk();
    void tanpaBarisHanyaHeader();

private:
    QTemporaryDir m_template;
    std::unique_ptr<testing::SandboxEnvironment> m_env;
    db::ConnectionPtr m_db;
};

void TestLembarSiswa::header()
{
    const QStringList h = headerLembarSiswa();
    // There are 81 texts, all as namaKolomSiswa gives them except the third, which reads STATUS.
    QCOMPARE(h.size(), 81);
    QCOMPARE(h.at(2), u"STATUS"_s);
    QStringList kolom = namaKolomSiswa();
    kolom[2] = u"STATUS"_s;
    QCOMPARE(h, kolom);
    // The same 81 texts as written out by hand, the third in capitals.
    QStringList tertulis = testing::studentColumnsWrittenOut();
    tertulis[2] = u"STATUS"_s;
    QCOMPARE(h, tertulis);
}

void TestLembarSiswa::eksporFilterDibacaKembali()
{
    const QStringList kolom = namaKolomSiswa();
    // Every column filled with its own text, so any shift of a column shows.
    auto tambah = [&](const QString& nis, const QString& status, const QHash<QString, QString>& khusus) {
        db::Params p;
        QStringList tanda;
        for (const QString& k : kolom) {
            tanda << u"?"_s;
            p.push_back(k == u"NIS"_s        ? db::Value(nis)
                        : k == u"Status"_s   ? db::Value(status)
                        : khusus.contains(k) ? (khusus.value(k).isNull() ? db::Value() : db::Value(khusus.value(k)))
                                             : db::Value(nis + u'.' + k));
        }
        QVERIFY(m_db->execute(u"INSERT INTO MASTERSISWA VALUES (%1)"_s.arg(tanda.join(u',')), p).ok());
    };
    // These are values a sheet could change: leading zeros, a formula, blanks around a name, a
    // date, a number, a line break, an empty text and a NULL. Each is expected back exactly, with
    // NULL read back as empty.
    const QHash<QString, QString> khusus{{u"NISN"_s, u"0012"_s},
                                         {u"A_NamaLengkap"_s, u"=1+1"_s},
                                         {u"A_NamaPanggilan"_s, u" Ani "_s},
                                         {u"A_LahirTanggal"_s, u"1/31/2010"_s},
                                         {u"A_AnakKe"_s, u"3"_s},
                                         {u"B_Alamat"_s, u"Jl. Mawar\nNo. 1"_s},
                                         {u"C_Penyakit"_s, u""_s},
                                         {u"E_LahirTanggal"_s, QString()}};
    // Of these four rows the filter keeps 002 and 001. Status matches without regard to case,
    // PINDAH is dropped, and the row with an empty NIS is left out.
    tambah(u"002"_s, u"AKTIF"_s, khusus);
    tambah(u"001"_s, u"aktif"_s, {});
    tambah(u"003"_s, u"PINDAH"_s, {});
    tambah(u""_s, u"AKTIF"_s, {});

    testing::RecordingDocumentOpener opener;
    const QString path = EksporLembarSiswa(*m_db, FilterSiswa{u"AKTIF"_s, u"X"_s});
    QCOMPARE(opener.opened, QStringList{path});

    // A new file of its owner's only, under a name no one can guess, in a private folder.
    const QFileInfo file(path);
    QVERIFY(file.fileName().startsWith(u"LembarSiswa-"_s) && file.fileName().endsWith(u".xlsx"_s));
    // Only read and write for the owner may be set; the mask keeps every permission bit Qt
    // reports.
    QCOMPARE(file.permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    const QFileInfo folder(file.absolutePath());
    // The folder must have no group or other bits.
    QCOMPARE(folder.permissions() & 0x0077, QFileDevice::Permissions());
    // A second export with the same filter gets a new file rather than overwriting the first.
    QVERIFY(EksporLembarSiswa(*m_db, FilterSiswa{u"AKTIF"_s, u"X"_s}) != path);

    platform::WorkbookReader reader;
    QVERIFY2(reader.open(path), qPrintable(reader.errorString()));
    QCOMPARE(reader.sheetNames(), QStringList{u"Sheet1"_s});
    platform::WorkbookReader::Table table;
    QVERIFY(reader.readSheet(u"Sheet1"_s, table));
    QCOMPARE(table.columns, headerLembarSiswa());
    QCOMPARE(int(table.rows.size()), 2);
    // 001 comes first though it was inserted second, so rows are ordered by NIS.
    QCOMPARE(table.rows[0].at(0), u"001"_s);
    for (int c = 0; c < kolom.size(); ++c) {
        const QString k = kolom.at(c);
        // Row 1 is 002. Every column holds its own text, so a column written in the wrong place
        // fails here.
        QString expected = k == u"NIS"_s ? u"002"_s : k == u"Status"_s ? u"AKTIF"_s : u"002."_s + k;
        if (khusus.contains(k))
            expected = khusus.value(k);
        QCOMPARE(table.rows[1].at(c), expected);
    }

    const QByteArray sheet = testing::xlsxEntry(path, "xl/worksheets/sheet1.xml");
    // Every cell is a shared string, which keeps 0012, =1+1 and the date as text.
    semuaSel(sheet, u"s"_s);
    const QByteArray styles = testing::xlsxEntry(path, "xl/styles.xml");
    // The styles part must hold a bold font and the given colour.
    QVERIFY(styles.contains("<b/>"));
    QVERIFY(styles.contains("FF0000FF"));
    // Widths from the contents: the longest value's column is the widest.
    const QRegularExpression col(u"<col min=\"(\\d+)\" max=\"\\d+\" width=\"([\\d.]+)\""_s);
    QHash<int, double> widths;
    for (const auto& m : col.globalMatch(QString::fromUtf8(sheet)))
        widths.insert(m.captured(1).toInt(), m.captured(2).toDouble());
    QCOMPARE(widths.size(), 81);
    QVERIFY(widths.value(1) < widths.value(32)); // "NIS" against "D_DiterimaDiSekolahIniDiTingkat"
}

void TestLembarSiswa::lembarBesarDitulisLangsungKeDisk()
{
    // One transaction around all 2100 inserts keeps the fill fast.
    db::Transaction t(*m_db);
    for (int i = 0; i < 2100; ++i) {
        // NIS is padded to five digits, so 7 becomes 00007 and text order matches insertion order.
        // J_Penghasilan gets p plus the number.
        QVERIFY(m_db->execute(u"INSERT INTO MASTERSISWA (NIS, Status, J_Penghasilan) VALUES (?, 'AKTIF', ?)"_s,
                              {db::Value(u"%1"_s.arg(i, 5, 10, QLatin1Char('0'))), db::Value(u"p%1"_s.arg(i))})
                    .ok());
    }
    QVERIFY(t.commit().ok());
    testing::RecordingDocumentOpener opener;
    const QString path = EksporLembarSiswa(*m_db, FilterSiswa());
    const QByteArray sheet = testing::xlsxEntry(path, "xl/worksheets/sheet1.xml");
    // For this many rows every cell is expected as an inline string, written with its row rather
    // than gathered into a shared table.
    semuaSel(sheet, u"inlineStr"_s);
    platform::WorkbookReader reader;
    platform::WorkbookReader::Table table;
    QVERIFY(reader.open(path) && reader.readSheet(u"Sheet1"_s, table));
    QCOMPARE(int(table.rows.size()), 2100);
    QCOMPARE(table.rows.front().at(0), u"00000"_s);
    QCOMPARE(table.rows.back().at(0), u"02099"_s);
    // Column 80, the last, is J_Penghasilan. Column 1 was never set and reads back empty.
    QCOMPARE(table.rows.back().at(80), u"p2099"_s);
    QCOMPARE(table.rows.back().at(1), QString());
}

void TestLembarSiswa::tanpaBarisHanyaHeader()
{
    testing::RecordingDocumentOpener opener;
    // Runs once with the open database, which has no LULUS rows, and once with a connection that
    // is not open. Both must still produce a header-only file that gets opened.
    for (const db::ConnectionPtr& c : {m_db, db::notOpenConnection()}) {
        const QString path = EksporLembarSiswa(*c, FilterSiswa{u"LULUS"_s, u"X2"_s});
        platform::WorkbookReader reader;
        platform::WorkbookReader::Table table;
        QVERIFY(reader.open(path) && reader.readSheet(u"Sheet1"_s, table));
        QCOMPARE(table.columns, headerLembarSiswa());
        QCOMPARE(int(table.rows.size()), 0);
    }
    // Each of the two exports hands its file on to be opened.
    QCOMPARE(opener.opened.size(), 2);
}

QTEST_GUILESS_MAIN(TestLembarSiswa)
#include "tst_lembarsiswa.moc"
