/*
 * Checks saving and reading Pengaturan rows, one row per kind, through simpanBaris,
 * MenyimpanHeaderFooter, MenyimpanTitleBar and bacaNilai. A template database with the full schema
 * is made once, and init copies it so each test writes to its own file, opened with key "k".
 * tambahBaris seeds rows directly and baris reads them back raw, so saved columns are compared
 * without going through the code under test. The failure tests build databases without the schema
 * to cover write errors and a missing table.
 */
#include "settings/BarisPengaturan.h"
#include "settings/Pengaturan.h"
#include "support/Doubles.h"
#include "platform/db/EmbeddedDatabase.h"
#include "support/Fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace settings;

class TestBarisPengaturan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void simpan_data();
    void simpan();
    void nilaiTerlaluPanjang_data();
    void nilaiTerlaluPanjang();
    void tulisanGagalTidakMeninggalkanBaris();
    void tanpaTabelAtauKoneksi();
    void bacaNilaiYangTidakPernahDisimpan();

private:
    void tambahBaris(const QString& jenis, const QVariantList& nilai);
    // Every row of a kind in table order: Nilai01..Nilai04 and Nilai11, NULL shown as "<null>".
    QList<QStringList> baris(const QString& jenis) const;

    QTemporaryDir m_templateDir;
    std::unique_ptr<testing::SandboxEnvironment> m_env;
    db::ConnectionPtr m_db;
};

// The schema pass is slow: each test starts from a copy of one database made once.
void TestBarisPengaturan::initTestCase()
{
    QVERIFY(m_templateDir.isValid());
    QVERIFY(testing::makeDatabase(m_templateDir.filePath(QStringLiteral("template.mdb")), QStringLiteral("k"), true));
}

void TestBarisPengaturan::init()
{
    m_env = std::make_unique<testing::SandboxEnvironment>();
    const QString path = m_env->path(QStringLiteral("p.mdb"));
    QVERIFY(QFile::copy(m_templateDir.filePath(QStringLiteral("template.mdb")), path));
    m_db = db::openEmbedded(path, QStringLiteral("k"));
    QVERIFY(m_db);
}

void TestBarisPengaturan::cleanup()
{
    m_db.reset();
    m_env.reset();
}

// Fills Jenis and one Nilai column per value, numbered from 1 with two digits: three values go to
// Nilai01, Nilai02 and Nilai03.
void TestBarisPengaturan::tambahBaris(const QString& jenis, const QVariantList& nilai)
{
    QStringList cols{QStringLiteral("Jenis")};
    QStringList marks{QStringLiteral("?")};
    db::Params params{db::Value(jenis)};
    for (int i = 0; i < nilai.size(); ++i) {
        cols << QStringLiteral("Nilai%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        marks << QStringLiteral("?");
        // A null QVariant becomes SQL NULL; any other value, an empty QString included, is stored
        // as text.
        params.push_back(nilai.at(i).isNull() ? db::Value() : db::Value(nilai.at(i).toString()));
    }
    QVERIFY(m_db->execute(QStringLiteral("INSERT INTO Pengaturan (%1) VALUES (%2)")
                              .arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                          params)
                .ok());
}

QList<QStringList> TestBarisPengaturan::baris(const QString& jenis) const
{
    // Rows come back in rowid order, which the tests take as the order they were added.
    const db::Result r = m_db->query(
        QStringLiteral(
            "SELECT Nilai01, Nilai02, Nilai03, Nilai04, Nilai11 FROM Pengaturan WHERE Jenis = ? ORDER BY rowid"),
        {db::Value(jenis)});
    QList<QStringList> out;
    for (const db::Row& row : r.rows) {
        QStringList l;
        for (const db::Value& v : row)
            l << (v.isNull() ? QStringLiteral("<null>") : v.text());
        out << l;
    }
    return out;
}

using Rows = QList<QStringList>;

namespace {

// Builds a QStringList from UTF-8 literals so the table rows stay short.
QStringList L(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

} // namespace

// A save writes the first row of its kind, making one when there is none. Nilai11 is untouched and
// stays NULL, and the empty value "" is stored as empty text, not NULL. A row holding only its
// kind is filled in place.
void TestBarisPengaturan::simpan_data()
{
    QTest::addColumn<QString>("jenis");
    QTest::addColumn<Rows>("sebelum"); // rows of the kind before the save
    QTest::addColumn<QStringList>("nilai");
    QTest::addColumn<Rows>("sesudah");

    const char* n = "<null>";
    QTest::newRow("title, no row: one row is made")
        << "TitleBar" << Rows{} << L({"  Judul  "}) << Rows{L({"  Judul  ", n, n, n, n})};
    QTest::newRow("header, no row: one row, no footer")
        << "Header" << Rows{} << L({" A", "B ", "", "D"}) << Rows{L({" A", "B ", "", "D", n})};
    QTest::newRow("existing row changed in place") << "Header" << Rows{L({"lama1", "lama2", "lama3", "lama4"})}
                                                   << L({"1", "2", "3", "4"}) << Rows{L({"1", "2", "3", "4", n})};
    QTest::newRow("row holding only its kind is filled")
        << "TitleBar" << Rows{QStringList()} << L({"Sekolah Kita"}) << Rows{L({"Sekolah Kita", n, n, n, n})};
    QTest::newRow("two rows of one kind: only the first is written")
        << "TitleBar" << Rows{L({"pertama"}), L({"kedua"})} << L({"baru"})
        << Rows{L({"baru", n, n, n, n}), L({"kedua", n, n, n, n})};
}

void TestBarisPengaturan::simpan()
{
    QFETCH(QString, jenis);
    QFETCH(Rows, sebelum);
    QFETCH(QStringList, nilai);
    QFETCH(Rows, sesudah);

    for (const QStringList& b : sebelum) {
        QVariantList v;
        for (const QString& s : b)
            v << s;
        tambahBaris(jenis, v);
    }
    // A row of another kind, which must come through the save unchanged.
    tambahBaris(QStringLiteral("Lain"), {QStringLiteral("tetap")});

    const HasilSimpan h = simpanBaris(*m_db, jenis, nilai);
    QVERIFY(h.ok());
    QCOMPARE(baris(jenis), sesudah);
    QCOMPARE(baris(QStringLiteral("Lain")).size(), 1);
    QCOMPARE(baris(QStringLiteral("Lain")).front().front(), QStringLiteral("tetap"));

    // Readers take the first row, as stored.
    const auto terbaca = bacaNilai(*m_db, jenis, nilai.size());
    for (int i = 0; i < nilai.size(); ++i)
        QCOMPARE(terbaca[std::size_t(i)].value_or(QStringLiteral("<none>")), nilai.at(i));

    // A second save keeps one row per kind.
    QVERIFY(simpanBaris(*m_db, jenis, nilai).ok());
    QCOMPARE(baris(jenis).size(), sesudah.size());
}

// The limit counts characters, not UTF-16 units: 250 emoji, 500 units, still save, while 251 emoji
// are refused. nomor is the 1-based position of the first value that is too long, or 0 when all
// fit; 251 x's in the third value gives 3.
void TestBarisPengaturan::nilaiTerlaluPanjang_data()
{
    QTest::addColumn<QStringList>("nilai");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("nomor");

    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units, one character
    const QString x250(250, QLatin1Char('x'));
    const QString x251(251, QLatin1Char('x'));
    QTest::newRow("250 characters") << (QStringList{x250} + L({"b", "c", "d"})) << int(HasilSimpan::Tersimpan) << 0;
    QTest::newRow("251 in the third line")
        << (L({"a", "b"}) + QStringList{x251} + L({"d"})) << int(HasilSimpan::TerlaluPanjang) << 3;
    QTest::newRow("250 characters in 500 units")
        << (QStringList{emoji.repeated(250)} + L({"b", "c", "d"})) << int(HasilSimpan::Tersimpan) << 0;
    QTest::newRow("251 characters in 502 units")
        << (L({"a"}) + QStringList{emoji.repeated(251)} + L({"c", "d"})) << int(HasilSimpan::TerlaluPanjang) << 2;
}

void TestBarisPengaturan::nilaiTerlaluPanjang()
{
    QFETCH(QStringList, nilai);
    QFETCH(int, status);
    QFETCH(int, nomor);

    // The existing Header row lets the refused cases show that nothing in it changed.
    tambahBaris(QStringLiteral("Header"), {QStringLiteral("lama")});
    const HasilSimpan h = MenyimpanHeaderFooter(*m_db, nilai);
    QCOMPARE(int(h.status), status);
    QCOMPARE(h.nilaiTerlaluPanjang, nomor);
    const Rows rows = baris(QStringLiteral("Header"));
    QCOMPARE(rows.size(), 1);
    if (status == HasilSimpan::Tersimpan) {
        QCOMPARE(rows.front().mid(0, 4), nilai);
    } else {
        // Refused whole: not even the lines that fit were written.
        QCOMPARE(rows.front().front(), QStringLiteral("lama"));
        QCOMPARE(rows.front().at(1), QStringLiteral("<null>"));
    }
}

void TestBarisPengaturan::tulisanGagalTidakMeninggalkanBaris()
{
    // A table the column pass has not finished: the new row's write fails, so its creation is undone too.
    db::ConnectionPtr c =
        testing::makeDatabase(m_env->path(QStringLiteral("setengah.mdb")), QStringLiteral("k"), false);
    QVERIFY(c);
    // Only Jenis and Nilai01 exist, so the header's four values cannot all be written, while the
    // title's single value can.
    QVERIFY(c->execute(QStringLiteral("CREATE TABLE Pengaturan (Jenis text(250), Nilai01 text(250))")).ok());
    const HasilSimpan h = MenyimpanHeaderFooter(*c, L({"a", "b", "c", "d"}));
    QCOMPARE(int(h.status), int(HasilSimpan::Gagal));
    QCOMPARE(c->query(QStringLiteral("SELECT count(*) FROM Pengaturan")).rows.front().front().text(),
             QStringLiteral("0"));
    // The title, which fits, still saves.
    QVERIFY(MenyimpanTitleBar(*c, QStringLiteral("Judul Baru")).ok());
}

// A database made without the schema has no Pengaturan table, and the save reports TableMissing. A
// connection that is not open also gives Gagal, and reading from it gives no value.
void TestBarisPengaturan::tanpaTabelAtauKoneksi()
{
    db::ConnectionPtr kosong =
        testing::makeDatabase(m_env->path(QStringLiteral("kosong.mdb")), QStringLiteral("k"), false);
    QVERIFY(kosong);
    HasilSimpan h = MenyimpanTitleBar(*kosong, QStringLiteral("Judul Baru"));
    QCOMPARE(int(h.status), int(HasilSimpan::Gagal));
    QVERIFY(h.error.is(db::ErrorKind::TableMissing));

    h = MenyimpanTitleBar(*db::notOpenConnection(), QStringLiteral("Judul Baru"));
    QCOMPARE(int(h.status), int(HasilSimpan::Gagal));
    QVERIFY(!bacaNilai(*db::notOpenConnection(), jenisTitleBar(), 1)[0]);
}

// Seeds Nilai01 with its blanks, Nilai02 as NULL and Nilai03 as empty text, then asks for four
// values. NULL and the never-written Nilai04 both read as no value, while the empty text reads as
// an empty string. A kind with no row at all also reads as no value.
void TestBarisPengaturan::bacaNilaiYangTidakPernahDisimpan()
{
    tambahBaris(QStringLiteral("Header"), {QStringLiteral(" satu "), QVariant(), QString()});
    const auto v = bacaNilai(*m_db, jenisHeader(), 4);
    QCOMPARE(v[0].value_or(QStringLiteral("<none>")), QStringLiteral(" satu "));
    QVERIFY(!v[1]);
    QCOMPARE(v[2].value_or(QStringLiteral("<none>")), QString());
    QVERIFY(!v[3]);
    QVERIFY(!bacaNilai(*m_db, jenisTitleBar(), 1)[0]);
}

QTEST_GUILESS_MAIN(TestBarisPengaturan)
#include "tst_barispengaturan.moc"
