/*
 * Tests the student list and its search, saving a new or edited student, deleting with two
 * questions, and showing stored birth dates. The suite runs once for each engine row that
 * addEngineRows adds. init opens a register database in a fresh sandbox and takes its connection,
 * and cleanup releases them in reverse order. Most tests fill MASTERSISWA directly through tambah
 * or isiContoh, run the code under test, then read the table back through baca or a ModelSiswa.
 * Message boxes are answered from a RecordingMessageBox queue, which also records each box shown.
 */
#include "core/Pesan.h"
#include "core/Tabel.h"
#include "core/Teks.h"
#include "students/BacaSiswa.h"
#include "students/DaftarSiswa.h"
#include "students/HapusSiswa.h"
#include "students/ModelSiswa.h"
#include "students/RecordSiswa.h"
#include "students/SimpanSiswa.h"
#include "support/Doubles.h"
#include "support/KillWhileWaiting.h"
#include "support/RegisterDatabase.h"

#include <QTest>

using namespace students;
using namespace Qt::Literals::StringLiterals;
using platform::MessageBox;

namespace {

// One student as the tests write it straight into the table: column -> value (NULL when absent).
using Baris = QList<QPair<QString, QString>>;

// Puts only the listed columns into the INSERT. A null QString becomes NULL, while an empty one is
// stored as empty text.
void tambah(db::Connection& c, const Baris& baris)
{
    QStringList kolom, tanda;
    db::Params nilai;
    for (const auto& [k, v] : baris) {
        kolom << k;
        tanda << QStringLiteral("?");
        nilai.push_back(v.isNull() ? db::Value() : db::Value(v));
    }
    const auto e = c.execute(
        QStringLiteral("INSERT INTO MASTERSISWA (%1) VALUES (%2)").arg(kolom.join(u','), tanda.join(u',')), nilai);
    QVERIFY2(e.ok(), qPrintable(e.message));
}

// Returns the NIS of each model row, in the model's order.
QStringList nisDari(const ModelSiswa& model)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.subItem(r, ModelSiswa::NIS);
    return out;
}

// The 78 inputs with a few set by column.
IsianSiswa isianDengan(const QHash<QString, QString>& nilai)
{
    IsianSiswa out;
    for (const KolomSiswa* k : kolomInput())
        out.push_back(nilai.value(k->kolom, QString(QLatin1String(""))));
    return out;
}

db::Result baca(db::Connection& c, const QString& nis)
{
    // Returns every column of the rows with that NIS; an empty result means there is no such row.
    return c.query(QStringLiteral("SELECT * FROM MASTERSISWA WHERE NIS = ?"), {db::Value(nis)});
}

} // namespace

class TestSiswa : public QObject
{
    Q_OBJECT

private slots:
    // Every test runs once per engine.
    void initTestCase_data() { testing::addEngineRows(); }
    void init()
    {
        m_env = std::make_unique<testing::SandboxEnvironment>();
        m_register = testing::RegisterDatabase::forCurrentEngine(m_env->path(QString()));
        SKIP_UNLESS_READY(*m_register);
        m_db = m_register->connection();
    }
    void cleanup()
    {
        m_db.reset();
        m_register.reset();
        m_env.reset();
    }

    void recordSamaDenganSkema();
    void filter_data();
    void filter();
    void cari_data();
    void cari();
    void kueriGagalMengosongkanDaftar();

    void simpanBaruMerapikanSpasiSaja_data();
    void simpanBaruMerapikanSpasiSaja();
    void simpanDitolakSebelumMenulis_data();
    void simpanDitolakSebelumMenulis();
    void nisGandaTidakMenyimpanApaPun();
    void editMengubahNis();
    void editMenjagaTanggalLahir();
    void editBarisHilang();
    void sibukTidakMengubahApaPun();
    void putusSaatMenunggu_data();
    void putusSaatMenunggu();
    void registerTakTerjangkau();
    void tanggalLahirTampil_data();
    void tanggalLahirTampil();

    void hapus_data();
    void hapus();
    void hapusMeninggalkanCelahNomor();

private:
    void isiContoh();
    std::unique_ptr<testing::SandboxEnvironment> m_env;
    std::unique_ptr<testing::RegisterDatabase> m_register;
    db::ConnectionPtr m_db;
};

void TestSiswa::recordSamaDenganSkema()
{
    // The record's column names must follow the table definition, in the same order.
    QCOMPARE(namaKolomSiswa(), core::tabelMasterSiswa().namaKolom());
    QCOMPARE(int(kolomInput().size()), 78);
    QHash<Kontrol, int> count;
    for (const KolomSiswa* k : kolomInput())
        ++count[k->kontrol];
    // 13 + 1 + 4 + 60 = 78, so every input has one of these four controls.
    QCOMPARE(count.value(Kontrol::Combo), 13);
    QCOMPARE(count.value(Kontrol::Tanggal), 1);
    QCOMPARE(count.value(Kontrol::TeksBaris), 4);
    QCOMPARE(count.value(Kontrol::Teks), 60);
    QStringList tanpa;
    for (const KolomSiswa& k : recordSiswa()) {
        if (k.kontrol == Kontrol::Tidak)
            tanpa << k.kolom;
    }
    // Only the three E/F/G birth dates have no input.
    QCOMPARE(tanpa, (QStringList{QStringLiteral("E_LahirTanggal"), QStringLiteral("F_LahirTanggal"),
                                 QStringLiteral("G_LahirTanggal")}));
}

void TestSiswa::isiContoh()
{
    // A null pointer becomes a null QString, which tambah stores as NULL.
    const auto s = [](const char* t) { return t ? QString::fromUtf8(t) : QString(); };
    struct R
    {
        const char* nis;
        const char* nisn;
        const char* status;
        const char* x;
        const char* nama;
    };
    // Seven rows chosen for the filters and searches. They include a mixed-case status, NULL and
    // empty NISN, a NULL X, an empty NIS, and names holding %, _ and !.
    const R rows[] = {
        {"003", "77", "AKTIF", "X1", "Cici"},        {"001", nullptr, "aktif", "X2", "Ani"},
        {"002", "8", "PINDAH", "X1", "Budi"},        {"005", "x", "LULUS", "X2", "Dedi 50%"},
        {"0047", "8123", "KELUAR", nullptr, "E_ka"}, {"", "9", "AKTIF", "X1", "Tanpa NIS"},
        {"006", "", "Alumni", "X3", "Fafa!"},
    };
    for (const R& r : rows) {
        // Every row gets the same nickname with blanks around it, for the display trim checked in
        // filter.
        tambah(*m_db, {{QStringLiteral("NIS"), s(r.nis)},
                       {QStringLiteral("NISN"), s(r.nisn)},
                       {QStringLiteral("Status"), s(r.status)},
                       {QStringLiteral("X"), s(r.x)},
                       {QStringLiteral("A_NamaLengkap"), s(r.nama)},
                       {QStringLiteral("A_NamaPanggilan"), QStringLiteral(" P ")}});
    }
}

void TestSiswa::filter_data()
{
    QTest::addColumn<QString>("judul");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QStringList>("nis");
    // 003 and 001 match, 001 through its lower-case status; the empty-NIS AKTIF row is left out.
    QTest::newRow("AKTIF, every group, any case") << u"AKTIF"_s << u"X"_s << QStringList{u"001"_s, u"003"_s};
    // SEMUA ignores status. NIS sort as text, so 0047 comes before 005, and 0047 still counts for
    // X although its X is NULL.
    QTest::newRow("SEMUA: every non-empty NIS")
        << u"SEMUA"_s << u"X"_s << QStringList{u"001"_s, u"002"_s, u"003"_s, u"0047"_s, u"005"_s, u"006"_s};
    // X1 takes 003 and 002 only; the empty-NIS row is left out here too.
    QTest::newRow("SEMUA, X1") << u"SEMUA"_s << u"X1"_s << QStringList{u"002"_s, u"003"_s};
    QTest::newRow("PINDAH, X1") << u"PINDAH"_s << u"X1"_s << QStringList{u"002"_s};
    QTest::newRow("captions trimmed and any case for all")
        << u" semua "_s << u" x "_s << QStringList{u"001"_s, u"002"_s, u"003"_s, u"0047"_s, u"005"_s, u"006"_s};
    // The only X3 row is Alumni, so AKTIF with X3 finds nothing.
    QTest::newRow("status outside the domain") << u"AKTIF"_s << u"X3"_s << QStringList{};
}

void TestSiswa::filter()
{
    QFETCH(QString, judul);
    QFETCH(QString, x);
    QFETCH(QStringList, nis);
    isiContoh();
    ModelSiswa model;
    QVERIFY(model.isi(*m_db, kueriIsi(FilterSiswa{judul, x})));
    QCOMPARE(nisDari(model), nis);
    if (!nis.isEmpty()) {
        // The NO column starts counting at 1.
        QCOMPARE(model.data(model.index(0, ModelSiswa::NO)).toString(), QStringLiteral("1"));
        QCOMPARE(model.subItem(0, ModelSiswa::NamaPanggilan), QStringLiteral("P")); // trimmed for display
    }
}

void TestSiswa::cari_data()
{
    QTest::addColumn<QString>("teks");
    QTest::addColumn<QStringList>("nis"); // sorted
    // 0047 and 8123 join into 00478123. The 107/8000 row that cari adds also matches.
    QTest::newRow("across NIS and NISN") << u"78"_s << QStringList{u"0047"_s};
    // NIS 001, a NULL NISN and aktif join to 001aktif, so NULL counts as empty text.
    QTest::newRow("across a NULL NISN") << u"001aktif"_s << QStringList{u"001"_s};
    // This matches only if the joined text runs NISN, status and then the full name, with nothing
    // between them.
    QTest::newRow("across NISN and status") << u"8PINDAHBudi"_s << QStringList{u"002"_s};
    QTest::newRow("letter case ignored") << u"cICI"_s << QStringList{u"003"_s};
    // Each of %, _ and ! must match only itself and never stand for other characters.
    QTest::newRow("percent is no wildcard") << u"50%"_s << QStringList{u"005"_s};
    QTest::newRow("percent alone") << u"%"_s << QStringList{u"005"_s};
    QTest::newRow("underscore is no wildcard") << u"E_k"_s << QStringList{u"0047"_s};
    QTest::newRow("underscore alone") << u"_"_s << QStringList{u"0047"_s};
    QTest::newRow("the escape character itself") << u"!"_s << QStringList{u"006"_s};
    // A quote goes into the query as text: isi still succeeds and finds no row.
    QTest::newRow("a quote") << u"O'"_s << QStringList{};
    // The search text is not trimmed, and no joined text holds 003 followed by a blank.
    QTest::newRow("trailing blank kept") << u"003 "_s << QStringList{};
    QTest::newRow("blank inside") << u"Dedi 5"_s << QStringList{u"005"_s};
    const QChar nul(u'\0');
    // A NUL must neither end the search text early nor be dropped. Cici plus NUL finds nothing,
    // and only 009's name holds a NUL.
    QTest::newRow("NUL alone matches only a NUL") << QString(nul) << QStringList{u"009"_s};
    QTest::newRow("NUL after a match") << u"Cici"_s + nul << QStringList{};
    QTest::newRow("NUL matched as itself") << u"x"_s + nul + u"y"_s << QStringList{u"009"_s};
    // An empty text matches every row, including the one with an empty NIS.
    QTest::newRow("empty: every row") << u""_s << QStringList{u""_s,     u"001"_s, u"002"_s, u"003"_s,
                                                              u"0047"_s, u"005"_s, u"006"_s};
}

void TestSiswa::cari()
{
    QFETCH(QString, teks);
    QFETCH(QStringList, nis);
    isiContoh();
    // A NIS ending in 7 and a NISN starting with 8 meet in the joined text.
    tambah(*m_db, {{QStringLiteral("NIS"), QStringLiteral("107")}, {QStringLiteral("NISN"), QStringLiteral("8000")}});
    // A name that holds a NUL of its own.
    tambah(*m_db, {{QStringLiteral("NIS"), QStringLiteral("009")},
                   {QStringLiteral("A_NamaLengkap"), QStringLiteral("x") + QChar(u'\0') + QStringLiteral("y")}});
    // These two rows are not listed in the data rows. 107 matches 78 and the empty text, and 009
    // is added here only for the empty text.
    if (teks.isEmpty() || teks == QLatin1String("78"))
        nis << QStringLiteral("107");
    if (teks.isEmpty())
        nis << QStringLiteral("009");
    // Both lists are sorted, since only the set of NIS matters here.
    nis.sort();
    ModelSiswa model;
    QVERIFY(model.isi(*m_db, kueriCari(m_db->engine(), teks)));
    QStringList found = nisDari(model);
    found.sort();
    QCOMPARE(found, nis);
}

void TestSiswa::kueriGagalMengosongkanDaftar()
{
    isiContoh();
    ModelSiswa model;
    QVERIFY(model.isi(*m_db, kueriIsi(FilterSiswa{QStringLiteral("SEMUA"), QStringLiteral("X")})));
    QVERIFY(model.rowCount() > 0);
    // A query on a connection that is not open fails, and the list must end up empty rather than
    // keep the earlier rows.
    QVERIFY(!model.isi(*db::notOpenConnection(), kueriIsi(FilterSiswa())));
    QCOMPARE(model.rowCount(), 0);
}

void TestSiswa::simpanBaruMerapikanSpasiSaja_data()
{
    QTest::addColumn<QString>("kolom");
    QTest::addColumn<QString>("diketik");
    QTest::addColumn<QString>("tersimpan");
    // Only blanks are trimmed; tabs, CR and LF at the ends stay.
    QTest::newRow("spaces") << u"A_NamaLengkap"_s << u"  Ani  "_s << u"Ani"_s;
    QTest::newRow("tabs kept") << u"A_NamaLengkap"_s << u"\tAni\t"_s << u"\tAni\t"_s;
    QTest::newRow("line break at the end kept") << u"B_Alamat"_s << u"Jl. Mawar 1\r\n"_s << u"Jl. Mawar 1\r\n"_s;
    // Blanks go from both ends, even after a line break.
    QTest::newRow("spaces around a line break") << u"B_Alamat"_s << u" Jl. Mawar\n "_s << u"Jl. Mawar\n"_s;
    QTest::newRow("blank combo item") << u"A_Agama"_s << u"  "_s << u""_s;
    // A status outside its list is stored as typed, only trimmed.
    QTest::newRow("status outside its list") << u"Status"_s << u" semua "_s << u"semua"_s;
    // Leading zeros stay, since inputs are saved as text.
    QTest::newRow("leading zeros") << u"NISN"_s << u"0012"_s << u"0012"_s;
}

void TestSiswa::simpanBaruMerapikanSpasiSaja()
{
    QFETCH(QString, kolom);
    QFETCH(QString, diketik);
    QFETCH(QString, tersimpan);
    // A NIS given as " 01 " must be stored as 01.
    const HasilSimpan h =
        simpanSiswaBaru(*m_db, isianDengan({{QStringLiteral("NIS"), QStringLiteral(" 01 ")}, {kolom, diketik}}));
    QVERIFY(h.ok());
    const db::Result r = baca(*m_db, QStringLiteral("01"));
    QCOMPARE(int(r.rows.size()), 1);
    QCOMPARE(r.value(0, QStringLiteral("NIS")).text(), QStringLiteral("01"));
    QCOMPARE(r.value(0, kolom).text(), tersimpan);
    // E_LahirTanggal has no input, so a new row leaves it NULL.
    QVERIFY(r.value(0, QStringLiteral("E_LahirTanggal")).isNull());
}

void TestSiswa::simpanDitolakSebelumMenulis_data()
{
    QTest::addColumn<QString>("kolom");
    QTest::addColumn<QString>("nilai");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("salah"); // the field at fault
    // 250 characters is the longest text that still fits.
    const QString pas = QString(250, u'a');
    // One character stored as two UTF-16 units, so length must count characters, not units.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("empty NIS") << u"NIS"_s << u""_s << int(HasilSimpan::NisKosong) << u"NIS"_s;
    QTest::newRow("NIS of spaces") << u"NIS"_s << u"   "_s << int(HasilSimpan::NisKosong) << u"NIS"_s;
    QTest::newRow("251 characters") << u"J_Penghasilan"_s << pas + u'b' << int(HasilSimpan::TerlaluPanjang)
                                    << u"J_Penghasilan"_s;
    // Length is taken after trimming: 252 typed, 250 kept, so it fits.
    QTest::newRow("251 with spaces trimmed off fits")
        << u"J_Penghasilan"_s << u' ' + pas + u' ' << int(HasilSimpan::Tersimpan) << u""_s;
    QTest::newRow("250 characters of two units each fit")
        << u"B_Alamat"_s << emoji.repeated(250) << int(HasilSimpan::Tersimpan) << u""_s;
    QTest::newRow("251 characters of two units")
        << u"B_Alamat"_s << emoji.repeated(251) << int(HasilSimpan::TerlaluPanjang) << u"B_Alamat"_s;
}

void TestSiswa::simpanDitolakSebelumMenulis()
{
    QFETCH(QString, kolom);
    QFETCH(QString, nilai);
    QFETCH(int, status);
    QFETCH(QString, salah);
    QHash<QString, QString> isian{{QStringLiteral("NIS"), QStringLiteral("01")}, {kolom, nilai}};
    // Each case runs as a new save and again as an edit of an existing 01 whose NISN is lama.
    for (bool edit : {false, true}) {
        m_db->execute(QStringLiteral("DELETE FROM MASTERSISWA"));
        if (edit)
            tambah(*m_db,
                   {{QStringLiteral("NIS"), QStringLiteral("01")}, {QStringLiteral("NISN"), QStringLiteral("lama")}});
        const HasilSimpan h = edit ? simpanEditSiswa(*m_db, QStringLiteral("01"), isianDengan(isian))
                                   : simpanSiswaBaru(*m_db, isianDengan(isian));
        QCOMPARE(int(h.status), status);
        // indeks names the rejected input by its place in kolomInput, or is -1 when the save went
        // through.
        QCOMPARE(h.indeks, salah.isEmpty() ? -1 : indeksInput(salah));
        const db::Result r = m_db->query(QStringLiteral("SELECT NISN FROM MASTERSISWA"));
        // A rejection must leave the table as it was: no row after a new save, and NISN still lama
        // after an edit.
        if (status == HasilSimpan::Tersimpan)
            QCOMPARE(int(r.rows.size()), 1);
        else if (edit) // nothing of the edit stored
            QCOMPARE(r.rows.at(0).at(0).text(), QStringLiteral("lama"));
        else
            QCOMPARE(int(r.rows.size()), 0);
    }
}

void TestSiswa::nisGandaTidakMenyimpanApaPun()
{
    tambah(*m_db, {{QStringLiteral("NIS"), QStringLiteral("A1")}, {QStringLiteral("NISN"), QStringLiteral("asli")}});
    tambah(*m_db, {{QStringLiteral("NIS"), QStringLiteral("B2")}, {QStringLiteral("NISN"), QStringLiteral("kedua")}});
    // Keys compare without regard to case, as on the designed engine.
    const HasilSimpan baru = simpanSiswaBaru(*m_db, isianDengan({{QStringLiteral("NIS"), QStringLiteral("a1")},
                                                                 {QStringLiteral("NISN"), QStringLiteral("baru")}}));
    // a1 clashes with the stored A1, so the new save fails to write.
    QCOMPARE(baru.status, HasilSimpan::GagalTulis);
    const HasilSimpan edit = simpanEditSiswa(
        *m_db, QStringLiteral("B2"),
        isianDengan({{QStringLiteral("NIS"), QStringLiteral("A1")}, {QStringLiteral("NISN"), QStringLiteral("ubah")}}));
    // Renaming B2 to the taken A1 fails as well.
    QCOMPARE(edit.status, HasilSimpan::GagalTulis);
    const db::Result r = m_db->query(QStringLiteral("SELECT NIS, NISN FROM MASTERSISWA ORDER BY NIS"));
    QCOMPARE(int(r.rows.size()), 2);
    // Neither attempt changed a row.
    QCOMPARE(r.rows[0][1].text(), QStringLiteral("asli"));
    QCOMPARE(r.rows[1][1].text(), QStringLiteral("kedua"));
    // The messages must keep their trailing blanks exactly.
    QCOMPARE(pesanGagalSimpanBaru(), QStringLiteral("Siswa dengan kode / barcode yang sama sudah ada dalam daftar   "));
    QCOMPARE(pesanGagalSimpanEdit(), QStringLiteral("Siswa dengan kode yang sama sudah ada dalam daftar   "));
}

void TestSiswa::editMengubahNis()
{
    tambah(*m_db, {{QStringLiteral("NIS"), QStringLiteral("10")},
                   {QStringLiteral("E_LahirTanggal"), QStringLiteral("dari impor")},
                   {QStringLiteral("J_Penghasilan"), QStringLiteral("lama")}});
    const HasilSimpan h =
        simpanEditSiswa(*m_db, QStringLiteral("10"), isianDengan({{QStringLiteral("NIS"), QStringLiteral(" 11 ")}}));
    QVERIFY(h.ok());
    QCOMPARE(int(baca(*m_db, QStringLiteral("10")).rows.size()), 0);
    const db::Result r = baca(*m_db, QStringLiteral("11"));
    QCOMPARE(int(r.rows.size()), 1);
    // J_Penghasilan is an input given as empty, so the edit clears it. E_LahirTanggal has no input
    // and keeps its imported text.
    QCOMPARE(r.value(0, QStringLiteral("J_Penghasilan")).text(), QString()); // every field rewritten
    QCOMPARE(r.value(0, QStringLiteral("E_LahirTanggal")).text(), QStringLiteral("dari impor"));
}

void TestSiswa::editMenjagaTanggalLahir()
{
    tambah(*m_db, {{QStringLiteral("NIS"), QStringLiteral("10")},
                   {QStringLiteral("A_LahirTanggal"), QStringLiteral("17-8-1945")}});
    IsianSiswa isian = isianDengan({{QStringLiteral("NIS"), QStringLiteral("10")}});
    // std::nullopt at the birth-date input keeps the stored 17-8-1945 rather than overwriting it.
    isian[std::size_t(indeksInput(QStringLiteral("A_LahirTanggal")))] = std::nullopt;
    QVERIFY(simpanEditSiswa(*m_db, QStringLiteral("10"), isian).ok());
    QCOMPARE(baca(*m_db, QStringLiteral("10")).value(0, QStringLiteral("A_LahirTanggal")).text(),
             QStringLiteral("17-8-1945"));
}

void TestSiswa::editBarisHilang()
{
    tambah(*m_db, {{QStringLiteral("NIS"), QStringLiteral("10")}});
    const IsianSiswa isian = isianDengan({{QStringLiteral("NIS"), QStringLiteral("12")}});
    // An unknown or null original NIS fails to write and adds no row.
    QCOMPARE(simpanEditSiswa(*m_db, QStringLiteral("99"), isian).status, HasilSimpan::GagalTulis);
    QCOMPARE(simpanEditSiswa(*m_db, QString(), isian).status, HasilSimpan::GagalTulis);
    QCOMPARE(int(m_db->query(QStringLiteral("SELECT NIS FROM MASTERSISWA")).rows.size()), 1);
}

void TestSiswa::sibukTidakMengubahApaPun()
{
    // Another workstation holds the database (a student of the same NIS not yet committed) through
    // every attempt: the save and the delete give up as busy, say so, and change nothing.
    tambah(*m_db, {{QStringLiteral("NIS"), QStringLiteral("10")}, {QStringLiteral("NISN"), QStringLiteral("asli")}});
    db::ConnectionPtr pemegang = m_register->openWaitingBriefly();
    db::ConnectionPtr c = m_register->openWaitingBriefly();
    QVERIFY(pemegang && c);
    QVERIFY(pemegang->begin().ok());
    // pemegang's open transaction holds row 10 and an uncommitted 11 while c makes every attempt.
    QVERIFY(pemegang->execute(QStringLiteral("UPDATE MASTERSISWA SET NISN = 'dipegang' WHERE NIS = '10'")).ok());
    QVERIFY(pemegang->execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS) VALUES ('11')")).ok());

    // busyRetries must grow, showing the saves retried before reporting Sibuk.
    const int retries = db::busyRetries();
    QCOMPARE(simpanSiswaBaru(*c, isianDengan({{QStringLiteral("NIS"), QStringLiteral("11")}})).status,
             HasilSimpan::Sibuk);
    QCOMPARE(
        simpanEditSiswa(*c, QStringLiteral("10"), isianDengan({{QStringLiteral("NIS"), QStringLiteral("10")}})).status,
        HasilSimpan::Sibuk);
    QVERIFY(db::busyRetries() > retries);
    testing::RecordingMessageBox boxes;
    // Both delete questions are answered Yes; the third box is the busy warning.
    boxes.queueAnswer(MessageBox::Yes);
    boxes.queueAnswer(MessageBox::Yes);
    BarisSiswa baris;
    baris.teks[0] = QStringLiteral("10");
    QVERIFY(!HapusSiswa(*c, baris));
    QCOMPARE(boxes.shown.size(), 3);
    QCOMPARE(boxes.shown[2].text, core::pesanDatabaseSibuk());
    QCOMPARE(boxes.shown[2].icon, MessageBox::Warning);

    // Once the holder rolls back, only row 10 with asli is left, so none of the busy attempts
    // wrote.
    QVERIFY(pemegang->rollback().ok());
    const db::Result r = c->query(QStringLiteral("SELECT NIS, NISN FROM MASTERSISWA"));
    QCOMPARE(int(r.rows.size()), 1);
    QCOMPARE(r.rows[0][1].text(), QStringLiteral("asli"));
    // Free again: the same save goes through.
    QVERIFY(simpanSiswaBaru(*c, isianDengan({{QStringLiteral("NIS"), QStringLiteral("11")}})).ok());
}

void TestSiswa::putusSaatMenunggu_data()
{
    QTest::addColumn<bool>("edit");
    QTest::newRow("new student") << false;
    QTest::newRow("edit") << true;
}

// Another workstation holds what the save must write (a student of the same NIS
// not yet committed, or the edited student's row), and the save's connection is
// ended while it waits: the save is cut off, not refused for its NIS, nothing of
// it is stored, and the next save goes through once, on a new connection.
void TestSiswa::putusSaatMenunggu()
{
    if (m_db->engine() != db::Engine::Server)
        QSKIP("Only a server ends a connection");
    QFETCH(bool, edit);
    tambah(*m_db, {{QStringLiteral("NIS"), QStringLiteral("10")}, {QStringLiteral("NISN"), QStringLiteral("asli")}});
    db::ConnectionPtr pemegang = m_register->open();
    QVERIFY(pemegang && pemegang->begin().ok());
    QVERIFY(pemegang
                ->execute(edit ? QStringLiteral("UPDATE MASTERSISWA SET NISN = 'dipegang' WHERE NIS = '10'")
                               : QStringLiteral("INSERT INTO MASTERSISWA (NIS, NISN) VALUES ('11', 'dipegang')"))
                .ok());
    const QString nis = edit ? QStringLiteral("10") : QStringLiteral("11");
    const IsianSiswa isian =
        isianDengan({{QStringLiteral("NIS"), nis}, {QStringLiteral("NISN"), QStringLiteral("baru")}});
    const auto simpan = [&] {
        return edit ? simpanEditSiswa(*m_db, QStringLiteral("10"), isian) : simpanSiswaBaru(*m_db, isian);
    };

    // The id before the kill, used to show that the later save ran on a new connection.
    const QString id = testing::TestServer::connectionId(*m_db);
    HasilSimpan h;
    {
        // Ends m_db's connection while the save waits on the held row, and reports whether it did.
        testing::KillWhileWaiting pembunuh(*m_db);
        h = simpan();
        QVERIFY(pembunuh.killed());
    }
    // A cut connection gives Terputus, not the duplicate-NIS failure.
    QCOMPARE(h.status, HasilSimpan::Terputus);
    QVERIFY(pemegang->rollback().ok());
    const db::Result r = pemegang->query(QStringLiteral("SELECT NIS, NISN FROM MASTERSISWA"));
    QCOMPARE(int(r.rows.size()), 1);
    QCOMPARE(r.rows[0][1].text(), QStringLiteral("asli"));

    // The retry must go through on a new connection and store baru.
    QVERIFY(simpan().ok());
    QVERIFY(testing::TestServer::connectionId(*m_db) != id);
    const db::Result sesudah =
        pemegang->query(QStringLiteral("SELECT NISN FROM MASTERSISWA WHERE NIS = ?"), {db::Value(nis)});
    QCOMPARE(int(sesudah.rows.size()), 1);
    QCOMPARE(sesudah.rows[0][0].text(), QStringLiteral("baru"));
    // An edit keeps one row; a new save adds 11 next to 10.
    QCOMPARE(int(pemegang->query(QStringLiteral("SELECT NIS FROM MASTERSISWA")).rows.size()), edit ? 1 : 2);
}

// A register that cannot be reached: the save says the connection broke, not
// that the NIS is taken.
void TestSiswa::registerTakTerjangkau()
{
    tambah(*m_db, {{QStringLiteral("NIS"), QStringLiteral("10")}});
    const IsianSiswa isian = isianDengan({{QStringLiteral("NIS"), QStringLiteral("12")}});
    // A connection that is not open gives Terputus for a new save and an edit alike.
    QCOMPARE(simpanSiswaBaru(*db::notOpenConnection(), isian).status, HasilSimpan::Terputus);
    QCOMPARE(simpanEditSiswa(*db::notOpenConnection(), QStringLiteral("10"), isian).status, HasilSimpan::Terputus);
    QCOMPARE(core::pesanKoneksiTerputus(), QStringLiteral("Hubungan ke database terputus, data mungkin belum "
                                                          "tersimpan. Silakan periksa datanya, lalu ulangi."));
}

void TestSiswa::tanggalLahirTampil_data()
{
    QTest::addColumn<QString>("tersimpan"); // "<null>" for NULL
    QTest::addColumn<QDate>("tampil");
    // Stored dates read month first: 1/31/2010 is 31 January, while 31-01-2010 gives no date.
    QTest::newRow("short date") << u"1/31/2010"_s << QDate(2010, 1, 31);
    QTest::newRow("spaces around") << u" 12/5/2013 "_s << QDate(2013, 12, 5);
    QTest::newRow("null") << u"<null>"_s << QDate();
    QTest::newRow("empty") << u""_s << QDate();
    QTest::newRow("day first") << u"31-01-2010"_s << QDate();
    QTest::newRow("no such day") << u"2/30/2010"_s << QDate();
    QTest::newRow("before the picker's range") << u"1/1/1700"_s << QDate();
    // Dates and times as imports kept them: the date part.
    QTest::newRow("date and midnight") << u"4/4/2009 12:00:00 AM"_s << QDate(2009, 4, 4);
    QTest::newRow("date and time, spaces around") << u" 4/4/2009  7:30:00 PM "_s << QDate(2009, 4, 4);
    QTest::newRow("date and 24-hour time") << u"4/4/2009 19:30"_s << QDate(2009, 4, 4);
    QTest::newRow("date and words") << u"4/4/2009 kemarin"_s << QDate();
    QTest::newRow("date and no such time") << u"4/4/2009 25:00"_s << QDate();
    QTest::newRow("no such day, with a time") << u"2/30/2010 12:00:00 AM"_s << QDate();
}

void TestSiswa::tanggalLahirTampil()
{
    QFETCH(QString, tersimpan);
    QFETCH(QDate, tampil);
    const db::Value v = tersimpan == QLatin1String("<null>") ? db::Value() : db::Value(tersimpan);
    // Dates outside 1752-09-14 to 9999-12-31 show as no date, e.g. 1/1/1700.
    QCOMPARE(students::tanggalLahirTampil(v, QDate(1752, 9, 14), QDate(9999, 12, 31)), tampil);
    if (tampil.isValid()) // a save writes the date alone
        QCOMPARE(teksTanggalLahir(tampil), core::trimBlanks(tersimpan).section(u' ', 0, 0));
}

void TestSiswa::hapus_data()
{
    QTest::addColumn<QList<int>>("jawaban");
    QTest::addColumn<int>("kotak");
    QTest::addColumn<bool>("terhapus");
    // Answers are taken in order; kotak is the number of boxes expected.
    QTest::newRow("No to the first") << QList<int>{MessageBox::No} << 1 << false;
    // With no queued answer the default button, No, is taken, so nothing is deleted.
    QTest::newRow("Enter on the first: No is the default") << QList<int>{} << 1 << false;
    QTest::newRow("Yes, then No") << QList<int>{MessageBox::Yes, MessageBox::No} << 2 << false;
    QTest::newRow("Yes twice") << QList<int>{MessageBox::Yes, MessageBox::Yes} << 3 << true;
}

void TestSiswa::hapus()
{
    QFETCH(QList<int>, jawaban);
    QFETCH(int, kotak);
    QFETCH(bool, terhapus);
    tambah(*m_db,
           {{QStringLiteral("NIS"), QStringLiteral("07")}, {QStringLiteral("A_NamaLengkap"), QStringLiteral("Ani")}});
    // A note for the student, to check that the delete leaves other tables alone.
    QVERIFY(m_db->execute(QStringLiteral("INSERT INTO MASTERCATATAN (Kode, NIS) VALUES ('k1', '07')")).ok());
    testing::RecordingMessageBox boxes;
    for (int a : jawaban)
        boxes.queueAnswer(MessageBox::Button(a));
    BarisSiswa b;
    b.nomor = 3;
    b.teks = {QStringLiteral("07"),    QString(),           QStringLiteral("Ani"), QString(),
              QStringLiteral("AKTIF"), QStringLiteral("X1")};

    QCOMPARE(HapusSiswa(*m_db, b), terhapus);
    QCOMPARE(boxes.shown.size(), kotak);
    QCOMPARE(boxes.shown[0].text,
             QStringLiteral("Apakah anda yakin akan menghapus data berikut:\r\n\r\n07\r\n\r\nAni\r\n"
                            "\r\nAKTIF\r\nX1\r\n\r\n\r\nJika yakin HAPUS silakan klik YES\r\n\r\n"));
    // The first two boxes are both Yes/No questions that default to No.
    for (int i = 0; i < std::min(kotak, 2); ++i) {
        QCOMPARE(boxes.shown[i].title, QStringLiteral("Hapus"));
        QCOMPARE(boxes.shown[i].icon, MessageBox::Question);
        QCOMPARE(boxes.shown[i].buttons, MessageBox::Yes | MessageBox::No);
        QCOMPARE(boxes.shown[i].defaultButton, MessageBox::No);
    }
    if (kotak >= 2)
        QCOMPARE(boxes.shown[1].text, QStringLiteral("Jika anda betul-betul yakin hapus, silakan klik Yes"));
    if (kotak == 3) {
        // The report shown after a delete names the NIS and the name.
        QCOMPARE(boxes.shown[2].text, QStringLiteral("07  Ani \r\n\r\nTelah berhasil dihapus"));
        QCOMPARE(boxes.shown[2].title, QString());
        QCOMPARE(boxes.shown[2].icon, MessageBox::Information);
        QCOMPARE(boxes.shown[2].buttons, MessageBox::Buttons(MessageBox::Ok));
    }
    QCOMPARE(int(baca(*m_db, QStringLiteral("07")).rows.size()), terhapus ? 0 : 1);
    // The student's notes stay.
    QCOMPARE(int(m_db->query(QStringLiteral("SELECT Kode FROM MASTERCATATAN")).rows.size()), 1);

    // A row that is gone by now: both questions, no report.
    if (terhapus) {
        testing::RecordingMessageBox again;
        again.queueAnswer(MessageBox::Yes);
        again.queueAnswer(MessageBox::Yes);
        // Deleting a row that is already gone asks both questions, returns false and shows no
        // report.
        QVERIFY(!HapusSiswa(*m_db, b));
        QCOMPARE(again.shown.size(), 2);
    }
}

void TestSiswa::hapusMeninggalkanCelahNomor()
{
    for (const char* nis : {"1", "2", "3", "4", "5"})
        tambah(*m_db, {{QStringLiteral("NIS"), QString::fromLatin1(nis)},
                       {QStringLiteral("Status"), QStringLiteral("AKTIF")}});
    ModelSiswa model;
    QVERIFY(model.isi(*m_db, kueriIsi(FilterSiswa())));
    // Removing the third row leaves the numbers 1, 2, 4, 5, so the model does not renumber.
    model.hapusBaris(2);
    QStringList nomor;
    for (int r = 0; r < model.rowCount(); ++r)
        nomor << model.data(model.index(r, ModelSiswa::NO)).toString();
    QCOMPARE(nomor, (QStringList{u"1"_s, u"2"_s, u"4"_s, u"5"_s}));
    QCOMPARE(nisDari(model), (QStringList{u"1"_s, u"2"_s, u"4"_s, u"5"_s}));
}

QTEST_GUILESS_MAIN(TestSiswa)
#include "tst_siswa.moc"
