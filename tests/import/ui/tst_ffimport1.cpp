#include "core/Koneksi.h"
#include "core/Pesan.h"
#include "import/ImporSiswa.h"
#include "import/ImportXLS.h"
#include "import/ModelPratinjau.h"
#include "import/ui/FfImport1.h"
#include "platform/LocaleInfo.h"
#include "platform/SpreadsheetWriter.h"
#include "session/Sesi.h"
#include "shell/ui/FrmUtama.h"
#include "shell/ui/Mulai.h"
#include "students/LembarSiswa.h"
#include "students/ModelSiswa.h"
#include "students/RecordSiswa.h"
#include "students/ui/AaSiswa.h"
#include "support/Artifacts.h"
#include "support/BukuBermusuhan.h"
#include "support/CursorNoting.h"
#include "support/DaftarTerbuka.h"
#include "support/DocumentDoubles.h"
#include "support/Doubles.h"
#include "support/GuiDoubles.h"
#include "support/RegisterDatabase.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using importer::ModelPratinjau;
using importer::ui::FfImport1;
using platform::MessageBox;
using shell::ui::FrmUtama;

class TestFfImport1 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { testing::addEngineRows(); }
    void init();
    void cleanup();

    void tataLetak();
    void pilihBukuDanSheet();
    void daftarSheetTerbaca();
    void imporSebagaiPenggunaBaru();
    void templateGagalDibuka();
    void tabelTidakBisaDitulis();
    void kursorSaatImpor_data();
    void kursorSaatImpor();
    void bukuTerpotong();
    void bukuRusak_data();
    void bukuRusak();
    void hakImpor_data();
    void hakImpor();

private:
    FfImport1* bukaDariDaftarSiswa()
    {
        auto* siswa = FrmUtama::tampilkan()->tampilkanHalaman<students::ui::AaSiswa>();
        if (!siswa)
            return nullptr;
        auto* tombol = siswa->findChild<QAbstractButton*>(u"CmdImportExcel"_s);
        if (!tombol || !tombol->isVisible())
            return nullptr;
        tombol->click();
        return qobject_cast<FfImport1*>(FrmUtama::instance()->halaman(u"FfImport1"_s));
    }
    static void klik(QWidget* w, const QString& name) { w->findChild<QAbstractButton*>(name)->click(); }
    static QComboBox* sheets(QWidget* w) { return w->findChild<QComboBox*>(u"cmbSheets"_s); }
    static QStringList isiDaftar(QComboBox* c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // The user picks a sheet from the list.
    static void pilihSheet(QWidget* page, const QString& name)
    {
        QComboBox* c = sheets(page);
        c->setCurrentIndex(c->findText(name));
        emit c->activated(c->currentIndex());
    }
    QString data(const QString& name) const
    {
        return qEnvironmentVariable("REGISTER_SOURCE_DIR") + u"/tests/import/data/"_s + name;
    }
    // A workbook of the student sheet's layout, filled as a user fills the template.
    QString bukuTerisi(const QList<QHash<QString, QString>>& siswa)
    {
        platform::SpreadsheetWriter writer(u"Terisi"_s);
        students::tulisHeaderLembarSiswa(writer);
        const QStringList kolom = students::namaKolomSiswa();
        for (int r = 0; r < siswa.size(); ++r)
            for (auto it = siswa[r].cbegin(); it != siswa[r].cend(); ++it)
                writer.write(r + 1, int(kolom.indexOf(it.key())), it.value());
        return writer.finish() ? writer.path() : QString();
    }
    QStringList tersimpan(const QString& kolom) const
    {
        QStringList out;
        const db::Result r = m_db->query(u"SELECT NIS, %1 FROM MASTERSISWA ORDER BY NIS"_s.arg(kolom));
        for (const db::Row& row : r.rows)
            out << row[0].text() + u'=' + (row[1].isNull() ? u"<null>"_s : row[1].text());
        return out;
    }

    std::unique_ptr<testing::SandboxEnvironment> m_env;
    std::unique_ptr<testing::RegisterDatabase> m_register;
    std::unique_ptr<testing::RecordingMessageBox> m_boxes;
    std::unique_ptr<testing::ScriptedFileDialog> m_files;
    db::ConnectionPtr m_db;
};

void TestFfImport1::init()
{
    // A row skipped here gets no cleanup: its doubles go before the next ones are installed.
    m_files.reset();
    m_boxes.reset();
    m_env = std::make_unique<testing::SandboxEnvironment>();
    m_boxes = std::make_unique<testing::RecordingMessageBox>();
    m_files = std::make_unique<testing::ScriptedFileDialog>();
    platform::LocaleInfo::setCountryOverride(u"United States"_s);
    shell::ui::IsiVariabelGlobal();
    m_register = testing::RegisterDatabase::forCurrentEngine(m_env->path(QString()));
    SKIP_UNLESS_READY(*m_register);
    m_register->useForProgram();
    m_db = m_register->connection();
    session::NamaUser() = QString();
    platform::SpreadsheetWriter::setOutputFolder(m_env->path(u"ekspor"_s));
}

void TestFfImport1::cleanup()
{
    session::CegahTutupUtama() = 0;
    testing::closeAllWindows();
    importer::KoneksiExcel().close();
    core::KoneksiDatabase() = db::notOpenConnection();
    platform::SpreadsheetWriter::setOutputFolder(QString());
    m_db.reset();
    m_register.reset();
    m_files.reset();
    m_boxes.reset();
    m_env.reset();
}

void TestFfImport1::tataLetak()
{
    FfImport1 page;
    page.muat();
    page.resize(1016, 272); // 15240 x 4080 twips
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto* lv = page.findChild<QTableView*>(u"LV1"_s);
    QCOMPARE(lv->geometry(), QRect(48, 155, 942, 38)); // 14140 x 580 twips at 720, 2325
    QCOMPARE(page.findChild<QWidget*>(u"CmdKeluar"_s)->pos(), QPoint(909, 205));
    QCOMPARE(page.findChild<QWidget*>(u"CmdProses"_s)->pos(), QPoint(48, 205));
    QCOMPARE(page.findChild<QWidget*>(u"Txt4"_s)->pos(), QPoint(16, 198));
    // Lower than 3500 twips: the list keeps its height, the buttons still move.
    page.resize(1016, 200);
    QCOMPARE(lv->height(), 38);
    QCOMPARE(page.findChild<QWidget*>(u"CmdKeluar"_s)->y(), 133);

    QCOMPARE(page.findChild<QLabel*>(u"TxtJudul"_s)->text(), u"IMPORT DATA SISWA"_s);
    QCOMPARE(page.findChild<QLabel*>(u"Label10"_s)->text(), u"5. Klik Proses untuk memulai Import data."_s);
    QCOMPARE(page.findChild<QAbstractButton*>(u"CmdTemplate"_s)->text(), u"Buat Tempate"_s);
    QCOMPARE(page.findChild<QAbstractButton*>(u"CmdCari"_s)->text(), u"Cari File Excel (*.xls)"_s);
    QVERIFY(page.findChild<QWidget*>(u"cmdNext"_s)->isHidden());
    QVERIFY(!sheets(&page)->isEditable());
    QCOMPARE(page.findChild<QLineEdit*>(u"txtExcelFile"_s)->text(), QString());
    // 82 columns, the row number hidden at width 0, every field 1500 twips.
    QCOMPARE(lv->model()->columnCount(), 82);
    QCOMPARE(lv->horizontalHeader()->sectionSize(0), 0);
    QCOMPARE(lv->horizontalHeader()->sectionSize(81), 100);
    QCOMPARE(lv->model()->headerData(81, Qt::Horizontal).toString(), u"J_Penghasilan"_s);
}

void TestFfImport1::pilihBukuDanSheet()
{
    FfImport1* page = bukaDariDaftarSiswa();
    QVERIFY(page);
    QVERIFY(page->isVisible());
    ModelPratinjau* model = page->model();
    auto* path = page->findChild<QLineEdit*>(u"txtExcelFile"_s);

    m_files->queue(data(u"siswa.xlsx"_s));
    klik(page, u"CmdCari"_s);
    QCOMPARE(m_files->requests.size(), 1);
    QCOMPARE(m_files->requests.front().filter, u"Excel file (*.xls *.xlsx)"_s);
    QCOMPARE(path->text(), data(u"siswa.xlsx"_s));
    QCOMPARE(importer::FileExcel(), data(u"siswa.xlsx"_s));
    QCOMPARE(isiDaftar(sheets(page)), (QStringList{u"DataSiswa"_s, u"Catatan"_s}));
    QCOMPARE(sheets(page)->currentIndex(), -1);
    QCOMPARE(model->rowCount(), 0);

    pilihSheet(page, u"DataSiswa"_s);
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->subItem(0, 1), u"0012"_s);
    QCOMPARE(model->subItem(1, 3), u"aktif"_s);    // "status" in small letters fills Status
    QCOMPARE(model->subItem(2, 1), u"  0014  "_s); // shown as the sheet holds it
    pilihSheet(page, u"DataSiswa"_s);
    QCOMPARE(model->rowCount(), 3); // once, not twice
    // The page as a usual screen shows it.
    FrmUtama::instance()->showNormal();
    FrmUtama::instance()->resize(1280, 720);
    QTest::qWait(50);
    QVERIFY(!testing::saveWindowPicture(FrmUtama::instance(), u"FfImport1"_s).isEmpty());
    pilihSheet(page, u"Catatan"_s);
    QCOMPARE(model->rowCount(), 1);
    QVERIFY(m_boxes->shown.isEmpty());

    // Cancel: the path, the list and the preview stay.
    klik(page, u"CmdCari"_s);
    QCOMPARE(path->text(), data(u"siswa.xlsx"_s));
    QCOMPARE(sheets(page)->count(), 2);
    QCOMPARE(model->rowCount(), 1);

    // Another workbook: the list holds its sheets only, and nothing shows until one is chosen.
    m_files->queue(data(u"siswa.xls"_s));
    klik(page, u"CmdCari"_s);
    QCOMPARE(isiDaftar(sheets(page)), (QStringList{u"DataSiswa"_s, u"Catatan"_s}));
    QCOMPARE(sheets(page)->currentIndex(), -1);
    QCOMPARE(model->rowCount(), 0);
    pilihSheet(page, u"DataSiswa"_s);
    QCOMPARE(model->rowCount(), 3);

    // A damaged file, and a name typed for a file that is not there, say so.
    QFile rusak(m_env->path(u"rusak.xlsx"_s));
    QVERIFY(rusak.open(QIODevice::WriteOnly));
    rusak.write(QByteArray("PK\x03\x04", 4) + QByteArray(300, 'x'));
    rusak.close();
    for (const QString& p : {rusak.fileName(), m_env->path(u"tidak-ada.xls"_s)}) {
        m_boxes->shown.clear();
        m_files->queue(p);
        klik(page, u"CmdCari"_s);
        QCOMPARE(m_boxes->shown.size(), 1);
        QCOMPARE(m_boxes->shown.front().text, importer::pesanBukuTidakTerbaca());
        QCOMPARE(m_boxes->shown.front().icon, MessageBox::Warning);
        QCOMPARE(sheets(page)->count(), 0);
        QCOMPARE(model->rowCount(), 0);
        QCOMPARE(path->text(), p);
        QVERIFY(!QApplication::overrideCursor());
    }

    // Leaving and coming back: an empty page, the workbook last chosen still open on its own.
    QVERIFY(importer::BukaFileExcel(data(u"siswa.xlsx"_s)) == 0);
    klik(page, u"CmdKeluar"_s);
    QTRY_VERIFY(!FrmUtama::instance()->halaman(u"FfImport1"_s));
    QVERIFY(FrmUtama::instance()->halaman(u"FrmMuka"_s));
    page = FfImport1::tampilkan();
    QVERIFY(page);
    QCOMPARE(page->findChild<QLineEdit*>(u"txtExcelFile"_s)->text(), QString());
    QCOMPARE(sheets(page)->count(), 0);
    QVERIFY(importer::KoneksiExcel().isOpen());
}

// The list of sheets draws every name readable: the current sheet's as the list
// opens, and the one under the mouse, each marked in the colours every list of
// the program marks its chosen row with.
void TestFfImport1::daftarSheetTerbaca()
{
    FfImport1* page = bukaDariDaftarSiswa();
    QVERIFY(page);
    m_files->queue(data(u"siswa.xlsx"_s));
    klik(page, u"CmdCari"_s);
    pilihSheet(page, u"Catatan"_s);
    testing::periksaTandaDaftar(sheets(page), 0, u"FfImport1-daftarSheet"_s);
}

void TestFfImport1::imporSebagaiPenggunaBaru()
{
    testing::RecordingDocumentOpener opener;
    FfImport1* page = bukaDariDaftarSiswa();
    QVERIFY(page);
    klik(page, u"CmdTemplate"_s);
    QCOMPARE(opener.opened.size(), 1);
    QVERIFY(m_boxes->shown.isEmpty());
    QVERIFY(!QApplication::overrideCursor());

    // Three students typed under the template's header: leading zeros, dates, blanks.
    const QString buku = bukuTerisi({
        {{u"NIS"_s, u"0012"_s},
         {u"NISN"_s, u"0098"_s},
         {u"Status"_s, u"AKTIF"_s},
         {u"A_NamaLengkap"_s, u"Ani"_s},
         {u"A_LahirTanggal"_s, u"3/5/2008"_s}},
        {{u"NIS"_s, u"0013"_s},
         {u"Status"_s, u"AKTIF"_s},
         {u"A_NamaLengkap"_s, u" Budi "_s},
         {u"B_Alamat"_s, u"   "_s}},
        {{u"NIS"_s, u"0014"_s},
         {u"Status"_s, u"PINDAH"_s},
         {u"A_NamaLengkap"_s, u"Cici"_s},
         {u"J_Penghasilan"_s, u"1.000.000"_s}},
    });
    QVERIFY(!buku.isEmpty());
    m_files->queue(buku);
    klik(page, u"CmdCari"_s);
    pilihSheet(page, u"Sheet1"_s);
    QCOMPARE(page->model()->rowCount(), 3);

    // "No" writes nothing.
    m_boxes->queueAnswer(MessageBox::No);
    klik(page, u"CmdProses"_s);
    QCOMPARE(m_boxes->shown.size(), 1);
    const MessageBox::Request tanya = m_boxes->shown.front();
    QCOMPARE(tanya.text, u"Apakah anda yakin akan melakukan proses import data ?  "_s);
    QCOMPARE(tanya.title, u"Konfirmasi"_s);
    QCOMPARE(tanya.icon, MessageBox::Question);
    QCOMPARE(tanya.buttons, MessageBox::Yes | MessageBox::No);
    QCOMPARE(tanya.defaultButton, MessageBox::No);
    QCOMPARE(tersimpan(u"A_NamaLengkap"_s), QStringList());

    m_boxes->shown.clear();
    m_boxes->queueAnswer(MessageBox::Yes);
    klik(page, u"CmdProses"_s);
    QCOMPARE(m_boxes->shown.size(), 2);
    QCOMPARE(m_boxes->shown.at(1).text, u"Imported    "_s);
    QCOMPARE(m_boxes->shown.at(1).title, u"Status Import"_s);
    QCOMPARE(m_boxes->shown.at(1).icon, MessageBox::Information);
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(tersimpan(u"A_NamaLengkap"_s), (QStringList{u"0012=Ani"_s, u"0013=Budi"_s, u"0014=Cici"_s}));
    QCOMPARE(tersimpan(u"A_LahirTanggal"_s), (QStringList{u"0012=3/5/2008"_s, u"0013="_s, u"0014="_s}));
    QCOMPARE(tersimpan(u"NISN"_s), (QStringList{u"0012=0098"_s, u"0013="_s, u"0014="_s}));
    QCOMPARE(tersimpan(u"B_Alamat"_s), (QStringList{u"0012="_s, u"0013="_s, u"0014="_s}));
    QCOMPARE(tersimpan(u"J_Penghasilan"_s).last(), u"0014=1.000.000"_s);
    QCOMPARE(page->model()->rowCount(), 3); // the preview stays

    // The same rows again change nothing: the box says so, and names each row left out.
    m_boxes->shown.clear();
    m_boxes->queueAnswer(MessageBox::Yes);
    klik(page, u"CmdProses"_s);
    QCOMPARE(m_boxes->shown.last().text, u"Import gagal, tidak ada data yang disimpan\n\n"
                                         u"0 siswa tersimpan, 3 baris tidak diimport:\n"
                                         u"Baris 2: NIS sudah ada di database\nBaris 3: NIS sudah ada di database\n"
                                         u"Baris 4: NIS sudah ada di database"_s);
    QCOMPARE(m_boxes->shown.last().title, u"Status Import"_s);
    QCOMPARE(m_boxes->shown.last().icon, MessageBox::Warning);
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(tersimpan(u"A_NamaLengkap"_s), (QStringList{u"0012=Ani"_s, u"0013=Budi"_s, u"0014=Cici"_s}));

    // Another workbook, columns in another order and "status" in small letters.
    m_files->queue(data(u"siswa.xls"_s));
    klik(page, u"CmdCari"_s);
    pilihSheet(page, u"DataSiswa"_s);
    m_boxes->queueAnswer(MessageBox::Yes);
    klik(page, u"CmdProses"_s);
    QVERIFY(m_boxes->shown.last().text.startsWith(
        u"Import gagal, tidak ada data yang disimpan\n\n0 siswa tersimpan, 3 baris tidak diimport:"_s));
    QCOMPARE(tersimpan(u"A_NamaLengkap"_s), (QStringList{u"0012=Ani"_s, u"0013=Budi"_s, u"0014=Cici"_s}));

    // The student list shows the new students at its next fill.
    auto* siswa = qobject_cast<students::ui::AaSiswa*>(FrmUtama::instance()->halaman(u"AaSiswa"_s));
    QVERIFY(siswa);
    klik(siswa, u"Semua"_s);
    QCOMPARE(siswa->model()->rowCount(), 3);
    QCOMPARE(siswa->model()->subItem(0, students::ModelSiswa::NIS), u"0012"_s);
}

// The desktop's opener ends some time after the click: the page stays usable
// meanwhile, and an opener that fails after the page was left still says where
// each template lies.
void TestFfImport1::templateGagalDibuka()
{
    testing::RecordingDocumentOpener opener;
    FfImport1* page = bukaDariDaftarSiswa();
    QVERIFY(page);
    klik(page, u"CmdTemplate"_s);
    QCOMPARE(opener.running.size(), 1);
    QVERIFY(page->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    klik(page, u"CmdTemplate"_s);
    QCOMPARE(opener.running.size(), 2);
    QVERIFY(m_boxes->shown.isEmpty());

    klik(page, u"CmdKeluar"_s);
    QTRY_VERIFY(!FrmUtama::instance()->halaman(u"FfImport1"_s));
    const QStringList templates = opener.running;
    opener.finishRunning(false);
    QCOMPARE(m_boxes->shown.size(), 2);
    for (int i = 0; i < templates.size(); ++i) {
        QVERIFY(QFile::exists(templates[i]));
        QCOMPARE(m_boxes->shown[i].text, u"Berkas tidak bisa dibuka di komputer ini. Berkas tersimpan di:\r\n"_s +
                                             QDir::toNativeSeparators(templates[i]));
        QCOMPARE(m_boxes->shown[i].icon, MessageBox::Information);
    }
}

void TestFfImport1::tabelTidakBisaDitulis()
{
    if (testing::currentEngine() != db::Engine::Embedded)
        QSKIP("The import's own tests stop the server's table part way; here the page's message is what counts");
    FfImport1* page = bukaDariDaftarSiswa();
    QVERIFY(page);
    m_files->queue(data(u"siswa.xlsx"_s));
    klik(page, u"CmdCari"_s);
    pilihSheet(page, u"DataSiswa"_s);
    QVERIFY(m_db->execute(u"CREATE TRIGGER penuh BEFORE INSERT ON MASTERSISWA WHEN NEW.NIS = '0014' "
                          u"BEGIN SELECT RAISE(ABORT, 'disk full'); END"_s)
                .ok());
    m_boxes->queueAnswer(MessageBox::Yes);
    klik(page, u"CmdProses"_s);
    QCOMPARE(m_boxes->shown.size(), 2);
    QCOMPARE(m_boxes->shown.at(1).text, u"Import gagal, tidak ada data yang disimpan"_s);
    QCOMPARE(m_boxes->shown.at(1).title, u"Status Import"_s);
    QCOMPARE(m_boxes->shown.at(1).icon, MessageBox::Critical);
    QCOMPARE(tersimpan(u"NIS"_s), QStringList());
    QVERIFY(!QApplication::overrideCursor());
}

void TestFfImport1::kursorSaatImpor_data()
{
    QTest::addColumn<bool>("sudahAda"); // the sheet's students are in the register already
    QTest::addColumn<int>("laporan");   // the report's icon
    QTest::newRow("imported") << false << int(MessageBox::Information);
    QTest::newRow("nothing saved") << true << int(MessageBox::Warning);
}

// The import's statements run under the wait cursor, and its report comes up
// with the default pointer back, whichever report it is.
void TestFfImport1::kursorSaatImpor()
{
    QFETCH(bool, sudahAda);
    QFETCH(int, laporan);
    FfImport1* page = bukaDariDaftarSiswa();
    QVERIFY(page);
    m_files->queue(data(u"siswa.xlsx"_s));
    klik(page, u"CmdCari"_s);
    pilihSheet(page, u"DataSiswa"_s);
    if (sudahAda) {
        m_boxes->queueAnswer(MessageBox::Yes);
        klik(page, u"CmdProses"_s);
        QCOMPARE(tersimpan(u"NIS"_s).size(), 3);
    }

    auto koneksi = std::make_shared<testing::CursorNotingConnection>(core::KoneksiDatabase());
    core::KoneksiDatabase() = koneksi;
    testing::CursorNotingMessageBox kotak;
    kotak.queueAnswer(MessageBox::Yes);
    klik(page, u"CmdProses"_s);
    QCOMPARE(kotak.shown.size(), 2);
    QCOMPARE(kotak.shown.at(1).title, u"Status Import"_s);
    QCOMPARE(int(kotak.shown.at(1).icon), laporan);
    // The question before, and the report after, with the default pointer.
    QCOMPARE(kotak.perBox, (QList<Qt::CursorShape>{Qt::ArrowCursor, Qt::ArrowCursor}));
    // Every row's statements from the first under the wait cursor on.
    const qsizetype dariSini = koneksi->perStatement.indexOf(Qt::WaitCursor);
    QVERIFY(dariSini >= 0);
    QVERIFY(koneksi->perStatement.size() - dariSini >= 3);
    QCOMPARE(koneksi->perStatement.count(Qt::WaitCursor), koneksi->perStatement.size() - dariSini);
    QVERIFY(!QApplication::overrideCursor());
}

void TestFfImport1::bukuTerpotong()
{
    // A register cut short, of either kind, is refused with the page's message and
    // nothing of it is stored: the file whose chain ends early when it is opened, the
    // sheet that ends before its end record when it is chosen.
    FfImport1* page = bukaDariDaftarSiswa();
    QVERIFY(page);
    using namespace testing::xls;
    QByteArray sheet = record(0x0204, cellHead(0, 0) + text8("NIS"));
    for (int r = 1; r <= 300; ++r)
        sheet += record(0x0204, cellHead(r, 0) + text8(QByteArray::number(1000 + r)));
    const QByteArray book = biff({}, sheet);
    const int sectors = int((book.size() + 511) / 512);
    auto tulis = [this](const QString& name, const QByteArray& bytes) {
        QFile f(m_env->path(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? f.fileName() : QString();
    };
    const QString rantai =
        tulis(u"rantai.xls"_s,
              compound(book, [sectors](std::vector<quint32>& fat) { fat[std::size_t(2 + sectors / 2)] = 0xFFFFFFFE; }));
    const QString lembar = tulis(u"lembar.xls"_s, compound(biff({}, sheet, false)));

    m_files->queue(rantai);
    klik(page, u"CmdCari"_s);
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown.front().text, u"File Excel tidak dapat dibuka atau dibaca."_s);
    QCOMPARE(sheets(page)->count(), 0);

    m_boxes->shown.clear();
    m_files->queue(lembar);
    klik(page, u"CmdCari"_s);
    QVERIFY(m_boxes->shown.isEmpty());
    pilihSheet(page, u"Data"_s);
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown.front().text, u"File Excel tidak dapat dibuka atau dibaca."_s);
    QCOMPARE(page->model()->rowCount(), 0);

    m_boxes->shown.clear();
    m_boxes->queueAnswer(MessageBox::Yes);
    klik(page, u"CmdProses"_s);
    QCOMPARE(m_boxes->shown.size(), 2);
    QCOMPARE(m_boxes->shown.at(1).text, u"Tidak ada data siswa di sheet ini, tidak ada data yang disimpan"_s);
    QCOMPARE(m_boxes->shown.at(1).title, u"Status Import"_s);
    QCOMPARE(m_boxes->shown.at(1).icon, MessageBox::Information);
    QCOMPARE(tersimpan(u"NIS"_s), QStringList());
}

void TestFfImport1::bukuRusak_data()
{
    // Damage inside one record of a register, which was read as a whole sheet with rows missing.
    using namespace testing::xls;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("opens"); // false: refused as it is opened, its globals read out of step
    QTest::newRow("a MULRK record a byte longer") << registerXls(3000, Damage::MulRkLonger, 2559) << true;
    QTest::newRow("a text cell turned into an end record with its body")
        << registerXls(80, Damage::TextCellEnds, 61) << true;
    QTest::newRow("the sheet's offset at the globals") << registerXls(1500, Damage::SheetAtGlobals) << false;
    QTest::newRow("a ROW record that swallows the next row's cells")
        << registerXls(1500, Damage::RowSwallowsCells, 700) << true;
}

void TestFfImport1::bukuRusak()
{
    // The workbook opens and its sheet, once chosen, is refused, or the workbook
    // is refused as it is opened: either way with the page's message, showing
    // nothing, and nothing of it is stored.
    QFETCH(QByteArray, bytes);
    QFETCH(bool, opens);
    FfImport1* page = bukaDariDaftarSiswa();
    QVERIFY(page);
    QFile file(m_env->path(u"rusak.xls"_s));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    m_files->queue(file.fileName());
    klik(page, u"CmdCari"_s);
    if (opens) {
        QVERIFY(m_boxes->shown.isEmpty());
        QCOMPARE(isiDaftar(sheets(page)), QStringList{u"Data"_s});
        pilihSheet(page, u"Data"_s);
    } else {
        QCOMPARE(sheets(page)->count(), 0);
    }
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown.front().text, u"File Excel tidak dapat dibuka atau dibaca."_s);
    QCOMPARE(page->model()->rowCount(), 0);
    m_boxes->shown.clear();
    m_boxes->queueAnswer(MessageBox::Yes);
    klik(page, u"CmdProses"_s);
    QCOMPARE(m_boxes->shown.size(), 2);
    QCOMPARE(m_boxes->shown.at(1).text, u"Tidak ada data siswa di sheet ini, tidak ada data yang disimpan"_s);
    QCOMPARE(tersimpan(u"NIS"_s), QStringList());
}

void TestFfImport1::hakImpor_data()
{
    QTest::addColumn<QString>("hakTambah"); // SiswaA; empty: no account at all
    QTest::addColumn<bool>("boleh");
    QTest::newRow("no account: every right") << QString() << true;
    QTest::newRow("may add") << u"True"_s << true;
    QTest::newRow("may not add") << u"False"_s << false;
}

void TestFfImport1::hakImpor()
{
    QFETCH(QString, hakTambah);
    QFETCH(bool, boleh);
    if (!hakTambah.isEmpty()) {
        QVERIFY(m_db->execute(u"INSERT INTO MASTERUSER (Nama, SiswaA, SiswaB) VALUES ('Ani', ?, 'True')"_s,
                              {db::Value(hakTambah)})
                    .ok());
        session::NamaUser() = u"Ani"_s;
    }
    auto* siswa = FrmUtama::tampilkan()->tampilkanHalaman<students::ui::AaSiswa>();
    QVERIFY(siswa);
    QCOMPARE(siswa->findChild<QWidget*>(u"CmdImportExcel"_s)->isVisible(), boleh);
    QCOMPARE(siswa->findChild<QWidget*>(u"CmdTambah"_s)->isVisible(), boleh);

    // Opened by another window, the page still follows the right.
    FfImport1* page = FfImport1::tampilkan();
    QVERIFY(page);
    QCOMPARE(page->findChild<QWidget*>(u"CmdProses"_s)->isVisible(), boleh);
    m_files->queue(data(u"siswa.xlsx"_s));
    klik(page, u"CmdCari"_s);
    pilihSheet(page, u"DataSiswa"_s);
    m_boxes->queueAnswer(MessageBox::Yes);
    page->IMPORT();
    // Without the right, the import says so and asks nothing.
    QCOMPARE(m_boxes->shown.size(), boleh ? 2 : 1);
    if (!boleh)
        QCOMPARE(m_boxes->shown.front().text, core::pesanTanpaHak());
    QCOMPARE(tersimpan(u"NIS"_s).size(), boleh ? 3 : 0);
}

QTEST_MAIN(TestFfImport1)
#include "tst_ffimport1.moc"
