/*
 * Drives the program's start-up and window flow end to end through its real widgets: the start
 * entry points (MulaiAccess and Main), the database location dialog, the login window, the main
 * window with its ribbon and pages, and the exit question. Each test builds a throwaway register
 * and database.ini in a sandbox and presses buttons found by object name. It then checks which
 * top-level windows are visible, the session globals, what the recording doubles caught (message
 * boxes, exits, launched programs, file dialog requests) and what was left on disk. init installs
 * fresh doubles and clears globals before every test, and cleanup closes every window and drops
 * the connection before the doubles go. Many tests flush posted DeferredDelete events after an
 * action, so that windows scheduled for deletion are really gone before the instance() and
 * QPointer checks.
 */
#include "core/Enkripsi.h"
#include "core/KataSandi.h"
#include "core/Koneksi.h"
#include "core/Konstanta.h"
#include "core/Pesan.h"
#include "platform/db/EmbeddedDatabase.h"
#include "platform/LocaleInfo.h"
#include "platform/ProgramFolder.h"
#include "platform/RegionalValues.h"
#include "platform/RegularFile.h"
#include "platform/SettingsStore.h"
#include "platform/ui/OwnedDialog.h"
#include "platform/ui/Ribbon.h"
#include "session/Sesi.h"
#include "settings/CadanganDatabase.h"
#include "shell/ui/AaAbout.h"
#include "shell/ui/frmLogin.h"
#include "shell/ui/FrmLokasiDatabase.h"
#include "shell/ui/FrmMuka.h"
#include "shell/ui/FrmUKeluar.h"
#include "shell/ui/FrmUtama.h"
#include "shell/ui/Mulai.h"
#include "support/Artifacts.h"
#include "support/Doubles.h"
#include "support/Fixtures.h"
#include "support/GuiDoubles.h"
#include "support/HeldLock.h"
#include "support/WindowSession.h"
#include "support/NonRegularFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QFileInfo>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>

using namespace shell::ui;
using platform::MessageBox;

// QTEST_MAIN runs each private slot in turn and wraps every one in init and cleanup; a slot ending
// in _data supplies the rows that the slot of the same name reads with QFETCH, and the test runs
// once per row.
class TestJendela : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void mulaiTanpaDatabaseIni();
    void mulaiDenganFileYangTidakAda();
    void mulaiTanpaAkun();
    void mulaiDenganAkun();
    void mulaiDenganDaftarAkunRusak();
    void mulaiDenganFileKosong();
    // The shared row helpers each add a jenis column naming the kind of node to build; the
    // database variant below passes Oversize::LeftOut so that it gets no size row.
    void mulaiDatabaseIniBukanFileBiasa_data() { testing::addNonRegularFileRows(); }
    void mulaiDatabaseIniBukanFileBiasa();
    void mulaiDatabaseBukanFileBiasa_data();
    void mulaiDatabaseBukanFileBiasa();
    void mulaiMenghapusSisaSalinanLama();
    void mulaiPengaturanBukanFileBiasa_data() { testing::addNonRegularFileRows(); }
    void mulaiPengaturanBukanFileBiasa();
    void mulaiKunciPengaturanBukanFileBiasa_data() { testing::addBlockingNodeRows(); }
    void mulaiKunciPengaturanBukanFileBiasa();
    void mulaiKunciPengaturanDipegang_data();
    void mulaiKunciPengaturanDipegang();

    void login_data();
    void login();
    void loginDenganEnter();
    void batalMengakhiriProgram();

    void tombolRibbonMenurutHak_data();
    void tombolRibbonMenurutHak();
    void dispatchPekaHuruf();
    void titleBarSaatAktif();
    void aktifMenutupLoginDanMemasangJudul();
    void berandaJudulDanJam();
    void berandaWallpaperBukanFileBiasa_data() { testing::addNonRegularFileRows(); }
    void berandaWallpaperBukanFileBiasa();

    void tutupUtama_data();
    void tutupUtama();
    void konfirmasiKeluarYa();
    void konfirmasiKeluarTidakAtauTutup_data();
    void konfirmasiKeluarTidakAtauTutup();
    void konfirmasiKeluarDiAtasDialog_data();
    void konfirmasiKeluarDiAtasDialog();
    void aboutMengaktifkanUtama();

    void lokasiKotakKosong();
    void lokasiGagalMemulaiUlang();
    void lokasiBrowseDanPilihanBaik();
    void lokasiFileKosongDitolak();
    void lokasiDariProgramYangBerjalan();
    void lokasiTidakTersimpanDiberitahukan_data();
    void lokasiTidakTersimpanDiberitahukan();
    void regionalTidakTersimpanDiberitahukan();

private:
    // Every test that calls makeDatabase or bukaUtama works on this one register path inside the
    // sandbox.
    QString dbPath() const { return m_env->path(QStringLiteral("Siswa.mdb")); }
    void makeDatabase(bool withUser);
    void writeIni(const QString& path);
    QByteArray readIni() const;
    FrmUtama* bukaUtama(const QString& user);
    // Needs FrmUtama::instance() to be non-null, so it may only be called after the main window
    // has been shown.
    QStringList ribbonIds() const { return FrmUtama::instance()->ribbon()->buttonIds(); }

    // Owns the sandbox folders (program, config, data) for one test; cleanup resets it last, after
    // windows are closed and the connection is replaced.
    std::unique_ptr<testing::SandboxEnvironment> m_env;
    // Records every message box instead of showing it: tests read text, title, icon and buttons
    // from its shown list.
    std::unique_ptr<testing::RecordingMessageBox> m_boxes;
    // Records requests to end the program (exits) and to start a new instance (newInstances).
    std::unique_ptr<testing::RecordingAppControl> m_app;
    // Records programs the code asks to start, with the program path and the show mode.
    std::unique_ptr<testing::RecordingLauncher> m_launcher;
    // Answers file dialogs from a queue, in order, and records each request's title, filter and
    // folder.
    std::unique_ptr<testing::ScriptedFileDialog> m_files;
};

void TestJendela::init()
{
    m_env = std::make_unique<testing::SandboxEnvironment>();
    m_boxes = std::make_unique<testing::RecordingMessageBox>();
    m_app = std::make_unique<testing::RecordingAppControl>();
    m_launcher = std::make_unique<testing::RecordingLauncher>();
    m_files = std::make_unique<testing::ScriptedFileDialog>();
    // Pins the country that start-up reads; the regional-values tests switch it to Indonesia
    // themselves so that the main window writes regional values.
    platform::LocaleInfo::setCountryOverride(QStringLiteral("United States"));
    // Runs before the location and user globals are cleared, so those two start empty whatever it
    // sets.
    shell::ui::IsiVariabelGlobal();
    core::LokasiDatabase().clear();
    session::NamaUser().clear();
}

void TestJendela::cleanup()
{
    // Must come before closeAllWindows: with the flag at 1, closing the main window only opens the
    // exit question (see tutupUtama), and the window would stay.
    session::CegahTutupUtama() = 0;
    testing::closeAllWindows();
    // Swaps in a closed connection so that no handle to this test's register outlives the sandbox
    // that is removed below.
    core::KoneksiDatabase() = db::notOpenConnection();
    // Drops the clock override that mulaiMenghapusSisaSalinanLama installs, so later starts read
    // the real time again.
    settings::setSumberWaktu({});
    // Doubles go in the reverse order of init, the sandbox last, after every window that could
    // call them is closed.
    m_files.reset();
    m_launcher.reset();
    m_app.reset();
    m_boxes.reset();
    m_env.reset();
}

void TestJendela::makeDatabase(bool withUser)
{
    // The true argument gives the file its tables; mulaiTanpaAkun passes false for a file without
    // any. A failed QVERIFY here returns only from this helper, and the calling test carries on.
    db::ConnectionPtr c = testing::makeDatabase(dbPath(), QStringLiteral("tamu lembing"), true);
    QVERIFY(c);
    if (withUser) {
        // Admin gets a hashed password and the siswa and pengaturan rights; these two rights
        // become the two ribbon buttons expected in tombolRibbonMenurutHak.
        QVERIFY(c->execute(QStringLiteral("INSERT INTO MASTERUSER (Nama, Password, siswa, pengaturan) VALUES (?, ?, "
                                          "'True', 'True')"),
                           {db::Value("Admin"), db::Value(core::passwords::hash(QStringLiteral("Rahasia")))})
                    .ok());
        // Tamu has no rights and a password stored with EnkripsiTeks, not the hash; it is the
        // "legacy password" row of login_data and the last row, which the login combo selects.
        QVERIFY(c->execute(QStringLiteral("INSERT INTO MASTERUSER (Nama, Password) VALUES ('Tamu', ?)"),
                           {db::Value(core::EnkripsiTeks(QStringLiteral("tamu")))})
                    .ok());
    }
}

void TestJendela::writeIni(const QString& path)
{
    // Uses the program's own save, so the file has exactly the format a start reads (the path
    // followed by CRLF, as lokasiGagalMemulaiUlang checks). The global is then cleared so that the
    // start under test must read it back from disk.
    core::LokasiDatabase() = path;
    QVERIFY(core::SimpanLokasiDatabase());
    core::LokasiDatabase().clear();
}

QByteArray TestJendela::readIni() const
{
    QFile f(platform::ProgramFolder::filePath(QStringLiteral("database.ini")));
    // Returns the marker "<missing>" when the file cannot be opened, so a test can tell "never
    // written" apart from "written empty".
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

FrmUtama* TestJendela::bukaUtama(const QString& user)
{
    // Sets the globals the login would set and opens the main window directly, skipping
    // database.ini and the login; tampilkan also sets CegahTutupUtama to 1
    // (tombolRibbonMenurutHak).
    core::LokasiDatabase() = dbPath();
    session::NamaUser() = user;
    return FrmUtama::tampilkan();
}

void TestJendela::mulaiTanpaDatabaseIni()
{
    // With no database.ini the start shows the location dialog with an empty box, shows no login
    // and no message, and writes nothing to the program folder.
    shell::ui::MulaiAccess();
    QWidget* dialog = testing::visibleWindow(QStringLiteral("FrmLokasiDatabase"));
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Select Database Location"));
    QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("TxtLokasi"))->text(), QString());
    QVERIFY(!testing::visibleWindow(QStringLiteral("frmLogin")));
    QVERIFY(m_boxes->shown.isEmpty());
    // Nothing was created or written.
    QCOMPARE(QDir(m_env->programFolder()).entryList(QDir::Files), QStringList());
}

void TestJendela::mulaiDenganFileYangTidakAda()
{
    const QString missing = m_env->path(QStringLiteral("gone.mdb"));
    // database.ini names a file that does not exist: the dialog offers that path, and the start
    // does not create the file.
    writeIni(missing);
    shell::ui::MulaiAccess();
    QWidget* dialog = testing::visibleWindow(QStringLiteral("FrmLokasiDatabase"));
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("TxtLokasi"))->text(), missing);
    QVERIFY(!QFile::exists(missing));
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestJendela::mulaiTanpaAkun()
{
    // A file without any table: the main window opens at once, then the login's load makes the tables.
    QVERIFY(testing::makeDatabase(dbPath(), QStringLiteral("tamu lembing"), false));
    writeIni(dbPath());
    shell::ui::MulaiAccess();
    // Flushes the login window's deferred deletion so that only the main window is left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(FrmUtama::instance());
    QVERIFY(!testing::visibleWindow(QStringLiteral("frmLogin")));
    QCOMPARE(session::NamaUser(), QString());
    // With no accounts at all, the main window opens with no user and all five buttons; contrast
    // the empty user while accounts exist in tombolRibbonMenurutHak, which gets none.
    QCOMPARE(ribbonIds(),
             (QStringList{QStringLiteral("siswa"), QStringLiteral("katalogsiswa"), QStringLiteral("kalkulator"),
                          QStringLiteral("password"), QStringLiteral("pengaturan")}));
    // The load made the student table; the test expects exactly 81 columns in it.
    QCOMPARE(core::KoneksiDatabase()->tableColumns(QStringLiteral("MASTERSISWA")).size(), 81);
    QCOMPARE(testing::halamanAktif(), QStringLiteral("FrmMuka"));
    // Saves a picture of the window as a test artifact; nothing is compared against it.
    testing::saveWindowPicture(FrmUtama::instance(), QStringLiteral("FrmUtama"));
}

void TestJendela::mulaiDenganAkun()
{
    makeDatabase(true);
    writeIni(dbPath());
    shell::ui::MulaiAccess();
    // With accounts the login shows first, and the main window is not created until a login
    // succeeds.
    auto* login = qobject_cast<frmLogin*>(testing::visibleWindow(QStringLiteral("frmLogin")));
    QVERIFY(login);
    QVERIFY(!FrmUtama::instance());
    auto* nama = login->findChild<QComboBox*>(QStringLiteral("TxtNama"));
    testing::saveWindowPicture(login, QStringLiteral("frmLogin"));
    // Both accounts are offered in the name combo.
    QCOMPARE(nama->count(), 2);
    QCOMPARE(nama->currentText(), QStringLiteral("Tamu")); // the last row
}

void TestJendela::mulaiDenganDaftarAkunRusak()
{
    // One account, and four bytes of the account table's name index overwritten.
    makeDatabase(false);
    {
        // Opens the register again with the same key to add the one account, then looks for the
        // raw location of that table's index.
        db::ConnectionPtr c = db::openEmbedded(dbPath(), QStringLiteral("tamu lembing"));
        QVERIFY(c);
        QVERIFY(c->execute(QStringLiteral("INSERT INTO MASTERUSER (Nama, Password) VALUES ('Admin', ?)"),
                           {db::Value(core::passwords::hash(QStringLiteral("Rahasia")))})
                    .ok());
        // The register is an SQLite file: sqlite_master gives the root page of each index, and
        // exactly one index on MASTERUSER is expected.
        const db::Result r = c->query(
            QStringLiteral("SELECT rootpage FROM sqlite_master WHERE type = 'index' AND tbl_name = 'MASTERUSER'"));
        QVERIFY(r.ok() && r.rows.size() == 1);
        const qint64 page = r.rows[0][0].text().toLongLong();
        // Page 1 holds the file header; requiring a later page keeps the overwrite away from it.
        QVERIFY(page > 1);
        // The connection is closed before the raw write so that the engine holds no cached copy of
        // the page.
        c.reset();
        QFile f(dbPath());
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Page numbers start at 1 and 4096-byte pages are assumed: for page 3 the write lands at 2
        // * 4096 + 2000 = 10192, inside that page.
        QVERIFY(f.seek((page - 1) * 4096 + 2000));
        QCOMPARE(f.write("\xde\xad\xbe\xef", 4), qint64(4));
    }
    writeIni(dbPath());
    // A register whose account list cannot be read goes the way of a bad register: no main window,
    // no login, and the location dialog with its path, with no message.
    shell::ui::MulaiAccess();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!FrmUtama::instance());
    QVERIFY(!testing::visibleWindow(QStringLiteral("FrmUtama")));
    QVERIFY(!testing::visibleWindow(QStringLiteral("frmLogin")));
    QWidget* dialog = testing::visibleWindow(QStringLiteral("FrmLokasiDatabase"));
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("TxtLokasi"))->text(), dbPath());
    QVERIFY(m_boxes->shown.isEmpty());
    QCOMPARE(session::NamaUser(), QString());
}

void TestJendela::mulaiDenganFileKosong()
{
    // An empty file is no register: it is neither opened nor written.
    QFile empty(dbPath());
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    writeIni(dbPath());
    // The start must reject the zero-byte file without opening it as a new register, which would
    // write tables into it.
    shell::ui::MulaiAccess();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!FrmUtama::instance());
    QVERIFY(!testing::visibleWindow(QStringLiteral("frmLogin")));
    QVERIFY(testing::visibleWindow(QStringLiteral("FrmLokasiDatabase")));
    // Still zero bytes, so nothing was written into it.
    QCOMPARE(QFileInfo(dbPath()).size(), qint64(0));
    QVERIFY(m_boxes->shown.isEmpty());
}

// A database.ini that is a pipe, a device, a folder or over the size of a line
// with a path is read as a missing one: the location dialog, empty, at once.
void TestJendela::mulaiDatabaseIniBukanFileBiasa()
{
    QFETCH(QString, jenis);
    makeDatabase(true);
    // One line as database.ini stores it; every row's content names the good register, so reaching
    // the login would show that the file was read.
    const QByteArray baris = dbPath().toUtf8() + "\r\n";
    // Taken anyway, each would name the good database: its last line is the path.
    QByteArray isi = baris;
    if (jenis == QLatin1String("oversize"))
        isi = baris.repeated(int(platform::maxFileBytes(platform::FileKind::DatabaseIni) / baris.size()) + 1);
    testing::NonRegularFile ini(jenis, platform::ProgramFolder::filePath(QStringLiteral("database.ini")), isi,
                                isi.size());
    QVERIFY(ini.made());
    shell::ui::MulaiAccess();
    // The start did not get stuck reading the node (a pipe with no writer would block a plain
    // read).
    QVERIFY(!ini.readerBlocked());
    QWidget* dialog = testing::visibleWindow(QStringLiteral("FrmLokasiDatabase"));
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("TxtLokasi"))->text(), QString());
    QVERIFY(!testing::visibleWindow(QStringLiteral("frmLogin")));
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestJendela::mulaiDatabaseBukanFileBiasa_data()
{
    // No row over a size: the engine reads only the pages it needs, so no size is refused.
    testing::addNonRegularFileRows(testing::Oversize::LeftOut);
}

// A database named in database.ini that is a pipe, a device or a folder goes the
// way a bad database goes: the location dialog with its path, at once.
void TestJendela::mulaiDatabaseBukanFileBiasa()
{
    QFETCH(QString, jenis);
    QVERIFY(testing::makeDatabase(m_env->path(QStringLiteral("baik.mdb")), QStringLiteral("tamu lembing"), true));
    QFile baik(m_env->path(QStringLiteral("baik.mdb")));
    QVERIFY(baik.open(QIODevice::ReadOnly));
    // The node carries a good register's bytes, so that a start that read it anyway could open it.
    testing::NonRegularFile file(jenis, dbPath(), baik.readAll(), 0);
    QVERIFY(file.made());
    writeIni(dbPath());
    shell::ui::MulaiAccess();
    // As above, the start did not block on the node before going to the dialog.
    QVERIFY(!file.readerBlocked());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!testing::visibleWindow(QStringLiteral("frmLogin")));
    QWidget* dialog = testing::visibleWindow(QStringLiteral("FrmLokasiDatabase"));
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("TxtLokasi"))->text(), dbPath());
    QVERIFY(m_boxes->shown.isEmpty());
}

// A backup or restore killed part-way leaves its hidden copies beside the register;
// the next start removes those over an hour old, of the files the program copies
// there (the register, a backup under its proposed name), and nothing else.
void TestJendela::mulaiMenghapusSisaSalinanLama()
{
    makeDatabase(true);
    writeIni(dbPath());
    const QDir folder(m_env->path(QString()));
    const QDateTime sekarang = QDateTime::currentDateTime();
    // Writes one small file and backdates its modification time to umurDetik seconds before the
    // faked start at sekarang + 7200: for 3 * 3600 that is sekarang - 3600, three hours before the
    // start.
    auto buat = [&](const QString& name, qint64 umurDetik) {
        QFile f(folder.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("salinan");
        QVERIFY(f.flush());
        // The file's times as if written that long before the start.
        QVERIFY(f.setFileTime(sekarang.addSecs(7200 - umurDetik), QFileDevice::FileModificationTime));
    };
    // Expected to be removed: hidden, old, the register's name or a proposed backup name, then
    // .salinan- (or .lama- for the register) and sixteen hex digits.
    const QStringList lama{QStringLiteral(".Siswa.mdb.salinan-0123456789abcdef"),
                           QStringLiteral(".Siswa.mdb.lama-0123456789abcdef"),
                           QStringLiteral(".2014-01-25-Database.mdb.salinan-fedcba9876543210"),
                           QStringLiteral(".2013-12-31-DatabaseLumbrast.mdb.salinan-00ff00ff00ff00ff")};
    for (const QString& name : lama)
        buat(name, 3 * 3600);
    // Each of these must survive: too young, wrong suffix, short or non-hex random part, not
    // hidden, or named after a file the program does not copy here (note that .lama- is kept for a
    // backup name).
    const QStringList tetap{QStringLiteral(".Siswa.mdb.salinan-0000111122223333"), // written 59 minutes ago
                            QStringLiteral(".Siswa.mdb.backup"), QStringLiteral(".Siswa.mdb.salinan-pndk"),
                            QStringLiteral("Siswa.mdb.salinan-0123456789abcdef"),
                            QStringLiteral(".Siswa.mdb.lama-bukanhex"), QStringLiteral("catatan.txt"),
                            // A user's own file named like a copy, the random part not the program's.
                            QStringLiteral(".Siswa.mdb.salinan-user01"),
                            // Named as the program's copies are, but of files it never copies here.
                            QStringLiteral(".notes.txt.salinan-0123456789abcdef"),
                            QStringLiteral(".Lain.mdb.salinan-0123456789abcdef"),
                            QStringLiteral(".Siswa.mdb.bak.lama-0123456789abcdef"),
                            QStringLiteral(".2014-01-25-Database.mdb.lama-0123456789abcdef"),
                            QStringLiteral(".Rapor-DatabaseLumbrast.mdb.salinan-0123456789abcdef")};
    // Only the first kept name is young: 59 minutes before the start, just under the hour.
    buat(tetap.front(), 59 * 60);
    for (qsizetype i = 1; i < tetap.size(); ++i)
        buat(tetap.at(i), 3 * 3600);
    // A folder with a copy's name is not a file and must be left alone.
    QVERIFY(folder.mkdir(QStringLiteral(".Siswa.mdb.salinan-Folder")));
    // The start two hours from now, so that the change times of the files just made count as old too.
    settings::setSumberWaktu([sekarang] { return sekarang.addSecs(7200); });
    shell::ui::MulaiAccess();
    QVERIFY(testing::visibleWindow(QStringLiteral("frmLogin")));
    // Hidden entries are listed as well, since every copy name starts with a dot.
    QStringList ada = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Besides the kept names: the copy-named folder, the register itself, and the sandbox's own
    // config, data and program folders.
    QStringList harap =
        tetap + QStringList{QStringLiteral(".Siswa.mdb.salinan-Folder"), QStringLiteral("Siswa.mdb"),
                            QStringLiteral("config"), QStringLiteral("data"), QStringLiteral("program")};
    ada.sort();
    harap.sort();
    // Joined into one string so that a mismatch prints both full lists.
    QCOMPARE(ada.join(u'|'), harap.join(u'|'));
}

// A settings file that is a pipe, a device, a folder or over a settings file's
// size is one that cannot be read: the start takes the defaults at once and
// shows the login window.
void TestJendela::mulaiPengaturanBukanFileBiasa()
{
    QFETCH(QString, jenis);
    makeDatabase(true);
    writeIni(dbPath());
    // The settings file lives at config/<organisation>/<application>.ini inside the sandbox.
    const QString pengaturan =
        m_env->path(QStringLiteral("config/%1/%2.ini")
                        .arg(platform::SettingsStore::organisationName(), platform::SettingsStore::applicationName()));
    QVERIFY(QDir().mkpath(QFileInfo(pengaturan).absolutePath()));
    // The node is made in its place, so any regular file already there is removed first.
    QFile::remove(pengaturan);
    // Taken anyway, it would choose the server back end and a key that opens nothing.
    testing::NonRegularFile file(jenis, pengaturan, "[Database]\nJenisDatabase=mysql\nPasswordDatabaseMdb=kunci lain\n",
                                 platform::maxFileBytes(platform::FileKind::Settings) + 1);
    QVERIFY(file.made());
    shell::ui::Main();
    // Reading the node did not block the start, which went on with defaults to the login and not
    // the location dialog.
    QVERIFY(!file.readerBlocked());
    QVERIFY(testing::visibleWindow(QStringLiteral("frmLogin")));
    QVERIFY(!testing::visibleWindow(QStringLiteral("FrmLokasiDatabase")));
    QVERIFY(m_boxes->shown.isEmpty());
}

// QSettings writes under a lock file beside the settings file. One that is a pipe,
// a link to a pipe or to a device, or a folder held the first start for ever, at
// the regional values the main window writes: the start goes on without them.
void TestJendela::mulaiKunciPengaturanBukanFileBiasa()
{
    QFETCH(QString, jenis);
    makeDatabase(true);
    writeIni(dbPath());
    // Indonesia makes the main window write the regional values, which is the write the lock below
    // gets in the way of.
    platform::LocaleInfo::setCountryOverride(QStringLiteral("Indonesia"));
    const QString pengaturan =
        m_env->path(QStringLiteral("config/%1/%2.ini")
                        .arg(platform::SettingsStore::organisationName(), platform::SettingsStore::applicationName()));
    QVERIFY(QDir().mkpath(QFileInfo(pengaturan).absolutePath()));
    // The lock file beside the settings file is a node that a lock attempt cannot use normally.
    testing::BlockingNode kunci(jenis, pengaturan + QStringLiteral(".lock"));
    QVERIFY(kunci.made());
    testing::HangGuard guard;

    shell::ui::Main();
    frmLogin* login = frmLogin::instance();
    QVERIFY(login && login->isVisible());
    QVERIFY(m_boxes->shown.isEmpty());
    // Logs in as Admin so that the main window opens and tries its regional write.
    login->findChild<QComboBox*>(QStringLiteral("TxtNama"))->setEditText(QStringLiteral("Admin"));
    login->findChild<QLineEdit*>(QStringLiteral("TxtPassword"))->setText(QStringLiteral("Rahasia"));
    login->findChild<QAbstractButton*>(QStringLiteral("CmdLogin"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(FrmUtama::instance() && FrmUtama::instance()->isVisible());
    // Exactly one message, the settings-not-saved one, and only after the login: the login itself
    // showed none.
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].text, core::pesanPengaturanGagalDisimpan());
    // The short-date regional value was not stored.
    QVERIFY(!platform::RegionalValues::contains(QStringLiteral("HKEY_CURRENT_USER"),
                                                QStringLiteral("Control Panel\\International"),
                                                QStringLiteral("sShortDate")));
    // The save neither replaced nor touched the lock node, and it never created the settings file.
    QVERIFY(kunci.unchanged());
    QVERIFY(!QFileInfo::exists(pengaturan));
}

void TestJendela::mulaiKunciPengaturanDipegang_data()
{
    // cara is a HeldLock bit set; berisi says whether the held lock file has content.
    QTest::addColumn<int>("cara");
    QTest::addColumn<bool>("berisi");
    QTest::newRow("an empty lock held with flock") << int(testing::HeldLock::Flock) << false;
    QTest::newRow("held as the settings library holds it")
        << int(testing::HeldLock::Flock | testing::HeldLock::Fcntl) << true;
}

// A settings lock that another live process holds held the start at the regional
// values the main window writes, for as long as that process liked: the save
// gives up after its wait, the main window opens and the user is told.
void TestJendela::mulaiKunciPengaturanDipegang()
{
    QFETCH(int, cara);
    QFETCH(bool, berisi);
    makeDatabase(true);
    writeIni(dbPath());
    platform::LocaleInfo::setCountryOverride(QStringLiteral("Indonesia"));
    const QString pengaturan =
        m_env->path(QStringLiteral("config/%1/%2.ini")
                        .arg(platform::SettingsStore::organisationName(), platform::SettingsStore::applicationName()));
    QVERIFY(QDir().mkpath(QFileInfo(pengaturan).absolutePath()));
    // The previous wait is restored by a scope guard, so a failing QVERIFY that returns early
    // still leaves the global as it was.
    const auto tunggu = platform::SettingsStore::lockWait();
    const auto pulihkan = qScopeGuard([tunggu] { platform::SettingsStore::setLockWait(tunggu); });
    // A short wait keeps the test quick: the save gives up after about 300 ms instead of the
    // normal wait.
    platform::SettingsStore::setLockWait(std::chrono::milliseconds(300));
    testing::HeldLock kunci(pengaturan + QStringLiteral(".lock"), cara, berisi);
    QVERIFY(kunci.held());
    testing::HangGuard guard;

    shell::ui::Main();
    frmLogin* login = frmLogin::instance();
    QVERIFY(login && login->isVisible());
    login->findChild<QComboBox*>(QStringLiteral("TxtNama"))->setEditText(QStringLiteral("Admin"));
    login->findChild<QLineEdit*>(QStringLiteral("TxtPassword"))->setText(QStringLiteral("Rahasia"));
    login->findChild<QAbstractButton*>(QStringLiteral("CmdLogin"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(FrmUtama::instance() && FrmUtama::instance()->isVisible());
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].text, core::pesanPengaturanGagalDisimpan());
    QVERIFY(!platform::RegionalValues::contains(QStringLiteral("HKEY_CURRENT_USER"),
                                                QStringLiteral("Control Panel\\International"),
                                                QStringLiteral("sShortDate")));
    // The held lock file is still a regular file: the save that gave up did not remove it.
    QVERIFY(QFileInfo(pengaturan + QStringLiteral(".lock")).isFile());
}

void TestJendela::login_data()
{
    QTest::addColumn<QString>("nama");
    QTest::addColumn<QString>("password");
    // namaUser is the session user afterwards, in the case stored in the table, not the case
    // typed.
    QTest::addColumn<QString>("message"); // empty: logged in
    QTest::addColumn<QString>("namaUser");
    // The padding spaces are part of the message and must match exactly.
    const QString wrong = QStringLiteral("         Kombinasi Nama dan Password Salah        ");
    QTest::newRow("right") << "Admin"
                           << "Rahasia" << QString() << "Admin";
    QTest::newRow("name in another case") << "aDMIN"
                                          << "Rahasia" << QString() << "Admin";
    QTest::newRow("legacy password") << "tamu"
                                     << "tamu" << QString() << "Tamu";
    QTest::newRow("wrong password") << "Admin"
                                    << "rahasia" << wrong << "";
    QTest::newRow("unknown name") << "Nobody"
                                  << "Rahasia" << wrong << "";
    // A name of spaces only counts as empty and gets its own prompt, not the wrong-combination
    // message.
    QTest::newRow("blank name") << "   "
                                << "Rahasia" << QStringLiteral("        Isikan Username Anda         ") << "";
}

void TestJendela::login()
{
    QFETCH(QString, nama);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(QString, namaUser);
    makeDatabase(true);
    writeIni(dbPath());
    shell::ui::MulaiAccess();
    frmLogin* login = frmLogin::instance();
    QVERIFY(login);
    login->findChild<QComboBox*>(QStringLiteral("TxtNama"))->setEditText(nama);
    login->findChild<QLineEdit*>(QStringLiteral("TxtPassword"))->setText(password);
    login->findChild<QAbstractButton*>(QStringLiteral("CmdLogin"))->click();
    // On success the login window is deleted later; flushing makes frmLogin::instance() null
    // before it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(session::NamaUser(), namaUser);
    if (message.isEmpty()) {
        QVERIFY(m_boxes->shown.isEmpty());
        QVERIFY(FrmUtama::instance());
        QVERIFY(!frmLogin::instance());
    } else {
        QCOMPARE(m_boxes->shown.size(), 1);
        QCOMPARE(m_boxes->shown[0].text, message);
        // The failure boxes have no title, no icon and only an Ok button.
        QCOMPARE(m_boxes->shown[0].title, QString());
        QCOMPARE(m_boxes->shown[0].icon, MessageBox::NoIcon);
        QCOMPARE(m_boxes->shown[0].buttons, MessageBox::Buttons(MessageBox::Ok));
        QVERIFY(frmLogin::instance() && frmLogin::instance()->isVisible());
        QVERIFY(!FrmUtama::instance());
        // After a failed login the typed password stays in the box.
        QCOMPARE(login->findChild<QLineEdit*>(QStringLiteral("TxtPassword"))->text(), password);
    }
}

void TestJendela::loginDenganEnter()
{
    makeDatabase(true);
    writeIni(dbPath());
    shell::ui::MulaiAccess();
    frmLogin* login = frmLogin::instance();
    login->findChild<QComboBox*>(QStringLiteral("TxtNama"))->setEditText(QStringLiteral("Admin"));
    auto* password = login->findChild<QLineEdit*>(QStringLiteral("TxtPassword"));
    // Types key by key and presses Return in the password box: the login then runs just as
    // CmdLogin does.
    QTest::keyClicks(password, QStringLiteral("Rahasia"));
    QTest::keyClick(password, Qt::Key_Return);
    QCOMPARE(session::NamaUser(), QStringLiteral("Admin"));
    QVERIFY(FrmUtama::instance());
}

void TestJendela::batalMengakhiriProgram()
{
    makeDatabase(true);
    writeIni(dbPath());
    shell::ui::MulaiAccess();
    // Cancel at the login asks for exactly one exit and shows no message.
    frmLogin::instance()->findChild<QAbstractButton*>(QStringLiteral("CmdBatal"))->click();
    QCOMPARE(m_app->exits.size(), 1);
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestJendela::tombolRibbonMenurutHak_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("Siswa and Pengaturan")
        << "Admin" << QStringList{QStringLiteral("siswa"), QStringLiteral("pengaturan")};
    QTest::newRow("no rights") << "Tamu" << QStringList{};
    // An empty user while accounts exist gets no buttons, unlike a register with no accounts at
    // all.
    QTest::newRow("no row while others exist") << "" << QStringList{};
}

void TestJendela::tombolRibbonMenurutHak()
{
    QFETCH(QString, user);
    QFETCH(QStringList, ids);
    makeDatabase(true);
    bukaUtama(user);
    QCOMPARE(ribbonIds(), ids);
    // The ribbon is visible within the main window, even when it has no buttons.
    QVERIFY(FrmUtama::instance()->ribbon()->isVisibleTo(FrmUtama::instance()));
    // Opening the main window turns on the exit question for closing it.
    QCOMPARE(session::CegahTutupUtama(), qint16(1));
}

void TestJendela::dispatchPekaHuruf()
{
    makeDatabase(false);
    const QString calculator = m_env->path(QStringLiteral("calc"));
    // The calculator path must exist; /bin/true is copied there, and the recording launcher
    // captures the start.
    QFile::copy(QStringLiteral("/bin/true"), calculator);
    platform::SettingsStore::setValue(platform::settings::calculator(), calculator);
    FrmUtama* utama = bukaUtama(QString());

    // ButtonClick matches ids exactly: wrong case, a trailing space, an empty id and unknown ids
    // all do nothing, start nothing and leave the home page in front.
    for (const char* id :
         {"Kalkulator", "KALKULATOR", "", "siswa ", "Siswa", "Pengaturan", "PASSWORD", "dokter", "laporan"})
        utama->ButtonClick(QString::fromLatin1(id), QString());
    QVERIFY(m_launcher->started.isEmpty());
    QCOMPARE(testing::halamanAktif(), QStringLiteral("FrmMuka"));

    // The ribbon's own buttons carry the lower-case ids that do match.
    utama->ribbon()->buttonById(QStringLiteral("kalkulator"))->click();
    QCOMPARE(m_launcher->started.size(), 1);
    QCOMPARE(m_launcher->started[0].program, calculator);

    utama->ribbon()->buttonById(QStringLiteral("pengaturan"))->click();
    QCOMPARE(testing::halamanAktif(), QStringLiteral("FrmPengaturan"));
    utama->ribbon()->buttonById(QStringLiteral("password"))->click();
    QCOMPARE(testing::halamanAktif(), QStringLiteral("FrmPassword"));
    utama->ribbon()->buttonById(QStringLiteral("siswa"))->click();
    QCOMPARE(testing::halamanAktif(), QStringLiteral("AaSiswa"));
    // A page already loaded comes to the front again, not a second one.
    utama->ButtonClick(QStringLiteral("pengaturan"), QString());
    QCOMPARE(testing::halamanAktif(), QStringLiteral("FrmPengaturan"));
    QCOMPARE(utama->mdiArea()->subWindowList().size(), 4);
}

void TestJendela::titleBarSaatAktif()
{
    makeDatabase(false);
    FrmUtama* utama = bukaUtama(QString());
    // With no TitleBar row in Pengaturan the fixed default title is used.
    utama->MenampilkanTitleBar();
    QCOMPARE(utama->windowTitle(), QStringLiteral("TAMRIVO (QUENDAL-1A)"));
    QVERIFY(
        core::KoneksiDatabase()
            ->execute(QStringLiteral("INSERT INTO Pengaturan (Jenis, Nilai01) VALUES ('TitleBar', ' SMA Negeri 1 ')"))
            .ok());
    utama->MenampilkanTitleBar();
    // A TitleBar row's Nilai01 becomes the title as stored, leading and trailing spaces included.
    QCOMPARE(utama->windowTitle(), QStringLiteral(" SMA Negeri 1 "));
}

void TestJendela::aktifMenutupLoginDanMemasangJudul()
{
    // The login window is still there (hidden) when the main window becomes active.
    makeDatabase(true);
    writeIni(dbPath());
    shell::ui::MulaiAccess();
    // QPointer turns null once the hidden login window is deleted.
    QPointer<frmLogin> login = frmLogin::instance();
    QVERIFY(login);
    QVERIFY(core::KoneksiDatabase()
                ->execute(QStringLiteral("INSERT INTO Pengaturan (Jenis, Nilai01) VALUES ('TitleBar', 'SMA Negeri 1')"))
                .ok());
    session::NamaUser() = QStringLiteral("Admin");
    FrmUtama* utama = FrmUtama::tampilkan();
    QApplication::setActiveWindow(utama);
    // Activation is asynchronous, so QTRY_VERIFY polls until the window is active.
    QTRY_VERIFY(utama->isActiveWindow());
    // Activation schedules the login's deletion; flushing lets the QPointer see it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!login);
    QCOMPARE(utama->windowTitle(), QStringLiteral("SMA Negeri 1"));
}

void TestJendela::berandaJudulDanJam()
{
    makeDatabase(false);
    FrmUtama* utama = bukaUtama(QString());
    auto* muka = qobject_cast<FrmMuka*>(utama->halaman(QStringLiteral("FrmMuka")));
    QVERIFY(muka);
    QCOMPARE(muka->findChild<QLabel*>(QStringLiteral("TxtJudul"))->text(), QStringLiteral("SOFTWARE"));
    auto* jam = muka->findChild<QLabel*>(QStringLiteral("LblLihatSekarang"));
    // The clock label starts hidden and a timer shows it, within two seconds here.
    QVERIFY(!jam->isVisibleTo(muka));
    QTRY_VERIFY_WITH_TIMEOUT(jam->isVisibleTo(muka), 2000);
    // The clock text holds two spaces in a row, between the parts it shows.
    QVERIFY(jam->text().contains(QLatin1String("  ")));
}

// A wallpaper.jpg that is a pipe, a device, a folder or over a picture's size
// shows as a missing one would: the page's own background, at once.
void TestJendela::berandaWallpaperBukanFileBiasa()
{
    QFETCH(QString, jenis);
    makeDatabase(false);
    // A real JPG is the node's content, so a start that read it anyway would show a picture.
    QImage biru(64, 48, QImage::Format_RGB32);
    biru.fill(Qt::blue);
    QByteArray jpg;
    QBuffer buffer(&jpg);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(biru.save(&buffer, "JPG"));
    testing::NonRegularFile file(jenis, platform::ProgramFolder::filePath(QStringLiteral("wallpaper.jpg")), jpg,
                                 platform::maxFileBytes(platform::FileKind::Picture) + 1);
    QVERIFY(file.made());
    FrmUtama* utama = bukaUtama(QString());
    QVERIFY(!file.readerBlocked());
    auto* muka = qobject_cast<FrmMuka*>(utama->halaman(QStringLiteral("FrmMuka")));
    QVERIFY(muka);
    auto* image = muka->findChild<QLabel*>(QStringLiteral("Image1"));
    // No pixmap and a hidden label: the page keeps its own background.
    QVERIFY(image->pixmap().isNull());
    QVERIFY(!image->isVisibleTo(muka));
}

void TestJendela::tutupUtama_data()
{
    QTest::addColumn<int>("cegah");
    QTest::newRow("confirmation") << 1;
    QTest::newRow("no confirmation") << 0;
}

void TestJendela::tutupUtama()
{
    QFETCH(int, cegah);
    makeDatabase(false);
    QPointer<FrmUtama> utama = bukaUtama(QString());
    // 1 means a close asks first; 0 means the window closes at once.
    session::CegahTutupUtama() = qint16(cegah);
    utama->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (cegah == 1) {
        // With the question up, the main window stays visible but disabled, and its pages are
        // already closed.
        QVERIFY(utama && utama->isVisible());
        QVERIFY(!utama->isEnabled());
        QVERIFY(utama->mdiArea()->subWindowList().isEmpty());
        QVERIFY(testing::visibleWindow(QStringLiteral("FrmUKeluar")));
    } else {
        // Without the question the window is deleted after the flush.
        QVERIFY(!utama);
        QVERIFY(!testing::visibleWindow(QStringLiteral("FrmUKeluar")));
    }
}

void TestJendela::konfirmasiKeluarYa()
{
    makeDatabase(false);
    // Only the programs found in the program's folder are started.
    const QString d = platform::ProgramFolder::filePath(QStringLiteral("OstravelD.exe"));
    QVERIFY(QFile::copy(QStringLiteral("/bin/true"), d));
    FrmUtama* utama = bukaUtama(QString());
    utama->close();
    auto* keluar = testing::visibleWindow(QStringLiteral("FrmUKeluar"));
    QVERIFY(keluar);
    // Answering yes starts the program found in the program folder, minimized, then asks for one
    // exit with no message.
    keluar->findChild<QAbstractButton*>(QStringLiteral("CmdYa"))->click();
    QCOMPARE(m_launcher->started.size(), 1);
    QCOMPARE(m_launcher->started[0].program, d);
    QCOMPARE(m_launcher->started[0].show, platform::Launcher::Show::Minimized);
    QCOMPARE(m_app->exits.size(), 1);
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestJendela::konfirmasiKeluarTidakAtauTutup_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Tidak") << false;
    QTest::newRow("close box") << true;
}

void TestJendela::konfirmasiKeluarTidakAtauTutup()
{
    QFETCH(bool, closeBox);
    makeDatabase(false);
    FrmUtama* utama = bukaUtama(QString());
    // Two rounds show that saying no, or closing the question, leaves the main window able to ask
    // again.
    for (int round = 0; round < 2; ++round) {
        utama->close();
        QWidget* keluar = testing::visibleWindow(QStringLiteral("FrmUKeluar"));
        QVERIFY(keluar);
        QVERIFY(!utama->isEnabled());
        if (closeBox)
            keluar->close();
        else
            keluar->findChild<QAbstractButton*>(QStringLiteral("CmDTidak"))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(utama->isEnabled());
        // After the answer the main window is enabled again and the home page is back in front.
        QCOMPARE(testing::halamanAktif(), QStringLiteral("FrmMuka"));
        QVERIFY(m_app->exits.isEmpty());
    }
}

void TestJendela::konfirmasiKeluarDiAtasDialog_data()
{
    // Same rows: answer no, or close the question box.
    konfirmasiKeluarTidakAtauTutup_data();
}

void TestJendela::konfirmasiKeluarDiAtasDialog()
{
    QFETCH(bool, closeBox);
    makeDatabase(false);
    FrmUtama* utama = bukaUtama(QString());
    // A dialog that disables the main window (the input dialog, say), and the exit question over it.
    QPointer<QDialog> dialog = new QDialog;
    // Deleted on close, so the QPointer shows when it is gone.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // showOwned disables the main window while the dialog is open.
    platform::showOwned(dialog, utama);
    utama->close();
    QWidget* keluar = testing::visibleWindow(QStringLiteral("FrmUKeluar"));
    QVERIFY(keluar);
    if (closeBox)
        keluar->close();
    else
        keluar->findChild<QAbstractButton*>(QStringLiteral("CmDTidak"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!testing::visibleWindow(QStringLiteral("FrmUKeluar")));
    // The main window stays disabled while the dialog is open.
    QVERIFY(dialog && dialog->isVisible());
    // Dismissing the exit question does not re-enable the main window while another owned dialog
    // still needs it disabled.
    QVERIFY(!utama->isEnabled());
    dialog->close();
    // Only closing the last owned dialog enables the main window again.
    QVERIFY(utama->isEnabled());
    QVERIFY(m_app->exits.isEmpty());
}

void TestJendela::aboutMengaktifkanUtama()
{
    makeDatabase(false);
    FrmUtama* utama = bukaUtama(QString());
    auto* about = new AaAbout;
    // About is shown owned as well, so the main window is disabled until About closes.
    platform::showOwned(about, utama);
    QVERIFY(!utama->isEnabled());
    QCOMPARE(about->findChild<QLabel*>(QStringLiteral("TxtVersi"))->text(), QStringLiteral("Versi 25 Januari 2014"));
    about->close();
    QVERIFY(utama->isEnabled());
}

void TestJendela::lokasiKotakKosong()
{
    auto* dialog = shell::ui::FrmLokasiDatabase::tampilkan();
    dialog->findChild<QLineEdit*>(QStringLiteral("TxtLokasi"))->clear();
    // An empty box gives a prompt; the dialog stays open and database.ini is not written.
    dialog->CmdOK_Click();
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].text, QStringLiteral("Please select the database location"));
    QVERIFY(dialog->isVisible());
    QCOMPARE(readIni(), QByteArray("<missing>"));
}

void TestJendela::lokasiGagalMemulaiUlang()
{
    writeIni(QStringLiteral("/old/Siswa.mdb"));
    auto* dialog = shell::ui::FrmLokasiDatabase::tampilkan();
    // A path of spaces cannot be opened.
    dialog->findChild<QLineEdit*>(QStringLiteral("TxtLokasi"))->setText(QStringLiteral("   "));
    dialog->CmdOK_Click();
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].text,
             QStringLiteral("Lokasi database yang anda pilih tidak bisa diakses, koneksi gagal !         "));
    QCOMPARE(m_boxes->shown[0].title, QStringLiteral("Koneksi Gagal"));
    QCOMPARE(m_boxes->shown[0].icon, MessageBox::Warning);
    // A failed connection starts a new instance once and asks for one exit, and database.ini keeps
    // the old location.
    QCOMPARE(m_app->newInstances, 1);
    QCOMPARE(m_app->exits.size(), 1);
    QCOMPARE(readIni(), QByteArray("/old/Siswa.mdb\r\n"));
}

void TestJendela::lokasiBrowseDanPilihanBaik()
{
    makeDatabase(true);
    auto* dialog = shell::ui::FrmLokasiDatabase::tampilkan();
    auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("TxtLokasi"));
    // First browse takes the queued path; the second gets an empty answer, which counts as cancel
    // and leaves the box unchanged.
    m_files->queue(dbPath());
    m_files->queue(QString()); // cancelled the second time
    dialog->CmdCari_Click();
    QCOMPARE(box->text(), dbPath());
    dialog->CmdCari_Click();
    QCOMPARE(box->text(), dbPath());
    // The request made by the first browse is checked: title, filter and starting folder, which is
    // the program folder.
    QCOMPARE(m_files->requests[0].title, QStringLiteral("Lokasi File Database"));
    QCOMPARE(m_files->requests[0].filter, QStringLiteral("File Database Access 2000-2007  (*.mdb *.accdb)"));
    QCOMPARE(m_files->requests[0].folder, m_env->programFolder());

    // Guards against the dialog's deletion after a good choice.
    QPointer<QWidget> guard = dialog;
    dialog->CmdOK_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!guard);
    QVERIFY(frmLogin::instance() && frmLogin::instance()->isVisible());
    // A location that opens is saved as the path followed by CRLF, and the login follows.
    QCOMPARE(readIni(), dbPath().toUtf8() + "\r\n");
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestJendela::lokasiFileKosongDitolak()
{
    writeIni(QStringLiteral("/old/Siswa.mdb"));
    // A zero-byte file at the chosen path is refused like a failed connection and is not grown
    // into a register.
    QFile empty(dbPath());
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    auto* dialog = shell::ui::FrmLokasiDatabase::tampilkan();
    dialog->findChild<QLineEdit*>(QStringLiteral("TxtLokasi"))->setText(dbPath());
    dialog->CmdOK_Click();
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].title, QStringLiteral("Koneksi Gagal"));
    QCOMPARE(m_app->exits.size(), 1);
    QVERIFY(!frmLogin::instance());
    QCOMPARE(readIni(), QByteArray("/old/Siswa.mdb\r\n"));
    QCOMPARE(QFileInfo(dbPath()).size(), qint64(0));
}

void TestJendela::lokasiDariProgramYangBerjalan()
{
    makeDatabase(false);
    writeIni(dbPath());
    bukaUtama(QString());
    QVERIFY(FrmUtama::instance());
    auto* dialog = shell::ui::FrmLokasiDatabase::tampilkan();
    // Opening the dialog from a running program closes the main window without the exit question.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!FrmUtama::instance());
    QVERIFY(!testing::visibleWindow(QStringLiteral("FrmUKeluar")));
    // The dialog offers the location currently in use.
    QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("TxtLokasi"))->text(), dbPath());
    // Leaving through Keluar asks for one exit and leaves database.ini as it was.
    dialog->CmdKeluar_Click();
    QCOMPARE(m_app->exits.size(), 1);
    QCOMPARE(readIni(), dbPath().toUtf8() + "\r\n");
}

void TestJendela::lokasiTidakTersimpanDiberitahukan_data()
{
    QTest::addColumn<QString>("ini");         // what database.ini is, or which register it names
    QTest::addColumn<bool>("folderTertutup"); // the program's folder takes no file
    QTest::addColumn<QString>("pesan");       // what the user is told; empty: nothing
    QTest::addColumn<QString>("dibukaLagi");  // the register the next start opens; empty: it asks
    const QString ditanyakan = core::pesanLokasiGagalDisimpan();
    // The message follows what the next start will find: another register that still exists gets
    // the old-location message; a missing one or no database.ini gets the failed-save message; the
    // chosen one already named gets nothing.
    QTest::newRow("database.ini is a folder") << "folder" << false << ditanyakan << QString();
    QTest::newRow("the program's folder takes no file") << "none" << true << ditanyakan << QString();
    QTest::newRow("database.ini kept, naming another register")
        << "old" << true << core::pesanLokasiLamaDipakai() << "old";
    QTest::newRow("database.ini kept, naming a register that is gone") << "gone" << true << ditanyakan << QString();
    QTest::newRow("database.ini kept, naming the chosen register") << "chosen" << true << QString() << "chosen";
}

// A location that opens but that database.ini cannot take: the login window
// shows for it, and the user is told what the next start will do, which is what
// it then does: ask again, or open the register database.ini still names.
void TestJendela::lokasiTidakTersimpanDiberitahukan()
{
    QFETCH(QString, ini);
    QFETCH(bool, folderTertutup);
    QFETCH(QString, pesan);
    QFETCH(QString, dibukaLagi);
    makeDatabase(true);
    const QString lama = m_env->path(QStringLiteral("Lama.mdb"));
    QVERIFY(testing::makeDatabase(lama, QStringLiteral("tamu lembing"), true));
    // "gone" names a file that is never created; "none" and "folder" have no entry here.
    const QMap<QString, QString> lokasi{{QStringLiteral("old"), lama},
                                        {QStringLiteral("gone"), m_env->path(QStringLiteral("Hilang.mdb"))},
                                        {QStringLiteral("chosen"), dbPath()}};
    const QString berkasIni = platform::ProgramFolder::filePath(QStringLiteral("database.ini"));
    if (ini == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(berkasIni));
    else if (lokasi.contains(ini))
        writeIni(lokasi[ini]);
    // Either the "<missing>" marker or the old content; it must be the same after the save
    // attempt.
    const QByteArray iniSebelum = readIni();
    std::unique_ptr<testing::UnwritableFolder> tertutup;
    if (folderTertutup) {
        // Makes the program folder refuse new files; bites() is false where the platform cannot do
        // that, and the row is skipped.
        tertutup = std::make_unique<testing::UnwritableFolder>(m_env->programFolder());
        if (!tertutup->bites())
            QSKIP("no way here to keep files from being made in a folder");
    }
    auto* dialog = shell::ui::FrmLokasiDatabase::tampilkan();
    dialog->findChild<QLineEdit*>(QStringLiteral("TxtLokasi"))->setText(dbPath());
    dialog->CmdOK_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(frmLogin::instance() && frmLogin::instance()->isVisible());
    // For this session the chosen location is used even when it was not saved.
    QCOMPARE(core::LokasiDatabase(), dbPath());
    if (pesan.isEmpty()) {
        QVERIFY(m_boxes->shown.isEmpty());
    } else {
        QCOMPARE(m_boxes->shown.size(), 1);
        QCOMPARE(m_boxes->shown[0].text, pesan);
        QCOMPARE(m_boxes->shown[0].title, QString());
        QCOMPARE(m_boxes->shown[0].icon, MessageBox::Warning);
        QCOMPARE(m_boxes->shown[0].buttons, MessageBox::Buttons(MessageBox::Ok));
    }
    QCOMPARE(QFileInfo(berkasIni).isDir(), ini == QLatin1String("folder"));
    // A save that failed left database.ini untouched, byte for byte.
    QCOMPARE(readIni(), iniSebelum);

    // The next start.
    testing::closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    core::LokasiDatabase().clear();
    m_boxes->shown.clear();
    shell::ui::MulaiAccess();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The location dialog shows exactly when the next start is meant to ask.
    QCOMPARE(testing::visibleWindow(QStringLiteral("FrmLokasiDatabase")) != nullptr, dibukaLagi.isEmpty());
    // The login window, or the main window in its place for a register without accounts.
    QCOMPARE(testing::visibleWindow(QStringLiteral("frmLogin")) || testing::visibleWindow(QStringLiteral("FrmUtama")),
             !dibukaLagi.isEmpty());
    if (!dibukaLagi.isEmpty())
        QCOMPARE(core::LokasiDatabase(), lokasi[dibukaLagi]);
    // The next start shows no message, whichever way it goes.
    QVERIFY(m_boxes->shown.isEmpty());
}

// The regional values the main window writes, with a settings file that cannot
// take them: the main window opens, and the user is told.
void TestJendela::regionalTidakTersimpanDiberitahukan()
{
    makeDatabase(false);
    platform::LocaleInfo::setCountryOverride(QStringLiteral("Indonesia"));
    const QString pengaturan =
        m_env->path(QStringLiteral("config/%1/%2.ini")
                        .arg(platform::SettingsStore::organisationName(), platform::SettingsStore::applicationName()));
    // A folder where the settings file belongs, so the regional values cannot be written there.
    QVERIFY(QDir().mkpath(pengaturan));
    QVERIFY(bukaUtama(QString()));
    QVERIFY(FrmUtama::instance()->isVisible());
    // One warning, and the main window still opens and stays visible.
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].text, core::pesanPengaturanGagalDisimpan());
    QCOMPARE(m_boxes->shown[0].icon, MessageBox::Warning);
    QVERIFY(QFileInfo(pengaturan).isDir());
}

// QTEST_MAIN supplies main and the application object; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestJendela)
#include "tst_jendela.moc"
