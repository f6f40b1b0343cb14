/*
 * Tests the session account functions against a MASTERUSER table in a sandboxed register database,
 * once for each engine row. Each test gets a fresh sandbox and database in init and seeds rows
 * with plain SQL through tambahBaris, so stored passwords there are the raw text given. It then
 * calls the function under test and reads the table back through kolom and jumlahAkun to check
 * what was written and what was left alone. Result enums are compared as ints so that failures
 * print numbers.
 */
#include "core/Enkripsi.h"
#include "core/KataSandi.h"
#include "session/Akun.h"
#include "session/GantiPassword.h"
#include "session/HakAkses.h"
#include "support/Doubles.h"
#include "support/KillWhileWaiting.h"
#include "support/RegisterDatabase.h"

#include <QTest>

using namespace session;

class TestAkun : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs every test function once for each global row that addEngineRows adds, so each
    // case below is checked per engine.
    void initTestCase_data() { testing::addEngineRows(); }
    void init();
    void cleanup();

    void akunPertama_data();
    void akunPertama();
    void tambah();
    void isianDitolak_data();
    void isianDitolak();
    void tambahNamaTerpakai();
    void simpanTerhalang_data();
    void simpanTerhalang();
    void editMenjagaHakTersembunyi();
    void editPassword_data();
    void editPassword();
    void editGantiNama_data();
    void editGantiNama();
    void tanpaPengatur_data();
    void tanpaPengatur();
    void rubahPassword_data();
    void rubahPassword();

private:
    void tambahBaris(const QString& nama, const QString& password, const QStringList& hakTrue = {});
    // Yields "<no row>" when the query fails or no row matches and "<null>" for SQL NULL, so a
    // test can tell a missing account from an unset column. The column name is formatted into the
    // statement, while the account name is bound as a parameter.
    QString kolom(const QString& nama, const QString& col) const
    {
        const db::Result r =
            m_db->query(QStringLiteral("SELECT %1 FROM MASTERUSER WHERE Nama = ?").arg(col), {db::Value(nama)});
        if (!r.ok() || r.rows.empty())
            return QStringLiteral("<no row>");
        return r.rows.front().front().isNull() ? QStringLiteral("<null>") : r.rows.front().front().text();
    }
    int jumlahAkun() const
    {
        return m_db->query(QStringLiteral("SELECT count(*) FROM MASTERUSER")).rows.front().front().text().toInt();
    }

    // Declared in the order they are built; cleanup releases them in reverse.
    std::unique_ptr<testing::SandboxEnvironment> m_env;
    std::unique_ptr<testing::RegisterDatabase> m_register;
    db::ConnectionPtr m_db;
};

void TestAkun::init()
{
    m_env = std::make_unique<testing::SandboxEnvironment>();
    // A new register for the current engine, inside this test's sandbox, so no test sees another's
    // rows.
    m_register = testing::RegisterDatabase::forCurrentEngine(m_env->path(QString()));
    // Skips the test before m_db is set when the engine is not usable here.
    SKIP_UNLESS_READY(*m_register);
    m_db = m_register->connection();
}

void TestAkun::cleanup()
{
    // The connection goes first, then the register that made it, then the sandbox that holds its
    // files.
    m_db.reset();
    m_register.reset();
    m_env.reset();
}

// Writes the password exactly as passed, with no hashing, and sets each listed column to the
// literal 'True'. Columns not listed keep whatever the table's defaults give them.
void TestAkun::tambahBaris(const QString& nama, const QString& password, const QStringList& hakTrue)
{
    QVERIFY(m_db->execute(QStringLiteral("INSERT INTO MASTERUSER (Nama, Password) VALUES (?, ?)"),
                          {db::Value(nama), db::Value(password)})
                .ok());
    for (const QString& h : hakTrue)
        QVERIFY(
            m_db->execute(QStringLiteral("UPDATE MASTERUSER SET %1 = 'True' WHERE Nama = ?").arg(h), {db::Value(nama)})
                .ok());
}

// Saving is refused for an empty table with the settings box unticked and for a connection that is
// not open, even when ticked. Once any account exists, unticked is allowed.
void TestAkun::akunPertama_data()
{
    QTest::addColumn<QString>("keadaan");
    QTest::addColumn<bool>("pengaturan");
    QTest::addColumn<int>("aturan");
    QTest::newRow("empty, unticked") << "kosong" << false << int(AturanAkunPertama::HarusCentangPengaturan);
    QTest::newRow("empty, ticked") << "kosong" << true << int(AturanAkunPertama::BolehSimpan);
    QTest::newRow("accounts exist, unticked") << "ada" << false << int(AturanAkunPertama::BolehSimpan);
    QTest::newRow("no connection, ticked") << "tertutup" << true << int(AturanAkunPertama::HarusCentangPengaturan);
}

void TestAkun::akunPertama()
{
    QFETCH(QString, keadaan);
    QFETCH(bool, pengaturan);
    QFETCH(int, aturan);
    if (keadaan == QLatin1String("ada"))
        tambahBaris(QStringLiteral("Ani"), QString());
    // The "tertutup" state uses a connection that was never opened instead of the sandbox
    // database.
    db::ConnectionPtr c = keadaan == QLatin1String("tertutup") ? db::notOpenConnection() : m_db;
    QCOMPARE(int(periksaAkunPertama(*c, pengaturan)), aturan);
}

void TestAkun::tambah()
{
    IsianAkun i;
    i.nama = QStringLiteral(" Budi ");
    // The password has an inner blank, and the name has outer blanks that must survive.
    i.password1 = i.password2 = QStringLiteral("Rahasia 1");
    // "Password" is a box name whose column is psw, as the checks below show.
    i.kotak = {{QStringLiteral("Siswa"), true}, {QStringLiteral("SiswaA"), true}, {QStringLiteral("Password"), true}};
    QCOMPARE(int(tambahAkun(*m_db, i)), int(HasilSimpanAkun::Tersimpan));

    // The name as typed; the password only as a hash that verifies.
    const QString stored = kolom(QStringLiteral(" Budi "), QStringLiteral("Password"));
    QVERIFY(!stored.contains(QStringLiteral("Rahasia")));
    // A freshly written hash must already be in the current format.
    QVERIFY(!core::passwords::needsRehash(stored));
    QVERIFY(core::passwords::verify(QStringLiteral("Rahasia 1"), stored));
    QCOMPARE(kolom(QStringLiteral(" Budi "), QStringLiteral("siswa")), teksHak(true));
    QCOMPARE(kolom(QStringLiteral(" Budi "), QStringLiteral("psw")), teksHak(true));
    // Boxes not passed are written as the false text rather than left NULL.
    QCOMPARE(kolom(QStringLiteral(" Budi "), QStringLiteral("SiswaB")), teksHak(false));
    QCOMPARE(kolom(QStringLiteral(" Budi "), QStringLiteral("Laporan39")), teksHak(false));
    QCOMPARE(kolom(QStringLiteral(" Budi "), QStringLiteral("PenjualanE")), teksHak(false));
    // Barang is the exception: it stays NULL, so the add does not write every right column.
    QCOMPARE(kolom(QStringLiteral(" Budi "), QStringLiteral("Barang")), QStringLiteral("<null>"));

    const QStringList rights{QStringLiteral("Siswa"), QStringLiteral("SiswaA"), QStringLiteral("SiswaB"),
                             QStringLiteral("psw"), QStringLiteral("Pengaturan")};
    // Reading back through hakUser gives true only for the three ticked boxes; SiswaB and
    // Pengaturan, written false, give false.
    QCOMPARE(hakUser(*m_db, QStringLiteral(" Budi "), rights), (std::vector<bool>{true, true, false, true, false}));
}

void TestAkun::isianDitolak_data()
{
    QTest::addColumn<QString>("nama");
    QTest::addColumn<QString>("password1");
    QTest::addColumn<QString>("password2");
    QTest::addColumn<int>("hasil");
    // 251 characters, one past the 250 limit on both name and password.
    const QString x251(251, QLatin1Char('x'));
    QTest::newRow("empty name") << ""
                                << "a"
                                << "a" << int(HasilSimpanAkun::NamaKosong);
    // The two password boxes are compared case-sensitively.
    QTest::newRow("passwords differ in case") << "Budi"
                                              << "abc"
                                              << "ABC" << int(HasilSimpanAkun::PasswordBeda);
    // Empty passwords here keep the name-length check as the only reason to refuse.
    QTest::newRow("name over 250") << x251 << ""
                                   << "" << int(HasilSimpanAkun::NamaTerlaluPanjang);
    QTest::newRow("password over 250") << "Budi" << x251 << x251 << int(HasilSimpanAkun::PasswordTerlaluPanjang);
}

void TestAkun::isianDitolak()
{
    QFETCH(QString, nama);
    QFETCH(QString, password1);
    QFETCH(QString, password2);
    QFETCH(int, hasil);
    // Ani gives the edit an existing target and a password ("lama") that must survive both refused
    // saves.
    tambahBaris(QStringLiteral("Ani"), QStringLiteral("lama"));
    IsianAkun i{nama, password1, password2, {}};
    QCOMPARE(int(tambahAkun(*m_db, i)), hasil);
    // The edit must reject the same input with the same result as the add.
    QCOMPARE(int(simpanAkunEdit(*m_db, QStringLiteral("Ani"), i)), hasil);
    QCOMPARE(jumlahAkun(), 1);
    QCOMPARE(kolom(QStringLiteral("Ani"), QStringLiteral("Password")), QStringLiteral("lama"));
}

void TestAkun::tambahNamaTerpakai()
{
    tambahBaris(QStringLiteral("Ani"), QStringLiteral("lama"), {QStringLiteral("Siswa")});
    // "ANI" differs from the stored "Ani" only in case and still counts as taken.
    IsianAkun i{QStringLiteral("ANI"), QStringLiteral("baru"), QStringLiteral("baru"), {}};
    QCOMPARE(int(tambahAkun(*m_db, i)), int(HasilSimpanAkun::Gagal));
    QCOMPARE(jumlahAkun(), 1);
    QCOMPARE(kolom(QStringLiteral("Ani"), QStringLiteral("Password")), QStringLiteral("lama"));
    // Ani's rights are untouched as well, so the failed add did not overwrite her row.
    QCOMPARE(kolom(QStringLiteral("Ani"), QStringLiteral("Siswa")), QStringLiteral("True"));
}

void TestAkun::simpanTerhalang_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("keadaan");
    QTest::addColumn<int>("hasil");
    // Three ways to be blocked, each for both add and edit, giving six rows.
    for (const bool edit : {false, true}) {
        const char* jenis = edit ? "edit" : "add";
        QTest::addRow("%s, connection killed while waiting", jenis)
            << edit << "killed" << int(HasilSimpanAkun::Terputus);
        QTest::addRow("%s, held through the wait", jenis) << edit << "busy" << int(HasilSimpanAkun::Sibuk);
        // A connection that never opened reports Terputus like a killed one, not Gagal.
        QTest::addRow("%s, register unreachable", jenis) << edit << "unreachable" << int(HasilSimpanAkun::Terputus);
    }
}

// A save that another workstation held up (the same new name not yet committed,
// or the edited account's row), or that lost its connection, is not refused as
// a name taken: it says why, stores nothing, and the next save goes through once.
void TestAkun::simpanTerhalang()
{
    QFETCH(bool, edit);
    QFETCH(QString, keadaan);
    QFETCH(int, hasil);
    const bool dibunuh = keadaan == QLatin1String("killed");
    // The killed case needs a server engine; other engines skip it.
    if (dibunuh && m_db->engine() != db::Engine::Server)
        QSKIP("Only a server ends a connection");
    tambahBaris(QStringLiteral("Ani"), QStringLiteral("a"), {QStringLiteral("Pengaturan")});
    tambahBaris(QStringLiteral("Budi"), QStringLiteral("b"), {QStringLiteral("Siswa")});
    // "busy" saves through a connection from openWaitingBriefly while the other row is held.
    // "unreachable" saves through one that never opened. "killed" saves through m_db, which is
    // then killed while it waits.
    db::ConnectionPtr c = keadaan == QLatin1String("busy")          ? m_register->openWaitingBriefly()
                          : keadaan == QLatin1String("unreachable") ? db::notOpenConnection()
                                                                    : m_db;
    QVERIFY(c);
    db::ConnectionPtr pemegang;
    // A second connection opens an uncommitted transaction that touches what the save needs:
    // Budi's row for an edit, or a new Dodi row for an add.
    if (keadaan != QLatin1String("unreachable")) {
        pemegang = m_register->open();
        QVERIFY(pemegang && pemegang->begin().ok());
        QVERIFY(pemegang
                    ->execute(edit ? QStringLiteral("UPDATE MASTERUSER SET Kalkulator = 'True' WHERE Nama = 'Budi'")
                                   : QStringLiteral("INSERT INTO MASTERUSER (Nama) VALUES ('Dodi')"))
                    .ok());
    }
    const IsianAkun i{edit ? QStringLiteral("Budi") : QStringLiteral("Dodi"),
                      QStringLiteral("x"),
                      QStringLiteral("x"),
                      {{QStringLiteral("Siswa"), true}}};
    // The same save is reused for the retry on m_db further down.
    const auto simpan = [&](db::Connection& on) {
        return edit ? simpanAkunEdit(on, QStringLiteral("Budi"), i) : tambahAkun(on, i);
    };

    HasilSimpanAkun h = HasilSimpanAkun::Tersimpan;
    if (dibunuh) {
        // Watches c and kills it while the save waits on the held row; the check after confirms
        // that the kill happened.
        testing::KillWhileWaiting pembunuh(*c);
        h = simpan(*c);
        QVERIFY(pembunuh.killed());
    } else {
        h = simpan(*c);
    }
    QCOMPARE(int(h), hasil);
    // Rolling back drops the holder's Dodi or its change to Budi, so only the two seeded rows
    // remain.
    if (pemegang)
        QVERIFY(pemegang->rollback().ok());
    QCOMPARE(jumlahAkun(), 2);
    // Budi's raw password "b" proves the blocked edit wrote nothing.
    QCOMPARE(kolom(QStringLiteral("Budi"), QStringLiteral("Password")), QStringLiteral("b"));

    // With the holder gone, the same save succeeds: an add makes three rows, an edit keeps two.
    QCOMPARE(int(simpan(*m_db)), int(HasilSimpanAkun::Tersimpan));
    QCOMPARE(jumlahAkun(), edit ? 2 : 3);
    QVERIFY(core::passwords::verify(QStringLiteral("x"), kolom(i.nama, QStringLiteral("Password"))));
}

void TestAkun::editMenjagaHakTersembunyi()
{
    tambahBaris(QStringLiteral("Ani"), QStringLiteral("lama"),
                {QStringLiteral("Siswa"), QStringLiteral("Pengaturan"), QStringLiteral("Laporan5"),
                 QStringLiteral("Suplier"), QStringLiteral("PembelianE"), QStringLiteral("hutangA"),
                 QStringLiteral("PiutangC"), QStringLiteral("Barang"), QStringLiteral("BarangC")});
    // No WHERE clause, but Ani is the only row. Alamat is not a right, and BarangA gets a value
    // that is not the true or false text.
    QVERIFY(m_db->execute(QStringLiteral("UPDATE MASTERUSER SET Alamat = 'Jl. Mawar', BarangA = 'x'")).ok());

    // What the list loads into the editor: every box that has a column.
    const auto akun = bacaAkun(*m_db, QStringLiteral("ani"));
    QVERIFY(akun);
    QCOMPARE(akun->nama, QStringLiteral("Ani"));
    // One entry per box in the rights catalog, 96 in all.
    QCOMPARE(akun->kotak.size(), 96);
    QVERIFY(akun->kotak.value(QStringLiteral("Laporan5")));
    // PembelianE and Barang have no box, so the editor never sees them, though both were seeded
    // 'True'.
    QVERIFY(!akun->kotak.contains(QStringLiteral("PembelianE")));
    QVERIFY(!akun->kotak.contains(QStringLiteral("Barang")));

    // The user unticks Siswa and ticks Rubah Password on the visible part.
    IsianAkun i{QStringLiteral("Ani"), QString(), QString(), akun->kotak};
    i.kotak[QStringLiteral("Siswa")] = false;
    i.kotak[QStringLiteral("Password")] = true;
    QCOMPARE(int(simpanAkunEdit(*m_db, QStringLiteral("Ani"), i)), int(HasilSimpanAkun::Tersimpan));

    const QString t = teksHak(true);
    const QString f = teksHak(false);
    // Ticked or unticked boxes are written as the true or false text, and Laporan6, NULL before,
    // becomes false. PembelianE, hutangA and PiutangC, seeded 'True', end false, while Barang and
    // BarangC keep 'True', BarangA keeps its odd 'x' and BarangB stays NULL. Alamat and the raw
    // password are not touched.
    const QList<std::pair<const char*, QString>> expected{
        {"Siswa", f},
        {"psw", t},
        {"Laporan5", t},
        {"Suplier", t},
        {"Laporan6", f},
        {"PembelianE", f},
        {"hutangA", f},
        {"PiutangC", f},
        {"Barang", t},
        {"BarangA", QStringLiteral("x")},
        {"BarangB", QStringLiteral("<null>")},
        {"BarangC", t},
        {"Alamat", QStringLiteral("Jl. Mawar")},
        {"Password", QStringLiteral("lama")},
    };
    for (const auto& [col, value] : expected)
        QCOMPARE(kolom(QStringLiteral("Ani"), QString::fromLatin1(col)), value);
}

void TestAkun::editPassword_data()
{
    QTest::addColumn<QString>("password1");
    QTest::addColumn<QString>("password2");
    // "berlaku" names the password that must verify against the stored hash after the save.
    QTest::addColumn<QString>("berlaku"); // the password that works afterwards
    QTest::addColumn<int>("hasil");
    QTest::newRow("both empty keep it") << ""
                                        << ""
                                        << "lama" << int(HasilSimpanAkun::Tersimpan);
    QTest::newRow("a new one replaces it") << "baru"
                                           << "baru"
                                           << "baru" << int(HasilSimpanAkun::Tersimpan);
    // One filled box and one empty box count as a mismatch, not as "keep it".
    QTest::newRow("one box typed is a mismatch") << "baru"
                                                 << ""
                                                 << "lama" << int(HasilSimpanAkun::PasswordBeda);
}

void TestAkun::editPassword()
{
    QFETCH(QString, password1);
    QFETCH(QString, password2);
    QFETCH(QString, berlaku);
    QFETCH(int, hasil);
    // Stores a real hash of "lama", so the keep case can be checked with verify.
    tambahBaris(QStringLiteral("Ani"), core::passwords::hash(QStringLiteral("lama")), {QStringLiteral("Pengaturan")});
    QCOMPARE(int(simpanAkunEdit(
                 *m_db, QStringLiteral("Ani"),
                 IsianAkun{QStringLiteral("Ani"), password1, password2, {{QStringLiteral("Pengaturan"), true}}})),
             hasil);
    const QString stored = kolom(QStringLiteral("Ani"), QStringLiteral("Password"));
    QVERIFY(core::passwords::verify(berlaku, stored));
    // Keeping the password leaves a hash that needs no rehash either.
    QVERIFY(!core::passwords::needsRehash(stored));
}

void TestAkun::editGantiNama_data()
{
    QTest::addColumn<QString>("terpilih");
    QTest::addColumn<QString>("namaBaru");
    QTest::addColumn<int>("hasil");
    QTest::addColumn<QStringList>("namaSesudah");
    QTest::newRow("to a free name") << "Budi"
                                    << "Budiman" << int(HasilSimpanAkun::Tersimpan)
                                    << QStringList{QStringLiteral("Ani"), QStringLiteral("Budiman")};
    // "ani" clashes with "Ani" regardless of case, so the rename fails and both names stay.
    QTest::newRow("to a taken name changes nothing")
        << "Budi"
        << "ani" << int(HasilSimpanAkun::Gagal) << QStringList{QStringLiteral("Ani"), QStringLiteral("Budi")};
    // The selected name is found despite its outer blanks, and renaming to "Budi" keeps the row as
    // Budi.
    QTest::newRow("selected name with outer blanks")
        << "  Budi "
        << "Budi" << int(HasilSimpanAkun::Tersimpan) << QStringList{QStringLiteral("Ani"), QStringLiteral("Budi")};
    // Selecting an account that no longer exists fails rather than creating one.
    QTest::newRow("account gone meanwhile")
        << "Cici"
        << "Cici" << int(HasilSimpanAkun::Gagal) << QStringList{QStringLiteral("Ani"), QStringLiteral("Budi")};
}

void TestAkun::editGantiNama()
{
    QFETCH(QString, terpilih);
    QFETCH(QString, namaBaru);
    QFETCH(int, hasil);
    QFETCH(QStringList, namaSesudah);
    tambahBaris(QStringLiteral("Ani"), QStringLiteral("a"), {QStringLiteral("Pengaturan")});
    tambahBaris(QStringLiteral("Budi"), QStringLiteral("b"), {QStringLiteral("Siswa")});
    // Empty passwords and no boxes: only the name changes.
    QCOMPARE(int(simpanAkunEdit(*m_db, terpilih, IsianAkun{namaBaru, QString(), QString(), {}})), hasil);
    QStringList names;
    for (const db::Row& r : m_db->query(QStringLiteral("SELECT Nama FROM MASTERUSER ORDER BY Nama")).rows)
        names << r.front().text();
    QCOMPARE(names, namaSesudah);
    // On failure Budi's seeded Siswa is still 'True', so nothing was written.
    if (hasil != int(HasilSimpanAkun::Tersimpan))
        QCOMPARE(kolom(QStringLiteral("Budi"), QStringLiteral("Siswa")), QStringLiteral("True"));
}

void TestAkun::tanpaPengatur_data()
{
    QTest::addColumn<bool>("hapus");        // delete Ani; otherwise untick her Jendela Pengaturan
    QTest::addColumn<bool>("budiPengatur"); // Budi holds the right too
    QTest::addColumn<bool>("adaBudi");      // Budi's account exists
    QTest::addColumn<bool>("ditolak");
    QTest::newRow("edit leaves only Budi, without it") << false << false << true << true;
    QTest::newRow("edit, Budi holds it") << false << true << true << false;
    QTest::newRow("edit of the only account") << false << false << false << true;
    QTest::newRow("delete leaves only Budi, without it") << true << false << true << true;
    QTest::newRow("delete, Budi holds it") << true << true << true << false;
    // With no accounts left at all, deleting the last holder of the right is allowed.
    QTest::newRow("delete of the last account") << true << false << false << false;
}

// Nobody may be locked out of the accounts: a save or deletion that would leave
// accounts but none with the settings right changes nothing. Leaving none at
// all is the first run again, and allowed.
void TestAkun::tanpaPengatur()
{
    QFETCH(bool, hapus);
    QFETCH(bool, budiPengatur);
    QFETCH(bool, adaBudi);
    QFETCH(bool, ditolak);
    // Ani always holds the settings right; Budi holds it only in the rows that say so.
    tambahBaris(QStringLiteral("Ani"), QStringLiteral("a"), {QStringLiteral("Pengaturan")});
    if (adaBudi)
        tambahBaris(QStringLiteral("Budi"), QStringLiteral("b"),
                    budiPengatur ? QStringList{QStringLiteral("Pengaturan")} : QStringList{});
    const int sebelum = jumlahAkun();
    // Deletion either removes exactly one row or leaves the count as it was.
    if (hapus) {
        QCOMPARE(int(hapusAkun(*m_db, QStringLiteral("Ani"))),
                 int(ditolak ? HasilHapusAkun::TanpaPengatur : HasilHapusAkun::Terhapus));
        QCOMPARE(jumlahAkun(), ditolak ? sebelum : sebelum - 1);
        return;
    }
    QString namaLama;
    // Renames Ani to Ana with only Siswa ticked, which unticks her settings right.
    const IsianAkun i{QStringLiteral("Ana"), QString(), QString(), {{QStringLiteral("Siswa"), true}}};
    // Selected as "ani" in lowercase; namaLama receives the stored spelling.
    QCOMPARE(int(simpanAkunEdit(*m_db, QStringLiteral("ani"), i, &namaLama)),
             int(ditolak ? HasilSimpanAkun::TanpaPengatur : HasilSimpanAkun::Tersimpan));
    const QString nama = ditolak ? QStringLiteral("Ani") : QStringLiteral("Ana");
    QCOMPARE(kolom(nama, QStringLiteral("Pengaturan")), teksHak(ditolak));
    // Siswa was never seeded for Ani, so a refused save leaves it NULL.
    QCOMPARE(kolom(nama, QStringLiteral("Siswa")), ditolak ? QStringLiteral("<null>") : teksHak(true));
    // The name the account had, as stored, for a session that follows its own account.
    QCOMPARE(namaLama, ditolak ? QString() : QStringLiteral("Ani"));
}

void TestAkun::rubahPassword_data()
{
    QTest::addColumn<QString>("nama");
    QTest::addColumn<QString>("lama");
    QTest::addColumn<QString>("baru1");
    QTest::addColumn<QString>("baru2");
    QTest::addColumn<int>("hasil");
    QTest::addColumn<QString>("berlaku");
    const QString x251(251, QLatin1Char('x'));
    // Trailing blanks in the new password are kept, so "baru " verifies afterwards.
    QTest::newRow("success") << "Ani"
                             << "lama"
                             << "baru "
                             << "baru " << int(HasilRubahPassword::Berhasil) << "baru ";
    // Budi's password is stored through EnkripsiTeks rather than hashed; the old password still
    // works and is replaced by a current hash.
    QTest::newRow("legacy stored value") << "Budi"
                                         << "kuno"
                                         << "baru"
                                         << "baru" << int(HasilRubahPassword::Berhasil) << "baru";
    // An empty new password is accepted and becomes the one that verifies.
    QTest::newRow("empty new password") << "Ani"
                                        << "lama"
                                        << ""
                                        << "" << int(HasilRubahPassword::Berhasil) << "";
    // The old password is checked case-sensitively: "LAMA" does not match "lama".
    QTest::newRow("wrong old password") << "Ani"
                                        << "LAMA"
                                        << "baru"
                                        << "baru" << int(HasilRubahPassword::LamaSalah) << "lama";
    // Here the account name is matched as typed, unlike when adding or editing, so "ani" is
    // refused with LamaSalah.
    QTest::newRow("name in other case") << "ani"
                                        << "lama"
                                        << "baru"
                                        << "baru" << int(HasilRubahPassword::LamaSalah) << "lama";
    QTest::newRow("new ones differ") << "Ani"
                                     << "lama"
                                     << "baru"
                                     << "Baru" << int(HasilRubahPassword::BaruBeda) << "lama";
    QTest::newRow("new one over 250") << "Ani"
                                      << "lama" << x251 << x251 << int(HasilRubahPassword::BaruTerlaluPanjang)
                                      << "lama";
    // Dodi has no row; Cici has a row whose Password is NULL. Both fail with Gagal.
    QTest::newRow("no such account") << "Dodi"
                                     << ""
                                     << ""
                                     << "" << int(HasilRubahPassword::Gagal) << "";
    QTest::newRow("stored password null") << "Cici"
                                          << ""
                                          << "x"
                                          << "x" << int(HasilRubahPassword::Gagal) << "";
}

void TestAkun::rubahPassword()
{
    QFETCH(QString, nama);
    QFETCH(QString, lama);
    QFETCH(QString, baru1);
    QFETCH(QString, baru2);
    QFETCH(int, hasil);
    QFETCH(QString, berlaku);
    // Ani holds a current hash, Budi the EnkripsiTeks form, and Cici a NULL password.
    tambahBaris(QStringLiteral("Ani"), core::passwords::hash(QStringLiteral("lama")));
    tambahBaris(QStringLiteral("Budi"), core::EnkripsiTeks(QStringLiteral("kuno")));
    QVERIFY(m_db->execute(QStringLiteral("INSERT INTO MASTERUSER (Nama) VALUES ('Cici')")).ok());

    QCOMPARE(int(session::rubahPassword(*m_db, nama, lama, baru1, baru2)), hasil);
    const QString stored = kolom(nama, QStringLiteral("Password"));
    // A success must leave a current hash that accepts the new password and rejects the old one.
    if (hasil == int(HasilRubahPassword::Berhasil)) {
        QVERIFY(!core::passwords::needsRehash(stored));
        QVERIFY(core::passwords::verify(berlaku, stored));
        QVERIFY(!core::passwords::verify(lama, stored));
    } else if (stored != QLatin1String("<no row>") && stored != QLatin1String("<null>")) {
        QVERIFY(core::passwords::verify(berlaku, stored));
    }
}

QTEST_GUILESS_MAIN(TestAkun)
#include "tst_akun.moc"
