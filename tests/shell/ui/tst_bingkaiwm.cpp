#include "catalogue/Catatan.h"
#include "catalogue/ui/CcKatalogSiswa.h"
#include "catalogue/ui/CcKatalogSiswaCari.h"
#include "catalogue/ui/CcKatalogSiswaCatatan.h"
#include "import/ImporSiswa.h"
#include "labels/ui/AaBarangBarcode.h"
#include "labels/ui/FrmBarcode2.h"
#include "platform/ui/Application.h"
#include "platform/ui/OwnedDialog.h"
#include "platform/ui/QtMessageBox.h"
#include "platform/ui/Ribbon.h"
#include "session/Sesi.h"
#include "session/ui/FrmOperator.h"
#include "settings/ui/FrmPengaturanDBHapus.h"
#include "shell/ui/AaAbout.h"
#include "shell/ui/FrmLokasiDatabase.h"
#include "shell/ui/FrmLokasiServer.h"
#include "shell/ui/FrmUtama.h"
#include "shell/ui/frmLogin.h"
#include "students/ui/AaBarangDaftar.h"
#include "students/ui/AaBarangHapus.h"
#include "students/ui/AaSiswa.h"
#include "students/ui/AaSiswaInput.h"
#include "support/Artifacts.h"
#include "support/ServiceSlot.h"
#include "support/WindowManagerDisplay.h"
#include "support/WindowSession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;
using shell::ui::FrmUtama;

// The frames the window manager gives the program's windows, on a real display,
// under openbox and under metacity (REGISTER_WINDOW_MANAGER): the fixed dialogs
// have a title and a close box but no minimise or maximise button, and a close
// box drawn where the design has none does what the window's Cancel does; the
// windows designed centred on the screen open there, frame and all; the dialogs
// a user types into take the keyboard, and have it back after a message box
// over them and after Alt+Tab; message boxes have no minimise or maximise
// button either; and the backgrounds of the maximised catalogue and student
// list run down their whole height.
class TestBingkaiWm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tombolBingkai_data();
    void tombolBingkai();
    void tengahLayar_data();
    void tengahLayar();
    void ketikan_data();
    void ketikan();
    void ketikanSetelahPesan_data();
    void ketikanSetelahPesan();
    void altTab_data();
    void altTab();
    void kotakPesanTanpaKecilBesar_data();
    void kotakPesanTanpaKecilBesar();
    void tombolTutupLokasi_data();
    void tombolTutupLokasi();
    void judulKotakPesan();
    void latarSetinggiJendela_data();
    void latarSetinggiJendela();

private:
    QWidget* buka(const QString& nama);
    FrmUtama* utamaSiap();
    catalogue::ui::CcKatalogSiswa* bukaKatalog();
    // What the window manager made of the window, once it has framed it with the buttons expected.
    testing::WindowManagerDisplay::Frame bingkai(QWidget* w, int tombol);
    // Once it manages the window at all.
    static testing::WindowManagerDisplay::Frame dikelola(QWidget* w);
    // The frame of a message box as the service shows it, once its title is drawn.
    static testing::WindowManagerDisplay::Frame bingkaiKotak(const platform::MessageBox::Request& request,
                                                             const QString& gambar);
    static void klik(QWidget* w, const QString& name)
    {
        auto* b = w ? w->findChild<QAbstractButton*>(name) : nullptr;
        QVERIFY2(b && b->isVisible(), qPrintable(name));
        QTest::mouseClick(b, Qt::LeftButton);
    }

    testing::WindowSession m_s;
    QString m_database;
    // Closing the location dialogs ends the program: recorded, so that the test goes on.
    testing::RecordingAppControl m_app;
};

void TestBingkaiWm::initTestCase()
{
    WM_DISPLAY_REQUIRED();
    // As the program starts: the fonts, and empty titles shown empty.
    platform::setUpApplication();
    QVERIFY(m_s.makeTemplate());
}

void TestBingkaiWm::init()
{
    m_database = m_s.start();
    QVERIFY(!m_database.isEmpty());
    QVERIFY(m_s.db()
                .execute(u"INSERT INTO MASTERSISWA (NIS, NISN, Status, X, A_NamaLengkap) VALUES ('01', '0101', "
                         u"'AKTIF', 'X1', 'Ani')"_s)
                .ok());
}

void TestBingkaiWm::cleanup()
{
    m_s.stop();
}

// The main window, shown and framed as a user has it before opening anything from it.
FrmUtama* TestBingkaiWm::utamaSiap()
{
    FrmUtama* u = FrmUtama::tampilkan();
    return QTest::qWaitForWindowActive(u) ? u : nullptr;
}

catalogue::ui::CcKatalogSiswa* TestBingkaiWm::bukaKatalog()
{
    FrmUtama* utama = utamaSiap();
    if (!utama)
        return nullptr;
    QTest::mouseClick(utama->ribbon()->buttonById(u"katalogsiswa"_s), Qt::LeftButton);
    return catalogue::ui::CcKatalogSiswa::instance();
}

// Each window opened as the program opens it; the first four as a user does.
QWidget* TestBingkaiWm::buka(const QString& nama)
{
    using catalogue::ui::CcKatalogSiswa;
    if (nama == u"AaSiswaInput"_s) {
        FrmUtama* utama = utamaSiap();
        if (!utama)
            return nullptr;
        QTest::mouseClick(utama->ribbon()->buttonById(u"siswa"_s), Qt::LeftButton);
        klik(utama->halaman(u"AaSiswa"_s), u"CmdTambah"_s);
        return testing::visibleDialog<students::ui::AaSiswaInput>();
    }
    if (nama == u"CcKatalogSiswa"_s)
        return bukaKatalog();
    if (nama == u"CcKatalogSiswaCari"_s) {
        klik(bukaKatalog(), u"CmdNIS"_s);
        return testing::visibleDialog<catalogue::ui::CcKatalogSiswaCari>();
    }
    if (nama == u"CcKatalogSiswaCatatan"_s) {
        CcKatalogSiswa* k = bukaKatalog();
        if (!k)
            return nullptr;
        k->txtNIS()->setText(u"01"_s);
        klik(k, u"CmdCatatan"_s);
        klik(k, u"CmdBuatCatatanBaru"_s);
        return testing::visibleDialog<catalogue::ui::CcKatalogSiswaCatatan>();
    }
    if (nama == u"FrmUKeluar"_s) {
        FrmUtama* utama = utamaSiap();
        if (!utama)
            return nullptr;
        session::CegahTutupUtama() = 1;
        utama->close();
        return testing::visibleWindow(nama);
    }
    if (nama == u"FrmPengaturanDBHapus"_s)
        return settings::ui::FrmPengaturanDBHapus::tampilkan(utamaSiap());
    if (nama == u"FrmOperator"_s)
        return session::ui::FrmOperator::buka(session::ui::FrmOperator::Mode::Tambah, QString(), std::nullopt,
                                              utamaSiap());
    if (nama == u"AaAbout"_s) {
        FrmUtama* utama = utamaSiap();
        auto* about = new shell::ui::AaAbout;
        platform::showOwned(about, utama);
        return about;
    }
    if (nama == u"FrmLokasiServer"_s)
        return shell::ui::FrmLokasiServer::tampilkan();
    if (nama == u"FrmLokasiDatabase"_s)
        return shell::ui::FrmLokasiDatabase::tampilkan();
    if (nama == u"Satuan"_s)
        return students::ui::AaBarangDaftar::buka(students::ui::AaBarangDaftar::Jenis::Satuan);
    if (nama == u"Kategori"_s)
        return students::ui::AaBarangDaftar::buka(students::ui::AaBarangDaftar::Jenis::Kategori);
    if (nama == u"AaBarangHapus"_s)
        return students::ui::AaBarangHapus::buka();
    if (nama == u"AaBarangBarcode"_s) {
        auto* label = new labels::ui::AaBarangBarcode;
        label->show();
        return label;
    }
    if (nama == u"FrmBarcode2"_s)
        return labels::ui::FrmBarcode2::tampilkan(utamaSiap());
    if (nama == u"setelah kontrol"_s) {
        // A fixed window given its frame after its controls are made.
        auto* w = new QWidget;
        w->setObjectName(u"SetelahKontrol"_s);
        w->setAttribute(Qt::WA_DeleteOnClose);
        new QLabel(u"Nama"_s, w);
        platform::setFixedFrame(w);
        w->setWindowTitle(u"Setelah kontrol"_s);
        w->setFixedSize(320, 120);
        w->show();
        return w;
    }
    if (nama == u"FrmLokasiDatabase dari utama"_s) {
        if (!utamaSiap())
            return nullptr;
        // As the settings page opens it.
        return shell::ui::FrmUtama::instance()->buka(u"DialogLokasi"_s);
    }
    if (nama == u"FrmLokasiServer dari utama"_s) {
        if (!utamaSiap())
            return nullptr;
        return shell::ui::FrmLokasiServer::tampilkan();
    }
    if (nama.startsWith(u"frmLogin"_s)) {
        // Shown when there are accounts to log in to.
        if (!m_s.db().execute(u"INSERT INTO MASTERUSER (Nama, Password) VALUES ('Tamu', '')"_s).ok())
            return nullptr;
        if (nama == u"frmLogin"_s)
            return shell::ui::frmLogin::tampilkanBaru();
        // By the location window's Ok, the location window framed and still shown.
        QWidget* lokasi = buka(u"FrmLokasiDatabase"_s);
        if (!lokasi || !QTest::qWaitForWindowExposed(lokasi) || !dikelola(lokasi).client.isValid())
            return nullptr;
        lokasi->findChild<QLineEdit*>(u"TxtLokasi"_s)->setText(m_database);
        klik(lokasi, u"CmdOK"_s);
        return shell::ui::frmLogin::instance();
    }
    return nullptr;
}

testing::WindowManagerDisplay::Frame TestBingkaiWm::bingkai(QWidget* w, int tombol)
{
    testing::WindowManagerDisplay::Frame f;
    // The window manager lists the allowed actions once it has framed the window.
    const bool framed = QTest::qWaitFor([&] {
        f = testing::WindowManagerDisplay::instance()->frameOf(w->winId());
        return f.actions.contains(u"_NET_WM_ACTION_MOVE"_s) && f.buttonsRightOfTitle == tombol;
    });
    if (!framed)
        qInfo("not framed with %d buttons in time", tombol);
    // What a user sees of it, frame and all.
    const QString folder = qEnvironmentVariable("REGISTER_ARTIFACT_DIR", QDir::current().filePath(u"test-artifacts"_s));
    QDir().mkpath(folder);
    f.picture.save(QDir(folder).filePath(w->objectName() + u"-bingkai-wm.png"_s));
    return f;
}

testing::WindowManagerDisplay::Frame TestBingkaiWm::dikelola(QWidget* w)
{
    testing::WindowManagerDisplay::Frame f;
    const bool managed = QTest::qWaitFor([&] {
        f = testing::WindowManagerDisplay::instance()->frameOf(w->winId());
        return !f.actions.isEmpty() && f.client.isValid();
    });
    return managed ? f : testing::WindowManagerDisplay::Frame();
}

void TestBingkaiWm::tombolBingkai_data()
{
    QTest::addColumn<QString>("jendela");
    QTest::addColumn<int>("tombol");
    QTest::addColumn<bool>("kecilBesar");
    // Every window whose design has no minimise and no maximise button, and the
    // close box alone on its title bar.
    for (const char* nama :
         {"AaSiswaInput", "CcKatalogSiswaCari", "CcKatalogSiswaCatatan", "FrmUKeluar", "FrmPengaturanDBHapus",
          "FrmOperator", "AaAbout", "FrmLokasiServer", "Satuan", "AaBarangHapus", "AaBarangBarcode", "setelah kontrol"})
        QTest::newRow(nama) << QString::fromLatin1(nama) << 1 << false;
    // The database location has no close box either, but openbox draws one on
    // the frame it leaves the other buttons off.
    const testing::WindowManagerDisplay* display = testing::WindowManagerDisplay::instance();
    QTest::newRow("FrmLokasiDatabase") << u"FrmLokasiDatabase"_s << (display->manager() == u"openbox"_s ? 1 : 0)
                                       << false;
    // A window with all three buttons, as the count sees them.
    QTest::newRow("CcKatalogSiswa") << u"CcKatalogSiswa"_s << 3 << true;
}

void TestBingkaiWm::tombolBingkai()
{
    QFETCH(QString, jendela);
    QFETCH(int, tombol);
    QFETCH(bool, kecilBesar);
    QWidget* w = buka(jendela);
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const testing::WindowManagerDisplay::Frame f = bingkai(w, tombol);
    // What the window manager made of it, for the log.
    testing::WindowManagerDisplay* display = testing::WindowManagerDisplay::instance();
    qInfo().noquote() << display->manager() << jendela << "frame" << f.geometry << "window" << f.client << "buttons"
                      << f.buttonsRightOfTitle << "keyboard" << (display->inputFocus() == w->winId()) << f.types;
    QVERIFY2(f.actions.contains(u"_NET_WM_ACTION_MOVE"_s), qPrintable(f.actions.join(u' ')));
    QCOMPARE(f.buttonsRightOfTitle, tombol);
    QCOMPARE(f.actions.contains(u"_NET_WM_ACTION_MINIMIZE"_s), kecilBesar);
    QCOMPARE(f.actions.contains(u"_NET_WM_ACTION_MAXIMIZE_HORZ"_s), kecilBesar);
    QCOMPARE(f.actions.contains(u"_NET_WM_ACTION_MAXIMIZE_VERT"_s), kecilBesar);
    QCOMPARE(f.actions.contains(u"_NET_WM_ACTION_CLOSE"_s), tombol > 0);

    // A torn-off menu only to the window manager that would draw the buttons
    // otherwise; any other takes the window for the kind it is.
    const bool menu = !kecilBesar && display->manager() == u"openbox"_s;
    const QString types = f.types.join(u' ');
    QVERIFY2(f.types.contains(u"_NET_WM_WINDOW_TYPE_MENU"_s) == menu, qPrintable(types));
    QVERIFY2(!menu || f.types.indexOf(u"_NET_WM_WINDOW_TYPE_MENU"_s) == 0, qPrintable(types));
    // Its own type stays, after the torn-off menu.
    QVERIFY2(f.types.size() > (menu ? 1 : 0), qPrintable(types));
}

void TestBingkaiWm::tengahLayar_data()
{
    QTest::addColumn<QString>("jendela");
    // Every window whose design opens it centred on the screen, however it is
    // opened: from the main window, whose frame the window manager has drawn;
    // with no window framed before it, as at the start; and the login window
    // opened by the location window's Ok, which has no frame of its own while
    // the location window's is still on the screen.
    for (const char* nama : {"AaSiswaInput", "CcKatalogSiswaCari", "CcKatalogSiswaCatatan", "FrmUKeluar",
                             "FrmPengaturanDBHapus", "FrmOperator", "AaAbout", "FrmBarcode2", "FrmLokasiServer",
                             "FrmLokasiDatabase", "Satuan", "Kategori", "AaBarangHapus", "AaBarangBarcode", "frmLogin",
                             "FrmLokasiDatabase dari utama", "FrmLokasiServer dari utama", "frmLogin setelah lokasi"})
        QTest::newRow(nama) << QString::fromLatin1(nama);
}

void TestBingkaiWm::tengahLayar()
{
    QFETCH(QString, jendela);
    QWidget* w = buka(jendela);
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    testing::WindowManagerDisplay::Frame f = dikelola(w);
    QVERIFY2(f.client.isValid(), "not managed");
    // The frame's middle is the screen's to a pixel or so (the halves of an odd
    // size), once the window has its place: a window whose frame is known only
    // once it is on the screen moves there then.
    const QPoint middle = w->screen()->availableGeometry().center();
    QPoint off;
    const bool centred = QTest::qWaitFor([&] {
        f = testing::WindowManagerDisplay::instance()->frameOf(w->winId());
        off = f.geometry.center() - middle;
        return std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2;
    });
    // The whole screen, to see where it opened.
    const QString folder = qEnvironmentVariable("REGISTER_ARTIFACT_DIR", QDir::current().filePath(u"test-artifacts"_s));
    QDir().mkpath(folder);
    w->screen()->grabWindow(0).save(QDir(folder).filePath(QString(jendela).replace(u' ', u'-') + u"-layar-wm.png"_s));
    QVERIFY2(centred, qPrintable(u"frame %1,%2 %3x%4, off the middle by %5,%6"_s.arg(f.geometry.x())
                                     .arg(f.geometry.y())
                                     .arg(f.geometry.width())
                                     .arg(f.geometry.height())
                                     .arg(off.x())
                                     .arg(off.y())));
}

void TestBingkaiWm::ketikan_data()
{
    QTest::addColumn<QString>("jendela");
    QTest::addColumn<QString>("kotak");
    // The dialogs a user types into as soon as they open, and where the typing goes.
    QTest::newRow("AaSiswaInput") << u"AaSiswaInput"_s << u"NIS"_s;
    QTest::newRow("CcKatalogSiswaCatatan") << u"CcKatalogSiswaCatatan"_s << u"TxtCatatan"_s;
    QTest::newRow("CcKatalogSiswaCari") << u"CcKatalogSiswaCari"_s << u"TxtCari"_s;
}

void TestBingkaiWm::ketikan()
{
    QFETCH(QString, jendela);
    QFETCH(QString, kotak);
    QWidget* w = buka(jendela);
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    testing::WindowManagerDisplay* display = testing::WindowManagerDisplay::instance();
    // The window manager gives the dialog the keyboard: the keys a user presses go there.
    QTRY_COMPARE(display->inputFocus(), quintptr(w->winId()));
    QVERIFY(display->type(u"4512"_s));
    QWidget* field = w->findChild<QWidget*>(kotak);
    QVERIFY(field);
    const auto text = [field] {
        if (auto* line = qobject_cast<QLineEdit*>(field))
            return line->text();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
            return plain->toPlainText();
        return QString();
    };
    QTRY_COMPARE(text(), u"4512"_s);
}

void TestBingkaiWm::ketikanSetelahPesan_data()
{
    QTest::addColumn<QString>("jendela");
    QTest::addColumn<QString>("kotak");
    QTest::addColumn<QString>("isi");
    QTest::addColumn<QString>("pesan");
    // A message box over a dialog, answered with Enter, and the keys typed next.
    QTest::newRow("AaSiswaInput, no NIS") << u"AaSiswaInput"_s << u"NIS"_s << QString() << u"NIS belum diisi."_s;
    QTest::newRow("AaSiswaInput, NIS taken") << u"AaSiswaInput"_s << u"NIS"_s << u"01"_s
                                             << u"Siswa dengan kode / barcode yang sama sudah ada dalam daftar   "_s;
    QTest::newRow("CcKatalogSiswaCatatan")
        << u"CcKatalogSiswaCatatan"_s << u"TxtCatatan"_s << QString() << u"   Isikan catatan !     "_s;
    QTest::newRow("FrmOperator, the first account")
        << u"FrmOperator"_s << u"TxtNama"_s << QString()
        << u"Anda harus mencentang Pengaturan untuk membuat usernama baru. Username yang anda buat pertama kali adalah "
           u"username utama yang berwenang penuh terhadap akses program ini."_s;
}

void TestBingkaiWm::ketikanSetelahPesan()
{
    QFETCH(QString, jendela);
    QFETCH(QString, kotak);
    QFETCH(QString, isi);
    QFETCH(QString, pesan);
    QWidget* w = buka(jendela);
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    testing::WindowManagerDisplay* display = testing::WindowManagerDisplay::instance();
    // The dialog has the keyboard, and the program knows it, as when a user clicks
    // in it (a tool window counts as active to Qt whenever it has no parent).
    QTRY_COMPARE(display->inputFocus(), quintptr(w->winId()));
    QTRY_COMPARE(QApplication::activeWindow(), w);
    QWidget* field = w->findChild<QWidget*>(kotak);
    QVERIFY(field);
    const auto text = [field] {
        if (auto* line = qobject_cast<QLineEdit*>(field))
            return line->text();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
            return plain->toPlainText();
        return QString();
    };
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->setText(isi);
    field->setFocus();

    // The boxes as the program shows them, each answered as a user does once it has the keyboard.
    struct RealBoxes : platform::QtMessageBox
    {
        testing::ServiceSlot<platform::MessageBox> slot{this};
    } real;
    QString shown;
    bool boxHadKeyboard = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown = box->text();
        boxHadKeyboard = QTest::qWaitFor([&] { return display->inputFocus() == box->winId(); });
        if (!boxHadKeyboard || !display->type(u"\n"_s))
            box->button(QMessageBox::Ok)->click();
    });
    auto* simpan = w->findChild<QAbstractButton*>(u"CmdSimpan"_s);
    QVERIFY(simpan);
    simpan->click();
    QCOMPARE(shown, pesan);
    QVERIFY(boxHadKeyboard);
    QVERIFY(w->isVisible());

    // The keyboard is back in the dialog, and what is typed lands where the dialog has its focus.
    QTRY_COMPARE(display->inputFocus(), quintptr(w->winId()));
    QVERIFY(display->type(u"4512"_s));
    QTRY_COMPARE(text(), isi + u"4512"_s);
    // The whole screen, to see which window has the keyboard.
    const QString folder = qEnvironmentVariable("REGISTER_ARTIFACT_DIR", QDir::current().filePath(u"test-artifacts"_s));
    QDir().mkpath(folder);
    const QString row = QString::fromLatin1(QTest::currentDataTag()).replace(u", "_s, u"-"_s).replace(u' ', u'-');
    w->screen()->grabWindow(0).save(QDir(folder).filePath(row + u"-setelah-pesan-wm.png"_s));
}

void TestBingkaiWm::altTab_data()
{
    QTest::addColumn<QString>("jendela");
    QTest::addColumn<QString>("kotak");
    // Dialogs over the main window, of both kinds a fixed dialog is, and where
    // the typing goes.
    QTest::newRow("AaSiswaInput") << u"AaSiswaInput"_s << u"NIS"_s;
    QTest::newRow("FrmOperator, a tool window") << u"FrmOperator"_s << u"TxtNama"_s;
}

void TestBingkaiWm::altTab()
{
    QFETCH(QString, jendela);
    QFETCH(QString, kotak);
    QWidget* w = buka(jendela);
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    testing::WindowManagerDisplay* display = testing::WindowManagerDisplay::instance();
    QTRY_COMPARE(display->inputFocus(), quintptr(w->winId()));
    QTRY_COMPARE(QApplication::activeWindow(), w);
    QWidget* field = w->findChild<QWidget*>(kotak);
    QVERIFY(field);
    field->setFocus();

    // Alt+Tab, as a user switches windows: the main window behind the dialog
    // is disabled, so the switch ends in the dialog, and so do the keys typed next.
    constexpr quint32 kAlt = 0xffe9;
    constexpr quint32 kTab = 0xff09;
    QVERIFY(display->pressTogether({kAlt, kTab}));
    QTRY_COMPARE(display->inputFocus(), quintptr(w->winId()));
    QVERIFY(display->type(u"4512"_s));
    const auto text = [field] {
        if (auto* line = qobject_cast<QLineEdit*>(field))
            return line->text();
        return QString();
    };
    QTRY_COMPARE(text(), u"4512"_s);
    const QString folder = qEnvironmentVariable("REGISTER_ARTIFACT_DIR", QDir::current().filePath(u"test-artifacts"_s));
    QDir().mkpath(folder);
    const QString row = QString::fromLatin1(QTest::currentDataTag()).replace(u", "_s, u"-"_s).replace(u' ', u'-');
    w->screen()->grabWindow(0).save(QDir(folder).filePath(row + u"-alt-tab-wm.png"_s));
}

void TestBingkaiWm::kotakPesanTanpaKecilBesar_data()
{
    QTest::addColumn<QString>("jendela");
    QTest::addColumn<QString>("teks");
    QTest::addColumn<QString>("judul");
    QTest::addColumn<int>("tombol");
    // Boxes over the windows they are shown over: minimising a box took its
    // window along, and left the windows the box blocks with no way back to it.
    QTest::newRow("the delete question over the catalogue")
        << u"CcKatalogSiswa"_s << catalogue::pertanyaanHapusCatatan(u"7"_s, u"1/2/2014 08:00:00"_s, u"Terlambat"_s)
        << u"Hapus"_s << int(platform::MessageBox::Yes | platform::MessageBox::No);
    QTest::newRow("a notice over the input dialog")
        << u"AaSiswaInput"_s << u"NIS belum diisi."_s << QString() << int(platform::MessageBox::Ok);
}

void TestBingkaiWm::kotakPesanTanpaKecilBesar()
{
    QFETCH(QString, jendela);
    QFETCH(QString, teks);
    QFETCH(QString, judul);
    QFETCH(int, tombol);
    QWidget* w = buka(jendela);
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTRY_COMPARE(QApplication::activeWindow(), w);

    testing::WindowManagerDisplay* display = testing::WindowManagerDisplay::instance();
    testing::WindowManagerDisplay::Frame f;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Framed, with the close box alone, or whatever the window manager settles on.
        const bool framed = QTest::qWaitFor([&] {
            f = display->frameOf(box->winId());
            return f.actions.contains(u"_NET_WM_ACTION_MOVE"_s) && f.buttonsRightOfTitle == 1;
        });
        if (!framed)
            qInfo("not framed with the close box alone in time");
        // The whole screen, to see the box over its window.
        QTest::qWait(200);
        const QString folder =
            qEnvironmentVariable("REGISTER_ARTIFACT_DIR", QDir::current().filePath(u"test-artifacts"_s));
        QDir().mkpath(folder);
        box->screen()->grabWindow(0).save(QDir(folder).filePath(jendela + u"-kotak-pesan-wm.png"_s));
        box->buttons().first()->click();
    });
    platform::QtMessageBox().show({teks, judul, platform::MessageBox::Question, platform::MessageBox::Buttons(tombol),
                                   platform::MessageBox::NoButton});
    qInfo().noquote() << display->manager() << jendela << "box buttons" << f.buttonsRightOfTitle << f.types;
    const QString actions = f.actions.join(u' ');
    QVERIFY2(f.actions.contains(u"_NET_WM_ACTION_MOVE"_s), qPrintable(actions));
    QVERIFY2(!f.actions.contains(u"_NET_WM_ACTION_MINIMIZE"_s), qPrintable(actions));
    QVERIFY2(!f.actions.contains(u"_NET_WM_ACTION_MAXIMIZE_HORZ"_s), qPrintable(actions));
    QVERIFY2(!f.actions.contains(u"_NET_WM_ACTION_MAXIMIZE_VERT"_s), qPrintable(actions));
    // It keeps its close box, the one button on its title bar.
    QVERIFY2(f.actions.contains(u"_NET_WM_ACTION_CLOSE"_s), qPrintable(actions));
    QCOMPARE(f.buttonsRightOfTitle, 1);
}

void TestBingkaiWm::tombolTutupLokasi_data()
{
    QTest::addColumn<QString>("jendela");
    // The windows whose only way out is their Cancel, which ends the program.
    QTest::newRow("FrmLokasiDatabase") << u"FrmLokasiDatabase"_s;
    QTest::newRow("FrmLokasiServer") << u"FrmLokasiServer"_s;
}

void TestBingkaiWm::tombolTutupLokasi()
{
    QFETCH(QString, jendela);
    QWidget* w = buka(jendela);
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QPointer<QWidget> guard = w;
    testing::WindowManagerDisplay::Frame f;
    // Framed, and the close box drawn where the window manager lets the window be closed.
    const bool drawn = QTest::qWaitFor([&] {
        f = testing::WindowManagerDisplay::instance()->frameOf(w->winId());
        return f.actions.contains(u"_NET_WM_ACTION_MOVE"_s) &&
               f.actions.contains(u"_NET_WM_ACTION_CLOSE"_s) == !f.buttons.isEmpty();
    });
    if (!drawn)
        qInfo("the frame's buttons do not match what it allows");
    QVERIFY2(f.actions.contains(u"_NET_WM_ACTION_MOVE"_s), qPrintable(f.actions.join(u' ')));
    if (f.buttons.isEmpty()) {
        // No close box is shown: the window manager offers no way to close it either.
        QVERIFY2(!f.actions.contains(u"_NET_WM_ACTION_CLOSE"_s), qPrintable(f.actions.join(u' ')));
        return;
    }
    // A close box is shown, the last button: it does what Cancel does.
    const qsizetype exits = m_app.exits.size();
    QVERIFY(testing::WindowManagerDisplay::instance()->click(f.buttons.last().center()));
    QTRY_COMPARE(m_app.exits.size(), exits + 1);
    QTRY_VERIFY(!guard || !guard->isVisible());
}

testing::WindowManagerDisplay::Frame TestBingkaiWm::bingkaiKotak(const platform::MessageBox::Request& request,
                                                                 const QString& gambar)
{
    testing::WindowManagerDisplay::Frame f;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Read until two readings agree: the window manager draws the title after framing the box.
        testing::WindowManagerDisplay::Frame last;
        const bool drawn = QTest::qWaitFor([&] {
            last = f;
            f = testing::WindowManagerDisplay::instance()->frameOf(box->winId());
            return f.titleText.isValid() && f.titleText == last.titleText;
        });
        if (!drawn)
            qInfo("the title was not drawn in time");
        const QString folder =
            qEnvironmentVariable("REGISTER_ARTIFACT_DIR", QDir::current().filePath(u"test-artifacts"_s));
        QDir().mkpath(folder);
        f.picture.save(QDir(folder).filePath(gambar + u"-bingkai-wm.png"_s));
        box->button(QMessageBox::Ok)->click();
    });
    platform::QtMessageBox().show(request);
    return f;
}

void TestBingkaiWm::judulKotakPesan()
{
    // The import's report, and the same title over a text that leaves the title room for sure.
    importer::HasilImpor selesai;
    selesai.status = importer::HasilImpor::Selesai;
    const platform::MessageBox::Request laporan = importer::laporanImpor(selesai);
    platform::MessageBox::Request lebar = laporan;
    lebar.text = QString(80, u'x');
    const testing::WindowManagerDisplay::Frame utuh = bingkaiKotak(lebar, u"StatusImport-lebar"_s);
    const testing::WindowManagerDisplay::Frame f = bingkaiKotak(laporan, u"StatusImport"_s);
    QVERIFY(utuh.titleText.isValid());
    QVERIFY(f.titleText.isValid());
    // The title is shown whole: as wide as where nothing cuts it.
    QCOMPARE(f.titleText.width(), utuh.titleText.width());
}

void TestBingkaiWm::latarSetinggiJendela_data()
{
    QTest::addColumn<QString>("jendela");
    QTest::newRow("catalogue") << u"CcKatalogSiswa"_s;
    QTest::newRow("student list") << u"AaSiswa"_s;
}

void TestBingkaiWm::latarSetinggiJendela()
{
    QFETCH(QString, jendela);
    QWidget* w = nullptr;
    if (jendela == u"CcKatalogSiswa"_s) {
        w = bukaKatalog();
    } else {
        FrmUtama* utama = FrmUtama::tampilkan();
        QVERIFY(QTest::qWaitForWindowActive(utama));
        QTest::mouseClick(utama->ribbon()->buttonById(u"siswa"_s), Qt::LeftButton);
        w = utama->halaman(jendela);
    }
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Maximised by the window manager: as wide as the screen, frame and all, and taller than its design.
    const QRect screen = w->screen()->availableGeometry();
    QTRY_COMPARE(testing::WindowManagerDisplay::instance()->frameOf(w->window()->winId()).geometry.width(),
                 screen.width());
    QTRY_VERIFY(w->height() > screen.height() / 2);
    auto* back = w->findChild<QWidget*>(u"ImageBack"_s);
    QVERIFY(back);
    QTRY_COMPARE(back->geometry(), w->rect());

    // Down the right margin, below the title strip, only the background shows:
    // it changes evenly, with no edge where it would seem to end.
    const QImage picture = w->grab().toImage();
    const int x = picture.width() - 10;
    int step = 0;
    int where = -1;
    for (int y = 40; y + 1 < picture.height(); ++y) {
        const QColor a = picture.pixelColor(x, y);
        const QColor b = picture.pixelColor(x, y + 1);
        const int d =
            std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
        if (d > step) {
            step = d;
            where = y;
        }
    }
    testing::saveWindowPicture(w, jendela + u"-latar-wm"_s);
    QVERIFY2(step <= 2, qPrintable(u"a step of %1 at %2 of %3 px"_s.arg(step).arg(where).arg(picture.height())));
}

WM_DISPLAY_TEST_MAIN(TestBingkaiWm)

#include "tst_bingkaiwm.moc"
