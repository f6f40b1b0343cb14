/*
 * Checks platform::SystemPrinter on a machine with no default printer: begin shows one Yes/No box,
 * and only a Yes leads on to a save dialog for a PDF. Each test queues the box's answer and the
 * dialog's path before calling begin, then reads what was shown and asked. The PDF is written by
 * finish, not by begin, so a bad path shows up there as a false result and a second box.
 */
#include "platform/ui/SystemPrinter.h"
#include "support/Doubles.h"
#include "support/GuiDoubles.h"
#include "support/NonRegularFiles.h"
#include "support/PrintDoubles.h"

#include <QPrinterInfo>
#include <QtTest>

// Without a printer the user is told so and may keep the printout as a PDF.
class TestSystemPrinter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void declinedPrintsNothing();
    void cancelledFileDialogPrintsNothing();
    void keptAsPdf();
    void unwritablePdfIsSaid();
    void pdfOverNonFileIsSaid_data() { testing::addNonFileDestinationRows(); }
    void pdfOverNonFileIsSaid();

private:
    // QtTest runs every slot on one test object, so this one printer serves all the tests in turn.
    platform::SystemPrinter m_printer;
};

void TestSystemPrinter::init()
{
    // init runs before each test, so on a machine with a default printer every test is skipped
    // rather than printing on it.
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("this machine has a default printer; nothing is printed on it by the tests");
}

void TestSystemPrinter::declinedPrintsNothing()
{
    testing::RecordingMessageBox boxes;
    testing::ScriptedFileDialog files;
    // A No answer makes begin return nothing, and the file dialog is never opened.
    boxes.queueAnswer(platform::MessageBox::No);
    QVERIFY(!m_printer.begin(QStringLiteral("Profil")));
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].text,
             QStringLiteral("Printer tidak ditemukan, tidak ada yang dicetak. Simpan sebagai file PDF?"));
    QCOMPARE(boxes.shown[0].buttons, platform::MessageBox::Yes | platform::MessageBox::No);
    QVERIFY(files.requests.isEmpty());
}

void TestSystemPrinter::cancelledFileDialogPrintsNothing()
{
    testing::RecordingMessageBox boxes;
    testing::ScriptedFileDialog files;
    boxes.queueAnswer(platform::MessageBox::Yes);
    // An empty path is what a cancelled dialog gives; begin then fails after exactly one save
    // request.
    files.queue(QString());
    QVERIFY(!m_printer.begin(QStringLiteral("Profil")));
    QCOMPARE(files.requests.size(), 1);
    QVERIFY(files.requests[0].save);
    QCOMPARE(files.requests[0].filter, QStringLiteral("File PDF (*.pdf)"));
    // The proposed name is the title plus .pdf: Profil gives Profil.pdf.
    QCOMPARE(files.requests[0].initialName, QStringLiteral("Profil.pdf"));
}

void TestSystemPrinter::keptAsPdf()
{
    QTemporaryDir dir;
    testing::RecordingMessageBox boxes;
    testing::ScriptedFileDialog files;
    boxes.queueAnswer(platform::MessageBox::Yes);
    files.queue(dir.filePath(QStringLiteral("profil"))); // the extension is added
    auto job = m_printer.begin(QStringLiteral("Profil"));
    QVERIFY(job && job->isActive());
    platform::TextPrinter text(*job);
    text.printAt(0, u"PROFIL SISWA");
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("profil.pdf")))); // nothing before the end
    QVERIFY(job->finish());
    // finish writes the file: the path profil, given without an extension, ends up as profil.pdf
    // holding the printed text.
    QVERIFY(testing::pdfText(dir.filePath(QStringLiteral("profil.pdf"))).contains(QStringLiteral("PROFIL SISWA")));
    QCOMPARE(boxes.shown.size(), 1);
}

void TestSystemPrinter::unwritablePdfIsSaid()
{
    testing::RecordingMessageBox boxes;
    testing::ScriptedFileDialog files;
    boxes.queueAnswer(platform::MessageBox::Yes);
    // begin still hands out a job for a folder that does not exist; the failure only shows at
    // finish.
    files.queue(QStringLiteral("/nonexistent-folder/profil.pdf"));
    auto job = m_printer.begin(QStringLiteral("Profil"));
    QVERIFY(job);
    QVERIFY(!job->finish());
    QCOMPARE(boxes.shown.size(), 2);
    QCOMPARE(boxes.shown[1].text, QStringLiteral("File PDF gagal disimpan, tidak ada yang dicetak"));
}

// A PDF is never put in the place of a pipe, a folder, a device or a link to one;
// the user is told it was not saved.
void TestSystemPrinter::pdfOverNonFileIsSaid()
{
    QFETCH(QString, jenis);
    QTemporaryDir dir;
    // Puts a non-file object of the row's kind at the very path the dialog will return;
    // tujuan.unchanged later confirms it was left as it was.
    MAKE_NON_FILE_DESTINATION(tujuan, jenis, dir.filePath(QStringLiteral("profil.pdf")));
    testing::RecordingMessageBox boxes;
    testing::ScriptedFileDialog files;
    boxes.queueAnswer(platform::MessageBox::Yes);
    files.queue(dir.filePath(QStringLiteral("profil.pdf")));
    auto job = m_printer.begin(QStringLiteral("Profil"));
    QVERIFY(job && job->isActive());
    platform::TextPrinter(*job).printAt(0, u"PROFIL SISWA");
    QVERIFY(!job->finish());
    QVERIFY(tujuan.unchanged());
    QCOMPARE(boxes.shown.size(), 2);
    QCOMPARE(boxes.shown[1].text, QStringLiteral("File PDF gagal disimpan, tidak ada yang dicetak"));
}

QTEST_MAIN(TestSystemPrinter)
#include "tst_systemprinter.moc"
