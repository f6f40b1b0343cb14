/*
 * Tests the chart page EeLaporanGrafik as a page of the main window. Each test starts a fresh
 * window session and a recording clipboard, then creates PenjualanGlobal and PembelianGlobal
 * tables holding February 2013 rows. The tests open the page through FrmUtama and drive its month,
 * year and kind combo boxes by typing or choosing. They read the results back from the first bar
 * set of the chart, from the chart title and from the page's drawing counter jumlahGambar. Cleanup
 * drops the clipboard before the session stops, the reverse of the order init made them.
 */
#include "backoffice/ui/EeLaporanGrafik.h"
#include "core/Koneksi.h"
#include "platform/db/EmbeddedDatabase.h"
#include "platform/ui/Fonts.h"
#include "session/Sesi.h"
#include "shell/ui/FrmUtama.h"
#include "shell/ui/Mulai.h"
#include "support/Artifacts.h"
#include "support/DaftarTerbuka.h"
#include "support/Doubles.h"
#include "support/GuiDoubles.h"
#include "support/PrintDoubles.h"
#include "support/WindowSession.h"

#include <QAbstractButton>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using backoffice::ui::EeLaporanGrafik;
using platform::MessageBox;
using shell::ui::FrmUtama;

class TestEeLaporanGrafik : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void bukaBulanIni();
    void gambarBulan();
    void satuGambarPerPerubahan();
    void enterTidakMengubahKotak_data();
    void enterTidakMengubahKotak();
    void jenisDipilih_data();
    void jenisDipilih();
    void daftarTerbaca_data();
    void daftarTerbaca();
    void salinKeClipboard_data();
    void salinKeClipboard();
    void keluar();

private:
    // QVERIFY expands to a bare return, so it sits in a lambda to compile inside a function
    // returning a pointer. A failed wait only leaves the lambda, and the page is still shown.
    EeLaporanGrafik* buka()
    {
        FrmUtama* utama = FrmUtama::tampilkan();
        [&] { QVERIFY(QTest::qWaitForWindowActive(utama)); }();
        return utama->tampilkanHalaman<EeLaporanGrafik>();
    }
    // Looks the box up by object name; callers dereference the result, so a renamed box crashes
    // the test rather than failing it.
    static QComboBox* kotak(QWidget* page, const char* name)
    {
        return page->findChild<QComboBox*>(QString::fromLatin1(name));
    }
    // What the user does: the box's text replaced by typing.
    static void ketik(QWidget* page, const char* name, const QString& text)
    {
        // Selecting everything first makes the keystrokes replace the text. Each key is a separate
        // edit, which the drawing counts in other tests rely on.
        QLineEdit* edit = kotak(page, name)->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static QBarSet* batang(EeLaporanGrafik* page)
    {
        // Assumes the chart's first series is a QBarSeries with at least one set; the cast yields
        // null otherwise.
        return qobject_cast<QBarSeries*>(page->chart()->series().constFirst())->barSets().constFirst();
    }
    // One value per bar, so index i holds day i + 1 of the month.
    static QList<double> nilai(EeLaporanGrafik* page)
    {
        QList<double> out;
        for (int i = 0; i < batang(page)->count(); ++i)
            out << batang(page)->at(i);
        return out;
    }

    // Owns the database, the recorded message boxes and the main window for one test; started in
    // init and stopped in cleanup.
    testing::WindowSession m_s;
    // Created fresh in init so each test sees only its own copies and can set its own failure
    // mode.
    std::unique_ptr<testing::RecordingClipboard> m_clipboard;
};

void TestEeLaporanGrafik::initTestCase()
{
    platform::installFontSubstitutes();
    QVERIFY(m_s.makeTemplate());
}

void TestEeLaporanGrafik::init()
{
    // start returns an empty string when the session could not be made.
    QVERIFY(!m_s.start().isEmpty());
    m_clipboard = std::make_unique<testing::RecordingClipboard>();
    QVERIFY(m_s.db()
                .execute(u"CREATE TABLE PenjualanGlobal (faktur TEXT, Tanggal TEXT, GrandTotal DOUBLE, Laba DOUBLE)"_s)
                .ok());
    QVERIFY(m_s.db().execute(u"CREATE TABLE PembelianGlobal (faktur TEXT, Tanggal TEXT, GrandTotal DOUBLE)"_s).ok());
    // Day 1 has two rows, 12500 + 7500 = 20000, shown as 20.0 in thousands. Their profits 2100 +
    // 900 give 3.0, and the row count gives 2.0. The row stamped with a time of day on the 28th
    // never shows: day 28 is 2.5, from the 2500 row alone.
    const QList<QStringList> jual{
        {u"2013-02-01"_s, u"12500"_s, u"2100"_s}, {u"2013-02-01"_s, u"7500"_s, u"900"_s},
        {u"2013-02-14"_s, u"31000"_s, u"5200"_s}, {u"2013-02-20"_s, u"8000"_s, u"1000"_s},
        {u"2013-02-28"_s, u"2500"_s, u"400"_s},   {u"2013-02-28 10:30:00"_s, u"99000"_s, u"9"_s}};
    for (const QStringList& r : jual)
        QVERIFY(m_s.db()
                    .execute(u"INSERT INTO PenjualanGlobal (Tanggal, GrandTotal, Laba) VALUES (?, ?, ?)"_s,
                             {db::Value(r[0]), db::Value(r[1]), db::Value(r[2])})
                    .ok());
    // The only purchase falls on day 3, so the purchase chart's day 1 is 0.
    QVERIFY(m_s.db().execute(u"INSERT INTO PembelianGlobal (Tanggal, GrandTotal) VALUES ('2013-02-03', 45000)"_s).ok());
}

void TestEeLaporanGrafik::cleanup()
{
    // The recorder goes before the session stops, so nothing copied during teardown lands in a
    // destroyed object.
    m_clipboard.reset();
    m_s.stop();
}

void TestEeLaporanGrafik::bukaBulanIni()
{
    EeLaporanGrafik* page = buka();
    const QDate today = QDate::currentDate();
    // The month box holds English month names, so the expected default is the current month's
    // English standalone name.
    const QString bulan = QLocale(QLocale::English).standaloneMonthName(today.month());
    QCOMPARE(kotak(page, "TxtBulan")->currentText(), bulan);
    QCOMPARE(kotak(page, "TxtTahun")->currentText(), QString::number(today.year()));
    QCOMPARE(kotak(page, "TxtJenis")->currentText(), QString());
    // Four kinds are listed, yet none is chosen at load.
    QCOMPARE(kotak(page, "TxtJenis")->count(), 4);
    // 21 years are listed, the last one 2030.
    QCOMPARE(kotak(page, "TxtTahun")->count(), 21);
    QCOMPARE(kotak(page, "TxtTahun")->itemText(20), u"2030"_s);
    // The two texts set at load draw, then the activation draws once more.
    QCOMPARE(page->jumlahGambar(), 3);
    QCOMPARE(page->findChild<QLabel*>(u"TxtHeader"_s)->text(), u"GRAFIK OMZET PENJUALAN"_s);
    QCOMPARE(page->chart()->title(), u"GRAFIK OMZET PENJUALAN %1 %2 (dalam ribuan)"_s.arg(bulan).arg(today.year()));
    // 31 bars whatever the current month's length.
    QCOMPARE(batang(page)->count(), 31);
    QVERIFY(m_s.boxes().shown.isEmpty());
}

void TestEeLaporanGrafik::gambarBulan()
{
    EeLaporanGrafik* page = buka();
    ketik(page, "TxtBulan", u"February"_s);
    ketik(page, "TxtTahun", u"2013"_s);
    // Index n - 1 holds day n: days 1, 14, 20 and 28 become indexes 0, 13, 19 and 27, each total
    // divided by 1000.
    QList<double> expected(31, 0.0);
    expected[0] = 20.0;
    expected[13] = 31.0;
    expected[19] = 8.0;
    expected[27] = 2.5;
    QCOMPARE(nilai(page), expected);
    // Turnover, the kind drawn with no kind chosen, is drawn in red.
    QCOMPARE(batang(page)->color(), QColor(250, 0, 0));
    QCOMPARE(page->chart()->title(), u"GRAFIK OMZET PENJUALAN February 2013 (dalam ribuan)"_s);
    QTest::qWait(50); // the chart lays out its title and labels from the event loop
    // The picture is saved after the wait so the title and labels are in it.
    testing::saveWindowPicture(page, u"EeLaporanGrafik"_s);
    // A month typed half way draws nothing but zeros, the text as typed in the title.
    ketik(page, "TxtBulan", u"Febr"_s);
    QCOMPARE(nilai(page), QList<double>(31, 0.0));
    QCOMPARE(page->chart()->title(), u"GRAFIK OMZET PENJUALAN Febr 2013 (dalam ribuan)"_s);
}

void TestEeLaporanGrafik::satuGambarPerPerubahan()
{
    EeLaporanGrafik* page = buka();
    // Counted after opening, so only the drawings caused below are measured.
    int n = page->jumlahGambar();
    ketik(page, "TxtTahun", u"2013"_s); // four keystrokes, four drawings
    QCOMPARE(page->jumlahGambar(), n + 4);
    n = page->jumlahGambar();
    // A choice from the list draws once.
    QComboBox* jenis = kotak(page, "TxtJenis");
    jenis->setFocus();
    // From no choice, Down picks the first entry, the turnover kind; a second Down moves on to the
    // profit kind.
    QTest::keyClick(jenis, Qt::Key_Down);
    QCOMPARE(page->jumlahGambar(), n + 1);
    QCOMPARE(jenis->currentText(), u"OMZET PENJUALAN"_s);
    QTest::keyClick(jenis, Qt::Key_Down);
    QCOMPARE(page->jumlahGambar(), n + 2);
    QCOMPARE(page->findChild<QLabel*>(u"TxtHeader"_s)->text(), u"GRAFIK LABA PENJUALAN"_s);
    // Coming to the front again draws once more.
    FrmUtama::instance()->tampilkanBeranda();
    n = page->jumlahGambar();
    FrmUtama::instance()->tampilkanHalaman<EeLaporanGrafik>();
    QCOMPARE(page->jumlahGambar(), n + 1);
}

void TestEeLaporanGrafik::enterTidakMengubahKotak_data()
{
    // Each row types into one box: its object name and the text.
    QTest::addColumn<QByteArray>("nama");
    QTest::addColumn<QString>("teks");
    QTest::newRow("month in small letters") << QByteArray("TxtBulan") << u"february"_s;
    QTest::newRow("month as listed") << QByteArray("TxtBulan") << u"February"_s;
    QTest::newRow("year as listed") << QByteArray("TxtTahun") << u"2013"_s;
    QTest::newRow("kind in small letters") << QByteArray("TxtJenis") << u"laba penjualan"_s;
}

void TestEeLaporanGrafik::enterTidakMengubahKotak()
{
    // Enter and leaving the box are no change and no choice: the typed text stays
    // as typed, and the keystrokes' drawings are the only ones.
    QFETCH(QByteArray, nama);
    QFETCH(QString, teks);
    EeLaporanGrafik* page = buka();
    const int n = page->jumlahGambar();
    ketik(page, nama.constData(), teks);
    // One drawing per typed character, e.g. eight for "february".
    QCOMPARE(page->jumlahGambar(), n + teks.size());
    QComboBox* box = kotak(page, nama.constData());
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QTest::keyClick(box->lineEdit(), Qt::Key_Enter);
    // Focus moves to another box, TxtTahun when the typed box is TxtJenis and TxtJenis otherwise,
    // so the box loses focus.
    kotak(page, "TxtJenis" == nama ? "TxtTahun" : "TxtJenis")->setFocus();
    QCOMPARE(page->jumlahGambar(), n + teks.size());
    QCOMPARE(box->currentText(), teks);
    QCOMPARE(box->lineEdit()->text(), teks);
}

void TestEeLaporanGrafik::jenisDipilih_data()
{
    // Columns are the kind typed, the header expected, the tail of the chart title, the bar colour
    // and the value of day 1.
    QTest::addColumn<QString>("jenis");
    QTest::addColumn<QString>("nama");
    QTest::addColumn<QString>("akhir");
    QTest::addColumn<QColor>("warna");
    QTest::addColumn<double>("hari1");
    // Blanks and case are ignored when matching the kind, and day 1's profit is (2100 + 900) /
    // 1000 = 3.0.
    QTest::newRow("profit typed in lower case with blanks") << "  laba penjualan "
                                                            << "GRAFIK LABA PENJUALAN"
                                                            << " (dalam ribuan)" << QColor(0, 250, 0) << 3.0;
    // The row count is not divided by 1000, so day 1's two sales give 2.0 and the title ends with
    // a single blank.
    QTest::newRow("count, not divided") << "JUMLAH TANSAKSI PENJUALAN"
                                        << "GRAFIK JUMLAH TANSAKSI PENJUALAN"
                                        << " " << QColor(250, 250, 0) << 2.0;
    QTest::newRow("purchases") << "TOTAL NILAI PEMBELIAN"
                               << "GRAFIK TOTAL NILAI PEMBELIAN"
                               << " (dalam ribuan)" << QColor(0, 0, 250) << 0.0;
    // A kind not in the list falls back to turnover, red, with day 1 at 20.0.
    QTest::newRow("no such kind: turnover") << "RUGI"
                                            << "GRAFIK OMZET PENJUALAN"
                                            << " (dalam ribuan)" << QColor(250, 0, 0) << 20.0;
}

void TestEeLaporanGrafik::jenisDipilih()
{
    QFETCH(QString, jenis);
    QFETCH(QString, nama);
    QFETCH(QString, akhir);
    QFETCH(QColor, warna);
    QFETCH(double, hari1);
    EeLaporanGrafik* page = buka();
    ketik(page, "TxtBulan", u"february"_s);
    ketik(page, "TxtTahun", u"2013"_s);
    ketik(page, "TxtJenis", jenis);
    QCOMPARE(page->findChild<QLabel*>(u"TxtHeader"_s)->text(), nama);
    // The title carries the month as typed, lower case included.
    QCOMPARE(page->chart()->title(), nama + u" february 2013"_s + akhir);
    // The box keeps the text as typed, blanks included.
    QCOMPARE(kotak(page, "TxtJenis")->currentText(), jenis);
    QCOMPARE(batang(page)->color(), warna);
    QCOMPARE(nilai(page).front(), hari1);
}

void TestEeLaporanGrafik::daftarTerbaca_data()
{
    QTest::addColumn<QByteArray>("nama");
    // The row chosen before the list opens, and the row the mouse is put on.
    QTest::addColumn<int>("dipilih");
    QTest::addColumn<int>("diBawahMouse");
    QTest::newRow("kind") << QByteArray("TxtJenis") << 1 << 0;
    QTest::newRow("month") << QByteArray("TxtBulan") << 1 << 2;
    QTest::newRow("year") << QByteArray("TxtTahun") << 3 << 2;
}

// The boxes' lists draw every entry readable: the one chosen as the list opens,
// and the one under the mouse, each marked in the colours every list of the
// program marks its chosen row with.
void TestEeLaporanGrafik::daftarTerbaca()
{
    QFETCH(QByteArray, nama);
    QFETCH(int, dipilih);
    QFETCH(int, diBawahMouse);
    EeLaporanGrafik* page = buka();
    QComboBox* box = kotak(page, nama.constData());
    box->setCurrentIndex(dipilih);
    // setCurrentIndex does not emit activated, so the signal is sent by hand to run the page's
    // handling of a user's choice.
    emit box->activated(dipilih);
    testing::periksaTandaDaftar(box, diBawahMouse, u"EeLaporanGrafik-"_s + QString::fromLatin1(nama));
}

void TestEeLaporanGrafik::salinKeClipboard_data()
{
    QTest::addColumn<bool>("gagal");
    QTest::newRow("copied") << false;
    QTest::newRow("the clipboard refuses: the message all the same") << true;
}

void TestEeLaporanGrafik::salinKeClipboard()
{
    QFETCH(bool, gagal);
    // The failure mode is set before the page opens, so the very first copy already meets it.
    m_clipboard->fail(gagal);
    EeLaporanGrafik* page = buka();
    page->findChild<QAbstractButton*>(u"CmdKopi"_s)->click();
    // Exactly one image is handed to the clipboard even when it refuses. The image has the size of
    // the Grafik1 widget.
    QCOMPARE(m_clipboard->images.size(), 1);
    QCOMPARE(m_clipboard->images.front().size(), page->findChild<QWidget*>(u"Grafik1"_s)->size());
    // The success message appears in both rows, refusal or not.
    QCOMPARE(m_s.boxes().shown.size(), 1);
    QCOMPARE(m_s.boxes().shown.front().text,
             u"Grafik berhasil dicopy ke clipboard, silakan di Paste ke software desain "
             u"grafis (Paint, Pothoshop dll)"_s);
    QCOMPARE(m_s.boxes().shown.front().icon, MessageBox::Information);
    QCOMPARE(m_s.boxes().shown.front().title, QString());
}

void TestEeLaporanGrafik::keluar()
{
    EeLaporanGrafik* page = buka();
    QWidget* k = page->findChild<QWidget*>(u"CmdKeluar"_s);
    // Offsets are twips integer-divided by 15, e.g. 1600 / 15 = 106 and 1000 / 15 = 66 pixels from
    // the right and bottom edges.
    QCOMPARE(k->pos(), QPoint(page->width() - 1600 / 15, page->height() - 1000 / 15));
    QCOMPARE(page->findChild<QWidget*>(u"Grafik1"_s)->size(),
             QSize(page->width() - 500 / 15, page->height() - 2700 / 15));
    page->findChild<QAbstractButton*>(u"CmdKeluar"_s)->click();
    // The page is removed with deferred deletion; flushing those events makes it gone before the
    // lookup below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!FrmUtama::instance()->halaman(u"EeLaporanGrafik"_s));
    // After closing, the main window's active page is FrmMuka.
    QCOMPARE(FrmUtama::instance()->mdiArea()->activeSubWindow()->widget()->objectName(), u"FrmMuka"_s);
}

QTEST_MAIN(TestEeLaporanGrafik)
#include "tst_eelaporangrafik.moc"
