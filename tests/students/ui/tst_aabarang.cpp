/*
 * Tests the unit and category list windows and the item-delete confirmation once for each engine
 * row that testing::addEngineRows adds. init gives each test a sandbox, a recording message box
 * and a fresh database with case-insensitive Satuan and Kategori tables, then makes that database
 * the program's global connection. cleanup closes every window, detaches that connection and frees
 * the rest. Most tests also run once per kind through jenisData and take their expected texts from
 * teks. They seed rows with isi, drive the window by object names, and check the list through
 * daftar, the table through tersimpan and the boxes the recorder caught.
 */
#include "core/Koneksi.h"
#include "platform/LocaleInfo.h"
#include "platform/ui/Fonts.h"
#include "session/Sesi.h"
#include "shell/ui/FrmUtama.h"
#include "shell/ui/Mulai.h"
#include "students/ui/AaBarangDaftar.h"
#include "students/ui/AaBarangHapus.h"
#include "support/Artifacts.h"
#include "support/Doubles.h"
#include "support/GuiDoubles.h"
#include "support/RegisterDatabase.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;
using platform::MessageBox;
using students::ui::AaBarangDaftar;
using students::ui::AaBarangHapus;

// Lets the kind enum travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(AaBarangDaftar::Jenis)

namespace {

// Expected texts of one kind. QCOMPARE checks them exactly, so their spaces, trailing ones
// included, are part of what the windows must show.
struct Teks
{
    // Name of the table and also of its one listed column, which isi and tersimpan each put into
    // their SQL twice.
    QString tabel;
    // Object name of the entry box of this kind's window.
    QString kotak;
    QString caption;
    QString judulKolom;
    QString kosong;
    QString terhapus;
};

// Satuan gets its own texts; any other kind gets the category ones.
Teks teks(AaBarangDaftar::Jenis jenis)
{
    if (jenis == AaBarangDaftar::Jenis::Satuan)
        return {u"Satuan"_s,  u"TxtSatuan1"_s,       u"Input Satuan"_s,
                u"Satuan "_s, u"Masukkan satuan "_s, u"Satuan  berhasil dihapus "_s};
    return {u"Kategori"_s, u"TxtKategori1"_s,      u"Input Kategori"_s,
            u"Kategori"_s, u"Masukkan kategori"_s, u"Kategori berhasil dihapus "_s};
}

} // namespace

class TestAaBarang : public QObject
{
    Q_OBJECT

private slots:
    // A global data table: each test function runs once per engine row, multiplied by its own
    // rows.
    void initTestCase_data() { testing::addEngineRows(); }
    void initTestCase() { platform::installFontSubstitutes(); }
    void init();
    void cleanup();

    void tampilan_data();
    void tampilan();
    void tambahDipangkas_data() { jenisData(); }
    void tambahDipangkas();
    void tambahKosongDitolak_data();
    void tambahKosongDitolak();
    void hapusSatuDariDuaYangSama_data() { jenisData(); }
    void hapusSatuDariDuaYangSama();
    void hapusDitolakTabel_data() { jenisData(); }
    void hapusDitolakTabel();
    void hapusTanpaPilihan();
    void tanpaTabel();
    void konfirmasiHapusBarang_data();
    void konfirmasiHapusBarang();

private:
    // The two kinds as rows "units" and "categories", for tests that must behave alike on both.
    static void jenisData()
    {
        QTest::addColumn<AaBarangDaftar::Jenis>("jenis");
        QTest::newRow("units") << AaBarangDaftar::Jenis::Satuan;
        QTest::newRow("categories") << AaBarangDaftar::Jenis::Kategori;
    }
    // On failure, the message carries the engine's error and the statement, so a broken fixture
    // shows its cause.
    void exec(const QString& sql, const db::Params& params = {})
    {
        const db::Error e = m_db->connection()->execute(sql, params);
        QVERIFY2(e.ok(), qPrintable(e.message + u" in "_s + sql));
    }
    // One INSERT per entry, with the value bound as a parameter, so leading and trailing spaces
    // reach the table unchanged.
    void isi(const QString& tabel, const QStringList& entri)
    {
        for (const QString& e : entri)
            exec(u"INSERT INTO %1 (%1) VALUES (?)"_s.arg(tabel), {db::Value(e)});
    }
    // Sorted, so comparisons hold whatever order the engine returns. For example, pcs, box, pcs
    // reads as box, pcs, pcs.
    QStringList tersimpan(const QString& tabel) const
    {
        QStringList out;
        for (const db::Row& r : m_db->connection()->query(u"SELECT %1 FROM %1"_s.arg(tabel)).rows)
            out << r.front().text();
        out.sort();
        return out;
    }
    // The list is filled when the window becomes active, so this wait comes before any check of
    // it. QVERIFY sits in a lambda because it can only return from a function that returns
    // nothing.
    AaBarangDaftar* buka(AaBarangDaftar::Jenis jenis)
    {
        AaBarangDaftar* w = AaBarangDaftar::buka(jenis);
        w->activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(w)); }();
        return w;
    }
    // Each row as "column 0|column 1"; column 0 is the hidden one, e.g. "2| lusin ".
    static QStringList daftar(AaBarangDaftar* w)
    {
        QStringList out;
        auto* lv = w->findChild<QTreeWidget*>(u"LV1"_s);
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            out << lv->topLevelItem(i)->text(0) + u'|' + lv->topLevelItem(i)->text(1);
        return out;
    }
    // Finds the button by object name and clicks it.
    static void klik(QWidget* w, const QString& name) { w->findChild<QAbstractButton*>(name)->click(); }

    std::unique_ptr<testing::SandboxEnvironment> m_env;
    std::unique_ptr<testing::RecordingMessageBox> m_boxes;
    std::unique_ptr<testing::RegisterDatabase> m_db;
};

void TestAaBarang::init()
{
    cleanup(); // a skipped test leaves its fixture: no cleanup() follows a skip in init()
    m_env = std::make_unique<testing::SandboxEnvironment>();
    m_boxes = std::make_unique<testing::RecordingMessageBox>();
    // The database lives in this test's sandbox, so every test starts from empty tables.
    m_db = testing::RegisterDatabase::forCurrentEngine(m_env->path(QString()), false);
    SKIP_UNLESS_READY(*m_db);
    // Both engines compare text case-insensitively. The server column holds at most 250
    // characters, one fewer than tambahKosongDitolak's longest entry.
    const QString teksKolom =
        m_db->engine() == db::Engine::Server ? u"VARCHAR(250) COLLATE utf8mb4_unicode_ci"_s : u"TEXT COLLATE NOCASE"_s;
    // tanpaTabel runs with neither table.
    if (QTest::currentTestFunction() != QByteArrayLiteral("tanpaTabel")) {
        exec(u"CREATE TABLE Satuan (Satuan %1)"_s.arg(teksKolom));
        exec(u"CREATE TABLE Kategori (Kategori %1, Keterangan %1)"_s.arg(teksKolom));
    }
    core::KoneksiDatabase() = m_db->connection();
}

void TestAaBarang::cleanup()
{
    // The counter is reset and the windows are closed first. Then the global connection is swapped
    // for a not-open one, and the database, recorder and sandbox are freed in reverse of their
    // creation.
    session::CegahTutupUtama() = 0;
    testing::closeAllWindows();
    core::KoneksiDatabase() = db::notOpenConnection();
    m_db.reset();
    m_boxes.reset();
    m_env.reset();
}

void TestAaBarang::tampilan_data()
{
    jenisData();
}

// A NULL entry is listed with an empty second column, as "4|".
void TestAaBarang::tampilan()
{
    QFETCH(AaBarangDaftar::Jenis, jenis);
    const Teks t = teks(jenis);
    isi(t.tabel, {u"pcs"_s, u" lusin "_s, u"box"_s});
    exec(u"INSERT INTO %1 (%1) VALUES (NULL)"_s.arg(t.tabel));
    AaBarangDaftar* w = buka(jenis);
    QCOMPARE(w->objectName(), jenis == AaBarangDaftar::Jenis::Satuan ? u"AaBarangSatuan"_s : u"AaBarangKategori"_s);
    QCOMPARE(w->windowTitle(), t.caption);
    auto* lv = w->findChild<QTreeWidget*>(u"LV1"_s);
    QCOMPARE(lv->headerItem()->text(1), t.judulKolom);
    QVERIFY(lv->isColumnHidden(0));
    QVERIFY(w->findChild<QLineEdit*>(t.kotak));
    QCOMPARE(w->findChild<QAbstractButton*>(u"CmdTambah1"_s)->text(), u"+"_s);
    QCOMPARE(w->findChild<QAbstractButton*>(u"CmdHapus1"_s)->text(), u"-"_s);
    // Filled when it becomes active: entries as stored, untrimmed, in the table's order.
    QCOMPARE(daftar(w), (QStringList{u"1|pcs"_s, u"2| lusin "_s, u"3|box"_s, u"4|"_s}));
    QVERIFY(m_boxes->shown.isEmpty());
    // Pictures come only from the embedded run, one per kind.
    if (testing::currentEngine() == db::Engine::Embedded)
        testing::saveWindowPicture(w, w->objectName());
}

// Only spaces are trimmed: "  Kg\t " is stored and listed as "Kg\t" with its tab kept. The box is
// then cleared and no box is shown.
void TestAaBarang::tambahDipangkas()
{
    QFETCH(AaBarangDaftar::Jenis, jenis);
    const Teks t = teks(jenis);
    AaBarangDaftar* w = buka(jenis);
    auto* kotak = w->findChild<QLineEdit*>(t.kotak);
    kotak->setText(u"  Kg\t "_s);
    klik(w, u"CmdTambah1"_s);
    QCOMPARE(tersimpan(t.tabel), QStringList{u"Kg\t"_s});
    QCOMPARE(daftar(w), QStringList{u"1|Kg\t"_s});
    QCOMPARE(kotak->text(), QString());
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestAaBarang::tambahKosongDitolak_data()
{
    QTest::addColumn<AaBarangDaftar::Jenis>("jenis");
    QTest::addColumn<QString>("isian");
    QTest::newRow("units, empty") << AaBarangDaftar::Jenis::Satuan << "";
    QTest::newRow("units, blanks") << AaBarangDaftar::Jenis::Satuan << "   ";
    QTest::newRow("categories, blanks") << AaBarangDaftar::Jenis::Kategori << "  ";
    // 251 characters is one more than the server column's 250.
    QTest::newRow("categories, over 250 characters") << AaBarangDaftar::Jenis::Kategori << QString(251, u'k');
}

void TestAaBarang::tambahKosongDitolak()
{
    QFETCH(AaBarangDaftar::Jenis, jenis);
    QFETCH(QString, isian);
    const Teks t = teks(jenis);
    AaBarangDaftar* w = buka(jenis);
    auto* kotak = w->findChild<QLineEdit*>(t.kotak);
    kotak->setText(isian);
    klik(w, u"CmdTambah1"_s);
    QCOMPARE(m_boxes->shown.size(), 1);
    // The over-long entry is checked only for its warning icon; blank ones for the exact prompt,
    // no icon and a single OK. In every row, focus returns to the entry box and nothing is stored.
    if (isian.size() > 250) {
        QCOMPARE(m_boxes->shown.front().icon, MessageBox::Warning);
    } else {
        QCOMPARE(m_boxes->shown.front().text, t.kosong);
        QCOMPARE(m_boxes->shown.front().icon, MessageBox::NoIcon);
        QCOMPARE(m_boxes->shown.front().buttons, MessageBox::Buttons(MessageBox::Ok));
    }
    QCOMPARE(m_boxes->shown.front().title, QString());
    QCOMPARE(QApplication::focusWidget(), kotak);
    QVERIFY(tersimpan(t.tabel).isEmpty());
}

void TestAaBarang::hapusSatuDariDuaYangSama()
{
    QFETCH(AaBarangDaftar::Jenis, jenis);
    const Teks t = teks(jenis);
    isi(t.tabel, {u"pcs"_s, u"box"_s, u"pcs"_s});
    AaBarangDaftar* w = buka(jenis);
    auto* lv = w->findChild<QTreeWidget*>(u"LV1"_s);
    // Two stored entries read "pcs"; the third listed row is selected, and only one of the two may
    // go.
    lv->setCurrentItem(lv->topLevelItem(2));

    // Answering No deletes nothing, after one question worded "Hapus pcs  ?" with Yes and No and
    // Yes as default.
    m_boxes->queueAnswer(MessageBox::No);
    klik(w, u"CmdHapus1"_s);
    QCOMPARE(tersimpan(t.tabel), (QStringList{u"box"_s, u"pcs"_s, u"pcs"_s}));
    QCOMPARE(m_boxes->shown.size(), 1);
    const MessageBox::Request tanya = m_boxes->shown.front();
    QCOMPARE(tanya.text, u"Hapus pcs  ?"_s);
    QCOMPARE(tanya.title, QString());
    QCOMPARE(tanya.icon, MessageBox::Question);
    QCOMPARE(tanya.buttons, MessageBox::Yes | MessageBox::No);
    QCOMPARE(tanya.defaultButton, MessageBox::Yes);

    lv->setCurrentItem(lv->topLevelItem(2));
    // Answering Yes leaves box and one pcs. Three boxes in all: the two questions, then the
    // success message.
    m_boxes->queueAnswer(MessageBox::Yes);
    klik(w, u"CmdHapus1"_s);
    QCOMPARE(tersimpan(t.tabel), (QStringList{u"box"_s, u"pcs"_s}));
    QCOMPARE(m_boxes->shown.size(), 3);
    QCOMPARE(m_boxes->shown.at(2).text, t.terhapus);
    QCOMPARE(m_boxes->shown.at(2).icon, MessageBox::Information);
    QCOMPARE(daftar(w).size(), 2);
}

// A delete the table refuses says nothing of success and leaves the entry listed.
void TestAaBarang::hapusDitolakTabel()
{
    QFETCH(AaBarangDaftar::Jenis, jenis);
    const Teks t = teks(jenis);
    isi(t.tabel, {u"pcs"_s, u"box"_s});
    // Trigger syntax differs per engine; both make any delete on the table fail with 'dipakai'.
    if (m_db->engine() == db::Engine::Server)
        exec(u"CREATE TRIGGER Tolak%1 BEFORE DELETE ON %1 FOR EACH ROW SIGNAL SQLSTATE '45000' "
             u"SET MESSAGE_TEXT = 'dipakai'"_s.arg(t.tabel));
    else
        exec(u"CREATE TRIGGER Tolak%1 BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'dipakai'); END"_s.arg(t.tabel));
    AaBarangDaftar* w = buka(jenis);
    auto* lv = w->findChild<QTreeWidget*>(u"LV1"_s);
    lv->setCurrentItem(lv->topLevelItem(0));
    m_boxes->queueAnswer(MessageBox::Yes);
    klik(w, u"CmdHapus1"_s);
    // Only the question is recorded, with no success message, and both the table and the list keep
    // both rows.
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown.front().text, u"Hapus pcs  ?"_s);
    QCOMPARE(tersimpan(t.tabel), (QStringList{u"box"_s, u"pcs"_s}));
    QCOMPARE(daftar(w), (QStringList{u"1|pcs"_s, u"2|box"_s}));
}

// With nothing selected, delete asks nothing and removes nothing.
void TestAaBarang::hapusTanpaPilihan()
{
    isi(u"Satuan"_s, {u"pcs"_s});
    AaBarangDaftar* w = buka(AaBarangDaftar::Jenis::Satuan);
    klik(w, u"CmdHapus1"_s);
    QVERIFY(m_boxes->shown.isEmpty());
    QCOMPARE(tersimpan(u"Satuan"_s), QStringList{u"pcs"_s});
}

// Neither table exists here. The list stays empty, and adding shows no box yet still clears the
// entry box.
void TestAaBarang::tanpaTabel()
{
    AaBarangDaftar* w = buka(AaBarangDaftar::Jenis::Satuan);
    QVERIFY(daftar(w).isEmpty());
    auto* kotak = w->findChild<QLineEdit*>(u"TxtSatuan1"_s);
    kotak->setText(u"pcs"_s);
    klik(w, u"CmdTambah1"_s);
    QVERIFY(m_boxes->shown.isEmpty());
    QCOMPARE(kotak->text(), QString());
    QVERIFY(daftar(w).isEmpty());
}

void TestAaBarang::konfirmasiHapusBarang_data()
{
    // Three ways out: the HAPUS button, the BATAL button, or closing the window, marked by an
    // empty name.
    QTest::addColumn<QString>("cara");
    QTest::newRow("HAPUS") << "CmdHapus";
    QTest::newRow("BATAL") << "CmdBatal";
    QTest::newRow("close box") << "";
}

void TestAaBarang::konfirmasiHapusBarang()
{
    QFETCH(QString, cara);
    // The dialog's behaviour does not depend on the engine, so one run is enough.
    if (testing::currentEngine() == db::Engine::Server)
        QSKIP("the confirmation touches no database");
    isi(u"Satuan"_s, {u"pcs"_s});
    platform::LocaleInfo::setCountryOverride(u"United States"_s);
    shell::ui::IsiVariabelGlobal();
    m_db->useForProgram();
    shell::ui::FrmUtama* utama = shell::ui::FrmUtama::tampilkan();
    // The main window is disabled first, so the final check shows that closing the dialog enables
    // it again.
    utama->setEnabled(false);

    // QPointer turns null once the dialog is deleted, which QTRY_VERIFY waits for.
    QPointer<AaBarangHapus> w = AaBarangHapus::buka();
    QCOMPARE(w->windowTitle(), u"Konfirmasi"_s);
    // All three labels show "-".
    for (const char* name : {"TxtKode", "TxtNama", "TxtKategori"})
        QCOMPARE(w->findChild<QLabel*>(QString::fromLatin1(name))->text(), u"-"_s);
    QCOMPARE(w->findChild<QAbstractButton*>(u"CmdHapus"_s)->text(), u"HAPUS"_s);
    QCOMPARE(w->findChild<QAbstractButton*>(u"CmdBatal"_s)->text(), u"BATAL"_s);
    if (cara == u"CmdHapus"_s)
        testing::saveWindowPicture(w, u"AaBarangHapus"_s);
    if (cara.isEmpty())
        w->close();
    else
        klik(w, cara);
    QTRY_VERIFY(!w);
    QVERIFY(utama->isEnabled());
    // Even HAPUS removes nothing from Satuan.
    QCOMPARE(tersimpan(u"Satuan"_s), QStringList{u"pcs"_s});
}

QTEST_MAIN(TestAaBarang)
#include "tst_aabarang.moc"
