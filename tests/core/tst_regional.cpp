/*
 * Tests the regional helpers in core. AmbilLocaleInfo gives the English country name only for its
 * own type, and PaksaRegionalInggris writes a fixed set of United States regional values through a
 * writer callback, or into the RegionalValues store when no callback is given, unless the current
 * country is exactly "United States". LocaleInfo::setCountryOverride fixes the country each test
 * sees and is cleared again after each call. A SandboxEnvironment member keeps the store apart
 * from the real one.
 */
#include "core/SetEnglishForce.h"
#include "platform/LocaleInfo.h"
#include "platform/RegionalValues.h"
#include "platform/SettingsStore.h"
#include "support/Doubles.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QtTest>

namespace {

// One call to the writer callback, kept so the tests can check the order, key, name and value of
// every write.
struct Write
{
    quint32 root;
    QString subkey;
    QString name;
    QString data;
};

const QString kRoot = QStringLiteral("HKEY_CURRENT_USER");
const QString kInternational = QStringLiteral("Control Panel\\International");
const QString kGeo = QStringLiteral("Control Panel\\International\\Geo");

} // namespace

class TestRegional : public QObject
{
    Q_OBJECT

private slots:
    void countryName_data();
    void countryName();
    void writesAllValuesUnlessUnitedStates_data();
    void writesAllValuesUnlessUnitedStates();
    void valuesLandInTheStore();
    void unitedStatesKeepsTheStore();
    void oneWriteAndNoneOnceStored();

private:
    testing::SandboxEnvironment m_sandbox; // before any settings are read
};

void TestRegional::countryName_data()
{
    QTest::addColumn<quint32>("type");
    QTest::addColumn<QString>("text");
    QTest::newRow("English country name") << quint32(0x1002) << QStringLiteral("Indonesia");
    // Any type but the country-name one gives an empty string, zero included.
    QTest::newRow("another type") << quint32(0x1001) << QString();
    QTest::newRow("zero") << quint32(0) << QString();
}

void TestRegional::countryName()
{
    QFETCH(quint32, type);
    QFETCH(QString, text);
    platform::LocaleInfo::setCountryOverride(QStringLiteral("Indonesia"));
    QCOMPARE(core::AmbilLocaleInfo(type), text);
    platform::LocaleInfo::setCountryOverride(QString());
}

void TestRegional::writesAllValuesUnlessUnitedStates_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<bool>("writes");
    QTest::newRow("United States") << QStringLiteral("United States") << false;
    QTest::newRow("Indonesia") << QStringLiteral("Indonesia") << true;
    QTest::newRow("United Kingdom") << QStringLiteral("United Kingdom") << true;
    // Only the exact text "United States" stops the writes; an empty country and the same name in
    // lower case both get the full set.
    QTest::newRow("country unknown") << QStringLiteral("") << true;
    QTest::newRow("letter case counts") << QStringLiteral("united states") << true;
}

void TestRegional::writesAllValuesUnlessUnitedStates()
{
    QFETCH(QString, country);
    QFETCH(bool, writes);
    platform::LocaleInfo::setCountryOverride(country);
    QList<Write> written;
    core::PaksaRegionalInggris(
        [&written](quint32 root, const QString& subkey, const QString& name, const QString& data) {
            written.append(Write{root, subkey, name, data});
        });
    platform::LocaleInfo::setCountryOverride(QString());
    if (!writes) {
        QVERIFY(written.isEmpty());
        return;
    }

    // 38 values with distinct names are written under the current-user root, the first 37 under
    // International and the last under its Geo subkey.
    QCOMPARE(written.size(), 38);
    QSet<QString> names;
    for (int i = 0; i < written.size(); ++i) {
        QCOMPARE(written[i].root, core::kHkeyCurrentUser);
        QCOMPARE(written[i].subkey, i < 37 ? kInternational : kGeo);
        names.insert(written[i].name);
    }
    QCOMPARE(names.size(), 38);
    // Takes a 1-based row number, so at(1) is the first write, and joins name and value as
    // "name=value".
    const auto at = [&written](int row) { return written[row - 1].name + QLatin1Char('=') + written[row - 1].data; };
    QCOMPARE(at(1), QStringLiteral("iCountry=1"));
    QCOMPARE(at(11), QStringLiteral("Locale=00000409"));
    QCOMPARE(at(14), QStringLiteral("sCountry=United States"));
    QCOMPARE(at(20), QStringLiteral("sLongDate=dddd, MMMM dd, yyyy"));
    QCOMPARE(at(21), QStringLiteral("sShortDate=M/d/yyyy"));
    QCOMPARE(at(24), QStringLiteral("sTimeFormat=h:mm:ss tt"));
    QCOMPARE(at(32), QStringLiteral("iFirstDayOfWeek=6"));
    // The positive sign is written with an empty value, which still counts as a write.
    QCOMPARE(at(36), QStringLiteral("sPositiveSign="));
    QCOMPARE(at(37), QStringLiteral("sNegativeSign=-"));
    QCOMPARE(at(38), QStringLiteral("Nation=244"));
}

void TestRegional::valuesLandInTheStore()
{
    platform::LocaleInfo::setCountryOverride(QStringLiteral("Indonesia"));
    // A "+" stored first shows that the empty positive sign replaces it rather than being skipped;
    // the check below finds the name present with an empty value.
    platform::RegionalValues::write(kRoot, kInternational, QStringLiteral("sPositiveSign"), QStringLiteral("+"));
    core::PaksaRegionalInggris();
    platform::LocaleInfo::setCountryOverride(QString());

    using platform::RegionalValues;
    QCOMPARE(RegionalValues::read(kRoot, kInternational, QStringLiteral("sShortDate")), QStringLiteral("M/d/yyyy"));
    QCOMPARE(RegionalValues::read(kRoot, kInternational, QStringLiteral("sTime")), QStringLiteral(":"));
    QVERIFY(RegionalValues::contains(kRoot, kInternational, QStringLiteral("sPositiveSign")));
    QCOMPARE(RegionalValues::read(kRoot, kInternational, QStringLiteral("sPositiveSign")), QString());
    QCOMPARE(RegionalValues::read(kRoot, kGeo, QStringLiteral("Nation")), QStringLiteral("244"));
    // Nation lands only under Geo, not under International.
    QVERIFY(!RegionalValues::contains(kRoot, kInternational, QStringLiteral("Nation")));
}

void TestRegional::unitedStatesKeepsTheStore()
{
    const QString custom = QStringLiteral("dd.MM.yyyy");
    // A custom short date stored beforehand must survive when the country is the United States.
    platform::RegionalValues::write(kRoot, kInternational, QStringLiteral("sShortDate"), custom);
    platform::LocaleInfo::setCountryOverride(QStringLiteral("United States"));
    core::PaksaRegionalInggris();
    platform::LocaleInfo::setCountryOverride(QString());
    QCOMPARE(platform::RegionalValues::read(kRoot, kInternational, QStringLiteral("sShortDate")), custom);
}

void TestRegional::oneWriteAndNoneOnceStored()
{
    // Every main window load runs this: the store is replaced once, then never again.
    const QString file = m_sandbox.path(QStringLiteral("config/%1/%2.ini")
                                            .arg(platform::SettingsStore::organisationName(),
                                                 platform::SettingsStore::applicationName()));
    QDir().mkpath(QFileInfo(file).absolutePath());
    platform::RegionalValues::write(kRoot, kInternational, QStringLiteral("sShortDate"), QStringLiteral("d.M.yyyy"));
    // Counts how many times the settings file is replaced; the first call changes sShortDate and
    // replaces it once, and the two further calls, with the values already stored, replace
    // nothing.
    testing::FileReplacementCounter replaced(file);
    platform::LocaleInfo::setCountryOverride(QStringLiteral("Indonesia"));
    core::PaksaRegionalInggris();
    QCOMPARE(replaced.count(), 1);
    core::PaksaRegionalInggris();
    core::PaksaRegionalInggris();
    platform::LocaleInfo::setCountryOverride(QString());
    QCOMPARE(replaced.count(), 1);
    QCOMPARE(platform::RegionalValues::read(kRoot, kInternational, QStringLiteral("sShortDate")),
             QStringLiteral("M/d/yyyy"));
}

QTEST_GUILESS_MAIN(TestRegional)
#include "tst_regional.moc"
