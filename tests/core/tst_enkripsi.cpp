/*
 * Tests the character cipher in core: EnkripsiTeks turns each known printable character into its
 * own three-character group, and DekripsiTeks reads stored text back in fixed groups of three from
 * the start. The tests check the table, round trips, how deciphering treats text that is not whole
 * groups, the longest accepted length, and that a longer text gives an empty result after exactly
 * one error box. A RecordingMessageBox collects every box shown while it lives, so a test that
 * expects no error can check that none appeared.
 */
#include "core/Enkripsi.h"
#include "support/Doubles.h"

#include <QSet>
#include <QtTest>

using core::DekripsiTeks;
using core::EnkripsiTeks;

class TestEnkripsi : public QObject
{
    Q_OBJECT

private slots:
    void tableCoversNinetyThreeCharactersWithDistinctGroups();
    void roundTrip_data();
    void roundTrip();
    void decipherCutsAtFixedPlaces_data();
    void decipherCutsAtFixedPlaces();
    void longestTextIsProcessed();
    void overflowShowsOneBoxAndGivesEmpty_data();
    void overflowShowsOneBoxAndGivesEmpty();

private:
    // A character in the table comes back as a three-character group; any other comes back
    // unchanged, one character long.
    static QString group(char c) { return EnkripsiTeks(QString(QLatin1Char(c))); }
};

// Every printable ASCII character but two has a group of three printable characters,
// each group its own, and each deciphers to its character.
void TestEnkripsi::tableCoversNinetyThreeCharactersWithDistinctGroups()
{
    testing::RecordingMessageBox boxes;
    QSet<QString> groups;
    QString all;
    for (char c = 0x20; c < 0x7f; ++c) {
        const QString g = group(c);
        if (g.size() == 1) {
            QCOMPARE(g, QString(QLatin1Char(c)));
            continue;
        }
        QCOMPARE(g.size(), 3);
        for (const QChar gc : g)
            QVERIFY2(gc.isPrint() && gc.unicode() < 0x7f, qPrintable(g));
        QCOMPARE(DekripsiTeks(g), QString(QLatin1Char(c)));
        groups.insert(g);
        all += QLatin1Char(c);
    }
    // Of the 95 characters from 0x20 to 0x7e, 93 have groups and two come back unchanged; the set
    // size proves no two characters share a group.
    QCOMPARE(all.size(), 93);
    QCOMPARE(groups.size(), 93);

    const QString enciphered = EnkripsiTeks(all);
    QCOMPARE(enciphered.size(), 3 * 93);
    QCOMPARE(DekripsiTeks(enciphered), all);
    QVERIFY(boxes.shown.isEmpty());
}

void TestEnkripsi::roundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<bool>("survives");
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("password") << QStringLiteral("Rahasia 2014!") << true;
    QTest::newRow("quotes and backslash") << QStringLiteral("a'b\"c\\d") << true;
    // An unknown last character survives because it is left over after the last whole group, while
    // one in the middle shifts every later group off its place.
    QTest::newRow("unknown last character") << QStringLiteral("ab\u00e9") << true;
    QTest::newRow("unknown middle character") << QStringLiteral("a\u00e9b") << false;
}

void TestEnkripsi::roundTrip()
{
    QFETCH(QString, plain);
    QFETCH(bool, survives);
    testing::RecordingMessageBox boxes;
    const QString enciphered = EnkripsiTeks(plain);
    QCOMPARE(DekripsiTeks(enciphered) == plain, survives);
    if (plain.isEmpty())
        QVERIFY(enciphered.isEmpty());
    QVERIFY(boxes.shown.isEmpty());
}

void TestEnkripsi::decipherCutsAtFixedPlaces_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("plain");
    const QString a = group('a');
    const QString b = group('b');
    QString flipped;
    for (const QChar c : a)
        flipped += c.isUpper() ? c.toLower() : c.toUpper();
    QVERIFY(flipped != a);

    QTest::newRow("case counts") << flipped << flipped;
    // Characters left over after the last whole group are kept as they are, as are three-character
    // pieces that match no group, and letter case counts when groups are matched.
    QTest::newRow("one character left over") << a + b + QLatin1Char('x') << QStringLiteral("abx");
    QTest::newRow("two characters left over") << a + QStringLiteral("xy") << QStringLiteral("axy");
    QTest::newRow("three characters that are no group")
        << QStringLiteral("\u00e9\u00e9\u00e9") << QStringLiteral("\u00e9\u00e9\u00e9");
    QTest::newRow("group off its place") << QLatin1Char('x') + a << QLatin1Char('x') + a;
}

void TestEnkripsi::decipherCutsAtFixedPlaces()
{
    QFETCH(QString, stored);
    QFETCH(QString, plain);
    QCOMPARE(DekripsiTeks(stored), plain);
}

void TestEnkripsi::longestTextIsProcessed()
{
    testing::RecordingMessageBox boxes;
    const QString plain(32766, QLatin1Char('k'));
    const QString enciphered = EnkripsiTeks(plain);
    QCOMPARE(enciphered.size(), 3 * 32766);
    // The enciphered text is cut to 32766 characters, 10922 whole groups, so 32766 / 3 characters
    // come back; the full 98298 characters overflow, as the last overflow row shows.
    QCOMPARE(DekripsiTeks(enciphered.left(32766)), QString(32766 / 3, QLatin1Char('k')));
    QVERIFY(boxes.shown.isEmpty());
}

void TestEnkripsi::overflowShowsOneBoxAndGivesEmpty_data()
{
    QTest::addColumn<bool>("encipher");
    QTest::addColumn<int>("length");
    QTest::newRow("encipher 32,767") << true << 32767;
    QTest::newRow("decipher 32,767") << false << 32767;
    QTest::newRow("encipher 40,000") << true << 40000;
    QTest::newRow("decipher 98,298") << false << 3 * 32766;
}

void TestEnkripsi::overflowShowsOneBoxAndGivesEmpty()
{
    QFETCH(bool, encipher);
    QFETCH(int, length);
    testing::RecordingMessageBox boxes;
    const QString text(length, QLatin1Char('k'));
    const QString result = encipher ? EnkripsiTeks(text) : DekripsiTeks(text);
    QVERIFY(result.isEmpty());
    QCOMPARE(boxes.shown.size(), 1);
    const auto& box = boxes.shown.first();
    // Text, title, icon and the single Ok button are all compared exactly, so any change to the
    // error report breaks this test.
    QCOMPARE(box.text, QStringLiteral("Error# = 6\r\nDescription = Overflow\r\nSource = QUENDAL-1A"));
    QCOMPARE(box.title, QStringLiteral("Program Error!"));
    QCOMPARE(box.icon, platform::MessageBox::Critical);
    QCOMPARE(box.buttons, platform::MessageBox::Buttons(platform::MessageBox::Ok));
}

QTEST_APPLESS_MAIN(TestEnkripsi)
#include "tst_enkripsi.moc"
