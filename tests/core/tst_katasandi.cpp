/*
 * Tests core::passwords: hash makes an argon2id string that verify accepts only for its own
 * password and needsRehash leaves alone, while a value made by EnkripsiTeks is still accepted for
 * its exact password and flagged by needsRehash. A last test makes sure a hash is never mistaken
 * for an enciphered value and that a cut-short hash matches nothing.
 */
#include "core/Enkripsi.h"
#include "core/KataSandi.h"
#include "support/Doubles.h"

#include <QtTest>

namespace passwords = core::passwords;

class TestKataSandi : public QObject
{
    Q_OBJECT

private slots:
    void hashVerifiesOnlyItsPassword_data();
    void hashVerifiesOnlyItsPassword();
    void legacyValue_data();
    void legacyValue();
    void brokenHashNeverMatches();
};

void TestKataSandi::hashVerifiesOnlyItsPassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("wrong");
    QTest::newRow("plain") << QStringLiteral("rahasia") << QStringLiteral("Rahasia");
    QTest::newRow("empty") << QString() << QStringLiteral(" ");
    QTest::newRow("non-ASCII") << QStringLiteral("kunci\u00e9\u4e2d") << QStringLiteral("kunci\u00e9");
    QTest::newRow("250 characters") << QString(250, QLatin1Char('z')) << QString(249, QLatin1Char('z'));
}

void TestKataSandi::hashVerifiesOnlyItsPassword()
{
    QFETCH(QString, password);
    QFETCH(QString, wrong);
    const QString stored = passwords::hash(password);
    QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
    // The stored hash must fit in 250 characters and must not contain the password itself, unless
    // that password is empty.
    QVERIFY(stored.size() <= 250);
    QVERIFY(!stored.contains(password) || password.isEmpty());
    QVERIFY(stored != passwords::hash(password)); // salted
    QVERIFY(passwords::verify(password, stored));
    QVERIFY(!passwords::verify(wrong, stored));
    QVERIFY(!passwords::needsRehash(stored));
}

void TestKataSandi::legacyValue_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("plain") << QStringLiteral("rahasia");
    QTest::newRow("empty") << QString();
}

// An enciphered value from before the hashes matches its password exactly, and asks to be replaced.
void TestKataSandi::legacyValue()
{
    QFETCH(QString, password);
    testing::RecordingMessageBox boxes;
    const QString stored = core::EnkripsiTeks(password);
    QVERIFY(passwords::verify(password, stored));
    QVERIFY(!passwords::verify(password + QLatin1Char('x'), stored));
    // A longer candidate in changed case must also fail; for the empty password this candidate is
    // just "A".
    QVERIFY(!passwords::verify(password.toUpper() + QLatin1Char('A'), stored));
    QVERIFY(passwords::needsRehash(stored));
    QVERIFY(boxes.shown.isEmpty());
}

void TestKataSandi::brokenHashNeverMatches()
{
    const QString stored = passwords::hash(QStringLiteral("rahasia"));
    // A hash is never read as an enciphered value.
    QVERIFY(!passwords::verify(core::DekripsiTeks(stored), stored));
    QVERIFY(!passwords::verify(stored, stored));
    QString broken = stored;
    // Dropping the last two characters damages the hash, which must then reject even the right
    // password.
    broken.chop(2);
    QVERIFY(!passwords::verify(QStringLiteral("rahasia"), broken));
}

QTEST_APPLESS_MAIN(TestKataSandi)
#include "tst_katasandi.moc"
