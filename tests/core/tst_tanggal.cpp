/*
 * Checks the program's date handling under an Indonesian default locale. This covers the clock
 * text with day names, the parsing and short formatting of its own date forms, and the regional
 * check. The check feeds month names to a probe; at the first failure it shows one box and starts
 * control-panel applet 16. It also covers the launcher, which starts a configured applet by number
 * from 0 to 20. Applet commands are stored settings pointing at this test program, and cleanup
 * empties all 21 of them between tests.
 */
#include "core/FormatTanggal.h"
#include "core/ModFungsi.h"
#include "core/PerlihatkanControlPanel.h"
#include "platform/SettingsStore.h"
#include "support/Doubles.h"

#include <QCoreApplication>
#include <QtTest>

class TestTanggal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void clockText_data();
    void clockText();
    void ownDateFormats_data();
    void ownDateFormats();
    void regionalCheckPasses();
    void regionalCheckStopsAtFirstFailure();
    void controlPanel_data();
    void controlPanel();

private:
    // Configures applet n with "<this test program> appletN".
    void configureApplets();

    testing::SandboxEnvironment m_sandbox; // before any settings are read
};

void TestTanggal::initTestCase()
{
    // An Indonesian default shows that the texts below do not come from the locale.
    QLocale::setDefault(QLocale(QLocale::Indonesian, QLocale::Indonesia));
}

void TestTanggal::cleanup()
{
    // Every applet setting from 0 to 20 is emptied, so the row without a command finds none left
    // by earlier tests.
    for (int n = 0; n <= 20; ++n)
        platform::SettingsStore::setValue(platform::settings::controlPanelApplet(n), QString());
}

void TestTanggal::configureApplets()
{
    // Applet n starts this test program with the single argument "appletN", so a launch can be
    // told apart by its argument.
    for (int n = 0; n <= 20; ++n)
        platform::SettingsStore::setValue(platform::settings::controlPanelApplet(n),
                                          QCoreApplication::applicationFilePath() + QStringLiteral(" applet%1").arg(n));
}

void TestTanggal::clockText_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("text");
    QTest::newRow("Monday morning") << QDateTime(QDate(2014, 3, 3), QTime(8, 5))
                                    << QStringLiteral("Senin  03-03-2014  08:05");
    QTest::newRow("Sunday, 24-hour clock")
        << QDateTime(QDate(2014, 3, 9), QTime(23, 59)) << QStringLiteral("Minggu  09-03-2014  23:59");
    QTest::newRow("first of a month, midnight")
        << QDateTime(QDate(2015, 1, 1), QTime(0, 0)) << QStringLiteral("Kamis  01-01-2015  00:00");
    QTest::newRow("Tuesday") << QDateTime(QDate(2014, 3, 4), QTime(12, 0))
                             << QStringLiteral("Selasa  04-03-2014  12:00");
    QTest::newRow("Wednesday") << QDateTime(QDate(2014, 3, 5), QTime(13, 1))
                               << QStringLiteral("Rabu  05-03-2014  13:01");
    QTest::newRow("Friday") << QDateTime(QDate(2014, 3, 7), QTime(9, 9)) << QStringLiteral("Jumat  07-03-2014  09:09");
    QTest::newRow("Saturday") << QDateTime(QDate(2014, 12, 27), QTime(18, 30))
                              << QStringLiteral("Sabtu  27-12-2014  18:30");
    // An invalid moment leaves only the two double-space separators, four spaces in all.
    QTest::newRow("invalid moment") << QDateTime() << QStringLiteral("    ");
}

// Whatever the default locale (Indonesian here), the names and digits are the program's own.
void TestTanggal::clockText()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, text);
    QCOMPARE(core::FormatHariTanggalJam(moment), text);
}

void TestTanggal::ownDateFormats_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("shortDate");
    // Short dates are month first; leading zeros are accepted, but formatShortDate writes none.
    QTest::newRow("short date") << QStringLiteral("3/9/2014") << QDate(2014, 3, 9) << QStringLiteral("3/9/2014");
    QTest::newRow("short date, leading zeros")
        << QStringLiteral("03/09/2014") << QDate(2014, 3, 9) << QStringLiteral("3/9/2014");
    QTest::newRow("month name") << QStringLiteral("01 January 2010") << QDate(2010, 1, 1) << QStringLiteral("1/1/2010");
    QTest::newRow("long month name") << QStringLiteral("01 September 2010") << QDate(2010, 9, 1)
                                     << QStringLiteral("9/1/2010");
    QTest::newRow("short date and time") << QStringLiteral("4/4/2009 7:30:00 AM") << QDate(2009, 4, 4)
                                         << QStringLiteral("4/4/2009");
    QTest::newRow("date written out and 24-hour time")
        << QStringLiteral("01 January 2010  19:30") << QDate(2010, 1, 1) << QStringLiteral("1/1/2010");
    // A date followed by words or by an impossible time is rejected as a whole.
    QTest::newRow("short date and words") << QStringLiteral("4/4/2009 kemarin") << QDate() << QString();
    QTest::newRow("short date and no such time") << QStringLiteral("4/4/2009 25:00") << QDate() << QString();
    QTest::newRow("time alone") << QStringLiteral("7:30:00 AM") << QDate() << QString();
    // 25 cannot be a month, so a day-first date gives an invalid QDate.
    QTest::newRow("day first is no short date") << QStringLiteral("25/12/2014") << QDate() << QString();
    // Two-digit years and Indonesian month names are not accepted.
    QTest::newRow("two-digit year") << QStringLiteral("3/9/14") << QDate() << QString();
    QTest::newRow("Indonesian month name") << QStringLiteral("01 Januari 2010") << QDate() << QString();
    QTest::newRow("empty") << QString() << QDate() << QString();
}

void TestTanggal::ownDateFormats()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(QString, shortDate);
    // An invalid date formats as an empty string.
    QCOMPARE(core::dates::parseDate(text), date);
    QCOMPARE(core::dates::formatShortDate(date), shortDate);
    // Valid dates must survive formatting and parsing back as a short date.
    if (date.isValid())
        QCOMPARE(core::dates::parseShortDate(shortDate), date);
}

void TestTanggal::regionalCheckPasses()
{
    configureApplets();
    testing::RecordingMessageBox boxes;
    testing::RecordingLauncher launcher;
    // With every applet configured and the default probe, no box is shown and nothing is started.
    core::CekRegionalSetting();
    QVERIFY(boxes.shown.isEmpty());
    QVERIFY(launcher.started.isEmpty());
}

void TestTanggal::regionalCheckStopsAtFirstFailure()
{
    configureApplets();
    testing::RecordingMessageBox boxes;
    testing::RecordingLauncher launcher;
    QStringList tried;
    // The probe fails only on the May text, so the check stops after it: June and later are never
    // tried.
    core::CekRegionalSetting([&tried](const QString& text) {
        tried.append(text);
        return !text.contains(QLatin1String("May"));
    });

    QCOMPARE(tried, (QStringList{QStringLiteral("01 January 2010"), QStringLiteral("01 February 2010"),
                                 QStringLiteral("01 March 2010"), QStringLiteral("01 April 2010"),
                                 QStringLiteral("01 May 2010")}));
    // A single failure gives exactly one box and one start of applet 16.
    QCOMPARE(boxes.shown.size(), 1);
    const auto& box = boxes.shown.first();
    QCOMPARE(box.text, QStringLiteral("Regional Setting Windows Anda terdeteksi bukan default bawaan Windows - English "
                                      "(United States). Demi kelancaran, ubahlah settingan Regional Setting ke English "
                                      "(United States)"));
    QCOMPARE(box.title, QStringLiteral("Pengaturan Regional Setting"));
    QCOMPARE(box.icon, platform::MessageBox::Information);
    QCOMPARE(box.buttons, platform::MessageBox::Buttons(platform::MessageBox::Ok));
    QCOMPARE(launcher.started.size(), 1);
    QCOMPARE(launcher.started.first().arguments, QStringList{QStringLiteral("applet16")});
}

void TestTanggal::controlPanel_data()
{
    QTest::addColumn<bool>("configured");
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("started");
    QTest::newRow("0") << true << 0 << QStringList{QStringLiteral("applet0")};
    QTest::newRow("16") << true << 16 << QStringList{QStringLiteral("applet16")};
    QTest::newRow("20") << true << 20 << QStringList{QStringLiteral("applet20")};
    // Numbers outside 0 to 20 start nothing.
    QTest::newRow("21") << true << 21 << QStringList();
    QTest::newRow("-1") << true << -1 << QStringList();
    // Applet 16 with no stored command starts nothing.
    QTest::newRow("16 without a command") << false << 16 << QStringList();
}

void TestTanggal::controlPanel()
{
    QFETCH(bool, configured);
    QFETCH(int, number);
    QFETCH(QStringList, started);
    if (configured)
        configureApplets();
    testing::RecordingLauncher launcher;
    core::TampilkanControlPanel(number);
    QStringList arguments;
    for (const auto& s : launcher.started) {
        // Every launch runs this test program, shown normally; only the arguments differ.
        QCOMPARE(s.program, QCoreApplication::applicationFilePath());
        QCOMPARE(s.show, platform::Launcher::Show::Normal);
        arguments += s.arguments;
    }
    QCOMPARE(arguments, started);
}

QTEST_GUILESS_MAIN(TestTanggal)
#include "tst_tanggal.moc"
