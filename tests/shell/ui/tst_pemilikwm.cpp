#include "catalogue/ui/CcKatalogSiswa.h"
#include "catalogue/ui/CcKatalogSiswaCari.h"
#include "catalogue/ui/CcKatalogSiswaCatatan.h"
#include "platform/ui/Application.h"
#include "platform/ui/QtMessageBox.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/X11Window.h"
#include "session/Akun.h"
#include "session/Sesi.h"
#include "session/ui/FrmOperator.h"
#include "settings/ui/FrmPengaturanDBHapus.h"
#include "shell/ui/FrmUtama.h"
#include "shell/ui/frmLogin.h"
#include "students/ui/AaSiswa.h"
#include "students/ui/AaSiswaInput.h"
#include "support/ServiceSlot.h"
#include "support/WindowManagerDisplay.h"
#include "support/WindowSession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using catalogue::ui::CcKatalogSiswa;
using shell::ui::FrmUtama;

// A window that a dialog disables stays out of the user's way on a real
// display, under openbox and under metacity (REGISTER_WINDOW_MANAGER): its
// close box and Alt+F4 only bring the dialog forward with the keyboard, a click
// on it leaves the keyboard with the dialog (or with a message box over the
// dialog), the ribbon's KATALOG SISWA gives the keyboard to the dialog open over
// the catalogue, and a dialog the window manager minimises holds its window
// disabled until it closes. And the location dialog, which logs the user out,
// is left the only window, with the keyboard, whatever the user clicks.
class TestPemilikWm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tutupPemilik_data();
    void tutupPemilik();
    void klikPemilik_data();
    void klikPemilik();
    void katalogKeDepan_data();
    void katalogKeDepan();
    void dialogDikecilkan_data();
    void dialogDikecilkan();
    void keluarSesi_data();
    void keluarSesi();
    void akunDihapusDariLuar_data();
    void akunDihapusDariLuar();

private:
    // The dialog opened as a user opens it, and the window it disables.
    struct Dibuka
    {
        QWidget* dialog = nullptr;
        QWidget* pemilik = nullptr;
    };
    Dibuka buka(const QString& nama);
    FrmUtama* utamaSiap();
    CcKatalogSiswa* bukaKatalog();
    // The dialog has the keyboard, the program knows it, and the focus is in the field (when named).
    static void siapDiketik(QWidget* dialog, const QString& kotak);
    // What is typed next lands in the field.
    static void ketikanSampai(QWidget* dialog, const QString& kotak);
    static void layar(const QString& nama);
    static void klik(QWidget* w, const QString& name)
    {
        auto* b = w ? w->findChild<QAbstractButton*>(name) : nullptr;
        QVERIFY2(b && b->isVisible(), qPrintable(name));
        QTest::mouseClick(b, Qt::LeftButton);
    }

    testing::WindowSession m_s;
};

namespace {

constexpr quint32 kAlt = 0xffe9;
constexpr quint32 kF4 = 0xffc1;

QString teksDari(QWidget* field)
{
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        return plain->toPlainText();
    return QString();
}

int jumlahTerlihat(const QString& objectName)
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->objectName() == objectName && w->isVisible();
    return n;
}

} // namespace

void TestPemilikWm::initTestCase()
{
    WM_DISPLAY_REQUIRED();
    platform::setUpApplication();
    QVERIFY(m_s.makeTemplate());
}

void TestPemilikWm::init()
{
    QVERIFY(!m_s.start().isEmpty());
    QVERIFY(m_s.db()
                .execute(u"INSERT INTO MASTERSISWA (NIS, NISN, Status, X, A_NamaLengkap) VALUES ('01', '0101', "
                         u"'AKTIF', 'X1', 'Ani')"_s)
                .ok());
}

void TestPemilikWm::cleanup()
{
    m_s.stop();
}

FrmUtama* TestPemilikWm::utamaSiap()
{
    FrmUtama* u = FrmUtama::tampilkan();
    return QTest::qWaitForWindowActive(u) ? u : nullptr;
}

CcKatalogSiswa* TestPemilikWm::bukaKatalog()
{
    FrmUtama* utama = utamaSiap();
    if (!utama)
        return nullptr;
    QTest::mouseClick(utama->ribbon()->buttonById(u"katalogsiswa"_s), Qt::LeftButton);
    CcKatalogSiswa* k = CcKatalogSiswa::instance();
    return k && QTest::qWaitForWindowActive(k) ? k : nullptr;
}

TestPemilikWm::Dibuka TestPemilikWm::buka(const QString& nama)
{
    if (nama.startsWith(u"AaSiswaInput"_s)) {
        FrmUtama* utama = utamaSiap();
        if (!utama)
            return {};
        QTest::mouseClick(utama->ribbon()->buttonById(u"siswa"_s), Qt::LeftButton);
        QWidget* page = utama->halaman(u"AaSiswa"_s);
        if (!page)
            return {};
        if (nama.endsWith(u"Edit"_s)) {
            // The list fills a moment after the page opens; the row is chosen as a user does.
            auto* lv = page->findChild<QTableView*>(u"LV1"_s);
            if (!QTest::qWaitFor([lv] { return lv->model()->rowCount() == 1; }))
                return {};
            QTest::qWait(300);
            QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualRect(lv->model()->index(0, 1)).center());
            klik(page, u"CmdRubah"_s);
        } else {
            klik(page, u"CmdTambah"_s);
        }
        return {testing::visibleDialog<students::ui::AaSiswaInput>(), utama};
    }
    if (nama == u"FrmOperator"_s) {
        // From the settings page's "Tambah Operator Baru".
        FrmUtama* utama = utamaSiap();
        if (!utama)
            return {};
        QTest::mouseClick(utama->ribbon()->buttonById(u"pengaturan"_s), Qt::LeftButton);
        klik(utama->halaman(u"FrmPengaturan"_s), u"CmdBaru"_s);
        return {testing::visibleDialog<session::ui::FrmOperator>(), utama};
    }
    if (nama == u"FrmUKeluar"_s) {
        FrmUtama* utama = utamaSiap();
        if (!utama)
            return {};
        session::CegahTutupUtama() = 1;
        utama->close();
        return {testing::visibleWindow(nama), utama};
    }
    if (nama == u"FrmPengaturanDBHapus"_s) {
        FrmUtama* utama = utamaSiap();
        return {settings::ui::FrmPengaturanDBHapus::tampilkan(utama), utama};
    }
    if (nama == u"CcKatalogSiswaCatatan"_s) {
        CcKatalogSiswa* k = bukaKatalog();
        if (!k)
            return {};
        k->txtNIS()->setText(u"01"_s);
        klik(k, u"CmdCatatan"_s);
        klik(k, u"CmdBuatCatatanBaru"_s);
        return {testing::visibleDialog<catalogue::ui::CcKatalogSiswaCatatan>(), k};
    }
    if (nama == u"CcKatalogSiswaCari"_s) {
        CcKatalogSiswa* k = bukaKatalog();
        klik(k, u"CmdNIS"_s);
        return {testing::visibleDialog<catalogue::ui::CcKatalogSiswaCari>(), k};
    }
    return {};
}

void TestPemilikWm::siapDiketik(QWidget* dialog, const QString& kotak)
{
    testing::WindowManagerDisplay* display = testing::WindowManagerDisplay::instance();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTRY_COMPARE(display->inputFocus(), quintptr(dialog->winId()));
    QTRY_COMPARE(QApplication::activeWindow(), dialog);
    if (kotak.isEmpty())
        return;
    QWidget* field = dialog->findChild<QWidget*>(kotak);
    QVERIFY(field);
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
}

void TestPemilikWm::ketikanSampai(QWidget* dialog, const QString& kotak)
{
    testing::WindowManagerDisplay* display = testing::WindowManagerDisplay::instance();
    QTRY_COMPARE(display->inputFocus(), quintptr(dialog->winId()));
    if (kotak.isEmpty())
        return;
    QWidget* field = dialog->findChild<QWidget*>(kotak);
    const QString sebelum = teksDari(field);
    QVERIFY(display->type(u"4512"_s));
    QTRY_COMPARE(teksDari(field), sebelum + u"4512"_s);
}

void TestPemilikWm::layar(const QString& nama)
{
    const QString folder = qEnvironmentVariable("REGISTER_ARTIFACT_DIR", QDir::current().filePath(u"test-artifacts"_s));
    QDir().mkpath(folder);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u", "_s, u"-"_s).replace(u' ', u'-');
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(tag + u'-' + nama + u"-wm.png"_s));
}

void TestPemilikWm::tutupPemilik_data()
{
    QTest::addColumn<QString>("jendela");
    QTest::addColumn<QString>("kotak");
    QTest::addColumn<bool>("altF4");
    const std::pair<const char*, const char*> dialogs[] = {
        {"AaSiswaInput Tambah", "NIS"},          {"AaSiswaInput Edit", "NIS"},      {"FrmOperator", "TxtNama"},
        {"CcKatalogSiswaCatatan", "TxtCatatan"}, {"CcKatalogSiswaCari", "TxtCari"}, {"FrmUKeluar", ""},
    };
    for (const auto& [jendela, kotak] : dialogs) {
        QTest::addRow("%s, close box", jendela) << QString::fromLatin1(jendela) << QString::fromLatin1(kotak) << false;
        QTest::addRow("%s, Alt+F4", jendela) << QString::fromLatin1(jendela) << QString::fromLatin1(kotak) << true;
    }
}

void TestPemilikWm::tutupPemilik()
{
    QFETCH(QString, jendela);
    QFETCH(QString, kotak);
    QFETCH(bool, altF4);
    const Dibuka d = buka(jendela);
    QVERIFY(d.dialog && d.pemilik);
    const QPointer<QWidget> dialog = d.dialog;
    const QPointer<QWidget> pemilik = d.pemilik;
    siapDiketik(dialog, kotak);
    QVERIFY(!pemilik->isEnabled());
    const int keluar = jumlahTerlihat(u"FrmUKeluar"_s);

    testing::WindowManagerDisplay* display = testing::WindowManagerDisplay::instance();
    testing::WindowManagerDisplay::Frame f;
    // The owner is maximised: the close box is the last of its three buttons.
    QVERIFY2(QTest::qWaitFor([&] {
                 f = display->frameOf(pemilik->winId());
                 return f.buttons.size() == 3 && f.client.isValid();
             }),
             qPrintable(u"%1 buttons on the owner's frame"_s.arg(f.buttons.size())));
    if (altF4) {
        // The owner has the keyboard, and Alt+F4 comes before the program has
        // passed it on: the window manager closes the owner.
        QVERIFY(display->giveInputFocus(pemilik->winId()));
        QVERIFY(display->windowManagerCaughtUp());
        QVERIFY(display->pressTogether({kAlt, kF4}));
    } else {
        QVERIFY(display->click(f.buttons.last().center()));
        QVERIFY(display->windowManagerCaughtUp());
    }
    // Time for the program to handle what the window manager sent.
    QTest::qWait(500);
    layar(u"tutup-pemilik"_s);

    // Nothing closed, nothing asked; the dialog has the keyboard, and the owner stays disabled under it.
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(pemilik && pemilik->isVisible());
    QCOMPARE(jumlahTerlihat(u"FrmUKeluar"_s), keluar);
    QVERIFY(!pemilik->isEnabled());
    if (jendela.startsWith(u"AaSiswaInput"_s))
        QVERIFY2(FrmUtama::instance()->halaman(u"AaSiswa"_s), "the student list closed under its dialog");
    ketikanSampai(dialog, kotak);
    QTRY_COMPARE(QApplication::activeWindow(), dialog.data());

    // The dialog gives the owner back as it goes, and the owner closes as before.
    if (jendela == u"FrmUKeluar"_s)
        klik(dialog, u"CmDTidak"_s);
    else
        dialog->close();
    QTRY_VERIFY(pemilik->isEnabled());
    session::CegahTutupUtama() = 0;
    QVERIFY(display->click(f.buttons.last().center()));
    QTRY_VERIFY(!pemilik || !pemilik->isVisible());
}

void TestPemilikWm::klikPemilik_data()
{
    QTest::addColumn<QString>("jendela");
    QTest::addColumn<QString>("kotak");
    QTest::addColumn<QString>("pesan"); // a message box the dialog's Simpan shows over it, clicked beside
    QTest::newRow("AaSiswaInput") << u"AaSiswaInput Tambah"_s << u"NIS"_s << QString();
    QTest::newRow("FrmOperator") << u"FrmOperator"_s << u"TxtNama"_s << QString();
    QTest::newRow("FrmUKeluar") << u"FrmUKeluar"_s << QString() << QString();
    QTest::newRow("FrmPengaturanDBHapus") << u"FrmPengaturanDBHapus"_s << QString() << QString();
    QTest::newRow("CcKatalogSiswaCatatan") << u"CcKatalogSiswaCatatan"_s << u"TxtCatatan"_s << QString();
    QTest::newRow("CcKatalogSiswaCari") << u"CcKatalogSiswaCari"_s << u"TxtCari"_s << QString();
    QTest::newRow("a message box over AaSiswaInput") << u"AaSiswaInput Tambah"_s << u"NIS"_s << u"NIS belum diisi."_s;
    QTest::newRow("a message box over CcKatalogSiswaCatatan")
        << u"CcKatalogSiswaCatatan"_s << u"TxtCatatan"_s << u"   Isikan catatan !     "_s;
}

void TestPemilikWm::klikPemilik()
{
    QFETCH(QString, jendela);
    QFETCH(QString, kotak);
    QFETCH(QString, pesan);
    const Dibuka d = buka(jendela);
    QVERIFY(d.dialog && d.pemilik);
    siapDiketik(d.dialog, kotak);

    // A click on the disabled owner beside the dialog: the keyboard stays with the dialog, and so do the keys.
    testing::WindowManagerDisplay* display = testing::WindowManagerDisplay::instance();
    const QRect owner = display->frameOf(d.pemilik->winId()).client;
    QVERIFY(owner.isValid());
    const auto klikDiSamping = [&] {
        return display->click(owner.bottomLeft() + QPoint(30, -30)) && display->windowManagerCaughtUp();
    };
    if (!pesan.isEmpty()) {
        // With a message box over the dialog, the click leaves the keyboard with
        // the box: the dialog under it does not take it, nor does Enter go there.
        struct RealBoxes : platform::QtMessageBox
        {
            testing::ServiceSlot<platform::MessageBox> slot{this};
        } real;
        QString shown;
        bool boxHadKeyboard = false;
        bool boxKeptKeyboard = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            shown = box->text();
            boxHadKeyboard = QTest::qWaitFor([&] { return display->inputFocus() == box->winId(); });
            if (boxHadKeyboard && klikDiSamping()) {
                QTest::qWait(300);
                boxKeptKeyboard = display->inputFocus() == box->winId() && QApplication::activeWindow() == box;
                layar(u"klik-pemilik-pesan"_s);
            }
            if (!boxKeptKeyboard || !display->type(u"\n"_s))
                box->button(QMessageBox::Ok)->click();
        });
        auto* simpan = d.dialog->findChild<QAbstractButton*>(u"CmdSimpan"_s);
        QVERIFY(simpan);
        simpan->click();
        QCOMPARE(shown, pesan);
        QVERIFY(boxHadKeyboard);
        QVERIFY(boxKeptKeyboard);
        QVERIFY(d.dialog->isVisible());
    } else {
        QVERIFY(klikDiSamping());
    }
    QTest::qWait(300);
    ketikanSampai(d.dialog, kotak);
    QTRY_COMPARE(QApplication::activeWindow(), d.dialog);
    // And stays there.
    QTest::qWait(300);
    QCOMPARE(display->inputFocus(), quintptr(d.dialog->winId()));
    layar(u"klik-pemilik"_s);
    QVERIFY(!d.pemilik->isEnabled());
}

void TestPemilikWm::katalogKeDepan_data()
{
    QTest::addColumn<QString>("jendela");
    QTest::addColumn<QString>("kotak");
    QTest::newRow("CcKatalogSiswaCatatan") << u"CcKatalogSiswaCatatan"_s << u"TxtCatatan"_s;
    QTest::newRow("CcKatalogSiswaCari") << u"CcKatalogSiswaCari"_s << u"TxtCari"_s;
}

void TestPemilikWm::katalogKeDepan()
{
    QFETCH(QString, jendela);
    QFETCH(QString, kotak);
    const Dibuka d = buka(jendela);
    QVERIFY(d.dialog && d.pemilik);
    siapDiketik(d.dialog, kotak);

    // The user goes to the main window (Alt+Tab, the task bar), which the catalogue's dialog leaves enabled...
    testing::WindowManagerDisplay* display = testing::WindowManagerDisplay::instance();
    FrmUtama* utama = FrmUtama::instance();
    QVERIFY(utama->isEnabled());
    QVERIFY(platform::x11::requestActivation(utama->windowHandle(), platform::x11::kCurrentTime));
    QTRY_COMPARE(display->inputFocus(), quintptr(utama->winId()));
    QTRY_COMPARE(QApplication::activeWindow(), utama);

    // ...and brings the catalogue forward from the ribbon: its dialog comes with it, with the keyboard.
    QTest::mouseClick(utama->ribbon()->buttonById(u"katalogsiswa"_s), Qt::LeftButton);
    QTest::qWait(300);
    ketikanSampai(d.dialog, kotak);
    QTRY_COMPARE(QApplication::activeWindow(), d.dialog);
    layar(u"katalog-ke-depan"_s);
    QVERIFY(!d.pemilik->isEnabled());
}

void TestPemilikWm::dialogDikecilkan_data()
{
    QTest::addColumn<QString>("jendela");
    QTest::addColumn<QString>("kotak");
    QTest::newRow("AaSiswaInput") << u"AaSiswaInput Tambah"_s << u"NIS"_s;
    QTest::newRow("FrmOperator, a tool window") << u"FrmOperator"_s << u"TxtNama"_s;
    QTest::newRow("FrmUKeluar") << u"FrmUKeluar"_s << QString();
    QTest::newRow("CcKatalogSiswaCari, over the catalogue") << u"CcKatalogSiswaCari"_s << u"TxtCari"_s;
}

// A dialog the window manager minimises is not closed: minimised along with
// its window (that window's minimise button takes the dialog with it), it
// keeps the window disabled, and comes back with the keyboard when the user
// goes to that window again. Closed, it gives the window back.
void TestPemilikWm::dialogDikecilkan()
{
    QFETCH(QString, jendela);
    QFETCH(QString, kotak);
    const Dibuka d = buka(jendela);
    QVERIFY(d.dialog && d.pemilik);
    const QPointer<QWidget> dialog = d.dialog;
    const QPointer<QWidget> pemilik = d.pemilik;
    siapDiketik(dialog, kotak);
    QVERIFY(!pemilik->isEnabled());

    testing::WindowManagerDisplay* display = testing::WindowManagerDisplay::instance();
    testing::WindowManagerDisplay::Frame f;
    QVERIFY2(QTest::qWaitFor([&] {
                 f = display->frameOf(pemilik->winId());
                 return f.buttons.size() == 3 && f.client.isValid();
             }),
             qPrintable(u"%1 buttons on the owner's frame"_s.arg(f.buttons.size())));
    // The owner is maximised: the minimise button is the first of its three.
    QVERIFY(display->click(f.buttons.first().center()));
    QVERIFY(display->windowManagerCaughtUp());
    QTRY_VERIFY(dialog->isMinimized());
    // Time for the program to handle all the window manager sent.
    QTest::qWait(300);
    QVERIFY(dialog);
    QVERIFY(!pemilik->isEnabled());

    // The user goes to the window (its entry on the task bar): the dialog comes back with the keyboard.
    QVERIFY(display->activateFromTaskBar(pemilik->winId()));
    QTRY_VERIFY(!dialog->isMinimized());
    ketikanSampai(dialog, kotak);
    QTRY_COMPARE(QApplication::activeWindow(), dialog.data());
    layar(u"dikembalikan"_s);
    QVERIFY(!pemilik->isEnabled());

    if (jendela == u"FrmUKeluar"_s)
        klik(dialog, u"CmDTidak"_s);
    else
        dialog->close();
    QTRY_VERIFY(pemilik->isEnabled());
}

void TestPemilikWm::keluarSesi_data()
{
    QTest::addColumn<QString>("jendela"); // open over the catalogue
    QTest::newRow("note editor") << u"CcKatalogSiswaCatatan"_s;
    QTest::newRow("picker") << u"CcKatalogSiswaCari"_s;
}

// PENGATURAN > "Pilih Lokasi Database" while the catalogue stands beside the
// main window with a dialog over it: every window of the session goes, and a
// click where the catalogue was leaves the location dialog with the keyboard.
void TestPemilikWm::keluarSesi()
{
    QFETCH(QString, jendela);
    const Dibuka d = buka(jendela);
    QVERIFY(d.dialog && d.pemilik);
    const QPointer<QWidget> katalog = d.pemilik;
    const QRect tempatKatalog = katalog->frameGeometry();
    siapDiketik(d.dialog, QString());

    FrmUtama* utama = FrmUtama::instance();
    QVERIFY(utama && utama->isEnabled());
    utama->activateWindow();
    QTRY_VERIFY(utama->isActiveWindow());
    QTest::mouseClick(utama->ribbon()->buttonById(u"pengaturan"_s), Qt::LeftButton);
    m_s.boxes().queueAnswer(platform::MessageBox::Yes);
    klik(utama->halaman(u"FrmPengaturan"_s), u"CmdLokasiDatabase"_s);
    QWidget* lokasi = testing::visibleWindow(u"FrmLokasiDatabase"_s);
    QVERIFY(lokasi);
    siapDiketik(lokasi, u"TxtLokasi"_s);
    QTRY_VERIFY(!katalog);
    auto hanyaLokasi = [] {
        QStringList terlihat;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                terlihat << w->objectName();
        QCOMPARE(terlihat, QStringList{u"FrmLokasiDatabase"_s});
    };
    hanyaLokasi();

    // Where the catalogue was is the bare desktop now: nothing of the program comes up there.
    testing::WindowManagerDisplay* display = testing::WindowManagerDisplay::instance();
    QPoint titik = tempatKatalog.center();
    if (lokasi->frameGeometry().contains(titik))
        titik = tempatKatalog.topLeft() + QPoint(40, 80);
    QVERIFY(display->click(titik));
    QVERIFY(display->windowManagerCaughtUp());
    QTest::qWait(300);
    layar(u"keluar"_s);
    hanyaLokasi();
    auto* kotak = lokasi->findChild<QWidget*>(u"TxtLokasi"_s);
    QVERIFY(display->click(kotak->mapToGlobal(kotak->rect().center())));
    ketikanSampai(lokasi, u"TxtLokasi"_s);
    QCOMPARE(QApplication::activeWindow(), lokasi);
}

void TestPemilikWm::akunDihapusDariLuar_data()
{
    QTest::addColumn<QString>("jendela"); // open over the catalogue; none: the catalogue alone
    QTest::newRow("catalogue") << QString();
    QTest::newRow("note editor") << u"CcKatalogSiswaCatatan"_s;
}

// Another workstation deletes the account while the user is in the catalogue;
// the user brings the main window forward from the task bar, clicking nothing
// of the program: the session ends, and the login window that follows it has
// the keyboard.
void TestPemilikWm::akunDihapusDariLuar()
{
    QFETCH(QString, jendela);
    QVERIFY(m_s.db()
                .execute(u"INSERT INTO MASTERUSER (Nama, Siswa, KatalogSiswa, Pengaturan) VALUES "
                         u"('Admin', 'True', 'True', 'True'), ('Lain', 'True', 'True', 'True')"_s)
                .ok());
    session::NamaUser() = u"Admin"_s;
    QPointer<QWidget> katalog = bukaKatalog();
    QVERIFY(katalog);
    if (!jendela.isEmpty()) {
        const Dibuka d = buka(jendela);
        QVERIFY(d.dialog);
        siapDiketik(d.dialog, QString());
    }
    QPointer<FrmUtama> utama = FrmUtama::instance();
    QVERIFY(utama);
    QVERIFY(m_s.db().execute(u"DELETE FROM MASTERUSER WHERE Nama = 'Admin'"_s).ok());

    testing::WindowManagerDisplay* display = testing::WindowManagerDisplay::instance();
    QVERIFY(display->activateFromTaskBar(utama->winId()));
    QTRY_VERIFY(!utama);
    QTRY_VERIFY(!katalog);
    QVERIFY(!m_s.boxes().shown.isEmpty());
    QCOMPARE(m_s.boxes().shown.last().text, session::pesanAkunHilang());
    auto* login = shell::ui::frmLogin::instance();
    QVERIFY(login);
    siapDiketik(login, u"TxtPassword"_s);
    layar(u"login"_s);
    QStringList terlihat;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            terlihat << w->objectName();
    QCOMPARE(terlihat, QStringList{u"frmLogin"_s});
    ketikanSampai(login, u"TxtPassword"_s);
}

WM_DISPLAY_TEST_MAIN(TestPemilikWm)

#include "tst_pemilikwm.moc"
