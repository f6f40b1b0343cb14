// What a logged-in session meets from outside itself, on both engines. A right
// taken away while its user works, as an administrator does from another
// workstation (a connection of the test's own): every action the right guards
// reads the rights again as it starts and once its questions are answered,
// refuses with one message, writes nothing and stops offering what is no longer
// granted, until the right is back. A register that cannot be read takes
// nothing away. The session's own account changed under it: the first account,
// a rename, a self-delete. And the log-out of a location dialog, which leaves no
// window of the session behind.
#include "catalogue/ui/CcKatalogSiswa.h"
#include "core/Koneksi.h"
#include "core/Pesan.h"
#include "core/ServerMySQL.h"
#include "core/KataSandi.h"
#include "import/ModelPratinjau.h"
#include "import/ui/FfImport1.h"
#include "platform/SpreadsheetWriter.h"
#include "platform/db/EmbeddedDatabase.h"
#include "platform/LocaleInfo.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/SystemPrinter.h"
#include "session/Akun.h"
#include "session/Sesi.h"
#include "session/ui/FrmOperator.h"
#include "settings/ui/FrmPengaturan.h"
#include "settings/ui/FrmPengaturanDBHapus.h"
#include "shell/ui/FrmUtama.h"
#include "shell/ui/Mulai.h"
#include "shell/ui/frmLogin.h"
#include "students/LembarSiswa.h"
#include "students/RecordSiswa.h"
#include "students/ui/AaSiswa.h"
#include "students/ui/AaSiswaInput.h"
#include "support/Artifacts.h"
#include "support/DocumentDoubles.h"
#include "support/Doubles.h"
#include "support/GuiDoubles.h"
#include "support/PrintDoubles.h"
#include "support/RegisterDatabase.h"
#include "support/WindowSession.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinterInfo>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using shell::ui::FrmUtama;

namespace {

// The desktop's printer in place of the recording one while it lives.
struct PrinterDesktop : platform::SystemPrinter
{
    testing::ServiceSlot<platform::Printer> slot{this};
};

const QStringList kSemuaHak{u"Siswa"_s,        u"SiswaA"_s,     u"SiswaB"_s, u"SiswaC"_s,
                            u"KatalogSiswa"_s, u"Kalkulator"_s, u"psw"_s,    u"Pengaturan"_s};

// How the other workstation takes the right away.
enum class Cara { CabutHak, HapusAkun };

} // namespace

Q_DECLARE_METATYPE(Cara)

class TestSesiBerjalan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { testing::addEngineRows(); }
    void init();
    void cleanup();

    void tombolRibbon_data();
    void tombolRibbon();
    void halamanPengaturan_data();
    void halamanPengaturan();
    void daftarSiswa_data();
    void daftarSiswa();
    void dialogYangSudahTerbuka_data();
    void dialogYangSudahTerbuka();
    void katalog_data();
    void katalog();
    void hakYangMasihAdaTetapBerjalan();
    void lokasiMenutupSemuaJendelaSesi_data();
    void lokasiMenutupSemuaJendelaSesi();

    void pertanyaanTerbuka_data();
    void pertanyaanTerbuka();
    void halamanPassword_data();
    void halamanPassword();
    void eksporDanCetak_data();
    void eksporDanCetak();
    void simpanSetelahHakKembali_data();
    void simpanSetelahHakKembali();
    void hakKembaliTampilLagi_data();
    void hakKembaliTampilLagi();
    void ribbonTanpaCelah();
    void bacaanGagal_data();
    void bacaanGagal();
    void gantiNamaSendiri();
    void hapusAkunSendiri_data();
    void hapusAkunSendiri();
    void tanpaPengaturDitolak_data();
    void tanpaPengaturDitolak();
    void akunBerubahDariLuar_data();
    void akunBerubahDariLuar();
    void hakKembaliSaatKembali_data();
    void hakKembaliSaatKembali();
    void bacaanDiamGagal_data();
    void bacaanDiamGagal();
    void loginSaatTakTerbaca_data();
    void loginSaatTakTerbaca();

private:
    static void tambahBarisCara();
    // Takes the right away as another workstation would.
    void cabut(Cara cara, const QString& kolom)
    {
        const db::Error e =
            cara == Cara::HapusAkun
                ? m_lain->execute(u"DELETE FROM MASTERUSER WHERE Nama = 'Admin'"_s)
                : m_lain->execute(u"UPDATE MASTERUSER SET %1 = 'False' WHERE Nama = 'Admin'"_s.arg(kolom));
        QVERIFY2(e.ok(), qPrintable(e.message));
    }
    // Gives it back as the other workstation would.
    void kembalikan(Cara cara, const QString& kolom)
    {
        const db::Error e =
            cara == Cara::HapusAkun
                ? m_lain->execute(u"INSERT INTO MASTERUSER (Nama, %1) VALUES ('Admin', %2)"_s.arg(
                      kSemuaHak.join(u", "_s), QStringList(kSemuaHak.size(), u"'True'"_s).join(u", "_s)))
                : m_lain->execute(u"UPDATE MASTERUSER SET %1 = 'True' WHERE Nama = 'Admin'"_s.arg(kolom));
        QVERIFY2(e.ok(), qPrintable(e.message));
    }
    // Takes the right away while the first question is open.
    void cabutSaatBertanya(Cara cara, const QString& kolom)
    {
        m_boxes->whileOpen = [this, cara, kolom](const platform::MessageBox::Request& r) {
            if (r.buttons & platform::MessageBox::Yes) {
                m_boxes->whileOpen = nullptr;
                cabut(cara, kolom);
            }
        };
    }
    // Exactly the refusal was shown, nothing else.
    void hanyaPenolakan()
    {
        QStringList texts;
        for (const auto& r : m_boxes->shown)
            texts << r.text;
        QCOMPARE(texts, QStringList{core::pesanTanpaHak()});
        QCOMPARE(m_boxes->shown.front().icon, platform::MessageBox::Warning);
    }
    // The action was refused as the way the right went makes it: a right taken
    // away is said so; an account deleted refuses without a word of the action's
    // own, and its session ends once the action has returned (sesiBerakhir).
    void ditolak(Cara cara)
    {
        if (cara == Cara::CabutHak)
            hanyaPenolakan();
        else
            QVERIFY2(m_boxes->shown.isEmpty(), qPrintable(teksPesan().join(u" | "_s)));
    }
    // The session whose account went ended: the user was told why, no window of
    // it is left, and the login window is open with nobody logged in. The
    // session's windows are deleted by now.
    void sesiBerakhir(const QString& pesan = session::pesanAkunHilang(), int pesanSebelumnya = 0)
    {
        QTRY_VERIFY(!FrmUtama::instance());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList akhir = teksPesan().mid(pesanSebelumnya);
        QCOMPARE(akhir, QStringList{pesan});
        QCOMPARE(m_boxes->shown.last().icon, platform::MessageBox::Information);
        QVERIFY(session::NamaUser().isEmpty());
        QStringList terlihat;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible())
                terlihat << w->objectName();
        }
        QCOMPARE(terlihat, QStringList{u"frmLogin"_s});
        QVERIFY(!catalogue::ui::CcKatalogSiswa::instance());
    }
    int jumlah(const QString& tabel) const
    {
        const db::Result r = m_lain->query(u"SELECT COUNT(*) FROM %1"_s.arg(tabel));
        return r.ok() && !r.rows.empty() ? r.rows.front().front().text().toInt() : -1;
    }
    template <typename T = QWidget> static T* anak(QWidget* w, const QString& name)
    {
        return w ? w->findChild<T*>(name) : nullptr;
    }
    static void klik(QWidget* w, const QString& name)
    {
        auto* b = anak<QAbstractButton>(w, name);
        QVERIFY2(b, qPrintable(name));
        b->click();
    }
    QStringList ribbon() const { return FrmUtama::instance()->ribbon()->buttonIds(); }
    static QStringList ribbonPenuh()
    {
        return {u"siswa"_s, u"katalogsiswa"_s, u"kalkulator"_s, u"password"_s, u"pengaturan"_s};
    }
    QStringList teksPesan() const
    {
        QStringList texts;
        for (const auto& r : m_boxes->shown)
            texts << r.text;
        return texts;
    }
    // The settings page with the account of that name selected in its list.
    settings::ui::FrmPengaturan* halamanAkun(const QString& nama)
    {
        FrmUtama::instance()->ribbon()->buttonById(u"pengaturan"_s)->click();
        auto* page = qobject_cast<settings::ui::FrmPengaturan*>(FrmUtama::instance()->halaman(u"FrmPengaturan"_s));
        if (!page)
            return nullptr;
        auto* lv = anak<QTreeWidget>(page, u"LV1"_s);
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            if (lv->topLevelItem(i)->text(1) == nama)
                lv->setCurrentItem(lv->topLevelItem(i));
        return page;
    }
    // The student list with its one row selected.
    students::ui::AaSiswa* daftarDenganBaris()
    {
        FrmUtama* utama = FrmUtama::instance();
        auto* page = utama->tampilkanHalaman<students::ui::AaSiswa>();
        auto* lv = anak<QTableView>(page, u"LV1"_s);
        if (!QTest::qWaitForWindowExposed(utama) || !QTest::qWaitFor([lv] { return lv->model()->rowCount() == 1; }))
            return nullptr;
        lv->selectRow(0);
        lv->setFocus();
        return page;
    }
    // The catalogue showing the notes of student 07.
    catalogue::ui::CcKatalogSiswa* katalogCatatan()
    {
        FrmUtama::instance()->ribbon()->buttonById(u"katalogsiswa"_s)->click();
        auto* k = catalogue::ui::CcKatalogSiswa::instance();
        if (!k)
            return nullptr;
        k->txtNIS()->setText(u"07"_s);
        klik(k, u"CmdCatatan"_s);
        return k;
    }
    // The user goes to another window, as to another program, and every read that
    // asks for is done; back in the program nothing has been clicked.
    void keJendelaLain()
    {
        if (!m_jendelaLain) {
            m_jendelaLain = std::make_unique<QWidget>();
            m_jendelaLain->setObjectName(u"JendelaLain"_s);
            m_jendelaLain->resize(200, 100);
        }
        m_jendelaLain->show();
        m_jendelaLain->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_jendelaLain.get()));
        QCoreApplication::processEvents();
    }
    // ... and comes back to the window that holds w.
    static void kembaliKe(QWidget* w)
    {
        w->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
    }
    QString passwordAdmin() const
    {
        const db::Result r = m_lain->query(u"SELECT Password FROM MASTERUSER WHERE Nama = 'Admin'"_s);
        return r.ok() && !r.rows.empty() ? r.rows.front().front().text() : QString();
    }

    std::unique_ptr<testing::SandboxEnvironment> m_env;
    std::unique_ptr<testing::RegisterDatabase> m_register;
    std::unique_ptr<testing::RecordingMessageBox> m_boxes;
    std::unique_ptr<testing::RecordingLauncher> m_launcher;
    std::unique_ptr<testing::ScriptedFileDialog> m_files;
    std::unique_ptr<testing::RecordingDocumentOpener> m_dokumen;
    std::unique_ptr<testing::RecordingPrinter> m_printer;
    db::ConnectionPtr m_lain;
    int m_tungguBerkas = 0;
    std::unique_ptr<QWidget> m_jendelaLain;
};

void TestSesiBerjalan::init()
{
    m_tungguBerkas = db::embeddedBusyTimeout();
    m_printer.reset();
    m_dokumen.reset();
    m_files.reset();
    m_launcher.reset();
    m_boxes.reset();
    m_env = std::make_unique<testing::SandboxEnvironment>();
    m_boxes = std::make_unique<testing::RecordingMessageBox>();
    m_launcher = std::make_unique<testing::RecordingLauncher>();
    m_files = std::make_unique<testing::ScriptedFileDialog>();
    m_dokumen = std::make_unique<testing::RecordingDocumentOpener>();
    m_printer = std::make_unique<testing::RecordingPrinter>();
    platform::LocaleInfo::setCountryOverride(u"United States"_s);
    shell::ui::IsiVariabelGlobal();
    m_register = testing::RegisterDatabase::forCurrentEngine(m_env->path(QString()));
    SKIP_UNLESS_READY(*m_register);
    m_register->useForProgram();
    m_lain = m_register->open();
    QVERIFY(m_lain);
    QStringList nilai;
    for (int i = 0; i < kSemuaHak.size(); ++i)
        nilai << u"'True'"_s;
    QVERIFY(m_lain
                ->execute(u"INSERT INTO MASTERUSER (Nama, %1) VALUES ('Admin', %2)"_s.arg(kSemuaHak.join(u", "_s),
                                                                                          nilai.join(u", "_s)))
                .ok());
    // Another account, so that the register never stands without one.
    QVERIFY(m_lain->execute(u"INSERT INTO MASTERUSER (Nama, Pengaturan) VALUES ('Lain', 'True')"_s).ok());
    QVERIFY(m_lain
                ->execute(u"INSERT INTO MASTERSISWA (NIS, NISN, A_NamaLengkap, Status, X) "
                          u"VALUES ('07', '0007', 'Ani', 'AKTIF', 'X1')"_s)
                .ok());
    QVERIFY(m_lain
                ->execute(u"INSERT INTO MASTERCATATAN (Kode, NIS, Tanggal, Waktu, A_NamaLengkap, Catatan) "
                          u"VALUES ('k1', '07', '2014-03-05', '2014-03-05 14:07:09', 'Ani', 'lama')"_s)
                .ok());
    session::NamaUser() = u"Admin"_s;
    FrmUtama::tampilkan();
    QCOMPARE(ribbon(), (QStringList{u"siswa"_s, u"katalogsiswa"_s, u"kalkulator"_s, u"password"_s, u"pengaturan"_s}));
}

void TestSesiBerjalan::cleanup()
{
    m_jendelaLain.reset();
    session::CegahTutupUtama() = 0;
    testing::closeAllWindows();
    core::KoneksiDatabase() = db::notOpenConnection();
    session::NamaUser().clear();
    m_lain.reset();
    m_register.reset();
    db::setEmbeddedBusyTimeout(m_tungguBerkas);
    m_printer.reset();
    m_dokumen.reset();
    m_files.reset();
    m_launcher.reset();
    m_boxes.reset();
    m_env.reset();
}

void TestSesiBerjalan::tambahBarisCara()
{
    QTest::addColumn<Cara>("cara");
}

void TestSesiBerjalan::tombolRibbon_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("kolom");
    tambahBarisCara();
    for (const auto& [id, kolom] :
         {std::pair{"siswa", "Siswa"}, std::pair{"katalogsiswa", "KatalogSiswa"}, std::pair{"kalkulator", "Kalkulator"},
          std::pair{"password", "psw"}, std::pair{"pengaturan", "Pengaturan"}}) {
        QTest::addRow("%s, right taken", id) << QString::fromLatin1(id) << QString::fromLatin1(kolom) << Cara::CabutHak;
        QTest::addRow("%s, account deleted", id)
            << QString::fromLatin1(id) << QString::fromLatin1(kolom) << Cara::HapusAkun;
    }
}

// A ribbon button of a right taken away opens nothing, says so and goes; the
// others stay while their rights do. With the account deleted the session ends.
void TestSesiBerjalan::tombolRibbon()
{
    QFETCH(QString, id);
    QFETCH(QString, kolom);
    QFETCH(Cara, cara);
    cabut(cara, kolom);
    FrmUtama* utama = FrmUtama::instance();
    utama->ribbon()->buttonById(id)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ditolak(cara);
    for (const char* halaman : {"AaSiswa", "FrmPassword", "FrmPengaturan"})
        QVERIFY2(!utama->halaman(QString::fromLatin1(halaman)), halaman);
    QVERIFY(!catalogue::ui::CcKatalogSiswa::instance());
    QVERIFY(m_launcher->started.isEmpty());
    if (cara == Cara::HapusAkun) {
        sesiBerakhir();
        return;
    }
    QStringList tersisa{u"siswa"_s, u"katalogsiswa"_s, u"kalkulator"_s, u"password"_s, u"pengaturan"_s};
    tersisa.removeAll(id);
    QCOMPARE(ribbon(), tersisa);
    QVERIFY(!utama->ribbon()->findChild<QAbstractButton*>(id));
}

void TestSesiBerjalan::halamanPengaturan_data()
{
    QTest::addColumn<QString>("tindakan");
    tambahBarisCara();
    for (const char* t : {"CmdBaru", "CmdEdit", "LV1", "CmdHapus", "CmdLokasiDatabase", "CmdDatabaseHapus",
                          "CmdTitleBar", "CmdHeader"}) {
        QTest::addRow("%s, right taken", t) << QString::fromLatin1(t) << Cara::CabutHak;
        QTest::addRow("%s, account deleted", t) << QString::fromLatin1(t) << Cara::HapusAkun;
    }
}

// Every command of the settings page is the settings right's: taken away, none
// of them asks, opens or writes anything, and the page keeps none of them.
void TestSesiBerjalan::halamanPengaturan()
{
    QFETCH(QString, tindakan);
    QFETCH(Cara, cara);
    FrmUtama* utama = FrmUtama::instance();
    utama->ribbon()->buttonById(u"pengaturan"_s)->click();
    auto* page = qobject_cast<settings::ui::FrmPengaturan*>(utama->halaman(u"FrmPengaturan"_s));
    QVERIFY(page);
    anak<QLineEdit>(page, u"TxtTitleBar"_s)->setText(u"Judul yang baru"_s);
    anak<QLineEdit>(page, u"TxtHeader1"_s)->setText(u"Baris yang baru"_s);
    const int akun = jumlah(u"MASTERUSER"_s);
    cabut(cara, u"Pengaturan"_s);
    // Answers for every question the command would ask, were it run.
    for (int i = 0; i < 3; ++i)
        m_boxes->queueAnswer(platform::MessageBox::Yes);

    if (tindakan == QLatin1String("LV1")) {
        auto* lv = anak<QTreeWidget>(page, u"LV1"_s);
        const QRect baris = lv->visualItemRect(lv->topLevelItem(0));
        QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, baris.center());
    } else {
        klik(page, tindakan);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ditolak(cara);
    QVERIFY(FrmUtama::instance());
    for (const char* jendela : {"FrmOperator", "FrmPengaturanDBHapus", "FrmLokasiDatabase", "FrmLokasiServer"})
        QVERIFY2(!testing::visibleWindow(QString::fromLatin1(jendela)), jendela);
    QCOMPARE(jumlah(u"MASTERUSER"_s), akun - (cara == Cara::HapusAkun ? 1 : 0));
    QCOMPARE(m_lain->query(u"SELECT COUNT(*) FROM Pengaturan"_s).rows.front().front().text(), u"0"_s);
    if (cara == Cara::HapusAkun) {
        sesiBerakhir();
        return;
    }
    for (const char* tombol :
         {"CmdBaru", "CmdEdit", "CmdHapus", "CmdHeader", "CmdTitleBar", "CmdLokasiDatabase", "CmdDatabaseHapus"})
        QVERIFY2(anak(page, QString::fromLatin1(tombol))->isHidden(), tombol);
    QVERIFY(!ribbon().contains(u"pengaturan"_s));
}

void TestSesiBerjalan::daftarSiswa_data()
{
    QTest::addColumn<QString>("tindakan");
    QTest::addColumn<QString>("kolom");
    tambahBarisCara();
    const std::tuple<const char*, const char*> rows[] = {
        {"CmdTambah", "SiswaA"}, {"Ctrl+T", "SiswaA"}, {"Alt+T", "SiswaA"},
        {"CmdRubah", "SiswaB"},  {"Ctrl+E", "SiswaB"}, {"double-click", "SiswaB"},
        {"CmdHapus", "SiswaC"},  {"Ctrl+H", "SiswaC"}, {"CmdImportExcel", "SiswaA"},
    };
    for (const auto& [t, k] : rows) {
        QTest::addRow("%s, right taken", t) << QString::fromLatin1(t) << QString::fromLatin1(k) << Cara::CabutHak;
        QTest::addRow("%s, account deleted", t) << QString::fromLatin1(t) << QString::fromLatin1(k) << Cara::HapusAkun;
    }
}

// The list stays the active page, so nothing reads the rights but the action
// itself, whether started by its button, its key or a double-click.
void TestSesiBerjalan::daftarSiswa()
{
    QFETCH(QString, tindakan);
    QFETCH(QString, kolom);
    QFETCH(Cara, cara);
    FrmUtama* utama = FrmUtama::instance();
    auto* page = utama->tampilkanHalaman<students::ui::AaSiswa>();
    QVERIFY(QTest::qWaitForWindowExposed(utama));
    auto* lv = anak<QTableView>(page, u"LV1"_s);
    QTRY_COMPARE(lv->model()->rowCount(), 1);
    lv->selectRow(0);
    lv->setFocus();
    cabut(cara, kolom);
    for (int i = 0; i < 2; ++i)
        m_boxes->queueAnswer(platform::MessageBox::Yes);

    if (tindakan.startsWith(u"Ctrl+"_s) || tindakan.startsWith(u"Alt+"_s)) {
        const Qt::KeyboardModifier mod = tindakan.startsWith(u"Ctrl"_s) ? Qt::ControlModifier : Qt::AltModifier;
        QTest::keyClick(lv, tindakan.back().toLatin1(), mod);
    } else if (tindakan == QLatin1String("double-click")) {
        const QPoint at = lv->visualRect(lv->model()->index(0, 1)).center();
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, at);
    } else {
        klik(page, tindakan);
    }

    ditolak(cara);
    QVERIFY(!testing::visibleDialog<students::ui::AaSiswaInput>());
    QVERIFY(!utama->halaman(u"FfImport1"_s));
    QCOMPARE(jumlah(u"MASTERSISWA"_s), 1);
    QCOMPARE(lv->model()->rowCount(), 1);
    if (cara == Cara::HapusAkun) {
        sesiBerakhir();
        return;
    }
    const QStringList tombol{u"CmdTambah"_s, u"CmdRubah"_s, u"CmdHapus"_s};
    const QStringList hak = students::ui::AaSiswa::kolomHak();
    for (int i = 0; i < tombol.size(); ++i)
        QCOMPARE(anak(page, tombol[i])->isHidden(), hak[i] == kolom);
    QCOMPARE(anak(page, u"CmdImportExcel"_s)->isHidden(), kolom == QLatin1String("SiswaA"));
}

void TestSesiBerjalan::dialogYangSudahTerbuka_data()
{
    QTest::addColumn<QString>("dialog");
    tambahBarisCara();
    for (const char* d : {"FrmPengaturanDBHapus", "FfImport1"}) {
        QTest::addRow("%s, right taken", d) << QString::fromLatin1(d) << Cara::CabutHak;
        QTest::addRow("%s, account deleted", d) << QString::fromLatin1(d) << Cara::HapusAkun;
    }
}

// A window opened while the right was held writes nothing once it is gone.
void TestSesiBerjalan::dialogYangSudahTerbuka()
{
    QFETCH(QString, dialog);
    QFETCH(Cara, cara);
    FrmUtama* utama = FrmUtama::instance();
    if (dialog == QLatin1String("FrmPengaturanDBHapus")) {
        utama->ribbon()->buttonById(u"pengaturan"_s)->click();
        QWidget* page = utama->halaman(u"FrmPengaturan"_s);
        QVERIFY(page);
        m_boxes->queueAnswer(platform::MessageBox::Yes);
        m_boxes->queueAnswer(platform::MessageBox::Yes);
        klik(page, u"CmdDatabaseHapus"_s);
        auto* hapus = testing::visibleDialog<settings::ui::FrmPengaturanDBHapus>();
        QVERIFY(hapus);
        m_boxes->shown.clear();
        cabut(cara, u"Pengaturan"_s);
        m_boxes->queueAnswer(platform::MessageBox::Yes);
        hapus->hapusEntri(0);
        QCOMPARE(m_boxes->shown.size(), cara == Cara::HapusAkun ? 1 : 2); // the question, then the refusal
        m_boxes->shown.removeFirst();
        ditolak(cara);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!testing::visibleDialog<settings::ui::FrmPengaturanDBHapus>() || cara == Cara::HapusAkun);
        QCOMPARE(jumlah(u"MASTERSISWA"_s), 1);
        QCOMPARE(jumlah(u"MASTERCATATAN"_s), 1);
        if (cara == Cara::HapusAkun)
            sesiBerakhir();
        return;
    }
    auto* daftar = utama->tampilkanHalaman<students::ui::AaSiswa>();
    klik(daftar, u"CmdImportExcel"_s);
    QWidget* impor = utama->halaman(u"FfImport1"_s);
    QVERIFY(impor);
    cabut(cara, u"SiswaA"_s);
    m_boxes->queueAnswer(platform::MessageBox::Yes);
    klik(impor, u"CmdProses"_s);
    ditolak(cara);
    QCOMPARE(jumlah(u"MASTERSISWA"_s), 1);
    if (cara == Cara::HapusAkun) {
        sesiBerakhir();
        return;
    }
    QVERIFY(anak(impor, u"CmdProses"_s)->isHidden());
}

void TestSesiBerjalan::katalog_data()
{
    QTest::addColumn<QString>("tindakan");
    tambahBarisCara();
    for (const char* t : {"CmdBuatCatatanBaru", "CmdSimpan", "mnuHapus"}) {
        QTest::addRow("%s, right taken", t) << QString::fromLatin1(t) << Cara::CabutHak;
        QTest::addRow("%s, account deleted", t) << QString::fromLatin1(t) << Cara::HapusAkun;
    }
}

// The catalogue's notes are written and deleted under its right.
void TestSesiBerjalan::katalog()
{
    QFETCH(QString, tindakan);
    QFETCH(Cara, cara);
    FrmUtama::instance()->ribbon()->buttonById(u"katalogsiswa"_s)->click();
    auto* k = catalogue::ui::CcKatalogSiswa::instance();
    QVERIFY(k);
    k->txtNIS()->setText(u"07"_s);
    klik(k, u"CmdCatatan"_s);
    QWidget* editor = nullptr;
    if (tindakan == QLatin1String("CmdSimpan")) {
        klik(k, u"CmdBuatCatatanBaru"_s);
        editor = testing::visibleWindow(u"CcKatalogSiswaCatatan"_s);
        QVERIFY(editor);
        anak<QPlainTextEdit>(editor, u"TxtCatatan"_s)->setPlainText(u"catatan baru"_s);
    }
    cabut(cara, u"KatalogSiswa"_s);
    m_boxes->queueAnswer(platform::MessageBox::Yes);
    if (tindakan == QLatin1String("mnuHapus")) {
        auto* lv = anak<QTableView>(k, u"LVCatatan"_s);
        lv->selectRow(0);
        k->findChild<QAction*>(u"mnuHapus"_s)->trigger();
    } else {
        klik(editor ? editor : k, tindakan);
    }

    ditolak(cara);
    QCOMPARE(jumlah(u"MASTERCATATAN"_s), 1);
    if (cara == Cara::HapusAkun) {
        // The note typed is given up with the session.
        sesiBerakhir();
        return;
    }
    // The notes view keeps nothing that writes, prints or exports.
    for (const char* perintah : {"CmdBuatCatatanBaru", "CmdEksportCatatan", "CmdCetakCatatan"})
        QVERIFY2(anak(k, QString::fromLatin1(perintah))->isHidden(), perintah);
    if (editor) {
        // The note stays, and so does its save, which writes once the right is back.
        QVERIFY(editor->isVisible());
        QCOMPARE(anak<QPlainTextEdit>(editor, u"TxtCatatan"_s)->toPlainText(), u"catatan baru"_s);
        QVERIFY(!anak(editor, u"CmdSimpan"_s)->isHidden());
        kembalikan(cara, u"KatalogSiswa"_s);
        klik(editor, u"CmdSimpan"_s);
        QCOMPARE(m_boxes->shown.size(), 1);
        QCOMPARE(jumlah(u"MASTERCATATAN"_s), 2);
        for (const char* perintah : {"CmdBuatCatatanBaru", "CmdEksportCatatan", "CmdCetakCatatan"})
            QVERIFY2(!anak(k, QString::fromLatin1(perintah))->isHidden(), perintah);
        return;
    } else {
        QVERIFY(!testing::visibleWindow(u"CcKatalogSiswaCatatan"_s));
    }
    // The view changes keep the commands away, and a right-click offers no menu.
    klik(k, u"CmdProfil"_s);
    for (const char* perintah : {"CmdEksportProfil", "CmdCetakProfil"})
        QVERIFY2(anak(k, QString::fromLatin1(perintah))->isHidden(), perintah);
    QVERIFY(!anak(k, u"CmdCatatan"_s)->isHidden());
    klik(k, u"CmdCatatan"_s);
    for (const char* perintah : {"CmdBuatCatatanBaru", "CmdEksportCatatan", "CmdCetakCatatan"})
        QVERIFY2(anak(k, QString::fromLatin1(perintah))->isHidden(), perintah);
    auto* lv = anak<QTableView>(k, u"LVCatatan"_s);
    QTest::mousePress(lv->viewport(), Qt::RightButton, {}, lv->visualRect(lv->model()->index(0, 0)).center());
    QVERIFY(!k->menuCatatan()->isVisible());
}

// Reading the rights at each action takes nothing from a user who keeps them.
void TestSesiBerjalan::hakYangMasihAdaTetapBerjalan()
{
    FrmUtama* utama = FrmUtama::instance();
    utama->ribbon()->buttonById(u"pengaturan"_s)->click();
    QWidget* page = utama->halaman(u"FrmPengaturan"_s);
    QVERIFY(page);
    // Another right is taken: this one still works.
    cabut(Cara::CabutHak, u"Kalkulator"_s);
    klik(page, u"CmdBaru"_s);
    QVERIFY(testing::visibleDialog<session::ui::FrmOperator>());
    QVERIFY(m_boxes->shown.isEmpty());
    QVERIFY(!ribbon().contains(u"kalkulator"_s));
    QCOMPARE(ribbon().size(), 4);
}

void TestSesiBerjalan::lokasiMenutupSemuaJendelaSesi_data()
{
    QTest::addColumn<QString>("dialog"); // open over the catalogue
    QTest::newRow("the catalogue alone") << QString();
    QTest::newRow("the note editor with a note typed") << u"CcKatalogSiswaCatatan"_s;
    QTest::newRow("the student picker") << u"CcKatalogSiswaCari"_s;
}

// Choosing where the register is logs the user out: the catalogue, which stands
// beside the main window, goes with its dialogs, and what was typed in them is
// given up; the location dialog is the only window left.
void TestSesiBerjalan::lokasiMenutupSemuaJendelaSesi()
{
    QFETCH(QString, dialog);
    FrmUtama* utama = FrmUtama::instance();
    utama->ribbon()->buttonById(u"katalogsiswa"_s)->click();
    auto* k = catalogue::ui::CcKatalogSiswa::instance();
    QVERIFY(k);
    k->txtNIS()->setText(u"07"_s);
    klik(k, u"CmdCatatan"_s);
    if (dialog == QLatin1String("CcKatalogSiswaCatatan")) {
        klik(k, u"CmdBuatCatatanBaru"_s);
        auto* teks = anak<QPlainTextEdit>(testing::visibleWindow(dialog), u"TxtCatatan"_s);
        QVERIFY(teks);
        teks->setPlainText(u"belum disimpan"_s);
    } else if (dialog == QLatin1String("CcKatalogSiswaCari")) {
        klik(k, u"CmdNIS"_s);
    }
    if (!dialog.isEmpty())
        QVERIFY(testing::visibleWindow(dialog));
    QVERIFY(!k->isEnabled() || dialog.isEmpty());

    utama->ribbon()->buttonById(u"pengaturan"_s)->click();
    QWidget* page = utama->halaman(u"FrmPengaturan"_s);
    QVERIFY(page);
    m_boxes->queueAnswer(platform::MessageBox::Yes);
    klik(page, u"CmdLokasiDatabase"_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QStringList terlihat;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            terlihat << w->objectName();
    }
    const QString lokasi = m_register->engine() == db::Engine::Server ? u"FrmLokasiServer"_s : u"FrmLokasiDatabase"_s;
    QCOMPARE(terlihat, QStringList{lokasi});
    QVERIFY(!FrmUtama::instance());
    QVERIFY(!catalogue::ui::CcKatalogSiswa::instance());
    QCOMPARE(jumlah(u"MASTERCATATAN"_s), 1);
}

void TestSesiBerjalan::pertanyaanTerbuka_data()
{
    QTest::addColumn<QString>("tindakan");
    QTest::addColumn<QString>("kolom");
    tambahBarisCara();
    const std::pair<const char*, const char*> rows[] = {
        {"student delete", "SiswaC"}, {"account delete", "Pengaturan"},    {"note delete", "KatalogSiswa"},
        {"import", "SiswaA"},         {"database location", "Pengaturan"},
    };
    for (const auto& [t, k] : rows) {
        QTest::addRow("%s, right taken", t) << QString::fromLatin1(t) << QString::fromLatin1(k) << Cara::CabutHak;
        QTest::addRow("%s, account deleted", t) << QString::fromLatin1(t) << QString::fromLatin1(k) << Cara::HapusAkun;
    }
}

// The right is taken away while the action's question is on screen: the user
// answers Yes to everything, and still nothing is written.
void TestSesiBerjalan::pertanyaanTerbuka()
{
    QFETCH(QString, tindakan);
    QFETCH(QString, kolom);
    QFETCH(Cara, cara);
    FrmUtama* utama = FrmUtama::instance();
    const int akun = jumlah(u"MASTERUSER"_s);
    for (int i = 0; i < 3; ++i)
        m_boxes->queueAnswer(platform::MessageBox::Yes);
    // The questions, then the refusal of a right taken away; nothing more of an account deleted.
    const int tanya = cara == Cara::CabutHak ? 1 : 0;

    if (tindakan == QLatin1String("student delete")) {
        auto* page = daftarDenganBaris();
        QVERIFY(page);
        cabutSaatBertanya(cara, kolom);
        klik(page, u"CmdHapus"_s);
        QCOMPARE(m_boxes->shown.size(), tanya + 2); // both questions, then the refusal
    } else if (tindakan == QLatin1String("account delete") || tindakan == QLatin1String("database location")) {
        auto* page = halamanAkun(u"Lain"_s);
        QVERIFY(page);
        cabutSaatBertanya(cara, kolom);
        klik(page, tindakan == QLatin1String("account delete") ? u"CmdHapus"_s : u"CmdLokasiDatabase"_s);
        QCOMPARE(m_boxes->shown.size(), tanya + 1);
    } else if (tindakan == QLatin1String("note delete")) {
        auto* k = katalogCatatan();
        QVERIFY(k);
        anak<QTableView>(k, u"LVCatatan"_s)->selectRow(0);
        cabutSaatBertanya(cara, kolom);
        k->findChild<QAction*>(u"mnuHapus"_s)->trigger();
        QCOMPARE(m_boxes->shown.size(), tanya + 1);
    } else {
        platform::SpreadsheetWriter writer(u"Impor"_s);
        students::tulisHeaderLembarSiswa(writer);
        const int nis = int(students::namaKolomSiswa().indexOf(u"NIS"_s));
        writer.write(1, nis, u"101"_s);
        writer.write(2, nis, u"102"_s);
        QVERIFY(writer.finish());
        klik(utama->tampilkanHalaman<students::ui::AaSiswa>(), u"CmdImportExcel"_s);
        QWidget* impor = utama->halaman(u"FfImport1"_s);
        QVERIFY(impor);
        m_files->queue(writer.path());
        klik(impor, u"CmdCari"_s);
        auto* sheets = anak<QComboBox>(impor, u"cmbSheets"_s);
        QVERIFY(sheets);
        sheets->setCurrentIndex(0);
        emit sheets->activated(0);
        QCOMPARE(qobject_cast<importer::ui::FfImport1*>(impor)->model()->rowCount(), 2);
        cabutSaatBertanya(cara, kolom);
        klik(impor, u"CmdProses"_s);
        QCOMPARE(m_boxes->shown.size(), tanya + 1);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    if (cara == Cara::CabutHak)
        QCOMPARE(m_boxes->shown.last().text, core::pesanTanpaHak());
    QCOMPARE(jumlah(u"MASTERSISWA"_s), 1);
    QCOMPARE(jumlah(u"MASTERCATATAN"_s), 1);
    QCOMPARE(jumlah(u"MASTERUSER"_s), akun - (cara == Cara::HapusAkun ? 1 : 0));
    QVERIFY(!testing::visibleWindow(u"FrmLokasiDatabase"_s));
    QVERIFY(!testing::visibleWindow(u"FrmLokasiServer"_s));
    if (cara == Cara::HapusAkun) {
        // Logged out for the account, not for a location: the login window, of the same register.
        sesiBerakhir(session::pesanAkunHilang(), int(m_boxes->shown.size()));
        return;
    }
    // Still logged in, with no location dialog.
    QVERIFY(FrmUtama::instance());
    QVERIFY(!testing::visibleWindow(u"FrmLokasiDatabase"_s));
    QVERIFY(!testing::visibleWindow(u"FrmLokasiServer"_s));
}

void TestSesiBerjalan::halamanPassword_data()
{
    tambahBarisCara();
    QTest::newRow("right taken") << Cara::CabutHak;
    QTest::newRow("account deleted") << Cara::HapusAkun;
}

// The password page's change is the password right's, read when it is clicked.
void TestSesiBerjalan::halamanPassword()
{
    QFETCH(Cara, cara);
    QVERIFY(m_lain
                ->execute(u"UPDATE MASTERUSER SET Password = ? WHERE Nama = 'Admin'"_s,
                          {db::Value(core::passwords::hash(u"lama"_s))})
                .ok());
    FrmUtama* utama = FrmUtama::instance();
    utama->ribbon()->buttonById(u"password"_s)->click();
    QWidget* page = utama->halaman(u"FrmPassword"_s);
    QVERIFY(page);
    anak<QLineEdit>(page, u"TxtPasswordLama"_s)->setText(u"lama"_s);
    anak<QLineEdit>(page, u"TxtPasswordBaru1"_s)->setText(u"baru"_s);
    anak<QLineEdit>(page, u"TxtPasswordBaru2"_s)->setText(u"baru"_s);
    const QString sebelum = passwordAdmin();
    cabut(cara, u"psw"_s);
    klik(page, u"CmdRubah"_s);

    ditolak(cara);
    QCOMPARE(passwordAdmin(), cara == Cara::HapusAkun ? QString() : sebelum);
    if (cara == Cara::HapusAkun) {
        sesiBerakhir();
        return;
    }
    QVERIFY(anak(page, u"CmdRubah"_s)->isHidden());
    QVERIFY(!ribbon().contains(u"password"_s));
}

void TestSesiBerjalan::eksporDanCetak_data()
{
    QTest::addColumn<QString>("tombol");
    tambahBarisCara();
    for (const char* t :
         {"CmdEksportFilter", "CmdEksportProfil", "CmdEksportCatatan", "CmdCetakProfil", "CmdCetakCatatan"}) {
        QTest::addRow("%s, right taken", t) << QString::fromLatin1(t) << Cara::CabutHak;
        QTest::addRow("%s, account deleted", t) << QString::fromLatin1(t) << Cara::HapusAkun;
    }
}

// What the list exports and what the catalogue prints and exports leave the
// register only under the right of their window.
void TestSesiBerjalan::eksporDanCetak()
{
    QFETCH(QString, tombol);
    QFETCH(Cara, cara);
    QWidget* jendela = nullptr;
    QString kolom;
    if (tombol == QLatin1String("CmdEksportFilter")) {
        jendela = daftarDenganBaris();
        kolom = u"Siswa"_s;
    } else {
        auto* k = katalogCatatan();
        if (tombol.endsWith(u"Profil"_s))
            klik(k, u"CmdProfil"_s);
        jendela = k;
        kolom = u"KatalogSiswa"_s;
    }
    QVERIFY(jendela);
    // A print goes to the desktop's printer, and there is none: one that went on
    // would ask whether to keep a PDF, and where, and write it there.
    std::optional<PrinterDesktop> printer;
    if (tombol.startsWith(u"CmdCetak"_s)) {
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this machine has a default printer; nothing is printed on it by the tests");
        printer.emplace();
    }
    const QString pdf = m_env->path(u"cetak.pdf"_s);
    m_boxes->queueAnswer(platform::MessageBox::Yes);
    m_files->queue(pdf);
    cabut(cara, kolom);
    klik(jendela, tombol);

    // Refused before any question, and before a file is asked for.
    ditolak(cara);
    QVERIFY(m_files->requests.isEmpty());
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(m_dokumen->opened.isEmpty());
    QVERIFY(m_printer->documents.isEmpty());
    if (cara == Cara::HapusAkun) {
        sesiBerakhir();
        return;
    }
    // The window offers the command no more, until the right is back.
    QVERIFY(anak(jendela, tombol)->isHidden());
    kembalikan(cara, kolom);
    jendela->activateWindow();
    QTRY_VERIFY(!anak(jendela, tombol)->isHidden());
}

void TestSesiBerjalan::simpanSetelahHakKembali_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("kolom"); // the right taken away
    QTest::addColumn<bool>("ditolak");
    tambahBarisCara();
    const std::tuple<const char*, const char*, bool> rows[] = {
        {"account editor, new", "Pengaturan", true}, {"account editor, edit", "Pengaturan", true},
        {"student dialog, new", "SiswaA", true},     {"student dialog, edit", "SiswaB", true},
        {"student dialog, new", "SiswaB", false},    {"student dialog, edit", "SiswaA", false},
    };
    for (const auto& [d, k, tolak] : rows) {
        QTest::addRow("%s, %s taken", d, k)
            << QString::fromLatin1(d) << QString::fromLatin1(k) << tolak << Cara::CabutHak;
        if (tolak)
            QTest::addRow("%s, account deleted", d)
                << QString::fromLatin1(d) << QString::fromLatin1(k) << tolak << Cara::HapusAkun;
    }
}

// A dialog opened while its right was held saves nothing once it is gone, and
// keeps what was typed and its save: pressed again once the right is back, it
// saves. A right the save does not need takes nothing from it.
void TestSesiBerjalan::simpanSetelahHakKembali()
{
    QFETCH(QString, dialog);
    QFETCH(QString, kolom);
    QFETCH(bool, ditolak);
    QFETCH(Cara, cara);
    const bool edit = dialog.endsWith(u"edit"_s);
    QWidget* jendela = nullptr;
    QString tombolSimpan = edit ? u"CmdSimpanEdit"_s : u"CmdSimpan"_s;
    std::function<bool()> tersimpan;
    std::function<bool()> isianUtuh;
    if (dialog.startsWith(u"account"_s)) {
        auto* page = halamanAkun(u"Lain"_s);
        QVERIFY(page);
        klik(page, edit ? u"CmdEdit"_s : u"CmdBaru"_s);
        jendela = testing::visibleDialog<session::ui::FrmOperator>();
        QVERIFY(jendela);
        anak<QLineEdit>(jendela, u"TxtNama"_s)->setText(u"evil"_s);
        anak<QCheckBox>(jendela, u"Pengaturan"_s)->setChecked(true);
        tersimpan = [this] {
            return m_lain->query(u"SELECT COUNT(*) FROM MASTERUSER WHERE Nama = 'evil'"_s)
                       .rows.front()
                       .front()
                       .text() == u"1"_s;
        };
        isianUtuh = [jendela] { return anak<QLineEdit>(jendela, u"TxtNama"_s)->text() == u"evil"_s; };
    } else {
        auto* daftar = daftarDenganBaris();
        QVERIFY(daftar);
        klik(daftar, edit ? u"CmdRubah"_s : u"CmdTambah"_s);
        auto* input = testing::visibleDialog<students::ui::AaSiswaInput>();
        QVERIFY(input);
        jendela = input;
        qobject_cast<QLineEdit*>(input->kontrol(u"NIS"_s))->setText(u"9001"_s);
        qobject_cast<QLineEdit*>(input->kontrol(u"A_NamaLengkap"_s))->setText(u"Nama Uji"_s);
        tersimpan = [this] {
            return m_lain->query(u"SELECT COUNT(*) FROM MASTERSISWA WHERE NIS = '9001'"_s)
                       .rows.front()
                       .front()
                       .text() == u"1"_s;
        };
        isianUtuh = [input] {
            return qobject_cast<QLineEdit*>(input->kontrol(u"A_NamaLengkap"_s))->text() == u"Nama Uji"_s;
        };
    }
    QPointer<QWidget> jaga(jendela);
    cabut(cara, kolom);
    klik(jendela, tombolSimpan);
    if (!ditolak) {
        QVERIFY(tersimpan());
        return;
    }
    this->ditolak(cara);
    QVERIFY(!tersimpan());
    if (cara == Cara::HapusAkun) {
        // What was typed is given up with the session.
        sesiBerakhir();
        QVERIFY(jaga.isNull());
        return;
    }
    QVERIFY(jendela->isVisible());
    QVERIFY(isianUtuh());
    QVERIFY(!anak(jendela, tombolSimpan)->isHidden());

    m_boxes->shown.clear();
    kembalikan(cara, kolom);
    klik(jendela, tombolSimpan);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(tersimpan());
    QVERIFY(jaga.isNull() || !jaga->isVisible());
    QVERIFY(!teksPesan().contains(core::pesanTanpaHak()));
}

void TestSesiBerjalan::hakKembaliTampilLagi_data()
{
    tambahBarisCara();
    QTest::newRow("rights taken") << Cara::CabutHak;
    QTest::newRow("account deleted") << Cara::HapusAkun;
}

// What a refusal hid comes back with the right, at the next read of the rights,
// in every window: the ribbon's buttons in their places, the settings page's
// commands, the catalogue's new note and its delete menu, the list's buttons.
void TestSesiBerjalan::hakKembaliTampilLagi()
{
    QFETCH(Cara, cara);
    FrmUtama* utama = FrmUtama::instance();
    auto* k = katalogCatatan();
    QVERIFY(k);
    auto* daftar = daftarDenganBaris();
    QVERIFY(daftar);
    auto* page = halamanAkun(u"Lain"_s);
    QVERIFY(page);
    for (const char* kolom : {"Pengaturan", "KatalogSiswa", "SiswaA", "SiswaB", "SiswaC", "Siswa"}) {
        cabut(cara, QString::fromLatin1(kolom));
        if (cara == Cara::HapusAkun)
            break;
    }
    klik(page, u"CmdBaru"_s);
    ditolak(cara);
    if (cara == Cara::HapusAkun) {
        // Nothing of the session is left to show a right given back in.
        sesiBerakhir();
        return;
    }
    const QStringList perintah{u"CmdBaru"_s,     u"CmdEdit"_s,           u"CmdHapus"_s,        u"CmdHeader"_s,
                               u"CmdTitleBar"_s, u"CmdLokasiDatabase"_s, u"CmdDatabaseHapus"_s};
    const QStringList perintahKatalog{u"CmdBuatCatatanBaru"_s, u"CmdEksportCatatan"_s, u"CmdCetakCatatan"_s};
    const QStringList perintahDaftar{u"CmdTambah"_s, u"CmdRubah"_s, u"CmdHapus"_s, u"CmdImportExcel"_s,
                                     u"CmdEksportFilter"_s};
    for (const QString& p : perintah)
        QVERIFY2(anak(page, p)->isHidden(), qPrintable(p));
    for (const QString& p : perintahKatalog)
        QVERIFY2(anak(k, p)->isHidden(), qPrintable(p));
    for (const QString& p : perintahDaftar)
        QVERIFY2(anak(daftar, p)->isHidden(), qPrintable(p));
    QVERIFY(!ribbon().contains(u"pengaturan"_s));

    for (const char* kolom : {"Pengaturan", "KatalogSiswa", "SiswaA", "SiswaB", "SiswaC", "Siswa"}) {
        kembalikan(cara, QString::fromLatin1(kolom));
        if (cara == Cara::HapusAkun)
            break;
    }
    // Any read of them shows them again: here the student list's, as it comes to the front.
    m_boxes->shown.clear();
    QCOMPARE(utama->tampilkanHalaman<students::ui::AaSiswa>(), daftar);
    QVERIFY(m_boxes->shown.isEmpty());
    QCOMPARE(ribbon(), ribbonPenuh());
    for (const QString& p : perintah)
        QVERIFY2(!anak(page, p)->isHidden(), qPrintable(p));
    for (const QString& p : perintahKatalog)
        QVERIFY2(!anak(k, p)->isHidden(), qPrintable(p));
    for (const QString& p : perintahDaftar)
        QVERIFY2(!anak(daftar, p)->isHidden(), qPrintable(p));
    auto* lv = anak<QTableView>(k, u"LVCatatan"_s);
    QTest::mousePress(lv->viewport(), Qt::RightButton, {}, lv->visualRect(lv->model()->index(0, 0)).center());
    QVERIFY(k->menuCatatan()->isVisible());
    k->menuCatatan()->hide();
}

// A button taken from the ribbon leaves no gap: the ones after it move up, and
// come back to their places with it.
void TestSesiBerjalan::ribbonTanpaCelah()
{
    platform::Ribbon* r = FrmUtama::instance()->ribbon();
    QVERIFY(QTest::qWaitForWindowExposed(FrmUtama::instance()));
    QHash<QString, QRect> awal;
    for (const QString& id : ribbonPenuh())
        awal.insert(id, r->buttonById(id)->geometry());
    QVERIFY(awal.value(u"kalkulator"_s).isValid());

    QHash<QString, bool> tampak;
    for (const QString& id : ribbonPenuh())
        tampak.insert(id, r->buttonById(id)->isVisible());
    QVERIFY(tampak.value(u"siswa"_s));

    // The first button of each group goes.
    cabut(Cara::CabutHak, u"Siswa"_s);
    cabut(Cara::CabutHak, u"Kalkulator"_s);
    r->buttonById(u"katalogsiswa"_s)->click();
    QCOMPARE(ribbon(), (QStringList{u"katalogsiswa"_s, u"password"_s, u"pengaturan"_s}));
    QCOMPARE(r->buttonById(u"katalogsiswa"_s)->geometry().topLeft(), awal.value(u"siswa"_s).topLeft());
    QVERIFY(r->buttonById(u"katalogsiswa"_s)->isVisible());
    testing::saveWindowPicture(FrmUtama::instance(), u"FrmUtama-ribbon-tanpa-siswa"_s);
    QCOMPARE(r->buttonById(u"password"_s)->geometry().topLeft(), awal.value(u"kalkulator"_s).topLeft());
    QCOMPARE(r->buttonById(u"pengaturan"_s)->geometry().topLeft(), awal.value(u"password"_s).topLeft());

    kembalikan(Cara::CabutHak, u"Siswa"_s);
    kembalikan(Cara::CabutHak, u"Kalkulator"_s);
    r->buttonById(u"katalogsiswa"_s)->click();
    QCOMPARE(ribbon(), ribbonPenuh());
    for (const QString& id : ribbonPenuh()) {
        QCOMPARE(r->buttonById(id)->geometry(), awal.value(id));
        QCOMPARE(r->buttonById(id)->isVisible(), tampak.value(id));
    }
}

void TestSesiBerjalan::bacaanGagal_data()
{
    QTest::addColumn<QString>("keadaan");
    QTest::newRow("held by another workstation") << u"busy"_s;
    QTest::newRow("connection killed by the server") << u"killed"_s;
    QTest::newRow("register unreachable") << u"unreachable"_s;
}

// A read of the rights that fails takes no right away: the user is told that
// the register could not be read, the ribbon stays whole, and the next action
// works once the register answers again.
void TestSesiBerjalan::bacaanGagal()
{
    QFETCH(QString, keadaan);
    const bool server = m_register->engine() == db::Engine::Server;
    if (keadaan == QLatin1String("busy") && server)
        QSKIP("A server's reads do not wait for another workstation's writes");
    if (keadaan == QLatin1String("killed") && !server)
        QSKIP("Only a server drops the connection");
    FrmUtama* utama = FrmUtama::instance();
    db::ConnectionPtr tersimpan = core::KoneksiDatabase();

    if (keadaan == QLatin1String("busy")) {
        db::setEmbeddedBusyTimeout(200);
        QVERIFY(core::BukaKoneksi());
        QVERIFY(m_lain->execute(u"BEGIN EXCLUSIVE"_s).ok());
    } else if (keadaan == QLatin1String("killed")) {
        const db::Result id = core::KoneksiDatabase()->query(u"SELECT CONNECTION_ID()"_s);
        QVERIFY(id.ok());
        QVERIFY(m_lain->execute(u"KILL %1"_s.arg(id.rows.front().front().text().toLongLong())).ok());
    } else {
        core::KoneksiDatabase() = db::notOpenConnection();
    }
    utama->ribbon()->buttonById(u"siswa"_s)->click();

    if (keadaan == QLatin1String("killed")) {
        // The next action opens a new connection and goes on.
        QVERIFY(m_boxes->shown.isEmpty());
        QVERIFY(utama->halaman(u"AaSiswa"_s));
        QCOMPARE(ribbon(), ribbonPenuh());
        return;
    }
    QCOMPARE(teksPesan(), QStringList{keadaan == QLatin1String("busy") ? core::pesanDatabaseSibuk()
                                                                       : core::pesanDatabaseTidakTerbaca()});
    QVERIFY(!utama->halaman(u"AaSiswa"_s));
    QCOMPARE(ribbon(), ribbonPenuh());

    if (keadaan == QLatin1String("busy"))
        QVERIFY(m_lain->execute(u"ROLLBACK"_s).ok());
    else
        core::KoneksiDatabase() = tersimpan;
    m_boxes->shown.clear();
    utama->ribbon()->buttonById(u"siswa"_s)->click();
    QVERIFY(m_boxes->shown.isEmpty());
    QVERIFY(utama->halaman(u"AaSiswa"_s));
    QCOMPARE(ribbon(), ribbonPenuh());
}

// Renaming the logged-in user's own account: the session follows the new name
// and keeps its rights.
void TestSesiBerjalan::gantiNamaSendiri()
{
    auto* page = halamanAkun(u"Admin"_s);
    QVERIFY(page);
    klik(page, u"CmdEdit"_s);
    auto* editor = testing::visibleDialog<session::ui::FrmOperator>();
    QVERIFY(editor);
    QVERIFY(anak<QCheckBox>(editor, u"Pengaturan"_s)->isChecked());
    anak<QLineEdit>(editor, u"TxtNama"_s)->setText(u"Kepala"_s);
    klik(editor, u"CmdSimpanEdit"_s);
    QCOMPARE(session::NamaUser(), u"Kepala"_s);

    m_boxes->shown.clear();
    klik(page, u"CmdBaru"_s);
    QVERIFY(m_boxes->shown.isEmpty());
    QVERIFY(testing::visibleDialog<session::ui::FrmOperator>());
    QCOMPARE(ribbon(), ribbonPenuh());
}

void TestSesiBerjalan::hapusAkunSendiri_data()
{
    QTest::addColumn<bool>("sisaAkun");
    QTest::newRow("other accounts remain") << true;
    QTest::newRow("no account left") << false;
}

// Deleting the logged-in user's own account ends the session into the login
// window; with no account left the program goes on as on its first run.
void TestSesiBerjalan::hapusAkunSendiri()
{
    QFETCH(bool, sisaAkun);
    if (!sisaAkun)
        QVERIFY(m_lain->execute(u"DELETE FROM MASTERUSER WHERE Nama = 'Lain'"_s).ok());
    auto* page = halamanAkun(u"Admin"_s);
    QVERIFY(page);
    QPointer<FrmUtama> utama(FrmUtama::instance());
    m_boxes->queueAnswer(platform::MessageBox::Yes);
    klik(page, u"CmdHapus"_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(jumlah(u"MASTERUSER"_s), sisaAkun ? 1 : 0);
    QCOMPARE(teksPesan().last(), session::pesanAkunSendiriDihapus());
    QVERIFY(utama.isNull());
    if (sisaAkun) {
        QVERIFY(!FrmUtama::instance());
        auto* login = shell::ui::frmLogin::instance();
        QVERIFY(login && login->isVisible());
        QCOMPARE(anak<QComboBox>(login, u"TxtNama"_s)->currentText(), u"Lain"_s);
    } else {
        QVERIFY(FrmUtama::instance());
        QVERIFY(session::NamaUser().isEmpty());
        QCOMPARE(ribbon(), ribbonPenuh());
    }
}

void TestSesiBerjalan::tanpaPengaturDitolak_data()
{
    QTest::addColumn<bool>("hapus");
    QTest::newRow("own settings right unticked") << false;
    QTest::newRow("own account deleted") << true;
}

// The only account that reaches the accounts cannot lock everyone out while
// other accounts remain: the user is told why, and nothing changes.
void TestSesiBerjalan::tanpaPengaturDitolak()
{
    QFETCH(bool, hapus);
    QVERIFY(m_lain->execute(u"UPDATE MASTERUSER SET Pengaturan = 'False' WHERE Nama = 'Lain'"_s).ok());
    auto* page = halamanAkun(u"Admin"_s);
    QVERIFY(page);
    if (hapus) {
        m_boxes->queueAnswer(platform::MessageBox::Yes);
        klik(page, u"CmdHapus"_s);
        QCOMPARE(teksPesan().last(), session::pesanHapusTanpaPengatur());
    } else {
        klik(page, u"CmdEdit"_s);
        auto* editor = testing::visibleDialog<session::ui::FrmOperator>();
        QVERIFY(editor);
        anak<QCheckBox>(editor, u"Pengaturan"_s)->setChecked(false);
        klik(editor, u"CmdSimpanEdit"_s);
        QCOMPARE(teksPesan().last(), session::pesanSimpanTanpaPengatur());
        QVERIFY(editor->isVisible());
    }
    QCOMPARE(jumlah(u"MASTERUSER"_s), 2);
    QCOMPARE(m_lain->query(u"SELECT Pengaturan FROM MASTERUSER WHERE Nama = 'Admin'"_s).rows.front().front().text(),
             u"True"_s);
    QVERIFY(FrmUtama::instance());
    QCOMPARE(session::NamaUser(), u"Admin"_s);
}

void TestSesiBerjalan::akunBerubahDariLuar_data()
{
    QTest::addColumn<bool>("pertama"); // the session no login opened meets the first account
    QTest::addColumn<bool>("klik");    // the user clicks a command, or only comes back to the program
    QTest::newRow("account deleted, a click") << false << true;
    QTest::newRow("account deleted, back to the program") << false << false;
    QTest::newRow("first account saved, a click") << true << true;
    QTest::newRow("first account saved, back to the program") << true << false;
}

// Another workstation deletes the session's account, or saves the first account
// while this one works without a login: the session's next read of the rights,
// at a click or as the user comes back to the program, ends it into the login
// window, saying why. No window is left with nothing on it to click.
void TestSesiBerjalan::akunBerubahDariLuar()
{
    QFETCH(bool, pertama);
    QFETCH(bool, klik);
    FrmUtama* utama = FrmUtama::instance();
    if (pertama) {
        // Opened while the register held no account: every right is open.
        QVERIFY(m_lain->execute(u"DELETE FROM MASTERUSER"_s).ok());
        session::NamaUser().clear();
        utama->ribbon()->buttonById(u"siswa"_s)->click();
        QVERIFY(utama->halaman(u"AaSiswa"_s));
        utama->tampilkanBeranda();
    }
    QVERIFY(m_boxes->shown.isEmpty());
    keJendelaLain();

    if (pertama)
        QVERIFY(m_lain->execute(u"INSERT INTO MASTERUSER (Nama, Pengaturan) VALUES ('Kepala', 'True')"_s).ok());
    else
        cabut(Cara::HapusAkun, QString());
    if (klik) {
        utama->ribbon()->buttonById(u"siswa"_s)->click();
        QVERIFY(m_boxes->shown.isEmpty());
        QVERIFY(!utama->halaman(u"AaSiswa"_s) || pertama);
    } else {
        kembaliKe(utama);
    }
    m_jendelaLain.reset();

    sesiBerakhir(pertama ? session::pesanAkunPertamaDariLuar() : session::pesanAkunHilang());
    auto* login = shell::ui::frmLogin::instance();
    QVERIFY(login);
    QCOMPARE(anak<QComboBox>(login, u"TxtNama"_s)->currentText(), pertama ? u"Kepala"_s : u"Lain"_s);
    QCOMPARE(jumlah(u"MASTERSISWA"_s), 1);
}

void TestSesiBerjalan::hakKembaliSaatKembali_data()
{
    QTest::addColumn<QString>("jendela");
    for (const char* j : {"main window", "password page", "import page", "catalogue"})
        QTest::newRow(j) << QString::fromLatin1(j);
}

// A right given back while the user is away shows as the user comes back to
// the program, with nothing clicked: even where the refusal took away every way
// to the window's own command (the password page's PASSWORD button, the
// import's PROSES, the catalogue's new note).
void TestSesiBerjalan::hakKembaliSaatKembali()
{
    QFETCH(QString, jendela);
    FrmUtama* utama = FrmUtama::instance();
    QWidget* w = utama;
    QString kolom = u"psw"_s;
    QStringList perintah;
    if (jendela == QLatin1String("main window")) {
        cabut(Cara::CabutHak, kolom);
        utama->ribbon()->buttonById(u"password"_s)->click();
    } else if (jendela == QLatin1String("password page")) {
        utama->ribbon()->buttonById(u"password"_s)->click();
        w = utama->halaman(u"FrmPassword"_s);
        QVERIFY(w);
        perintah << u"CmdRubah"_s;
        cabut(Cara::CabutHak, kolom);
        klik(w, u"CmdRubah"_s);
    } else if (jendela == QLatin1String("import page")) {
        kolom = u"SiswaA"_s;
        klik(utama->tampilkanHalaman<students::ui::AaSiswa>(), u"CmdImportExcel"_s);
        w = utama->halaman(u"FfImport1"_s);
        QVERIFY(w);
        perintah << u"CmdProses"_s;
        cabut(Cara::CabutHak, kolom);
        m_boxes->queueAnswer(platform::MessageBox::Yes);
        klik(w, u"CmdProses"_s);
    } else {
        kolom = u"KatalogSiswa"_s;
        w = katalogCatatan();
        QVERIFY(w);
        perintah << u"CmdBuatCatatanBaru"_s << u"CmdEksportCatatan"_s << u"CmdCetakCatatan"_s;
        cabut(Cara::CabutHak, kolom);
        klik(w, u"CmdBuatCatatanBaru"_s);
    }
    hanyaPenolakan();
    for (const QString& p : perintah)
        QVERIFY2(anak(w, p)->isHidden(), qPrintable(p));
    if (kolom == QLatin1String("psw"))
        QVERIFY(!ribbon().contains(u"password"_s));

    keJendelaLain();
    kembalikan(Cara::CabutHak, kolom);
    // Nothing has read them since.
    for (const QString& p : perintah)
        QVERIFY2(anak(w, p)->isHidden(), qPrintable(p));
    m_boxes->shown.clear();
    kembaliKe(w);
    for (const QString& p : perintah)
        QTRY_VERIFY2(!anak(w, p)->isHidden(), qPrintable(p));
    QTRY_COMPARE(ribbon(), ribbonPenuh());
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestSesiBerjalan::bacaanDiamGagal_data()
{
    QTest::addColumn<QString>("keadaan");
    QTest::newRow("held by another workstation") << u"busy"_s;
    QTest::newRow("register unreachable") << u"unreachable"_s;
}

// The read made as the user comes back to the program fails quietly: no word,
// nothing hidden, and the commands stay as they were.
void TestSesiBerjalan::bacaanDiamGagal()
{
    QFETCH(QString, keadaan);
    if (keadaan == QLatin1String("busy") && m_register->engine() == db::Engine::Server)
        QSKIP("A server's reads do not wait for another workstation's writes");
    FrmUtama* utama = FrmUtama::instance();
    keJendelaLain();
    db::ConnectionPtr tersimpan = core::KoneksiDatabase();
    if (keadaan == QLatin1String("busy"))
        QVERIFY(m_lain->execute(u"BEGIN EXCLUSIVE"_s).ok());
    else
        core::KoneksiDatabase() = db::notOpenConnection();
    kembaliKe(utama);
    QTest::qWait(100);
    QVERIFY(m_boxes->shown.isEmpty());
    QCOMPARE(ribbon(), ribbonPenuh());
    if (keadaan == QLatin1String("busy"))
        QVERIFY(m_lain->execute(u"ROLLBACK"_s).ok());
    core::KoneksiDatabase() = tersimpan;
}

void TestSesiBerjalan::loginSaatTakTerbaca_data()
{
    QTest::addColumn<QString>("keadaan");
    QTest::newRow("held by another workstation") << u"busy"_s;
    QTest::newRow("register unreachable") << u"unreachable"_s;
}

// A login whose main window cannot read the rights (another workstation holds
// the register, or it cannot be reached) takes no button away: the ribbon is
// whole, and each button reads the rights when it is clicked.
void TestSesiBerjalan::loginSaatTakTerbaca()
{
    QFETCH(QString, keadaan);
    const bool server = m_register->engine() == db::Engine::Server;
    if (keadaan == QLatin1String("busy") && server)
        QSKIP("A server's reads do not wait for another workstation's writes");
    session::CegahTutupUtama() = 0;
    FrmUtama::instance()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!FrmUtama::instance());
    // Rights the user does not hold: a read that failed must not look like them either.
    QVERIFY(m_lain->execute(u"UPDATE MASTERUSER SET Kalkulator = 'False' WHERE Nama = 'Admin'"_s).ok());

    const QString lokasi = core::LokasiDatabase();
    const QString port = core::PortMySQL();
    if (keadaan == QLatin1String("busy")) {
        db::setEmbeddedBusyTimeout(200);
        QVERIFY(m_lain->execute(u"BEGIN EXCLUSIVE"_s).ok());
    } else if (server) {
        core::PortMySQL() = u"1"_s;
    } else {
        core::LokasiDatabase() = m_env->path(u"tidak-ada.mdb"_s);
    }
    FrmUtama* utama = FrmUtama::tampilkan();
    QCOMPARE(ribbon(), ribbonPenuh());
    QVERIFY(m_boxes->shown.isEmpty());

    if (keadaan == QLatin1String("busy"))
        QVERIFY(m_lain->execute(u"ROLLBACK"_s).ok());
    core::LokasiDatabase() = lokasi;
    core::PortMySQL() = port;
    QVERIFY(core::BukaKoneksi());
    utama->ribbon()->buttonById(u"siswa"_s)->click();
    QVERIFY(m_boxes->shown.isEmpty());
    QVERIFY(utama->halaman(u"AaSiswa"_s));
    QCOMPARE(ribbon(), (QStringList{u"siswa"_s, u"katalogsiswa"_s, u"password"_s, u"pengaturan"_s}));
}

QTEST_MAIN(TestSesiBerjalan)
#include "tst_sesiberjalan.moc"
