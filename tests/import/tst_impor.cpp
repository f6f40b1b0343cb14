#include "catalogue/ProfilSiswa.h"
#include "catalogue/WaktuCatatan.h"
#include "import/ImporSiswa.h"
#include "import/ImportXLS.h"
#include "import/ModelPratinjau.h"
#include "import/TemplateImpor.h"
#include "platform/MessageBox.h"
#include "platform/SpreadsheetWriter.h"
#include "platform/WorkbookReader.h"
#include "platform/workbook/SheetBuilder.h"
#include "students/LembarSiswa.h"
#include "students/RecordSiswa.h"
#include "support/BukuSel.h"
#include "support/ConnectionOnBusy.h"
#include "support/DocumentDoubles.h"
#include "support/Doubles.h"
#include "support/RegisterDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <minizip/unzip.h>

using namespace importer;
using namespace Qt::Literals::StringLiterals;

namespace {

// A sheet as rows of texts, the first row naming the columns; made into the
// reader's table without a file.
platform::WorkbookReader::Table tabel(const QList<QStringList>& rows)
{
    platform::workbook::SheetBuilder builder;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            builder.add(r, c, rows[r][c]);
    platform::WorkbookReader::Table t;
    builder.build(t);
    return t;
}

QStringList fieldsOf(const ModelPratinjau& m, int row, const QStringList& names)
{
    QStringList out;
    const QStringList all = students::namaKolomSiswa();
    for (const QString& n : names)
        out << m.subItem(row, int(all.indexOf(n)) + 1);
    return out;
}

// The cells as a workbook file of that kind, opened for the import.
bool bukaBuku(const QString& path, const QString& jenis, const std::vector<testing::WorkbookCell>& cells)
{
    return testing::writeCells(path, jenis, cells) && BukaFileExcel(path) == 0;
}

QByteArray entry(const QString& path, const char* name)
{
    QByteArray out;
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (zip && unzLocateFile(zip, name, 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[4096];
        int n;
        while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            out.append(buffer, n);
        unzCloseCurrentFile(zip);
    }
    if (zip)
        unzClose(zip);
    return out;
}

} // namespace

class TestImpor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { testing::addEngineRows(); }
    void init();
    void cleanup();

    void templateBolakBalik();
    void pratinjauMencariKolomDenganNama();
    void pratinjauDariBukuProgramLain_data();
    void pratinjauDariBukuProgramLain();
    void tanggalDanJamDariBuku_data() { testing::addWorkbookKindRows(); }
    void tanggalDanJamDariBuku();
    void imporTabel();
    void imporKosongDanTanpaKolomNis();
    void judulLaporan_data();
    void judulLaporan();
    void laporanDipotong_data();
    void laporanDipotong();
    void laporanMemakaiNomorBarisSheet_data();
    void laporanMemakaiNomorBarisSheet();
    void sibukDiulangLaluDilaporkan();
    void sibukSekaliLaluTersimpanSekali();
    void tabelTidakBisaDitulis();

private:
    // The NIS, name and birth date of every stored student, by NIS; NULL shows as "<null>".
    QStringList tersimpan(const QString& kolom = u"A_NamaLengkap"_s) const
    {
        QStringList out;
        const db::Result r = m_db->query(u"SELECT NIS, %1 FROM MASTERSISWA ORDER BY NIS"_s.arg(kolom));
        for (const db::Row& row : r.rows)
            out << row[0].text() + u'=' + (row[1].isNull() ? u"<null>"_s : row[1].text());
        return out;
    }

    std::unique_ptr<testing::SandboxEnvironment> m_env;
    std::unique_ptr<testing::RegisterDatabase> m_register;
    db::ConnectionPtr m_db;
};

void TestImpor::init()
{
    m_env = std::make_unique<testing::SandboxEnvironment>();
    m_register = testing::RegisterDatabase::forCurrentEngine(m_env->path(QString()));
    SKIP_UNLESS_READY(*m_register);
    m_db = m_register->connection();
    platform::SpreadsheetWriter::setOutputFolder(m_env->path(u"ekspor"_s));
}

void TestImpor::cleanup()
{
    platform::SpreadsheetWriter::setOutputFolder(QString());
    m_db.reset();
    m_register.reset();
    m_env.reset();
}

void TestImpor::templateBolakBalik()
{
    if (testing::currentEngine() != db::Engine::Embedded)
        QSKIP("The template touches no database");
    testing::RecordingDocumentOpener opener;
    const QString path = buatTemplate();
    QCOMPARE(opener.opened, QStringList{path});
    QVERIFY(QFileInfo(path).fileName().startsWith(u"TemplateSiswa-"_s));
    QVERIFY(buatTemplate() != path); // each click a new workbook

    // Read back as the import reads it: the 81 names, each field found under its own.
    QCOMPARE(BukaFileExcel(path), 0);
    QCOMPARE(KoneksiExcel().sheetNames(), QStringList{u"Sheet1"_s});
    platform::WorkbookReader::Table t;
    QVERIFY(AmbilDataExcel(u"Sheet1"_s, t));
    QCOMPARE(t.columns, students::headerLembarSiswa());
    QCOMPARE(int(t.columns.size()), 81);
    QCOMPARE(t.columns.at(2), u"STATUS"_s);
    QCOMPARE(t.columns.last(), u"J_Penghasilan"_s);
    QVERIFY(t.rows.empty());
    ModelPratinjau model;
    model.isi(std::move(t));
    for (int k = 0; k < ModelPratinjau::JumlahField; ++k)
        QCOMPARE(model.kolomSheet(k), k);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), u"STATUS"_s);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), u"NO"_s);
    // Bold and blue, as the student sheet's header.
    const QByteArray styles = entry(path, "xl/styles.xml");
    QVERIFY(styles.contains("<b/>") && styles.contains("FF0000FF"));
    QVERIFY(!entry(path, "xl/worksheets/sheet1.xml").contains("<row r=\"2\""));
}

void TestImpor::pratinjauMencariKolomDenganNama()
{
    if (testing::currentEngine() != db::Engine::Embedded)
        QSKIP("The preview touches no database");
    // Another order, other letter case, a column the record lacks, a name given
    // twice (the first counts), missing fields, an empty row, rows running on.
    ModelPratinjau model;
    model.isi(tabel({
        {u"a_namalengkap"_s, u"Lain"_s, u"nis"_s, u"status"_s, u"NIS"_s, u"X"_s},
        {u" Ani "_s, u"x"_s, u"0012"_s, u"aktif"_s, u"kedua"_s, u"X1"_s},
        {},
        {u""_s, u""_s, u"0014"_s},
    }));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 82);
    const QStringList names{u"NIS"_s, u"Status"_s, u"X"_s, u"A_NamaLengkap"_s, u"NISN"_s};
    QCOMPARE(fieldsOf(model, 0, names), (QStringList{u"0012"_s, u"aktif"_s, u"X1"_s, u" Ani "_s, u""_s}));
    QCOMPARE(fieldsOf(model, 1, names), QStringList(QList<QString>(5)));
    QCOMPARE(fieldsOf(model, 2, names), (QStringList{u"0014"_s, u""_s, u""_s, u""_s, u""_s}));
    QCOMPARE(model.data(model.index(2, 0)).toString(), u"3"_s);
    QCOMPARE(model.kolomSheet(1), -1); // NISN is not in the sheet
    QCOMPARE(ModelPratinjau::lebarKolom(0), 0);
    QCOMPARE(ModelPratinjau::lebarKolom(81), 1500);

    // A new fill replaces every row.
    model.isi(tabel({{u"NIS"_s}, {u"9"_s}}));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.subItem(0, 1), u"9"_s);
    model.kosongkan();
    QCOMPARE(model.rowCount(), 0);
}

void TestImpor::pratinjauDariBukuProgramLain_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << u"siswa.xlsx"_s;
    QTest::newRow("xls") << u"siswa.xls"_s;
}

void TestImpor::pratinjauDariBukuProgramLain()
{
    // Saved by a spreadsheet program: columns in another order, "status" in small
    // letters, a birth date as a date, a number, blanks around values.
    QFETCH(QString, file);
    QCOMPARE(BukaFileExcel(qEnvironmentVariable("REGISTER_SOURCE_DIR") + u"/tests/import/data/"_s + file), 0);
    QCOMPARE(KoneksiExcel().sheetNames(), (QStringList{u"DataSiswa"_s, u"Catatan"_s}));
    platform::WorkbookReader::Table t;
    QVERIFY(AmbilDataExcel(u"DataSiswa"_s, t));
    ModelPratinjau model;
    model.isi(std::move(t));
    QCOMPARE(model.rowCount(), 3);

    const HasilImpor hasil = imporSiswa(*m_db, model);
    QCOMPARE(hasil.status, HasilImpor::Selesai);
    QCOMPARE(hasil.tersimpan, 3);
    QCOMPARE(tersimpan(), (QStringList{u"0012=Ani Lestari"_s, u"0013=Budi"_s, u"0014=Cici"_s}));
    QCOMPARE(tersimpan(u"Status"_s), (QStringList{u"0012=AKTIF"_s, u"0013=aktif"_s, u"0014=LULUS"_s}));
    QCOMPARE(tersimpan(u"A_LahirTanggal"_s), (QStringList{u"0012=3/5/2008"_s, u"0013=12/31/2008"_s, u"0014="_s}));
    QCOMPARE(tersimpan(u"NISN"_s), (QStringList{u"0012=0098765432"_s, u"0013=98765433"_s, u"0014="_s}));
    QCOMPARE(tersimpan(u"B_Alamat"_s), (QStringList{u"0012=Jl. Mawar 1"_s, u"0013="_s, u"0014=Jl. Melati"_s}));
    QCOMPARE(tersimpan(u"C_Penyakit"_s), (QStringList{u"0012="_s, u"0013="_s, u"0014="_s}));

    // The same file again changes nothing.
    const HasilImpor lagi = imporSiswa(*m_db, model);
    QCOMPARE(lagi.status, HasilImpor::Selesai);
    QCOMPARE(lagi.tersimpan, 0);
    QCOMPARE(int(lagi.ditolak.size()), 3);
    QCOMPARE(laporanImpor(lagi).text, u"Import gagal, tidak ada data yang disimpan\n\n"
                                      u"0 siswa tersimpan, 3 baris tidak diimport:\n"
                                      u"Baris 2: NIS sudah ada di database\nBaris 3: NIS sudah ada di database\n"
                                      u"Baris 4: NIS sudah ada di database"_s);
    QCOMPARE(tersimpan(), (QStringList{u"0012=Ani Lestari"_s, u"0013=Budi"_s, u"0014=Cici"_s}));
}

void TestImpor::tanggalDanJamDariBuku()
{
    // A class list from another school system, its dates formatted as date and
    // time: previewed and stored as the date alone where the time is midnight,
    // with the time where there is one, in every column.
    QFETCH(QString, kind);
    using testing::numberCell;
    using testing::textCell;
    const QStringList kolom{u"NIS"_s, u"A_LahirTempat"_s, u"A_LahirTanggal"_s, u"E_LahirTanggal"_s,
                            u"I_MeninggalkanSekolahTanggal"_s};
    std::vector<testing::WorkbookCell> cells;
    for (int c = 0; c < kolom.size(); ++c)
        cells.push_back(textCell(0, c, kolom.at(c)));
    const QByteArray tanggalJam = "m/d/yyyy h:mm:ss AM/PM";
    cells.insert(cells.end(),
                 {textCell(1, 0, u"0012"_s), textCell(1, 1, u"Yogyakarta"_s), numberCell(1, 2, 39907.0, tanggalJam),
                  numberCell(1, 3, 25000.0, 22), numberCell(1, 4, 41000.3125, "dd/mm/yyyy")});
    cells.insert(cells.end(), {textCell(2, 0, u"0013"_s), numberCell(2, 2, 39907.5, tanggalJam)});
    QVERIFY(bukaBuku(m_env->path(u"kelas."_s + kind), kind, cells));
    platform::WorkbookReader::Table t;
    QVERIFY(AmbilDataExcel(u"Data"_s, t));
    ModelPratinjau model;
    model.isi(std::move(t));
    QCOMPARE(fieldsOf(model, 0, kolom),
             (QStringList{u"0012"_s, u"Yogyakarta"_s, u"4/4/2009"_s, u"6/11/1968"_s, u"4/1/2012 7:30:00 AM"_s}));
    QCOMPARE(fieldsOf(model, 1, kolom), (QStringList{u"0013"_s, u""_s, u"4/4/2009 12:00:00 PM"_s, u""_s, u""_s}));

    QCOMPARE(imporSiswa(*m_db, model).tersimpan, 2);
    QCOMPARE(tersimpan(u"A_LahirTanggal"_s), (QStringList{u"0012=4/4/2009"_s, u"0013=4/4/2009 12:00:00 PM"_s}));
    QCOMPARE(tersimpan(u"E_LahirTanggal"_s), (QStringList{u"0012=6/11/1968"_s, u"0013="_s}));
    QCOMPARE(tersimpan(u"I_MeninggalkanSekolahTanggal"_s), (QStringList{u"0012=4/1/2012 7:30:00 AM"_s, u"0013="_s}));
    // The profile reads each stored birth date as a date, with a time or without.
    QCOMPARE(catalogue::tempatTanggalLahir(u"Yogyakarta"_s, u"4/4/2009"_s), u"Yogyakarta, 04-Apr-2009"_s);
    QCOMPARE(catalogue::tempatTanggalLahir(u"Sleman"_s, u"4/4/2009 12:00:00 PM"_s), u"Sleman, 04-Apr-2009"_s);
}

void TestImpor::imporTabel()
{
    QVERIFY(
        m_db->execute(u"INSERT INTO MASTERSISWA (NIS, A_NamaLengkap, Status) VALUES ('0099', 'Lama', 'LULUS')"_s).ok());
    const QString panjang(251, u'x');
    ModelPratinjau model;
    model.isi(tabel({
        {u"NIS"_s, u"a_NAMALENGKAP"_s, u"STATUS"_s, u"B_Alamat"_s, u"J_Penghasilan"_s},
        {u"  0012  "_s, u"Ani"_s, u"aktif"_s, u"   "_s, u"\tJl. A\t"_s}, // stored, trimmed of blanks only
        {u"0099"_s, u"Baru"_s, u"AKTIF"_s},                              // stored already
        {u"0012"_s, u"Ani lagi"_s},                                      // earlier in the sheet
        {u"abc"_s, u"Abc"_s},                                            // stored
        {u"ABC"_s, u"Abc besar"_s},                                      // the same key in other letters
        {u"   "_s, u"Tanpa NIS"_s},                                      // no NIS
        {u"0100"_s, panjang},                                            // a value too long
        {u"0101"_s, QString(250, u'y')},                                 // exactly as long as a column holds
        {},                                                              // an empty row: skipped
        {u"  "_s, u""_s, u" "_s},                                        // blanks only: skipped too
        {u"0102"_s, u"Terakhir"_s, u"PINDAH"_s},
    }));
    const HasilImpor hasil = imporSiswa(*m_db, model);
    QCOMPARE(hasil.status, HasilImpor::Selesai);
    QCOMPARE(hasil.tersimpan, 4);
    // Every refused row named by its row in the sheet (the header is row 1), with its reason.
    const platform::MessageBox::Request laporan = laporanImpor(hasil);
    QCOMPARE(laporan.text, u"Imported    \n"
                           u"\n"
                           u"4 siswa tersimpan, 5 baris tidak diimport:\n"
                           u"Baris 3: NIS sudah ada di database\n"
                           u"Baris 4: NIS sama dengan baris 2\n"
                           u"Baris 6: NIS sama dengan baris 5\n"
                           u"Baris 7: NIS kosong\n"
                           u"Baris 8: isian a_NAMALENGKAP lebih dari 250 karakter"_s);
    QCOMPARE(laporan.title, u"Status Import"_s);
    QCOMPARE(laporan.icon, platform::MessageBox::Warning);
    QCOMPARE(laporan.buttons, platform::MessageBox::Buttons(platform::MessageBox::Ok));
    QCOMPARE(tersimpan(), (QStringList{u"0012=Ani"_s, u"0099=Lama"_s, u"0101="_s + QString(250, u'y'),
                                       u"0102=Terakhir"_s, u"abc=Abc"_s}));
    // The stored student kept all its values; blanks-only is empty text, not NULL; tabs stay.
    QCOMPARE(tersimpan(u"Status"_s),
             (QStringList{u"0012=aktif"_s, u"0099=LULUS"_s, u"0101="_s, u"0102=PINDAH"_s, u"abc="_s}));
    QCOMPARE(tersimpan(u"B_Alamat"_s), (QStringList{u"0012="_s, u"0099=<null>"_s, u"0101="_s, u"0102="_s, u"abc="_s}));
    QCOMPARE(tersimpan(u"J_Penghasilan"_s).first(), u"0012=\tJl. A\t"_s);
}

void TestImpor::imporKosongDanTanpaKolomNis()
{
    // No sheet chosen, a header alone, rows of blanks only: nothing to import, and it says so.
    ModelPratinjau model;
    for (const QList<QStringList>& sheet :
         {QList<QStringList>{}, {{u"NIS"_s, u"A_NamaLengkap"_s}}, {{u"NIS"_s}, {u" "_s}, {}, {u""_s, u"   "_s}}}) {
        model.isi(tabel(sheet));
        const HasilImpor hasil = imporSiswa(*m_db, model);
        QCOMPARE(hasil.status, HasilImpor::TidakAdaData);
        QCOMPARE(hasil.tersimpan + int(hasil.ditolak.size()), 0);
        const platform::MessageBox::Request laporan = laporanImpor(hasil);
        QCOMPARE(laporan.text, u"Tidak ada data siswa di sheet ini, tidak ada data yang disimpan"_s);
        QCOMPARE(laporan.title, u"Status Import"_s);
        QCOMPARE(laporan.icon, platform::MessageBox::Information);
    }
    // A sheet without a NIS column: every row is refused.
    model.isi(tabel({{u"A_NamaLengkap"_s}, {u"Ani"_s}, {u"Budi"_s}}));
    const HasilImpor hasil = imporSiswa(*m_db, model);
    QCOMPARE(hasil.status, HasilImpor::Selesai);
    QCOMPARE(laporanImpor(hasil).text,
             u"Import gagal, tidak ada data yang disimpan\n\n0 siswa tersimpan, 2 baris tidak diimport:\n"
             u"Baris 2: NIS kosong\nBaris 3: NIS kosong"_s);
    QVERIFY(tersimpan().isEmpty());
}

void TestImpor::judulLaporan_data()
{
    QTest::addColumn<QList<QStringList>>("sheet"); // its first row names the columns
    QTest::addColumn<QString>("laporan");
    const QStringList kepala{u"NIS"_s, u"A_NamaLengkap"_s};
    // 0012 and 0013 are in the register before each run.
    QTest::newRow("every row already in the register")
        << QList<QStringList>{kepala, {u"0012"_s, u"Ani"_s}, {u"0013"_s, u"Budi"_s}}
        << u"Import gagal, tidak ada data yang disimpan\n\n0 siswa tersimpan, 2 baris tidak diimport:\n"
           u"Baris 2: NIS sudah ada di database\nBaris 3: NIS sudah ada di database"_s;
    QTest::newRow("one row, its NIS empty")
        << QList<QStringList>{kepala, {u""_s, u"Ani"_s}}
        << u"Import gagal, tidak ada data yang disimpan\n\n0 siswa tersimpan, 1 baris tidak diimport:\n"
           u"Baris 2: NIS kosong"_s;
    QTest::newRow("one row stored, the others refused")
        << QList<QStringList>{kepala, {u"0012"_s, u"Ani"_s}, {u"0014"_s, u"Cici"_s}, {u" "_s, u"Dodi"_s}}
        << u"Imported    \n\n1 siswa tersimpan, 2 baris tidak diimport:\n"
           u"Baris 2: NIS sudah ada di database\nBaris 4: NIS kosong"_s;
}

// A report that stored nothing does not say that it imported; the refused rows
// and their reasons stand below its headline either way.
void TestImpor::judulLaporan()
{
    QFETCH(QList<QStringList>, sheet);
    QFETCH(QString, laporan);
    QVERIFY(m_db->execute(u"INSERT INTO MASTERSISWA (NIS, A_NamaLengkap) VALUES ('0012', 'Lama'), ('0013', 'Lama')"_s)
                .ok());
    ModelPratinjau model;
    model.isi(tabel(sheet));
    const HasilImpor hasil = imporSiswa(*m_db, model);
    QCOMPARE(hasil.status, HasilImpor::Selesai);
    const platform::MessageBox::Request box = laporanImpor(hasil);
    QCOMPARE(box.text, laporan);
    QCOMPARE(box.title, u"Status Import"_s);
    QCOMPARE(box.icon, platform::MessageBox::Warning);
}

void TestImpor::laporanDipotong_data()
{
    QTest::addColumn<int>("ditolak");
    QTest::addColumn<QString>("akhir"); // the report's last line
    QTest::newRow("20: each named") << 20 << u"Baris 22: NIS kosong"_s;
    QTest::newRow("21: one more counted") << 21 << u"... dan 1 baris lainnya"_s;
    QTest::newRow("25") << 25 << u"... dan 5 baris lainnya"_s;
}

void TestImpor::laporanDipotong()
{
    // One student stored, then rows without a NIS: 20 of them named, the rest counted.
    QFETCH(int, ditolak);
    QFETCH(QString, akhir);
    QList<QStringList> sheet{{u"NIS"_s, u"A_NamaLengkap"_s}, {u"0001"_s, u"Ani"_s}};
    for (int i = 0; i < ditolak; ++i)
        sheet.append({QString(), u"Tanpa NIS %1"_s.arg(i)});
    ModelPratinjau model;
    model.isi(tabel(sheet));
    const HasilImpor hasil = imporSiswa(*m_db, model);
    QCOMPARE(hasil.status, HasilImpor::Selesai);
    const QStringList baris = laporanImpor(hasil).text.split(u'\n');
    QCOMPARE(baris.mid(0, 3), (QStringList{u"Imported    "_s, QString(),
                                           u"1 siswa tersimpan, %1 baris tidak diimport:"_s.arg(ditolak)}));
    QCOMPARE(baris.size(), 3 + std::min(ditolak, 20) + (ditolak > 20 ? 1 : 0));
    QCOMPARE(baris.at(3), u"Baris 3: NIS kosong"_s);
    QCOMPARE(baris.at(22), u"Baris 22: NIS kosong"_s);
    QCOMPARE(baris.last(), akhir);
}

void TestImpor::laporanMemakaiNomorBarisSheet_data()
{
    testing::addWorkbookKindRows();
    // Rows that name their number only now and then: the others follow the row before.
    QTest::newRow("xlsx, rows numbered in part") << u"xlsx sebagian"_s;
}

void TestImpor::laporanMemakaiNomorBarisSheet()
{
    // Two empty rows above the header, empty rows between the students: the report
    // names each refused row by the spreadsheet's own number.
    QFETCH(QString, kind);
    using testing::textCell;
    const QString path = m_env->path(u"baris."_s + (kind == u"xls"_s ? u"xls"_s : u"xlsx"_s));
    if (kind == u"xlsx sebagian"_s) {
        auto sel = [](const char* teks, const char* ref = nullptr) {
            return QByteArray("<c") + (ref ? QByteArray(" r=\"") + ref + "\"" : QByteArray()) +
                   " t=\"inlineStr\"><is><t>" + teks + "</t></is></c>";
        };
        const QByteArray rows = "<worksheet><sheetData><row r=\"3\">" + sel("NIS") + sel("A_NamaLengkap") +
                                "</row><row>" + sel("0001") + sel("Ani") + "</row><row r=\"6\">" +
                                sel("Tanpa NIS", "B6") + "</row><row>" + sel("0001") + sel("Ani lagi") +
                                "</row><row r=\"9\">" + sel("0002") + sel("Budi") + "</row></sheetData></worksheet>";
        QVERIFY(testing::writeSheetPackage(
            path, [rows](int i) { return i == 0 ? rows : QByteArray(); }, [](int) { return QByteArray(); }));
        QCOMPARE(BukaFileExcel(path), 0);
    } else {
        QVERIFY(bukaBuku(path, kind,
                         {textCell(2, 0, u"NIS"_s), textCell(2, 1, u"A_NamaLengkap"_s), textCell(3, 0, u"0001"_s),
                          textCell(3, 1, u"Ani"_s), textCell(5, 1, u"Tanpa NIS"_s), textCell(6, 0, u"0001"_s),
                          textCell(6, 1, u"Ani lagi"_s), textCell(8, 0, u"0002"_s), textCell(8, 1, u"Budi"_s)}));
    }
    platform::WorkbookReader::Table t;
    QVERIFY(AmbilDataExcel(u"Data"_s, t));
    ModelPratinjau model;
    model.isi(std::move(t));
    QCOMPARE(model.rowCount(), 6);
    QCOMPARE(model.data(model.index(5, 0)).toString(), u"6"_s); // the preview still counts its own rows

    const HasilImpor hasil = imporSiswa(*m_db, model);
    QCOMPARE(hasil.status, HasilImpor::Selesai);
    QCOMPARE(laporanImpor(hasil).text, u"Imported    \n\n2 siswa tersimpan, 2 baris tidak diimport:\n"
                                       u"Baris 6: NIS kosong\nBaris 7: NIS sama dengan baris 4"_s);
    QCOMPARE(tersimpan(), (QStringList{u"0001=Ani"_s, u"0002=Budi"_s}));
}

void TestImpor::sibukDiulangLaluDilaporkan()
{
    // Another workstation holds the register (a student of the same NIS not yet committed)
    // through every attempt: the whole import is tried again, then reported as busy, and
    // nothing of it is kept.
    ModelPratinjau model;
    model.isi(tabel({{u"NIS"_s}, {u"0001"_s}, {u"0002"_s}, {u"0003"_s}}));
    db::ConnectionPtr pemegang = m_register->openWaitingBriefly();
    db::ConnectionPtr c = m_register->openWaitingBriefly();
    QVERIFY(pemegang && c);
    QVERIFY(pemegang->begin().ok());
    QVERIFY(pemegang->execute(u"INSERT INTO MASTERSISWA (NIS) VALUES ('0002')"_s).ok());

    const int retries = db::busyRetries();
    HasilImpor hasil = imporSiswa(*c, model);
    QCOMPARE(hasil.status, HasilImpor::Sibuk);
    QCOMPARE(db::busyRetries(), retries + 2); // three attempts, each the whole transaction
    const platform::MessageBox::Request laporan = laporanImpor(hasil);
    QCOMPARE(laporan.text, u"Database sedang dipakai komputer lain, tidak ada data yang diubah. Silakan diulangi."_s);
    QCOMPARE(laporan.icon, platform::MessageBox::Warning);
    QVERIFY(pemegang->rollback().ok());
    QVERIFY(tersimpan().isEmpty());

    // Free again: the same import goes through.
    hasil = imporSiswa(*c, model);
    QCOMPARE(hasil.status, HasilImpor::Selesai);
    QCOMPARE(hasil.tersimpan, 3);
    QCOMPARE(laporanImpor(hasil).text, u"Imported    "_s);
}

void TestImpor::sibukSekaliLaluTersimpanSekali()
{
    // The first attempt refuses a row and writes others, then finds the register
    // busy; the other workstation is done before the second attempt. Each row is
    // stored once, and the report counts the attempt that was kept, alone.
    ModelPratinjau model;
    model.isi(tabel({{u"NIS"_s, u"A_NamaLengkap"_s},
                     {u""_s, u"Tanpa NIS"_s},
                     {u"0001"_s, u"Ani"_s},
                     {u"0002"_s, u"Budi"_s},
                     {u"0003"_s, u"Cici"_s}}));
    db::ConnectionPtr pemegang = m_register->openWaitingBriefly();
    db::ConnectionPtr c = m_register->openWaitingBriefly();
    QVERIFY(pemegang && c);
    if (testing::currentEngine() == db::Engine::Embedded) {
        // A reader of the file: the import's rows go in, its commit waits for the reader.
        QVERIFY(pemegang->execute(u"BEGIN"_s).ok());
        QVERIFY(pemegang->query(u"SELECT count(*) FROM MASTERSISWA"_s).ok());
    } else {
        // A student of the last NIS not yet committed: that row waits for it.
        QVERIFY(pemegang->begin().ok());
        QVERIFY(pemegang->execute(u"INSERT INTO MASTERSISWA (NIS) VALUES ('0003')"_s).ok());
    }
    int sibuk = 0;
    testing::ConnectionOnBusy koneksi(c, [&] {
        if (++sibuk == 1)
            pemegang->rollback();
    });

    const int retries = db::busyRetries();
    const HasilImpor hasil = imporSiswa(koneksi, model);
    QCOMPARE(sibuk, 1);
    QCOMPARE(db::busyRetries(), retries + 1);
    QCOMPARE(hasil.status, HasilImpor::Selesai);
    QCOMPARE(hasil.tersimpan, 3);
    QCOMPARE(int(hasil.ditolak.size()), 1);
    QCOMPARE(laporanImpor(hasil).text,
             u"Imported    \n\n3 siswa tersimpan, 1 baris tidak diimport:\nBaris 2: NIS kosong"_s);
    QCOMPARE(tersimpan(), (QStringList{u"0001=Ani"_s, u"0002=Budi"_s, u"0003=Cici"_s}));
}

void TestImpor::tabelTidakBisaDitulis()
{
    ModelPratinjau model;
    model.isi(tabel({{u"NIS"_s}, {u"0001"_s}, {u"0002"_s}, {u"0003"_s}, {u"0004"_s}}));
    // No connection at all.
    QCOMPARE(imporSiswa(*db::notOpenConnection(), model).status, HasilImpor::Gagal);

    // A table that stops taking rows part way: the rows written before are not kept.
    const QString pemicu =
        testing::currentEngine() == db::Engine::Embedded
            ? u"CREATE TRIGGER penuh BEFORE INSERT ON MASTERSISWA WHEN NEW.NIS = '0003' "
              u"BEGIN SELECT RAISE(ABORT, 'disk full'); END"_s
            : u"CREATE TRIGGER penuh BEFORE INSERT ON MASTERSISWA FOR EACH ROW "
              u"IF NEW.NIS = '0003' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'disk full'; END IF"_s;
    const db::Error e = m_db->execute(pemicu);
    QVERIFY2(e.ok(), qPrintable(e.message));
    const HasilImpor hasil = imporSiswa(*m_db, model);
    QCOMPARE(hasil.status, HasilImpor::Gagal);
    QVERIFY(tersimpan().isEmpty());
    QCOMPARE(laporanImpor(hasil).text, u"Import gagal, tidak ada data yang disimpan"_s);
    QCOMPARE(laporanImpor(hasil).icon, platform::MessageBox::Critical);
}

QTEST_GUILESS_MAIN(TestImpor)
#include "tst_impor.moc"
