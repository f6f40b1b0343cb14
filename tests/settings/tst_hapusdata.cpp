/*
 * Tests hapusSeluruhData, which empties one named table and reports a HasilHapusData, and
 * daftarEntriHapus, the fixed list of delete entries with their captions and messages.
 * initTestCase builds a template database with the schema once. init copies that template into a
 * fresh sandbox for each test, opens it, and seeds three students, a note for each, and one user.
 * cleanup drops the connection before the sandbox. The row counts taken afterwards show that only
 * the named table was cleared, that an absent table gives TabelTidakAda, and that a delete the
 * database aborts part way leaves every row.
 */
#include "settings/HapusData.h"
#include "support/Doubles.h"
#include "platform/db/EmbeddedDatabase.h"
#include "support/Fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace settings;

class TestHapusData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hapus_data();
    void hapus();
    void seluruhnyaAtauTidakSamaSekali();
    void teksEntri_data();
    void teksEntri();

private:
    // Reads the count from the single row that count(*) returns, giving -1 when the query fails,
    // for example on a table the file lacks.
    int jumlah(const QString& tabel) const
    {
        const db::Result r = m_db->query(QStringLiteral("SELECT count(*) FROM %1").arg(tabel));
        return r.ok() ? r.rows.front().front().text().toInt() : -1;
    }

    // Holds the template for the whole run, and every test copies from it.
    QTemporaryDir m_templateDir;
    // Made anew in each init, so no test sees another's files.
    std::unique_ptr<testing::SandboxEnvironment> m_env;
    db::ConnectionPtr m_db;
};

// The schema pass is slow: each test starts from a copy of one database made once.
void TestHapusData::initTestCase()
{
    QVERIFY(m_templateDir.isValid());
    // The key "k" must match the one init opens each copy with, or the copies would not open.
    QVERIFY(testing::makeDatabase(m_templateDir.filePath(QStringLiteral("template.mdb")), QStringLiteral("k"), true));
}

void TestHapusData::init()
{
    m_env = std::make_unique<testing::SandboxEnvironment>();
    const QString path = m_env->path(QStringLiteral("h.mdb"));
    QVERIFY(QFile::copy(m_templateDir.filePath(QStringLiteral("template.mdb")), path));
    m_db = db::openEmbedded(path, QStringLiteral("k"));
    QVERIFY(m_db);
    // Each student gets one note coded K plus its NIS, so the counts checked in hapus show whether
    // clearing one table touches the other.
    for (const char* nis : {"001", "002", "003"}) {
        QVERIFY(m_db->execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS) VALUES (?)"), {db::Value(nis)}).ok());
        QVERIFY(m_db->execute(QStringLiteral("INSERT INTO MASTERCATATAN (Kode, NIS) VALUES (?, ?)"),
                              {db::Value(QStringLiteral("K") + QString::fromLatin1(nis)), db::Value(nis)})
                    .ok());
    }
    // MASTERUSER is never cleared by any row, so its count must stay 1 throughout.
    QVERIFY(m_db->execute(QStringLiteral("INSERT INTO MASTERUSER (Nama) VALUES ('Ani')")).ok());
}

void TestHapusData::cleanup()
{
    // The connection to the copy is closed first, before the sandbox holding its file is removed.
    m_db.reset();
    m_env.reset();
}

void TestHapusData::hapus_data()
{
    QTest::addColumn<QString>("tabel");
    QTest::addColumn<int>("hasil");
    QTest::addColumn<int>("siswa");
    QTest::addColumn<int>("catatan");
    // Each row gives the table to clear, the expected result, and the student and note counts
    // after the call.
    QTest::newRow("students leave the notes") << "MASTERSISWA" << int(HasilHapusData::Terhapus) << 0 << 3;
    QTest::newRow("notes leave the students") << "MASTERCATATAN" << int(HasilHapusData::Terhapus) << 3 << 0;
    // Hutang is absent from this schema, so nothing is deleted and both counts stay 3.
    QTest::newRow("a retail table the file lacks") << "Hutang" << int(HasilHapusData::TabelTidakAda) << 3 << 3;
}

void TestHapusData::hapus()
{
    QFETCH(QString, tabel);
    QFETCH(int, hasil);
    QFETCH(int, siswa);
    QFETCH(int, catatan);
    QCOMPARE(int(hapusSeluruhData(*m_db, tabel)), hasil);
    QCOMPARE(jumlah(QStringLiteral("MASTERSISWA")), siswa);
    QCOMPARE(jumlah(QStringLiteral("MASTERCATATAN")), catatan);
    QCOMPARE(jumlah(QStringLiteral("MASTERUSER")), 1);
    // An empty table clears at once.
    if (hasil == int(HasilHapusData::Terhapus))
        QCOMPARE(int(hapusSeluruhData(*m_db, tabel)), int(HasilHapusData::Terhapus));
}

void TestHapusData::seluruhnyaAtauTidakSamaSekali()
{
    // The database refuses to delete one row in the middle: none is deleted.
    QVERIFY(m_db->execute(QStringLiteral("CREATE TRIGGER tahan BEFORE DELETE ON MASTERSISWA WHEN old.NIS = '002' "
                                         "BEGIN SELECT RAISE(ABORT, 'tahan'); END"))
                .ok());
    // The trigger aborts on the second of three students; Gagal with all 3 rows left shows the
    // delete is applied as one unit.
    QCOMPARE(int(hapusSeluruhData(*m_db, QStringLiteral("MASTERSISWA"))), int(HasilHapusData::Gagal));
    QCOMPARE(jumlah(QStringLiteral("MASTERSISWA")), 3);
    // A connection that was never opened also gives Gagal.
    QCOMPARE(int(hapusSeluruhData(*db::notOpenConnection(), QStringLiteral("MASTERSISWA"))),
             int(HasilHapusData::Gagal));
}

void TestHapusData::teksEntri_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("nama");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tabel");
    QTest::addColumn<QString>("pertanyaan");
    QTest::addColumn<QString>("pesan");
    QTest::addColumn<QString>("judul");
    // index is the entry's position in daftarEntriHapus: A1 at 0, A7 at 6, A10 at 9. The texts are
    // compared exactly, trailing and doubled blanks included.
    QTest::newRow("A1") << 0 << "A1"
                        << "Hapus Data Siswa"
                        << "MASTERSISWA"
                        << "Apakah Anda yakin bahwa akan melakukan penghapusan (Delete) seluruh data:  siswa ?   "
                        << "Proses hapus Data siswa berhasil dilaksanakan    "
                        << "Berhasil";
    QTest::newRow("A2") << 1 << "A2"
                        << "Hapus Data Catatan"
                        << "MASTERCATATAN"
                        << "Apakah Anda yakin bahwa akan melakukan penghapusan (Delete) seluruh data:  catatan ?   "
                        << "Proses hapus Data catatan berhasil dilaksanakan    "
                        << "Berhasil";
    QTest::newRow("A7") << 6 << "A7"
                        << "Hapus Data DETAIL PENJUALAN"
                        << "PenjualanDetail"
                        << "Apakah Anda yakin bahwa akan melakukan penghapusan (Delete) seluruh data:  DETAIL "
                           "PENJUALAN ?   "
                        << "Proses hapus seluruh Detail PENJUALAN berhasil dilaksanakan    "
                        << "BERHASIL";
    QTest::newRow("A9") << 8 << "A9"
                        << "Hapus Data HUTANG"
                        << "Hutang"
                        << "Apakah Anda yakin bahwa akan melakukan penghapusan (Delete) seluruh data:  Hutang  ?   "
                        << "Proses Apakah Anda yakin bahwa akan melakukan penghapusan (Delete) seluruh data:  Hutang  "
                           "berhasil dilaksanakan    "
                        << "Berhasil";
    QTest::newRow("A10") << 9 << "A10"
                         << "Hapus Data PIUTANG"
                         << "Piutang"
                         << "Apakah Anda yakin bahwa akan melakukan penghapusan (Delete) seluruh data:  Piutang  ?   "
                         << "Proses Apakah Anda yakin bahwa akan melakukan penghapusan (Delete) seluruh data:  Piutang "
                            "berhasil dilaksanakan    "
                         << "Berhasil";
}

void TestHapusData::teksEntri()
{
    QFETCH(int, index);
    QFETCH(QString, nama);
    QFETCH(QString, caption);
    QFETCH(QString, tabel);
    QFETCH(QString, pertanyaan);
    QFETCH(QString, pesan);
    QFETCH(QString, judul);
    // The list must hold exactly 12 entries, which also keeps each row's index in range.
    QCOMPARE(daftarEntriHapus().size(), std::size_t(12));
    const EntriHapus& e = daftarEntriHapus()[std::size_t(index)];
    QCOMPARE(e.nama, nama);
    QCOMPARE(e.caption, caption);
    QCOMPARE(e.tabel, tabel);
    QCOMPARE(e.pertanyaan, pertanyaan);
    QCOMPARE(e.pesanBerhasil, pesan);
    QCOMPARE(e.judulBerhasil, judul);
}

QTEST_GUILESS_MAIN(TestHapusData)
#include "tst_hapusdata.moc"
