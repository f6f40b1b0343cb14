/*
 * Draws Code 39 barcodes, price labels and price texts onto Permukaan surfaces, then checks them
 * by reading the pixels back with pindai, which yields the decoded text, each character's
 * nine-element pattern and an error string. Every drawing test builds its own surface with the
 * helper below, so tests share no state. The surface height, at 15 twips per pixel, decides the
 * module width through lebarModul. Widths are checked against 13 modules per character (start and
 * stop included) plus 2, times the module: "A" at one module gives 13 × 3 + 2 = 41 pixels.
 */
#include "labels/Barang.h"
#include "labels/Kode39.h"
#include "labels/Permukaan.h"
#include "support/PindaiBarcode.h"

#include <QFont>
#include <QImage>
#include <QSet>
#include <QtTest>

using labels::Permukaan;
using testing::pindai;
using testing::Pindaian;
using testing::semuaPutih;

namespace {

QFont hurufLabel()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(8.25);
    return f;
}

// 3000 twips is 200 pixels, but drawing resizes the surface to the barcode, both wider and
// narrower, so most tests only care about the height.
std::unique_ptr<Permukaan> permukaan(int widthTwips, int heightTwips, int border = 0)
{
    auto p = std::make_unique<Permukaan>(widthTwips, heightTwips, border);
    // The font decides TextHeight, which the height and label tests measure against.
    p->setFont(hurufLabel());
    return p;
}

} // namespace

class TestKode39 : public QObject
{
    Q_OBJECT

private slots:
    void lebarModul_data();
    void lebarModul();
    void setiapKarakterTerbacaKembali();
    void kodeTerbacaKembali_data();
    void kodeTerbacaKembali();
    void karakterTanpaPola();
    void hurufKecilDigambarBesar();
    void kodeKosongHanyaMembersihkan();
    void terlaluRendahTanpaBatang();
    void spasiPutihDiAtasWarnaLain();
    void ukuranDitolak();
    void labelTurunDanKembali_data();
    void labelTurunDanKembali();
    void labelModulMenurutTinggi_data();
    void labelModulMenurutTinggi();
    void barisKeduaLabel();
    void teksHarga_data();
    void teksHarga();
};

// The rows follow the rule their names spell out: pixel height divided by 40, rounded half to
// even, and at least 1. So 59 gives 1.475 and stays 1, while 140 gives 3.5 and becomes 4.
void TestKode39::lebarModul_data()
{
    QTest::addColumn<int>("tinggi");
    QTest::addColumn<int>("modul");
    QTest::newRow("33: 0.825") << 33 << 1;
    QTest::newRow("59") << 59 << 1;
    QTest::newRow("60: 1.5 to the even 2") << 60 << 2;
    QTest::newRow("99") << 99 << 2;
    QTest::newRow("100: 2.5 to the even 2") << 100 << 2;
    QTest::newRow("140: 3.5 to the even 4") << 140 << 4;
    QTest::newRow("19: 0 raised to 1") << 19 << 1;
    QTest::newRow("0") << 0 << 1;
}

void TestKode39::lebarModul()
{
    QFETCH(int, tinggi);
    QFETCH(int, modul);
    QCOMPARE(labels::lebarModul(tinggi), modul);
}

// Every character drawn, read back from the pixels, and checked against what
// Code 39 itself requires of its patterns.
void TestKode39::setiapKarakterTerbacaKembali()
{
    const QString semua = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*");
    // 80 pixels over 40 is exactly 2 modules. The 44 characters plus start and stop make (13 × 46
    // + 2) × 2 = 1200 pixels, far wider than the 200 the surface began with.
    auto p = permukaan(3000, 80 * 15); // w = 2
    labels::GambarBarcode(semua, *p);
    QCOMPARE(p->ScaleWidth(), (13 * (semua.size() + 2) + 2) * 2);

    const Pindaian hasil = pindai(p->Image(), 0, 2);
    QVERIFY2(hasil.galat.isEmpty(), qPrintable(hasil.galat));
    QCOMPARE(hasil.teks, QLatin1Char('*') + semua + QLatin1Char('*'));

    QSet<QString> berbeda;
    QString semuaSpasi;
    // Index 0 and the last index are start and stop, so index i matches semua.at(i - 1).
    for (qsizetype i = 1; i + 1 < hasil.pola.size(); ++i) {
        const QString& pola = hasil.pola.at(i);
        QCOMPARE(pola.size(), 9);
        QCOMPARE(pola.count(QLatin1Char('w')), 3);
        int batangLebar = 0;
        // Even positions are bars and odd positions are spaces. A Code 39 character has either two
        // wide bars or, in four characters, all three wide elements in the spaces.
        for (int e = 0; e < 9; e += 2)
            batangLebar += pola.at(e) == QLatin1Char('w');
        if (batangLebar == 0)
            semuaSpasi += semua.at(i - 1);
        else
            QCOMPARE(batangLebar, 2);
        berbeda.insert(pola);
    }
    // As many distinct patterns as characters proves that no two characters share a pattern.
    QCOMPARE(berbeda.size(), semua.size());
    QCOMPARE(semuaSpasi, QStringLiteral("$/+%"));
    // Start and stop are the asterisk's bars.
    QCOMPARE(hasil.pola.first(), hasil.pola.at(hasil.pola.size() - 2));
    QCOMPARE(hasil.pola.last(), hasil.pola.first());
}

void TestKode39::kodeTerbacaKembali_data()
{
    QTest::addColumn<QString>("kode");
    QTest::addColumn<int>("tinggiPiksel");
    QTest::addColumn<QString>("terbaca");
    QTest::addColumn<int>("lebar");
    // Module widths come from lebarModul of the height. 67 pixels gives 1.675, so 2, and 23
    // characters then take (13 × 25 + 2) × 2 = 654 pixels.
    QTest::newRow("A, w = 1: 41 pixels") << "A" << 33 << "*A*" << 41;
    QTest::newRow("goods code, w = 2") << "BRG-0012" << 67 << "*BRG-0012*" << (13 * 10 + 2) * 2;
    QTest::newRow("small letters encoded as capitals") << "abc 1" << 60 << "*ABC 1*" << (13 * 7 + 2) * 2;
    QTest::newRow("an asterisk inside") << "A*B" << 40 << "*A*B*" << 13 * 5 + 2;
    QTest::newRow("23 characters, w = 2") << "ABCDEFGHIJKLMNOPQRSTUVW" << 67 << "*ABCDEFGHIJKLMNOPQRSTUVW*" << 654;
    QTest::newRow("w = 4") << "42" << 140 << "*42*" << (13 * 4 + 2) * 4;
}

void TestKode39::kodeTerbacaKembali()
{
    QFETCH(QString, kode);
    QFETCH(int, tinggiPiksel);
    QFETCH(QString, terbaca);
    QFETCH(int, lebar);
    auto p = permukaan(3000, tinggiPiksel * 15);
    labels::GambarBarcode(kode, *p);
    QCOMPARE(p->ScaleWidth(), lebar);
    // Width is in twips, 15 for each pixel of ScaleWidth.
    QCOMPARE(p->Width(), lebar * 15);
    const Pindaian hasil = pindai(p->Image(), 0, labels::lebarModul(tinggiPiksel));
    QVERIFY2(hasil.galat.isEmpty(), qPrintable(hasil.galat));
    QCOMPARE(hasil.teks, terbaca);
}

// Characters without bars leave no gap, yet the surface was widened for them.
void TestKode39::karakterTanpaPola()
{
    QString tanpa;
    for (int c = 0; c <= 127; ++c) {
        // Patterns exist only for codes 1 and 2, digits, capitals and the eight listed signs.
        // Small letters get none here but are drawn as capitals, so they are kept out of tanpa.
        const bool adaPola = c == 1 || c == 2 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                             QByteArray(" -.$/+%*").contains(char(c));
        QCOMPARE(!labels::polaKode39(c).isEmpty(), adaPola);
        // Small letters are drawn as capitals.
        if (!adaPola && !(c >= 'a' && c <= 'z'))
            tanpa += QChar(c);
    }
    // Characters beyond ASCII are added so that text outside the first 128 codes is covered too.
    tanpa += QStringLiteral("éÅ€\u4e2d");
    auto p = permukaan(3000, 40 * 15);
    labels::GambarBarcode(QLatin1Char('A') + tanpa + QLatin1Char('B'), *p);
    // Only A, B, start and stop are counted: 13 × 4 + 2 = 54 modules, at one module for 40 pixels.
    QCOMPARE(p->ScaleWidth(), 13 * 4 + 2);
    const Pindaian hasil = pindai(p->Image(), 0, 1);
    QVERIFY2(hasil.galat.isEmpty(), qPrintable(hasil.galat));
    QCOMPARE(hasil.teks, QStringLiteral("*AB*"));

    // Only such characters: start and stop side by side.
    labels::GambarBarcode(QStringLiteral("#!"), *p);
    // Redrawing the same surface sets its width afresh: 13 × 2 + 2 = 28.
    QCOMPARE(p->ScaleWidth(), 13 * 2 + 2);
    QCOMPARE(pindai(p->Image(), 0, 1).teks, QStringLiteral("**"));
}

void TestKode39::hurufKecilDigambarBesar()
{
    auto kecil = permukaan(3000, 60 * 15);
    auto besar = permukaan(3000, 60 * 15);
    labels::GambarBarcode(QStringLiteral("abc"), *kecil);
    labels::GambarBarcode(QStringLiteral("ABC"), *besar);
    QCOMPARE(kecil->Image(), besar->Image());                                         // bars and text line alike
    QCOMPARE(labels::hurufBesar(QStringLiteral("straße")), QStringLiteral("STRAßE")); // one character for one
}

void TestKode39::kodeKosongHanyaMembersihkan()
{
    auto p = permukaan(3000, 60 * 15);
    labels::GambarBarcode(QStringLiteral("A1"), *p);
    const int lebar = p->Width();
    QVERIFY(!semuaPutih(p->Image()));
    // An empty code only clears to white; the width of the last barcode stays.
    labels::GambarBarcode(QString(), *p);
    QCOMPARE(p->Width(), lebar);
    QVERIFY(semuaPutih(p->Image()));
}

// No higher than the text line: no bars, never a box turned upside down.
void TestKode39::terlaluRendahTanpaBatang()
{
    // 15 pixels is under 40, so one module and 41 pixels of width, even though no bars appear.
    auto p = permukaan(3000, 15 * 15);
    p->setForeColor(QColor(255, 255, 255)); // the text line out of sight
    // This is the precondition of the case: 1.5 text heights already fill the surface, leaving no
    // room above the text line.
    QVERIFY(1.5 * p->TextHeight(u"A") >= p->ScaleHeight());
    labels::GambarBarcode(QStringLiteral("A"), *p);
    QCOMPARE(p->ScaleWidth(), 41);
    QVERIFY(semuaPutih(p->Image()));
}

// The spaces are white whatever the surface's back colour.
void TestKode39::spasiPutihDiAtasWarnaLain()
{
    // 60 pixels give two modules, so the image is 82 pixels wide and pindai below reads with a
    // module of 2.
    auto p = permukaan(3000, 60 * 15);
    p->setBackColor(QColor(200, 210, 220));
    labels::GambarBarcode(QStringLiteral("A"), *p);
    const QImage image = p->Image();
    QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));                 // the start character's gap
    QCOMPARE(image.pixel(image.width() - 3, 0), qRgb(255, 255, 255)); // the trailing space
    QCOMPARE(image.pixel(image.width() - 1, 0), qRgb(200, 210, 220)); // the module of background
    QCOMPARE(image.pixel(0, image.height() - 1), qRgb(200, 210, 220));
    QCOMPARE(pindai(image, 0, 2).teks, QStringLiteral("*A*"));
}

void TestKode39::ukuranDitolak()
{
    Permukaan p(3000, 1000);
    // Negative, oversized and NaN sizes are refused and leave the size unchanged.
    QVERIFY(!p.setHeight(-15));
    QVERIFY(!p.setHeight(1.0e9));
    QVERIFY(!p.setWidth(std::numeric_limits<double>::quiet_NaN()));
    QCOMPARE(p.Height(), 1005); // 1000 twips are 67 whole pixels
    // Zero is accepted as a height.
    QVERIFY(p.setHeight(0));
    QCOMPARE(p.ScaleHeight(), 0);
}

void TestKode39::labelTurunDanKembali_data()
{
    QTest::addColumn<int>("tinggi");
    QTest::addColumn<int>("border");
    // Heights range from 100 to 3333 twips, each run with and without a border.
    for (int tinggi : {100, 199, 200, 700, 950, 1000, 1050, 1400, 2000, 3333}) {
        QTest::addRow("%d twips", tinggi) << tinggi << 0;
        QTest::addRow("%d twips with a border", tinggi) << tinggi << 2;
    }
}

void TestKode39::labelTurunDanKembali()
{
    QFETCH(int, tinggi);
    QFETCH(int, border);
    auto p = permukaan(3000, tinggi, border);
    const int awal = p->Height();
    // A hundred redraws would show any drift, since Height must come back unchanged after each
    // label.
    for (int i = 0; i < 100; ++i) {
        labels::GambarLabelHarga(QStringLiteral("brg01"), *p, QStringLiteral("Rp.1,000"), QStringLiteral("SABUN"));
        QCOMPARE(p->Height(), awal);
    }
    labels::GambarLabelHarga(QString(), *p, QString(), QString());
    QCOMPARE(p->Height(), awal);
}

void TestKode39::labelModulMenurutTinggi_data()
{
    QTest::addColumn<int>("tinggi");
    QTest::addColumn<int>("modul");
    // The row names give the barcode's share of the label: 1000 twips leave 800, which is 53
    // pixels and one module; 1400 leave 80 pixels and two; 2000 leave 120 and three.
    QTest::newRow("1000: 800 twips are 53 pixels") << 1000 << 1;
    QTest::newRow("1400: 80 pixels") << 1400 << 2;
    QTest::newRow("2000: 120 pixels") << 2000 << 3;
}

void TestKode39::labelModulMenurutTinggi()
{
    QFETCH(int, tinggi);
    QFETCH(int, modul);
    auto p = permukaan(3000, tinggi);
    labels::GambarLabelHarga(QStringLiteral("A1"), *p, QStringLiteral("Rp.500"), QStringLiteral("PENA"));
    // A1 with start and stop is four characters.
    QCOMPARE(p->ScaleWidth(), (13 * 4 + 2) * modul);
    const Pindaian hasil = pindai(p->Image(), 0, modul);
    QVERIFY2(hasil.galat.isEmpty(), qPrintable(hasil.galat));
    QCOMPARE(hasil.teks, QStringLiteral("*A1*"));
}

void TestKode39::barisKeduaLabel()
{
    auto gambar = [](const QString& harga, const QString& nama) {
        auto p = permukaan(3000, 1400);
        labels::GambarLabelHarga(QStringLiteral("SBN-01"), *p, harga, nama);
        return p->Image();
    };
    const QImage biasa = gambar(QStringLiteral("Rp.12,500"), QStringLiteral("SABUN"));
    QCOMPARE(gambar(QStringLiteral("Rp.12,500"), QStringLiteral("  SABUN  ")), biasa); // the name trimmed
    QVERIFY(gambar(QStringLiteral(" Rp.12,500"), QStringLiteral("SABUN")) != biasa);   // the price as typed
    QVERIFY(gambar(QStringLiteral("Rp.12,500"), QStringLiteral("sabun")) != biasa);    // its case kept

    // Empty price and name: the line of two blanks shows nothing; the band under the code stays white.
    auto p = permukaan(3000, 1400);
    labels::GambarLabelHarga(QStringLiteral("SBN-01"), *p, QString(), QString());
    const int th = p->TextHeight(u"SBN-01");
    // Rebuilds the second line's position: the barcode area is Height less 200 twips, in whole
    // pixels. y2 lies 1.5 text heights above its bottom, and bawahKode is 1.25 text heights below
    // y2, plus one row.
    const double y2 = std::lround((p->Height() - 200) / 15.0) - 1.5 * th;
    const int bawahKode = int(std::ceil(y2 + 1.25 * th)) + 1;
    // The band must exist, or the white check below would pass on nothing.
    QVERIFY(bawahKode < p->ScaleHeight());
    QVERIFY(semuaPutih(p->Image(), bawahKode));
    // With a price and a name the same band is not white, so the check above really covers the
    // second line.
    QVERIFY(!semuaPutih(biasa, bawahKode));
}

void TestKode39::teksHarga_data()
{
    QTest::addColumn<QString>("harga");
    QTest::addColumn<QString>("teks");
    // teksHarga puts "Rp." in front, groups thousands with commas and rounds halves to even.
    // Parsing skips blanks, stops at a comma, and reads text with no number as 0.
    QTest::newRow("grouped") << "12500"
                             << "Rp.12,500";
    QTest::newRow("millions") << "1234567"
                              << "Rp.1,234,567";
    QTest::newRow("small") << "500"
                           << "Rp.500";
    QTest::newRow("half to even") << "12500.5"
                                  << "Rp.12,500";
    QTest::newRow("half to even, up") << "12501.5"
                                      << "Rp.12,502";
    QTest::newRow("negative") << "-5000"
                              << "Rp.-5,000";
    QTest::newRow("blanks passed over") << " 12 500 "
                                        << "Rp.12,500";
    QTest::newRow("a comma ends the number") << "7,500"
                                             << "Rp.7";
    QTest::newRow("no number") << "gratis"
                               << "Rp.0";
    QTest::newRow("empty") << ""
                           << "Rp.0";
    // -0.2 rounds to zero and is shown without a minus sign.
    QTest::newRow("minus nothing") << "-0.2"
                                   << "Rp.0";
}

void TestKode39::teksHarga()
{
    QFETCH(QString, harga);
    QFETCH(QString, teks);
    QCOMPARE(labels::teksHarga(harga), teks);
}

QTEST_MAIN(TestKode39)
#include "tst_kode39.moc"
