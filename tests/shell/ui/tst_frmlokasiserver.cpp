/*
 * Tests the MySQL server-location dialog from every path that reaches it: start-up with an
 * unreachable server, a fresh dialog, its look, the help button, Cancel and the close box, Ok
 * against a failing server, Ok with an unwritable settings file, Ok against a real test server,
 * and opening it from the running main window. Each test gets fresh recording doubles for message
 * boxes, program exit and the launcher inside a sandbox environment, built in init and dropped in
 * cleanup. The globals the code shares (server values, the two connections, the session flag and
 * user name) are reset around every test so that no test sees another's state.
 */
#include "core/Koneksi.h"
#include "core/Konstanta.h"
#include "core/Pesan.h"
#include "core/ServerMySQL.h"
#include "platform/LocaleInfo.h"
#include "platform/SecretProtector.h"
#include "platform/SettingsStore.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/Twips.h"
#include "session/Sesi.h"
#include "shell/ui/DialogLokasi.h"
#include "shell/ui/frmLogin.h"
#include "shell/ui/FrmLokasiServer.h"
#include "shell/ui/FrmUtama.h"
#include "shell/ui/Mulai.h"
#include "shell/ui/MulaiMySQL.h"
#include "support/Doubles.h"
#include "support/GuiDoubles.h"
#include "support/RegisterDatabase.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using shell::ui::frmLogin;
using shell::ui::FrmLokasiServer;
using shell::ui::FrmUtama;

class TestFrmLokasiServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void mulaiTanpaServerMenampilkanDialog();
    void dialogBaruMenampilkanBawaan();
    void tampilanDialog();
    void tombolBantuan();
    void batalAtauTutupMengakhiriProgram_data();
    void batalAtauTutupMengakhiriProgram();
    void okGagalMembukaLagiDanMenyimpan();
    void okTidakTersimpanDiberitahukan();
    void okDenganServerUjiMembukaProgram();
    void dariProgramYangBerjalan();

private:
    // Returns null when no visible window has that name or it is not this dialog type, so tests
    // use it both to fetch the dialog and to check that it is gone.
    FrmLokasiServer* dialog()
    {
        return qobject_cast<FrmLokasiServer*>(testing::visibleWindow(QStringLiteral("FrmLokasiServer")));
    }
    QLineEdit* kotak(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    // The order is server, port, user, password, and every expected QStringList below follows it.
    QStringList isian(QWidget* w)
    {
        return {kotak(w, "TxtDatabaseServer")->text(), kotak(w, "TxtDatabasePort")->text(),
                kotak(w, "TxtDatabaseUser")->text(), kotak(w, "TxtDatabasePassword")->text()};
    }
    void klik(QWidget* w, const char* name)
    {
        auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(name));
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
        // Flushes deleteLater requests so that windows the click closed are really destroyed
        // before the test looks for the next window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void dropNamaDatabase()
    {
        // Does nothing without an admin connection to the test server, and IF EXISTS keeps the
        // drop quiet when the database is already absent.
        if (db::ConnectionPtr admin = testing::TestServer::admin())
            admin->execute(QStringLiteral("DROP DATABASE IF EXISTS NamaDatabase"));
    }

    // One double per test, created in init and released in cleanup in the reverse order, with the
    // sandbox last.
    std::unique_ptr<testing::SandboxEnvironment> m_env;
    std::unique_ptr<testing::RecordingMessageBox> m_boxes;
    std::unique_ptr<testing::RecordingAppControl> m_app;
    std::unique_ptr<testing::RecordingLauncher> m_launcher;
};

void TestFrmLokasiServer::init()
{
    m_env = std::make_unique<testing::SandboxEnvironment>();
    m_boxes = std::make_unique<testing::RecordingMessageBox>();
    m_app = std::make_unique<testing::RecordingAppControl>();
    m_launcher = std::make_unique<testing::RecordingLauncher>();
    // Fixes the country that LocaleInfo reports, so the results do not depend on the machine that
    // runs the tests.
    platform::LocaleInfo::setCountryOverride(QStringLiteral("United States"));
    // The database kind is stored before IsiVariabelGlobal runs, so the globals it sets up are
    // those of the server mode.
    platform::SettingsStore::setValue(platform::settings::jenisDatabase(), QStringLiteral("mysql"));
    shell::ui::IsiVariabelGlobal();
    // Empties the four global server values, so defaults or stored values can only come from what
    // each test itself triggers.
    for (QString* v : {&core::ServerMySQL(), &core::PortMySQL(), &core::UserMySQL(), &core::PasswordMySQL()})
        v->clear();
    session::NamaUser().clear();
}

void TestFrmLokasiServer::cleanup()
{
    // A test may leave this flag at 1; it goes back to 0 before the windows are closed.
    session::CegahTutupUtama() = 0;
    testing::closeAllWindows();
    // Replaces both connections with unopened ones, so a connection that one test opened is not
    // inherited by the next.
    core::KoneksiDatabase() = db::notOpenConnection();
    core::KoneksiServer() = db::notOpenConnection();
    m_launcher.reset();
    m_app.reset();
    m_boxes.reset();
    m_env.reset();
}

void TestFrmLokasiServer::mulaiTanpaServerMenampilkanDialog()
{
    // The database kind comes from the settings store; a server that cannot be reached
    // gives the server dialog with the stored values, without a message.
    platform::SettingsStore::setValue(platform::settings::mySqlServer(), QStringLiteral("127.0.0.1"));
    // The port text reaches the dialog exactly as stored; the later comparison shows it is not
    // checked or corrected when displayed.
    platform::SettingsStore::setValue(platform::settings::mySqlPort(), QStringLiteral("33o6"));
    shell::ui::Main();
    QVERIFY(core::pakaiServer());
    FrmLokasiServer* d = dialog();
    QVERIFY(d);
    // Nothing stored for user or password, so the user falls back to root and the password stays
    // empty.
    QCOMPARE(isian(d),
             (QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("33o6"), QStringLiteral("root"), QString()}));
    QVERIFY(!testing::visibleWindow(QStringLiteral("frmLogin")));
    QVERIFY(!FrmUtama::instance());
    QVERIFY(m_boxes->shown.isEmpty());
    QVERIFY(m_app->exits.isEmpty());
}

void TestFrmLokasiServer::dialogBaruMenampilkanBawaan()
{
    // With empty settings, reading the server settings gives localhost, 3306, root and an empty
    // password, and a new dialog shows those.
    core::BacaPengaturanServer();
    FrmLokasiServer::tampilkan();
    QVERIFY(dialog());
    QCOMPARE(isian(dialog()),
             (QStringList{QStringLiteral("localhost"), QStringLiteral("3306"), QStringLiteral("root"), QString()}));
}

void TestFrmLokasiServer::tampilanDialog()
{
    FrmLokasiServer* d = FrmLokasiServer::tampilkan();
    QCOMPARE(d->windowTitle(), QStringLiteral("Lokasi Server MySQL"));
    QVERIFY(d->windowFlags() & Qt::Tool);
    QVERIFY(!(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(kotak(d, "TxtDatabasePassword")->echoMode(), QLineEdit::Password);
    QLineEdit* password = kotak(d, "TxtDatabasePassword");
    // Asks the widget's own style which character masks the password and expects '#'.
    QCOMPARE(password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password), int('#'));
    const QPair<const char*, const char*> texts[] = {
        {"Label1", "Server"},
        {"Label2", "Port"},
        {"Label3", "User"},
        {"Label4", "Password"},
        {"Label15", "Server, contoh: localhost"},
        {"Label16", "Port, contoh: 3306"},
        {"Label17", "User, contoh: root"},
        {"Label18", "Password, contoh: "},
        {"Label5", "Software ini memerlukan server database MySQL yang bisa diinstal di komputer ini sendiri atau "
                   "dalam komputer jaringan yang dijadikan server"}};
    for (const auto& t : texts)
        QCOMPARE(d->findChild<QLabel*>(QString::fromLatin1(t.first))->text(), QString::fromLatin1(t.second));
    QVERIFY(d->findChild<QLabel*>(QStringLiteral("Label6"))
                ->text()
                .startsWith(QLatin1String("Dalam komputer ini harus diinstal MySQL Connector/ODBC versi 5.1 yang bisa "
                                          "didownload dari ")));
    QCOMPARE(d->findChild<QAbstractButton*>(QStringLiteral("CmdOk"))->text(), QStringLiteral("Ok"));
    QCOMPARE(d->findChild<QAbstractButton*>(QStringLiteral("CmdCancel"))->text(), QStringLiteral("Cancel"));
    QCOMPARE(d->findChild<QAbstractButton*>(QStringLiteral("CandyButton1"))->text(), QStringLiteral("?"));
    // The window background and the Picture1 panel each have a fixed colour.
    QCOMPARE(d->palette().color(QPalette::Window), QColor(140, 170, 220));
    QCOMPARE(d->findChild<QWidget*>(QStringLiteral("Picture1"))->palette().color(QPalette::Window),
             QColor(200, 226, 255));
}

void TestFrmLokasiServer::tombolBantuan()
{
    FrmLokasiServer* d = FrmLokasiServer::tampilkan();
    QWidget* frame = d->findChild<QWidget*>(QStringLiteral("Frame1"));
    const QSize opened = d->size();
    // The dialog opens exactly as wide as Frame1. The first click on the help button widens it to
    // tw(9195) while keeping its height, with Picture1 fitting inside. The second click restores
    // the opening size.
    QCOMPARE(d->width(), frame->width());
    klik(d, "CandyButton1");
    QCOMPARE(d->width(), platform::tw(9195));
    QCOMPARE(d->height(), opened.height());
    QVERIFY(d->findChild<QWidget*>(QStringLiteral("Picture1"))->geometry().right() < d->width());
    klik(d, "CandyButton1");
    QCOMPARE(d->size(), opened);
}

void TestFrmLokasiServer::batalAtauTutupMengakhiriProgram_data()
{
    // Both ways of dismissing the dialog must give the same result, so one test body runs for
    // each.
    QTest::addColumn<bool>("titleBar");
    QTest::newRow("Cancel") << false;
    QTest::newRow("the title bar's close box") << true;
}

void TestFrmLokasiServer::batalAtauTutupMengakhiriProgram()
{
    QFETCH(bool, titleBar);
    FrmLokasiServer* d = FrmLokasiServer::tampilkan();
    if (titleBar)
        d->close();
    else
        klik(d, "CmdCancel");
    // Exactly one exit request, with code 0, and no message; nothing may be written under the
    // SERVER/MySQLSERVER key.
    QCOMPARE(m_app->exits, QList<int>{0});
    QVERIFY(!dialog());
    QVERIFY(m_boxes->shown.isEmpty());
    QVERIFY(!platform::SettingsStore::contains(QStringLiteral("SERVER"), QStringLiteral("MySQLSERVER")));
}

void TestFrmLokasiServer::okGagalMembukaLagiDanMenyimpan()
{
    FrmLokasiServer* first = FrmLokasiServer::tampilkan();
    // Each field is padded with spaces, to show which values are trimmed before use and which are
    // kept as typed.
    kotak(first, "TxtDatabaseServer")->setText(QStringLiteral("  127.0.0.1 "));
    kotak(first, "TxtDatabasePort")->setText(QStringLiteral(" 0 "));
    kotak(first, "TxtDatabaseUser")->setText(QStringLiteral(" guru "));
    kotak(first, "TxtDatabasePassword")->setText(QStringLiteral(" Sandi Baru "));
    klik(first, "CmdOk");

    FrmLokasiServer* again = dialog();
    QVERIFY(again);
    // A failed connection closes the first dialog and opens a new one, refilled from the values
    // just entered.
    QVERIFY(again != first);
    QCOMPARE(isian(again), (QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("0"), QStringLiteral(" guru "),
                                        QStringLiteral(" Sandi Baru ")}));
    QVERIFY(m_boxes->shown.isEmpty());
    QVERIFY(m_app->exits.isEmpty());
    QVERIFY(!testing::visibleWindow(QStringLiteral("frmLogin")));

    // Stored, the password only in protected form; the next start reads them back.
    using platform::SettingsStore;
    QCOMPARE(SettingsStore::value(platform::settings::mySqlServer()), QStringLiteral("127.0.0.1"));
    QCOMPARE(SettingsStore::value(platform::settings::mySqlPort()), QStringLiteral("0"));
    QCOMPARE(SettingsStore::value(platform::settings::mySqlUser()), QStringLiteral(" guru "));
    // The raw stored password must not contain the plain text; only SecretProtector gives back the
    // original, spaces included.
    QVERIFY(!SettingsStore::value(platform::settings::mySqlPassword()).contains(QLatin1String("Sandi")));
    QCOMPARE(platform::SecretProtector::value(platform::settings::mySqlPassword()),
             std::optional<QString>(QStringLiteral(" Sandi Baru ")));
}

// A settings file that cannot be written: the values typed hold for this run,
// and the user is told once that they were not saved.
void TestFrmLokasiServer::okTidakTersimpanDiberitahukan()
{
    const QString pengaturan =
        m_env->path(QStringLiteral("config/%1/%2.ini")
                        .arg(platform::SettingsStore::organisationName(), platform::SettingsStore::applicationName()));
    // Putting a directory where the settings file belongs makes every write to the settings fail.
    QVERIFY(QFile::remove(pengaturan));
    QVERIFY(QDir().mkpath(pengaturan));
    FrmLokasiServer* first = FrmLokasiServer::tampilkan();
    kotak(first, "TxtDatabaseServer")->setText(QStringLiteral("127.0.0.1"));
    kotak(first, "TxtDatabasePort")->setText(QStringLiteral("0"));
    kotak(first, "TxtDatabaseUser")->setText(QStringLiteral("guru"));
    kotak(first, "TxtDatabasePassword")->setText(QStringLiteral("Sandi Baru"));
    klik(first, "CmdOk");

    // Exactly one warning, with an empty title and only an Ok button. The new dialog still shows
    // the typed values, and the program keeps running.
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].text, core::pesanPengaturanGagalDisimpan());
    QCOMPARE(m_boxes->shown[0].title, QString());
    QCOMPARE(m_boxes->shown[0].icon, platform::MessageBox::Warning);
    QCOMPARE(m_boxes->shown[0].buttons, platform::MessageBox::Buttons(platform::MessageBox::Ok));
    QVERIFY(dialog());
    QCOMPARE(isian(dialog()), (QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("0"), QStringLiteral("guru"),
                                           QStringLiteral("Sandi Baru")}));
    QVERIFY(m_app->exits.isEmpty());
    QVERIFY(QFileInfo(pengaturan).isDir());
}

void TestFrmLokasiServer::okDenganServerUjiMembukaProgram()
{
    // Skips unless a test server is configured, since this test needs a real connection.
    SKIP_UNLESS_TEST_SERVER();
    // This is the one test that uses the program's own database name.
    dropNamaDatabase();
    const db::ServerAddress a = testing::TestServer::address();
    core::BacaPengaturanServer();
    FrmLokasiServer* d = FrmLokasiServer::tampilkan();
    kotak(d, "TxtDatabaseServer")->setText(a.host);
    kotak(d, "TxtDatabasePort")->setText(a.port);
    kotak(d, "TxtDatabaseUser")->setText(a.user);
    kotak(d, "TxtDatabasePassword")->setText(a.password);
    klik(d, "CmdOk");

    // No account yet: the main window opens at once with every command, so the first account can be made.
    QVERIFY(!dialog());
    QVERIFY(FrmUtama::instance());
    // With no account in MASTERUSER, the ribbon holds all 5 commands.
    QCOMPARE(FrmUtama::instance()->ribbon()->buttonIds().size(), 5);
    QCOMPARE(core::KoneksiDatabase()->engine(), db::Engine::Server);
    QCOMPARE(core::KoneksiDatabase()->query(QStringLiteral("SELECT DATABASE()")).rows.at(0).at(0).text(),
             QStringLiteral("NamaDatabase"));
    // The connection is switched to NamaDatabase and the MASTERSISWA table already exists with its
    // 81 columns, so opening must have created the schema.
    QCOMPARE(core::KoneksiDatabase()->tableColumns(QStringLiteral("MASTERSISWA")).size(), 81);
    QVERIFY(m_boxes->shown.isEmpty());

    // The first account: the next start asks for a login, and only its rights are granted.
    QVERIFY(core::KoneksiDatabase()
                ->execute(QStringLiteral("INSERT INTO MASTERUSER (Nama, Password, siswa) VALUES ('Admin', '', 'True')"))
                .ok());
    // Closing everything and calling MulaiMySQL stands for the next start of the program, now that
    // one account exists.
    testing::closeAllWindows();
    shell::ui::MulaiMySQL();
    auto* login = qobject_cast<frmLogin*>(testing::visibleWindow(QStringLiteral("frmLogin")));
    QVERIFY(login);
    QVERIFY(!FrmUtama::instance());
    QCOMPARE(login->findChild<QComboBox*>(QStringLiteral("TxtNama"))->currentText(), QStringLiteral("Admin"));
    // The combo box already holds Admin and that account's password is empty, so the check passes
    // and the main window opens for that user.
    login->CekNamaDanPassword();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(FrmUtama::instance());
    QCOMPARE(session::NamaUser(), QStringLiteral("Admin"));
    // Only the right marked 'True' in the siswa column turns into a ribbon command.
    QCOMPARE(FrmUtama::instance()->ribbon()->buttonIds(), QStringList{QStringLiteral("siswa")});

    testing::closeAllWindows();
    // The program's connection is dropped before the database, so the drop is not made against a
    // database that is still in use.
    core::KoneksiDatabase() = db::notOpenConnection();
    dropNamaDatabase();
}

void TestFrmLokasiServer::dariProgramYangBerjalan()
{
    // Opened from the settings page: the user is logged out, the main window closes without asking.
    session::CegahTutupUtama() = 1;
    FrmUtama::tampilkan();
    QVERIFY(FrmUtama::instance());
    shell::ui::tampilkanDialogLokasi();
    // Flushes the deferred deletion of the main window before the test checks that it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog());
    QVERIFY(!testing::visibleWindow(QStringLiteral("FrmUtama")));
    QCOMPARE(session::CegahTutupUtama(), qint16(0));
    QVERIFY(m_boxes->shown.isEmpty());
    // Cancel from this path also ends the program with code 0, rather than going back to the main
    // window.
    klik(dialog(), "CmdCancel");
    QCOMPARE(m_app->exits, QList<int>{0});
}

// QTEST_MAIN provides the application and main(); the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestFrmLokasiServer)
#include "tst_frmlokasiserver.moc"
