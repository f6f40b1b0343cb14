/*
 * Tests the sales settings page FrmPengaturan by calling its slots directly, each test in a fresh
 * session that init starts and cleanup stops. Each check reads the recorded message boxes and the
 * Pengaturan rows through baris. The tests cover several saves: the RubahTanggalHarga save,
 * reached from the save slot and six triggers; the rounding save; the failure message when the
 * central connection is not open; and the cash drawer test and save, whose confirmations are
 * answered by queued Yes or No replies.
 */
#include "core/Koneksi.h"
#include "settings/ui/FrmPengaturan.h"
#include "shell/ui/FrmUtama.h"
#include "support/WindowSession.h"

#include <QApplication>
#include <QDirIterator>
#include <QLineEdit>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using platform::MessageBox;
using settings::ui::FrmPengaturan;
using shell::ui::FrmUtama;

class TestPengaturanPenjualan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_s.makeTemplate()); }
    void init() { QVERIFY(!m_s.start().isEmpty()); }
    void cleanup() { m_s.stop(); }

    void muatDenganBarisTidakMengubahApaPun();
    void rubahTanggalHarga_data();
    void rubahTanggalHarga();
    void pembulatanPenjualan();
    void simpanGagalDikatakan();
    void tesCashDrawer_data();
    void tesCashDrawer();
    void simpanCashDrawer_data();
    void simpanCashDrawer();

private:
    FrmPengaturan* buka()
    {
        FrmUtama* utama = FrmUtama::tampilkan();
        [&] { QVERIFY(QTest::qWaitForWindowActive(utama)); }();
        // tampilkanHalaman opens the page inside the main window and returns it.
        return utama->tampilkanHalaman<FrmPengaturan>();
    }
    // Returns one string per row of the given kind, with its six values joined by '|' and NULL
    // shown as "<null>". A row holding only its kind gives
    // "<null>|<null>|<null>|<null>|<null>|<null>".
    QStringList baris(const QString& jenis) const
    {
        QStringList out;
        for (const db::Row& r :
             m_s.db()
                 .query(
                     u"SELECT Nilai01, Nilai02, Nilai03, Nilai04, Nilai05, Nilai06 FROM Pengaturan WHERE Jenis = ?"_s,
                     {db::Value(jenis)})
                 .rows) {
            QStringList v;
            for (const db::Value& x : r)
                v << (x.isNull() ? u"<null>"_s : x.text());
            out << v.join(u'|');
        }
        return out;
    }

    testing::WindowSession m_s;
};

// Opening the page over existing rows shows no box, fills no title or header box, and rewrites
// nothing: " a " keeps its spaces.
void TestPengaturanPenjualan::muatDenganBarisTidakMengubahApaPun()
{
    QVERIFY(m_s.db()
                .execute(u"INSERT INTO Pengaturan (Jenis, Nilai01, Nilai02) VALUES ('RubahTanggalHarga', ' a ', 'b')"_s)
                .ok());
    QVERIFY(m_s.db().execute(u"INSERT INTO Pengaturan (Jenis, Nilai01) VALUES ('PembulatanPenjualan', '500')"_s).ok());
    FrmPengaturan* page = buka();
    QVERIFY(m_s.boxes().shown.isEmpty());
    QCOMPARE(page->findChild<QLineEdit*>(u"TxtTitleBar"_s)->text(), QString());
    for (const char* h : {"TxtHeader1", "TxtHeader2", "TxtHeader3", "TxtHeader4"})
        QCOMPARE(page->findChild<QLineEdit*>(QString::fromLatin1(h))->text(), QString());
    QCOMPARE(baris(u"RubahTanggalHarga"_s), QStringList{u" a |b|<null>|<null>|<null>|<null>"_s});
    QCOMPARE(baris(u"PembulatanPenjualan"_s), QStringList{u"500|<null>|<null>|<null>|<null>|<null>"_s});
}

void TestPengaturanPenjualan::rubahTanggalHarga_data()
{
    // Row 0 is tagged "save" and rows 1 to 6 "trigger N", one for each Pemicu slot.
    QTest::addColumn<int>("pemicu"); // 0: the save itself
    for (int i = 0; i <= 6; ++i)
        QTest::addRow("%s", i == 0 ? "save" : qPrintable(u"trigger %1"_s.arg(i))) << i;
}

void TestPengaturanPenjualan::rubahTanggalHarga()
{
    QFETCH(int, pemicu);
    FrmPengaturan* page = buka();
    // The default branch covers row 0, which calls the save slot directly.
    auto simpan = [&] {
        switch (pemicu) {
        case 1:
            page->PemicuRubahTanggalHarga1();
            break;
        case 2:
            page->PemicuRubahTanggalHarga2();
            break;
        case 3:
            page->PemicuRubahTanggalHarga3();
            break;
        case 4:
            page->PemicuRubahTanggalHarga4();
            break;
        case 5:
            page->PemicuRubahTanggalHarga5();
            break;
        case 6:
            page->PemicuRubahTanggalHarga6();
            break;
        default:
            page->MenyimpanRubahTanggalHarga();
            break;
        }
    };
    simpan();
    const QString berhasil = u"Pengaturan RubahTanggalHarga berhasil disimpan     "_s;
    QCOMPARE(m_s.texts(), QStringList{berhasil});
    QCOMPARE(m_s.boxes().shown.front().icon, MessageBox::Information);
    // The page has none of the six inputs: the row holds its kind alone.
    QCOMPARE(baris(u"RubahTanggalHarga"_s), QStringList{u"<null>|<null>|<null>|<null>|<null>|<null>"_s});
    QCOMPARE(QApplication::focusWidget(), page->findChild<QWidget*>(u"CmdKeluar"_s));
    // A second save repeats the message but still leaves exactly one row, so the save updates the
    // row rather than adding another.
    simpan();
    QCOMPARE(m_s.texts(), (QStringList{berhasil, berhasil}));
    QCOMPARE(baris(u"RubahTanggalHarga"_s), QStringList{u"<null>|<null>|<null>|<null>|<null>|<null>"_s});
}

void TestPengaturanPenjualan::pembulatanPenjualan()
{
    FrmPengaturan* page = buka();
    page->PemicuPembulatanPenjualan();
    // The expected text is compared exactly as the page produces it, trailing spaces included.
    QCOMPARE(m_s.texts(), QStringList{u"Pengaturan PembualatanPenjualan berhasil disimpan     "_s});
    // With no input on the page, the rounding value is stored as 0.
    QCOMPARE(baris(u"PembulatanPenjualan"_s), QStringList{u"0|<null>|<null>|<null>|<null>|<null>"_s});
    QCOMPARE(QApplication::focusWidget(), page->findChild<QWidget*>(u"CmdKeluar"_s));
}

void TestPengaturanPenjualan::simpanGagalDikatakan()
{
    FrmPengaturan* page = buka();
    // Both save paths report the same failure, once each, in call order.
    core::KoneksiDatabase() = db::notOpenConnection();
    page->MenyimpanPembulatanPenjualan();
    page->MenyimpanRubahTanggalHarga();
    const QString gagal = u"Pengaturan gagal disimpan ke database pusat"_s;
    QCOMPARE(m_s.texts(), (QStringList{gagal, gagal}));
}

void TestPengaturanPenjualan::tesCashDrawer_data()
{
    // Stored as int so that a MessageBox::Button can travel through a data column; the test casts
    // it back.
    QTest::addColumn<int>("jawab");
    QTest::newRow("Yes: the empty port fails") << int(MessageBox::Yes);
    QTest::newRow("No") << int(MessageBox::No);
}

void TestPengaturanPenjualan::tesCashDrawer()
{
    QFETCH(int, jawab);
    FrmPengaturan* page = buka();
    // The answer must be queued before the call, because the confirmation is asked inside
    // TesCashDrawer.
    m_s.boxes().queueAnswer(MessageBox::Button(jawab));
    page->TesCashDrawer();
    const MessageBox::Request& tanya = m_s.boxes().shown.front();
    QCOMPARE(tanya.text,
             u"Perhatian, ketika anda melakukan klik tes, ketika nomor port yang anda tentukan tidak valid, "
             u"kemungkinan aplikasi akan Not Responding. Sebelum melakukan tes pastikan nomor port sudah "
             u"benar. Apakah anda akan melanjutkan tes ?"_s);
    QCOMPARE(tanya.title, u"KONFIRMASI PORT"_s);
    QCOMPARE(tanya.icon, MessageBox::Question);
    QCOMPARE(tanya.buttons, MessageBox::Yes | MessageBox::No);
    QCOMPARE(tanya.defaultButton, MessageBox::Yes);
    // No stops after the question. Yes runs the test on the empty port, which adds a warning with
    // an empty title.
    if (jawab != MessageBox::Yes) {
        QCOMPARE(m_s.boxes().shown.size(), 1);
        return;
    }
    QCOMPARE(m_s.boxes().shown.size(), 2);
    QCOMPARE(m_s.boxes().shown.at(1).text, u"Belum cocok, coba dengan nomor port dan atau kode escape yang lain"_s);
    QCOMPARE(m_s.boxes().shown.at(1).icon, MessageBox::Warning);
    QCOMPARE(m_s.boxes().shown.at(1).title, QString());
}

void TestPengaturanPenjualan::simpanCashDrawer_data()
{
    // Reuses the Yes and No rows of the test above.
    tesCashDrawer_data();
}

void TestPengaturanPenjualan::simpanCashDrawer()
{
    QFETCH(int, jawab);
    FrmPengaturan* page = buka();
    m_s.boxes().queueAnswer(MessageBox::Button(jawab));
    page->SimpanCashDrawer();
    QCOMPARE(m_s.boxes().shown.front().title, u"KONFIRMASI SIMPAN"_s);
    QVERIFY(m_s.boxes().shown.front().text.startsWith(u"Perhatian, ketika anda melakukan klik Save, "_s));
    QVERIFY(m_s.boxes().shown.front().text.endsWith(u"Apakah anda akan melanjutkan save ?"_s));
    // Only Yes adds the success box after the confirmation.
    QCOMPARE(m_s.boxes().shown.size(), jawab == MessageBox::Yes ? 2 : 1);
    if (jawab == MessageBox::Yes)
        QCOMPARE(m_s.boxes().shown.at(1).text, u"Pengaturan CashDrawer berhasil disimpan    "_s);
    // Neither key is stored anywhere.
    QDirIterator it(m_s.env().path(u"config"_s), QDir::Files, QDirIterator::Subdirectories);
    // Walks every file under the session's config folder, subfolders included, and fails naming
    // any file that contains "CashDrawer".
    while (it.hasNext()) {
        QFile f(it.next());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY2(!f.readAll().contains("CashDrawer"), qPrintable(f.fileName()));
    }
}

QTEST_MAIN(TestPengaturanPenjualan)
#include "tst_pengaturanpenjualan.moc"
