/*
 * Runs the automatic code page against a database made for each engine row that addEngineRows
 * adds. Each run is watched through the captions and TxtKode texts that rekamJudul collects in
 * m_judul, marked whenever the wait cursor is up. Before each test, init drops the previous test's
 * doubles, installs new ones, points spreadsheet output into a temporary folder and connects the
 * program to a fresh database, skipping when the engine is not ready. A full run empties
 * KodeOtomatis, fills it with numbered codes and opens one workbook through the recording opener.
 * The other tests check that a refusal or failure leaves the table, the folder and the opener as
 * they were.
 */
#include "core/Koneksi.h"
#include "core/Tabel.h"
#include "core/TabelMySQL.h"
#include "labels/KodeOtomatis.h"
#include "labels/ui/FrmKodeOtomatis.h"
#include "platform/LocaleInfo.h"
#include "platform/SpreadsheetWriter.h"
#include "platform/ui/Fonts.h"
#include "platform/WorkbookReader.h"
#include "session/Sesi.h"
#include "shell/ui/FrmUtama.h"
#include "shell/ui/Mulai.h"
#include "support/Artifacts.h"
#include "support/DocumentDoubles.h"
#include "support/Doubles.h"
#include "support/GuiDoubles.h"
#include "support/RegisterDatabase.h"

#include <QAbstractButton>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using labels::ui::FrmKodeOtomatis;
using shell::ui::FrmUtama;

namespace {

// Every caption of a run begins with this text, and the step in progress is appended to it.
const QString kTunggu = QStringLiteral("Tunggu........................");

} // namespace

// The code generator page, run as a user runs it, on both engines.
class TestFrmKodeOtomatis : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void initTestCase_data() { testing::addEngineRows(); }
    void init();
    void cleanup();

    void buatDanEksport();
    void jumlahMelewatiBatas();
    void tanpaTabel();
    void simpanDitolak();

private:
    FrmKodeOtomatis* buka();
    void buatTabelKode();
    // Returns every Kode read. A failed query returns a single "<error>" entry instead, so list
    // comparisons fail visibly.
    QStringList isiTabel() const;
    // Each caption the run shows and each code in the result box, with the mouse pointer at that moment.
    void rekamJudul(FrmKodeOtomatis* page);

    std::unique_ptr<testing::SandboxEnvironment> m_env;
    std::unique_ptr<testing::RegisterDatabase> m_db;
    std::unique_ptr<testing::RecordingMessageBox> m_boxes;
    std::unique_ptr<testing::RecordingDocumentOpener> m_opener;
    // As a member it lives as long as the test object, so its folder lasts across every test.
    QTemporaryDir m_ekspor;
    QStringList m_judul;
};

void TestFrmKodeOtomatis::initTestCase()
{
    platform::installFontSubstitutes();
}

void TestFrmKodeOtomatis::init()
{
    // A row skipped in init() has no cleanup(): its doubles go before the new ones install themselves.
    cleanup();
    m_env = std::make_unique<testing::SandboxEnvironment>();
    m_boxes = std::make_unique<testing::RecordingMessageBox>();
    m_opener = std::make_unique<testing::RecordingDocumentOpener>();
    // cleanup sets the writer's folder back to empty, so no test writes into a folder left by
    // another.
    platform::SpreadsheetWriter::setOutputFolder(m_ekspor.filePath(QStringLiteral("ekspor")));
    platform::LocaleInfo::setCountryOverride(QStringLiteral("United States"));
    shell::ui::IsiVariabelGlobal();
    session::NamaUser().clear();
    m_db = testing::RegisterDatabase::forCurrentEngine(m_env->path(QString()));
    SKIP_UNLESS_READY(*m_db);
    m_db->useForProgram();
    // Captions from an earlier test must not count toward this one.
    m_judul.clear();
}

void TestFrmKodeOtomatis::cleanup()
{
    session::CegahTutupUtama() = 0;
    testing::closeAllWindows();
    platform::SpreadsheetWriter::setOutputFolder(QString());
    m_db.reset();
    m_opener.reset();
    m_boxes.reset();
    m_env.reset();
}

FrmKodeOtomatis* TestFrmKodeOtomatis::buka()
{
    FrmKodeOtomatis* page = FrmUtama::tampilkan()->tampilkanHalaman<FrmKodeOtomatis>();
    // Connected before any click, so a run's first caption is caught.
    rekamJudul(page);
    return page;
}

void TestFrmKodeOtomatis::rekamJudul(FrmKodeOtomatis* page)
{
    auto rekam = [this](const QString& teks) {
        const QCursor* kursor = QGuiApplication::overrideCursor();
        // Only the application-wide override cursor counts here, not a widget's own cursor.
        const bool jamPasir = kursor && kursor->shape() == Qt::WaitCursor;
        m_judul << teks + (jamPasir ? QStringLiteral(" [wait]") : QString());
    };
    // Both signals append to one list in the order they fire, so captions and code lines
    // interleave as the run shows them.
    connect(page, &QWidget::windowTitleChanged, this, rekam);
    connect(page->findChild<QLineEdit*>(QStringLiteral("TxtKode")), &QLineEdit::textChanged, this,
            [rekam](const QString& kode) { rekam(QStringLiteral("TxtKode: ") + kode); });
}

// As the server's script makes it, or as an embedded file that holds it.
void TestFrmKodeOtomatis::buatTabelKode()
{
    if (m_db->engine() == db::Engine::Server)
        core::kirimPerintah(m_db->connection(), core::perintahTabelMySQL());
    else
        QVERIFY(
            m_db->connection()->execute(QStringLiteral("CREATE TABLE KodeOtomatis (Kode TEXT COLLATE NOCASE)")).ok());
    // The old row LAMA shows whether a run empties the table before filling it.
    QVERIFY(m_db->connection()->execute(QStringLiteral("INSERT INTO KodeOtomatis (Kode) VALUES ('LAMA')")).ok());
}

QStringList TestFrmKodeOtomatis::isiTabel() const
{
    QStringList out;
    const db::Result r = m_db->connection()->query(QStringLiteral("SELECT Kode FROM KodeOtomatis"));
    for (const db::Row& row : r.rows)
        out << row.front().text();
    return r.ok() ? out : QStringList{QStringLiteral("<error>")};
}

void TestFrmKodeOtomatis::buatDanEksport()
{
    buatTabelKode();
    FrmKodeOtomatis* page = buka();
    // The defaults are prefix ABC, 1000 codes and the word Hasil in the result box.
    QCOMPARE(page->findChild<QLineEdit*>(QStringLiteral("TxtFront"))->text(), QStringLiteral("ABC"));
    QCOMPARE(page->findChild<QLineEdit*>(QStringLiteral("TxtBanyak"))->text(), QStringLiteral("1000"));
    QCOMPARE(page->findChild<QLineEdit*>(QStringLiteral("TxtKode"))->text(), QStringLiteral("Hasil"));
    QVERIFY(!testing::saveWindowPicture(FrmUtama::instance(), QStringLiteral("FrmKodeOtomatis")).isEmpty());

    page->findChild<QAbstractButton*>(QStringLiteral("CmdEksport"))->click();
    // The wait cursor shows only from the last code's display through the export; the final empty
    // caption comes after it is restored.
    QCOMPARE(m_judul, (QStringList{kTunggu, kTunggu + QStringLiteral("menghapus kodeotomatis yang ada"),
                                   kTunggu + QStringLiteral("membuat kode otomatis baru"),
                                   QStringLiteral("TxtKode: ABC0001000 [wait]"),
                                   kTunggu + QStringLiteral("melakukan proses eksport [wait]"), QString()}));
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(page->windowTitle(), QString());
    QCOMPARE(page->findChild<QLineEdit*>(QStringLiteral("TxtKode"))->text(), QStringLiteral("ABC0001000"));
    QVERIFY(m_boxes->shown.isEmpty());

    const QStringList tabel = isiTabel();
    // LAMA is gone and exactly 1000 codes remain: the prefix followed by a seven-digit,
    // zero-padded count from 1 to 1000.
    QCOMPARE(tabel.size(), 1000);
    QCOMPARE(tabel.first(), QStringLiteral("ABC0000001"));
    QCOMPARE(tabel.last(), QStringLiteral("ABC0001000"));
    QCOMPARE(m_opener->opened.size(), 1);
    platform::WorkbookReader reader;
    QVERIFY(reader.open(m_opener->opened.first()));
    platform::WorkbookReader::Table sheet;
    QVERIFY(reader.readSheet(QStringLiteral("Sheet1"), sheet));
    QCOMPARE(sheet.columns, QStringList{QStringLiteral("ABC0000001")}); // no header: the first code is the first row
    // The reader takes the first row as column names, so the 1000 codes read as one column name
    // and 999 rows.
    QCOMPARE(int(sheet.rows.size()), 999);
    QCOMPARE(sheet.rows.back().first(), QStringLiteral("ABC0001000"));
}

// More than the seven digits count is refused before anything changes.
void TestFrmKodeOtomatis::jumlahMelewatiBatas()
{
    buatTabelKode();
    FrmKodeOtomatis* page = buka();
    auto* banyak = page->findChild<QLineEdit*>(QStringLiteral("TxtBanyak"));
    banyak->clear();
    // Eight digits, 10,000,000, is one more than the seven-digit counter can hold.
    QTest::keyClicks(banyak, QStringLiteral("10000000"));
    page->findChild<QAbstractButton*>(QStringLiteral("CmdEksport"))->click();
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown.first().text, QStringLiteral("Jumlah kode paling banyak 9.999.999"));
    QCOMPARE(m_boxes->shown.first().title, QString());
    // No caption at all: the refusal comes before the run begins.
    QVERIFY(m_judul.isEmpty());
    QCOMPARE(isiTabel(), QStringList{QStringLiteral("LAMA")});
    QCOMPARE(page->findChild<QLineEdit*>(QStringLiteral("TxtKode"))->text(), QStringLiteral("Hasil"));
    QVERIFY(m_opener->opened.isEmpty());
}

// No code table (an embedded file never has one of its own): the run stops after the
// emptying, without a message box and without a workbook.
void TestFrmKodeOtomatis::tanpaTabel()
{
    FrmKodeOtomatis* page = buka();
    page->findChild<QAbstractButton*>(QStringLiteral("CmdEksport"))->click();
    // The captions end with the deleting step; the creating step never appears.
    QCOMPARE(m_judul, (QStringList{kTunggu, kTunggu + QStringLiteral("menghapus kodeotomatis yang ada")}));
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(m_boxes->shown.isEmpty());
    QVERIFY(m_opener->opened.isEmpty());
    QCOMPARE(page->findChild<QLineEdit*>(QStringLiteral("TxtKode"))->text(), QStringLiteral("Hasil"));
}

// The table refuses the new codes only when they are committed: none are
// handed over as if kept, and the table keeps its earlier codes.
void TestFrmKodeOtomatis::simpanDitolak()
{
    if (m_db->engine() == db::Engine::Server)
        QSKIP("the server has no constraint checked only at commit");
    // The foreign key on Kode is deferred, so every insert succeeds and the failure appears only
    // when the transaction commits.
    QVERIFY(m_db->connection()
                ->execute(QStringLiteral("CREATE TABLE KodeOtomatis (Kode TEXT COLLATE NOCASE REFERENCES Induk (Kode) "
                                         "DEFERRABLE INITIALLY DEFERRED)"))
                .ok());
    QVERIFY(m_db->connection()->execute(QStringLiteral("CREATE TABLE Induk (Kode TEXT PRIMARY KEY)")).ok());
    QVERIFY(m_db->connection()->execute(QStringLiteral("INSERT INTO KodeOtomatis (Kode) VALUES ('LAMA')")).ok());
    FrmKodeOtomatis* page = buka();
    // Checked at commit on the program's own connection: no new code has its row in Induk.
    QVERIFY(core::KoneksiDatabase()->execute(QStringLiteral("PRAGMA foreign_keys = ON")).ok());
    const QDir ekspor(m_ekspor.filePath(QStringLiteral("ekspor")));
    // Files already in the export folder are listed first, so the check below catches any workbook
    // written, even one never opened.
    const QStringList sebelum = ekspor.entryList(QDir::Files);
    page->findChild<QAbstractButton*>(QStringLiteral("CmdEksport"))->click();
    // The list stops at the last code: neither the export caption nor the final empty caption
    // follows.
    QCOMPARE(m_judul, (QStringList{kTunggu, kTunggu + QStringLiteral("menghapus kodeotomatis yang ada"),
                                   kTunggu + QStringLiteral("membuat kode otomatis baru"),
                                   QStringLiteral("TxtKode: ABC0001000 [wait]")}));
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(m_boxes->shown.isEmpty());
    QVERIFY(m_opener->opened.isEmpty());
    QCOMPARE(ekspor.entryList(QDir::Files), sebelum);
    // Only LAMA remains, so the deletion and the inserts were undone together.
    QCOMPARE(isiTabel(), QStringList{QStringLiteral("LAMA")});
}

QTEST_MAIN(TestFrmKodeOtomatis)
#include "tst_frmkodeotomatis.moc"
