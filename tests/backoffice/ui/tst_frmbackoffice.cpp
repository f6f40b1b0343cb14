/*
 * Tests the FrmBackOffice page. It covers the layout and link colours, the pointer highlighting
 * and the links that do nothing. It also covers the pages and windows the buttons open, the
 * wallpaper change, the database backup, and the spreadsheet exports with the cursor during them.
 * init starts a session on a database file in a folder with a blank in its name, installs a
 * scripted file dialog and a document opener that records what it is given, writes a 64x48 JPG
 * wallpaper into the program folder and points spreadsheet output at an export folder. cleanup
 * undoes the date source and output folder, then drops the doubles before stopping the session.
 * Helpers make encoded images, read and write files, and switch the working folder for a scope.
 */
#include "backoffice/ui/FrmBackOffice.h"
#include "core/Koneksi.h"
#include "core/Konstanta.h"
#include "platform/db/EmbeddedDatabase.h"
#include "platform/RegularFile.h"
#include "platform/SpreadsheetWriter.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/LinkLabel.h"
#include "platform/ui/Twips.h"
#include "session/Sesi.h"
#include "settings/CadanganDatabase.h"
#include "shell/ui/FrmUtama.h"
#include "shell/ui/Mulai.h"
#include "support/Artifacts.h"
#include "support/CursorNoting.h"
#include "support/DocumentDoubles.h"
#include "support/Doubles.h"
#include "support/GuiDoubles.h"
#include "support/NonRegularFiles.h"
#include "support/WindowSession.h"
#include "support/XlsxParts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;
using backoffice::ui::FrmBackOffice;
using shell::ui::FrmUtama;

namespace {

// The two colours a link may have: blue at rest, red under the pointer.
const QColor kBiru(0, 0, 255);
const QColor kMerah(255, 0, 0);

// A file that cannot be opened reads as an empty array, so a missing file compares equal to
// QByteArray().
QByteArray isiFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A solid colour image encoded in the given format; the tests also cut its bytes short to make an
// unreadable picture.
QByteArray gambar(const QColor& colour, const QSize& size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A failed QVERIFY here returns from this helper only; the calling test goes on.
void tulis(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The working folder for as long as it lives.
struct FolderKerja
{
    // Tests declare this after their QTemporaryDir, so it is destroyed first and restores the old
    // folder before the temporary one is removed.
    explicit FolderKerja(const QString& folder) : awal(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~FolderKerja() { QDir::setCurrent(awal); }
    QString awal;
};

} // namespace

class TestFrmBackOffice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tampilan();
    void sorotanLink();
    void linkTanpaTindakan();
    void tombolJendelaLabel();
    void imporDataBarang();
    void gantiWallpaper_data();
    void gantiWallpaper();
    void wallpaperBukanFileBiasa_data() { testing::addNonRegularFileRows(); }
    void wallpaperBukanFileBiasa();
    void wallpaperKeFolderTerkunci();
    void wallpaperTujuanBukanFile_data() { testing::addNonFileDestinationRows(); }
    void wallpaperTujuanBukanFile();
    void cadangan();
    void cadanganSatuSalinanGagal_data();
    void cadanganSatuSalinanGagal();
    void cadanganDibatalkanAtauServer();
    void ekspor();
    void kursorEkspor_data();
    void kursorEkspor();
    void keluarDanBukaLagi();

private:
    // The page is opened through the main window's button handler; the result is null if no
    // FrmBackOffice page was made.
    FrmBackOffice* buka()
    {
        FrmUtama* utama = FrmUtama::tampilkan();
        [&] { QVERIFY(QTest::qWaitForWindowActive(utama)); }();
        utama->ButtonClick(u"backoffice"_s, QString());
        return qobject_cast<FrmBackOffice*>(utama->halaman(u"FrmBackOffice"_s));
    }
    // Lists the red links by name. A link neither red nor blue is listed with a trailing "?", so
    // an unexpected colour also fails the comparisons.
    static QStringList merah(QWidget* page)
    {
        QStringList out;
        for (auto* l : page->findChildren<platform::LinkLabel*>()) {
            if (l->textColor() == kMerah)
                out << l->objectName();
            else if (l->textColor() != kBiru)
                out << l->objectName() + u"?"_s;
        }
        return out;
    }
    // The pointer moved over a place of a widget, as the window system reports it to the widget's window.
    static void gerak(QWidget* w, QPoint pos = QPoint(-1, -1))
    {
        // Negative coordinates, the default, stand for the widget's centre; mapTo turns the place
        // into window coordinates.
        QTest::mouseMove(w->window()->windowHandle(), w->mapTo(w->window(), pos.x() < 0 ? w->rect().center() : pos));
    }
    static void klik(QWidget* page, const char* name)
    {
        QWidget* w = page->findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY2(w, name);
        // Buttons are clicked through click(), other widgets by a left mouse click at their
        // centre.
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->click();
        else
            QTest::mouseClick(w, Qt::LeftButton);
    }

    testing::WindowSession m_s;
    // Answers open and save requests from its queue and records each request; with nothing queued
    // a request is answered as cancelled.
    std::unique_ptr<testing::ScriptedFileDialog> m_dialog;
    std::unique_ptr<testing::RecordingDocumentOpener> m_opener;
    // The database file the session started on; backups are compared with it.
    QString m_path;
};

void TestFrmBackOffice::initTestCase()
{
    platform::installFontSubstitutes();
    QVERIFY(m_s.makeTemplate());
}

void TestFrmBackOffice::init()
{
    // start returns the database file's path, or an empty string on failure.
    m_path = m_s.start(u"data toko"_s, u"Data Toko.mdb"_s);
    QVERIFY(!m_path.isEmpty());
    m_dialog = std::make_unique<testing::ScriptedFileDialog>();
    m_opener = std::make_unique<testing::RecordingDocumentOpener>();
    // A 64x48 picture, so later checks can tell an untouched wallpaper by its size.
    tulis(m_s.env().programFolder() + u"/wallpaper.jpg"_s, gambar(Qt::darkGreen, QSize(64, 48), "JPG"));
    platform::SpreadsheetWriter::setOutputFolder(m_s.env().path(u"ekspor"_s));
}

void TestFrmBackOffice::cleanup()
{
    // Clears the date source set by the backup tests so later tests see no fixed date.
    settings::setSumberTanggal({});
    platform::SpreadsheetWriter::setOutputFolder(QString());
    m_opener.reset();
    m_dialog.reset();
    m_s.stop();
}

void TestFrmBackOffice::tampilan()
{
    FrmBackOffice* page = buka();
    QVERIFY(page);
    QCOMPARE(testing::halamanAktif(), u"FrmBackOffice"_s);
    QCOMPARE(page->findChild<QLabel*>(u"Label7"_s)->text(), u"BACK OFFICE"_s);
    const QStringList impor{u"Import Data Barang"_s, u"Import Data Suplier"_s, u"Import Data Pelanggan"_s,
                            u"Import Data Sales"_s,  u"Import Data Dokter"_s,  u"Import Data Etiket"_s};
    // Object names in the same order as the texts above; A6 comes before A4 on screen.
    const QStringList namaImpor{u"A1"_s, u"A2"_s, u"A3"_s, u"A6"_s, u"A4"_s, u"A5"_s};
    QWidget* frame1 = page->findChild<QWidget*>(u"Frame1"_s);
    for (int i = 0; i < impor.size(); ++i) {
        auto* l = frame1->findChild<platform::LinkLabel*>(namaImpor.at(i));
        QCOMPARE(l->text(), impor.at(i));
        QCOMPARE(l->textColor(), kBiru);
        QCOMPARE(l->cursor().shape(), Qt::PointingHandCursor);
    }
    // The import panel shows four links whole, the top edge of A4 and nothing of A5.
    QVERIFY(frame1->findChild<QWidget*>(u"A6"_s)->geometry().bottom() < frame1->height());
    // A4 starts inside the frame's height while A5 starts at or below it.
    QVERIFY(frame1->findChild<QWidget*>(u"A4"_s)->y() < frame1->height());
    QVERIFY(frame1->findChild<QWidget*>(u"A5"_s)->y() >= frame1->height());
    const QStringList ekspor{u"Eksport Data BARANG"_s,           u"Eksport Data SUPLIER"_s,
                             u"Eksport Data PELANGGAN"_s,        u"Eksport Data Pembelian Global"_s,
                             u"Eksport Data Pembelian Detail"_s, u"Eksport Data Penjualan Global"_s,
                             u"Eksport Data Penjualan Detail"_s, u"Eksport Data Kas"_s,
                             u"Eksport Data Hutang"_s,           u"Eksport Data Piutang"_s};
    QWidget* frame2 = page->findChild<QWidget*>(u"Frame2"_s);
    QStringList shown;
    QList<platform::LinkLabel*> links = frame2->findChildren<platform::LinkLabel*>();
    // findChildren gives no screen order, so the links are sorted top to bottom before their texts
    // are compared.
    std::sort(links.begin(), links.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    for (auto* l : links) {
        shown << l->text();
        QVERIFY(l->geometry().bottom() < frame2->height());
    }
    QCOMPARE(shown, ekspor);
    for (const char* b : {"CmdBarcode", "CmdBarcode2", "CmdKodeOtomatis", "CmdWallpaper", "CmdKeluar"})
        QVERIFY2(page->findChild<QWidget*>(QString::fromLatin1(b))->isVisible(), b);
    // The backup and stock buttons exist but are hidden on this page.
    for (const char* b : {"CmdBackUpDatabase", "CmdStokOpname"})
        QVERIFY2(page->findChild<QWidget*>(QString::fromLatin1(b))->isHidden(), b);
    QCOMPARE(page->findChild<QAbstractButton*>(u"CmdBarcode"_s)->text(), u"PEMBUATAN BARCODE (Many)"_s);
    // The ampersand stays in the text as a mnemonic marker.
    QCOMPARE(page->findChild<QAbstractButton*>(u"CmdWallpaper"_s)->text(), u"Ubah &Walpaper"_s);
    QWidget* keluar = page->findChild<QWidget*>(u"CmdKeluar"_s);
    // 1600 and 1000 twips integer-divided by 15 give 106 and 66 pixels from the right and bottom
    // edges.
    QCOMPARE(keluar->pos(), QPoint(page->width() - 1600 / 15, page->height() - 1000 / 15));
    QVERIFY(m_s.boxes().shown.isEmpty());
    // The pointer rests on a link so the saved picture shows one link in red.
    gerak(frame2->findChild<QWidget*>(u"A18"_s));
    testing::saveWindowPicture(page, u"FrmBackOffice"_s);
}

void TestFrmBackOffice::sorotanLink()
{
    FrmBackOffice* page = buka();
    QWidget* frame1 = page->findChild<QWidget*>(u"Frame1"_s);
    QWidget* frame2 = page->findChild<QWidget*>(u"Frame2"_s);
    gerak(frame2->findChild<QWidget*>(u"A11"_s));
    // Moving from one link to another leaves only the new one red.
    QCOMPARE(merah(page), QStringList{u"A11"_s});
    gerak(frame1->findChild<QWidget*>(u"A2"_s));
    QCOMPARE(merah(page), QStringList{u"A2"_s});
    // The panel, its title, its header picture and the buttons leave the red link red.
    gerak(frame1, QPoint(5, frame1->height() / 2)); // left of the links
    gerak(frame1->findChild<QWidget*>(u"Label2"_s));
    gerak(frame2->findChild<QWidget*>(u"Header"_s), QPoint(frame2->width() - 5, 5));
    gerak(page->findChild<QWidget*>(u"CmdBarcode"_s));
    gerak(page->findChild<QWidget*>(u"Label7"_s));
    QCOMPARE(merah(page), QStringList{u"A2"_s});
    // The page's own surface turns it blue.
    gerak(page, QPoint(page->width() / 2, page->height() - 10));
    // The move to the page itself comes after all the other moves, so only the surface is tested
    // for turning the red link blue.
    QCOMPARE(merah(page), QStringList{});
    gerak(frame2->findChild<QWidget*>(u"A20"_s));
    QCOMPARE(merah(page), QStringList{u"A20"_s});
    // BiruSemuaTombol turns every link blue whatever the pointer does.
    page->BiruSemuaTombol();
    QCOMPARE(merah(page), QStringList{});
}

void TestFrmBackOffice::linkTanpaTindakan()
{
    FrmBackOffice* page = buka();
    // The other import links and the stock button open nothing, ask nothing and show nothing.
    for (const char* link : {"A2", "A3", "A6", "A4", "A5"}) {
        klik(page, link);
        QCOMPARE(testing::halamanAktif(), u"FrmBackOffice"_s);
    }
    klik(page, "CmdStokOpname");
    QCOMPARE(testing::halamanAktif(), u"FrmBackOffice"_s);
    QVERIFY(m_s.boxes().shown.isEmpty());
    QVERIFY(m_opener->opened.isEmpty());
    QVERIFY(m_dialog->requests.isEmpty());
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Only the main window is visible afterwards.
    QCOMPARE(std::count_if(windows.begin(), windows.end(), [](QWidget* w) { return w->isVisible(); }), 1);
}

void TestFrmBackOffice::tombolJendelaLabel()
{
    FrmBackOffice* page = buka();
    FrmUtama* utama = FrmUtama::instance();
    // The label sheet: a window of its own in front of the main window, which stays usable.
    klik(page, "CmdBarcode");
    QWidget* lembar = testing::visibleWindow(u"FrmBarcode2"_s);
    QVERIFY(lembar);
    QVERIFY(lembar->isWindow());
    // The sheet's window belongs to the main window's window, which keeps it in front.
    QCOMPARE(lembar->windowHandle()->transientParent(), utama->windowHandle());
    QVERIFY(utama->isEnabled());
    // A second click brings back the same sheet; only one visible FrmBarcode2 window exists.
    klik(page, "CmdBarcode");
    const QWidgetList windows = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(windows.begin(), windows.end(),
                           [](QWidget* w) { return w->isVisible() && w->objectName() == u"FrmBarcode2"_s; }),
             1);

    // The barcode page and the code generator: pages of the main window, loaded once, shown at their
    // design size of 13605 x 9300 twips in the work area's corner while the other pages stay maximised.
    utama->showNormal();
    // A normal, sized window makes the work area wider than the 907 pixel page, which is checked
    // below.
    utama->resize(1366, 740);
    QTRY_COMPARE(utama->size(), QSize(1366, 740));
    for (const auto& [tombol, nama] :
         {std::pair{"CmdBarcode2", u"FrmBarcode"_s}, {"CmdKodeOtomatis", u"FrmKodeOtomatis"_s}}) {
        klik(page, tombol);
        QCOMPARE(testing::halamanAktif(), nama);
        QWidget* halaman = utama->halaman(nama);
        QMdiSubWindow* sub = utama->mdiArea()->activeSubWindow();
        QVERIFY(!sub->isMaximized());
        // The design size in pixels: 13605 / 15 = 907 and 9300 / 15 = 620.
        QCOMPARE(halaman->size(), QSize(907, 620));
        QCOMPARE(sub->geometry(), QRect(0, 0, 907, 620));
        QCOMPARE(halaman->findChild<QWidget*>(u"CmdKeluar"_s)->pos(),
                 QPoint(907 - platform::tw(1600), 620 - platform::tw(1000)));
        QVERIFY(utama->mdiArea()->viewport()->width() > 907);
        testing::saveWindowPicture(utama, u"FrmUtama-"_s + nama);
        utama->tampilkanHalaman<FrmBackOffice>();
        // Returning to the back office page shows it maximised again.
        QVERIFY(qobject_cast<QMdiSubWindow*>(page->parentWidget())->isMaximized());
        // The second click brings the loaded page forward; the count below proves no second copy
        // was made.
        klik(page, tombol);
        QCOMPARE(testing::halamanAktif(), nama);
        const auto subs = utama->mdiArea()->subWindowList();
        QCOMPARE(std::count_if(subs.begin(), subs.end(),
                               [&](QMdiSubWindow* s) { return s->widget() && s->widget()->objectName() == nama; }),
                 1);
        utama->tampilkanHalaman<FrmBackOffice>();
    }
}

void TestFrmBackOffice::imporDataBarang()
{
    FrmBackOffice* page = buka();
    FrmUtama* utama = FrmUtama::instance();
    klik(page->findChild<QWidget*>(u"Frame1"_s), "A1");
    QCOMPARE(testing::halamanAktif(), u"FfImport1"_s);
    // The import page's title is checked exactly as it stands.
    QCOMPARE(utama->halaman(u"FfImport1"_s)->findChild<QLabel*>(u"TxtJudul"_s)->text(), u"IMPORT DATA SISWA"_s);
    // A second click only brings it to the front again.
    utama->tampilkanHalaman<FrmBackOffice>();
    klik(page->findChild<QWidget*>(u"Frame1"_s), "A1");
    QCOMPARE(testing::halamanAktif(), u"FfImport1"_s);
    const auto subs = utama->mdiArea()->subWindowList();
    QCOMPARE(std::count_if(subs.begin(), subs.end(),
                           [](QMdiSubWindow* s) { return s->widget() && s->widget()->objectName() == u"FfImport1"_s; }),
             1);
}

void TestFrmBackOffice::gantiWallpaper_data()
{
    // An empty choice queues no answer, so the dialog reports a cancel.
    QTest::addColumn<QString>("pilihan"); // "": cancelled
    QTest::addColumn<QByteArray>("isi");
    QTest::addColumn<bool>("diganti");
    QTest::newRow("cancelled") << "" << QByteArray() << false;
    QTest::newRow("a text file named .jpg") << "catatan.jpg" << QByteArray("bukan gambar\n") << false;
    QTest::newRow("a truncated picture") << "rusak.jpg" << gambar(Qt::red, QSize(200, 100), "JPG").left(40) << false;
    // A chosen path with no content written leaves no file behind it.
    QTest::newRow("a missing file") << "hilang.jpg" << QByteArray() << false;
    QTest::newRow("a picture") << "pantai biru.jpg" << gambar(Qt::blue, QSize(200, 100), "JPG") << true;
    QTest::newRow("a picture of another kind") << "lain.jpg" << gambar(Qt::yellow, QSize(120, 90), "PNG") << true;
}

void TestFrmBackOffice::gantiWallpaper()
{
    QFETCH(QString, pilihan);
    QFETCH(QByteArray, isi);
    QFETCH(bool, diganti);
    const QString wallpaper = m_s.env().programFolder() + u"/wallpaper.jpg"_s;
    const QByteArray lama = isiFile(wallpaper);
    if (!pilihan.isEmpty()) {
        const QString path = m_s.env().path(pilihan);
        // Empty content means the chosen file is never written.
        if (!isi.isEmpty())
            tulis(path, isi);
        m_dialog->queue(path);
    }
    FrmBackOffice* page = buka();
    klik(page, "CmdWallpaper");
    QCOMPARE(m_dialog->requests.size(), 1);
    QCOMPARE(m_dialog->requests.front().filter, u"File Gambar JPG (*.jpg)"_s);
    QVERIFY(!m_dialog->requests.front().save);
    QVERIFY(m_s.boxes().shown.isEmpty());
    // A replaced wallpaper holds the chosen file's bytes unchanged, the PNG included, so the file
    // is copied rather than re-encoded.
    QCOMPARE(isiFile(wallpaper), diganti ? isi : lama);
    // Only a successful change brings the home page to the front.
    QCOMPARE(testing::halamanAktif(), diganti ? u"FrmMuka"_s : u"FrmBackOffice"_s);
    // The home page shows the picture it loads from the file.
    QWidget* muka = FrmUtama::instance()->halaman(u"FrmMuka"_s);
    const QPixmap shown = muka->findChild<QLabel*>(u"Image1"_s)->pixmap();
    // The home page's picture has the size decoded from whatever wallpaper.jpg now holds.
    QCOMPARE(shown.size(), QImage::fromData(isiFile(wallpaper)).size());
    // No temporary or extra files are left in the program folder.
    QCOMPARE(QDir(m_s.env().programFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{u"wallpaper.jpg"_s});
}

// A pipe, a device, a folder or a picture over a picture's size chosen as the
// wallpaper changes nothing, as a file that is no picture does.
void TestFrmBackOffice::wallpaperBukanFileBiasa()
{
    QFETCH(QString, jenis);
    const QString wallpaper = m_s.env().programFolder() + u"/wallpaper.jpg"_s;
    const QByteArray lama = isiFile(wallpaper);
    const QString path = m_s.env().path(u"pilihan.jpg"_s);
    // Picture bytes for the kinds that take content, and a size one past the picture limit for the
    // oversize kind.
    testing::NonRegularFile file(jenis, path, gambar(Qt::blue, QSize(200, 100), "JPG"),
                                 platform::maxFileBytes(platform::FileKind::Picture) + 1);
    QVERIFY(file.made());
    m_dialog->queue(path);
    FrmBackOffice* page = buka();
    klik(page, "CmdWallpaper");
    // Reading the chosen path never blocked.
    QVERIFY(!file.readerBlocked());
    QVERIFY(m_s.boxes().shown.isEmpty());
    QCOMPARE(isiFile(wallpaper), lama);
    QCOMPARE(testing::halamanAktif(), u"FrmBackOffice"_s);
    QCOMPARE(QDir(m_s.env().programFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{u"wallpaper.jpg"_s});
}

// A program folder that cannot be written keeps its wallpaper; nothing is said.
void TestFrmBackOffice::wallpaperKeFolderTerkunci()
{
    const QString wallpaper = m_s.env().programFolder() + u"/wallpaper.jpg"_s;
    const QByteArray lama = isiFile(wallpaper);
    const QString path = m_s.env().path(u"pantai.jpg"_s);
    tulis(path, gambar(Qt::blue, QSize(200, 100), "JPG"));
    FrmBackOffice* page = buka();
    // The folder is locked only after the page has loaded, so the load itself is unaffected.
    testing::UnwritableFolder terkunci(m_s.env().programFolder());
    if (!terkunci.bites())
        QSKIP("no way to keep files from being made in a folder here (neither permissions nor the immutable flag)");
    m_dialog->queue(path);
    klik(page, "CmdWallpaper");
    QVERIFY(m_s.boxes().shown.isEmpty());
    QCOMPARE(isiFile(wallpaper), lama);
    QCOMPARE(testing::halamanAktif(), u"FrmBackOffice"_s);
    const QPixmap shown = FrmUtama::instance()->halaman(u"FrmMuka"_s)->findChild<QLabel*>(u"Image1"_s)->pixmap();
    // The home page still shows the original 64x48 picture.
    QCOMPARE(shown.size(), QSize(64, 48));
    QCOMPARE(QDir(m_s.env().programFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{u"wallpaper.jpg"_s});
}

// A wallpaper.jpg that is a pipe, a folder, a device or a link to one is not
// replaced by the chosen picture: the change fails as a failed write does.
void TestFrmBackOffice::wallpaperTujuanBukanFile()
{
    QFETCH(QString, jenis);
    const QString wallpaper = m_s.env().programFolder() + u"/wallpaper.jpg"_s;
    // The wallpaper is removed so the non-file destination can take its path.
    QVERIFY(QFile::remove(wallpaper));
    MAKE_NON_FILE_DESTINATION(tujuan, jenis, wallpaper);
    const QString path = m_s.env().path(u"pantai.jpg"_s);
    tulis(path, gambar(Qt::blue, QSize(200, 100), "JPG"));
    FrmBackOffice* page = buka();
    m_dialog->queue(path);
    klik(page, "CmdWallpaper");
    QVERIFY(tujuan.unchanged());
    QVERIFY(m_s.boxes().shown.isEmpty());
    QCOMPARE(testing::halamanAktif(), u"FrmBackOffice"_s);
    // Nothing new appears beside the destination in the program folder.
    QCOMPARE(tujuan.othersInFolder(), QStringList());
}

void TestFrmBackOffice::cadangan()
{
    // A fixed date makes the suggested name predictable: 2014-01-25-Database.mdb.
    settings::setSumberTanggal([] { return QDate(2014, 1, 25); });
    QTemporaryDir kerja;
    FolderKerja diKerja(kerja.path());
    // The backup is saved to a path chosen through the dialog.
    const QString target = m_s.env().path(u"salinan toko.mdb"_s);
    FrmBackOffice* page = buka();
    m_dialog->queue(target);
    klik(page, "CmdBackUpDatabase");
    QCOMPARE(m_dialog->requests.size(), 1);
    // The save dialog suggests the dated name.
    QCOMPARE(m_dialog->requests.front().initialName, u"2014-01-25-Database.mdb"_s);
    QVERIFY(m_dialog->requests.front().save);
    QVERIFY(m_s.boxes().shown.isEmpty());
    const QString kerjaCopy = QDir(kerja.path()).filePath(u"2014-01-25-Database.mdb"_s);
    QCOMPARE(isiFile(target), isiFile(m_path));
    // Besides the chosen file, a copy under the dated name goes into the working folder.
    QCOMPARE(isiFile(kerjaCopy), isiFile(m_path));
    // The backup leaves the program's connection open.
    QVERIFY(core::KoneksiDatabase()->isOpen());

    // A second backup on the same day replaces the copy in the working folder.
    QVERIFY(core::KoneksiDatabase()->execute(u"INSERT INTO MASTERSISWA (NIS) VALUES ('B1')"_s).ok());
    m_dialog->queue(m_s.env().path(u"kedua.mdb"_s));
    klik(page, "CmdBackUpDatabase");
    // The working folder still holds a single dated file.
    QCOMPARE(QDir(kerja.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"2014-01-25-Database.mdb"_s});
    db::ConnectionPtr c = db::openEmbedded(kerjaCopy, testing::WindowSession::key());
    QVERIFY(c);
    // The copy contains the row inserted before the second backup, so the second backup overwrote
    // the first copy.
    QCOMPARE(c->query(u"SELECT NIS FROM MASTERSISWA"_s).rows.size(), std::size_t(1));
    QVERIFY(core::KoneksiDatabase()->isOpen());
    QVERIFY(m_s.boxes().shown.isEmpty());
}

void TestFrmBackOffice::cadanganSatuSalinanGagal_data()
{
    QTest::addColumn<bool>("kerjaGagal"); // else the copy to the chosen file fails
    QTest::newRow("the working folder cannot be written") << true;
    QTest::newRow("the chosen folder is missing") << false;
}

// Each copy is made whatever became of the other; only a failed copy to the
// chosen file is reported.
void TestFrmBackOffice::cadanganSatuSalinanGagal()
{
    QFETCH(bool, kerjaGagal);
    // A fixed date gives the working copy a known name.
    settings::setSumberTanggal([] { return QDate(2014, 1, 25); });
    QTemporaryDir kerja;
    FolderKerja diKerja(kerja.path());
    std::unique_ptr<testing::UnwritableFolder> terkunci;
    if (kerjaGagal) {
        terkunci = std::make_unique<testing::UnwritableFolder>(kerja.path());
        if (!terkunci->bites())
            QSKIP("no way to keep files from being made in a folder here (neither permissions nor the immutable flag)");
    }
    // A missing subfolder makes the copy to the chosen file fail.
    const QString target = m_s.env().path(kerjaGagal ? u"salinan toko.mdb"_s : u"tidak ada/salinan toko.mdb"_s);
    FrmBackOffice* page = buka();
    m_dialog->queue(target);
    klik(page, "CmdBackUpDatabase");
    const QString kerjaCopy = QDir(kerja.path()).filePath(u"2014-01-25-Database.mdb"_s);
    // In each row one copy exists and the other reads as empty.
    QCOMPARE(isiFile(target), kerjaGagal ? isiFile(m_path) : QByteArray());
    QCOMPARE(isiFile(kerjaCopy), kerjaGagal ? QByteArray() : isiFile(m_path));
    if (kerjaGagal) {
        QVERIFY(m_s.boxes().shown.isEmpty());
    } else {
        // Only the failed copy to the chosen file shows a warning, with an empty title.
        QCOMPARE(m_s.texts(), QStringList{u"Database gagal dibackup"_s});
        QCOMPARE(m_s.boxes().shown.front().title, QString());
        QCOMPARE(m_s.boxes().shown.front().icon, platform::MessageBox::Warning);
    }
    QVERIFY(core::KoneksiDatabase()->isOpen());
    QCOMPARE(QDir(kerja.path()).entryList(QDir::Files | QDir::Hidden),
             kerjaGagal ? QStringList() : QStringList{u"2014-01-25-Database.mdb"_s});
}

void TestFrmBackOffice::cadanganDibatalkanAtauServer()
{
    QTemporaryDir kerja;
    FolderKerja diKerja(kerja.path());
    FrmBackOffice* page = buka();
    const db::ConnectionPtr sebelum = core::KoneksiDatabase();
    // No answer is queued, so this backup is cancelled after one dialog request.
    klik(page, "CmdBackUpDatabase"); // cancelled
    QCOMPARE(m_dialog->requests.size(), 1);
    // With a server database type no dialog is asked for; the request count stays 1.
    core::konstanta().JenisDatabase = u"mysql"_s;
    m_dialog->queue(m_s.env().path(u"x.mdb"_s));
    klik(page, "CmdBackUpDatabase");
    // The type is set back before any check, so a failing check cannot leave it as "mysql" for
    // later tests.
    core::konstanta().JenisDatabase = u"access"_s;
    QCOMPARE(m_dialog->requests.size(), 1);
    QVERIFY(QDir(kerja.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QVERIFY(!QFile::exists(m_s.env().path(u"x.mdb"_s)));
    // The connection object is the same one as before, and still open.
    QCOMPARE(core::KoneksiDatabase(), sebelum);
    QVERIFY(sebelum->isOpen());
}

void TestFrmBackOffice::ekspor()
{
    // The Hutang table is created on a separate connection before the page opens.
    db::ConnectionPtr c = db::openEmbedded(m_path, testing::WindowSession::key());
    QVERIFY(c->execute(u"CREATE TABLE Hutang (faktur TEXT, Jumlah DOUBLE)"_s).ok());
    QVERIFY(c->execute(u"INSERT INTO Hutang VALUES ('F-01', 125000)"_s).ok());
    FrmBackOffice* page = buka();
    QWidget* frame2 = page->findChild<QWidget*>(u"Frame2"_s);
    klik(frame2, "A14");
    // The override cursor is removed once the export ends.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    klik(frame2, "A11"); // no goods table: the header row alone
    klik(frame2, "A14");
    QCOMPARE(m_opener->opened.size(), 3);
    // The first export's A1 is written as an inline string and its B1 holds 125000.
    QCOMPARE(testing::xlsxCells(m_opener->opened.at(0)).value(u"A1"_s).type, u"inlineStr"_s);
    QCOMPARE(testing::xlsxCells(m_opener->opened.at(0)).value(u"B1"_s).value, u"125000"_s);
    // The goods export without a goods table has 26 cells.
    QCOMPARE(testing::xlsxCells(m_opener->opened.at(1)).size(), 26);
    // Exporting the same table again opens a different file.
    QVERIFY(m_opener->opened.at(2) != m_opener->opened.at(0));
    QVERIFY(m_s.boxes().shown.isEmpty());
}

void TestFrmBackOffice::kursorEkspor_data()
{
    QTest::addColumn<QString>("link");
    // The cursor shape every statement must see while the export reads.
    QTest::addColumn<Qt::CursorShape>("kursor"); // the pointer while the table is read
    QTest::newRow("goods, filled before the user's eyes") << u"A11"_s << Qt::ArrowCursor;
    QTest::newRow("a table, filled hidden") << u"A14"_s << Qt::WaitCursor;
    QTest::newRow("another table") << u"A20"_s << Qt::WaitCursor;
}

// The table exports read under the wait cursor and give the default back once
// done; the goods export, shown as it fills, leaves the pointer alone.
void TestFrmBackOffice::kursorEkspor()
{
    QFETCH(QString, link);
    QFETCH(Qt::CursorShape, kursor);
    db::ConnectionPtr c = db::openEmbedded(m_path, testing::WindowSession::key());
    QVERIFY(c->execute(u"CREATE TABLE Hutang (faktur TEXT, Jumlah DOUBLE)"_s).ok());
    // Both tables exist so the table exports have something to read.
    QVERIFY(c->execute(u"CREATE TABLE Piutang (faktur TEXT, Jumlah DOUBLE)"_s).ok());
    FrmBackOffice* page = buka();
    auto koneksi = std::make_shared<testing::CursorNotingConnection>(core::KoneksiDatabase());
    // Swapped in after the page opens, because opening the page makes a fresh connection that
    // would replace the wrapper.
    core::KoneksiDatabase() = koneksi;
    klik(page->findChild<QWidget*>(u"Frame2"_s), link.toLatin1().constData());
    QCOMPARE(m_opener->opened.size(), 1);
    QVERIFY(!koneksi->perStatement.isEmpty());
    // Every statement run during the export saw the same cursor shape.
    QCOMPARE(koneksi->perStatement, QList<Qt::CursorShape>(koneksi->perStatement.size(), kursor));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestFrmBackOffice::keluarDanBukaLagi()
{
    FrmBackOffice* page = buka();
    const db::ConnectionPtr pertama = core::KoneksiDatabase();
    klik(page, "CmdKeluar");
    // Flushing deferred deletions removes the closed page before the lookup below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!FrmUtama::instance()->halaman(u"FrmBackOffice"_s));
    QCOMPARE(testing::halamanAktif(), u"FrmMuka"_s);
    // Opening it again runs its load again: a fresh connection.
    QVERIFY(buka());
    // Reopening runs the page's load again, which makes a new, open connection.
    QVERIFY(core::KoneksiDatabase() != pertama);
    QVERIFY(core::KoneksiDatabase()->isOpen());
}

QTEST_MAIN(TestFrmBackOffice)
#include "tst_frmbackoffice.moc"
