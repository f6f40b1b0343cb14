/*
 * Drives the goods catalogue form the way a user would, against a session database whose
 * MASTERBARANG table is created in init with two goods. Each test opens the form with buka, which
 * clicks the main window's "katalog" button and finds the visible FrmKatalog. The test then works
 * its search box, buttons and list, and checks the model's lines, the focus, the layout and the
 * colours. Printing goes to a RecordingPrinter made in init, whose documents are read back as PDF
 * text and page counts. Message-box answers are queued on the session before the click that asks,
 * and cleanup drops the printer and then stops the session.
 */
#include "backoffice/ui/FrmKatalog.h"
#include "backoffice/ui/ModelKatalog.h"
#include "core/Koneksi.h"
#include "platform/db/EmbeddedDatabase.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/LinkLabel.h"
#include "platform/ui/Twips.h"
#include "session/Sesi.h"
#include "shell/ui/FrmUtama.h"
#include "shell/ui/Mulai.h"
#include "support/Artifacts.h"
#include "support/Doubles.h"
#include "support/GuiDoubles.h"
#include "support/PrintDoubles.h"
#include "support/WindowSession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTreeView>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;
using backoffice::ui::FrmKatalog;
using backoffice::ui::ModelKatalog;
using platform::MessageBox;
using shell::ui::FrmUtama;

// Each private slot is a test that QtTest runs in declaration order, with init before it and
// cleanup after it; a slot ending in _data supplies the rows for the slot of the same name.
class TestFrmKatalog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void bukaDenganHeader();
    void kataKunciKosong();
    void cariDanSemua();
    void daftarTidakMengambilFokus();
    void cetak_data();
    void cetak();
    void cetakBanyakHalaman();
    void tataLetakDaftar_data();
    void tataLetakDaftar();
    void tesKoneksi();
    void close();

private:
    // Opens the catalogue from the main window's "katalog" button and waits until it is the active
    // window. QVERIFY returns from the function it is in, and that function must return void, so
    // the checks sit in lambdas. A failed check is recorded, yet buka still goes on and returns
    // what it found.
    FrmKatalog* buka()
    {
        FrmUtama* utama = FrmUtama::tampilkan();
        [&] { QVERIFY(QTest::qWaitForWindowActive(utama)); }();
        utama->ButtonClick(u"katalog"_s, QString());
        // The form is looked up by the name FrmKatalog among the visible windows, and a null
        // result fails the check below.
        auto* w = qobject_cast<FrmKatalog*>(testing::visibleWindow(u"FrmKatalog"_s));
        [&] {
            QVERIFY(w);
            QVERIFY(QTest::qWaitForWindowActive(w));
        }();
        return w;
    }
    // The pointer moved over a place of a widget, as the window system reports it to the widget's window.
    static void gerak(QWidget* w, QPoint pos = QPoint(-1, -1))
    {
        // A negative x means no place was given, and the widget's centre is used. The point is
        // mapped into the top-level window's coordinates because the move is sent to that window's
        // QWindow.
        QTest::mouseMove(w->window()->windowHandle(), w->mapTo(w->window(), pos.x() < 0 ? w->rect().center() : pos));
    }
    static QLineEdit* cari(QWidget* w) { return w->findChild<QLineEdit*>(u"TxtCari"_s); }
    // Collects each model line's text in order. One good makes five lines (code, name, price,
    // description and a single blank), so the two goods of init give ten.
    static QStringList baris(FrmKatalog* w)
    {
        QStringList out;
        for (const auto& b : w->model()->baris())
            out << b.teks;
        return out;
    }
    // Adds n goods in one transaction. Codes are the prefix plus a three-digit number (BRG001,
    // BRG002, ...), prices are i times 1250 (the 40th costs 50000), and the unit is pcs. Each
    // insert and the commit are checked.
    void tambahBarang(int n, const QString& awalan = u"BRG"_s)
    {
        db::Transaction t(m_s.db());
        for (int i = 1; i <= n; ++i)
            QVERIFY(
                m_s.db()
                    .execute(u"INSERT INTO MASTERBARANG (Kode, Nama, Deskripsi, satuan, HargaJual) "
                             u"VALUES (?, ?, ?, 'pcs', ?)"_s,
                             {db::Value(awalan + u"%1"_s.arg(i, 3, 10, QChar(u'0'))), db::Value(u"Barang %1"_s.arg(i)),
                              db::Value(u"Keterangan barang %1"_s.arg(i)), db::Value(QString::number(i * 1250))})
                    .ok());
        QVERIFY(t.commit().ok());
    }

    // The test's session: its database, its recorded message boxes and its windows. It is started
    // in init and stopped in cleanup.
    testing::WindowSession m_s;
    // Made anew in init, so each test counts only its own documents; refuse() makes it decline the
    // jobs that follow.
    std::unique_ptr<testing::RecordingPrinter> m_printer;
};

// Runs once before every test. If the template cannot be made, QtTest runs none of the tests.
void TestFrmKatalog::initTestCase()
{
    platform::installFontSubstitutes();
    QVERIFY(m_s.makeTemplate());
}

void TestFrmKatalog::init()
{
    // start must return a non-empty text for the test to go on.
    QVERIFY(!m_s.start().isEmpty());
    m_printer = std::make_unique<testing::RecordingPrinter>();
    // The NOCASE columns make the database's comparisons ignore letter case. HargaJual is stored
    // as text.
    QVERIFY(m_s.db()
                .execute(u"CREATE TABLE MASTERBARANG (Kode TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, "
                         u"Nama TEXT COLLATE NOCASE, Deskripsi TEXT COLLATE NOCASE, satuan TEXT, HargaJual TEXT)"_s)
                .ok());
    // A unit padded with blanks and a price with a fraction. The list shows "Rp. 2,501", so
    // 2500.75 is rounded and given a thousands comma.
    QVERIFY(m_s.db()
                .execute(u"INSERT INTO MASTERBARANG VALUES ('8991001', 'Pensil 2B', 'Pensil kayu untuk ujian', "
                         u"' pcs ', '2500.75')"_s)
                .ok());
    // A NULL description, which shows as an empty line in the list.
    QVERIFY(m_s.db()
                .execute(u"INSERT INTO MASTERBARANG VALUES ('8991002', 'Buku Tulis 38 lembar', NULL, 'lusin', "
                         u"'36000')"_s)
                .ok());
}

void TestFrmKatalog::cleanup()
{
    m_printer.reset();
    m_s.stop();
}

void TestFrmKatalog::bukaDenganHeader()
{
    {
        FrmKatalog* w = buka();
        // No "Header" row: the labels keep their design texts; the list starts empty.
        QCOMPARE(w->findChild<QLabel*>(u"TxtHeader01"_s)->text(), u"NAMA TOKO"_s);
        QCOMPARE(w->findChild<QLabel*>(u"TxtHeader03"_s)->text(), u"Telpon Toko"_s);
        QCOMPARE(w->model()->rowCount(), 0);
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(w->isMaximized());
        QCOMPARE(QApplication::focusWidget(), cari(w));
        // Brought up again, the open catalogue comes to the front.
        FrmUtama::instance()->ButtonClick(u"katalog"_s, QString());
        QCOMPARE(testing::visibleWindow(u"FrmKatalog"_s), w);
    }
    // After testing::closeAllWindows, the Header row is added and the form is opened anew, and the
    // labels then take their texts from the row.
    testing::closeAllWindows();
    // Nilai01 shows in upper case, Nilai02 keeps its blanks, and an empty Nilai03 clears the
    // label's design text.
    QVERIFY(m_s.db()
                .execute(u"INSERT INTO Pengaturan (Jenis, Nilai01, Nilai02, Nilai03, Nilai04) VALUES "
                         u"('Header', 'toko sumber rejeki', ' Jl. Pasar 7 ', '', 'tidak tampil')"_s)
                .ok());
    FrmKatalog* w = buka();
    QCOMPARE(w->findChild<QLabel*>(u"TxtHeader01"_s)->text(), u"TOKO SUMBER REJEKI"_s);
    QCOMPARE(w->findChild<QLabel*>(u"TxtHeader02"_s)->text(), u" Jl. Pasar 7 "_s);
    QCOMPARE(w->findChild<QLabel*>(u"TxtHeader03"_s)->text(), QString());
    // 89910 matches both codes. The short wait lets the list paint before the picture is saved.
    cari(w)->setText(u"89910"_s);
    QTest::keyClick(cari(w), Qt::Key_Return);
    QTest::qWait(20);
    testing::saveWindowPicture(w, u"FrmKatalog"_s);
}

void TestFrmKatalog::kataKunciKosong()
{
    FrmKatalog* w = buka();
    // Lists both goods, ten lines, so a later change in the count would show.
    w->CmdSemua_Click();
    QCOMPARE(w->model()->rowCount(), 10);
    // An empty text and a text of blanks only are treated alike. Neither Return nor CmdCari
    // changes the list, and the box keeps what was typed.
    for (const QString& teks : {QString(), u"   "_s}) {
        cari(w)->setText(teks);
        QTest::keyClick(cari(w), Qt::Key_Return);
        QCOMPARE(w->model()->rowCount(), 10);
        QCOMPARE(cari(w)->text(), teks);
        // Focus goes to CmdCetak first, so the check after the click shows that CmdCari hands
        // focus back to the search box.
        w->findChild<QAbstractButton*>(u"CmdCetak"_s)->setFocus();
        w->findChild<QAbstractButton*>(u"CmdCari"_s)->click();
        QCOMPARE(w->model()->rowCount(), 10);
        QCOMPARE(QApplication::focusWidget(), cari(w));
    }
}

void TestFrmKatalog::cariDanSemua()
{
    FrmKatalog* w = buka();
    cari(w)->setText(u"PENSIL"_s);
    QTest::keyClick(cari(w), Qt::Key_Return);
    // One match gives five lines. In the list the price line has two spaces before "Rp.", while
    // the printout in cetak has one.
    QCOMPARE(baris(w), (QStringList{u"8991001"_s, u"Pensil 2B"_s, u"Harga 1 pcs =  Rp. 2,501"_s,
                                    u"Pensil kayu untuk ujian"_s, u" "_s}));
    // A search that runs empties the box and leaves the focus in it.
    QCOMPARE(cari(w)->text(), QString());
    QCOMPARE(QApplication::focusWidget(), cari(w));
    // The name line: red and bold in every cell after the first.
    ModelKatalog* m = w->model();
    QCOMPARE(m->data(m->index(1, ModelKatalog::Nama), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    QVERIFY(m->data(m->index(1, ModelKatalog::Kode), Qt::FontRole).value<QFont>().bold());
    QVERIFY(!m->data(m->index(1, ModelKatalog::No), Qt::ForegroundRole).isValid());
    QVERIFY(!m->data(m->index(0, ModelKatalog::Nama), Qt::FontRole).isValid());
    // Row 3 is the description line, yet the hidden No and Kode columns there still hold the
    // good's number and code.
    QCOMPARE(m->data(m->index(3, ModelKatalog::Kode)).toString(), u"8991001"_s);
    QCOMPARE(m->data(m->index(3, ModelKatalog::No)).toString(), u"1"_s);

    cari(w)->setText(u"tulis"_s);
    // CmdSemua ignores the typed text: all ten lines come back and the box is emptied.
    w->findChild<QAbstractButton*>(u"CmdSemua"_s)->click();
    QCOMPARE(w->model()->rowCount(), 10);
    QCOMPARE(baris(w).at(8), QString()); // no description: an empty line
    QCOMPARE(cari(w)->text(), QString());
}

void TestFrmKatalog::daftarTidakMengambilFokus()
{
    FrmKatalog* w = buka();
    w->CmdSemua_Click();
    // Only Nama is visible in LV1. Its width, 11000 / 15, comes to 733 pixels by integer division.
    auto* lv = w->findChild<QTreeView*>(u"LV1"_s);
    QVERIFY(lv->isColumnHidden(ModelKatalog::No));
    QVERIFY(lv->isColumnHidden(ModelKatalog::Kode));
    QCOMPARE(lv->columnWidth(ModelKatalog::Nama), 11000 / 15);
    const QRect r = lv->visualRect(w->model()->index(2, ModelKatalog::Nama));
    // A click selects row 2 but leaves the focus in the search box. The double-click below neither
    // changes the list nor shows a message box.
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(lv->currentIndex().row(), 2);
    QCOMPARE(QApplication::focusWidget(), cari(w));
    QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(QApplication::focusWidget(), cari(w));
    QCOMPARE(w->model()->rowCount(), 10);
    QVERIFY(m_s.boxes().shown.isEmpty());
}

// Each row gives whether the list is filled before printing, the answer queued for the print
// question, and how many documents the printer must receive. The question is asked in every row,
// even for an empty list.
void TestFrmKatalog::cetak_data()
{
    QTest::addColumn<bool>("cariDulu");
    QTest::addColumn<int>("jawab");
    QTest::addColumn<int>("dokumen");
    QTest::newRow("No prints nothing") << true << int(MessageBox::No) << 0;
    QTest::newRow("Yes on an empty list prints nothing") << false << int(MessageBox::Yes) << 0;
    QTest::newRow("Yes prints the list") << true << int(MessageBox::Yes) << 1;
}

void TestFrmKatalog::cetak()
{
    QFETCH(bool, cariDulu);
    QFETCH(int, jawab);
    QFETCH(int, dokumen);
    // The second good's description becomes 185 letters i plus 14 more characters, 199 in all. The
    // 190-character print limit therefore falls just after "12345".
    QVERIFY(m_s.db()
                .execute(u"UPDATE MASTERBARANG SET Deskripsi = ? WHERE Kode = '8991002'"_s,
                         {db::Value(QString(185, u'i') + u"12345TERPOTONG"_s)})
                .ok());
    FrmKatalog* w = buka();
    if (cariDulu)
        w->CmdSemua_Click();
    // The answer must be queued before the click, because the question is asked during it.
    m_s.boxes().queueAnswer(MessageBox::Button(jawab));
    w->findChild<QAbstractButton*>(u"CmdCetak"_s)->click();
    QCOMPARE(m_s.boxes().shown.size(), 1);
    const MessageBox::Request& q = m_s.boxes().shown.front();
    QCOMPARE(q.text, u"Apakah Anda ingin mencetak daftar katalog yang muncul .. ?  "_s);
    QCOMPARE(q.icon, MessageBox::Question);
    QCOMPARE(q.buttons, MessageBox::Yes | MessageBox::No);
    QCOMPARE(q.defaultButton, MessageBox::No);
    QCOMPARE(q.title, QString());
    QCOMPARE(m_printer->documents.size(), dokumen);
    if (!dokumen)
        return;
    // The PDF lines are trimmed, and empty lines and form feeds are dropped, so only the printed
    // texts are compared.
    QStringList lines = testing::pdfText(m_printer->documents.front(), false).split(u'\n');
    for (QString& l : lines)
        l = l.trimmed();
    lines.removeAll(QString());
    lines.removeAll(u"\f"_s);
    // The printed price line has one space before "Rp.", where the list line has two.
    QCOMPARE(lines.mid(0, 4),
             (QStringList{u"8991001"_s, u"Pensil 2B"_s, u"Harga 1 pcs = Rp. 2,501"_s, u"Pensil kayu untuk ujian"_s}));
    // The list keeps the whole text; the print stops after 190 characters.
    QVERIFY(baris(w).contains(QString(185, u'i') + u"12345TERPOTONG"_s));
    // (narrow letters, so that the whole cut line lies on the paper)
    QVERIFY(lines.contains(QString(185, u'i') + u"12345"_s));
    // Both goods fit on one page.
    QCOMPARE(testing::pdfPages(m_printer->documents.front()), 1);
}

void TestFrmKatalog::cetakBanyakHalaman()
{
    // 40 more goods make 42, and 42 goods times five lines give the 210 rows checked below.
    tambahBarang(40);
    FrmKatalog* w = buka();
    w->CmdSemua_Click();
    QCOMPARE(w->model()->rowCount(), 210);
    m_s.boxes().queueAnswer(MessageBox::Yes);
    w->CmdCetak_Click();
    QCOMPARE(m_printer->documents.size(), 1);
    const int pages = testing::pdfPages(m_printer->documents.front());
    // The message shows the page count when it falls short.
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    const QString text = testing::pdfText(m_printer->documents.front(), false);
    QVERIFY(text.contains(u"BRG040"_s));
    // BRG040 costs 40 times 1250, shown as Rp. 50,000. One space or two before "Rp." is accepted.
    QVERIFY(text.contains(u"Harga 1 pcs = Rp. 50,000"_s) || text.contains(u"Harga 1 pcs =  Rp. 50,000"_s));

    // No printer and no PDF: nothing more happens.
    m_printer->refuse();
    m_s.boxes().queueAnswer(MessageBox::Yes);
    w->CmdCetak_Click();
    // The count stays at one even though the question was answered Yes.
    QCOMPARE(m_printer->documents.size(), 1);
}

void TestFrmKatalog::tataLetakDaftar_data()
{
    QTest::addColumn<QSize>("ukuran");
    QTest::addColumn<QSize>("daftar");
    // Width W - 500 and height H - 3000 twips, each refused on its own when it would come out negative.
    QTest::newRow("both fit") << QSize(1000, 700) << QSize(1000 - 33, 700 - 200);
    // A height of 150 gives 150 - 200 = -50, so the list keeps its earlier height of 400 while its
    // width becomes 967.
    QTest::newRow("too low: the width still follows") << QSize(1000, 150) << QSize(1000 - 33, -1);
    // A width of 20 gives 20 - 33 = -13, so the list keeps its earlier width of 767 while its
    // height becomes 500.
    QTest::newRow("too narrow: the height still follows") << QSize(20, 700) << QSize(-1, 700 - 200);
}

void TestFrmKatalog::tataLetakDaftar()
{
    QFETCH(QSize, ukuran);
    QFETCH(QSize, daftar);
    FrmKatalog* w = buka();
    // The form opens maximized, so showNormal comes first, letting the resizes below give the
    // window the sizes asked for.
    w->showNormal();
    auto* lv = w->findChild<QTreeView*>(u"LV1"_s);
    w->resize(800, 600);
    // The resize goes through the window system, so the new size is waited for rather than read at
    // once.
    QTRY_COMPARE(w->size(), QSize(800, 600));
    const QSize sebelum = lv->size();
    // At 800 by 600 the list is 767 by 400, and a refused resize must keep that size.
    QCOMPARE(sebelum, QSize(800 - 33, 600 - 200));
    w->resize(ukuran);
    QTRY_COMPARE(w->size(), ukuran);
    // The list's top-left corner stays at 120 by 1720 twips whatever the size.
    QCOMPARE(lv->pos(), QPoint(platform::tw(120), platform::tw(1720)));
    // A negative expected width or height means the size is unchanged from before.
    QCOMPARE(lv->width(), daftar.width() < 0 ? sebelum.width() : daftar.width());
    QCOMPARE(lv->height(), daftar.height() < 0 ? sebelum.height() : daftar.height());
}

void TestFrmKatalog::tesKoneksi()
{
    // Goods in the table: nothing to say.
    QPointer<FrmKatalog> w = buka();
    // With goods in the table, TesKoneksi opens no location dialog.
    w->TesKoneksi();
    QVERIFY(!testing::visibleWindow(u"FrmLokasiDatabase"_s));
    // None: the location dialog, owned by the catalogue (kept in front of it), which stays usable.
    QVERIFY(m_s.db().execute(u"DELETE FROM MASTERBARANG"_s).ok());
    w->TesKoneksi();
    QWidget* lokasi = testing::visibleWindow(u"FrmLokasiDatabase"_s);
    QVERIFY(lokasi);
    QVERIFY(lokasi->windowHandle());
    // The dialog's window is transient for the catalogue's, and the catalogue is still enabled.
    QCOMPARE(lokasi->windowHandle()->transientParent(), w->windowHandle());
    QVERIFY(w->isEnabled());
    testing::saveWindowPicture(lokasi, u"FrmLokasiDatabase-FrmKatalog"_s);
    // Goods again: the dialog goes.
    tambahBarang(1);
    // The QPointer turns null only once the dialog is destroyed, and QTRY_VERIFY waits for that.
    QPointer<QWidget> dialog = lokasi;
    w->TesKoneksi();
    QTRY_VERIFY(!dialog);
}

void TestFrmKatalog::close()
{
    QPointer<FrmKatalog> w = buka();
    auto* tutup = w->findChild<platform::LinkLabel*>(u"TxtFullScreen"_s);
    // The link starts as (0, 0, 192) at the form's right edge. It turns red under the pointer,
    // stays red over Label7, and becomes (0, 0, 255) once the pointer is near the bottom of the
    // form.
    QCOMPARE(tutup->textColor(), QColor(0, 0, 192));
    QCOMPARE(tutup->geometry().right(), w->width() - 1);
    gerak(tutup);
    QCOMPARE(tutup->textColor(), QColor(255, 0, 0));
    gerak(w->findChild<QWidget*>(u"Label7"_s));
    QCOMPARE(tutup->textColor(), QColor(255, 0, 0));
    gerak(w, QPoint(w->width() / 2, w->height() - 5));
    QCOMPARE(tutup->textColor(), QColor(0, 0, 255));
    // The click closes the form and destroys it, which nulls the QPointer.
    QTest::mouseClick(tutup, Qt::LeftButton);
    QTRY_VERIFY(!w);
}

QTEST_MAIN(TestFrmKatalog)
#include "tst_frmkatalog.moc"
