/*
 * Checks the colour set AaaaTheme gives for each theme number and the ribbon theme it picks.
 * Numbers 0, 1 and 2 each have their own swatches and ribbon theme. The other numbers shown, 3, 5
 * and -1, get the swatches of 1 with ribbon theme 0. The last test shows that session::aaaaTheme()
 * follows core::konstanta().NomorTema.
 */
#include "core/Konstanta.h"
#include "session/AaaaTheme.h"

#include <QtTest>

using session::AaaaTheme;

class TestTema : public QObject
{
    Q_OBJECT

private slots:
    void swatchesByTheme_data();
    void swatchesByTheme();
    void paletteOfTheRunUsesNomorTema();
};

void TestTema::swatchesByTheme_data()
{
    QTest::addColumn<int>("nomorTema");
    QTest::addColumn<QColor>("input");
    QTest::addColumn<QColor>("transaksi");
    QTest::addColumn<QColor>("laporan");
    QTest::addColumn<QColor>("konfirmasi");
    QTest::addColumn<QColor>("registrasi");
    QTest::addColumn<int>("ribbonTheme");

    // The five swatches of theme 1, in column order, reused by the rows for numbers outside 0 to
    // 2.
    const QColor blue[] = {{200, 226, 255}, {140, 170, 210}, {216, 229, 248}, {200, 226, 255}, {160, 200, 240}};
    QTest::newRow("0 black") << 0 << QColor(130, 130, 130) << QColor(130, 130, 130) << QColor(170, 170, 170)
                             << QColor(180, 180, 180) << QColor(180, 180, 180) << 0;
    QTest::newRow("1 blue") << 1 << blue[0] << blue[1] << blue[2] << blue[3] << blue[4] << 1;
    QTest::newRow("2 silver") << 2 << QColor(200, 200, 200) << QColor(180, 180, 180) << QColor(220, 220, 220)
                              << QColor(230, 230, 230) << QColor(220, 220, 220) << 2;
    // Blue swatches, but the ribbon falls back to its black theme.
    QTest::newRow("5") << 5 << blue[0] << blue[1] << blue[2] << blue[3] << blue[4] << 0;
    QTest::newRow("3") << 3 << blue[0] << blue[1] << blue[2] << blue[3] << blue[4] << 0;
    QTest::newRow("-1") << -1 << blue[0] << blue[1] << blue[2] << blue[3] << blue[4] << 0;
}

void TestTema::swatchesByTheme()
{
    QFETCH(int, nomorTema);
    const AaaaTheme theme(static_cast<qint16>(nomorTema));
    QTEST(theme.PictureInput(), "input");
    QTEST(theme.PictureTransaksi(), "transaksi");
    QTEST(theme.PictureLaporan(), "laporan");
    QTEST(theme.PictureKonfirmasi(), "konfirmasi");
    QTEST(theme.PictureRegistrasi(), "registrasi");
    QTEST(theme.ribbonTheme(), "ribbonTheme");
}

void TestTema::paletteOfTheRunUsesNomorTema()
{
    // Setting the shared NomorTema before the call is what selects theme 2; the blue ribbon back
    // colour is static and is checked without it.
    core::konstanta().NomorTema = 2;
    QCOMPARE(session::aaaaTheme().PictureTransaksi(), QColor(180, 180, 180));
    QCOMPARE(session::aaaaTheme().ribbonTheme(), 2);
    QCOMPARE(AaaaTheme::blueRibbonBackColour(), QColor(142, 176, 218));
}

QTEST_APPLESS_MAIN(TestTema)
#include "tst_tema.moc"
