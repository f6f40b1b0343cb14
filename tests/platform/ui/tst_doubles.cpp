#include "platform/ProgramFolder.h"
#include "support/DocumentDoubles.h"
#include "support/Doubles.h"
#include "support/GuiDoubles.h"
#include "support/PrintDoubles.h"

#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// A test whose init() is skipped never runs its cleanup(): the next init() makes
// its doubles and sandbox while the old ones live, and lets the old ones go after.
// The old ones must leave the new ones in place: a file dialog double cleared that
// way let the real dialog wait for a click.
class TestDoubles : public QObject
{
    Q_OBJECT

private slots:
    void gandaanLamaTidakMenghapusYangBaru();
    void sandboxLamaTidakMenghapusYangBaru();

private:
    template <typename Double, typename Platform> static void bergantian()
    {
        typename Platform::Service* const asli = Platform::service();
        auto diPakai = [](typename Platform::Service* s) { return Platform::service() == s; };
        auto lama = std::make_unique<Double>();
        QVERIFY(diPakai(lama.get()));
        auto baru = std::make_unique<Double>();
        QVERIFY(diPakai(baru.get()));
        lama.reset();
        QVERIFY(diPakai(baru.get()));
        baru.reset();
        QVERIFY(diPakai(asli));
        // The other way round: the newer one going gives the older one back.
        lama = std::make_unique<Double>();
        baru = std::make_unique<Double>();
        baru.reset();
        QVERIFY(diPakai(lama.get()));
        lama.reset();
        QVERIFY(diPakai(asli));
    }
};

void TestDoubles::gandaanLamaTidakMenghapusYangBaru()
{
    for (const auto& kind : {bergantian<testing::RecordingMessageBox, platform::MessageBox>,
                             bergantian<testing::RecordingLauncher, platform::Launcher>,
                             bergantian<testing::RecordingAppControl, platform::AppControl>,
                             bergantian<testing::ScriptedFileDialog, platform::FileDialog>,
                             bergantian<testing::RecordingDocumentOpener, platform::DocumentOpener>,
                             bergantian<testing::RecordingPrinter, platform::Printer>,
                             bergantian<testing::RecordingClipboard, platform::Clipboard>}) {
        kind();
        if (QTest::currentTestFailed())
            return;
    }
}

void TestDoubles::sandboxLamaTidakMenghapusYangBaru()
{
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    const QString program = platform::ProgramFolder::path();
    auto ditempati = [](const testing::SandboxEnvironment& s) {
        return qgetenv("XDG_CONFIG_HOME") == QFile::encodeName(s.path(u"config"_s)) &&
               qgetenv("XDG_DATA_HOME") == QFile::encodeName(s.path(u"data"_s)) &&
               platform::ProgramFolder::path() == s.programFolder();
    };
    auto lama = std::make_unique<testing::SandboxEnvironment>();
    QVERIFY(ditempati(*lama));
    auto baru = std::make_unique<testing::SandboxEnvironment>();
    QVERIFY(ditempati(*baru));
    lama.reset();
    QVERIFY(ditempati(*baru));
    baru.reset();
    QCOMPARE(qgetenv("XDG_CONFIG_HOME"), config);
    QCOMPARE(qgetenv("XDG_DATA_HOME"), data);
    QCOMPARE(platform::ProgramFolder::path(), program);

    lama = std::make_unique<testing::SandboxEnvironment>();
    baru = std::make_unique<testing::SandboxEnvironment>();
    baru.reset();
    QVERIFY(ditempati(*lama));
    lama.reset();
    QCOMPARE(qgetenv("XDG_CONFIG_HOME"), config);
    QCOMPARE(platform::ProgramFolder::path(), program);
}

QTEST_MAIN(TestDoubles)
#include "tst_doubles.moc"
