/*
 * Drives the FrmPassword page inside the main window to check password changes end to end.
 * initTestCase builds one encrypted template database holding Budi and Ani, both with a hash of
 * "lama" and the psw right. init copies it into a fresh sandbox, points LokasiDatabase at the
 * copy, logs in as Ani and shows the page. A RecordingMessageBox collects every message box so
 * tests can compare text, title and icon, and the stored password is read straight from MASTERUSER
 * to confirm which password logs in afterwards. cleanup closes every window and puts
 * KoneksiDatabase back to a connection that is not open before the database and sandbox go.
 */
#include "core/KataSandi.h"
#include "core/Koneksi.h"
#include "core/Pesan.h"
#include "platform/db/EmbeddedDatabase.h"
#include "platform/LocaleInfo.h"
#include "platform/SettingsStore.h"
#include "session/Sesi.h"
#include "session/ui/FrmPassword.h"
#include "shell/ui/FrmUtama.h"
#include "shell/ui/Mulai.h"
#include "support/CursorNoting.h"
#include "support/Doubles.h"
#include "support/Fixtures.h"
#include "support/GuiDoubles.h"
#include "support/WindowSession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using platform::MessageBox;
using session::ui::FrmPassword;
using shell::ui::FrmUtama;

class TestFrmPassword : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void daftarNama();
    void rubah_data();
    void rubah();
    void batalMenyimpanIsian();
    void kursorSibukSaatHash_data();
    void kursorSibukSaatHash();

private:
    QLineEdit* kotak(const char* name) const { return m_page->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QComboBox* nama() const { return m_page->findChild<QComboBox*>(QStringLiteral("TxtNama")); }
    void klik(const char* name) { m_page->findChild<QAbstractButton*>(QString::fromLatin1(name))->click(); }
    // Returns an empty string when the user has no row, so a missing account never indexes an
    // empty result.
    QString storedPassword(const QString& user) const
    {
        const db::Result r =
            m_db->query(QStringLiteral("SELECT Password FROM MASTERUSER WHERE Nama = ?"), {db::Value(user)});
        return r.rows.empty() ? QString() : r.rows.front().front().text();
    }

    QTemporaryDir m_templateDir;
    QString m_key;
    std::unique_ptr<testing::SandboxEnvironment> m_env;
    std::unique_ptr<testing::RecordingMessageBox> m_boxes;
    db::ConnectionPtr m_db;
    FrmPassword* m_page = nullptr;
};

void TestFrmPassword::initTestCase()
{
    // The key is read while a sandbox environment is in place, and init opens every copy with that
    // same key.
    testing::SandboxEnvironment env;
    m_key = platform::SettingsStore::value(platform::settings::passwordDatabaseMdb());
    QVERIFY(m_templateDir.isValid());
    db::ConnectionPtr c = testing::makeDatabase(m_templateDir.filePath(QStringLiteral("t.mdb")), m_key, true);
    QVERIFY(c);
    for (const char* user : {"Budi", "Ani"})
        QVERIFY(c->execute(QStringLiteral("INSERT INTO MASTERUSER (Nama, Password, psw) VALUES (?, ?, 'True')"),
                           {db::Value(user), db::Value(core::passwords::hash(QStringLiteral("lama")))})
                    .ok());
}

void TestFrmPassword::init()
{
    m_env = std::make_unique<testing::SandboxEnvironment>();
    m_boxes = std::make_unique<testing::RecordingMessageBox>();
    platform::LocaleInfo::setCountryOverride(QStringLiteral("United States"));
    shell::ui::IsiVariabelGlobal();
    const QString path = m_env->path(QStringLiteral("Siswa.mdb"));
    // Each test starts from an unchanged copy, since a successful change writes a new hash.
    QVERIFY(QFile::copy(m_templateDir.filePath(QStringLiteral("t.mdb")), path));
    m_db = db::openEmbedded(path, m_key);
    QVERIFY(m_db);
    core::LokasiDatabase() = path;
    session::NamaUser() = QStringLiteral("Ani");
    // The page is taken from the main window, so page changes show up in testing::halamanAktif.
    m_page = FrmUtama::tampilkan()->tampilkanHalaman<FrmPassword>();
    QVERIFY(m_page);
}

void TestFrmPassword::cleanup()
{
    m_page = nullptr;
    // Cleared before the windows are closed.
    session::CegahTutupUtama() = 0;
    testing::closeAllWindows();
    // A test may have swapped in a wrapping connection; replacing it keeps the global from holding
    // the sandbox database past this test.
    core::KoneksiDatabase() = db::notOpenConnection();
    m_db.reset();
    m_boxes.reset();
    m_env.reset();
}

void TestFrmPassword::daftarNama()
{
    // Budi sits at index 1 although he was inserted first, so the list is in name order with Ani
    // first, and the logged-in user is preselected.
    QCOMPARE(nama()->count(), 2);
    QCOMPARE(nama()->itemText(1), QStringLiteral("Budi"));
    QCOMPARE(nama()->currentText(), QStringLiteral("Ani"));
    // Each password box masks its text: two typed characters show as two asterisks.
    for (const char* box : {"TxtPasswordLama", "TxtPasswordBaru1", "TxtPasswordBaru2"}) {
        QCOMPARE(kotak(box)->echoMode(), QLineEdit::Password);
        kotak(box)->setText(QStringLiteral("ab"));
        QCOMPARE(kotak(box)->displayText(), QStringLiteral("**"));
        kotak(box)->clear();
    }
}

// Message texts are compared exactly, including leading and trailing blanks. The name "ani", typed
// in another case, is refused as a wrong old password, unlike login. Every failed change leaves
// "lama" as the working password, and an unknown account gets the execution message with no icon.
void TestFrmPassword::rubah_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("lama");
    QTest::addColumn<QString>("baru1");
    QTest::addColumn<QString>("baru2");
    QTest::addColumn<QString>("pesan");
    QTest::addColumn<QString>("judul");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("berlaku"); // the password that logs in afterwards

    QTest::newRow("success") << "Ani"
                             << "lama"
                             << "baru 1"
                             << "baru 1"
                             << "  Password berhasil dirubah          "
                             << "" << int(MessageBox::Information) << "baru 1";
    QTest::newRow("another account with its own old password") << "Budi"
                                                               << "lama"
                                                               << "b"
                                                               << "b"
                                                               << "  Password berhasil dirubah          "
                                                               << "" << int(MessageBox::Information) << "b";
    QTest::newRow("wrong old password") << "Ani"
                                        << "Lama"
                                        << "baru"
                                        << "baru"
                                        << " Password Lama Salah !!!          "
                                        << "GAGAL" << int(MessageBox::Warning) << "lama";
    QTest::newRow("name typed in other case") << "ani"
                                              << "lama"
                                              << "baru"
                                              << "baru"
                                              << " Password Lama Salah !!!          "
                                              << "GAGAL" << int(MessageBox::Warning) << "lama";
    QTest::newRow("new ones differ") << "Ani"
                                     << "lama"
                                     << "baru"
                                     << "baru "
                                     << "     Password baru harus diketik dua kali yang sama      "
                                     << "" << int(MessageBox::NoIcon) << "lama";
    // One character over the 250 limit in both new boxes, so the length check decides rather than
    // the matching check.
    const QString x251(251, QLatin1Char('x'));
    QTest::newRow("new one over 250") << "Ani"
                                      << "lama" << x251 << x251 << core::pesanIsianTerlaluPanjang() << ""
                                      << int(MessageBox::Warning) << "lama";
    QTest::newRow("no such account") << "Dodi"
                                     << "lama"
                                     << "baru"
                                     << "baru"
                                     << "Eksekusi tidak dapat dijalankan.."
                                     << "" << int(MessageBox::NoIcon) << "lama";
}

void TestFrmPassword::rubah()
{
    QFETCH(QString, user);
    QFETCH(QString, lama);
    QFETCH(QString, baru1);
    QFETCH(QString, baru2);
    QFETCH(QString, pesan);
    QFETCH(QString, judul);
    QFETCH(int, icon);
    QFETCH(QString, berlaku);

    nama()->setEditText(user);
    kotak("TxtPasswordLama")->setText(lama);
    kotak("TxtPasswordBaru1")->setText(baru1);
    kotak("TxtPasswordBaru2")->setText(baru2);
    klik("CmdRubah");

    // Each attempt shows exactly one box, whatever the outcome.
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown.front().text, pesan);
    QCOMPARE(m_boxes->shown.front().title, judul);
    QCOMPARE(int(m_boxes->shown.front().icon), icon);

    // Only the Information icon marks success. Then the old and first new boxes are cleared and
    // the page gives way to FrmMuka; on failure both boxes keep their text.
    const bool berhasil = icon == int(MessageBox::Information);
    QCOMPARE(kotak("TxtPasswordLama")->text(), berhasil ? QString() : lama);
    QCOMPARE(kotak("TxtPasswordBaru1")->text(), berhasil ? QString() : baru1);
    QCOMPARE(testing::halamanAktif(), berhasil ? QStringLiteral("FrmMuka") : QStringLiteral("FrmPassword"));

    // Any name but Budi, including "ani" and "Dodi", maps to Ani's account, the only other one, so
    // the check always reads a row that exists.
    const QString akun = user == QLatin1String("Budi") ? user : QStringLiteral("Ani");
    const QString stored = storedPassword(akun);
    // Whether or not it was changed, the stored value stays a current hash that needs no rehash.
    QVERIFY(!core::passwords::needsRehash(stored));
    QCOMPARE(int(session::cekNamaDanPassword(*m_db, akun, berlaku).status), int(session::HasilLogin::Benar));
    if (berhasil)
        QCOMPARE(int(session::cekNamaDanPassword(*m_db, akun, lama).status), int(session::HasilLogin::Salah));
}

void TestFrmPassword::batalMenyimpanIsian()
{
    nama()->setEditText(QStringLiteral("Budi"));
    kotak("TxtPasswordLama")->setText(QStringLiteral("x"));
    klik("CmdBatal");
    QCOMPARE(testing::halamanAktif(), QStringLiteral("FrmMuka"));

    // Brought to the front again: the typed password stays, the name is the logged-in user again.
    FrmUtama::instance()->tampilkanHalaman<FrmPassword>();
    QCOMPARE(kotak("TxtPasswordLama")->text(), QStringLiteral("x"));
    QCOMPARE(nama()->currentText(), QStringLiteral("Ani"));
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestFrmPassword::kursorSibukSaatHash_data()
{
    QTest::addColumn<QString>("lama");
    QTest::addColumn<int>("perintah"); // statements run: the account read, and the new hash written
    QTest::addColumn<QString>("pesan");
    QTest::newRow("wrong old password") << "salah" << 1 << " Password Lama Salah !!!          ";
    QTest::newRow("changed") << "lama" << 2 << "  Password berhasil dirubah          ";
}

// The hashes take about a second: the busy pointer shows from the account's read
// to the new hash's write, and the default one is back before the box says how it went.
void TestFrmPassword::kursorSibukSaatHash()
{
    QFETCH(QString, lama);
    QFETCH(int, perintah);
    QFETCH(QString, pesan);
    // The wrapper is installed as the global connection, so the page's own statements pass through
    // it and each records the cursor shape at that moment.
    auto koneksi = std::make_shared<testing::CursorNotingConnection>(core::KoneksiDatabase());
    core::KoneksiDatabase() = koneksi;
    // Records the cursor shape as each message box is shown, next to the box's text.
    testing::CursorNotingMessageBox kotakPesan;
    kotak("TxtPasswordLama")->setText(lama);
    kotak("TxtPasswordBaru1")->setText(QStringLiteral("baru"));
    kotak("TxtPasswordBaru2")->setText(QStringLiteral("baru"));
    klik("CmdRubah");
    // The right is read first, quickly, without the busy pointer.
    QCOMPARE(koneksi->perStatement,
             QList<Qt::CursorShape>{Qt::ArrowCursor} + QList<Qt::CursorShape>(perintah, Qt::WaitCursor));
    QCOMPARE(kotakPesan.perBox, QList<Qt::CursorShape>{Qt::ArrowCursor});
    QCOMPARE(kotakPesan.shown.front().text, pesan);
    // No override cursor is left in place once the change has finished.
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(TestFrmPassword)
#include "tst_frmpassword.moc"
