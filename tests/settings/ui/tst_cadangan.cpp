/*
 * Exercises the backup and restore buttons of the delete-data window against a real embedded
 * database file that the WindowSession fixture creates for each test. Each test reaches the window
 * the way a user does: main window, then the settings page, then the delete window. It queues file
 * dialog results and message box answers ahead of time, then clicks the hidden buttons by object
 * name. It then checks the recorded dialog requests, the shown boxes, the global connection and
 * the student rows. init seeds one student and pins the date source, and cleanup undoes both.
 */
#include "core/Koneksi.h"
#include "core/Konstanta.h"
#include "platform/db/EmbeddedDatabase.h"
#include "platform/ui/Fonts.h"
#include "session/Sesi.h"
#include "settings/CadanganDatabase.h"
#include "settings/ui/FrmPengaturan.h"
#include "settings/ui/FrmPengaturanDBHapus.h"
#include "shell/ui/FrmUtama.h"
#include "shell/ui/Mulai.h"
#include "support/Artifacts.h"
#include "support/Doubles.h"
#include "support/Fixtures.h"
#include "support/GuiDoubles.h"
#include "support/NonRegularFiles.h"
#include "support/WindowSession.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using platform::MessageBox;
using settings::ui::FrmPengaturanDBHapus;
using shell::ui::FrmUtama;

class TestCadangan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cadangkanLaluPulihkan();
    void pulihkanDitolak_data();
    void pulihkanDitolak();
    void pulihkanDibatalkan_data();
    void pulihkanDibatalkan();
    void pulihkanGagalDiFolderTerkunci();
    void cadanganDibatalkanAtauGagal();
    void serverTidakPunyaFile();

private:
    // Shows the settings page before the delete window and passes the main window to it, the same
    // order a user follows to reach the window.
    FrmPengaturanDBHapus* buka()
    {
        FrmUtama* utama = FrmUtama::tampilkan();
        utama->tampilkanHalaman<settings::ui::FrmPengaturan>();
        return FrmPengaturanDBHapus::tampilkan(utama);
    }
    static void klik(QWidget* w, const char* name)
    {
        // QVERIFY returns from this helper only, so a missing button records a failure while the
        // calling test goes on.
        auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(name));
        QVERIFY(b);
        // click() still runs the handler on a hidden button, so the test reaches code the
        // interface never exposes.
        QVERIFY(b->isHidden()); // nothing in the program shows them
        b->click();
    }
    // Ordering by NIS lets a test compare with a fixed list whatever the insert order; the first
    // column of each row is the NIS.
    static QStringList siswa(db::Connection& c)
    {
        QStringList out;
        for (const db::Row& r : c.query(u"SELECT NIS FROM MASTERSISWA ORDER BY NIS"_s).rows)
            out << r.front().text();
        return out;
    }
    // Owns the template database, the sandbox paths, the opened connection and the recording
    // message box used by every test.
    testing::WindowSession m_s;
    // Recreated in each init so queued answers and recorded requests never carry over between
    // tests; a request with nothing queued comes back cancelled.
    std::unique_ptr<testing::ScriptedFileDialog> m_dialog;
    // Path of the database file the session opened, used to copy it, to reopen it apart from the
    // program, or to offer it as its own restore source.
    QString m_path;
};

void TestCadangan::initTestCase()
{
    platform::installFontSubstitutes();
    // The template is built once per run; each start copies from it, which keeps tests independent
    // and fast.
    QVERIFY(m_s.makeTemplate());
}

void TestCadangan::init()
{
    // Both the folder name and the file name contain a space.
    m_path = m_s.start(u"data sekolah"_s, u"Data Siswa.mdb"_s);
    QVERIFY(!m_path.isEmpty());
    m_dialog = std::make_unique<testing::ScriptedFileDialog>();
    // Every test checks that this single row, and only it, is still there afterwards.
    QVERIFY(m_s.db().execute(u"INSERT INTO MASTERSISWA (NIS, A_NamaLengkap) VALUES ('001', 'Ani')"_s).ok());
    // A fixed date makes the suggested backup name predictable; cadangkanLaluPulihkan expects it
    // as the file name's prefix, in year-month-day form.
    settings::setSumberTanggal([] { return QDate(2014, 1, 25); });
}

void TestCadangan::cleanup()
{
    // An empty function puts the default date source back before the session is stopped.
    settings::setSumberTanggal({});
    m_dialog.reset();
    m_s.stop();
}

void TestCadangan::cadangkanLaluPulihkan()
{
    FrmPengaturanDBHapus* w = buka();
    testing::saveWindowPicture(w, u"FrmPengaturanDBHapus"_s);
    const QString cadangan = m_s.env().path(u"2014-01-25-DatabaseLumbrast.mdb"_s);
    // Queued before the click so the save dialog returns this path as if the user picked it.
    m_dialog->queue(cadangan);
    klik(w, "CmdBackup");
    QCOMPARE(m_dialog->requests.size(), 1);
    // The suggested name is the pinned date followed by the fixed suffix, and the request is a
    // save dialog, not an open dialog.
    QCOMPARE(m_dialog->requests.front().initialName, u"2014-01-25-DatabaseLumbrast.mdb"_s);
    QVERIFY(m_dialog->requests.front().save);
    QCOMPARE(m_s.texts(), QStringList{u"Database berhasil dibackup"_s});
    QCOMPARE(m_s.boxes().shown.front().icon, MessageBox::Information);
    QCOMPARE(m_s.boxes().shown.front().title, QString());
    // A backup copies the file while the connection stays open and usable.
    QVERIFY(core::KoneksiDatabase()->isOpen());

    // A student added after the backup is gone once the backup is back.
    QVERIFY(core::KoneksiDatabase()->execute(u"INSERT INTO MASTERSISWA (NIS) VALUES ('002')"_s).ok());
    // The first answer goes to the warning and the second to the reconfirmation; both must agree
    // before the file is replaced.
    m_dialog->queue(cadangan);
    m_s.boxes().queueAnswer(MessageBox::Yes);
    m_s.boxes().queueAnswer(MessageBox::Ok);
    klik(w, "Command2");
    QCOMPARE(m_dialog->requests.size(), 2);
    QVERIFY(!m_dialog->requests.at(1).save);
    // The boxes were not cleared after the backup, so index 0 is still the backup message,
    // followed by the warning, the reconfirmation and the success message.
    QCOMPARE(m_s.boxes().shown.size(), 4);
    const MessageBox::Request& q1 = m_s.boxes().shown.at(1);
    QCOMPARE(q1.text,
             u"Anda akan me-Restore file database dari hasil Backup sebelumnya, Database yang ada akan dihapus "
             u"Total dan akan diganti dengan Database back up yang telah Anda pilih, untuk melanjutkan tekan "
             u"YES, untuk membatalkan tekan NO "_s);
    QCOMPARE(q1.title, u"PERINGATAN !!!"_s);
    QCOMPARE(q1.icon, MessageBox::Warning);
    QCOMPARE(q1.buttons, MessageBox::Yes | MessageBox::No);
    QCOMPARE(q1.defaultButton, MessageBox::No);
    const MessageBox::Request& q2 = m_s.boxes().shown.at(2);
    QCOMPARE(q2.text, u"Tekan OK untuk melanjutkan, tekan CANCEL untuk membatalkan   "_s);
    QCOMPARE(q2.title, u"Konfirmasi Ulang"_s);
    QCOMPARE(q2.buttons, MessageBox::Ok | MessageBox::Cancel);
    QCOMPARE(q2.defaultButton, MessageBox::Cancel);
    const MessageBox::Request& ok = m_s.boxes().shown.at(3);
    QCOMPARE(ok.text, u"Database berhasil di-Restore  "_s);
    QCOMPARE(ok.title, u"Berhasil"_s);
    QCOMPARE(ok.icon, MessageBox::Information);

    // Student 002, added after the backup, is gone, so the data really came from the restored
    // file.
    QCOMPARE(siswa(*core::KoneksiDatabase()), QStringList{u"001"_s});
    // The program goes on working on the restored file.
    m_s.boxes().shown.clear();
    auto* page = FrmUtama::instance()->tampilkanHalaman<settings::ui::FrmPengaturan>();
    page->findChild<QLineEdit*>(u"TxtTitleBar"_s)->setText(u"SMA Negeri 1"_s);
    page->CmdTitleBar_Click();
    QCOMPARE(m_s.texts(), QStringList{u"Pengaturan Title bar berhasil disimpan ke database pusat    "_s});
    QCOMPARE(FrmUtama::instance()->windowTitle(), u"SMA Negeri 1"_s);
    // The folder holds only the database itself: a restore leaves no temporary or extra copy
    // beside it.
    QCOMPARE(QDir(m_s.env().path(u"data sekolah"_s)).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"Data Siswa.mdb"_s});
}

void TestCadangan::pulihkanDitolak_data()
{
    // Each row names a kind of bad source and the warning expected for it.
    QTest::addColumn<QString>("jenis");
    QTest::addColumn<QString>("pesan");
    const QString bukan = u"File yang dipilih bukan database backup yang sah, database tidak diubah"_s;
    QTest::newRow("a text file") << "teks" << bukan;
    QTest::newRow("another key") << "kunci" << bukan;
    QTest::newRow("the database itself")
        << "sendiri" << u"File yang dipilih adalah database yang sedang dipakai, database tidak diubah"_s;
}

void TestCadangan::pulihkanDitolak()
{
    QFETCH(QString, jenis);
    QFETCH(QString, pesan);
    // A fresh file in the sandbox root; the "sendiri" case replaces it with the live database
    // path.
    QString sumber = m_s.env().path(u"pilihan.mdb"_s);
    if (jenis == u"teks"_s) {
        QFile f(sumber);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Plain text, so opening it as a database must fail.
        f.write("bukan database\n");
    } else if (jenis == u"kunci"_s) {
        // A valid database made with a different key than the session's.
        QVERIFY(testing::makeDatabase(sumber, u"kunci sekolah lain"_s, true));
    } else {
        sumber = m_path;
    }
    FrmPengaturanDBHapus* w = buka();
    m_dialog->queue(sumber);
    m_s.boxes().queueAnswer(MessageBox::Yes);
    m_s.boxes().queueAnswer(MessageBox::Ok);
    klik(w, "Command2");
    QCOMPARE(m_s.boxes().shown.last().text, pesan);
    QCOMPARE(m_s.boxes().shown.last().icon, MessageBox::Warning);
    // The database itself is refused before any question.
    QCOMPARE(m_s.boxes().shown.size(), jenis == u"sendiri"_s ? 1 : 3);
    QVERIFY(core::KoneksiDatabase()->isOpen());
    QCOMPARE(siswa(*core::KoneksiDatabase()), QStringList{u"001"_s});
    // Reopening the file apart from the program shows that the file on disk is unchanged too, not
    // just the program's connection.
    db::ConnectionPtr c = db::openEmbedded(m_path, testing::WindowSession::key());
    QVERIFY(c);
    QCOMPARE(siswa(*c), QStringList{u"001"_s});
}

void TestCadangan::pulihkanDibatalkan_data()
{
    // The count also equals how many boxes appear before the flow stops.
    QTest::addColumn<int>("berhenti"); // 0: the dialog, 1: the first question, 2: the second
    QTest::newRow("open dialog cancelled") << 0;
    QTest::newRow("No to the first question") << 1;
    QTest::newRow("Cancel to the second question") << 2;
}

void TestCadangan::pulihkanDibatalkan()
{
    QFETCH(int, berhenti);
    const QString cadangan = m_s.env().path(u"cadangan.mdb"_s);
    // A copy of the live file whose students are then deleted, so a restore that went through
    // would leave no students.
    QVERIFY(QFile::copy(m_path, cadangan));
    QVERIFY(db::openEmbedded(cadangan, testing::WindowSession::key())->execute(u"DELETE FROM MASTERSISWA"_s).ok());
    FrmPengaturanDBHapus* w = buka();
    // Holding the pointer lets the test prove that the connection object was never replaced, not
    // merely that the data matches.
    const db::ConnectionPtr sebelum = core::KoneksiDatabase();
    // With nothing queued in the zero case, the open dialog comes back cancelled.
    if (berhenti > 0)
        m_dialog->queue(cadangan);
    if (berhenti == 1)
        m_s.boxes().queueAnswer(MessageBox::No);
    if (berhenti == 2) {
        m_s.boxes().queueAnswer(MessageBox::Yes);
        m_s.boxes().queueAnswer(MessageBox::Cancel);
    }
    klik(w, "Command2");
    // Zero boxes when the dialog is cancelled, only the warning when No is answered, and warning
    // plus reconfirmation when Cancel is answered.
    QCOMPARE(m_s.boxes().shown.size(), berhenti);
    // The connection was not touched.
    QCOMPARE(core::KoneksiDatabase(), sebelum);
    QCOMPARE(siswa(*core::KoneksiDatabase()), QStringList{u"001"_s});
}

// The restore fails for real: no file can be made beside the database. The old
// database stays in place and in use, and the user is told so.
void TestCadangan::pulihkanGagalDiFolderTerkunci()
{
    // Same emptied copy as in pulihkanDibatalkan, so a restore that went through would be visible
    // as zero students.
    const QString cadangan = m_s.env().path(u"cadangan.mdb"_s);
    QVERIFY(QFile::copy(m_path, cadangan));
    QVERIFY(db::openEmbedded(cadangan, testing::WindowSession::key())->execute(u"DELETE FROM MASTERSISWA"_s).ok());
    FrmPengaturanDBHapus* w = buka();
    const QString folder = QFileInfo(m_path).absolutePath();
    testing::UnwritableFolder terkunci(folder);
    // Where the platform cannot stop file creation in the folder, the failure cannot be produced
    // and the test is skipped.
    if (!terkunci.bites())
        QSKIP("no way to keep files from being made in a folder here (neither permissions nor the immutable flag)");
    m_dialog->queue(cadangan);
    m_s.boxes().queueAnswer(MessageBox::Yes);
    m_s.boxes().queueAnswer(MessageBox::Ok);
    klik(w, "Command2");
    // Warning, reconfirmation and then the failure message; no success box.
    QCOMPARE(m_s.boxes().shown.size(), 3);
    const MessageBox::Request& pesan = m_s.boxes().shown.last();
    QCOMPARE(pesan.text, u"Database gagal di-Restore, database lama tetap dipakai"_s);
    QCOMPARE(pesan.title, QString());
    QCOMPARE(pesan.icon, MessageBox::Warning);
    QCOMPARE(pesan.buttons, MessageBox::Buttons(MessageBox::Ok));
    QVERIFY(core::KoneksiDatabase()->isOpen());
    QCOMPARE(siswa(*core::KoneksiDatabase()), QStringList{u"001"_s});
    // The folder is checked while still locked: the failed attempt left nothing beside the
    // database.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"Data Siswa.mdb"_s});
}

void TestCadangan::cadanganDibatalkanAtauGagal()
{
    FrmPengaturanDBHapus* w = buka();
    // Snapshot of the working directory, so a cancelled backup can be shown to write no file there
    // under a default name.
    const QStringList sebelum = QDir::current().entryList(QDir::Files);
    klik(w, "CmdBackup"); // the save dialog cancelled
    QVERIFY(m_s.boxes().shown.isEmpty());
    QCOMPARE(QDir::current().entryList(QDir::Files), sebelum);
    // The sandbox root holds no file either; a path is given only when a dialog result is queued.
    QCOMPARE(QDir(m_s.env().path(QString())).entryList(QDir::Files), QStringList());

    // The parent folder does not exist, so the copy must fail.
    m_dialog->queue(m_s.env().path(u"tidak ada/salinan.mdb"_s));
    klik(w, "CmdBackup");
    QCOMPARE(m_s.texts(), QStringList{u"Database gagal dibackup"_s});
    QVERIFY(core::KoneksiDatabase()->isOpen());
    QCOMPARE(siswa(*core::KoneksiDatabase()), QStringList{u"001"_s});
}

void TestCadangan::serverTidakPunyaFile()
{
    FrmPengaturanDBHapus* w = buka();
    const db::ConnectionPtr sebelum = core::KoneksiDatabase();
    // When the database type is not the file-based one, both buttons return before any dialog or
    // box, and the connection is left alone.
    core::konstanta().JenisDatabase = u"MySQL"_s;
    m_dialog->queue(m_s.env().path(u"a.mdb"_s));
    klik(w, "CmdBackup");
    klik(w, "Command2");
    // Put back before the checks, so a failing QCOMPARE, which returns early, does not leave the
    // type changed for later tests.
    core::konstanta().JenisDatabase = u"access"_s;
    QVERIFY(m_dialog->requests.isEmpty());
    QVERIFY(m_s.boxes().shown.isEmpty());
    QCOMPARE(core::KoneksiDatabase(), sebelum);
}

QTEST_MAIN(TestCadangan)
#include "tst_cadangan.moc"
