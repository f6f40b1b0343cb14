/*
 * Tests the settings page and the windows it opens: saving the title bar and the receipt header,
 * the operator list with adding, editing and deleting through the operator editor, the delete-data
 * window, the database location button, and leaving the page. initTestCase builds one template
 * database with the key read from the settings store, and init copies it into a fresh sandbox for
 * each test. The test talks to that copy through its own connection m_db, while the page works
 * through the program's global connection. A recording message box records every box and hands out
 * queued answers. Tests assert on exact texts, titles, icons, default buttons and table rows.
 * cleanup closes all windows and resets the global connection before m_db, the recorder and the
 * sandbox go away, in that order.
 */
#include "core/KataSandi.h"
#include "core/Koneksi.h"
#include "core/Konstanta.h"
#include "core/Pesan.h"
#include "platform/db/EmbeddedDatabase.h"
#include "platform/LocaleInfo.h"
#include "platform/SettingsStore.h"
#include "platform/ui/Ribbon.h"
#include "session/HakAkses.h"
#include "session/Sesi.h"
#include "session/ui/FrmOperator.h"
#include "settings/ui/FrmPengaturan.h"
#include "settings/ui/FrmPengaturanDBHapus.h"
#include "shell/ui/FrmUtama.h"
#include "shell/ui/frmLogin.h"
#include "shell/ui/Mulai.h"
#include "support/Artifacts.h"
#include "support/Doubles.h"
#include "support/Fixtures.h"
#include "support/GuiDoubles.h"
#include "support/WindowSession.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using platform::MessageBox;
using session::ui::FrmOperator;
using settings::ui::FrmPengaturan;
using settings::ui::FrmPengaturanDBHapus;
using shell::ui::FrmUtama;

class TestFrmPengaturan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void muatTanpaBarisPengaturan();
    void titleBar_data();
    void titleBar();
    void headerTersimpanDanTerbacaLagi();
    void simpanGagalDilaporkan();
    void daftarDanHapusAkun();
    void akunPertamaLewatEditor();
    void tambahNamaTerpakai();
    void editMenjagaPasswordDanHak();
    void pesanEditor_data();
    void pesanEditor();
    void hapusData_data();
    void hapusData();
    void hapusDataGagalBertanyaLagi();
    void lokasiDatabase_data();
    void lokasiDatabase();
    void keluar();
    void dariDatabaseKosong();

private:
    // The session user is set before the main window is shown, because the rights behind the
    // ribbon are taken from it. An empty name stands for a session that no login opened.
    FrmPengaturan* bukaHalaman(const QString& user = QString());
    // Inserts an account with a hashed password, then sets each named rights column to the string
    // 'True'. The names are put into the SQL text as they are, so they must be real column names.
    void tambahAkun(const QString& nama, const QString& password, const QStringList& hakTrue = {});
    QString nilaiKolom(const QString& sql) const
    {
        const db::Result r = m_db->query(sql);
        return r.ok() && !r.rows.empty() ? r.rows.front().front().text() : QStringLiteral("<none>");
    }
    int jumlah(const QString& tabel) const
    {
        return nilaiKolom(QStringLiteral("SELECT count(*) FROM %1").arg(tabel)).toInt();
    }
    template <typename T> T* anak(QWidget* w, const char* name) const
    {
        // Null-safe so it can be called on editor() when no editor is open.
        return w ? w->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    void klik(QWidget* w, const char* name)
    {
        // Unlike the backup tests, this one does not require the button to be hidden; the failure
        // message names the missing button.
        auto* b = anak<QAbstractButton>(w, name);
        QVERIFY2(b, name);
        b->click();
    }
    QStringList pesan() const
    {
        QStringList out;
        for (const auto& r : m_boxes->shown)
            out << r.text;
        return out;
    }
    // Joins columns 0 to 2 with '|'. A freshly listed account gives, for example, "1|Kepala|   ?
    // ": row number, name and the masked password column.
    QStringList barisLV1(FrmPengaturan* page) const
    {
        QStringList out;
        auto* lv = anak<QTreeWidget>(page, "LV1");
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            out << lv->topLevelItem(i)->text(0) + QLatin1Char('|') + lv->topLevelItem(i)->text(1) + QLatin1Char('|') +
                       lv->topLevelItem(i)->text(2);
        return out;
    }
    FrmOperator* editor() const
    {
        // Null when no operator editor is visible, which is how tests check that the editor closed
        // or never opened.
        return qobject_cast<FrmOperator*>(testing::visibleWindow(QStringLiteral("FrmOperator")));
    }

    // Holds the template for the whole run; each init copies it, so no test sees another test's
    // rows or triggers.
    QTemporaryDir m_templateDir;
    QString m_key;
    std::unique_ptr<testing::SandboxEnvironment> m_env;
    std::unique_ptr<testing::RecordingMessageBox> m_boxes;
    db::ConnectionPtr m_db;
};

void TestFrmPengaturan::initTestCase()
{
    // The sandbox lives only while the key is read from the settings store and the template is
    // made.
    testing::SandboxEnvironment env;
    m_key = platform::SettingsStore::value(platform::settings::passwordDatabaseMdb());
    QVERIFY(m_templateDir.isValid());
    QVERIFY(testing::makeDatabase(m_templateDir.filePath(QStringLiteral("t.mdb")), m_key, true));
}

void TestFrmPengaturan::init()
{
    m_env = std::make_unique<testing::SandboxEnvironment>();
    m_boxes = std::make_unique<testing::RecordingMessageBox>();
    // The country is fixed before IsiVariabelGlobal fills the globals.
    platform::LocaleInfo::setCountryOverride(QStringLiteral("United States"));
    shell::ui::IsiVariabelGlobal();
    const QString path = m_env->path(QStringLiteral("Siswa.mdb"));
    QVERIFY(QFile::copy(m_templateDir.filePath(QStringLiteral("t.mdb")), path));
    m_db = db::openEmbedded(path, m_key);
    QVERIFY(m_db);
    // The page shows this path in its location label, as muatTanpaBarisPengaturan checks.
    core::LokasiDatabase() = path;
    // No user means the page opens as in a session that no login opened, unless a test passes a
    // name.
    session::NamaUser().clear();
}

void TestFrmPengaturan::cleanup()
{
    // lokasiDatabase sets this flag to 1; it is reset before the windows are closed.
    session::CegahTutupUtama() = 0;
    testing::closeAllWindows();
    // Replaces the global connection the page used with one that is not open, so the next test
    // cannot reach this sandbox's file.
    core::KoneksiDatabase() = db::notOpenConnection();
    m_db.reset();
    m_boxes.reset();
    // The sandbox goes last, after every connection to its file has been dropped.
    m_env.reset();
}

FrmPengaturan* TestFrmPengaturan::bukaHalaman(const QString& user)
{
    session::NamaUser() = user;
    FrmUtama* utama = FrmUtama::tampilkan();
    return utama->tampilkanHalaman<FrmPengaturan>();
}

void TestFrmPengaturan::tambahAkun(const QString& nama, const QString& password, const QStringList& hakTrue)
{
    QVERIFY(m_db->execute(QStringLiteral("INSERT INTO MASTERUSER (Nama, Password) VALUES (?, ?)"),
                          {db::Value(nama), db::Value(core::passwords::hash(password))})
                .ok());
    for (const QString& h : hakTrue)
        QVERIFY(
            m_db->execute(QStringLiteral("UPDATE MASTERUSER SET %1 = 'True' WHERE Nama = ?").arg(h), {db::Value(nama)})
                .ok());
}

void TestFrmPengaturan::muatTanpaBarisPengaturan()
{
    // The template has no settings rows, so loading must show no box and leave every field blank.
    FrmPengaturan* page = bukaHalaman();
    QVERIFY(m_boxes->shown.isEmpty());
    QCOMPARE(anak<QLineEdit>(page, "TxtTitleBar")->text(), QString());
    for (const char* h : {"TxtHeader1", "TxtHeader2", "TxtHeader3", "TxtHeader4"})
        QCOMPARE(anak<QLineEdit>(page, h)->text(), QString());
    QCOMPARE(anak<QTreeWidget>(page, "LV1")->topLevelItemCount(), 0);
    QCOMPARE(anak<QLabel>(page, "TxtJudulSoftware")->text(), QStringLiteral("TAMRIVO (QUENDAL-1A)"));
    QCOMPARE(anak<QLabel>(page, "TxtVersiSoftware")->text(), QStringLiteral("Versi 25 Januari 2014"));
    QCOMPARE(anak<QLabel>(page, "TxtLokasiDatabase")->text(), core::LokasiDatabase());
    // The second location label stays hidden.
    QVERIFY(anak<QLabel>(page, "TxtLokasiDatabase2")->isHidden());
}

void TestFrmPengaturan::titleBar_data()
{
    QTest::addColumn<QString>("judul");
    QTest::addColumn<QStringList>("pesan");
    QTest::addColumn<QString>("tersimpan");
    QTest::addColumn<QString>("judulUtama");

    const QString disimpan = QStringLiteral("Pengaturan Title bar berhasil disimpan ke database pusat    ");
    const QString pendek = QStringLiteral("Jika kurang dari 5 karakter maka yg ditampilkann adalah title bar default");
    const QString produk = QStringLiteral("TAMRIVO (QUENDAL-1A)");
    // Blanks around the text are neither trimmed on saving nor in the main window title.
    QTest::newRow("five characters or more, blanks kept")
        << "  SMA Negeri 1  " << QStringList{disimpan} << "  SMA Negeri 1  "
        << "  SMA Negeri 1  ";
    // Eight characters but four letters: the length check counts without the blanks. The short
    // title is still stored, with the warning shown first, while the main window keeps the product
    // title.
    QTest::newRow("four letters with blanks: warned, saved, product title")
        << "  Abcd  " << QStringList{pendek, disimpan} << "  Abcd  " << produk;
    // 251 characters, one past the 250 limit: only the too-long message appears and no row is
    // written.
    const QString panjang(251, QLatin1Char('J'));
    QTest::newRow("over 250: refused") << panjang << QStringList{core::pesanIsianTerlaluPanjang()} << "<none>"
                                       << produk;
}

void TestFrmPengaturan::titleBar()
{
    QFETCH(QString, judul);
    QFETCH(QStringList, pesan);
    QFETCH(QString, tersimpan);
    QFETCH(QString, judulUtama);

    FrmPengaturan* page = bukaHalaman();
    anak<QLineEdit>(page, "TxtTitleBar")->setText(judul);
    klik(page, "CmdTitleBar");
    QCOMPARE(this->pesan(), pesan);
    QCOMPARE(nilaiKolom(QStringLiteral("SELECT Nilai01 FROM Pengaturan WHERE Jenis = 'TitleBar'")), tersimpan);
    // A stored title means exactly one Pengaturan row; pressing save never adds a second.
    QCOMPARE(jumlah(QStringLiteral("Pengaturan")), tersimpan == QLatin1String("<none>") ? 0 : 1);
    QCOMPARE(FrmUtama::instance()->windowTitle(), judulUtama);
}

void TestFrmPengaturan::headerTersimpanDanTerbacaLagi()
{
    FrmPengaturan* page = bukaHalaman();
    // An empty line and a line with blanks at both ends check that each line comes back exactly as
    // typed.
    const QStringList lines{QStringLiteral("SMA NEGERI 1"), QStringLiteral(" Jl. Merdeka 5 "), QString(),
                            QStringLiteral("Telp. 0123")};
    for (int i = 0; i < 4; ++i)
        anak<QLineEdit>(page, QStringLiteral("TxtHeader%1").arg(i + 1).toLatin1().constData())->setText(lines.at(i));
    klik(page, "CmdHeader");
    QCOMPARE(pesan(), QStringList{QStringLiteral(
                          "Pengaturan Header, Footer struk nota berhasil disimpan ke database pusat    ")});

    // Closed and opened again, the page shows what the database holds.
    klik(page, "CmdKeluar");
    // The close deletes the page later; flushing deferred deletes makes the next call build a new
    // page that loads from the database instead of showing the old fields.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    page = FrmUtama::instance()->tampilkanHalaman<FrmPengaturan>();
    for (int i = 0; i < 4; ++i)
        QCOMPARE(anak<QLineEdit>(page, QStringLiteral("TxtHeader%1").arg(i + 1).toLatin1().constData())->text(),
                 lines.at(i));
    // Exactly one Header row exists, and its Nilai11 column is left NULL.
    QCOMPARE(nilaiKolom(QStringLiteral("SELECT count(*) FROM Pengaturan WHERE Jenis = 'Header' AND Nilai11 IS NULL")),
             QStringLiteral("1"));
}

void TestFrmPengaturan::simpanGagalDilaporkan()
{
    // The database refuses every write to the settings rows: nothing is claimed, nothing stored.
    for (const char* when : {"INSERT", "UPDATE"})
        QVERIFY(m_db->execute(QStringLiteral("CREATE TRIGGER tolak_%1 BEFORE %1 ON Pengaturan BEGIN "
                                             "SELECT RAISE(ABORT, 'ditolak'); END")
                                  .arg(QLatin1String(when)))
                    .ok());
    FrmPengaturan* page = bukaHalaman();
    anak<QLineEdit>(page, "TxtTitleBar")->setText(QStringLiteral("SMA Negeri 1"));
    klik(page, "CmdTitleBar");
    anak<QLineEdit>(page, "TxtHeader1")->setText(QStringLiteral("SMA NEGERI 1"));
    klik(page, "CmdHeader");
    const QString gagal = QStringLiteral("Pengaturan gagal disimpan ke database pusat");
    // Both buttons show the same failure text with no title; neither claims success.
    QCOMPARE(pesan(), (QStringList{gagal, gagal}));
    QCOMPARE(m_boxes->shown.front().title, QString());
    QCOMPARE(jumlah(QStringLiteral("Pengaturan")), 0);
    // The main window title changes only when the title was stored.
    QCOMPARE(FrmUtama::instance()->windowTitle(), QStringLiteral("TAMRIVO (QUENDAL-1A)"));
}

void TestFrmPengaturan::daftarDanHapusAkun()
{
    {
        // With no account at all, deleting shows a refusal and editing opens no editor.
        FrmPengaturan* page = bukaHalaman();
        klik(page, "CmdHapus");
        QCOMPARE(pesan(), QStringList{QStringLiteral("Eksekusi tidak dapat dijalankan..")});
        klik(page, "CmdEdit");
        QVERIFY(!editor());
    }
    // The windows are closed and the boxes cleared so the next part starts from a new page listing
    // the added accounts.
    testing::closeAllWindows();
    m_boxes->shown.clear();

    tambahAkun(QStringLiteral("Ani"), QStringLiteral("a"), {QStringLiteral("Pengaturan")});
    // The apostrophe and trailing blank make sure the name survives SQL quoting and is shown
    // exactly as stored.
    tambahAkun(QStringLiteral("Budi O'Neil "), QString());
    tambahAkun(QStringLiteral("Cici"), QStringLiteral("c"));
    FrmPengaturan* page = bukaHalaman(QStringLiteral("Ani"));
    // Passwords are never shown in the list; every row gets this same mask.
    const QString mask = QStringLiteral("   ?   ");
    QCOMPARE(barisLV1(page), (QStringList{QStringLiteral("1|Ani|") + mask, QStringLiteral("2|Budi O'Neil |") + mask,
                                          QStringLiteral("3|Cici|") + mask}));
    // After loading, the first row is the current one.
    QCOMPARE(anak<QTreeWidget>(page, "LV1")->currentItem()->text(1), QStringLiteral("Ani"));

    auto* lv = anak<QTreeWidget>(page, "LV1");
    lv->setCurrentItem(lv->topLevelItem(1));
    // Answering No deletes nothing: one question, no title, no icon, with Yes as the default
    // button.
    m_boxes->queueAnswer(MessageBox::No);
    klik(page, "CmdHapus");
    QCOMPARE(m_boxes->shown.size(), 1);
    const MessageBox::Request& q = m_boxes->shown.front();
    QCOMPARE(q.text, QStringLiteral("Yakin hapus:    Budi O'Neil    ??"));
    QCOMPARE(q.title, QString());
    QCOMPARE(int(q.icon), int(MessageBox::NoIcon));
    QCOMPARE(q.buttons, MessageBox::Buttons(MessageBox::Yes | MessageBox::No));
    QCOMPARE(int(q.defaultButton), int(MessageBox::Yes));
    QCOMPARE(jumlah(QStringLiteral("MASTERUSER")), 3);

    m_boxes->queueAnswer(MessageBox::Yes);
    klik(page, "CmdHapus");
    QCOMPARE(jumlah(QStringLiteral("MASTERUSER")), 2);
    // After the delete the list reloads and renumbers from 1.
    QCOMPARE(barisLV1(page), (QStringList{QStringLiteral("1|Ani|") + mask, QStringLiteral("2|Cici|") + mask}));
}

void TestFrmPengaturan::akunPertamaLewatEditor()
{
    FrmPengaturan* page = bukaHalaman();
    klik(page, "CmdBaru");
    FrmOperator* ed = editor();
    QVERIFY(ed);
    // The main window is disabled while the editor is open.
    QVERIFY(!FrmUtama::instance()->isEnabled());
    QVERIFY(anak<QWidget>(ed, "CmdSimpan")->isVisible());
    QVERIFY(!anak<QWidget>(ed, "CmdSimpanEdit")->isVisible());

    // The password boxes mask every character with "*", as the login window and the password page do.
    for (const char* box : {"TxtPassword1", "TxtPassword2"}) {
        auto* e = anak<QLineEdit>(ed, box);
        // Typing real keys checks the echo mode of the boxes, which setText alone would not show.
        QTest::keyClicks(e, QStringLiteral("abc"));
        QCOMPARE(e->displayText(), QStringLiteral("***"));
        e->clear();
    }

    anak<QLineEdit>(ed, "TxtNama")->setText(QStringLiteral("Admin"));
    // Saving the very first account without the Pengaturan right is refused with an explanation;
    // the box is then ticked for the user, and nothing is stored.
    klik(ed, "CmdSimpan");
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown.front().text,
             QStringLiteral("Anda harus mencentang Pengaturan untuk membuat usernama baru. Username yang anda buat "
                            "pertama kali adalah username utama yang berwenang penuh terhadap akses program ini."));
    QCOMPARE(m_boxes->shown.front().title, QStringLiteral("Tamrivo"));
    QVERIFY(anak<QCheckBox>(ed, "Pengaturan")->isChecked());
    QCOMPARE(jumlah(QStringLiteral("MASTERUSER")), 0);
    QVERIFY(editor());

    // The session that no login opened ends with the first account: its user logs in with it.
    QPointer<FrmPengaturan> guard(page);
    // The second click saves with both password boxes empty.
    klik(ed, "CmdSimpan");
    QCOMPARE(m_boxes->shown.last().text, session::pesanAkunPertamaTersimpan());
    QCOMPARE(int(m_boxes->shown.last().icon), int(MessageBox::Information));
    // The windows are deleted later, so the flush must come before checking that they are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!editor());
    QVERIFY(!FrmUtama::instance());
    QVERIFY(guard.isNull());
    auto* login = shell::ui::frmLogin::instance();
    QVERIFY(login && login->isVisible());
    // The login window opens with the new name already filled in, while the session user is still
    // empty.
    QCOMPARE(anak<QComboBox>(login, "TxtNama")->currentText(), QStringLiteral("Admin"));
    QVERIFY(session::NamaUser().isEmpty());
    testing::saveWindowPicture(login, QStringLiteral("frmLogin-akun-pertama"));
    QCOMPARE(nilaiKolom(QStringLiteral("SELECT Pengaturan FROM MASTERUSER")), QStringLiteral("True"));

    // Logging in with it opens a session that holds its rights.
    anak<QLineEdit>(login, "TxtPassword")->setText(QString());
    klik(login, "CmdLogin");
    QVERIFY(FrmUtama::instance());
    QCOMPARE(session::NamaUser(), QStringLiteral("Admin"));
    // The ribbon offers settings because the saved account holds that right.
    QVERIFY(FrmUtama::instance()->ribbon()->buttonIds().contains(QStringLiteral("pengaturan")));
}

void TestFrmPengaturan::tambahNamaTerpakai()
{
    tambahAkun(QStringLiteral("Ani"), QStringLiteral("a"), {QStringLiteral("Pengaturan")});
    FrmPengaturan* page = bukaHalaman(QStringLiteral("Ani"));
    klik(page, "CmdBaru");
    FrmOperator* ed = editor();
    QVERIFY(ed);
    anak<QLineEdit>(ed, "TxtNama")->setText(QStringLiteral("Ani"));
    anak<QLineEdit>(ed, "TxtPassword1")->setText(QStringLiteral("x"));
    anak<QLineEdit>(ed, "TxtPassword2")->setText(QStringLiteral("x"));
    klik(ed, "CmdSimpan");
    // A name already in the list is refused before anything is written.
    QCOMPARE(pesan(), QStringList{QStringLiteral(
                          "Nama operator yang sama sudah ada dalam daftar, coba dengan nama yang lain     ")});
    QCOMPARE(int(m_boxes->shown.front().icon), int(MessageBox::Critical));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After the deferred deletes the same editor is still open and the main window still disabled,
    // so the user can correct the name.
    QCOMPARE(editor(), ed);
    QVERIFY(!FrmUtama::instance()->isEnabled());
    QCOMPARE(jumlah(QStringLiteral("MASTERUSER")), 1);
    QVERIFY(
        core::passwords::verify(QStringLiteral("a"), nilaiKolom(QStringLiteral("SELECT Password FROM MASTERUSER"))));

    // Leaving the editor closes it and enables the main window again.
    klik(ed, "CmdKeluar");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!editor());
    QVERIFY(FrmUtama::instance()->isEnabled());
}

void TestFrmPengaturan::editMenjagaPasswordDanHak()
{
    tambahAkun(QStringLiteral("Ani"), QStringLiteral("a"), {QStringLiteral("Pengaturan")});
    tambahAkun(QStringLiteral("Budi"), QStringLiteral("rahasia"), {QStringLiteral("psw"), QStringLiteral("Laporan5")});
    // Kept to show that an edit with empty password boxes keeps the stored hash.
    const QString hashLama = nilaiKolom(QStringLiteral("SELECT Password FROM MASTERUSER WHERE Nama = 'Budi'"));
    FrmPengaturan* page = bukaHalaman(QStringLiteral("Ani"));
    auto* lv = anak<QTreeWidget>(page, "LV1");
    // Row 1 is the second account, the one with rights.
    lv->setCurrentItem(lv->topLevelItem(1));
    klik(page, "CmdEdit");

    FrmOperator* ed = editor();
    QVERIFY(ed);
    QVERIFY(!anak<QWidget>(ed, "CmdSimpan")->isVisible());
    QVERIFY(anak<QWidget>(ed, "CmdSimpanEdit")->isVisible());
    QCOMPARE(anak<QLineEdit>(ed, "TxtNama")->text(), QStringLiteral("Budi"));
    // Editing never loads the password: both boxes start empty.
    QCOMPARE(anak<QLineEdit>(ed, "TxtPassword1")->text(), QString());
    QCOMPARE(anak<QLineEdit>(ed, "TxtPassword2")->text(), QString());
    // The account holds psw, and the editor shows it on the box named Password.
    QVERIFY(anak<QCheckBox>(ed, "Password")->isChecked());
    QVERIFY(!anak<QCheckBox>(ed, "Siswa")->isChecked());

    anak<QCheckBox>(ed, "Siswa")->setChecked(true);
    klik(ed, "CmdSimpanEdit");
    QCOMPARE(pesan(), QStringList{QStringLiteral("     Data operator berhasil disimpan        ")});
    QCOMPARE(nilaiKolom(QStringLiteral("SELECT Password FROM MASTERUSER WHERE Nama = 'Budi'")), hashLama);
    QCOMPARE(
        nilaiKolom(QStringLiteral("SELECT Siswa || psw || Laporan5 || Laporan6 FROM MASTERUSER WHERE Nama = 'Budi'")),
        QStringLiteral("TrueTrueTrueFalse"));
    // A second opening starts fresh.
    lv->setCurrentItem(lv->topLevelItem(0));
    // Double-clicking a row opens the editor just as the edit button does.
    QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, lv->visualItemRect(lv->topLevelItem(0)).center());
    QCOMPARE(anak<QLineEdit>(editor(), "TxtNama")->text(), QStringLiteral("Ani"));
    QVERIFY(!anak<QCheckBox>(editor(), "Password")->isChecked());
}

// The add and edit forms use texts with different spacing, so each mode has its own expected
// string.
void TestFrmPengaturan::pesanEditor_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("nama");
    QTest::addColumn<QString>("password2");
    QTest::addColumn<QString>("pesan");
    QTest::newRow("add, no name") << false << ""
                                  << ""
                                  << "        Isikan nama operator      ";
    QTest::newRow("edit, no name") << true << ""
                                   << ""
                                   << "    Isikan nama operator   ";
    // Password1 stays empty, so any non-empty second box makes the two differ.
    QTest::newRow("add, passwords differ") << false << "Dodi"
                                           << "X"
                                           << "    Password harus diketik 2 kali yang sama      ";
    QTest::newRow("edit, passwords differ") << true << "Ani"
                                            << "X"
                                            << "   Password harus diketik 2 kali yang sama      ";
    // A 251-character name, one past the limit, gives the shared too-long message.
    QTest::newRow("name over 250") << false << QString(251, QLatin1Char('n')) << "" << core::pesanIsianTerlaluPanjang();
}

void TestFrmPengaturan::pesanEditor()
{
    QFETCH(bool, edit);
    QFETCH(QString, nama);
    QFETCH(QString, password2);
    QFETCH(QString, pesan);
    tambahAkun(QStringLiteral("Ani"), QStringLiteral("a"), {QStringLiteral("Pengaturan")});
    FrmPengaturan* page = bukaHalaman(QStringLiteral("Ani"));
    // In edit mode the current row, the only account, is the one being edited.
    klik(page, edit ? "CmdEdit" : "CmdBaru");
    FrmOperator* ed = editor();
    QVERIFY(ed);
    anak<QLineEdit>(ed, "TxtNama")->setText(nama);
    anak<QLineEdit>(ed, "TxtPassword2")->setText(password2);
    klik(ed, edit ? "CmdSimpanEdit" : "CmdSimpan");
    QCOMPARE(this->pesan(), QStringList{pesan});
    // After each refusal the same editor stays open, the table still has one row, and the old
    // password still verifies.
    QCOMPARE(editor(), ed);
    QCOMPARE(jumlah(QStringLiteral("MASTERUSER")), 1);
    QVERIFY(
        core::passwords::verify(QStringLiteral("a"), nilaiKolom(QStringLiteral("SELECT Password FROM MASTERUSER"))));
}

void TestFrmPengaturan::hapusData_data()
{
    // The page's answers, whether the window opens, the entry's answer, then the expected student
    // and note counts.
    QTest::addColumn<QList<int>>("jawabanHalaman");
    QTest::addColumn<bool>("jendelaTerbuka");
    QTest::addColumn<QList<int>>("jawabanEntri");
    QTest::addColumn<int>("siswa");
    QTest::addColumn<int>("catatan");

    const int y = MessageBox::Yes;
    const int n = MessageBox::No;
    QTest::newRow("first question No") << QList<int>{n} << false << QList<int>{} << 2 << 2;
    QTest::newRow("second question No") << QList<int>{y, n} << false << QList<int>{} << 2 << 2;
    QTest::newRow("entry question No") << QList<int>{y, y} << true << QList<int>{n} << 2 << 2;
    // Only Yes on the notes entry empties MASTERCATATAN; MASTERSISWA always keeps its 2 rows, so
    // the entry clears notes only.
    QTest::newRow("entry question Yes") << QList<int>{y, y} << true << QList<int>{y} << 2 << 0;
}

void TestFrmPengaturan::hapusData()
{
    QFETCH(QList<int>, jawabanHalaman);
    QFETCH(bool, jendelaTerbuka);
    QFETCH(QList<int>, jawabanEntri);
    QFETCH(int, siswa);
    QFETCH(int, catatan);
    // The same codes go into both tables so each has 2 rows to count.
    for (const char* nis : {"001", "002"}) {
        QVERIFY(m_db->execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS) VALUES (?)"), {db::Value(nis)}).ok());
        QVERIFY(m_db->execute(QStringLiteral("INSERT INTO MASTERCATATAN (Kode) VALUES (?)"), {db::Value(nis)}).ok());
    }

    FrmPengaturan* page = bukaHalaman();
    for (int a : jawabanHalaman)
        m_boxes->queueAnswer(MessageBox::Button(a));
    klik(page, "CmdDatabaseHapus");
    QCOMPARE(m_boxes->shown.first().text, QStringLiteral("Masuk ke hapus data ? Untuk melanjutkan klik Yes !   "));
    QCOMPARE(m_boxes->shown.first().title, QStringLiteral("Peringatan"));
    QCOMPARE(int(m_boxes->shown.first().defaultButton), int(MessageBox::No));
    if (jawabanHalaman.size() > 1)
        QCOMPARE(m_boxes->shown.at(1).text,
                 QStringLiteral("Klik YES untuk melanjutkan masuk ke hapus database, klik NO untuk membatalkan "));
    // Each queued answer matches one shown box: the page stops at the first No.
    QCOMPARE(m_boxes->shown.size(), jawabanHalaman.size());

    auto* jendela = qobject_cast<FrmPengaturanDBHapus*>(testing::visibleWindow(QStringLiteral("FrmPengaturanDBHapus")));
    QCOMPARE(jendela != nullptr, jendelaTerbuka);
    // The main window is disabled exactly while the delete window is open.
    QCOMPARE(FrmUtama::instance()->isEnabled(), !jendelaTerbuka);
    if (!jendela)
        return;

    m_boxes->shown.clear();
    for (int a : jawabanEntri)
        m_boxes->queueAnswer(MessageBox::Button(a));
    QLabel* a2 = anak<QLabel>(jendela, "A2");
    // Clicking label A2 starts the notes entry, asking first with No as the default button.
    QTest::mouseClick(a2, Qt::LeftButton);
    QCOMPARE(m_boxes->shown.first().text,
             QStringLiteral("Apakah Anda yakin bahwa akan melakukan penghapusan (Delete) seluruh data:  catatan ?   "));
    QCOMPARE(int(m_boxes->shown.first().defaultButton), int(MessageBox::No));
    if (jawabanEntri.first() == MessageBox::Yes) {
        QCOMPARE(m_boxes->shown.size(), 2);
        QCOMPARE(m_boxes->shown.at(1).text, QStringLiteral("Proses hapus Data catatan berhasil dilaksanakan    "));
        QCOMPARE(m_boxes->shown.at(1).title, QStringLiteral("Berhasil"));
    } else {
        QCOMPARE(m_boxes->shown.size(), 1);
    }
    QCOMPARE(jumlah(QStringLiteral("MASTERSISWA")), siswa);
    QCOMPARE(jumlah(QStringLiteral("MASTERCATATAN")), catatan);

    // An entry whose table the file lacks says so once and leaves everything as it was.
    m_boxes->shown.clear();
    m_boxes->queueAnswer(MessageBox::Yes);
    // Entry 2's table is absent from this file: after Yes, the user gets one message and nothing
    // changes.
    jendela->hapusEntri(2);
    QCOMPARE(m_boxes->shown.size(), 2);
    QCOMPARE(m_boxes->shown.at(1).text,
             QStringLiteral("Tabel data ini tidak ada dalam database, tidak ada data yang dihapus"));

    // Closing the window enables the main window again.
    klik(jendela, "CmdClose");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!testing::visibleWindow(QStringLiteral("FrmPengaturanDBHapus")));
    QVERIFY(FrmUtama::instance()->isEnabled());
}

void TestFrmPengaturan::hapusDataGagalBertanyaLagi()
{
    // The database refuses to delete one note: none is deleted, the user is told, and asked again.
    for (const char* kode : {"001", "002"})
        QVERIFY(m_db->execute(QStringLiteral("INSERT INTO MASTERCATATAN (Kode) VALUES (?)"), {db::Value(kode)}).ok());
    // The trigger blocks deleting only code 002; the count staying at 2 below shows that 001 was
    // not deleted either.
    QVERIFY(m_db->execute(QStringLiteral("CREATE TRIGGER tahan BEFORE DELETE ON MASTERCATATAN WHEN old.Kode = '002' "
                                         "BEGIN SELECT RAISE(ABORT, 'tahan'); END"))
                .ok());
    FrmPengaturan* page = bukaHalaman();
    m_boxes->queueAnswer(MessageBox::Yes);
    m_boxes->queueAnswer(MessageBox::Yes);
    klik(page, "CmdDatabaseHapus");
    auto* jendela = qobject_cast<FrmPengaturanDBHapus*>(testing::visibleWindow(QStringLiteral("FrmPengaturanDBHapus")));
    QVERIFY(jendela);

    m_boxes->shown.clear();
    m_boxes->queueAnswer(MessageBox::Yes); // the question
    m_boxes->queueAnswer(MessageBox::Ok);  // the failure
    m_boxes->queueAnswer(MessageBox::No);  // the question again: the user stops
    // Three answers are used in turn: Yes to the question, Ok to the failure and No when the
    // question is asked again.
    jendela->hapusEntri(1);
    const QString tanya =
        QStringLiteral("Apakah Anda yakin bahwa akan melakukan penghapusan (Delete) seluruh data:  catatan ?   ");
    QCOMPARE(pesan(),
             (QStringList{tanya, QStringLiteral("Proses hapus gagal, tidak ada data yang dihapus, silakan diulangi"),
                          tanya}));
    QCOMPARE(m_boxes->shown.at(1).title, QStringLiteral("Ulangi"));
    // The repeated question again defaults to No.
    QCOMPARE(int(m_boxes->shown.at(2).defaultButton), int(MessageBox::No));
    QCOMPARE(jumlah(QStringLiteral("MASTERCATATAN")), 2);

    // Asked again and the obstacle gone: the second try deletes everything.
    QVERIFY(m_db->execute(QStringLiteral("DROP TRIGGER tahan")).ok());
    m_boxes->shown.clear();
    m_boxes->queueAnswer(MessageBox::Yes);
    // A single Yes now deletes both rows and shows the success message.
    jendela->hapusEntri(1);
    QCOMPARE(pesan().last(), QStringLiteral("Proses hapus Data catatan berhasil dilaksanakan    "));
    QCOMPARE(jumlah(QStringLiteral("MASTERCATATAN")), 0);
}

void TestFrmPengaturan::lokasiDatabase_data()
{
    QTest::addColumn<int>("jawaban");
    QTest::newRow("No") << int(MessageBox::No);
    QTest::newRow("Yes") << int(MessageBox::Yes);
}

void TestFrmPengaturan::lokasiDatabase()
{
    QFETCH(int, jawaban);
    // Set before the page opens; cleanup sets it back to 0.
    session::CegahTutupUtama() = 1;
    FrmPengaturan* page = bukaHalaman();
    QPointer<FrmPengaturan> guard(page);
    m_boxes->queueAnswer(MessageBox::Button(jawaban));
    klik(page, "CmdLokasiDatabase");
    const MessageBox::Request& q = m_boxes->shown.first();
    QCOMPARE(q.text, QStringLiteral("    Apakah Anda yakin akan menentukan lokasi database ?        "));
    QCOMPARE(q.title, QStringLiteral("Konfirmasi"));
    QCOMPARE(int(q.icon), int(MessageBox::Question));
    QCOMPARE(int(q.defaultButton), int(MessageBox::Yes));
    // Yes closes the main window and page through deferred deletes, so they are flushed before
    // checking.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const bool ya = jawaban == MessageBox::Yes;
    // Yes opens the location window and removes the main window and the page; No leaves everything
    // as it was.
    QCOMPARE(testing::visibleWindow(QStringLiteral("FrmLokasiDatabase")) != nullptr, ya);
    QCOMPARE(FrmUtama::instance() == nullptr, ya);
    QCOMPARE(guard.isNull(), ya);
}

void TestFrmPengaturan::keluar()
{
    FrmPengaturan* page = bukaHalaman();
    QPointer<FrmPengaturan> guard(page);
    klik(page, "CmdKeluar");
    // Leaving deletes the page, and the main window returns to FrmMuka.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
    QCOMPARE(testing::halamanAktif(), QStringLiteral("FrmMuka"));
}

void TestFrmPengaturan::dariDatabaseKosong()
{
    // The first account, then an operator who may only see and add students and change the password.
    FrmPengaturan* page = bukaHalaman();
    klik(page, "CmdBaru");
    anak<QLineEdit>(editor(), "TxtNama")->setText(QStringLiteral("Kepala"));
    anak<QCheckBox>(editor(), "Pengaturan")->setChecked(true);
    // The first account is saved with the Pengaturan right and no password.
    klik(editor(), "CmdSimpan");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // With an account there, the session that no login opened is over: the login window asks for it.
    QVERIFY(!FrmUtama::instance());
    QVERIFY(shell::ui::frmLogin::instance());

    // The first account logs in and goes on.
    testing::closeAllWindows();
    page = bukaHalaman(QStringLiteral("Kepala"));
    klik(page, "CmdBaru");
    FrmOperator* ed = editor();
    anak<QLineEdit>(ed, "TxtNama")->setText(QStringLiteral("Operator"));
    anak<QLineEdit>(ed, "TxtPassword1")->setText(QStringLiteral("op-1"));
    anak<QLineEdit>(ed, "TxtPassword2")->setText(QStringLiteral("op-1"));
    // These three boxes grant listing and adding students and changing the password.
    for (const char* box : {"Siswa", "SiswaA", "Password"})
        anak<QCheckBox>(ed, box)->setChecked(true);
    klik(ed, "CmdSimpan");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(barisLV1(page), (QStringList{QStringLiteral("1|Kepala|   ?   "), QStringLiteral("2|Operator|   ?   ")}));

    // Nothing readable of the password is in the file.
    QVERIFY(!nilaiKolom(QStringLiteral("SELECT Password FROM MASTERUSER WHERE Nama = 'Operator'"))
                 .contains(QStringLiteral("op-1")));
    for (const auto& r : m_boxes->shown)
        QVERIFY(!r.text.contains(QStringLiteral("op-1")));

    // Logged in as the operator, the ribbon offers only the student list and the password page.
    testing::closeAllWindows();
    // The name is given in lower case yet the check returns Benar, so name matching ignores case.
    QCOMPARE(int(session::cekNamaDanPassword(*m_db, QStringLiteral("operator"), QStringLiteral("op-1")).status),
             int(session::HasilLogin::Benar));
    session::NamaUser() = QStringLiteral("Operator");
    FrmUtama::tampilkan();
    // The ribbon holds exactly these two buttons, in this order, for the operator's rights.
    QCOMPARE(FrmUtama::instance()->ribbon()->buttonIds(),
             (QStringList{QStringLiteral("siswa"), QStringLiteral("password")}));
    // Rights come back in the order asked: SiswaA was ticked, while SiswaB and SiswaC were not.
    QCOMPARE(session::hakUser(*m_db, QStringLiteral("Operator"),
                              {QStringLiteral("SiswaA"), QStringLiteral("SiswaB"), QStringLiteral("SiswaC")}),
             (std::vector<bool>{true, false, false}));
}

QTEST_MAIN(TestFrmPengaturan)
#include "tst_frmpengaturan.moc"
