#include "core/Pesan.h"
#include "platform/ui/Application.h"
#include "platform/ui/QtMessageBox.h"
#include "platform/ui/Ribbon.h"
#include "session/Sesi.h"
#include "shell/ui/FrmUtama.h"
#include "students/SimpanSiswa.h"
#include "students/ui/AaSiswa.h"
#include "students/ui/AaSiswaInput.h"
#include "support/Artifacts.h"
#include "support/ServiceSlot.h"
#include "support/WindowManagerDisplay.h"
#include "support/WindowSession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using shell::ui::FrmUtama;
using students::ui::AaSiswa;
using students::ui::AaSiswaInput;

namespace {

// The program's own message boxes, each answered with Enter once it has the
// keyboard, as a user does; their texts in the order shown.
class KotakDijawab
{
public:
    explicit KotakDijawab(testing::WindowManagerDisplay* display) : m_slot(&m_box)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, display] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == m_answered || display->inputFocus() != box->winId())
                return;
            m_answered = box;
            shown << box->text();
            display->type(u"\n"_s);
        });
        m_timer.start(100);
    }
    QStringList shown;

private:
    platform::QtMessageBox m_box;
    testing::ServiceSlot<platform::MessageBox> m_slot;
    QPointer<QMessageBox> m_answered;
    QTimer m_timer;
};

} // namespace

// The student list page and its input dialog on a real display under a window
// manager, which hands the focus back to the main window when the dialog goes,
// and the keyboard of the X server typing into the dialog.
class TestAaSiswaWm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void halamanTetapDiDepan_data();
    void halamanTetapDiDepan();
    void kunciAltTidakMengetik_data();
    void kunciAltTidakMengetik();
    void keluarSetelahEditDitolak_data();
    void keluarSetelahEditDitolak();
    void tombolBagianMembawaKeyboard();

private:
    testing::WindowSession m_s;
};

void TestAaSiswaWm::initTestCase()
{
    WM_DISPLAY_REQUIRED();
    platform::setUpApplication();
    QVERIFY(m_s.makeTemplate());
}

void TestAaSiswaWm::init()
{
    QVERIFY(!m_s.start().isEmpty());
    QVERIFY(m_s.db()
                .execute(u"INSERT INTO MASTERSISWA (NIS, Status, X, A_NamaLengkap) VALUES ('01', 'AKTIF', 'X1', "
                         u"'Ani')"_s)
                .ok());
}

void TestAaSiswaWm::cleanup()
{
    m_s.stop();
}

void TestAaSiswaWm::halamanTetapDiDepan_data()
{
    QTest::addColumn<QString>("buka");
    QTest::addColumn<QString>("tutup");
    QTest::addColumn<QString>("informasi");
    QTest::newRow("new student, Simpan") << u"CmdTambah"_s << u"CmdSimpan"_s << u"Data Siswa berhasil disimpan  "_s;
    QTest::newRow("new student, Keluar") << u"CmdTambah"_s << u"CmdKeluar"_s << QString();
    QTest::newRow("edit, Simpan") << u"CmdRubah"_s << u"CmdSimpanEdit"_s << u"Edit data Siswa berhasil disimpan  "_s;
}

void TestAaSiswaWm::halamanTetapDiDepan()
{
    QFETCH(QString, buka);
    QFETCH(QString, tutup);
    QFETCH(QString, informasi);
    // As the user goes: the ribbon's "DATA SISWA", a row, the page's button, the dialog's button.
    FrmUtama* utama = FrmUtama::tampilkan();
    QVERIFY(QTest::qWaitForWindowActive(utama));
    QTest::mouseClick(utama->ribbon()->buttonById(u"siswa"_s), Qt::LeftButton);
    auto* page = qobject_cast<AaSiswa*>(utama->halaman(u"AaSiswa"_s));
    QVERIFY(page);
    QCOMPARE(testing::halamanAktif(), u"AaSiswa"_s);
    auto* lv = page->findChild<QTableView*>(u"LV1"_s);
    // The list fills a moment after the page opens, and a fill clears the selection.
    auto* isi = page->findChild<QTimer*>(u"TimerIsiLV1Load"_s);
    QVERIFY(isi);
    QTRY_VERIFY(!isi->isActive());
    QTRY_COMPARE(lv->model()->rowCount(), 1);
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualRect(lv->model()->index(0, 1)).center());

    QTest::mouseClick(page->findChild<QAbstractButton*>(buka), Qt::LeftButton);
    AaSiswaInput* d = testing::visibleDialog<AaSiswaInput>();
    QVERIFY(d);
    // The window manager has given the dialog the focus, as it has by the time a user types.
    QTRY_COMPARE(QGuiApplication::focusWindow(), d->windowHandle());
    QTRY_VERIFY(d->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(!utama->isEnabled());
    if (buka == u"CmdTambah"_s)
        qobject_cast<QLineEdit*>(d->kontrol(u"NIS"_s))->setText(u"02"_s);
    QTest::mouseClick(d->findChild<QAbstractButton*>(tutup), Qt::LeftButton);
    QTRY_VERIFY(!testing::visibleDialog<AaSiswaInput>());
    QVERIFY(utama->isEnabled());

    // The window manager gives the main window the focus back; the list page stays in front.
    QVERIFY(QTest::qWaitForWindowActive(utama));
    QTest::qWait(300);
    QCOMPARE(testing::halamanAktif(), u"AaSiswa"_s);
    QVERIFY(page->isAncestorOf(QApplication::focusWidget()));
    auto* info = page->findChild<QLabel*>(u"TxtInformasi"_s);
    QCOMPARE(info->isVisible(), !informasi.isEmpty());
    if (!informasi.isEmpty())
        QCOMPARE(info->text(), informasi);
    testing::saveWindowPicture(utama, u"FrmUtama-AaSiswa-wm-"_s + tutup);
}

void TestAaSiswaWm::kunciAltTidakMengetik_data()
{
    QTest::addColumn<QString>("layout"); // of the keyboard
    QTest::addColumn<QString>("nis");
    QTest::addColumn<QString>("kotak"); // the control that has the keyboard
    QTest::addColumn<QString>("ketikan");
    QTest::addColumn<quint32>("shift"); // Alt or AltGr, by keysym
    QTest::addColumn<quint32>("key");
    QTest::addColumn<QString>("pesan");
    QTest::addColumn<QString>("hasil"); // in the control afterwards
    constexpr quint32 alt = 0xffe9, altGr = 0xfe03;
    QTest::newRow("Alt+S, no NIS") << u"us"_s << QString() << u"NIS"_s << QString() << alt << quint32('s')
                                   << students::pesanNisKosong() << QString();
    QTest::newRow("Alt+S in the name, NIS taken") << u"us"_s << u"01"_s << u"A_NamaLengkap"_s << u"nama uji"_s << alt
                                                  << quint32('s') << students::pesanGagalSimpanBaru() << u"nama uji"_s;
    QTest::newRow("Alt+T in the name") << u"us"_s << QString() << u"A_NamaLengkap"_s << u"nama uji"_s << alt
                                       << quint32('t') << QString() << u"nama uji"_s;
    // AltGr types what it gives: an at sign, with a German keyboard.
    QTest::newRow("AltGr+Q in the name") << u"de"_s << QString() << u"A_NamaLengkap"_s << u"nama uji"_s << altGr
                                         << quint32('q') << QString() << u"nama uji@"_s;
}

void TestAaSiswaWm::kunciAltTidakMengetik()
{
    QFETCH(QString, layout);
    QFETCH(QString, nis);
    QFETCH(QString, kotak);
    QFETCH(QString, ketikan);
    QFETCH(quint32, shift);
    QFETCH(quint32, key);
    QFETCH(QString, pesan);
    QFETCH(QString, hasil);
    testing::WindowManagerDisplay* display = testing::WindowManagerDisplay::instance();
    // The keyboard's layout is the X server's: every later row gets the default back.
    struct Layout
    {
        ~Layout() { QProcess::execute(u"setxkbmap"_s, {u"-layout"_s, u"us"_s}); }
    } restore;
    QCOMPARE(QProcess::execute(u"setxkbmap"_s, {u"-layout"_s, layout}), 0);
    KotakDijawab dijawab(display);
    const QStringList& shown = dijawab.shown;

    FrmUtama* utama = FrmUtama::tampilkan();
    QVERIFY(QTest::qWaitForWindowActive(utama));
    QTest::mouseClick(utama->ribbon()->buttonById(u"siswa"_s), Qt::LeftButton);
    auto* page = qobject_cast<AaSiswa*>(utama->halaman(u"AaSiswa"_s));
    QVERIFY(page);
    QTest::mouseClick(page->findChild<QAbstractButton*>(u"CmdTambah"_s), Qt::LeftButton);
    AaSiswaInput* d = testing::visibleDialog<AaSiswaInput>();
    QVERIFY(d);
    QTRY_COMPARE(display->inputFocus(), quintptr(d->winId()));
    QTRY_VERIFY(d->isAncestorOf(QApplication::focusWidget()));
    auto* nisBox = qobject_cast<QLineEdit*>(d->kontrol(u"NIS"_s));
    auto* field = qobject_cast<QLineEdit*>(d->kontrol(kotak));
    nisBox->setText(nis);
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    QVERIFY(display->type(ketikan));
    QTRY_COMPARE(field->text(), kotak == u"NIS"_s ? nis + ketikan : ketikan);

    QVERIFY(display->pressTogether({shift, key}));
    // Time for the program to handle the keys, and for the box to come and go.
    QTRY_COMPARE(shown.size(), pesan.isEmpty() ? 0 : 1);
    QTest::qWait(500);
    QCOMPARE(shown, pesan.isEmpty() ? QStringList() : QStringList{pesan});
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(field->text(), hasil);
    QCOMPARE(nisBox->text(), kotak == u"NIS"_s ? hasil : nis);
    QCOMPARE(testing::visibleDialog<AaSiswaInput>(), d);
}

void TestAaSiswaWm::keluarSetelahEditDitolak_data()
{
    QTest::addColumn<bool>("kunci");      // Keluar by Alt+K, not by the mouse
    QTest::addColumn<QStringList>("hak"); // the rights taken away meanwhile
    QTest::newRow("Keluar clicked") << false << QStringList{u"SiswaB"_s};
    QTest::newRow("Alt+K") << true << QStringList{u"SiswaB"_s};
    // Edit, which had the keyboard, and Hapus, its neighbour in the tab order, both hidden.
    QTest::newRow("Edit and Hapus taken, Keluar clicked") << false << QStringList{u"SiswaB"_s, u"SiswaC"_s};
    QTest::newRow("Edit and Hapus taken, Alt+K") << true << QStringList{u"SiswaB"_s, u"SiswaC"_s};
}

// An edit refused because its right went while the dialog was open, answered
// with Enter, then Keluar: only the dialog closes, the list stays in front, and
// the keyboard is in a control of the list that is still shown.
void TestAaSiswaWm::keluarSetelahEditDitolak()
{
    QFETCH(bool, kunci);
    QFETCH(QStringList, hak);
    testing::WindowManagerDisplay* display = testing::WindowManagerDisplay::instance();
    QVERIFY(m_s.db()
                .execute(u"INSERT INTO MASTERUSER (Nama, Siswa, SiswaA, SiswaB, SiswaC, Pengaturan) "
                         u"VALUES ('Admin', 'True', 'True', 'True', 'True', 'True')"_s)
                .ok());
    session::NamaUser() = u"Admin"_s;
    KotakDijawab dijawab(display);
    const QStringList& shown = dijawab.shown;

    FrmUtama* utama = FrmUtama::tampilkan();
    QVERIFY(QTest::qWaitForWindowActive(utama));
    QTest::mouseClick(utama->ribbon()->buttonById(u"siswa"_s), Qt::LeftButton);
    auto* page = qobject_cast<AaSiswa*>(utama->halaman(u"AaSiswa"_s));
    QVERIFY(page);
    QPointer<AaSiswa> jaga(page);
    auto* lv = page->findChild<QTableView*>(u"LV1"_s);
    QTRY_VERIFY(!page->findChild<QTimer*>(u"TimerIsiLV1Load"_s)->isActive());
    QTRY_COMPARE(lv->model()->rowCount(), 1);
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualRect(lv->model()->index(0, 1)).center());
    // The click leaves the keyboard on Edit, where it goes back when the dialog closes.
    auto* rubah = page->findChild<QAbstractButton*>(u"CmdRubah"_s);
    QTest::mouseClick(rubah, Qt::LeftButton);
    AaSiswaInput* d = testing::visibleDialog<AaSiswaInput>();
    QVERIFY(d);
    QTRY_COMPARE(display->inputFocus(), quintptr(d->winId()));
    QTRY_VERIFY(d->isAncestorOf(QApplication::focusWidget()));

    for (const QString& kolom : hak)
        QVERIFY(m_s.db().execute(u"UPDATE MASTERUSER SET %1 = 'False'"_s.arg(kolom)).ok());
    constexpr quint32 alt = 0xffe9;
    QVERIFY(display->pressTogether({alt, quint32('s')}));
    QTRY_COMPARE(shown.size(), 1);
    QCOMPARE(shown.front(), core::pesanTanpaHak());
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QTRY_COMPARE(display->inputFocus(), quintptr(d->winId()));
    if (kunci)
        QVERIFY(display->pressTogether({alt, quint32('k')}));
    else
        QTest::mouseClick(d->findChild<QAbstractButton*>(u"CmdKeluar"_s), Qt::LeftButton);
    QTRY_VERIFY(!testing::visibleDialog<AaSiswaInput>());
    QVERIFY(QTest::qWaitForWindowActive(utama));
    QTest::qWait(300);
    QVERIFY(!jaga.isNull());
    QCOMPARE(testing::halamanAktif(), u"AaSiswa"_s);
    QCOMPARE(shown.size(), 1);
    QVERIFY(rubah->isHidden());
    QCOMPARE(page->findChild<QAbstractButton*>(u"CmdHapus"_s)->isHidden(), hak.contains(u"SiswaC"_s));
    QWidget* fokus = QApplication::focusWidget();
    QVERIFY(fokus);
    QVERIFY2(page->isAncestorOf(fokus) && fokus->isVisible(), qPrintable(fokus->objectName()));
}

void TestAaSiswaWm::tombolBagianMembawaKeyboard()
{
    // A user types a phone number under TINGGAL, clicks AYAH and types on, then presses Enter.
    testing::WindowManagerDisplay* display = testing::WindowManagerDisplay::instance();
    FrmUtama* utama = FrmUtama::tampilkan();
    QVERIFY(QTest::qWaitForWindowActive(utama));
    QTest::mouseClick(utama->ribbon()->buttonById(u"siswa"_s), Qt::LeftButton);
    auto* page = qobject_cast<AaSiswa*>(utama->halaman(u"AaSiswa"_s));
    QVERIFY(page);
    QTest::mouseClick(page->findChild<QAbstractButton*>(u"CmdTambah"_s), Qt::LeftButton);
    AaSiswaInput* d = testing::visibleDialog<AaSiswaInput>();
    QVERIFY(d);
    QTRY_COMPARE(display->inputFocus(), quintptr(d->winId()));
    auto onScreen = [](QWidget* w) { return w->mapToGlobal(w->rect().center()); };
    auto* tinggal = d->findChild<QAbstractButton*>(u"CmdB"_s);
    auto* ayah = d->findChild<QAbstractButton*>(u"CmdE"_s);
    auto* telepon = qobject_cast<QLineEdit*>(d->kontrol(u"B_NomorTelepon"_s));
    auto* namaAyah = qobject_cast<QLineEdit*>(d->kontrol(u"E_Nama"_s));

    QVERIFY(display->click(onScreen(tinggal)));
    QTRY_VERIFY(telepon->isVisible());
    QVERIFY(display->click(onScreen(telepon)));
    QTRY_COMPARE(QApplication::focusWidget(), telepon);
    QVERIFY(display->type(u"0812"_s));
    QTRY_COMPARE(telepon->text(), u"0812"_s);

    QVERIFY(display->click(onScreen(ayah)));
    QTRY_VERIFY(namaAyah->isVisible());
    QVERIFY(display->type(u"budi \n"_s));
    QTRY_COMPARE(namaAyah->text(), u"budi "_s);
    QTest::qWait(300);
    QCOMPARE(QApplication::focusWidget(), namaAyah);
    QCOMPARE(telepon->text(), u"0812"_s);
    QVERIFY(m_s.texts().isEmpty());
    QCOMPARE(testing::visibleDialog<AaSiswaInput>(), d);
    testing::saveWindowPicture(d, u"AaSiswaInput-wm-AYAH-keyboard"_s);
}

WM_DISPLAY_TEST_MAIN(TestAaSiswaWm)

#include "tst_aasiswawm.moc"
