/*
 * Tests the point-conversion settings page, which is opened through the main window's dispatch by
 * its id. Each test function, and each data row, gets its own session: init starts it and cleanup
 * stops it. The tests drive the TxtPoinKonversi box and the CmdPoinKonversi button, then check
 * three things: the sentence in LblPoinKonversi, the message boxes the session records, and the
 * PoinKonversi row read straight from the database. Rows are seeded before buka, so the page reads
 * them when it opens.
 */
#include "core/Koneksi.h"
#include "platform/ui/Fonts.h"
#include "settings/ui/FrmPengaturanPoin.h"
#include "shell/ui/FrmUtama.h"
#include "support/Artifacts.h"
#include "support/WindowSession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using platform::MessageBox;
using settings::ui::FrmPengaturanPoin;
using shell::ui::FrmUtama;

namespace {

// kAwal and kAkhir surround the formatted number, so one expected sentence is kAwal + "10,000" +
// kAkhir.
const QString kAwal = u"Pelanggan yang terdaftar di daftar pelanggan, belanja produk yang mengandung poin senilai "_s;
const QString kAkhir = u" akan mendapatkan 1 poin hadiah. Berlaku kelipatannya."_s;
// The trailing spaces are part of the text and are compared exactly.
const QString kTersimpan = u"Pengaturan PoinKonversi berhasil disimpan     "_s;

} // namespace

class TestFrmPengaturanPoin : public QObject
{
    Q_OBJECT

private slots:
    // This runs once before every test; a failed QVERIFY here stops the whole test case.
    void initTestCase()
    {
        platform::installFontSubstitutes();
        QVERIFY(m_s.makeTemplate());
    }
    // The string start returns is empty when the session fails to start.
    void init() { QVERIFY(!m_s.start().isEmpty()); }
    void cleanup() { m_s.stop(); }

    void bukaTanpaBaris();
    void kalimat_data();
    void kalimat();
    void simpanPertamaMembuatBaris();
    void angkaTersimpanDitampilkan_data();
    void angkaTersimpanDitampilkan();
    void simpanGagalDikatakan();
    void keluarDanUkuran();

private:
    FrmPengaturanPoin* buka()
    {
        FrmUtama* utama = FrmUtama::tampilkan();
        // QVERIFY returns from the function it is written in, so the lambda keeps that return out
        // of buka, which must yield a pointer. A failed wait is recorded, and buka still goes on.
        [&] { QVERIFY(QTest::qWaitForWindowActive(utama)); }();
        // The dispatch knows the id, though no ribbon button carries it.
        utama->ButtonClick(u"pengaturanpoin"_s, QString());
        // qobject_cast yields null if the page is absent or of another type.
        return qobject_cast<FrmPengaturanPoin*>(utama->halaman(u"FrmPengaturanPoin"_s));
    }
    QLineEdit* kotak(QWidget* page) const { return page->findChild<QLineEdit*>(u"TxtPoinKonversi"_s); }
    QString kalimat(QWidget* page) const { return page->findChild<QLabel*>(u"LblPoinKonversi"_s)->text(); }
    // Builds one "Nilai01|Nilai02" string per PoinKonversi row, with "<null>" for SQL NULL so that
    // NULL and empty text stay apart. A first save of 12.5 gives "12.5|<null>", and no row gives
    // an empty list.
    QStringList barisPoin() const
    {
        QStringList out;
        for (const db::Row& r :
             m_s.db().query(u"SELECT Nilai01, Nilai02 FROM Pengaturan WHERE Jenis = 'PoinKonversi'"_s).rows)
            out << (r[0].isNull() ? u"<null>"_s : r[0].text()) + u'|' + (r[1].isNull() ? u"<null>"_s : r[1].text());
        return out;
    }

    testing::WindowSession m_s;
};

// With no row, the box is empty, the label holds just two spaces, Text3 shows "1" and no box
// appears.
void TestFrmPengaturanPoin::bukaTanpaBaris()
{
    FrmPengaturanPoin* page = buka();
    QCOMPARE(kotak(page)->text(), QString());
    QCOMPARE(kalimat(page), u"  "_s);
    QCOMPARE(page->findChild<QLineEdit*>(u"Text3"_s)->text(), u"1"_s);
    QVERIFY(m_s.boxes().shown.isEmpty());
    // The box is filled before the picture is saved.
    kotak(page)->setText(u"10000"_s);
    testing::saveWindowPicture(page, u"FrmPengaturanPoin"_s);
}

// These rows show how the label turns typed text into a number. Halves round to the even neighbour
// (12.5 gives 12, 13.5 gives 14), thousands are grouped with commas, a comma ends the number
// (1,500 gives 1), and empty or non-numeric text reads as 0.
void TestFrmPengaturanPoin::kalimat_data()
{
    QTest::addColumn<QString>("ketik");
    QTest::addColumn<QString>("angka");
    QTest::newRow("grouped") << "10000"
                             << "10,000";
    QTest::newRow("cleared") << ""
                             << "0";
    QTest::newRow("a fraction made whole") << "12.7"
                                           << "13";
    QTest::newRow("a half to the even neighbour") << "12.5"
                                                  << "12";
    QTest::newRow("the next half up") << "13.5"
                                      << "14";
    QTest::newRow("a comma ends the number") << "1,500"
                                             << "1";
    QTest::newRow("no number") << "seribu"
                               << "0";
    QTest::newRow("negative") << "-2500"
                              << "-2,500";
    QTest::newRow("millions") << "1234567.89"
                              << "1,234,568";
}

void TestFrmPengaturanPoin::kalimat()
{
    QFETCH(QString, ketik);
    QFETCH(QString, angka);
    FrmPengaturanPoin* page = buka();
    kotak(page)->setFocus();
    // Typing "x" and selecting it means the keys typed next replace it. In the empty row,
    // Backspace still changes the text, to nothing.
    kotak(page)->setText(u"x"_s);
    kotak(page)->selectAll();
    if (ketik.isEmpty())
        QTest::keyClick(kotak(page), Qt::Key_Backspace);
    else
        QTest::keyClicks(kotak(page), ketik);
    QCOMPARE(kalimat(page), kAwal + angka + kAkhir);
}

// The first save inserts the row with the text as typed in Nilai01 and leaves Nilai02 NULL. It
// shows an information box with an empty title, then moves focus to CmdKeluar.
void TestFrmPengaturanPoin::simpanPertamaMembuatBaris()
{
    FrmPengaturanPoin* page = buka();
    kotak(page)->setText(u"12.5"_s);
    page->findChild<QAbstractButton*>(u"CmdPoinKonversi"_s)->click();
    QCOMPARE(m_s.texts(), QStringList{kTersimpan});
    QCOMPARE(m_s.boxes().shown.front().icon, MessageBox::Information);
    QCOMPARE(m_s.boxes().shown.front().title, QString());
    QCOMPARE(barisPoin(), QStringList{u"12.5|<null>"_s});
    QCOMPARE(QApplication::focusWidget(), page->findChild<QWidget*>(u"CmdKeluar"_s));

    // A second save changes the row in place; what is typed is stored as its number.
    kotak(page)->setText(u"010000 rupiah"_s);
    page->findChild<QAbstractButton*>(u"CmdPoinKonversi"_s)->click();
    // Leading zeros and trailing words are dropped, and there is still exactly one row.
    QCOMPARE(barisPoin(), QStringList{u"10000|<null>"_s});
}

void TestFrmPengaturanPoin::angkaTersimpanDitampilkan_data()
{
    QTest::addColumn<QString>("nilai"); // "<null>": the row holds only its kind
    QTest::addColumn<QString>("kotak");
    QTest::addColumn<QString>("angka");
    // Columns: the stored Nilai01, the box text expected, and the number expected in the sentence.
    // A fraction stays whole in the box but rounds in the sentence.
    QTest::newRow("whole") << "10000"
                           << "10000"
                           << "10,000";
    QTest::newRow("fraction") << "12.5"
                              << "12.5"
                              << "12";
    QTest::newRow("leading zeros and a text") << "00250 poin"
                                              << "250"
                                              << "250";
    QTest::newRow("empty reads 0") << ""
                                   << "0"
                                   << "0";
    // A NULL Nilai01 leaves the box untouched, and the label stays at two spaces.
    QTest::newRow("never stored: the box keeps its text") << "<null>"
                                                          << ""
                                                          << "";
}

void TestFrmPengaturanPoin::angkaTersimpanDitampilkan()
{
    QFETCH(QString, nilai);
    QFETCH(QString, kotak);
    QFETCH(QString, angka);
    QVERIFY(m_s.db()
                .execute(u"INSERT INTO Pengaturan (Jenis, Nilai01) VALUES ('PoinKonversi', ?)"_s,
                         {nilai == u"<null>"_s ? db::Value() : db::Value(nilai)})
                .ok());
    FrmPengaturanPoin* page = buka();
    QCOMPARE(this->kotak(page)->text(), kotak);
    // An empty angka means the sentence was never built.
    QCOMPARE(kalimat(page), angka.isEmpty() ? u"  "_s : kAwal + angka + kAkhir);
}

void TestFrmPengaturanPoin::simpanGagalDikatakan()
{
    FrmPengaturanPoin* page = buka();
    kotak(page)->setText(u"5000"_s);
    // Only the global connection the page saves through is swapped. barisPoin reads through
    // m_s.db(), which still sees the real database, so it can prove that no row was written.
    core::KoneksiDatabase() = db::notOpenConnection();
    page->findChild<QAbstractButton*>(u"CmdPoinKonversi"_s)->click();
    QCOMPARE(m_s.texts(), QStringList{u"Pengaturan gagal disimpan ke database pusat"_s});
    QVERIFY(barisPoin().isEmpty());
    // Focus moves to CmdKeluar after a failed save too.
    QCOMPARE(QApplication::focusWidget(), page->findChild<QWidget*>(u"CmdKeluar"_s));
}

void TestFrmPengaturanPoin::keluarDanUkuran()
{
    FrmPengaturanPoin* page = buka();
    QWidget* keluar = page->findChild<QWidget*>(u"CmdKeluar"_s);
    // By integer division, 1600 / 15 = 106 and 1000 / 15 = 66; these are offsets from the page's
    // bottom-right corner.
    QCOMPARE(keluar->pos(), QPoint(page->width() - 1600 / 15, page->height() - 1000 / 15));
    page->findChild<QAbstractButton*>(u"CmdKeluar"_s)->click();
    // Flushes deferred deletions so that a page closed this way is really gone before halaman
    // looks for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!FrmUtama::instance()->halaman(u"FrmPengaturanPoin"_s));
    // Once the page is closed, the FrmMuka subwindow is the active one.
    QCOMPARE(FrmUtama::instance()->mdiArea()->activeSubWindow()->widget()->objectName(), u"FrmMuka"_s);
}

QTEST_MAIN(TestFrmPengaturanPoin)
#include "tst_frmpengaturanpoin.moc"
