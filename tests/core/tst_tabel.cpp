/*
 * Runs the schema pass — BuatTabel and then TambahKolom — once for each engine row, each time
 * against a fresh empty database in a sandbox. The tests check that a new database gets every
 * table, column, key and the notes index. They also check that a second pass changes nothing and
 * that missing columns are added at the end, keeping existing rows. Two more cases are a column
 * spelt with other letter case, and a database that cannot be opened.
 */
#include "core/Koneksi.h"
#include "core/Konstanta.h"
#include "core/ServerMySQL.h"
#include "core/Tabel.h"
#include "support/Doubles.h"
#include "support/Fixtures.h"
#include "support/RegisterDatabase.h"

#include <QTest>

using namespace core;

class TestTabel : public QObject
{
    Q_OBJECT

private slots:
    // Each engine row makes every test below run once for that engine.
    void initTestCase_data() { testing::addEngineRows(); }
    void init()
    {
        m_env = std::make_unique<testing::SandboxEnvironment>();
        isiKonstanta();
        // An empty database; the schema pass under test builds the rest.
        m_db = testing::RegisterDatabase::forCurrentEngine(m_env->path(QString()), false);
        // The test is skipped when the current engine's database cannot be readied, for example
        // when no server is available.
        SKIP_UNLESS_READY(*m_db);
        m_db->useForProgram();
    }
    void cleanup()
    {
        KoneksiDatabase() = db::notOpenConnection();
        m_db.reset();
        m_env.reset();
    }

    void databaseBaru();
    void keduaKaliTidakMengubahApaPun();
    void kolomYangHilangDitambahDiAkhir();
    void kolomDenganHurufLainTidakDigandakan();
    void tanpaKoneksiTidakTerjadiApaPun();
    void kolomMenegakkanBatasDanKunci();
    void catatanDicariLewatIndeksNIS();

private:
    // The connection straight to the test database is used to build older tables before the
    // program's pass runs.
    db::ConnectionPtr bare() { return m_db->connection(); }
    db::Engine engine() const { return m_db->engine(); }
    // Tables are created before columns are added, because the column statements need the tables
    // to exist.
    void jalankan()
    {
        BuatTabel();
        TambahKolom();
    }
    QStringList kolom(const QString& tabel) { return KoneksiDatabase()->tableColumns(tabel); }

    std::unique_ptr<testing::SandboxEnvironment> m_env;
    std::unique_ptr<testing::RegisterDatabase> m_db;
};

void TestTabel::databaseBaru()
{
    // The check guards the bare connection before it is dereferenced below.
    QVERIFY(bare());
    // A new database lacks every table; once made, none is created again.
    QCOMPARE(perintahTabelYangBelumAda(*bare(), perintahBuatTabel(engine())), perintahBuatTabel(engine()));
    jalankan();
    QCOMPARE(perintahTabelYangBelumAda(*KoneksiDatabase(), perintahBuatTabel(engine())), QStringList());
    QCOMPARE(KoneksiDatabase()->engine(), engine());
    // There is one add-column statement for each column of the four register tables (112, 81, 6
    // and 21), plus one more.
    QCOMPARE(perintahTambahKolom(engine()).size(), 112 + 81 + 6 + 21 + 1);
    for (const TabelSkema* t : semuaTabel())
        QCOMPARE(kolom(t->nama), t->namaKolom());
    QCOMPARE(kolom(QStringLiteral("MASTERUSER")).size(), 112);
    QCOMPARE(kolom(QStringLiteral("MASTERSISWA")).size(), 81);
    QCOMPARE(kolom(QStringLiteral("MASTERCATATAN")).size(), 6);
    QCOMPARE(kolom(QStringLiteral("Pengaturan")).size(), 21);
    QCOMPARE(kolom(QStringLiteral("MASTERSISWA")), testing::studentColumnsWrittenOut());
    QCOMPARE(kolom(QStringLiteral("Pengaturan")).at(9), QStringLiteral("Nilai09"));
    QCOMPARE(kolom(QStringLiteral("MASTERUSER")).at(102), QStringLiteral("laporan39"));

    // Keys on Nama, NIS and Kode, compared without regard to case; none on Pengaturan.
    auto& c = *KoneksiDatabase();
    // "A01" clashes with "a01": keys compare without regard to case on both engines.
    QVERIFY(c.execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS) VALUES (?)"), {db::Value("a01")}).ok());
    QVERIFY(c.execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS) VALUES (?)"), {db::Value("A01")})
                .is(db::ErrorKind::DuplicateKey));
    QVERIFY(c.execute(QStringLiteral("INSERT INTO MASTERUSER (Nama) VALUES ('x')")).ok());
    QVERIFY(c.execute(QStringLiteral("INSERT INTO MASTERUSER (Nama) VALUES ('X')")).is(db::ErrorKind::DuplicateKey));
    QVERIFY(c.execute(QStringLiteral("INSERT INTO MASTERCATATAN (Kode) VALUES ('1')")).ok());
    QVERIFY(c.execute(QStringLiteral("INSERT INTO MASTERCATATAN (Kode) VALUES ('1')")).is(db::ErrorKind::DuplicateKey));
    // Pengaturan has no key, so the same Jenis can be inserted twice.
    QVERIFY(c.execute(QStringLiteral("INSERT INTO Pengaturan (Jenis) VALUES ('TitleBar')")).ok());
    QVERIFY(c.execute(QStringLiteral("INSERT INTO Pengaturan (Jenis) VALUES ('TitleBar')")).ok());
}

void TestTabel::keduaKaliTidakMengubahApaPun()
{
    QVERIFY(bare());
    jalankan();
    QVERIFY(KoneksiDatabase()->execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS, A_NamaLengkap) VALUES ('1', 'Ani')")).ok());

    // Every statement of the second run fails and is skipped.
    BukaKoneksi();
    // A result of 0 means no statement of the second run succeeded, so a whole register is left as
    // it was.
    QCOMPARE(kirimPerintah(KoneksiDatabase(), perintahBuatTabel(engine())), 0);
    QCOMPARE(kirimPerintah(KoneksiDatabase(), perintahTambahKolom(engine())), 0);
    // A full pass after that must leave the columns and the inserted row untouched.
    jalankan();
    for (const TabelSkema* t : semuaTabel())
        QCOMPARE(kolom(t->nama), t->namaKolom());
    const db::Result r = KoneksiDatabase()->query(QStringLiteral("SELECT NIS, A_NamaLengkap FROM MASTERSISWA"));
    QCOMPARE(r.rows.size(), std::size_t(1));
    QCOMPARE(r.rows[0][1].text(), QStringLiteral("Ani"));
}

void TestTabel::kolomYangHilangDitambahDiAkhir()
{
    // An older student table: every column but the last two, in another order at the end.
    db::ConnectionPtr c = bare();
    // Two columns are left out to stand for an older table. Only NIS keeps a key; every other
    // column is plain text.
    QStringList older = tabelMasterSiswa().namaKolom();
    older.removeAll(QStringLiteral("J_Penghasilan"));
    older.removeAll(QStringLiteral("A_Agama"));
    QStringList defs;
    // NIS gets the engine's key column type and the primary key; every other column is plain text.
    for (const QString& k : older)
        defs << k + (k == QLatin1String("NIS") ? QLatin1Char(' ') + testing::keyColumnType(engine()) + QStringLiteral(" PRIMARY KEY")
                                                : QStringLiteral(" text"));
    // The older table gets one row, to show it survives the added columns.
    QVERIFY(c->execute(QStringLiteral("CREATE TABLE MASTERSISWA (%1)").arg(defs.join(QStringLiteral(", ")))).ok());
    QVERIFY(c->execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS, A_NamaLengkap) VALUES ('7', 'Budi')")).ok());

    // Only the missing columns are sent (all of a table that is not there yet).
    const QStringList missing = perintahTambahKolomYangHilang(*c);
    // Exactly two statements touch MASTERSISWA: one adds A_Agama and one adds J_Penghasilan, in
    // that order.
    QCOMPARE(missing.filter(QStringLiteral("MASTERSISWA")),
             (QStringList{perintahTambahKolom(engine()).filter(QStringLiteral(" MASTERSISWA add column A_Agama ")).value(0),
                          perintahTambahKolom(engine()).filter(QStringLiteral(" MASTERSISWA add column J_Penghasilan ")).value(0)}));
    // The count is 2 for MASTERSISWA, plus every column of the three tables not yet made (112, 6
    // and 21), plus the index statements.
    QCOMPARE(missing.size(), 2 + 112 + 6 + 21 + perintahIndeks(engine()).size());
    jalankan();
    // Only the indexes are sent again; each fails and changes nothing.
    QCOMPARE(perintahTambahKolomYangHilang(*KoneksiDatabase()), perintahIndeks(engine()));
    // The added columns go after all existing ones, so the older order is kept.
    const QStringList expected = older + QStringList{QStringLiteral("A_Agama"), QStringLiteral("J_Penghasilan")};
    QCOMPARE(kolom(QStringLiteral("MASTERSISWA")), expected);
    const db::Result r =
        KoneksiDatabase()->query(QStringLiteral("SELECT A_NamaLengkap, J_Penghasilan FROM MASTERSISWA WHERE NIS='7'"));
    QCOMPARE(r.rows.size(), std::size_t(1));
    QCOMPARE(r.rows[0][0].text(), QStringLiteral("Budi"));
    // The existing row gets NULL in the new column.
    QVERIFY(r.rows[0][1].isNull());
    // The other tables were made whole.
    QCOMPARE(kolom(QStringLiteral("MASTERUSER")).size(), 112);
}

void TestTabel::kolomDenganHurufLainTidakDigandakan()
{
    // The existing column is spelt "Siswa", while the pass also defines a column that differs only
    // in letter case.
    QVERIFY(bare()->execute(QStringLiteral("CREATE TABLE MASTERUSER (Nama %1 PRIMARY KEY, Siswa text)")
                                .arg(testing::keyColumnType(engine())))
                .ok());
    jalankan();
    const QStringList cols = kolom(QStringLiteral("MASTERUSER"));
    // A total of 112 shows that no second copy of the column was added, and index 1 shows the
    // existing spelling was kept.
    QCOMPARE(cols.size(), 112);
    QCOMPARE(cols.filter(QStringLiteral("siswa"), Qt::CaseInsensitive).size(), 5); // Siswa, A, B, C, KatalogSiswa
    QCOMPARE(cols.at(1), QStringLiteral("Siswa"));
}

void TestTabel::tanpaKoneksiTidakTerjadiApaPun()
{
    // A database that is not there: nothing is made, nothing is shown.
    LokasiDatabase() = m_env->path(QStringLiteral("absent.mdb"));
    // Both the embedded file path and the server database name point to a database that does not
    // exist, so the pass cannot open a connection on either engine.
    NamaDatabaseMySQL() = m_db->name() + QStringLiteral("_absent");
    testing::RecordingMessageBox boxes;
    // After the pass, nothing may be created: no connection is open, no file is made, no server
    // database is made and no box is shown.
    jalankan();
    QVERIFY(!KoneksiDatabase()->isOpen());
    QVERIFY(!QFile::exists(LokasiDatabase()));
    QVERIFY(!db::openServer(testing::TestServer::address(NamaDatabaseMySQL())));
    QVERIFY(boxes.shown.isEmpty());
}

void TestTabel::kolomMenegakkanBatasDanKunci()
{
    QVERIFY(bare());
    jalankan();
    auto& c = *KoneksiDatabase();
    // 250 characters fit A_Bahasa and NIS, and 251 are rejected as too long.
    const QString ok250(250, QLatin1Char('x'));
    QVERIFY(c.execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS, A_Bahasa) VALUES ('1', ?)"), {db::Value(ok250)}).ok());
    QVERIFY(c.execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS, A_Bahasa) VALUES ('2', ?)"), {db::Value(ok250 + QLatin1Char('x'))})
                .is(db::ErrorKind::ValueTooLong));
    QVERIFY(c.execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS) VALUES (?)"), {db::Value(ok250 + QLatin1Char('x'))})
                .is(db::ErrorKind::ValueTooLong));
    QVERIFY(c.execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS) VALUES (?)"), {db::Value(ok250)}).ok());
    // A row without NIS is refused because NIS is the key.
    QVERIFY(!c.execute(QStringLiteral("INSERT INTO MASTERSISWA (NISN) VALUES ('no key')")).ok());
    // Long text keeps its form: a note "0012" stays "0012", however long.
    const QString note = QStringLiteral("0012") + QString(1000, QLatin1Char('n'));
    // The note keeps its leading zeros and its full length, so it is stored as text and not turned
    // into a number.
    QVERIFY(c.execute(QStringLiteral("INSERT INTO MASTERCATATAN (Kode, Catatan) VALUES ('k', ?)"), {db::Value(note)}).ok());
    QVERIFY(c.execute(QStringLiteral("INSERT INTO MASTERCATATAN (Kode, Catatan) VALUES ('k2', '0012')")).ok());
    const db::Result r = c.query(QStringLiteral("SELECT Catatan FROM MASTERCATATAN ORDER BY Kode"));
    QCOMPARE(r.rows[0][0].text(), note);
    QCOMPARE(r.rows[1][0].text(), QStringLiteral("0012"));
}

void TestTabel::catatanDicariLewatIndeksNIS()
{
    // An older notes table without the index gets it; a second pass finds it there.
    QVERIFY(bare()->execute(QStringLiteral("CREATE TABLE MASTERCATATAN (Kode %1 PRIMARY KEY, NIS %1)")
                                .arg(testing::keyColumnType(engine())))
                .ok());
    // The pass adds the missing index, and the later send of the index statements succeeding 0
    // times shows it is already there.
    jalankan();
    BukaKoneksi();
    QCOMPARE(kirimPerintah(KoneksiDatabase(), perintahIndeks(engine())), 0);

    auto& c = *KoneksiDatabase();
    const bool server = engine() == db::Engine::Server;
    // On the server, the index is read from information_schema with the primary key left out. On
    // SQLite, rows with NULL sql are the automatic key indexes and are skipped. The 'NIS' column
    // there is a literal, so the column check below only tests the server.
    const db::Result indexes =
        server ? c.query(QStringLiteral("SELECT INDEX_NAME, COLUMN_NAME FROM information_schema.STATISTICS WHERE "
                                        "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'MASTERCATATAN' AND "
                                        "INDEX_NAME <> 'PRIMARY'"))
               : c.query(QStringLiteral("SELECT name, 'NIS' FROM sqlite_master WHERE type = 'index' AND "
                                        "tbl_name = 'MASTERCATATAN' AND sql IS NOT NULL"));
    QCOMPARE(indexes.rows.size(), std::size_t(1));
    QCOMPARE(indexes.rows[0][1].text(), QStringLiteral("NIS"));

    // The lookup of one student's notes uses it.
    const QString sql = QStringLiteral("SELECT Kode FROM MASTERCATATAN WHERE NIS = ? ORDER BY Kode DESC");
    // Each engine has its own form of plan query; the parameter is bound so the plan is made for a
    // lookup by one NIS.
    const db::Result plan =
        c.query((server ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + sql, {db::Value("07")});
    QVERIFY(plan.ok());
    QStringList rows;
    // Every plan row is flattened to '|'-joined text and the rows to lines, so the index name can
    // be searched for and printed on failure.
    for (const db::Row& r : plan.rows) {
        QStringList cells;
        for (const db::Value& v : r)
            cells << v.text();
        rows << cells.join(QLatin1Char('|'));
    }
    const QString shown = rows.join(QLatin1Char('\n'));
    QVERIFY2(shown.contains(QStringLiteral("MASTERCATATAN_NIS")), qPrintable(shown));
}

QTEST_GUILESS_MAIN(TestTabel)
#include "tst_tabel.moc"
