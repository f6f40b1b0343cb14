// What a logged-in session meets from outside itself, on both engines. A right
// taken away while its user works, as an administrator does from another
// workstation (a connection of the test's own): every action the right guards
// reads the rights again as it starts, refuses with one message, writes nothing
// and stops offering what is no longer granted. And the log-out of a location
// dialog, which leaves no window of the session behind.
#include "catalogue/ui/CcKatalogSiswa.h"
#include "core/Koneksi.h"
#include "core/Pesan.h"
#include "import/ui/FfImport1.h"
#include "platform/LocaleInfo.h"
#include "platform/ui/Ribbon.h"
#include "session/Sesi.h"
#include "session/ui/FrmOperator.h"
#include "settings/ui/FrmPengaturan.h"
#include "settings/ui/FrmPengaturanDBHapus.h"
#include "shell/ui/FrmUtama.h"
#include "shell/ui/Mulai.h"
#include "students/ui/AaSiswa.h"
#include "students/ui/AaSiswaInput.h"
#include "support/Doubles.h"
#include "support/GuiDoubles.h"
#include "support/RegisterDatabase.h"
#include "support/WindowSession.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using shell::ui::FrmUtama;

namespace {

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
    // Exactly the refusal was shown, nothing else.
    void hanyaPenolakan()
    {
        QStringList texts;
        for (const auto& r : m_boxes->shown)
            texts << r.text;
        QCOMPARE(texts, QStringList{core::pesanTanpaHak()});
        QCOMPARE(m_boxes->shown.front().icon, platform::MessageBox::Warning);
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

    std::unique_ptr<testing::SandboxEnvironment> m_env;
    std::unique_ptr<testing::RegisterDatabase> m_register;
    std::unique_ptr<testing::RecordingMessageBox> m_boxes;
    std::unique_ptr<testing::RecordingLauncher> m_launcher;
    std::unique_ptr<testing::ScriptedFileDialog> m_files;
    db::ConnectionPtr m_lain;
};

void TestSesiBerjalan::init()
{
    m_files.reset();
    m_launcher.reset();
    m_boxes.reset();
    m_env = std::make_unique<testing::SandboxEnvironment>();
    m_boxes = std::make_unique<testing::RecordingMessageBox>();
    m_launcher = std::make_unique<testing::RecordingLauncher>();
    m_files = std::make_unique<testing::ScriptedFileDialog>();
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
    session::CegahTutupUtama() = 0;
    testing::closeAllWindows();
    core::KoneksiDatabase() = db::notOpenConnection();
    session::NamaUser().clear();
    m_lain.reset();
    m_register.reset();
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
// others stay while their rights do.
void TestSesiBerjalan::tombolRibbon()
{
    QFETCH(QString, id);
    QFETCH(QString, kolom);
    QFETCH(Cara, cara);
    cabut(cara, kolom);
    FrmUtama* utama = FrmUtama::instance();
    utama->ribbon()->buttonById(id)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    hanyaPenolakan();
    for (const char* halaman : {"AaSiswa", "FrmPassword", "FrmPengaturan"})
        QVERIFY2(!utama->halaman(QString::fromLatin1(halaman)), halaman);
    QVERIFY(!catalogue::ui::CcKatalogSiswa::instance());
    QVERIFY(m_launcher->started.isEmpty());
    QStringList tersisa{u"siswa"_s, u"katalogsiswa"_s, u"kalkulator"_s, u"password"_s, u"pengaturan"_s};
    if (cara == Cara::HapusAkun)
        tersisa.clear();
    else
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

    hanyaPenolakan();
    QVERIFY(FrmUtama::instance());
    for (const char* jendela : {"FrmOperator", "FrmPengaturanDBHapus", "FrmLokasiDatabase", "FrmLokasiServer"})
        QVERIFY2(!testing::visibleWindow(QString::fromLatin1(jendela)), jendela);
    QCOMPARE(jumlah(u"MASTERUSER"_s), akun - (cara == Cara::HapusAkun ? 1 : 0));
    QCOMPARE(m_lain->query(u"SELECT COUNT(*) FROM Pengaturan"_s).rows.front().front().text(), u"0"_s);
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

    hanyaPenolakan();
    QVERIFY(!testing::visibleDialog<students::ui::AaSiswaInput>());
    QVERIFY(!utama->halaman(u"FfImport1"_s));
    QCOMPARE(jumlah(u"MASTERSISWA"_s), 1);
    QCOMPARE(lv->model()->rowCount(), 1);
    const QStringList tombol{u"CmdTambah"_s, u"CmdRubah"_s, u"CmdHapus"_s};
    const QStringList hak = students::ui::AaSiswa::kolomHak();
    for (int i = 0; i < tombol.size(); ++i)
        QCOMPARE(anak(page, tombol[i])->isHidden(), cara == Cara::HapusAkun || hak[i] == kolom);
    QCOMPARE(anak(page, u"CmdImportExcel"_s)->isHidden(), cara == Cara::HapusAkun || kolom == QLatin1String("SiswaA"));
}

void TestSesiBerjalan::dialogYangSudahTerbuka_data()
{
    QTest::addColumn<QString>("dialog");
    tambahBarisCara();
    for (const char* d : {"FrmOperator", "FrmPengaturanDBHapus", "AaSiswaInput", "FfImport1"}) {
        QTest::addRow("%s, right taken", d) << QString::fromLatin1(d) << Cara::CabutHak;
        QTest::addRow("%s, account deleted", d) << QString::fromLatin1(d) << Cara::HapusAkun;
    }
}

// A window opened while the right was held writes nothing once it is gone, and
// keeps what was typed in it.
void TestSesiBerjalan::dialogYangSudahTerbuka()
{
    QFETCH(QString, dialog);
    QFETCH(Cara, cara);
    FrmUtama* utama = FrmUtama::instance();
    if (dialog == QLatin1String("FrmOperator") || dialog == QLatin1String("FrmPengaturanDBHapus")) {
        utama->ribbon()->buttonById(u"pengaturan"_s)->click();
        QWidget* page = utama->halaman(u"FrmPengaturan"_s);
        QVERIFY(page);
        const int akun = jumlah(u"MASTERUSER"_s);
        if (dialog == QLatin1String("FrmOperator")) {
            klik(page, u"CmdBaru"_s);
            auto* editor = testing::visibleDialog<session::ui::FrmOperator>();
            QVERIFY(editor);
            anak<QLineEdit>(editor, u"TxtNama"_s)->setText(u"evil"_s);
            anak<QLineEdit>(editor, u"TxtPassword1"_s)->setText(u"x"_s);
            anak<QLineEdit>(editor, u"TxtPassword2"_s)->setText(u"x"_s);
            cabut(cara, u"Pengaturan"_s);
            klik(editor, u"CmdSimpan"_s);
            hanyaPenolakan();
            QVERIFY(editor->isVisible());
            QCOMPARE(anak<QLineEdit>(editor, u"TxtNama"_s)->text(), u"evil"_s);
            QVERIFY(anak(editor, u"CmdSimpan"_s)->isHidden());
            QVERIFY(anak(editor, u"CmdSimpanEdit"_s)->isHidden());
        } else {
            m_boxes->queueAnswer(platform::MessageBox::Yes);
            m_boxes->queueAnswer(platform::MessageBox::Yes);
            klik(page, u"CmdDatabaseHapus"_s);
            auto* hapus = testing::visibleDialog<settings::ui::FrmPengaturanDBHapus>();
            QVERIFY(hapus);
            m_boxes->shown.clear();
            cabut(cara, u"Pengaturan"_s);
            m_boxes->queueAnswer(platform::MessageBox::Yes);
            hapus->hapusEntri(0);
            QCOMPARE(m_boxes->shown.size(), 2); // the question, then the refusal
            m_boxes->shown.removeFirst();
            hanyaPenolakan();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!testing::visibleDialog<settings::ui::FrmPengaturanDBHapus>());
            QCOMPARE(jumlah(u"MASTERSISWA"_s), 1);
            QCOMPARE(jumlah(u"MASTERCATATAN"_s), 1);
        }
        QCOMPARE(jumlah(u"MASTERUSER"_s), akun - (cara == Cara::HapusAkun ? 1 : 0));
        QCOMPARE(m_lain->query(u"SELECT COUNT(*) FROM MASTERUSER WHERE Nama = 'evil'"_s).rows.front().front().text(),
                 u"0"_s);
        return;
    }
    auto* daftar = utama->tampilkanHalaman<students::ui::AaSiswa>();
    if (dialog == QLatin1String("FfImport1")) {
        klik(daftar, u"CmdImportExcel"_s);
        QWidget* impor = utama->halaman(u"FfImport1"_s);
        QVERIFY(impor);
        cabut(cara, u"SiswaA"_s);
        m_boxes->queueAnswer(platform::MessageBox::Yes);
        klik(impor, u"CmdProses"_s);
        hanyaPenolakan();
        QVERIFY(anak(impor, u"CmdProses"_s)->isHidden());
        QCOMPARE(jumlah(u"MASTERSISWA"_s), 1);
        return;
    }
    klik(daftar, u"CmdTambah"_s);
    auto* input = testing::visibleDialog<students::ui::AaSiswaInput>();
    QVERIFY(input);
    qobject_cast<QLineEdit*>(input->kontrol(u"NIS"_s))->setText(u"9001"_s);
    qobject_cast<QLineEdit*>(input->kontrol(u"A_NamaLengkap"_s))->setText(u"Nama Uji"_s);
    cabut(cara, u"SiswaA"_s);
    klik(input, u"CmdSimpan"_s);
    hanyaPenolakan();
    QVERIFY(input->isVisible());
    QCOMPARE(qobject_cast<QLineEdit*>(input->kontrol(u"A_NamaLengkap"_s))->text(), u"Nama Uji"_s);
    QVERIFY(anak(input, u"CmdSimpan"_s)->isHidden());
    QCOMPARE(jumlah(u"MASTERSISWA"_s), 1);
    QVERIFY(anak(daftar, u"CmdTambah"_s)->isHidden());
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

    hanyaPenolakan();
    QCOMPARE(jumlah(u"MASTERCATATAN"_s), 1);
    QVERIFY(anak(k, u"CmdBuatCatatanBaru"_s)->isHidden());
    if (editor) {
        QVERIFY(editor->isVisible());
        QCOMPARE(anak<QPlainTextEdit>(editor, u"TxtCatatan"_s)->toPlainText(), u"catatan baru"_s);
        QVERIFY(anak(editor, u"CmdSimpan"_s)->isHidden());
    } else {
        QVERIFY(!testing::visibleWindow(u"CcKatalogSiswaCatatan"_s));
    }
    // The view changes keep the button away, and a right-click offers no menu.
    klik(k, u"CmdProfil"_s);
    klik(k, u"CmdCatatan"_s);
    QVERIFY(anak(k, u"CmdBuatCatatanBaru"_s)->isHidden());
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

QTEST_MAIN(TestSesiBerjalan)
#include "tst_sesiberjalan.moc"
