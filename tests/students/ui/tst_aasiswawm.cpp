#include "platform/ui/Fonts.h"
#include "platform/ui/Ribbon.h"
#include "shell/ui/FrmUtama.h"
#include "students/ui/AaSiswa.h"
#include "students/ui/AaSiswaInput.h"
#include "support/Artifacts.h"
#include "support/WindowManagerDisplay.h"
#include "support/WindowSession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using shell::ui::FrmUtama;
using students::ui::AaSiswa;
using students::ui::AaSiswaInput;

// The student list page and its input dialog on a real display under a window
// manager, which hands the focus back to the main window when the dialog goes.
class TestAaSiswaWm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void halamanTetapDiDepan_data();
    void halamanTetapDiDepan();

private:
    testing::WindowSession m_s;
};

void TestAaSiswaWm::initTestCase()
{
    WM_DISPLAY_REQUIRED();
    platform::installFontSubstitutes();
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

WM_DISPLAY_TEST_MAIN(TestAaSiswaWm)

#include "tst_aasiswawm.moc"
