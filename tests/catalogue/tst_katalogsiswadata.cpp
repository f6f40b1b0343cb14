/*
 * Runs the catalogue's data functions against a register database, once for each engine row that
 * addEngineRows supplies, with each test in a new sandbox. The helpers write students and notes
 * straight into MASTERSISWA and MASTERCATATAN. The tests then read them back through the
 * catalogue: the 86-row profile, note keys and their storage, the notes list with its delete
 * question, the picker's search and full list, and the two workbook exports. Workbooks go to an
 * ekspor folder in the sandbox, set in init and cleared in cleanup, and are read back from Sheet1.
 * Failing reads are shown through db::notOpenConnection().
 */
#include "catalogue/CariSiswa.h"
#include "catalogue/Catatan.h"
#include "catalogue/EksporKatalog.h"
#include "catalogue/ProfilSiswa.h"
#include "core/Koneksi.h"
#include "platform/SpreadsheetWriter.h"
#include "platform/WorkbookReader.h"
#include "students/LembarSiswa.h"
#include "students/RecordSiswa.h"
#include "support/DocumentDoubles.h"
#include "support/Doubles.h"
#include "support/RegisterDatabase.h"
#include "support/XlsxParts.h"

#include <QTest>
#include <QThread>

using namespace Qt::Literals::StringLiterals;

// The catalogue's reads and writes, on both engines: the profile, the notes, the
// picker's list and search, and the two workbooks.
class TestKatalogSiswaData : public QObject
{
    Q_OBJECT

private slots:
    // Adds one global row per database engine, so each test below runs once for every engine.
    void initTestCase_data() { testing::addEngineRows(); }
    void init();
    void cleanup();

    void profil86Baris();
    void profilTidakDitemukan();
    void profilTabelLama();
    void catatanDenganJamTetap();
    void catatanDitolak();
    void daftarCatatanTerbaruDulu();
    void cariPilih_data();
    void cariPilih();
    void cariPilihRegisterBesarTidakDihentikan();
    void isiPilihSemuaSiswa();
    void eksporProfil();
    void eksporCatatan();

private:
    // The register's connection, used by every helper and test.
    db::Connection& c() { return *m_db->connection(); }
    // Inserts one student. A null nisn is stored as SQL NULL rather than as an empty text, which
    // the NULL NISN search row relies on.
    void siswa(const QString& nis, const QString& nisn, const QString& nama, const QString& panggilan,
               const QString& status)
    {
        QVERIFY(c().execute(u"INSERT INTO MASTERSISWA (NIS, NISN, A_NamaLengkap, A_NamaPanggilan, Status) "
                            u"VALUES (?, ?, ?, ?, ?)"_s,
                            {db::Value(nis), nisn.isNull() ? db::Value() : db::Value(nisn), db::Value(nama),
                             db::Value(panggilan), db::Value(status)})
                    .ok());
    }
    // Inserts one note under the name Ani. Its Tanggal takes the first ten characters of waktu,
    // the date part.
    void catatan(const QString& kode, const QString& nis, const QString& waktu, const QString& teks)
    {
        QVERIFY(
            c().execute(u"INSERT INTO MASTERCATATAN (Kode, NIS, Tanggal, Waktu, A_NamaLengkap, Catatan) "
                        u"VALUES (?, ?, ?, ?, 'Ani', ?)"_s,
                        {db::Value(kode), db::Value(nis), db::Value(waktu.left(10)), db::Value(waktu), db::Value(teks)})
                .ok());
    }
    // Reads Sheet1 of a workbook. When the file or the sheet cannot be read, it warns and returns
    // an empty table, so the test's comparisons fail and the read does not.
    platform::WorkbookReader::Table bacaBuku(const QString& path)
    {
        platform::WorkbookReader reader;
        platform::WorkbookReader::Table t;
        if (!reader.open(path) || !reader.readSheet(u"Sheet1"_s, t))
            qWarning() << "cannot read" << path << reader.errorString();
        return t;
    }

    // Both are made in init and dropped in cleanup, the register first.
    std::unique_ptr<testing::SandboxEnvironment> m_env;
    std::unique_ptr<testing::RegisterDatabase> m_db;
};

void TestKatalogSiswaData::init()
{
    // A new sandbox for each test holds the register and the export folder.
    m_env = std::make_unique<testing::SandboxEnvironment>();
    m_db = testing::RegisterDatabase::forCurrentEngine(m_env->path(QString()));
    // The test is skipped when the current engine's database is not ready.
    SKIP_UNLESS_READY(*m_db);
    // Workbooks written during the test go to the sandbox's ekspor folder.
    platform::SpreadsheetWriter::setOutputFolder(m_env->path(u"ekspor"_s));
}

void TestKatalogSiswaData::cleanup()
{
    // The output folder is cleared. The register is then released before the sandbox, whose path
    // it was opened at.
    platform::SpreadsheetWriter::setOutputFolder(QString());
    m_db.reset();
    m_env.reset();
}

// Every column with a value of its own, blanks around it; the rows as the catalogue shows them.
void TestKatalogSiswaData::profil86Baris()
{
    const QStringList kolom = students::namaKolomSiswa();
    QStringList tanda;
    db::Params nilai;
    for (const QString& k : kolom) {
        tanda << u"?"_s;
        // Each column stores its own name with a blank on each side. NIS is plain so it can be
        // looked up, and the birth date is a short date with blanks.
        nilai.push_back(db::Value(k == u"NIS"              ? u"2024001"_s
                                  : k == u"A_LahirTanggal" ? u" 12/5/2008 "_s
                                                           : u" %1 "_s.arg(k)));
    }
    QVERIFY(
        c().execute(u"INSERT INTO MASTERSISWA (%1) VALUES (%2)"_s.arg(kolom.join(u", "_s), tanda.join(u", "_s)), nilai)
            .ok());

    // letter | label or title | column
    const QStringList expected{u"|NIS|NIS"_s,
                               u"|NISN|NISN"_s,
                               u"|Status|Status"_s,
                               u"A.|KETERANGAN DIRI SISWA|"_s,
                               u"|Nama Lengkap|A_NamaLengkap"_s,
                               u"|Nama Panggilan|A_NamaPanggilan"_s,
                               u"|Jenis Kelamin|A_JenisKelamin"_s,
                               u"|Tempat, Tanggal Lahir|*"_s,
                               u"|Agama|A_Agama"_s,
                               u"|Kewarganegaraan|A_Kewarganegaraan"_s,
                               u"|Anak Ke|A_AnakKe"_s,
                               u"|Jumlah Keluarga Kandung|A_JumlahKeluargaKandung"_s,
                               u"|Jumlah Saudara Tiri|A_JumlahSaudaraTiri"_s,
                               u"|Jumlah Saudara Angkat|A_JumlahSaudaraAngkat"_s,
                               u"|Yatim/Piatu/Yatim Piatu|A_YatimPiatu"_s,
                               u"|Bahasa Sehari-hari|A_Bahasa"_s,
                               u"B.|KETERANGAN TEMPAT TINGGAL|"_s,
                               u"|Alamat Tinggal|B_Alamat"_s,
                               u"|Nomor Telepon|B_NomorTelepon"_s,
                               u"|Tinggal di|B_TinggalDi"_s,
                               u"|Jarak|B_Jarak"_s,
                               u"C.|KETERANGAN KESEHATAN|"_s,
                               u"|Golongan Darah|C_GolonganDarah"_s,
                               u"|Penyakit YPDD|C_Penyakit"_s,
                               u"|Kelainan Jasmani|C_KelainanJasmani"_s,
                               u"|Tinggi & Berat Badan|C_TinggiBerat"_s,
                               u"D.|KETERANGAN PENDIDIKAN|"_s,
                               u"|Lulus dari|D_LulusanDari"_s,
                               u"|Tanggal dan Nomor Ijazah|D_TanggalNomorIjazah"_s,
                               u"|Tanggal & Nomor STL|D_TanggalNomorSTL"_s,
                               u"|Lama Belajar|D_LamaBelajar"_s,
                               u"|Pindahan dari|D_PindahanDari"_s,
                               u"|Alasan Pindah|D_AlasanPindah"_s,
                               u"|Diterima di Sekolah Ini Tingkat|D_DiterimaDiSekolahIniDiTingkat"_s,
                               u"|Diterima di Sekolah Ini Tanggal|D_DiterimaDiSekolahIniTanggal"_s,
                               u"E.|KETERANGAN AYAH KANDUNG|"_s,
                               u"|Nama|E_Nama"_s,
                               u"|TTL|E_LahirTempat"_s,
                               u"|Agama|E_Agama"_s,
                               u"|Kewarganegaraan|E_KewargaNegaraan"_s,
                               u"|Pendidikan|E_Pendidikan"_s,
                               u"|Pekerjaan|E_Pekerjaan"_s,
                               u"|Penghasilan Perbulan|E_PenghasilanPerbulan"_s,
                               u"|Masih Hidup/Meninggal|E_MasihHidup"_s,
                               u"|Alamat Rumah|E_AlamatRumah"_s,
                               u"|Nomor Telepon|E_NomorTelepon"_s,
                               u"F.|KETERANGAN IBU KANDUNG|"_s,
                               u"|Nama|F_Nama"_s,
                               u"|TTL|F_LahirTempat"_s,
                               u"|Agama|F_Agama"_s,
                               u"|Kewarganegaraan|F_KewargaNegaraan"_s,
                               u"|Pendidikan|F_Pendidikan"_s,
                               u"|Pekerjaan|F_Pekerjaan"_s,
                               u"|Penghasilan Perbulan|F_PenghasilanPerbulan"_s,
                               u"|Masih Hidup/Meninggal|F_MasihHidup"_s,
                               u"|Alamat Rumah|F_AlamatRumah"_s,
                               u"|Nomor Telepon|F_NomorTelepon"_s,
                               u"G.|KETERANGAN WALI|"_s,
                               u"|Nama|G_Nama"_s,
                               u"|TTL|G_LahirTempat"_s,
                               u"|Agama|G_Agama"_s,
                               u"|Kewarganegaraan|G_KewargaNegaraan"_s,
                               u"|Pendidikan|G_Pendidikan"_s,
                               u"|Pekerjaan|G_Pekerjaan"_s,
                               u"|Penghasilan Perbulan|G_PenghasilanPerbulan"_s,
                               u"|Alamat Rumah|G_AlamatRumah"_s,
                               u"|Nomor Telepon|G_NomorTelepon"_s,
                               u"H.|KEGEMARAN SISWA|"_s,
                               u"|Kesenian|H_Kesenian"_s,
                               u"|Olahraga|H_Olahraga"_s,
                               u"|Organisasi|H_Organisasi"_s,
                               u"|Lain-lain|H_Lain_lain"_s,
                               u"I.|KETERANGAN PERKEMBANGAN SISWA|"_s,
                               u"|Beasiswa Tahun 1|I_BeasiswaTahun1"_s,
                               u"|Beasiswa Tahun 2|I_BeasiswaTahun2"_s,
                               u"|Beasiswa Tahun 3|I_BeasiswaTahun3"_s,
                               u"|Meninggalkan Sekolah Tanggal|I_MeninggalkanSekolahTanggal"_s,
                               u"|Meninggalkan Sekolah Alasan|I_MeninggalkanSekolahAlasan"_s,
                               u"|Tamat Belajar|I_Tamatbelajar"_s,
                               u"|Ijazah Nomor|I_IjazahNomor"_s,
                               u"|STL Nomor|I_STLNomor"_s,
                               u"J.|KETERANGAN SETELAH SELESAI PENDIDIKAN|"_s,
                               u"|Melanjutkan di|J_MelanjutkanDi"_s,
                               u"|Bekerja Mulai Tanggal|J_BekerjaMulaiTanggal"_s,
                               u"|Nama Perusahaan|J_NamaPerusahaan"_s,
                               u"|Penghasilan|J_Penghasilan"_s};
    // The expected list must itself hold the 86 rows.
    QCOMPARE(expected.size(), 86);

    // Blanks around the number do not hinder the lookup.
    const catalogue::ProfilSiswa p = catalogue::bacaProfil(c(), u"  2024001 "_s);
    QVERIFY(p.ada);
    // NISN comes back trimmed, while the full name keeps its blanks.
    QCOMPARE(p.nisn, u"NISN"_s);
    QCOMPARE(p.nama, u" A_NamaLengkap "_s);
    QCOMPARE(p.baris.jumlahBaris(), 86);
    const QString blanks(20, u' ');
    // Title rows hold a letter and a title, with empty colon and value cells. Field rows hold 20
    // blanks and the label, a colon, and the trimmed value, so " NISN " shows as NISN.
    for (int i = 0; i < 86; ++i) {
        const QStringList e = expected[i].split(u'|');
        const QStringList row = p.baris.baris(i);
        const QString at = u"row %1"_s.arg(i + 1);
        if (!e[0].isEmpty()) {
            QCOMPARE(row.value(0), e[0]);
            QCOMPARE(row.value(1), e[1]);
            QVERIFY2(row.value(2).isEmpty() && row.value(3).isEmpty(), qPrintable(at));
            continue;
        }
        QVERIFY2(row.value(0).isEmpty(), qPrintable(at));
        QCOMPARE(row.value(1), blanks + e[1]);
        QCOMPARE(row.value(2), u":"_s);
        // The birth row joins the place with the date, 12/5/2008 read month first as 05-Dec-2008.
        // The NIS row shows the number that was looked up.
        const QString value = e[2] == u"*" ? u"A_LahirTempat, 05-Dec-2008"_s : e[2] == u"NIS" ? u"2024001"_s : e[2];
        QCOMPARE(row.value(3), value);
    }
    // X and the parents' and guardian's birth dates show in no row.
    for (int i = 0; i < p.baris.jumlahBaris(); ++i)
        for (const char* absent : {"X", "E_LahirTanggal", "F_LahirTanggal", "G_LahirTanggal"})
            QVERIFY(p.baris.teks(i, 3) != QLatin1String(absent));
}

void TestKatalogSiswaData::profilTidakDitemukan()
{
    // Only student 123 exists. A part of the number, the number with an extra digit or an inner
    // blank, an empty text, a text with quotes and a lone percent sign all find nobody.
    siswa(u"123"_s, u"1"_s, u"Ani"_s, QString(), u"AKTIF"_s);
    for (const QString& nis : {u"12"_s, u"1234"_s, u"1 23"_s, QString(), u"123' OR '1'='1"_s, u"%"_s})
        QVERIFY2(!catalogue::bacaProfil(c(), nis).ada, qPrintable(nis));
    // Letter case does not matter to the database's comparison; a NULL column shows empty.
    QVERIFY(c().execute(u"INSERT INTO MASTERSISWA (NIS) VALUES ('a7')"_s).ok());
    const catalogue::ProfilSiswa p = catalogue::bacaProfil(c(), u"A7"_s);
    QVERIFY(p.ada);
    QCOMPARE(p.nama, QString());
    // Row 7, birth place and date, gives ", " when both columns are NULL.
    QCOMPARE(p.baris.teks(7, 3), u", "_s);
    // A lookup that cannot read finds nobody.
    QVERIFY(!catalogue::bacaProfil(*db::notOpenConnection(), u"123"_s).ada);
}

// A register not brought up to date: its table lacks three of the columns shown and
// names the others in its own order and letter case. What it has is shown; the rest is
// empty, even right after a student who had a value in each of them.
void TestKatalogSiswaData::profilTabelLama()
{
    // The columns the old table will not have.
    const QStringList hilang{u"NISN"_s, u"A_Agama"_s, u"A_LahirTanggal"_s};
    QVERIFY(c().execute(u"INSERT INTO MASTERSISWA (NIS, NISN, A_Agama, A_LahirTempat, A_LahirTanggal) "
                        u"VALUES ('2023001', '0099', 'Islam', 'Bogor', '3/4/2010')"_s)
                .ok());
    // The first read comes from a complete table, so the later read follows one that had NISN,
    // religion and birth date filled in.
    const catalogue::ProfilSiswa penuh = catalogue::bacaProfil(c(), u"2023001"_s);
    QCOMPARE(penuh.nisn, u"0099"_s);
    QCOMPARE(penuh.baris.teks(8, 3), u"Islam"_s);
    QCOMPARE(penuh.baris.teks(7, 3), u"Bogor, 04-Mar-2010"_s);

    QStringList kolom;
    QStringList tanda;
    db::Params nilai;
    for (const QString& k : students::namaKolomSiswa()) {
        if (hilang.contains(k))
            continue;
        // Names are lower-cased and put in reverse order. Each value goes to the front in step, so
        // names and values still pair up.
        kolom.prepend(k.toLower());
        tanda << u"?"_s;
        nilai.insert(nilai.begin(), db::Value(k == u"NIS" ? u"2024001"_s : u" %1 "_s.arg(k)));
    }
    QVERIFY(c().execute(u"DROP TABLE MASTERSISWA"_s).ok());
    // Every column is TEXT, and the three in hilang are missing.
    QVERIFY(c().execute(u"CREATE TABLE MASTERSISWA (%1 TEXT)"_s.arg(kolom.join(u" TEXT, "_s))).ok());
    QVERIFY(
        c().execute(u"INSERT INTO MASTERSISWA (%1) VALUES (%2)"_s.arg(kolom.join(u", "_s), tanda.join(u", "_s)), nilai)
            .ok());

    const catalogue::ProfilSiswa p = catalogue::bacaProfil(c(), u"2024001"_s);
    QVERIFY(p.ada);
    QCOMPARE(p.nisn, QString());
    QCOMPARE(p.nama, u" A_NamaLengkap "_s);
    QCOMPARE(p.baris.jumlahBaris(), 86);
    // NIS, NISN, the name, the place and date of birth, the religion, the father's name, the last row.
    const QString blanks(20, u' ');
    // Rows 1 and 8 stand for absent columns and show empty values. Row 7 keeps the place and has
    // nothing after ", ".
    const std::pair<int, QStringList> rows[] = {
        {0, {QString(), blanks + u"NIS"_s, u":"_s, u"2024001"_s}},
        {1, {QString(), blanks + u"NISN"_s, u":"_s, QString()}},
        {4, {QString(), blanks + u"Nama Lengkap"_s, u":"_s, u"A_NamaLengkap"_s}},
        {7, {QString(), blanks + u"Tempat, Tanggal Lahir"_s, u":"_s, u"A_LahirTempat, "_s}},
        {8, {QString(), blanks + u"Agama"_s, u":"_s, QString()}},
        {36, {QString(), blanks + u"Nama"_s, u":"_s, u"E_Nama"_s}},
        {85, {QString(), blanks + u"Penghasilan"_s, u":"_s, u"J_Penghasilan"_s}},
    };
    for (const auto& [row, expected] : rows)
        QCOMPARE(p.baris.baris(row), expected);
    QVERIFY(!catalogue::bacaProfil(c(), u"2024002"_s).ada);
}

void TestKatalogSiswaData::catatanDenganJamTetap()
{
    const QDateTime saat(QDate(2014, 1, 25), QTime(14, 30, 5));
    // The key is yyyyMMddhhmmss, then the trimmed NIS, then the trimmed name's first character:
    // 20140125143005 + 1234 + B, 19 characters. The name is trimmed, and the note is kept exactly.
    const catalogue::RecordCatatan r = catalogue::buatCatatan(saat, u" 1234 "_s, u"  Budi Santoso "_s, u"  isi\n"_s);
    QCOMPARE(r.kode, u"201401251430051234B"_s);
    QCOMPARE(r.kode.size(), 19);
    QCOMPARE(r.nis, u"1234"_s);
    QCOMPARE(r.nama, u"Budi Santoso"_s);
    QCOMPARE(r.tanggal, u"2014-01-25"_s);
    QCOMPARE(r.waktu, u"2014-01-25 14:30:05"_s);
    QCOMPARE(r.catatan, u"  isi\n"_s);
    // The initial is the name's first character, a surrogate pair whole; an empty name adds nothing.
    QCOMPARE(catalogue::buatCatatan(saat, u"9"_s, u"\U0001D4D0lif"_s, u"x"_s).kode, u"201401251430059\U0001D4D0"_s);
    QCOMPARE(catalogue::buatCatatan(saat, u"9"_s, u"   "_s, u"x"_s).kode, u"201401251430059"_s);
    // Every part is zero-padded and the hour uses 24 hours. The initial keeps its lower case:
    // 20141203040506 + 9 + a.
    QCOMPARE(catalogue::buatCatatan(QDateTime(QDate(2014, 12, 3), QTime(4, 5, 6)), u"9"_s, u"a"_s, u"x"_s).kode,
             u"201412030405069a"_s);

    // Read back in insert order, the six columns hold the record's fields as built.
    QVERIFY(catalogue::simpanCatatan(c(), r).ok());
    const db::Result stored =
        c().query(u"SELECT Kode, NIS, Tanggal, Waktu, A_NamaLengkap, Catatan FROM MASTERCATATAN"_s);
    QCOMPARE(stored.rows.size(), std::size_t(1));
    QStringList values;
    for (const db::Value& v : stored.rows[0])
        values << v.text();
    QCOMPARE(values, (QStringList{u"201401251430051234B"_s, u"1234"_s, u"2014-01-25"_s, u"2014-01-25 14:30:05"_s,
                                  u"Budi Santoso"_s, u"  isi\n"_s}));

    // Blanks alone are no note; tabs and line breaks are.
    QVERIFY(catalogue::catatanKosong(QString()));
    QVERIFY(catalogue::catatanKosong(u"    "_s));
    QVERIFY(!catalogue::catatanKosong(u"\t"_s));
    QVERIFY(!catalogue::catatanKosong(u" \n "_s));

    // The clock is the real one unless a test sets its own.
    catalogue::aturJam([saat] { return saat; });
    QCOMPARE(catalogue::sekarang(), saat);
    // An empty function restores the real clock, which must be within five seconds of the system
    // time.
    catalogue::aturJam({});
    QVERIFY(qAbs(catalogue::sekarang().secsTo(QDateTime::currentDateTime())) < 5);
}

void TestKatalogSiswaData::catatanDitolak()
{
    const QDateTime saat(QDate(2014, 3, 5), QTime(14, 7, 9));
    const catalogue::RecordCatatan first = catalogue::buatCatatan(saat, u"07"_s, u"Ani"_s, u"satu"_s);
    QVERIFY(catalogue::simpanCatatan(c(), first).ok());
    // A second note of the student in the same second has the same key.
    const db::Error again = catalogue::simpanCatatan(c(), catalogue::buatCatatan(saat, u"07"_s, u"Ani"_s, u"dua"_s));
    QVERIFY(again.is(db::ErrorKind::DuplicateKey));
    // The refused write leaves one row, which still holds the first text.
    QCOMPARE(c().query(u"SELECT Catatan FROM MASTERCATATAN"_s).rows.size(), std::size_t(1));
    QCOMPARE(catalogue::bacaCatatan(c(), first.kode).catatan, u"satu"_s);
    // A key over 250 characters is seen before the write.
    const catalogue::RecordCatatan panjang = catalogue::buatCatatan(saat, QString(236, u'9'), u"A"_s, u"x"_s);
    QCOMPARE(panjang.kode.size(), 251);
    QVERIFY(catalogue::catatanTerlaluPanjang(panjang));
    QVERIFY(!catalogue::catatanTerlaluPanjang(catalogue::buatCatatan(saat, QString(235, u'9'), u"A"_s, u"x"_s)));
    // No connection: the write fails.
    QVERIFY(!catalogue::simpanCatatan(*db::notOpenConnection(), first).ok());
}

void TestKatalogSiswaData::daftarCatatanTerbaruDulu()
{
    // Three notes of 07 in mixed order, one of them with a T between date and time. There is also
    // one note of 08 and a bare row with a padded key and no other values.
    catatan(u"2014030514070907A"_s, u"07"_s, u"2014-03-05 14:07:09"_s, u"tengah"_s);
    catatan(u"2014030614070907A"_s, u"07"_s, u"2014-03-06 14:07:09"_s, u"terbaru\ndua baris"_s);
    catatan(u"2013120114070907A"_s, u"07"_s, u"2013-12-01T08:00:00"_s, u"lama"_s);
    catatan(u"2015010100000008B"_s, u"08"_s, u"2015-01-01 00:00:00"_s, u"orang lain"_s);
    QVERIFY(c().execute(u"INSERT INTO MASTERCATATAN (Kode, NIS) VALUES ('  k0  ', '07')"_s).ok());

    catalogue::SelDaftar rows;
    // The NIS is trimmed before the lookup. Only 07's four rows come back, newest first, with the
    // bare row last.
    QVERIFY(catalogue::bacaDaftarCatatan(c(), u" 07 "_s, rows));
    QCOMPARE(rows.jumlahBaris(), 4);
    // The third cell joins NIS, name and note with " : ", and the note's line break stays inside
    // it.
    QCOMPARE(rows.baris(0),
             (QStringList{u"2014030614070907A"_s, u"06-Mar-2014  14:07:09"_s, u"07 : Ani : terbaru\ndua baris"_s}));
    QCOMPARE(rows.teks(1, 1), u"05-Mar-2014  14:07:09"_s);
    QCOMPARE(rows.teks(2, 1), u"01-Dec-2013  08:00:00"_s);
    // A key is trimmed; missing values join as empty texts.
    QCOMPARE(rows.baris(3), (QStringList{u"k0"_s, QString(), u"07 :  : "_s}));

    // The delete question, line by line.
    QCOMPARE(catalogue::pertanyaanHapusCatatan(rows.teks(0, 0), rows.teks(0, 1), rows.teks(0, 2)).split(u"\r\n"_s),
             (QStringList{u"Apakah yakin akan menghapus data berikut:"_s, QString(), u"2014030614070907A"_s,
                          u"06-Mar-2014  14:07:09"_s, u"07 : Ani : terbaru\ndua baris"_s, QString(), QString(),
                          u"Jika yakin hapus silakan klik Yes"_s}));
    // The question's parts are joined with \r\n, so splitting on it keeps the note's own \n inside
    // one part. Deleting the first key, the newest note, leaves three.
    QVERIFY(catalogue::hapusCatatan(c(), rows.teks(0, 0)).ok());
    QVERIFY(catalogue::bacaDaftarCatatan(c(), u"07"_s, rows));
    QCOMPARE(rows.jumlahBaris(), 3);
    // A read that fails returns false and leaves the list empty rather than keeping the old rows.
    QVERIFY(!catalogue::bacaDaftarCatatan(*db::notOpenConnection(), u"07"_s, rows));
    QCOMPARE(rows.jumlahBaris(), 0);
}

void TestKatalogSiswaData::cariPilih_data()
{
    // Each row gives a typed search text and the sorted NIS numbers it must find.
    QTest::addColumn<QString>("teks");
    QTest::addColumn<QStringList>("ditemukan");
    const QStringList all{u"1001"_s, u"1002"_s, u"1003"_s, u"2001"_s};
    QTest::newRow("empty: everyone") << QString() << all;
    // All eight characters are removed, leaving an empty text, which finds everyone.
    QTest::newRow("only removed characters: everyone") << u"'[]\\;,./"_s << all;
    QTest::newRow("by name, any letter case") << u"BUDI"_s << QStringList{u"1002"_s};
    // Cici's NISN is NULL, yet her name still matches.
    QTest::newRow("NULL NISN still found by name") << u"cici"_s << QStringList{u"1003"_s};
    QTest::newRow("by nickname alone") << u"ucok"_s << QStringList{u"2001"_s};
    // LULUS is only Budi's status, and the status is not searched.
    QTest::newRow("status is not searched") << u"LULUS"_s << QStringList{};
    // The match runs across NIS followed by NISN: 1001 and 0077 read together as 10010077, which
    // contains 010077.
    QTest::newRow("across NIS and NISN") << u"010077"_s << QStringList{u"1001"_s};
    // Removing the full stop leaves "A Ani", which neither the full name "A. Ani" nor the nickname
    // contains.
    QTest::newRow("full stop removed: no longer matches") << u"A. Ani"_s << QStringList{};
    QTest::newRow("a part without it still matches") << u"Ani"_s << QStringList{u"1001"_s};
    // The percent sign is kept as a wildcard, so b, anything, then i matches Budi.
    QTest::newRow("percent is a wildcard") << u"b%i"_s << QStringList{u"1002"_s};
    QTest::newRow("underscore is one character") << u"Bu_i"_s << QStringList{u"1002"_s};
    // Blanks are kept, and " Ani " ends in a blank that neither "A. Ani" nor "Ani" has.
    QTest::newRow("blanks typed are searched") << u" Ani "_s << QStringList{};
    // The apostrophe is removed, which joins "Bu" and "di" back into "Budi".
    QTest::newRow("apostrophe removed") << u"Bu'di"_s << QStringList{u"1002"_s};
    // The embedded engine would end the pattern at a NUL; it is left out like the eight.
    QTest::newRow("NUL left out") << u"Bu\u0000di"_s << QStringList{u"1002"_s};
}

void TestKatalogSiswaData::cariPilih()
{
    QFETCH(QString, teks);
    QFETCH(QStringList, ditemukan);
    // Four students: a full name with a full stop, one with no nickname, one with a NULL NISN, and
    // one whose nickname is unlike the name.
    siswa(u"1001"_s, u"0077"_s, u"A. Ani"_s, u"Ani"_s, u"AKTIF"_s);
    siswa(u"1002"_s, u"0078"_s, u"Budi"_s, QString(), u"LULUS"_s);
    siswa(u"1003"_s, QString(), u"Cici"_s, u"Ci"_s, u"AKTIF"_s);
    siswa(u"2001"_s, u"0079"_s, u"Dedi"_s, u"Ucok"_s, u"PINDAH"_s);
    catalogue::SelDaftar rows;
    QVERIFY(catalogue::bacaDaftarPilih(c(), catalogue::kueriCariPilih(m_db->engine(), teks), rows, true).ok());
    QStringList found;
    for (int r = 0; r < rows.jumlahBaris(); ++r)
        found << rows.teks(r, 0);
    // The rows come in no fixed order here, so the numbers are sorted before the comparison.
    found.sort();
    QCOMPARE(found, ditemukan);
}

void TestKatalogSiswaData::cariPilihRegisterBesarTidakDihentikan()
{
    // 55,001 students, made by the database itself in one statement: numbers 0 to 55,000, and names
    // of which every fourth lacks an "a".
    const QString angka = u"(SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL "
                          u"SELECT 4 UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 "
                          u"UNION ALL SELECT 9)"_s;
    // Five copies of the digit table, cross-joined, give every number from 0 to 99999. Keeping n
    // <= 55000 leaves 55001 rows, all inserted by one statement.
    QVERIFY(c().execute(u"INSERT INTO MASTERSISWA (NIS, NISN, A_NamaLengkap, Status) "
                        u"SELECT n, '00' || n, CASE n % 4 WHEN 0 THEN 'Budi Santoso' WHEN 1 THEN 'Ani Lestari' "
                        u"WHEN 2 THEN 'Joko Widodo' ELSE 'Intan' END, 'AKTIF' FROM "
                        u"(SELECT a.d + 10 * b.d + 100 * c.d + 1000 * e.d + 10000 * f.d AS n "
                        u"FROM %1 a, %1 b, %1 c, %1 e, %1 f) angka WHERE n <= 55000"_s.arg(angka))
                .ok());
    constexpr int kSiswa = 55001;
    // n % 4 == 2 gets Joko Widodo, the only name without an a, so (54998 - 2) / 4 + 1 = 13750
    // students lack one.
    constexpr int kTanpaA = 13750; // 2, 6, ..., 54998

    // A computer busy elsewhere: every 16th row handed over waits a millisecond, a few seconds in
    // all. However long the search takes, it reads every row.
    const students::Kueri a = catalogue::kueriCariPilih(m_db->engine(), u"a"_s);
    int found = 0;
    // The callback returns true to ask for the next row. With 41251 matches it pauses 2578 times,
    // at least a millisecond each.
    const db::Error error = c().search(a.sql, a.params, [&found](const db::RowCursor&) {
        if (++found % 16 == 0)
            QThread::msleep(1);
        return true;
    });
    QVERIFY2(error.ok(), qPrintable(error.message));
    // 55001 - 13750 = 41251. NIS and NISN are digits only, so just the names can hold an a.
    QCOMPARE(found, kSiswa - kTanpaA);

    // As the picker reads them.
    for (const auto& [teks, jumlah] : {std::pair{u"a"_s, kSiswa - kTanpaA}, std::pair{u"%"_s, kSiswa}}) {
        catalogue::SelDaftar rows;
        const db::Error e =
            catalogue::bacaDaftarPilih(c(), catalogue::kueriCariPilih(m_db->engine(), teks), rows, true);
        QVERIFY2(e.ok(), qPrintable(e.message));
        QCOMPARE(rows.jumlahBaris(), jumlah);
    }
}

void TestKatalogSiswaData::isiPilihSemuaSiswa()
{
    // The values are padded with blanks. The list shows NIS, NISN, name and status trimmed, leaves
    // out the nickname, and shows a NULL NISN as empty.
    siswa(u" 1001 "_s, u" 0077 "_s, u"  Ani  "_s, u"x"_s, u" AKTIF "_s);
    siswa(u"1002"_s, QString(), u"Budi"_s, QString(), u"LULUS"_s);
    catalogue::SelDaftar rows;
    QVERIFY(catalogue::bacaDaftarPilih(c(), catalogue::kueriIsiPilih(), rows).ok());
    QCOMPARE(rows.jumlahBaris(), 2);
    QList<QStringList> sorted{rows.baris(0), rows.baris(1)};
    // The rows are sorted by NIS, because the read's order is not fixed here.
    std::sort(sorted.begin(), sorted.end(), [](const QStringList& a, const QStringList& b) { return a[0] < b[0]; });
    QCOMPARE(sorted[0], (QStringList{u"1001"_s, u"0077"_s, u"Ani"_s, u"AKTIF"_s}));
    QCOMPARE(sorted[1], (QStringList{u"1002"_s, QString(), u"Budi"_s, u"LULUS"_s}));
    // A connection that is not open reports NotOpen and leaves the list empty.
    QCOMPARE(catalogue::bacaDaftarPilih(*db::notOpenConnection(), catalogue::kueriIsiPilih(), rows).kind,
             db::ErrorKind::NotOpen);
    QCOMPARE(rows.jumlahBaris(), 0);
}

void TestKatalogSiswaData::eksporProfil()
{
    // Records the files the export asks to open instead of opening them.
    testing::RecordingDocumentOpener opener;
    QVERIFY(c().execute(u"INSERT INTO MASTERSISWA (NIS, NISN, Status, A_NamaLengkap, A_LahirTanggal, H_Lain_lain) "
                        u"VALUES ('007', ' 0012 ', 'AKTIF', 'Ani ', '12/5/2008', '=1+1')"_s)
                .ok());
    // The NIS is trimmed for the lookup, but the cells hold the stored texts: blanks kept, the
    // date as typed, and =1+1 unchanged.
    const QString path = catalogue::EksportProfil(c(), u" 007 "_s);
    QCOMPARE(opener.opened, QStringList{path});
    QCOMPARE(QFileInfo(path).fileName().left(12), u"LembarSiswa-"_s);
    const auto sheet = bacaBuku(path);
    // The header is the student sheet's header, and one student gives one data row.
    QCOMPARE(sheet.columns, students::headerLembarSiswa());
    QCOMPARE(sheet.rows.size(), std::size_t(1));
    const QStringList row = sheet.rows[0].toList();
    QCOMPARE(row[0], u"007"_s);
    QCOMPARE(row[1], u" 0012 "_s);
    QCOMPARE(row[2], u"AKTIF"_s);
    QCOMPARE(row[4], u"Ani "_s);
    QCOMPARE(row[8], u"12/5/2008"_s);
    // These cells are found by their place in namaKolomSiswa. A parent's birth date that was never
    // given is empty.
    QCOMPARE(row[students::namaKolomSiswa().indexOf(u"H_Lain_lain"_s)], u"=1+1"_s);
    QCOMPARE(row[students::namaKolomSiswa().indexOf(u"E_LahirTanggal"_s)], QString());

    // Nobody with the number: the header alone.
    const auto empty = bacaBuku(catalogue::EksportProfil(c(), u"008"_s));
    QCOMPARE(empty.columns, students::headerLembarSiswa());
    QVERIFY(empty.rows.empty());
}

void TestKatalogSiswaData::eksporCatatan()
{
    testing::RecordingDocumentOpener opener;
    // Three notes of 07 and one of 08, and one of the 07 notes below is 40000 characters long.
    catatan(u"2014012514300507A"_s, u"07"_s, u"2014-01-25 14:30:05"_s, u"  dua\nbaris  "_s);
    catatan(u"2014012409000007A"_s, u"07"_s, u"2014-01-24 09:00:00"_s, u"lebih dulu"_s);
    catatan(u"2014012409000008B"_s, u"08"_s, u"2014-01-24 09:00:00"_s, u"orang lain"_s);
    // Longer than a cell holds: written cut, not left out.
    const QString panjang = QString(40000, u'x');
    catatan(u"2014020100000007A"_s, u"07"_s, u"2014-02-01 00:00:00"_s, panjang);
    // A Tanggal that is not a date is exported as it is stored.
    QVERIFY(c().execute(u"UPDATE MASTERCATATAN SET Tanggal = 'bukan tanggal' WHERE Kode = '2014012409000007A'"_s).ok());

    // The NIS's leading blank is trimmed, and only 07's three notes are written.
    const QString path = catalogue::EksportCatatan(c(), u" 07"_s);
    QCOMPARE(opener.opened, QStringList{path});
    const auto sheet = bacaBuku(path);
    QCOMPARE(sheet.columns.mid(0, 7), catalogue::headerLembarCatatan());
    QCOMPARE(catalogue::headerLembarCatatan(),
             (QStringList{u"Kode"_s, u"Tanggal"_s, u"Waktu"_s, u"Nis"_s, u"Nisn"_s, u"A_NamaLengkap"_s, u"Catatan"_s}));
    // In key order; column E empty.
    QCOMPARE(sheet.rows.size(), std::size_t(3));
    // Rows are in key order: 2014012409..., 2014012514..., then 2014020100.... Waktu is written
    // day-month-year, and the note texts keep their blanks and line break.
    QCOMPARE(sheet.rows[0].toList().mid(0, 7),
             (QStringList{u"2014012409000007A"_s, u"bukan tanggal"_s, u"24-01-2014  09:00:00"_s, u"07"_s, QString(),
                          u"Ani"_s, u"lebih dulu"_s}));
    QCOMPARE(sheet.rows[1].toList().mid(0, 7),
             (QStringList{u"2014012514300507A"_s, u"25/Jan/2014"_s, u"25-01-2014  14:30:05"_s, u"07"_s, QString(),
                          u"Ani"_s, u"  dua\nbaris  "_s}));
    // The 40000-character note is cut to the cell limit.
    QCOMPARE(sheet.rows[2].at(6), panjang.left(platform::SpreadsheetWriter::maxCellLength));
    // The header's style reaches from A1 to CC1, the cells without text included.
    const QMap<QString, testing::XlsxCell> cells = testing::xlsxCells(path);
    QVERIFY(cells.value(u"A1"_s).style > 0);
    // A missing cell defaults to style -1, so it cannot equal A1's positive style.
    for (const QString& cell : {u"G1"_s, u"H1"_s, u"Z1"_s, u"CC1"_s})
        QCOMPARE(cells.value(cell, testing::XlsxCell{u"<none>"_s, -1, {}}).style, cells.value(u"A1"_s).style);
    // The header's style stops at CC1.
    QVERIFY(!cells.contains(u"CD1"_s));
    // No notes: the header alone.
    QVERIFY(bacaBuku(catalogue::EksportCatatan(c(), u"09"_s)).rows.empty());
}

QTEST_GUILESS_MAIN(TestKatalogSiswaData)
#include "tst_katalogsiswadata.moc"
