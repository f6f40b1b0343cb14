/*
 * Drives the student catalogue window through its own widgets, much as a user would. It opens the
 * window from the main window's ribbon, types or picks a student number, and switches between the
 * profile and notes views. It then checks the note editor and the picker, the context menu,
 * printing to PDF and the two workbook exports. A WindowSession fixture gives each test its own
 * database and a record of every message box shown, with answers that can be queued in advance.
 * The helpers insert rows directly into MASTERSISWA and MASTERCATATAN and find controls by object
 * name. initTestCase runs once; init and cleanup wrap every test. cleanup must put back the clock
 * that catalogue::aturJam replaces and the export folder that init sets, so that no test sees
 * another's clock or output.
 */
#include "catalogue/Catatan.h"
#include "catalogue/ModelDaftar.h"
#include "catalogue/ui/CcKatalogSiswa.h"
#include "catalogue/ui/CcKatalogSiswaCari.h"
#include "catalogue/ui/CcKatalogSiswaCatatan.h"
#include "core/Koneksi.h"
#include "platform/LocaleInfo.h"
#include "platform/SettingsStore.h"
#include "platform/SpreadsheetWriter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/SystemPrinter.h"
#include "platform/ui/Twips.h"
#include "platform/WorkbookReader.h"
#include "session/Sesi.h"
#include "shell/ui/FrmUtama.h"
#include "shell/ui/Mulai.h"
#include "support/Artifacts.h"
#include "support/DocumentDoubles.h"
#include "support/Doubles.h"
#include "support/Fixtures.h"
#include "support/GuiDoubles.h"
#include "support/PrintDoubles.h"
#include "support/WindowSession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using catalogue::ModelDaftar;
using catalogue::ui::CcKatalogSiswa;
using catalogue::ui::CcKatalogSiswaCari;
using catalogue::ui::CcKatalogSiswaCatatan;
using platform::MessageBox;
using shell::ui::FrmUtama;

// The catalogue as a user meets it: opened from the ribbon, a number typed or
// picked, the profile, the notes, their editor, printing and the two workbooks.
class TestKatalogSiswa : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // QTest runs these private slots in the order they are declared, and calls init before each
    // one and cleanup after it; each _data slot supplies the rows of the test with the same name.
    void ribbonMembukaSatuJendela();
    void barisHeader_data();
    void barisHeader();
    void ketikPerHuruf_data();
    void ketikPerHuruf();
    void profilSetelahCatatanTanpaMembacaUlang();
    void tataLetakMengikutiUkuran();
    void pilihLewatPicker();
    void kunciPicker_data();
    void kunciPicker();
    void pencarianPickerTerlaluLama_data();
    void pencarianPickerTerlaluLama();
    void duaCatatanTerbaruDulu();
    void catatanKosong_data();
    void catatanKosong();
    void duaSimpanDalamSatuDetik();
    void hapusCatatan_data();
    void hapusCatatan();
    void pilihCatatanTidakMenggeserKeSamping();
    void kiriKananMenggeserKeSamping();
    void cetakTanpaPrinterKePdf();
    void eksporProfilDanCatatan();
    void gambarJendela();

private:
    // Every student gets the birthplace Bandung and the birth date "3/5/2008". The print test
    // expects these to appear as "Bandung, 05-Mar-2008", so the date is read month first. The
    // status is AKTIF unless another is given.
    void tambahSiswa(const QString& nis, const QString& nisn, const QString& nama, const QString& panggilan = {},
                     const QString& status = u"AKTIF"_s)
    {
        // A failed QVERIFY only returns from this helper: the failure is recorded, but the calling
        // test keeps running with the row missing.
        QVERIFY(m_session.db()
                    .execute(u"INSERT INTO MASTERSISWA (NIS, NISN, A_NamaLengkap, A_NamaPanggilan, Status, "
                             u"A_LahirTempat, A_LahirTanggal) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                             {db::Value(nis), db::Value(nisn), db::Value(nama), db::Value(panggilan), db::Value(status),
                              db::Value(u"Bandung"_s), db::Value(u"3/5/2008"_s)})
                    .ok());
    }
    // A stored note: Tanggal is the date of Waktu.
    void tambahCatatan(const QString& kode, const QString& nis, const QString& waktu, const QString& nama,
                       const QString& teks)
    {
        // Waktu must be in "yyyy-MM-dd hh:mm:ss" form, because its first ten characters become
        // Tanggal: "2014-03-05 14:07:09" gives "2014-03-05".
        QVERIFY(m_session.db()
                    .execute(u"INSERT INTO MASTERCATATAN (Kode, NIS, Tanggal, Waktu, A_NamaLengkap, Catatan) "
                             u"VALUES (?, ?, ?, ?, ?, ?)"_s,
                             {db::Value(kode), db::Value(nis), db::Value(waktu.left(10)), db::Value(waktu),
                              db::Value(nama), db::Value(teks)})
                    .ok());
    }
    // The catalogue as the ribbon opens it.
    CcKatalogSiswa* buka()
    {
        // Opens the window the way the ribbon does. The main window is shown first, because the
        // catalogue button is looked up on its ribbon by id.
        FrmUtama* utama = FrmUtama::tampilkan();
        utama->ribbon()->buttonById(u"katalogsiswa"_s)->click();
        // The instance is null if the click opened nothing, so the wait for exposure is only made
        // when a window exists. Its result is ignored, and callers check the returned pointer
        // themselves.
        CcKatalogSiswa* k = CcKatalogSiswa::instance();
        if (k)
            (void)QTest::qWaitForWindowExposed(k);
        return k;
    }
    // The catalogue in the notes view of a student.
    CcKatalogSiswa* bukaCatatan(const QString& nis)
    {
        CcKatalogSiswa* k = buka();
        // Setting the number alone runs the lookup that shows the view buttons. The notes button
        // is then clicked directly, without klik's check that it is visible.
        k->txtNIS()->setText(nis);
        k->findChild<QAbstractButton*>(u"CmdCatatan"_s)->click();
        return k;
    }
    template <typename T = QWidget> static T* anak(QWidget* w, const QString& name)
    {
        // Searches the whole subtree by object name, and gives null for a null parent so that
        // lookups can be chained safely in the helpers.
        return w ? w->findChild<T*>(name) : nullptr;
    }
    static void klik(QWidget* w, const QString& name)
    {
        auto* b = anak<QAbstractButton>(w, name);
        // The button must exist and be visible, as a user could only click a visible one. If it is
        // not, the failure carries the button's name and the click is skipped.
        QVERIFY2(b && b->isVisible(), qPrintable(name));
        b->click();
    }
    // Which of the nine state-dependent controls show.
    static QStringList terlihat(CcKatalogSiswa* k)
    {
        QStringList out;
        for (const char* n : {"CmdProfil", "CmdCatatan", "CmdEksportProfil", "CmdCetakProfil", "LV1",
                              "CmdBuatCatatanBaru", "CmdEksportCatatan", "CmdCetakCatatan", "LVCatatan"}) {
            // isHidden reflects each control's own hidden flag even when the window itself is not
            // shown. The list keeps the fixed order above, which is the order profilView and
            // catatanView are compared in.
            if (!anak(k, QString::fromLatin1(n))->isHidden())
                out << QString::fromLatin1(n);
        }
        return out;
    }
    static QStringList profilView()
    {
        // The five controls of the profile view, in terlihat's order.
        return {u"CmdProfil"_s, u"CmdCatatan"_s, u"CmdEksportProfil"_s, u"CmdCetakProfil"_s, u"LV1"_s};
    }
    static QStringList catatanView()
    {
        // The six controls of the notes view: the two view buttons stay, and the profile's four
        // are replaced by the notes' four.
        return {u"CmdProfil"_s,         u"CmdCatatan"_s,      u"CmdBuatCatatanBaru"_s,
                u"CmdEksportCatatan"_s, u"CmdCetakCatatan"_s, u"LVCatatan"_s};
    }
    static QString teksNama(CcKatalogSiswa* k) { return anak<QLabel>(k, u"TxtNama"_s)->text(); }
    static QString teksNISN(CcKatalogSiswa* k) { return k->txtNISN()->text(); }
    // A character typed where the focus is, as a user types it.
    static void ketik(QWidget* w, const QString& text)
    {
        // Each character is sent as its own key click with the character as its text, so the line
        // edit receives one edit per character. ketikPerHuruf relies on this to see the lookup
        // after every character.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    static bool aktifkan(QWidget* w)
    {
        w->activateWindow();
        // Waits until the application reports w as the active window. qWaitFor gives up after its
        // default timeout and returns false, which callers check with QVERIFY.
        return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; });
    }
    static CcKatalogSiswaCari* picker()
    {
        // Null when no window of that class is visible; tests use this to tell whether the picker
        // has closed.
        return qobject_cast<CcKatalogSiswaCari*>(testing::visibleWindow(u"CcKatalogSiswaCari"_s));
    }
    static CcKatalogSiswaCatatan* editor()
    {
        return qobject_cast<CcKatalogSiswaCatatan*>(testing::visibleWindow(u"CcKatalogSiswaCatatan"_s));
    }
    // Writes a note through the editor at a given moment.
    void tulisCatatan(CcKatalogSiswa* k, const QDateTime& saat, const QString& text)
    {
        // The catalogue must be disabled while the editor is open. The clock is fixed just before
        // Simpan, so the saved note's key and time come from saat.
        klik(k, u"CmdBuatCatatanBaru"_s);
        CcKatalogSiswaCatatan* e = editor();
        QVERIFY(e);
        QVERIFY(!k->isEnabled());
        anak<QPlainTextEdit>(e, u"TxtCatatan"_s)->setPlainText(text);
        catalogue::aturJam([saat] { return saat; });
        klik(e, u"CmdSimpan"_s);
        // Saving closes the editor asynchronously, so the test waits for it to go before checking
        // that the catalogue is enabled again.
        QTRY_VERIFY(!editor());
        QVERIFY(k->isEnabled());
    }
    QStringList catatanTersimpan() const
    {
        QStringList out;
        for (const db::Row& r : m_session.db().query(u"SELECT Kode, Catatan FROM MASTERCATATAN ORDER BY Kode"_s).rows)
            out << r[0].text() + u'|' + r[1].text();
        return out;
    }
    static QStringList kolomDaftar(ModelDaftar* m, int column)
    {
        QStringList out;
        // Reads cells through ModelDaftar::teks, which is the text the list displays, rather than
        // through the raw stored value.
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->teks(r, column);
        return out;
    }
    // A double-click as the mouse gives it: press, release, the second press, release.
    static void dobelKlik(QTableView* view, int row)
    {
        // A negative row aims at (8,8) in the viewport, a spot with no row when the list is empty.
        const QPoint at = row < 0 ? QPoint(8, 8) : tengahBaris(view, row);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    }
    // A point on a row, near the list's left edge.
    static QPoint tengahBaris(QTableView* view, int row)
    {
        // Skips hidden leading columns, because visualRect of a hidden column would not give a
        // row's position. Only the row's vertical centre is used; x stays at 8.
        int column = 0;
        while (view->isColumnHidden(column))
            ++column;
        return QPoint(8, view->visualRect(view->model()->index(row, column)).center().y());
    }

    // Owns the database, the environment folder and the message-box recorder: boxes().shown lists
    // every box in order, and queueAnswer gives the reply for the next one.
    testing::WindowSession m_session;
};

void TestKatalogSiswa::initTestCase()
{
    platform::setUpApplication();
    // The template is made once, before the first init starts a session.
    QVERIFY(m_session.makeTemplate());
}

void TestKatalogSiswa::init()
{
    // start returns an empty value when it fails, and the test stops there.
    QVERIFY(!m_session.start().isEmpty());
    // Exported workbooks go into a folder inside this test's own environment.
    platform::SpreadsheetWriter::setOutputFolder(m_session.env().path(u"ekspor"_s));
}

void TestKatalogSiswa::cleanup()
{
    // Passing an empty function gives the clock back. Without this, a time fixed by tulisCatatan
    // or a print test would carry over into the next test.
    catalogue::aturJam({});
    platform::SpreadsheetWriter::setOutputFolder(QString());
    m_session.stop();
}

void TestKatalogSiswa::ribbonMembukaSatuJendela()
{
    // The first check is that it opens as its own top-level window, maximized and titled, and not
    // as a page of the main window's MDI area.
    CcKatalogSiswa* k = buka();
    QVERIFY(k);
    QVERIFY(k->isVisible());
    QVERIFY(k->isWindow());
    QVERIFY(k->isMaximized());
    QCOMPARE(k->windowTitle(), u"KATALOG DATA SISWA"_s);
    // Not a page of the main window.
    for (QMdiSubWindow* sub : FrmUtama::instance()->mdiArea()->subWindowList())
        QVERIFY(sub->widget() != k);
    // The state "no student": the nine controls hidden, the boxes empty.
    QVERIFY(terlihat(k).isEmpty());
    // The NISN box must be read-only; only the number box is typed in.
    QVERIFY(k->txtNIS()->text().isEmpty() && teksNISN(k).isEmpty() && teksNama(k).isEmpty());
    QVERIFY(anak<QLineEdit>(k, u"TxtNISN"_s)->isReadOnly());

    // A second click brings the same window forward, with its state.
    k->txtNIS()->setText(u"abc"_s);
    // Goes through ButtonClick rather than the ribbon button. The same instance must come back
    // with "abc" still in its box, and exactly one catalogue among the visible top-level widgets.
    FrmUtama::instance()->ButtonClick(u"katalogsiswa"_s, QString());
    QCOMPARE(CcKatalogSiswa::instance(), k);
    QCOMPARE(k->txtNIS()->text(), u"abc"_s);
    int open = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        open += qobject_cast<CcKatalogSiswa*>(w) != nullptr && w->isVisible();
    QCOMPARE(open, 1);

    // Closed, it opens afresh.
    k->close();
    // The instance clears only once the close has been processed, so the test waits for it.
    QTRY_VERIFY(!CcKatalogSiswa::instance());
    k = buka();
    QVERIFY(k);
    QVERIFY(k->txtNIS()->text().isEmpty());
    // A double-click on the profile list changes nothing.
    tambahSiswa(u"07"_s, u"0007"_s, u"Ani"_s);
    k->txtNIS()->setText(u"07"_s);
    auto* lv1 = anak<QTableView>(k, u"LV1"_s);
    // A double-click on row 4 of the profile list must open neither editor nor picker and show no
    // box. The profile keeps its 86 rows.
    dobelKlik(lv1, 4);
    QCOMPARE(terlihat(k), profilView());
    QCOMPARE(k->profil()->rowCount(), 86);
    QVERIFY(!editor() && !picker() && m_session.boxes().shown.isEmpty());
}

void TestKatalogSiswa::barisHeader_data()
{
    QTest::addColumn<bool>("adaBaris");
    QTest::addColumn<QStringList>("tampil");
    // Each of the four labels shows "-" when the Pengaturan table has no Header row.
    QTest::newRow("no Header row") << false << QStringList{u"-"_s, u"-"_s, u"-"_s, u"-"_s};
    // With a Header row, values are shown exactly as stored: the padding, the HTML markup and an
    // empty string all stay. Nilai04 is never inserted, so it is NULL and shows "-".
    QTest::newRow("as stored, NULL keeps its dash")
        << true << QStringList{u"  SMA NEGERI 1  "_s, u"Jl. Merdeka <b>7</b>"_s, u""_s, u"-"_s};
}

void TestKatalogSiswa::barisHeader()
{
    QFETCH(bool, adaBaris);
    QFETCH(QStringList, tampil);
    // Only the first three expected texts are inserted; tampil[3] is what the NULL Nilai04 should
    // show.
    if (adaBaris)
        QVERIFY(m_session.db()
                    .execute(u"INSERT INTO Pengaturan (Jenis, Nilai01, Nilai02, Nilai03) VALUES ('Header', ?, ?, ?)"_s,
                             {db::Value(tampil[0]), db::Value(tampil[1]), db::Value(tampil[2])})
                    .ok());
    CcKatalogSiswa* k = buka();
    QStringList shown;
    for (int i = 1; i <= 4; ++i)
        shown << anak<QLabel>(k, u"TxtHeader0%1"_s.arg(i))->text();
    QCOMPARE(shown, tampil);
    // Read once per opening: saved while open, shown only after it opens again.
    QVERIFY(m_session.db().execute(u"DELETE FROM Pengaturan"_s).ok());
    QVERIFY(m_session.db().execute(u"INSERT INTO Pengaturan (Jenis, Nilai01) VALUES ('Header', 'Baru')"_s).ok());
    // Bringing the open window forward does not re-read Pengaturan, so the label keeps the old
    // text. Only a fresh window after a close shows "Baru".
    FrmUtama::instance()->ButtonClick(u"katalogsiswa"_s, QString());
    QCOMPARE(anak<QLabel>(k, u"TxtHeader01"_s)->text(), tampil[0]);
    k->close();
    QTRY_VERIFY(!CcKatalogSiswa::instance());
    QCOMPARE(anak<QLabel>(buka(), u"TxtHeader01"_s)->text(), u"Baru"_s);
}

void TestKatalogSiswa::ketikPerHuruf_data()
{
    QTest::addColumn<bool>("ada1234");
    QTest::newRow("only 123") << false;
    QTest::newRow("123 and 1234") << true;
}

void TestKatalogSiswa::ketikPerHuruf()
{
    QFETCH(bool, ada1234);
    // The NISN and the name are stored with blanks around them, so the test can see which boxes
    // trim and which do not.
    tambahSiswa(u"123"_s, u" 00123 "_s, u"  Budi Santoso "_s);
    if (ada1234)
        tambahSiswa(u"1234"_s, u"01234"_s, u"Cici"_s);
    CcKatalogSiswa* k = buka();
    QVERIFY(aktifkan(k));
    k->txtNIS()->setFocus();

    QStringList states;
    // Types " 1234" one character at a time and records the name after each, or "-" when no
    // control is shown. Traced: " ", " 1" and " 12" find nobody; " 123" finds Budi despite the
    // leading blank; " 1234" finds Cici only if 1234 exists.
    for (const QChar c : u" 1234"_s) {
        ketik(k->txtNIS(), QString(c));
        states << (terlihat(k).isEmpty() ? u"-"_s : teksNama(k));
    }
    QCOMPARE(states, (QStringList{u"-"_s, u"-"_s, u"-"_s, u"  Budi Santoso "_s, ada1234 ? u"Cici"_s : u"-"_s}));

    // Back to 123 with a blank after it: found again, NISN trimmed, name as stored.
    QTest::keyClick(k->txtNIS(), Qt::Key_Backspace);
    ketik(k->txtNIS(), u" "_s);
    QCOMPARE(terlihat(k), profilView());
    QCOMPARE(teksNISN(k), u"00123"_s);
    QCOMPARE(teksNama(k), u"  Budi Santoso "_s);
    QCOMPARE(k->profil()->teks(4, 4), u"Budi Santoso"_s);

    // A blank between the digits finds nobody; in the notes view a new number
    // hides and empties the notes at once.
    klik(k, u"CmdCatatan"_s);
    QCOMPARE(terlihat(k), catatanView());
    // A blank inside the number is not ignored, so "1 23" matches nobody. Both lists are emptied
    // as well as hidden.
    k->txtNIS()->setText(u"1 23"_s);
    QVERIFY(terlihat(k).isEmpty());
    QVERIFY(teksNISN(k).isEmpty() && teksNama(k).isEmpty());
    QCOMPARE(k->profil()->rowCount(), 0);
    QCOMPARE(k->catatan()->rowCount(), 0);
    // A number with an apostrophe is looked up unchanged.
    k->txtNIS()->setText(u"123' OR '1'='1"_s);
    QVERIFY(terlihat(k).isEmpty());
    k->txtNIS()->setText(u"123"_s);
    QCOMPARE(terlihat(k), profilView());
    QVERIFY(m_session.boxes().shown.isEmpty());
}

void TestKatalogSiswa::profilSetelahCatatanTanpaMembacaUlang()
{
    tambahSiswa(u"07"_s, u"0007"_s, u"Ani"_s);
    CcKatalogSiswa* k = buka();
    k->txtNIS()->setText(u"07"_s);
    // The note is added after the lookup, so it only appears if the notes view reads the table
    // when it is opened.
    tambahCatatan(u"k1"_s, u"07"_s, u"2014-03-05 14:07:09"_s, u"Ani"_s, u"satu"_s);
    // The record changes behind the window's back: "Profil" shows the rows it has.
    QVERIFY(m_session.db().execute(u"UPDATE MASTERSISWA SET A_NamaLengkap = 'Berubah' WHERE NIS = '07'"_s).ok());
    klik(k, u"CmdCatatan"_s);
    QCOMPARE(terlihat(k), catatanView());
    // The notes list shows the time as "05-Mar-2014  14:07:09", with two blanks between the date
    // and the time.
    QCOMPARE(kolomDaftar(k->catatan(), 2), QStringList{u"05-Mar-2014  14:07:09"_s});
    klik(k, u"CmdProfil"_s);
    QCOMPARE(terlihat(k), profilView());
    // Returning to the profile shows the 86 rows read earlier, with the old name "Ani" rather than
    // the updated "Berubah".
    QCOMPARE(k->profil()->rowCount(), 86);
    QCOMPARE(k->profil()->teks(4, 4), u"Ani"_s);
    QCOMPARE(teksNama(k), u"Ani"_s);
    // "Catatan" reads the notes every time.
    QVERIFY(m_session.db().execute(u"DELETE FROM MASTERCATATAN"_s).ok());
    klik(k, u"CmdCatatan"_s);
    QCOMPARE(k->catatan()->rowCount(), 0);
    // Without notes: no menu on a right click, nothing on a double-click.
    auto* lv = anak<QTableView>(k, u"LVCatatan"_s);
    // The right press at (20,20) lands on an empty list, so no menu appears. The double-click uses
    // the no-row point.
    QTest::mousePress(lv->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QVERIFY(!k->menuCatatan()->isVisible());
    dobelKlik(lv, -1);
    QVERIFY(!editor());
}

void TestKatalogSiswa::tataLetakMengikutiUkuran()
{
    CcKatalogSiswa* k = buka();
    // showNormal undoes the maximized state, so that resize sets the size exactly.
    k->showNormal();
    auto* lv1 = anak(k, u"LV1"_s);
    auto* lvc = anak(k, u"LVCatatan"_s);
    // The layout is checked in twips, at fifteen twips per pixel of window size. For 1066x487:
    // w=15990 and h=7305, so both lists are tw(14490) wide, LV1 is tw(3805) high and LVCatatan
    // tw(2805). At 50x40, w=750 and h=600 are below every threshold, so both lists keep the size
    // from the 1300x700 step.
    for (const QSize size : {QSize(1066, 487), QSize(1300, 700), QSize(50, 40)}) {
        // The sizes are taken before the resize, because a window that is too small leaves the
        // earlier sizes in place.
        const QSize before1 = lv1->size();
        const QSize beforeC = lvc->size();
        k->resize(size);
        QTRY_COMPARE(k->size(), size);
        const int w = size.width() * 15;
        const int h = size.height() * 15;
        // Too small a window leaves a list the size it had.
        QCOMPARE(lv1->width(), w >= 1500 ? platform::tw(w - 1500) : before1.width());
        QCOMPARE(lv1->height(), h >= 3500 ? platform::tw(h - 3500) : before1.height());
        QCOMPARE(lvc->width(), w >= 1500 ? platform::tw(w - 1500) : beforeC.width());
        QCOMPARE(lvc->height(), h >= 4500 ? platform::tw(h - 4500) : beforeC.height());
        // The profile list stays at the same position whatever the size.
        QCOMPARE(lv1->pos(), QPoint(platform::tw(480), platform::tw(2760)));
        for (const auto& [list, ekspor, cetak] : {std::tuple{lv1, "CmdEksportProfil", "CmdCetakProfil"},
                                                  std::tuple{lvc, "CmdEksportCatatan", "CmdCetakCatatan"}}) {
            QWidget* e = anak(k, QString::fromLatin1(ekspor));
            QWidget* c = anak(k, QString::fromLatin1(cetak));
            // Each list's export button ends at the list's right edge, and its print button sits
            // 1700 twips to the export button's left.
            QCOMPARE(e->geometry().right(), list->geometry().right());
            QCOMPARE(c->x(), e->x() - platform::tw(1700));
        }
        // The background image fills the whole window.
        QCOMPARE(anak(k, u"ImageBack"_s)->size(), size);
    }
}

void TestKatalogSiswa::pilihLewatPicker()
{
    tambahSiswa(u"101"_s, u"0101"_s, u"Ani Lestari"_s, u"Ani"_s);
    // Student 102 has status LULUS and, after the update, a NULL NISN. The picker must still list
    // it and find it by its nickname.
    tambahSiswa(u"102"_s, QString(), u"Budi"_s, u"Ubud"_s, u"LULUS"_s);
    QVERIFY(m_session.db().execute(u"UPDATE MASTERSISWA SET NISN = NULL WHERE NIS = '102'"_s).ok());
    // Starts in the notes view, to show that choosing a student later returns to the profile view.
    CcKatalogSiswa* k = bukaCatatan(u"101"_s);

    klik(k, u"CmdNIS"_s);
    CcKatalogSiswaCari* p = picker();
    QVERIFY(p);
    // The picker disables the catalogue but leaves the main window usable. It lists both students,
    // whatever their status, and starts with the focus in its search box.
    QVERIFY(!k->isEnabled());
    QVERIFY(FrmUtama::instance()->isEnabled());
    QCOMPARE(p->model()->rowCount(), 2);
    QVERIFY(aktifkan(p));
    QCOMPARE(QApplication::focusWidget(), anak(p, u"TxtCari"_s));

    // Enter in the search box searches and never chooses; the nickname finds, NULL NISN or not.
    ketik(QApplication::focusWidget(), u"ubu"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(picker());
    // Column 1 holds the NIS and column 0 a running number starting at "1". After the search, the
    // focus moves to the list.
    QCOMPARE(kolomDaftar(p->model(), 1), QStringList{u"102"_s});
    QCOMPARE(kolomDaftar(p->model(), 0), QStringList{u"1"_s});
    QCOMPARE(QApplication::focusWidget(), anak(p, u"LV1"_s));

    // Enter in the list chooses: both boxes emptied first, then written; the profile view.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!picker());
    QVERIFY(k->isEnabled());
    QCOMPARE(k->txtNIS()->text(), u"102"_s);
    // The NULL NISN shows as an empty box.
    QCOMPARE(teksNISN(k), QString());
    QCOMPARE(teksNama(k), u"Budi"_s);
    QCOMPARE(terlihat(k), profilView());

    // Choosing the student shown runs the lookup again, through the empty number.
    klik(k, u"CmdCatatan"_s);
    klik(k, u"CmdNIS"_s);
    p = picker();
    auto* lv = anak<QTableView>(p, u"LV1"_s);
    // Row 1 is picked with a double-click. Even though this is the student already shown, the view
    // switches to the profile, which shows the lookup ran again.
    dobelKlik(lv, 1);
    QTRY_VERIFY(!picker());
    QCOMPARE(k->txtNIS()->text(), u"102"_s);
    QCOMPARE(terlihat(k), profilView());

    // A search without results, then "Pilih": both boxes empty, no student.
    klik(k, u"CmdNIS"_s);
    p = picker();
    anak<QLineEdit>(p, u"TxtCari"_s)->setText(u"tidak ada"_s);
    QVERIFY(aktifkan(p));
    // The search is run directly; when nothing is found, the focus stays in the search box.
    p->LakukanPencarian();
    QCOMPARE(p->model()->rowCount(), 0);
    QCOMPARE(QApplication::focusWidget(), anak(p, u"TxtCari"_s));
    // Choosing with an empty list clears both boxes and hides every state-dependent control.
    klik(p, u"CmdPilih"_s);
    QTRY_VERIFY(!picker());
    QVERIFY(k->isEnabled());
    QVERIFY(k->txtNIS()->text().isEmpty() && teksNISN(k).isEmpty());
    QVERIFY(terlihat(k).isEmpty());
}

void TestKatalogSiswa::kunciPicker_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // "tutup" means closed, "daftar" means the focus moved to the list, and "tetap" means the
    // picker stays with the focus in the box.
    QTest::addColumn<QString>("hasil"); // "tutup", "daftar" (focus in the list) or "tetap"
    const int ctrl = Qt::ControlModifier, alt = Qt::AltModifier, shift = Qt::ShiftModifier;
    // K with exactly Ctrl or Alt closes the picker, and P with exactly one of them moves to the
    // list. Any extra modifier, or Alt+S, does neither. Esc closes the picker whatever modifiers
    // are held.
    QTest::newRow("Ctrl+K") << int(Qt::Key_K) << ctrl << u"tutup"_s;
    QTest::newRow("Alt+K") << int(Qt::Key_K) << alt << u"tutup"_s;
    QTest::newRow("Ctrl+Shift+K") << int(Qt::Key_K) << (ctrl | shift) << u"tetap"_s;
    QTest::newRow("Ctrl+Alt+K") << int(Qt::Key_K) << (ctrl | alt) << u"tetap"_s;
    QTest::newRow("Ctrl+P") << int(Qt::Key_P) << ctrl << u"daftar"_s;
    QTest::newRow("Alt+P") << int(Qt::Key_P) << alt << u"daftar"_s;
    QTest::newRow("Shift+Alt+P") << int(Qt::Key_P) << (shift | alt) << u"tetap"_s;
    QTest::newRow("Alt+S") << int(Qt::Key_S) << alt << u"tetap"_s;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << 0 << u"tutup"_s;
    QTest::newRow("Ctrl+Shift+Esc") << int(Qt::Key_Escape) << (ctrl | shift) << u"tutup"_s;
}

void TestKatalogSiswa::kunciPicker()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, hasil);
    tambahSiswa(u"101"_s, u"0101"_s, u"Ani"_s);
    CcKatalogSiswa* k = buka();
    k->txtNIS()->setText(u"101"_s);
    klik(k, u"CmdNIS"_s);
    CcKatalogSiswaCari* p = picker();
    QVERIFY(p);
    QVERIFY(aktifkan(p));
    auto* cari = anak<QLineEdit>(p, u"TxtCari"_s);
    QCOMPARE(QApplication::focusWidget(), cari);
    cari->setText(u"abc"_s);
    // With the cursor at the start, any character the key typed would appear before "abc", where
    // the comparison below would see it.
    cari->setCursorPosition(0);
    QTest::keyClick(cari, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (hasil == u"tutup") {
        QTRY_VERIFY(!picker());
        QVERIFY(k->isEnabled());
        // Nothing else changes in the catalogue.
        QCOMPARE(k->txtNIS()->text(), u"101"_s);
        QCOMPARE(terlihat(k), profilView());
    } else {
        QVERIFY(picker());
        QVERIFY(!k->isEnabled());
        QCOMPARE(QApplication::focusWidget(), hasil == u"daftar" ? anak(p, u"LV1"_s) : cari);
        // A key the picker takes for itself types nothing into the box, and neither does Alt with a key.
        if (hasil == u"daftar" || (modifiers & (Qt::AltModifier | Qt::ControlModifier)) == Qt::AltModifier)
            QCOMPARE(cari->text(), u"abc"_s);
    }
    // The close box gives the catalogue back too.
    if (picker()) {
        // Only the rows that leave the picker open reach this point; for those, the window's close
        // must re-enable the catalogue.
        p->close();
        QTRY_VERIFY(!picker());
        QVERIFY(k->isEnabled());
    }
}

void TestKatalogSiswa::pencarianPickerTerlaluLama_data()
{
    QTest::addColumn<QString>("kataKunci");
    QTest::addColumn<bool>("dihentikan");
    QTest::addColumn<QStringList>("ditemukan");
    // Each "%a" before a letter the names lack doubled the time: this one took more than 40 s.
    QTest::newRow("wildcards over a run of one letter") << u"%a%a%a%a%a%a%a%b"_s << false << QStringList{};
    // The same wildcards match the run of 'a's in student 301's name.
    QTest::newRow("the same wildcards finding the run") << u"%a%a%a%a%a%a%a%"_s << false << QStringList{u"301"_s};
    // Nearly the whole keyword matches at each of hundreds of places of the long names.
    QTest::newRow("keyword costing hundreds of steps per character")
        << QString(300, u'a') + u'b' << true << QStringList{};
    // Over the engine's 50,000 bytes: 20,000 characters of three bytes each.
    QTest::newRow("pattern too complex") << QString(20000, u'€') << true << QStringList{};
}

void TestKatalogSiswa::pencarianPickerTerlaluLama()
{
    QFETCH(QString, kataKunci);
    QFETCH(bool, dihentikan);
    QFETCH(QStringList, ditemukan);
    // Student 301 has a name and a nickname of 250 'a's each, the long text the slow patterns run
    // over.
    tambahSiswa(u"301"_s, u"0301"_s, QString(250, u'a'), QString(250, u'a'));
    tambahSiswa(u"302"_s, u"0302"_s, u"Budi"_s);
    CcKatalogSiswa* k = buka();
    klik(k, u"CmdNIS"_s);
    CcKatalogSiswaCari* p = picker();
    QVERIFY(p);
    QVERIFY(aktifkan(p));
    auto* cari = anak<QLineEdit>(p, u"TxtCari"_s);
    // A first search for "budi" leaves a list holding only 302. A stopped search must keep exactly
    // this list.
    cari->setText(u"budi"_s);
    QTest::keyClick(cari, Qt::Key_Return);
    QCOMPARE(kolomDaftar(p->model(), 1), QStringList{u"302"_s});

    // The window is activated again before the second search, so that the focus check at the end
    // sees the search box.
    QVERIFY(aktifkan(p));
    cari->setText(kataKunci);
    cari->setFocus();
    QTest::keyClick(cari, Qt::Key_Return);
    if (!dihentikan) {
        QVERIFY(m_session.boxes().shown.isEmpty());
        QCOMPARE(kolomDaftar(p->model(), 1), ditemukan);
        return;
    }
    // The search stopped: said once, the list as it was, the keyword kept for changing.
    QCOMPARE(m_session.texts(), QStringList{u"Pencarian dihentikan karena terlalu lama, silakan ubah kata kuncinya"_s});
    const MessageBox::Request& box = m_session.boxes().shown.front();
    QCOMPARE(box.title, QString());
    QCOMPARE(box.icon, MessageBox::Warning);
    QCOMPARE(box.buttons, MessageBox::Buttons(MessageBox::Ok));
    QCOMPARE(kolomDaftar(p->model(), 1), QStringList{u"302"_s});
    QCOMPARE(kolomDaftar(p->model(), 0), QStringList{u"1"_s});
    QCOMPARE(cari->text(), kataKunci);
    QCOMPARE(QApplication::focusWidget(), cari);
    QVERIFY(picker());
}

void TestKatalogSiswa::duaCatatanTerbaruDulu()
{
    tambahSiswa(u"2024001"_s, u"0099"_s, u"Budi"_s);
    // The number is typed with blanks around it; the lookup still finds 2024001.
    CcKatalogSiswa* k = bukaCatatan(u" 2024001 "_s);

    // The new note's labels: the number as the box holds it, blanks included.
    klik(k, u"CmdBuatCatatanBaru"_s);
    CcKatalogSiswaCatatan* e = editor();
    QVERIFY(e);
    QCOMPARE(e->windowTitle(), u"Input Catatan"_s);
    // The editor labels show the number as typed, blanks included, and the name from the lookup.
    // Keluar closes the editor without saving anything.
    QCOMPARE(anak<QLabel>(e, u"NIS"_s)->text(), u" 2024001 "_s);
    QCOMPARE(anak<QLabel>(e, u"A_NamaLengkap"_s)->text(), u"Budi"_s);
    QVERIFY(anak<QPlainTextEdit>(e, u"TxtCatatan"_s)->toPlainText().isEmpty());
    QVERIFY(!anak(e, u"CmdSimpan"_s)->isHidden());
    klik(e, u"CmdKeluar"_s);
    QTRY_VERIFY(!editor());
    QVERIFY(k->isEnabled());

    const QDateTime pertama(QDate(2014, 1, 25), QTime(14, 30, 5));
    // The two notes are saved 61 seconds apart. The first has blanks at both ends and a line
    // break.
    tulisCatatan(k, pertama, u"  Rajin\nmembaca  "_s);
    tulisCatatan(k, pertama.addSecs(61), u"Kedua"_s);
    QCOMPARE(kolomDaftar(k->catatan(), 0), (QStringList{u"1"_s, u"2"_s}));
    // The newest note comes first. The key joins the time as yyyyMMddhhmmss, the trimmed NIS and a
    // final letter: 2014-01-25 14:30:05 with 2024001 gives "201401251430052024001B".
    QCOMPARE(kolomDaftar(k->catatan(), 1), (QStringList{u"201401251431062024001B"_s, u"201401251430052024001B"_s}));
    QCOMPARE(kolomDaftar(k->catatan(), 2), (QStringList{u"25-Jan-2014  14:31:06"_s, u"25-Jan-2014  14:30:05"_s}));
    // Column 3 shows "NIS : name : note", with the note untrimmed.
    QCOMPARE(k->catatan()->teks(1, 3), u"2024001 : Budi :   Rajin\nmembaca  "_s);
    const db::Result r = m_session.db().query(u"SELECT NIS, Tanggal, Waktu, A_NamaLengkap, Catatan FROM MASTERCATATAN "
                                              u"WHERE Kode = '201401251430052024001B'"_s);
    QCOMPARE(r.rows.size(), std::size_t(1));
    // The stored row holds the NIS without the typed blanks, the date, the full time and the note
    // text with its blanks.
    QCOMPARE(r.rows[0][0].text(), u"2024001"_s);
    QCOMPARE(r.rows[0][1].text(), u"2014-01-25"_s);
    QCOMPARE(r.rows[0][2].text(), u"2014-01-25 14:30:05"_s);
    QCOMPARE(r.rows[0][4].text(), u"  Rajin\nmembaca  "_s);

    // Opening a note: the name stored with it, "Simpan" hidden, an edit stores nothing.
    QVERIFY(m_session.db().execute(u"UPDATE MASTERSISWA SET A_NamaLengkap = 'Bambang'"_s).ok());
    auto* lv = anak<QTableView>(k, u"LVCatatan"_s);
    // Row 1 is the older note. Opening it shows the name stored with the note, "Budi", not the
    // renamed student.
    dobelKlik(lv, 1);
    e = editor();
    QVERIFY(e);
    QVERIFY(!k->isEnabled());
    QCOMPARE(anak<QLabel>(e, u"A_NamaLengkap"_s)->text(), u"Budi"_s);
    QCOMPARE(anak<QPlainTextEdit>(e, u"TxtCatatan"_s)->toPlainText(), u"  Rajin\nmembaca  "_s);
    QVERIFY(anak(e, u"CmdSimpan"_s)->isHidden());
    // The changed text is thrown away on close: both stored notes keep their original text.
    anak<QPlainTextEdit>(e, u"TxtCatatan"_s)->setPlainText(u"diubah"_s);
    e->close();
    QTRY_VERIFY(!editor());
    QVERIFY(k->isEnabled());
    QCOMPARE(catatanTersimpan(),
             (QStringList{u"201401251430052024001B|  Rajin\nmembaca  "_s, u"201401251431062024001B|Kedua"_s}));
    QVERIFY(m_session.boxes().shown.isEmpty());
}

void TestKatalogSiswa::catatanKosong_data()
{
    QTest::addColumn<QString>("teks");
    QTest::addColumn<bool>("tersimpan");
    QTest::newRow("empty") << QString() << false;
    // A note of spaces only is refused like an empty one, but tabs only and line breaks only are
    // saved as typed.
    QTest::newRow("blanks only") << u"     "_s << false;
    QTest::newRow("tabs only") << u"\t\t"_s << true;
    QTest::newRow("line breaks only") << u"\n\n"_s << true;
}

void TestKatalogSiswa::catatanKosong()
{
    QFETCH(QString, teks);
    QFETCH(bool, tersimpan);
    tambahSiswa(u"07"_s, u"0007"_s, u"Ani"_s);
    CcKatalogSiswa* k = bukaCatatan(u"07"_s);
    klik(k, u"CmdBuatCatatanBaru"_s);
    CcKatalogSiswaCatatan* e = editor();
    QVERIFY(aktifkan(e));
    auto* box = anak<QPlainTextEdit>(e, u"TxtCatatan"_s);
    box->setPlainText(teks);
    klik(e, u"CmdSimpan"_s);
    if (tersimpan) {
        QTRY_VERIFY(!editor());
        QCOMPARE(catatanTersimpan().size(), 1);
        QCOMPARE(catatanTersimpan().front().section(u'|', 1), teks);
        QVERIFY(m_session.boxes().shown.isEmpty());
        return;
    }
    QVERIFY(editor());
    QVERIFY(!k->isEnabled());
    QCOMPARE(m_session.boxes().shown.size(), 1);
    // A refused note shows one box with this padded text, no title, no icon and an OK button. The
    // focus goes back to the note box, and nothing is stored.
    QCOMPARE(m_session.boxes().shown[0].text, u"   Isikan catatan !     "_s);
    QCOMPARE(m_session.boxes().shown[0].title, QString());
    QCOMPARE(m_session.boxes().shown[0].icon, MessageBox::NoIcon);
    QCOMPARE(m_session.boxes().shown[0].buttons, MessageBox::Buttons(MessageBox::Ok));
    QCOMPARE(QApplication::focusWidget(), box);
    QVERIFY(catatanTersimpan().isEmpty());
}

void TestKatalogSiswa::duaSimpanDalamSatuDetik()
{
    tambahSiswa(u"07"_s, u"0007"_s, u"Ani"_s);
    CcKatalogSiswa* k = bukaCatatan(u"07"_s);
    const QDateTime saat(QDate(2014, 3, 5), QTime(14, 7, 9));
    tulisCatatan(k, saat, u"pertama"_s);

    klik(k, u"CmdBuatCatatanBaru"_s);
    CcKatalogSiswaCatatan* e = editor();
    auto* box = anak<QPlainTextEdit>(e, u"TxtCatatan"_s);
    box->setPlainText(u"kedua, dalam detik yang sama"_s);
    // The clock is still fixed at saat, so this note would get the same key as the first,
    // "2014030514070907A", and the save is refused.
    klik(e, u"CmdSimpan"_s);
    // Refused: the editor stays open with the text, the first note untouched.
    QCOMPARE(editor(), e);
    QVERIFY(!k->isEnabled());
    QCOMPARE(box->toPlainText(), u"kedua, dalam detik yang sama"_s);
    QCOMPARE(m_session.boxes().shown.size(), 1);
    QCOMPARE(m_session.boxes().shown[0].text, u"Catatan gagal disimpan, silakan diulangi"_s);
    QCOMPARE(catatanTersimpan(), QStringList{u"2014030514070907A|pertama"_s});

    // A second later the same text goes in.
    catalogue::aturJam([saat] { return saat.addSecs(1); });
    // The same editor is reused: only the clock moves forward one second, and the second save gets
    // the key "2014030514071007A".
    klik(e, u"CmdSimpan"_s);
    QTRY_VERIFY(!editor());
    QVERIFY(k->isEnabled());
    QCOMPARE(kolomDaftar(k->catatan(), 1), (QStringList{u"2014030514071007A"_s, u"2014030514070907A"_s}));
}

void TestKatalogSiswa::hapusCatatan_data()
{
    QTest::addColumn<int>("jawaban");
    QTest::newRow("No keeps the note") << int(MessageBox::No);
    QTest::newRow("Yes deletes it") << int(MessageBox::Yes);
}

void TestKatalogSiswa::hapusCatatan()
{
    QFETCH(int, jawaban);
    tambahSiswa(u"07"_s, u"0007"_s, u"Ani"_s);
    // k1 is the older of the two notes, so it is row 1 in the newest-first list.
    for (const auto& [kode, waktu, teks] : {std::tuple{"k1", "2014-03-05 14:07:09", "baris satu\nbaris dua"},
                                            std::tuple{"k2", "2014-03-06 08:00:00", "lain"}})
        tambahCatatan(QString::fromLatin1(kode), u"07"_s, QString::fromLatin1(waktu), u"Ani"_s,
                      QString::fromLatin1(teks));
    CcKatalogSiswa* k = bukaCatatan(u"07"_s);
    auto* lv = anak<QTableView>(k, u"LVCatatan"_s);

    // Left and middle presses give no menu; a right press on a note gives "Hapus" alone.
    QTest::mousePress(lv->viewport(), Qt::LeftButton, {}, tengahBaris(lv, 1));
    QTest::mouseRelease(lv->viewport(), Qt::LeftButton, {}, tengahBaris(lv, 1));
    QTest::mousePress(lv->viewport(), Qt::MiddleButton, {}, tengahBaris(lv, 1));
    QTest::mouseRelease(lv->viewport(), Qt::MiddleButton, {}, tengahBaris(lv, 1));
    QVERIFY(!k->menuCatatan()->isVisible());
    QTest::mousePress(lv->viewport(), Qt::RightButton, {}, tengahBaris(lv, 1));
    QMenu* menu = k->menuCatatan();
    QTRY_VERIFY(menu->isVisible());
    QStringList items;
    // Only visible actions are counted, so hidden items in the menu do not affect the check.
    for (QAction* a : menu->actions())
        if (a->isVisible())
            items << a->text();
    QCOMPARE(items, QStringList{u"Hapus"_s});

    // Someone adds a note meanwhile: the list is read again whatever the answer.
    tambahCatatan(u"k3"_s, u"07"_s, u"2014-03-07 09:00:00"_s, QString(), u"baru"_s);
    // The answer must be queued before the menu action, because the question box is shown while
    // the action runs.
    m_session.boxes().queueAnswer(MessageBox::Button(jawaban));
    menu->findChild<QAction*>(u"mnuHapus"_s)->trigger();
    menu->hide();
    QCOMPARE(m_session.boxes().shown.size(), 1);
    const MessageBox::Request& q = m_session.boxes().shown[0];
    // The question joins its parts with CRLF, while the note's own line break stays a plain \n.
    // The parts are the key, the shown time and "NIS : name : note".
    QCOMPARE(q.text, u"Apakah yakin akan menghapus data berikut:\r\n\r\nk1\r\n05-Mar-2014  14:07:09\r\n"
                     u"07 : Ani : baris satu\nbaris dua\r\n\r\n\r\nJika yakin hapus silakan klik Yes"_s);
    QCOMPARE(q.title, u"Hapus"_s);
    QCOMPARE(q.icon, MessageBox::Question);
    QCOMPARE(q.buttons, MessageBox::Yes | MessageBox::No);
    // The question offers Yes and No, with No as the default button.
    QCOMPARE(q.defaultButton, MessageBox::No);
    QCOMPARE(kolomDaftar(k->catatan(), 1),
             jawaban == MessageBox::Yes ? (QStringList{u"k3"_s, u"k2"_s}) : (QStringList{u"k3"_s, u"k2"_s, u"k1"_s}));
    QCOMPARE(int(m_session.db().query(u"SELECT Kode FROM MASTERCATATAN"_s).rows.size()),
             jawaban == MessageBox::Yes ? 2 : 3);
    // The question is the only box shown, whatever the answer.
    QCOMPARE(m_session.boxes().shown.size(), 1);
}

void TestKatalogSiswa::pilihCatatanTidakMenggeserKeSamping()
{
    tambahSiswa(u"07"_s, u"0007"_s, u"Ani"_s);
    for (const char* kode : {"k1", "k2", "k3"})
        tambahCatatan(QString::fromLatin1(kode), u"07"_s, u"2014-03-05 14:07:09"_s, u"Ani"_s, u"catatan"_s);
    CcKatalogSiswa* k = bukaCatatan(u"07"_s);
    // A screen 1366 pixels wide: "Catatan" (20000 twips) is wider than the list.
    k->showNormal();
    k->resize(1366, 700);
    auto* lv = anak<QTableView>(k, u"LVCatatan"_s);
    // At 1366 pixels wide, the list is tw(1366*15-1500), that is tw(18990) twips wide. Column 3,
    // the note text, is wider than the viewport.
    QTRY_COMPARE(lv->width(), platform::tw(1366 * 15 - 1500));
    QVERIFY(lv->columnWidth(3) > lv->viewport()->width());
    QScrollBar* across = lv->horizontalScrollBar();
    const auto klikCatatan = [lv](int row) {
        // Clicks 20 pixels inside the viewport's right edge, on column 3, to select a row without
        // clicking the leftmost columns.
        const QPoint at(lv->viewport()->width() - 20, lv->visualRect(lv->model()->index(row, 3)).center().y());
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, at);
    };

    // A click on the note's text selects the row; "Tanggal" stays in view.
    klikCatatan(1);
    QCOMPARE(lv->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(lv->selectionModel()->selectedRows().front().row(), 1);
    // Selecting a row does not scroll it sideways to bring the cell into view, so the date columns
    // on the left stay visible.
    QCOMPARE(across->value(), 0);
    testing::saveWindowPicture(k, u"CcKatalogSiswa-catatan-dipilih"_s);
    QTest::keyClick(lv, Qt::Key_Down);
    QCOMPARE(lv->selectionModel()->selectedRows().front().row(), 2);
    QCOMPARE(across->value(), 0);
    // Scrolled by hand to read on, a click leaves the list where the user put it.
    across->setValue(150);
    klikCatatan(0);
    QCOMPARE(lv->selectionModel()->selectedRows().front().row(), 0);
    QCOMPARE(across->value(), 150);
}

void TestKatalogSiswa::kiriKananMenggeserKeSamping()
{
    tambahSiswa(u"07"_s, u"0007"_s, u"Ani"_s);
    for (const char* kode : {"k1", "k2"})
        tambahCatatan(QString::fromLatin1(kode), u"07"_s, u"2014-03-05 14:07:09"_s, u"Ani"_s, u"catatan"_s);
    CcKatalogSiswa* k = bukaCatatan(u"07"_s);
    k->showNormal();
    k->resize(1366, 700);
    auto* lv = anak<QTableView>(k, u"LVCatatan"_s);
    QTRY_VERIFY(lv->columnWidth(3) > lv->viewport()->width());
    QScrollBar* across = lv->horizontalScrollBar();
    lv->setFocus();
    QTest::keyClick(lv, Qt::Key_Down);
    // The selected row is recorded so the test can check that scrolling sideways does not change
    // the selection.
    const int row = lv->selectionModel()->selectedRows().front().row();
    QCOMPARE(across->value(), 0);

    // Keys alone can read the rest of a long note, and come back.
    QTest::keyClick(lv, Qt::Key_Right);
    QVERIFY(across->value() > 0);
    QTest::keyClick(lv, Qt::Key_Left);
    QCOMPARE(across->value(), 0);
    QCOMPARE(lv->selectionModel()->selectedRows().front().row(), row);
}

void TestKatalogSiswa::cetakTanpaPrinterKePdf()
{
    // The test needs a machine without a default printer, because it drives the path taken when no
    // printer is found.
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("this machine has a default printer; nothing is printed on it by the tests");
    platform::SystemPrinter printer;
    // The real printer service is used, with a file dialog that returns the queued paths. The
    // service is cleared at the end.
    platform::Printer::setService(&printer);
    testing::ScriptedFileDialog files;
    tambahSiswa(u"2024001"_s, u"0099"_s, u"Budi Santoso"_s);
    tambahCatatan(u"k1"_s, u"2024001"_s, u"2014-03-05 14:07:09"_s, u"Budi Santoso"_s, u"satu\ndua"_s);
    CcKatalogSiswa* k = buka();
    k->txtNIS()->setText(u"2024001"_s);

    // No printer: the program says so and offers a PDF.
    const QString profil = m_session.env().path(u"profil.pdf"_s);
    // Yes to the no-printer box, then the queued path from the file dialog, leads to the PDF being
    // written there.
    m_session.boxes().queueAnswer(MessageBox::Yes);
    files.queue(profil);
    klik(k, u"CmdCetakProfil"_s);
    QCOMPARE(m_session.boxes().shown.size(), 1);
    QVERIFY(m_session.boxes().shown[0].text.startsWith(u"Printer tidak ditemukan"_s));
    const QString text = testing::pdfText(profil);
    QVERIFY2(text.contains(u"PROFIL SISWA: 2024001 - 0099 - BUDI SANTOSO"_s), qPrintable(text));
    QVERIFY(text.contains(u"KETERANGAN SETELAH SELESAI PENDIDIKAN"_s));
    // The birth date stored as "3/5/2008" is printed as "05-Mar-2008", and the name is printed in
    // capitals in the heading.
    QVERIFY(text.contains(u"Bandung, 05-Mar-2008"_s));

    klik(k, u"CmdCatatan"_s);
    const QString catatan = m_session.env().path(u"catatan.pdf"_s);
    m_session.boxes().queueAnswer(MessageBox::Yes);
    files.queue(catatan);
    // The fixed clock makes the print date predictable: 2014-04-01 appears as "01-04-2014".
    catalogue::aturJam([] { return QDateTime(QDate(2014, 4, 1), QTime(9, 5, 7)); });
    klik(k, u"CmdCetakCatatan"_s);
    const QString notes = testing::pdfText(catatan);
    QVERIFY2(notes.contains(u"DETAIL CATATAN SISWA"_s), qPrintable(notes));
    // Either spacing of the time is accepted, as the text read back from the PDF may drop one of
    // the two blanks.
    QVERIFY(notes.contains(u"05-Mar-2014 14:07:09"_s) || notes.contains(u"05-Mar-2014  14:07:09"_s));
    QVERIFY(notes.contains(u"2024001 : Budi Santoso : satu"_s));
    QVERIFY(notes.contains(u"01-04-2014"_s));

    // Declined: nothing printed, nothing said to have been.
    m_session.boxes().queueAnswer(MessageBox::No);
    klik(k, u"CmdCetakCatatan"_s);
    // Three boxes in all: one for each print attempt. Declining writes nothing and leaves the
    // notes view.
    QCOMPARE(m_session.boxes().shown.size(), 3);
    QCOMPARE(terlihat(k), catatanView());
    platform::Printer::setService(nullptr);
}

void TestKatalogSiswa::eksporProfilDanCatatan()
{
    // Records the workbook paths that would be opened, so the test can read the files back.
    testing::RecordingDocumentOpener opener;
    tambahSiswa(u"07"_s, u" 0007 "_s, u"Ani "_s);
    tambahCatatan(u"k1"_s, u"07"_s, u"2014-01-25 14:30:05"_s, u"Ani"_s, u"dua\nbaris"_s);
    CcKatalogSiswa* k = buka();
    // The number has a trailing blank and still finds the student.
    k->txtNIS()->setText(u"07 "_s);
    klik(k, u"CmdEksportProfil"_s);
    QCOMPARE(opener.opened.size(), 1);
    platform::WorkbookReader reader;
    QVERIFY(reader.open(opener.opened[0]));
    platform::WorkbookReader::Table sheet;
    QVERIFY(reader.readSheet(u"Sheet1"_s, sheet));
    // The profile export has 81 columns with STATUS at index 2, and one row whose NISN and name
    // keep their stored blanks.
    QCOMPARE(sheet.columns.size(), 81);
    QCOMPARE(sheet.columns[2], u"STATUS"_s);
    QCOMPARE(sheet.rows.size(), std::size_t(1));
    QCOMPARE(sheet.rows[0].at(1), u" 0007 "_s);
    QCOMPARE(sheet.rows[0].at(4), u"Ani "_s);

    klik(k, u"CmdCatatan"_s);
    klik(k, u"CmdEksportCatatan"_s);
    QCOMPARE(opener.opened.size(), 2);
    QVERIFY(reader.open(opener.opened[1]));
    QVERIFY(reader.readSheet(u"Sheet1"_s, sheet));
    QCOMPARE(sheet.columns.mid(0, 7),
             (QStringList{u"Kode"_s, u"Tanggal"_s, u"Waktu"_s, u"Nis"_s, u"Nisn"_s, u"A_NamaLengkap"_s, u"Catatan"_s}));
    QCOMPARE(sheet.rows.size(), std::size_t(1));
    // In the notes workbook, Tanggal is "25/Jan/2014" and Waktu "25-01-2014  14:30:05". The Nisn
    // cell is empty for this note, and the note keeps its line break.
    QCOMPARE(sheet.rows[0].toList().mid(0, 7), (QStringList{u"k1"_s, u"25/Jan/2014"_s, u"25-01-2014  14:30:05"_s,
                                                            u"07"_s, QString(), u"Ani"_s, u"dua\nbaris"_s}));
    QVERIFY(m_session.boxes().shown.isEmpty());
    QCOMPARE(terlihat(k), catatanView());
}

void TestKatalogSiswa::gambarJendela()
{
    tambahSiswa(u"2024001"_s, u"0012345678"_s, u"Budi Santoso"_s, u"Budi"_s);
    QVERIFY(m_session.db()
                .execute(u"INSERT INTO Pengaturan (Jenis, Nilai01, Nilai02, Nilai03, Nilai04) VALUES ('Header', "
                         u"'SMA NEGERI 1 SUKAMAJU', 'Jl. Pendidikan No. 12', 'Sukamaju, Jawa Barat', "
                         u"'Telepon (022) 555 0123')"_s)
                .ok());
    // Both %1 markers take i+1. Traced: i=0 gives "2014-03-01 11:07:09", and i=2 gives "2014-03-03
    // 13:07:09", under keys k0 to k2.
    for (int i = 0; i < 3; ++i)
        tambahCatatan(u"k%1"_s.arg(i), u"2024001"_s, u"2014-03-0%1 1%1:07:09"_s.arg(i + 1), u"Budi Santoso"_s,
                      u"Catatan ke-%1 tentang kehadiran dan tugas"_s.arg(i + 1));
    // A second student, so that the picker's picture has more than one row.
    tambahSiswa(u"2024002"_s, u"0012345679"_s, u"Cici Amelia"_s);
    CcKatalogSiswa* k = buka();
    k->showNormal();
    k->resize(platform::tw(15990), platform::tw(7305));
    QTRY_COMPARE(k->size(), QSize(platform::tw(15990), platform::tw(7305)));

    // Saves a picture of each state (empty, profile and notes), then of the editor and the picker.
    // Each save must return a nonempty path.
    QVERIFY(!testing::saveWindowPicture(k, u"CcKatalogSiswa-kosong"_s).isEmpty());
    k->txtNIS()->setText(u"2024001"_s);
    QVERIFY(!testing::saveWindowPicture(k, u"CcKatalogSiswa-profil"_s).isEmpty());
    klik(k, u"CmdCatatan"_s);
    QVERIFY(!testing::saveWindowPicture(k, u"CcKatalogSiswa-catatan"_s).isEmpty());

    klik(k, u"CmdBuatCatatanBaru"_s);
    CcKatalogSiswaCatatan* e = editor();
    QVERIFY(e);
    anak<QPlainTextEdit>(e, u"TxtCatatan"_s)->setPlainText(u"Hadir tepat waktu sepanjang minggu.\nTugas lengkap."_s);
    QVERIFY(!testing::saveWindowPicture(e, u"CcKatalogSiswaCatatan"_s).isEmpty());
    e->close();
    // The editor is closed unsaved; the catalogue is enabled again before the picker is opened.
    // The picker is left open for cleanup to end the session.
    QTRY_VERIFY(k->isEnabled());

    klik(k, u"CmdNIS"_s);
    CcKatalogSiswaCari* p = picker();
    QVERIFY(p);
    QVERIFY(!testing::saveWindowPicture(p, u"CcKatalogSiswaCari"_s).isEmpty());
}

// Creates the QApplication and runs every test slot. The moc include that follows is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestKatalogSiswa)
#include "tst_katalogsiswa.moc"
