/*
 * Checks two number helpers in core with table-driven Qt tests: angkaDepan, which reads a number
 * from the front of a text, and bulatkan, which rounds to a whole number with halves going to the
 * even neighbour. Each _data slot fills rows of input and expected value, and the matching slot
 * fetches one row at a time and compares exactly.
 */
#include "core/AngkaDepan.h"

#include <QtTest>

#include <cmath>

class TestAngkaDepan : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void roundsHalfToEven_data();
    void roundsHalfToEven();
};

void TestAngkaDepan::reads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    // A text with no leading number reads as zero rather than failing, as the empty, "Rp.1000",
    // lone point, lone sign and lone ampersand rows show.
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("no number") << QStringLiteral("Rp.1000") << 0.0;
    QTest::newRow("whole") << QStringLiteral("1200") << 1200.0;
    QTest::newRow("leading blanks") << QStringLiteral("   42") << 42.0;
    // Blanks, tabs and line feeds inside the number are skipped, so "1 2\t3\n4" reads as 1234,
    // while a carriage return ends the number, giving 12.
    QTest::newRow("blanks, tabs, line feeds inside") << QStringLiteral("1 2\t3\n4") << 1234.0;
    QTest::newRow("carriage return ends") << QStringLiteral("12\r3") << 12.0;
    QTest::newRow("sign") << QStringLiteral("-12.5") << -12.5;
    QTest::newRow("plus and blank") << QStringLiteral("+ 7") << 7.0;
    QTest::newRow("one point") << QStringLiteral("1.2.3") << 1.2;
    QTest::newRow("point first") << QStringLiteral(".5") << 0.5;
    QTest::newRow("point last") << QStringLiteral("5.") << 5.0;
    QTest::newRow("point alone") << QStringLiteral(".") << 0.0;
    QTest::newRow("comma ends") << QStringLiteral("12,500") << 12.0;
    QTest::newRow("exponent") << QStringLiteral("1.5E3x") << 1500.0;
    QTest::newRow("exponent sign") << QStringLiteral("25e-1") << 2.5;
    QTest::newRow("exponent without digits") << QStringLiteral("3e+") << 3.0;
    QTest::newRow("letters end") << QStringLiteral("12abc") << 12.0;
    // &H starts hex digits and &O octal ones, and reading stops at the first digit outside the
    // base, so "&o78" gives 7 and "&h1gz" gives 1.
    QTest::newRow("hex") << QStringLiteral("&HFF") << 255.0;
    QTest::newRow("hex lower, stops") << QStringLiteral("&h1gz") << 1.0;
    QTest::newRow("octal") << QStringLiteral("&O17") << 15.0;
    QTest::newRow("octal stops at 8") << QStringLiteral("&o78") << 7.0;
    QTest::newRow("ampersand alone") << QStringLiteral("&12") << 0.0;
    QTest::newRow("sign alone") << QStringLiteral("-") << 0.0;
    QTest::newRow("arabic digits are no number") << QStringLiteral("\u0661\u0662") << 0.0;
}

void TestAngkaDepan::reads()
{
    QFETCH(QString, text);
    QFETCH(double, number);
    QCOMPARE(core::angkaDepan(text), number);
}

void TestAngkaDepan::roundsHalfToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("whole");
    // Only exact halves go to the even neighbour: 2.5 gives 2 and -3.5 gives -4, while 2.51 rounds
    // up to 3.
    QTest::newRow("0.5") << 0.5 << 0.0;
    QTest::newRow("1.5") << 1.5 << 2.0;
    QTest::newRow("2.5") << 2.5 << 2.0;
    QTest::newRow("2.51") << 2.51 << 3.0;
    QTest::newRow("-2.5") << -2.5 << -2.0;
    QTest::newRow("-3.5") << -3.5 << -4.0;
    QTest::newRow("12.7") << 12.7 << 13.0;
}

void TestAngkaDepan::roundsHalfToEven()
{
    QFETCH(double, value);
    QFETCH(double, whole);
    QCOMPARE(core::bulatkan(value), whole);
}

QTEST_MAIN(TestAngkaDepan)
#include "tst_angkadepan.moc"
