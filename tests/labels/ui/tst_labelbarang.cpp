/*
 * Drives the barcode label windows through their widgets as a user would, once for each database
 * engine row, and checks the drawn pictures by scanning them back. It also checks what reaches the
 * recording clipboard, printer and message box doubles. init() installs fresh doubles and the
 * row's database, and cleanup() closes every window and then removes them in the reverse order.
 * Tests that need goods call buatTabelBarang() before opening a window, and the code list then
 * holds those rows. Single-label tests open AaBarangBarcode through bukaLabel(); sheet tests open
 * FrmBarcode2 through bukaLembar(), with or without a starting code.
 */
#include "core/Koneksi.h"
#include "core/Tabel.h"
#include "core/TabelMySQL.h"
#include "labels/ui/AaBarangBarcode.h"
#include "labels/ui/FrmBarcode2.h"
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
#include "support/RegisterDatabase.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using labels::ui::AaBarangBarcode;
using labels::ui::FrmBarcode2;
using labels::ui::KotakGambar;
using shell::ui::FrmUtama;

namespace {

// Returns the decoded text, or the scanner's error when there is one, so a failed comparison shows
// the reason instead of an empty string.
QString terbaca(const KotakGambar* g, int modul)
{
    const testing::Pindaian hasil = testing::pindai(g->permukaan().Image(), 0, modul);
    return hasil.galat.isEmpty() ? hasil.teks : hasil.galat;
}

// Twips as the windows keep them: whole pixels.
int snap(int twips)
{
    // Examples: snap(1000) is qRound(66.67) = 67 pixels, so 1005 twips; snap(1400) = 1395,
    // snap(950) = 945, and snap(150) and 1500 stay as they are.
    return qRound(twips / 15.0) * 15;
}

// The text the single-label window shows after a successful clipboard copy; kPesanCopyLembar is
// the sheet's, compared with its trailing blank.
const QString kPesanCopy = QStringLiteral(
    "Label barcode sudah dicopy ke clipboard, silakan paste ke software yang bisa diisi gambar dan mengatur tata "
    "letakknya agar pas dicetak di kertas label");
const QString kPesanCopyLembar = QStringLiteral("Label barcode berhasil di copy di clipboard ! ");

} // namespace

// The single label window and the label sheet, on both engines.
class TestLabelBarang : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // A global data function: every test below runs once for each engine row it adds, and init()
    // opens that row's database.
    void initTestCase_data() { testing::addEngineRows(); }
    void init();
    void cleanup();

    void labelTanpaTabelBarang();
    void labelKetikKode();
    void labelPilihKodeDariDaftar();
    void labelUkuranDaftarDanKetik();
    void labelUkuranTerlaluKecil();
    void labelCopyGagal();

    void lembarTanpaKode();
    void lembarKodeMenggambarLimaBelas();
    void lembarUkuran1500();
    void lembarCetak();
    void lembarCopy();
    void lembarDibukaDenganKode();
    void lembarCetakLewatKanvas();

private:
    void buatTabelBarang();
    AaBarangBarcode* bukaLabel();
    FrmBarcode2* bukaLembar(const QString& kode = QString());
    void aktifkan(QWidget* w);
    void aktifkanLagi(QWidget* w);
    template <typename T> T* anak(QWidget* w, const char* name) const
    {
        return w->findChild<T*>(QString::fromLatin1(name));
    }
    void ketik(QComboBox* combo, const QString& teks)
    {
        combo->setFocus();
        QTest::keyClicks(combo->lineEdit(), teks);
    }
    // A choice from the list, with the mouse, as a user makes it.
    void pilih(QComboBox* combo, const QString& teks);

    // Sandbox whose path the row's database is made under; cleanup() resets it last.
    std::unique_ptr<testing::SandboxEnvironment> m_env;
    std::unique_ptr<testing::RegisterDatabase> m_db;
    std::unique_ptr<testing::RecordingMessageBox> m_boxes;
    std::unique_ptr<testing::RecordingPrinter> m_printer;
    std::unique_ptr<testing::RecordingClipboard> m_clipboard;
    // Plain window that aktifkanLagi() activates before the window under test; made on first use.
    std::unique_ptr<QWidget> m_lain;
};

void TestLabelBarang::initTestCase()
{
    platform::installFontSubstitutes();
}

void TestLabelBarang::init()
{
    // A row skipped in init() has no cleanup(): its doubles go before the new ones install themselves.
    cleanup();
    m_env = std::make_unique<testing::SandboxEnvironment>();
    m_boxes = std::make_unique<testing::RecordingMessageBox>();
    m_printer = std::make_unique<testing::RecordingPrinter>();
    m_clipboard = std::make_unique<testing::RecordingClipboard>();
    // Pinned so the formatted prices compared below, such as Rp.12,500 with its comma, do not
    // depend on the machine's locale.
    platform::LocaleInfo::setCountryOverride(QStringLiteral("United States"));
    shell::ui::IsiVariabelGlobal();
    session::NamaUser().clear();
    m_db = testing::RegisterDatabase::forCurrentEngine(m_env->path(QString()));
    // An engine that is not ready skips the row here, before the program is pointed at this
    // database.
    SKIP_UNLESS_READY(*m_db);
    m_db->useForProgram();
}

void TestLabelBarang::cleanup()
{
    session::CegahTutupUtama() = 0;
    m_lain.reset();
    // Windows close while the database and the doubles still exist; the doubles then go in the
    // reverse order of init().
    testing::closeAllWindows();
    m_db.reset();
    m_clipboard.reset();
    m_printer.reset();
    m_boxes.reset();
    m_env.reset();
}

// As the server's script makes it and a shop filled it, or as an embedded file that holds it.
void TestLabelBarang::buatTabelBarang()
{
    db::Connection& c = *m_db->connection();
    // The server path runs the program's own table script and then adds the two columns the test
    // needs. The embedded path creates the table with NOCASE columns, so sbn-01 typed in small
    // letters finds SBN-01.
    if (m_db->engine() == db::Engine::Server) {
        core::kirimPerintah(m_db->connection(), core::perintahTabelMySQL());
        QVERIFY(c.execute(QStringLiteral("ALTER TABLE MASTERBARANG ADD COLUMN Nama VARCHAR(100), ADD COLUMN "
                                         "HargaJual DOUBLE"))
                    .ok());
    } else {
        QVERIFY(c.execute(QStringLiteral("CREATE TABLE MASTERBARANG (Kode TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, "
                                         "Nama TEXT COLLATE NOCASE, HargaJual REAL)"))
                    .ok());
    }
    const QString sql = QStringLiteral("INSERT INTO MASTERBARANG (Kode, Nama, HargaJual) VALUES (?, ?, ?)");
    // The name is stored with blanks at both ends and the window shows it trimmed, as SABUN MANDI.
    // The price is the text 12500, shown as Rp.12,500.
    QVERIFY(c.execute(sql, {"SBN-01", "  SABUN MANDI ", "12500"}).ok());
    QVERIFY(c.execute(sql, {"PENA", "PENA BIRU", "2500"}).ok());
}

void TestLabelBarang::aktifkan(QWidget* w)
{
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Another window of the program first, then this one again.
void TestLabelBarang::aktifkanLagi(QWidget* w)
{
    // Created once and reused for the rest of the test; cleanup() destroys it.
    if (!m_lain)
        m_lain = std::make_unique<QWidget>();
    aktifkan(m_lain.get());
    // Activating another window first makes w active anew, which is when a typed label size takes
    // effect.
    aktifkan(w);
}

AaBarangBarcode* TestLabelBarang::bukaLabel()
{
    FrmUtama::tampilkan();
    auto* w = new AaBarangBarcode;
    // Deleted on close, so closeAllWindows() in cleanup() frees it and no test deletes it itself.
    w->setAttribute(Qt::WA_DeleteOnClose);
    aktifkan(w);
    return w;
}

FrmBarcode2* TestLabelBarang::bukaLembar(const QString& kode)
{
    FrmBarcode2* w = FrmBarcode2::tampilkan(FrmUtama::tampilkan(), kode);
    // QVERIFY returns from the enclosing function on failure, which a function returning a pointer
    // cannot do, so it runs inside a lambda; w is returned either way.
    [&] { QVERIFY(QTest::qWaitForWindowActive(w)); }();
    return w;
}

void TestLabelBarang::pilih(QComboBox* combo, const QString& teks)
{
    // findText gives -1 for a missing entry, and the failure message then names the text looked
    // for.
    const int i = combo->findText(teks);
    QVERIFY2(i >= 0, qPrintable(teks));
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    const QModelIndex index = view->model()->index(i, 0);
    // The entry may lie below the popup's visible part, and its visualRect only falls inside the
    // viewport once it is scrolled into view.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    QCOMPARE(combo->currentText(), teks);
}

// No goods table: nothing to choose, an empty white picture, and a copy of it.
void TestLabelBarang::labelTanpaTabelBarang()
{
    AaBarangBarcode* w = bukaLabel();
    QCOMPARE(w->windowTitle(), QStringLiteral(" Cetak Barcode"));
    QCOMPARE(anak<QComboBox>(w, "TxtKode")->count(), 0);
    // The single window lists 16 sizes and starts at 1000.
    QCOMPARE(anak<QComboBox>(w, "TxtUkuran")->count(), 16);
    QCOMPARE(anak<QComboBox>(w, "TxtUkuran")->currentText(), QStringLiteral("1000"));
    QCOMPARE(anak<QLineEdit>(w, "TxtNama")->text(), QString());
    QCOMPARE(anak<QLineEdit>(w, "TxtHargaJual")->text(), QString());
    const labels::Permukaan& p = w->gambar()->permukaan();
    QCOMPARE(p.Width(), 120);
    QCOMPARE(p.Height(), snap(1000));
    QVERIFY(testing::semuaPutih(p.Image()));
    QCOMPARE(w->focusWidget(), anak<QComboBox>(w, "TxtKode"));

    anak<QAbstractButton>(w, "CmdClipboard")->click();
    QCOMPARE(m_clipboard->images.size(), 1);
    // 120 / 15 = 8 pixels wide and snap(1000) / 15 = 1005 / 15 = 67 pixels high: the surface in
    // pixels.
    QCOMPARE(m_clipboard->images.first().size(), QSize(8, 67));
    QVERIFY(testing::semuaPutih(m_clipboard->images.first()));
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown.first().text, kPesanCopy);
    QCOMPARE(m_boxes->shown.first().title, QString());
    QCOMPARE(m_boxes->shown.first().icon, platform::MessageBox::Information);
    QCOMPARE(m_boxes->shown.first().buttons, platform::MessageBox::Buttons(platform::MessageBox::Ok));

    // Typed by hand, the label is drawn from what is typed.
    ketik(anak<QComboBox>(w, "TxtKode"), QStringLiteral("x1"));
    // The typed x1 is read back in capitals between asterisks.
    QCOMPARE(terbaca(w->gambar(), 1), QStringLiteral("*X1*"));
}

// Each keystroke looks the code up again and draws the label once.
void TestLabelBarang::labelKetikKode()
{
    buatTabelBarang();
    AaBarangBarcode* w = bukaLabel();
    auto* kode = anak<QComboBox>(w, "TxtKode");
    QCOMPARE(kode->count(), 2);
    QSignalSpy gambar(w, &AaBarangBarcode::digambar);
    ketik(kode, QStringLiteral("sbn-01"));
    QCOMPARE(gambar.size(), 6);
    QCOMPARE(kode->currentText(), QStringLiteral("sbn-01"));
    // Found although typed in small letters; the name comes back trimmed and the price is
    // formatted with the pinned locale.
    QCOMPARE(anak<QLineEdit>(w, "TxtNama")->text(), QStringLiteral("SABUN MANDI"));
    QCOMPARE(anak<QLineEdit>(w, "TxtHargaJual")->text(), QStringLiteral("Rp.12,500"));
    QCOMPARE(terbaca(w->gambar(), 1), QStringLiteral("*SBN-01*"));
    QVERIFY(!testing::saveWindowPicture(w, QStringLiteral("AaBarangBarcode")).isEmpty());

    anak<QAbstractButton>(w, "CmdClipboard")->click();
    QCOMPARE(m_clipboard->images.size(), 1);
    QCOMPARE(m_clipboard->images.last(), w->gambar()->permukaan().Image());
    QCOMPARE(m_boxes->shown.last().text, kPesanCopy);

    // Editing the name redraws at once; a code no longer found empties both boxes.
    QTest::keyClicks(anak<QLineEdit>(w, "TxtNama"), QStringLiteral("!"));
    QCOMPARE(gambar.size(), 7);
    // The name edit above made the seventh drawing. Typing x gives sbn-01x, which no row has, so
    // the eighth drawing reads *SBN-01X* with both boxes empty.
    ketik(kode, QStringLiteral("x"));
    QCOMPARE(gambar.size(), 8);
    QCOMPARE(anak<QLineEdit>(w, "TxtNama")->text(), QString());
    QCOMPARE(anak<QLineEdit>(w, "TxtHargaJual")->text(), QString());
    QCOMPARE(terbaca(w->gambar(), 1), QStringLiteral("*SBN-01X*"));

    // Emptying the box keeps the last label.
    const QImage terakhir = w->gambar()->permukaan().Image();
    kode->lineEdit()->selectAll();
    QTest::keyClick(kode->lineEdit(), Qt::Key_Delete);
    QCOMPARE(gambar.size(), 8);
    QCOMPARE(w->gambar()->permukaan().Image(), terakhir);
}

void TestLabelBarang::labelPilihKodeDariDaftar()
{
    buatTabelBarang();
    AaBarangBarcode* w = bukaLabel();
    QSignalSpy gambar(w, &AaBarangBarcode::digambar);
    pilih(anak<QComboBox>(w, "TxtKode"), QStringLiteral("PENA"));
    // One choice gives one drawing, with the name and price of the PENA row.
    QCOMPARE(gambar.size(), 1);
    QCOMPARE(anak<QLineEdit>(w, "TxtNama")->text(), QStringLiteral("PENA BIRU"));
    QCOMPARE(anak<QLineEdit>(w, "TxtHargaJual")->text(), QStringLiteral("Rp.2,500"));
    QCOMPARE(terbaca(w->gambar(), 1), QStringLiteral("*PENA*"));
}

// A size from the list takes effect at once; a typed size waits for the next activation.
void TestLabelBarang::labelUkuranDaftarDanKetik()
{
    AaBarangBarcode* w = bukaLabel();
    ketik(anak<QComboBox>(w, "TxtKode"), QStringLiteral("A1"));
    auto* ukuran = anak<QComboBox>(w, "TxtUkuran");
    QSignalSpy gambar(w, &AaBarangBarcode::digambar);
    // The chosen 1400 redraws once at snap(1400) = 1395 twips; the result is read with modules of
    // 2 pixels.
    pilih(ukuran, QStringLiteral("1400"));
    QCOMPARE(gambar.size(), 1);
    QCOMPARE(w->gambar()->permukaan().Height(), snap(1400));
    QCOMPARE(terbaca(w->gambar(), 2), QStringLiteral("*A1*"));

    ukuran->lineEdit()->selectAll();
    // Typed over the selected 1400, so the box holds 950 alone. Its three keystrokes and the one
    // drawing above make the 4 counted below.
    ketik(ukuran, QStringLiteral("950"));
    QTest::keyClick(ukuran->lineEdit(), Qt::Key_Return);
    anak<QLineEdit>(w, "TxtNama")->setFocus(); // leaving the box chooses nothing
    QCOMPARE(gambar.size(), 4);                // one drawing a keystroke, at the height it had
    QCOMPARE(w->gambar()->permukaan().Height(), snap(1400));

    aktifkanLagi(w);
    // After reactivation the height is snap(950) = 945 twips.
    QCOMPARE(w->gambar()->permukaan().Height(), snap(950));
    QCOMPARE(terbaca(w->gambar(), 1), QStringLiteral("*A1*"));
}

// Below the 200 twips of the second line there is no room for bars: none are drawn.
void TestLabelBarang::labelUkuranTerlaluKecil()
{
    AaBarangBarcode* w = bukaLabel();
    auto* ukuran = anak<QComboBox>(w, "TxtUkuran");
    // Each round types a size, adds one A to the code so the label is drawn, and reactivates so
    // the size applies; the code grows to AAA.
    for (const char* teks : {"150", "ukuran", "-300"}) {
        ukuran->lineEdit()->selectAll();
        ketik(ukuran, QString::fromLatin1(teks));
        ketik(anak<QComboBox>(w, "TxtKode"), QStringLiteral("A"));
        aktifkanLagi(w);
    }
    // "-300" is refused: the height of "ukuran" (0) stays.
    QCOMPARE(w->gambar()->permukaan().Height(), 0);
    ukuran->lineEdit()->selectAll();
    ketik(ukuran, QStringLiteral("150"));
    aktifkanLagi(w);
    // 150 is taken although it is below 200 twips. The picture is snap(150) = 150 high and still
    // has a width.
    QCOMPARE(w->gambar()->permukaan().Height(), snap(150));
    QVERIFY(w->gambar()->permukaan().Image().width() > 0);
}

void TestLabelBarang::labelCopyGagal()
{
    // The clipboard double is told to fail before the window opens, so the first copy already
    // fails.
    m_clipboard->fail();
    AaBarangBarcode* w = bukaLabel();
    anak<QAbstractButton>(w, "CmdClipboard")->click();
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown.first().text, QStringLiteral("Label barcode gagal dicopy ke clipboard, silakan diulangi"));
    QCOMPARE(m_boxes->shown.first().icon, platform::MessageBox::Warning);
}

void TestLabelBarang::lembarTanpaKode()
{
    FrmBarcode2* w = bukaLembar();
    QCOMPARE(w->windowTitle(), QStringLiteral(" Cetak Barcode"));
    QVERIFY(FrmUtama::instance()->isEnabled());
    QVERIFY(!w->parentWidget()); // owned, not a child: a disabled main window leaves it usable
    // The sheet lists 14 sizes, where the single window lists 16.
    QCOMPARE(anak<QComboBox>(w, "TxtUkuran")->count(), 14);
    const int tinggi = snap(1000);
    // Label i sits in column i % 3, at 120 + 3200 * column twips: 3000 wide with 200 between. It
    // sits in row i / 3, at 120 + row * (1005 + 300).
    const int kiri[] = {120, 3320, 6520};
    for (int i = 0; i < FrmBarcode2::jumlahGambar; ++i) {
        KotakGambar* g = w->gambar(i);
        QCOMPARE(g->permukaan().Width(), 3000);
        QCOMPARE(g->permukaan().Height(), tinggi);
        QCOMPARE(g->Left(), double(kiri[i % 3]));
        QCOMPARE(g->Top(), 120.0 + (i / 3) * (tinggi + 300));
        QVERIFY(testing::semuaPutih(g->permukaan().Image()));
    }
    // Focus starts on the code box, named Text1 here and TxtKode in the single window.
    QCOMPARE(w->focusWidget(), anak<QComboBox>(w, "Text1"));
    // The frame takes the window's outer size, its border and title bar included, and keeps its place.
    QVERIFY(w->frameGeometry().size() != w->size());
    for (const QSize size : {QSize(700, 500), QSize(900, 640)}) {
        w->resize(size);
        // QTRY_COMPARE waits for the window system to apply the resize.
        QTRY_COMPARE(w->size(), size);
        QCOMPARE(anak<QWidget>(w, "FrameBarcode")->geometry(), QRect(QPoint(8, 64), w->frameGeometry().size()));
    }
}

void TestLabelBarang::lembarKodeMenggambarLimaBelas()
{
    buatTabelBarang();
    FrmBarcode2* w = bukaLembar();
    QSignalSpy gambar(w, &FrmBarcode2::digambar);
    ketik(anak<QComboBox>(w, "Text1"), QStringLiteral("pena"));
    // Four keystrokes in pena give four drawings, and each fills the whole sheet, as the loop
    // below shows.
    QCOMPARE(gambar.size(), 4);
    QCOMPARE(anak<QLineEdit>(w, "TxtNama")->text(), QStringLiteral("PENA BIRU"));
    QCOMPARE(anak<QLineEdit>(w, "TxtHargaJual")->text(), QStringLiteral("Rp.2,500"));
    const QImage pertama = w->gambar(0)->permukaan().Image();
    QCOMPARE(terbaca(w->gambar(0), 1), QStringLiteral("*PENA*"));
    const double lebar = w->gambar(0)->permukaan().Width();
    const double tinggi = w->gambar(0)->permukaan().Height();
    for (int i = 0; i < FrmBarcode2::jumlahGambar; ++i) {
        QCOMPARE(w->gambar(i)->permukaan().Image(), pertama);
        // The same grid as in lembarTanpaKode, computed here from the drawn width and height
        // instead of fixed numbers.
        QCOMPARE(w->gambar(i)->Left(), 120 + (i % 3) * (200 + lebar));
        QCOMPARE(w->gambar(i)->Top(), 120 + (i / 3) * (300 + tinggi));
    }
    QVERIFY(!testing::saveWindowPicture(w, QStringLiteral("FrmBarcode2")).isEmpty());

    // Blanks only draw nothing; the sheet keeps its labels.
    auto* kode = anak<QComboBox>(w, "Text1");
    kode->lineEdit()->selectAll();
    // Two blanks typed over the selected text leave the box holding blanks only.
    ketik(kode, QStringLiteral("  "));
    QCOMPARE(gambar.size(), 4);
    QCOMPARE(w->gambar(14)->permukaan().Image(), pertama);
}

void TestLabelBarang::lembarUkuran1500()
{
    FrmBarcode2* w = bukaLembar(QStringLiteral("A1"));
    QSignalSpy gambar(w, &FrmBarcode2::digambar);
    pilih(anak<QComboBox>(w, "TxtUkuran"), QStringLiteral("1500"));
    QCOMPARE(gambar.size(), 1);
    for (int i = 0; i < FrmBarcode2::jumlahGambar; ++i) {
        // 1500 is a whole 100 pixels, so snapping leaves it, and rows step by 1500 + 300 = 1800
        // twips.
        QCOMPARE(w->gambar(i)->permukaan().Height(), 1500);
        QCOMPARE(w->gambar(i)->Top(), 120.0 + (i / 3) * 1800);
    }
    // Inside the border: (1500 - 200) twips less 4 pixels is 82 pixels, a module of 2.
    QCOMPARE(terbaca(w->gambar(7), 2), QStringLiteral("*A1*"));
}

// One page of the sheet in its print layout: white, the frame in the corner, no buttons.
void TestLabelBarang::lembarCetak()
{
    FrmBarcode2* w = bukaLembar(QStringLiteral("A1"));
    // Taken before printing, because the print layout makes the window 33 pixels lower.
    const int tinggi = w->height();
    anak<QAbstractButton>(w, "CmdCetak")->click();
    QCOMPARE(m_printer->documents.size(), 1);
    QCOMPARE(testing::pdfPages(m_printer->documents.first()), 1);
    QVERIFY(m_boxes->shown.isEmpty());
    QVERIFY(anak<QAbstractButton>(w, "CmdCetak")->isHidden());
    QVERIFY(anak<QAbstractButton>(w, "CmdCopy")->isHidden());
    QCOMPARE(anak<QWidget>(w, "FrameBarcode")->pos(), QPoint(0, 0));
    QCOMPARE(w->height(), tinggi - 33);
    QCOMPARE(w->palette().color(QPalette::Window), QColor(255, 255, 255));
    QVERIFY(!testing::saveWindowPicture(w, QStringLiteral("FrmBarcode2-cetak")).isEmpty());

    // The first label, read back from the page: 120 twips in, inside its border.
    const int f = 3;
    // The page is rendered at three times 96 dpi, so each screen pixel becomes f = 3 page pixels.
    const QImage halaman = testing::pdfPageImage(m_printer->documents.first(), 1, 96 * f);
    // 3 * (24 + 8 + 2) = 102 page pixels from the edge. The scan ends at the label's ScaleWidth
    // times f beyond that.
    const int awal = f * (24 + 8 + 2);
    const int lebar = w->gambar(0)->permukaan().ScaleWidth();
    const testing::Pindaian hasil = testing::pindai(halaman, awal + f * 2, f, awal, awal + f * lebar, true);
    QVERIFY2(hasil.galat.isEmpty(), qPrintable(hasil.galat));
    QCOMPARE(hasil.teks, QStringLiteral("*A1*"));

    // The layout stays until the window closes; opened again it is as designed.
    w->close();
    // The closed sheet is deleted later. Delivering the deferred deletes now lets bukaLembar() get
    // a new sheet, since tampilkan hands back a sheet that is still open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = bukaLembar();
    QVERIFY(!anak<QAbstractButton>(w, "CmdCetak")->isHidden());
    QCOMPARE(anak<QWidget>(w, "FrameBarcode")->pos(), QPoint(8, 64));
}

void TestLabelBarang::lembarCopy()
{
    FrmBarcode2* w = bukaLembar(QStringLiteral("A1"));
    anak<QAbstractButton>(w, "CmdCopy")->click();
    QCOMPARE(m_clipboard->images.size(), 1);
    // The sheet copies a single label, the first picture, not the whole sheet.
    QCOMPARE(m_clipboard->images.first(), w->gambar(0)->permukaan().Image());
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown.first().text, kPesanCopyLembar);
    QCOMPARE(m_boxes->shown.first().title, QString());
    QCOMPARE(m_boxes->shown.first().icon, platform::MessageBox::Information);
    QVERIFY(anak<QAbstractButton>(w, "CmdCopy")->isHidden());

    m_clipboard->fail();
    // The copy button is hidden after the first copy, so the second copy calls its handler
    // directly.
    w->CmdCopy_Click();
    QCOMPARE(m_boxes->shown.last().text, QStringLiteral("Label barcode gagal dicopy ke clipboard, silakan diulangi"));
}

// The opener puts the code in first: the sheet opens with its labels drawn.
void TestLabelBarang::lembarDibukaDenganKode()
{
    buatTabelBarang();
    FrmBarcode2* w = bukaLembar(QStringLiteral("SBN-01"));
    QCOMPARE(anak<QLineEdit>(w, "TxtNama")->text(), QStringLiteral("SABUN MANDI"));
    QCOMPARE(terbaca(w->gambar(14), 1), QStringLiteral("*SBN-01*"));
    QCOMPARE(FrmBarcode2::tampilkan(FrmUtama::instance()), w); // one sheet at a time
}

void TestLabelBarang::lembarCetakLewatKanvas()
{
    FrmBarcode2* w = bukaLembar(QStringLiteral("A1"));
    // The print canvas has the window's outer size, border and title bar included.
    const QImage kanvas = w->kanvasCetak();
    QCOMPARE(kanvas.size(), w->frameGeometry().size());
    w->CetakLabelBarcode();
    QCOMPARE(m_printer->documents.size(), 1);
    QCOMPARE(testing::pdfPages(m_printer->documents.first()), 1);
}

// QTEST_MAIN builds the full application object the windows need.
QTEST_MAIN(TestLabelBarang)
#include "tst_labelbarang.moc"
