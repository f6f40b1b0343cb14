/*
 * Opens the barcode page inside the main window and drives it as a user would. Typing into Text1
 * redraws six KotakGambar pictures of growing heights, print buttons send one picture to the
 * recording printer, and the copy and exit commands act on the clipboard and the window list. init
 * installs sandbox, message-box and printer doubles before each test. cleanup closes every window
 * and drops the doubles in reverse order, so no test sees another's windows, documents or boxes.
 * Barcodes are checked by decoding their pixels with pindai.
 */
#include "core/Koneksi.h"
#include "labels/Kode39.h"
#include "labels/ui/FrmBarcode.h"
#include "labels/ui/KotakGambar.h"
#include "platform/LocaleInfo.h"
#include "platform/ui/Fonts.h"
#include "session/Sesi.h"
#include "shell/ui/FrmUtama.h"
#include "shell/ui/Mulai.h"
#include "support/Artifacts.h"
#include "support/Doubles.h"
#include "support/GuiDoubles.h"
#include "support/PindaiBarcode.h"
#include "support/PrintDoubles.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using labels::ui::FrmBarcode;
using labels::ui::KotakGambar;
using shell::ui::FrmUtama;

class TestFrmBarcode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void bukaKosong();
    void ketikMenggambarEnamUkuran();
    void cetakSatuHalaman_data();
    void cetakSatuHalaman();
    void tanpaPrinter();
    void copyKeClipboard();
    void keluar();

private:
    FrmBarcode* buka();
    // Types key by key, so the page sees one change per character, as it would from a user.
    void ketik(FrmBarcode* page, const QString& teks)
    {
        auto* text1 = page->findChild<QLineEdit*>(QStringLiteral("Text1"));
        text1->setFocus();
        QTest::keyClicks(text1, teks);
    }
    void klik(QWidget* w, const QString& name)
    {
        auto* b = w->findChild<QAbstractButton*>(name);
        // If the page has no such button, the test fails with the button's name instead of
        // dereferencing null.
        QVERIFY2(b, qPrintable(name));
        b->click();
    }

    std::unique_ptr<testing::SandboxEnvironment> m_env;
    std::unique_ptr<testing::RecordingMessageBox> m_boxes;
    std::unique_ptr<testing::RecordingPrinter> m_printer;
};

void TestFrmBarcode::initTestCase()
{
    platform::installFontSubstitutes();
}

void TestFrmBarcode::init()
{
    m_env = std::make_unique<testing::SandboxEnvironment>();
    m_boxes = std::make_unique<testing::RecordingMessageBox>();
    m_printer = std::make_unique<testing::RecordingPrinter>();
    platform::LocaleInfo::setCountryOverride(QStringLiteral("United States"));
    shell::ui::IsiVariabelGlobal();
    session::NamaUser().clear();
}

void TestFrmBarcode::cleanup()
{
    session::CegahTutupUtama() = 0;
    testing::closeAllWindows();
    // Puts back a connection that is not open, so the next test starts without a database.
    core::KoneksiDatabase() = db::notOpenConnection();
    m_printer.reset();
    m_boxes.reset();
    m_env.reset();
}

// A page of the main window, as the back office opens it.
FrmBarcode* TestFrmBarcode::buka()
{
    return FrmUtama::tampilkan()->tampilkanHalaman<FrmBarcode>();
}

void TestFrmBarcode::bukaKosong()
{
    FrmBarcode* page = buka();
    QVERIFY(page);
    QCOMPARE(page->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QString());
    // These are the pixel heights of the six pictures; all start 200 pixels wide and blank.
    const int tinggi[] = {33, 40, 47, 57, 60, 67};
    for (int i = 0; i < FrmBarcode::jumlahGambar; ++i) {
        KotakGambar* g = page->gambar(i);
        QCOMPARE(g->height(), tinggi[i]);
        QCOMPARE(g->width(), 200);
        QVERIFY(testing::semuaPutih(g->permukaan().Image()));
    }
    QVERIFY(m_boxes->shown.isEmpty());
}

// Every change redraws the six; the box keeps what was typed, the bars show capitals.
void TestFrmBarcode::ketikMenggambarEnamUkuran()
{
    FrmBarcode* page = buka();
    ketik(page, QStringLiteral("brg-12"));
    QCOMPARE(page->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("brg-12"));
    // Modules come from lebarModul of each height: 57 / 40 is 1.425 and stays 1, while 60 and 67
    // give 2. "BRG-12" with start and stop is 8 characters, so 106 modules.
    const int modul[] = {1, 1, 1, 1, 2, 2};
    for (int i = 0; i < FrmBarcode::jumlahGambar; ++i) {
        const QImage gambar = page->gambar(i)->permukaan().Image();
        QCOMPARE(gambar.width(), (13 * 8 + 2) * modul[i]);
        QCOMPARE(page->gambar(i)->width(), gambar.width());
        const testing::Pindaian hasil = testing::pindai(gambar, 0, modul[i]);
        QVERIFY2(hasil.galat.isEmpty(), qPrintable(hasil.galat));
        QCOMPARE(hasil.teks, QStringLiteral("*BRG-12*"));
    }
    // Saves a picture of the main window as an artifact; only the save's success is checked.
    QVERIFY(!testing::saveWindowPicture(FrmUtama::instance(), QStringLiteral("FrmBarcode")).isEmpty());

    // Erased again: six blank pictures, each as wide as its last barcode, that of "b".
    auto* text1 = page->findChild<QLineEdit*>(QStringLiteral("Text1"));
    // Six backspaces each cause a redraw. The last non-empty one is "b", so the width stays at 13
    // × 3 + 2 = 41 modules while the empty code only clears.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(text1, Qt::Key_Backspace);
    for (int i = 0; i < FrmBarcode::jumlahGambar; ++i) {
        QVERIFY(testing::semuaPutih(page->gambar(i)->permukaan().Image()));
        QCOMPARE(page->gambar(i)->width(), (13 * 3 + 2) * modul[i]);
    }
}

void TestFrmBarcode::cetakSatuHalaman_data()
{
    QTest::addColumn<QString>("kode");
    QTest::addColumn<int>("gambar");
    QTest::addColumn<int>("modul");
    QTest::addColumn<bool>("utuh");
    QTest::newRow("the smallest, whole") << "BRG-12" << 0 << 1 << true;
    // 9495 twips at 15 per pixel is the 633-pixel cut. At 2 modules, 22 characters take (13 × 24 +
    // 2) × 2 = 628 pixels and fit, while 23 take 654 and lose their stop character.
    QTest::newRow("22 characters on the largest: 628 pixels, whole") << "ABCDEFGHIJKLMNOPQRSTUV" << 5 << 2 << true;
    QTest::newRow("23 characters on the largest: cut at 633 pixels") << "ABCDEFGHIJKLMNOPQRSTUVW" << 5 << 2 << false;
}

// One click, one page: the picture at 120, 240 twips on the white canvas, cut at 9495 x 1935 twips.
void TestFrmBarcode::cetakSatuHalaman()
{
    QFETCH(QString, kode);
    QFETCH(int, gambar);
    QFETCH(int, modul);
    QFETCH(bool, utuh);
    FrmBarcode* page = buka();
    ketik(page, kode);
    // The first picture's button is CmdCetak; the others are CmdCetak2 to CmdCetak6.
    klik(page, gambar == 0 ? QStringLiteral("CmdCetak") : QStringLiteral("CmdCetak%1").arg(gambar + 1));
    QCOMPARE(m_printer->documents.size(), 1);
    QCOMPARE(testing::pdfPages(m_printer->documents.first()), 1);
    QVERIFY(m_boxes->shown.isEmpty());

    // Read back at three times the screen's resolution, so that the printer's rounding stays within a module.
    const int f = 3;
    // Renders page 1 at 288 dots per inch.
    const QImage halaman = testing::pdfPageImage(m_printer->documents.first(), 1, 96 * f);
    QVERIFY(!halaman.isNull());
    // The printable area starts 24 pixels in; the canvas puts the picture 8 and 16 pixels further.
    const int kiri = f * (24 + 8), atas = f * (24 + 16), potong = 633;
    const QImage asli = page->gambar(gambar)->permukaan().Image();
    QCOMPARE(asli.width(), (13 * (kode.size() + 2) + 2) * modul);
    auto hitam = [](const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    bool adaDiLuar = false;
    // Confirms the case itself: the picture has black beyond the cut exactly when it is not meant
    // to be whole.
    for (int x = potong + 2; x < asli.width(); ++x)
        adaDiLuar = adaDiLuar || hitam(asli, x, 2);
    QCOMPARE(adaDiLuar, !utuh);
    // Nothing right of the cut (a pixel of the printer's rounding aside).
    for (int y = atas; y < atas + f * asli.height(); ++y) {
        // Columns start one pixel past the cut, scaled by f, and run to the page edge.
        for (int x = kiri + f * (potong + 1); x < halaman.width(); ++x)
            QVERIFY2(!hitam(halaman, x, y), qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
    }
    const testing::Pindaian hasil =
        testing::pindai(halaman, atas + f * 2, f * modul, kiri, kiri + f * qMin(asli.width(), potong), true);
    if (utuh) {
        QVERIFY2(hasil.galat.isEmpty(), qPrintable(hasil.galat));
        QCOMPARE(hasil.teks, QLatin1Char('*') + kode + QLatin1Char('*'));
    } else {
        QVERIFY(!hasil.galat.isEmpty()); // the stop character is cut
    }
}

// The printer service says there is none; the page neither prints nor claims it did.
void TestFrmBarcode::tanpaPrinter()
{
    m_printer->refuse();
    FrmBarcode* page = buka();
    ketik(page, QStringLiteral("A1"));
    klik(page, QStringLiteral("CmdCetak3"));
    // The double records one entry in names and no document, and no box reports either outcome.
    QCOMPARE(m_printer->names.size(), 1);
    QVERIFY(m_printer->documents.isEmpty());
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestFrmBarcode::copyKeClipboard()
{
    testing::RecordingClipboard clipboard;
    FrmBarcode* page = buka();
    ketik(page, QStringLiteral("A1"));
    page->CopyKeClipboard();
    QCOMPARE(clipboard.images.size(), 1);
    // The clipboard receives one image, equal to the first picture's image.
    QCOMPARE(clipboard.images.first(), page->gambar(0)->permukaan().Image());
}

void TestFrmBarcode::keluar()
{
    FrmBarcode* page = buka();
    klik(page, QStringLiteral("CmdKeluar"));
    // The page is removed by deferred deletion, so posted deletes are flushed before looking it
    // up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!FrmUtama::instance()->halaman(QStringLiteral("FrmBarcode")));
    QMdiSubWindow* aktif = FrmUtama::instance()->mdiArea()->activeSubWindow();
    QVERIFY(aktif && aktif->widget());
    // With the page gone, the active subwindow holds FrmMuka.
    QCOMPARE(aktif->widget()->objectName(), QStringLiteral("FrmMuka"));
}

QTEST_MAIN(TestFrmBarcode)
#include "tst_frmbarcode.moc"
