/*
 * Drives the student page inside the main window, and its add-and-edit dialog, against an embedded
 * database. initTestCase builds one template database with the password read from the settings
 * store. init copies it into a fresh sandbox, opens it, points the program's database location at
 * the copy, clears the user name and sends spreadsheet exports into the sandbox; cleanup undoes
 * this in reverse. Tests seed MASTERSISWA with tambahBaris, open the page with buka and reach the
 * dialog through dialog(). They check the model through daftarNis, stored columns through
 * tersimpan and jumlah, and the boxes the recording message box caught. Keys go to the focused
 * control through tekan, and KeyPastControls counts those no control took.
 */
#include "core/Koneksi.h"
#include "core/Pesan.h"
#include "labels/ui/FrmBarcode2.h"
#include "platform/db/EmbeddedDatabase.h"
#include "platform/LocaleInfo.h"
#include "platform/SettingsStore.h"
#include "platform/SpreadsheetWriter.h"
#include "platform/ui/Application.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/Twips.h"
#include "session/Akun.h"
#include "session/Sesi.h"
#include "shell/ui/FrmUtama.h"
#include "shell/ui/Mulai.h"
#include "students/ModelSiswa.h"
#include "students/SimpanSiswa.h"
#include "students/ui/AaSiswa.h"
#include "students/ui/AaSiswaInput.h"
#include "support/Artifacts.h"
#include "support/DocumentDoubles.h"
#include "support/Doubles.h"
#include "support/Fixtures.h"
#include "support/GuiDoubles.h"
#include "support/WindowSession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using platform::MessageBox;
using shell::ui::FrmUtama;
using students::ModelSiswa;
using students::ui::AaSiswa;
using students::ui::AaSiswaInput;

class TestAaSiswa : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void bukaFilterDanCari();
    void pencarianDihentikanDaftarTetap_data();
    void pencarianDihentikanDaftarTetap();
    void hakTombolDanKunci_data();
    void hakTombolDanKunci();
    void kunciHalamanTidakMengetik_data();
    void kunciHalamanTidakMengetik();
    void dialogBaru();
    void tombolBagianDanKeyboard_data();
    void tombolBagianDanKeyboard();
    void keteranganTerbaca();
    void tutupDialog_data();
    void tutupDialog();
    void tambahTigaSiswa();
    void nisGandaDitolak_data();
    void nisGandaDitolak();
    void kunciDialogTidakMengetik_data();
    void kunciDialogTidakMengetik();
    void isianDitolakSebelumMenulis_data();
    void isianDitolakSebelumMenulis();
    void editDanTanggalLahir_data();
    void editDanTanggalLahir();
    void tanggalSekaliKlik_data();
    void tanggalSekaliKlik();
    void hapusMeninggalkanCelah();
    void eksporMembukaBuku();
    void labelBarcodeSiswaTerpilih();

private:
    // Shows the page in the main window and waits until that window is active. The list gets the
    // focus, so keys sent with tekan reach the page.
    void buka()
    {
        m_page = FrmUtama::tampilkan()->tampilkanHalaman<AaSiswa>();
        QVERIFY(m_page);
        QVERIFY(QTest::qWaitForWindowActive(FrmUtama::instance()));
        m_page->findChild<QTableView*>(u"LV1"_s)->setFocus();
        // The load's second fill empties the list once more: select rows after it.
        QTRY_VERIFY(!m_page->findChild<QTimer*>(u"TimerIsiLV1Load"_s)->isActive());
    }
    // Seeds one student. A null lahir binds an empty db::Value, so A_LahirTanggal reads back as
    // "<null>" from tersimpan. Columns not named are left to the table's defaults.
    void tambahBaris(const QString& nis, const QString& status, const QString& x, const QString& nama,
                     const QString& lahir = QString())
    {
        QVERIFY(m_db->execute(u"INSERT INTO MASTERSISWA (NIS, Status, X, A_NamaLengkap, A_LahirTanggal) "
                              u"VALUES (?, ?, ?, ?, ?)"_s,
                              {db::Value(nis), db::Value(status), db::Value(x), db::Value(nama),
                               lahir.isNull() ? db::Value() : db::Value(lahir)})
                    .ok());
    }
    ModelSiswa* model() const { return m_page->model(); }
    // NIS of every model row, in the model's order.
    QStringList daftarNis() const
    {
        QStringList out;
        for (int r = 0; r < model()->rowCount(); ++r)
            out << model()->subItem(r, ModelSiswa::NIS);
        return out;
    }
    void klik(QWidget* window, const QString& name) { window->findChild<QAbstractButton*>(name)->click(); }
    void pilihBaris(int row)
    {
        // Back in the main window, as after a dialog has closed.
        FrmUtama::instance()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FrmUtama::instance()));
        auto* lv = m_page->findChild<QTableView*>(u"LV1"_s);
        lv->selectRow(row);
        // The focus is in the list, so tekan sends the next key there with that row selected.
        lv->setFocus();
    }
    static AaSiswaInput* dialog() { return testing::visibleDialog<AaSiswaInput>(); }
    // The dialog as the window manager leaves it: the active window, focus inside.
    static bool aktifkan(QWidget* d)
    {
        if (!d)
            return false;
        d->activateWindow();
        return QTest::qWaitFor([d] { return QApplication::activeWindow() == d; });
    }
    // Current text of a line edit, combo box or plain text edit. Any other control, the date
    // picker included, reads as an empty string.
    static QString isi(QWidget* w)
    {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->currentText();
        if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            return p->toPlainText();
        return QString();
    }
    // Sets the text outright, without key events. A combo box takes it as its edit text, and any
    // other kind of control is left as it is.
    static void ketik(AaSiswaInput* d, const QString& kolom, const QString& text)
    {
        QWidget* w = d->kontrol(kolom);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(text);
        else if (auto* c = qobject_cast<QComboBox*>(w))
            c->setEditText(text);
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            p->setPlainText(text);
    }
    // A key as the user presses it: to the control that has the focus.
    static void tekan(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // Fails the test when no widget has the focus, for example when no window of the
        // application is active.
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, key, modifiers);
    }
    QString tersimpan(const QString& nis, const QString& kolom) const
    {
        const db::Result r = m_db->query(u"SELECT %1 FROM MASTERSISWA WHERE NIS = ?"_s.arg(kolom), {db::Value(nis)});
        return r.rows.empty()                    ? u"<none>"_s
               : r.rows.front().front().isNull() ? u"<null>"_s
                                                 : r.rows.front().front().text();
    }
    // Number of stored students, as rows of MASTERSISWA.
    int jumlah() const { return int(m_db->query(u"SELECT NIS FROM MASTERSISWA"_s).rows.size()); }
    // Counts the presses of one key that reach a window itself, past its controls.
    class KeyPastControls : public QObject
    {
    public:
        // The filter is installed at construction, and Qt drops it when this object is destroyed.
        // A local instance therefore counts only within its own test.
        KeyPastControls(QWidget* window, int key) : m_key(key) { window->installEventFilter(this); }
        int presses = 0;

    protected:
        // Returning false lets every event go on. A key that a child control accepts never
        // propagates to the window, so it is not counted.
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == m_key)
                ++presses;
            return false;
        }

    private:
        int m_key;
    };

    // Holds the one template database built in initTestCase; each init copies it.
    QTemporaryDir m_templateDir;
    // Password of the template, and so of every copy.
    QString m_key;
    std::unique_ptr<testing::SandboxEnvironment> m_env;
    std::unique_ptr<testing::RecordingMessageBox> m_boxes;
    db::ConnectionPtr m_db;
    // Set by buka or by a test itself, and cleared at the start of cleanup.
    AaSiswa* m_page = nullptr;
};

void TestAaSiswa::initTestCase()
{
    platform::setUpApplication();
    // The local sandbox lasts only while the settings password is read and the template is made.
    testing::SandboxEnvironment env;
    m_key = platform::SettingsStore::value(platform::settings::passwordDatabaseMdb());
    QVERIFY(testing::makeDatabase(m_templateDir.filePath(u"t.mdb"_s), m_key, true));
}

void TestAaSiswa::init()
{
    m_env = std::make_unique<testing::SandboxEnvironment>();
    m_boxes = std::make_unique<testing::RecordingMessageBox>();
    // Set again for each test before the globals are filled. With it, the tests expect stored
    // birth dates month first: 12/5/2013 for the picker's 05-12-2013.
    platform::LocaleInfo::setCountryOverride(u"United States"_s);
    shell::ui::IsiVariabelGlobal();
    const QString path = m_env->path(u"Siswa.mdb"_s);
    // The copy goes into a fresh sandbox, so the target never exists beforehand, as QFile::copy
    // requires.
    QVERIFY(QFile::copy(m_templateDir.filePath(u"t.mdb"_s), path));
    m_db = db::openEmbedded(path, m_key);
    QVERIFY(m_db);
    // The program's database location and this test's own connection name the same file.
    core::LokasiDatabase() = path;
    // No account name, so all three buttons show, as in hakTombolDanKunci's first row.
    session::NamaUser() = QString();
    platform::SpreadsheetWriter::setOutputFolder(m_env->path(u"ekspor"_s));
}

void TestAaSiswa::cleanup()
{
    // Cleared first, as the windows the page belongs to are closed next.
    m_page = nullptr;
    session::CegahTutupUtama() = 0;
    testing::closeAllWindows();
    core::KoneksiDatabase() = db::notOpenConnection();
    platform::SpreadsheetWriter::setOutputFolder(QString());
    m_db.reset();
    m_boxes.reset();
    m_env.reset();
}

// Seeded in NIS order 03, 01, 02.
void TestAaSiswa::bukaFilterDanCari()
{
    tambahBaris(u"03"_s, u"AKTIF"_s, u"X1"_s, u"Cici"_s);
    tambahBaris(u"01"_s, u"aktif"_s, u"X2"_s, u"Ani"_s);
    tambahBaris(u"02"_s, u"LULUS"_s, u"X2"_s, u"Budi"_s);
    m_page = FrmUtama::tampilkan()->tampilkanHalaman<AaSiswa>();
    // The spy is connected after the page's first fill, so it counts only fills by the load timer.
    QSignalSpy fills(model(), &QAbstractItemModel::modelReset);
    // The first view shows only AKTIF students, matched regardless of case so "aktif" counts,
    // sorted by NIS and numbered 1, 2 in the NO column.
    QCOMPARE(daftarNis(), (QStringList{u"01"_s, u"03"_s}));
    QCOMPARE(model()->data(model()->index(1, ModelSiswa::NO)).toString(), u"2"_s);
    // The load's timer fills once more, and only once.
    QTRY_COMPARE(fills.size(), 1);
    // A further wait past the timer's fill shows that no second fill follows.
    QTest::qWait(450);
    QCOMPARE(fills.size(), 1);

    // Filters combine: Semua shows all three, X2 narrows to 01 and 02, and Lulus then leaves 02.
    klik(m_page, u"Semua"_s);
    QCOMPARE(daftarNis(), (QStringList{u"01"_s, u"02"_s, u"03"_s}));
    klik(m_page, u"X2"_s);
    QCOMPARE(daftarNis(), (QStringList{u"01"_s, u"02"_s}));
    klik(m_page, u"Lulus"_s);
    QCOMPARE(daftarNis(), QStringList{u"02"_s});

    // A search ignores the filters and leaves their labels as they are.
    auto* cari = m_page->findChild<QLineEdit*>(u"TxtCari"_s);
    cari->setFocus();
    QCOMPARE(cari->text(), QString());
    QTest::keyClicks(cari, u"cic"_s);
    QTest::keyClick(cari, Qt::Key_Return);
    // "cic" finds Cici by name although that row is neither LULUS nor in X2.
    QCOMPARE(daftarNis(), QStringList{u"03"_s});
    QCOMPARE(m_page->findChild<QLabel*>(u"TxtJudul"_s)->text(), u"LULUS"_s);
    QCOMPARE(m_page->findChild<QLabel*>(u"X"_s)->text(), u"X2"_s);
    // Refresh applies the filters again and drops the search result.
    klik(m_page, u"CmdRefresh"_s);
    QCOMPARE(daftarNis(), QStringList{u"02"_s});
    // Xx resets the class label to plain "X".
    klik(m_page, u"Xx"_s);
    QCOMPARE(m_page->findChild<QLabel*>(u"X"_s)->text(), u"X"_s);

    // Back on the page: the search box reads "Cari..." again, the rows stay.
    cari->setText(u"cic"_s);
    // Calling aktif resets the search box to its prompt text without refilling the list.
    m_page->aktif();
    QCOMPARE(cari->text(), u"Cari..."_s);
    QCOMPARE(daftarNis(), QStringList{u"02"_s});
}

void TestAaSiswa::pencarianDihentikanDaftarTetap_data()
{
    QTest::addColumn<QString>("kataKunci");
    // Over the engine's 50,000 bytes: 20,000 characters of three bytes each.
    QTest::newRow("keyword too long for the engine") << QString(20000, u'€');
    // Nearly the whole keyword matches at each of hundreds of places of the long names.
    QTest::newRow("keyword costing hundreds of steps per character") << QString(200, u'a') + u'b';
}

void TestAaSiswa::pencarianDihentikanDaftarTetap()
{
    QFETCH(QString, kataKunci);
    // Row 01's full and short names are each 250 'a', the text the second keyword nearly matches
    // everywhere.
    tambahBaris(u"01"_s, u"AKTIF"_s, u"X1"_s, QString(250, u'a'));
    QVERIFY(m_db->execute(u"UPDATE MASTERSISWA SET A_NamaPanggilan = ?"_s, {db::Value(QString(250, u'a'))}).ok());
    tambahBaris(u"02"_s, u"AKTIF"_s, u"X2"_s, u"Budi"_s);
    buka();
    auto* cari = m_page->findChild<QLineEdit*>(u"TxtCari"_s);
    cari->setFocus();
    // A successful search comes first, so the refused one has a previous list to keep: 02 alone,
    // numbered 1.
    cari->setText(u"bud"_s);
    QTest::keyClick(cari, Qt::Key_Return);
    QCOMPARE(daftarNis(), QStringList{u"02"_s});

    // Return runs the search; it must stop with a single warning and leave the list and the box as
    // they were.
    cari->setText(kataKunci);
    QTest::keyClick(cari, Qt::Key_Return);
    // Said once, as the picker says it; the list of the last search stays, the keyword kept for changing.
    QCOMPARE(m_boxes->shown.size(), 1);
    const MessageBox::Request& box = m_boxes->shown.front();
    QCOMPARE(box.text, u"Pencarian dihentikan karena terlalu lama, silakan ubah kata kuncinya"_s);
    QCOMPARE(box.title, QString());
    QCOMPARE(box.icon, MessageBox::Warning);
    QCOMPARE(box.buttons, MessageBox::Buttons(MessageBox::Ok));
    QCOMPARE(daftarNis(), QStringList{u"02"_s});
    QCOMPARE(model()->data(model()->index(0, ModelSiswa::NO)).toString(), u"1"_s);
    QCOMPARE(cari->text(), kataKunci);
    // A non-empty path shows that the picture of the refused search was written.
    QVERIFY(!testing::saveWindowPicture(FrmUtama::instance(), u"aasiswa-pencarian-dihentikan"_s).isEmpty());
}

void TestAaSiswa::hakTombolDanKunci_data()
{
    QTest::addColumn<QString>("user"); // empty: no account at all
    QTest::addColumn<QString>("hak");  // SiswaA, SiswaB, SiswaC as T or F
    // Letters of the buttons expected visible: T CmdTambah, E CmdRubah, H CmdHapus, as the tombol
    // table below maps them.
    QTest::addColumn<QString>("terlihat");
    QTest::newRow("no account: every button") << QString() << QString() << u"TEH"_s;
    QTest::newRow("add only") << u"Ani"_s << u"TFF"_s << u"T"_s;
    QTest::newRow("edit and delete") << u"Ani"_s << u"FTT"_s << u"EH"_s;
    QTest::newRow("no row for the user") << u"Budi"_s << u"TTT"_s << QString();
}

void TestAaSiswa::hakTombolDanKunci()
{
    QFETCH(QString, user);
    QFETCH(QString, hak);
    QFETCH(QString, terlihat);
    if (!user.isEmpty()) {
        // 'T' stores the text "True" and anything else "False". For example, "FTT" gives False,
        // True, True for SiswaA, SiswaB, SiswaC.
        auto benar = [&](int i) { return db::Value(hak.at(i) == u'T' ? u"True"_s : u"False"_s); };
        QVERIFY(m_db->execute(u"INSERT INTO MASTERUSER (Nama, SiswaA, SiswaB, SiswaC) VALUES ('Ani', ?, ?, ?)"_s,
                              {benar(0), benar(1), benar(2)})
                    .ok());
    }
    session::NamaUser() = user;
    tambahBaris(u"01"_s, u"AKTIF"_s, u"X1"_s, u"Ani"_s);
    // The rights row is always stored under Ani, so for Budi a row exists only for another
    // account.
    if (user == QLatin1String("Budi")) {
        // An account whose row is gone, while others remain, holds nothing: the
        // session ends into the login window, saying why.
        QPointer<AaSiswa> page = FrmUtama::tampilkan()->tampilkanHalaman<AaSiswa>();
        QVERIFY(page);
        // All three buttons are hidden before the session ends.
        for (const char* nama : {"CmdTambah", "CmdRubah", "CmdHapus"})
            QVERIFY2(page->findChild<QWidget*>(QString::fromLatin1(nama))->isHidden(), nama);
        QTRY_VERIFY(!FrmUtama::instance());
        QCOMPARE(m_boxes->shown.size(), 1);
        QCOMPARE(m_boxes->shown.front().text, session::pesanAkunHilang());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // Deferred deletes are flushed, so the QPointer can show that the page is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(page.isNull());
        return;
    }
    buka();
    // Each button's visibility must match whether its letter is in terlihat.
    const QList<QPair<QChar, QString>> tombol{{u'T', u"CmdTambah"_s}, {u'E', u"CmdRubah"_s}, {u'H', u"CmdHapus"_s}};
    for (const auto& [huruf, nama] : tombol)
        QCOMPARE(m_page->findChild<QWidget*>(nama)->isVisible(), terlihat.contains(huruf));

    // Ctrl or Alt alone with the letter acts only while its button shows.
    pilihBaris(0);
    // Ctrl+Shift+T opens nothing, even with the add right.
    tekan(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!dialog());
    tekan(Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(dialog() != nullptr, terlihat.contains(u'T'));
    if (dialog())
        dialog()->close();
    // The dialog disables the main window; waiting for it to return lets the next shortcut reach
    // the page.
    QTRY_VERIFY(FrmUtama::instance()->isEnabled());
    pilihBaris(0);
    tekan(Qt::Key_E, Qt::AltModifier);
    QCOMPARE(dialog() != nullptr, terlihat.contains(u'E'));
    if (dialog())
        dialog()->close();
    QTRY_VERIFY(FrmUtama::instance()->isEnabled());
    pilihBaris(0);
    {
        auto* lv = m_page->findChild<QTableView*>(u"LV1"_s);
        const QPoint at = lv->visualRect(model()->index(0, 1)).center();
        // A click and then a double click on row 0, as a user's double click arrives. The edit
        // dialog must open only with the edit right.
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, at);
    }
    QCOMPARE(dialog() != nullptr, terlihat.contains(u'E'));
    if (dialog())
        dialog()->close();
    QTRY_VERIFY(FrmUtama::instance()->isEnabled());
    pilihBaris(0);
    // No is queued, so an asked delete removes nothing. With the right, exactly one question is
    // shown.
    m_boxes->queueAnswer(MessageBox::No);
    tekan(Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(m_boxes->shown.size(), terlihat.contains(u'H') ? 1 : 0);

    // Ctrl+K leaves for the home page whatever the rights.
    tekan(Qt::Key_K, Qt::ControlModifier);
    // The main window no longer holds the student page, and holds the home page instead.
    QTRY_VERIFY(!FrmUtama::instance()->halaman(u"AaSiswa"_s));
    QVERIFY(FrmUtama::instance()->halaman(u"FrmMuka"_s));
}

void TestAaSiswa::kunciHalamanTidakMengetik_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("hasil"); // "dialog", "tanya" (asked, answered No) or empty: not a key of the page
    const Qt::KeyboardModifiers alt = Qt::AltModifier, ctrl = Qt::ControlModifier;
    QTest::newRow("Alt+T") << int(Qt::Key_T) << alt << u"dialog"_s;
    QTest::newRow("Ctrl+T") << int(Qt::Key_T) << ctrl << u"dialog"_s;
    QTest::newRow("Alt+E") << int(Qt::Key_E) << alt << u"dialog"_s;
    QTest::newRow("Ctrl+E") << int(Qt::Key_E) << ctrl << u"dialog"_s;
    QTest::newRow("Alt+H, refused") << int(Qt::Key_H) << alt << u"tanya"_s;
    QTest::newRow("Ctrl+H, refused") << int(Qt::Key_H) << ctrl << u"tanya"_s;
    QTest::newRow("Alt+S") << int(Qt::Key_S) << alt << QString();
    QTest::newRow("Alt+Shift+T") << int(Qt::Key_T) << (alt | Qt::ShiftModifier) << QString();
}

// A key the page acts on goes no further, whatever came of it; Alt with any other key types nothing.
void TestAaSiswa::kunciHalamanTidakMengetik()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, hasil);
    tambahBaris(u"01"_s, u"AKTIF"_s, u"X1"_s, u"Ani"_s);
    buka();
    pilihBaris(0);
    auto* cari = m_page->findChild<QLineEdit*>(u"TxtCari"_s);
    cari->setFocus();
    // The search box holds "Ani" before the key, so a typed letter would show as changed text.
    QTest::keyClicks(cari, u"Ani"_s);
    // Counts the key only when it reaches the main window itself, meaning no control and no page
    // shortcut took it.
    KeyPastControls past(FrmUtama::instance(), key);
    m_boxes->queueAnswer(MessageBox::No);
    tekan(Qt::Key(key), modifiers);

    QCOMPARE(dialog() != nullptr, hasil == u"dialog");
    QCOMPARE(m_boxes->shown.size(), hasil == u"tanya" ? 1 : 0);
    QCOMPARE(cari->text(), u"Ani"_s);
    // Example: Alt+S is no key of the page, so it passes on and counts once. Ctrl+T opens the
    // dialog and is not counted. In no row is the letter typed.
    QCOMPARE(past.presses, hasil.isEmpty() ? 1 : 0);
    QCOMPARE(jumlah(), 1);
}

void TestAaSiswa::dialogBaru()
{
    buka();
    // With Semua clicked, the list's title is SEMUA, which the new dialog's status box takes.
    klik(m_page, u"Semua"_s);
    klik(m_page, u"CmdTambah"_s);
    AaSiswaInput* d = dialog();
    QVERIFY(d);
    // The open dialog disables the main window.
    QVERIFY(!FrmUtama::instance()->isEnabled());
    QVERIFY(aktifkan(d));

    // The 78 controls by their columns' names, of their kinds.
    int text = 0, multi = 0, combo = 0, date = 0;
    for (const students::KolomSiswa* k : students::kolomInput()) {
        QWidget* w = d->findChild<QWidget*>(k->kolom);
        QVERIFY2(w, qPrintable(k->kolom));
        text += qobject_cast<QLineEdit*>(w) != nullptr;
        multi += qobject_cast<QPlainTextEdit*>(w) != nullptr;
        combo += qobject_cast<QComboBox*>(w) != nullptr;
        date += qobject_cast<QDateEdit*>(w) != nullptr;
    }
    // 60 + 4 + 13 + 1 = 78 controls. E_LahirTanggal has no control at all.
    QCOMPARE(QList<int>({text, multi, combo, date}), QList<int>({60, 4, 13, 1}));
    QVERIFY(!d->findChild<QWidget*>(u"E_LahirTanggal"_s));

    // Start values; the status box takes the list's title.
    QCOMPARE(qobject_cast<QComboBox*>(d->kontrol(u"Status"_s))->currentText(), u"SEMUA"_s);
    QCOMPARE(qobject_cast<QComboBox*>(d->kontrol(u"X"_s))->currentText(), u"X1"_s);
    QCOMPARE(qobject_cast<QComboBox*>(d->kontrol(u"A_Agama"_s))->currentText(), QString());
    // The picker starts at 05-12-2013, shown day first.
    QCOMPARE(qobject_cast<QDateEdit*>(d->kontrol(u"A_LahirTanggal"_s))->text(), u"05-12-2013"_s);
    QCOMPARE(QApplication::focusWidget(), d->kontrol(u"NIS"_s));
    // A new student gets CmdSimpan; CmdSimpanEdit is the edit dialog's.
    QVERIFY(!d->findChild<QWidget*>(u"CmdSimpan"_s)->isHidden());
    QVERIFY(d->findChild<QWidget*>(u"CmdSimpanEdit"_s)->isHidden());

    // One frame at a time; values typed in another frame stay.
    bool lebarTetap = true;
    // Lists the visible frames, and on each call checks that every frame, shown or not, is
    // tw(6735) wide.
    auto shown = [d, &lebarTetap] {
        QStringList out;
        for (const char* f :
             {"FrameA", "FrameB", "FrameC", "FrameD", "FrameE", "FrameF", "FrameG", "FrameH", "FrameI", "FrameJ"}) {
            QWidget* w = d->findChild<QWidget*>(QString::fromLatin1(f));
            lebarTetap = lebarTetap && w->width() == platform::tw(6735);
            if (w->isVisible())
                out << w->objectName();
        }
        return out;
    };
    QCOMPARE(shown(), QStringList{u"FrameA"_s});
    klik(d, u"CmdB"_s);
    QCOMPARE(shown(), QStringList{u"FrameB"_s});
    ketik(d, u"B_Jarak"_s, u"2 km"_s);
    klik(d, u"CmdA"_s);
    // Clicking the button of the frame already shown keeps that frame.
    klik(d, u"CmdA"_s);
    QCOMPARE(shown(), QStringList{u"FrameA"_s});
    QCOMPARE(qobject_cast<QLineEdit*>(d->kontrol(u"B_Jarak"_s))->text(), u"2 km"_s);
    QVERIFY(lebarTetap);

    // A section button leaves the focus where it was: typing goes on into the same field.
    QWidget* nis = d->kontrol(u"NIS"_s);
    nis->setFocus();
    for (const char* b : {"CmdA", "CmdB", "CmdC", "CmdD", "CmdE", "CmdF", "CmdG", "CmdH", "CmdI", "CmdJ"}) {
        auto* tombol = d->findChild<QAbstractButton*>(QString::fromLatin1(b));
        QTest::mouseClick(tombol, Qt::LeftButton);
        // No section button takes the focus, so NIS keeps it through all ten clicks and stays
        // visible with FrameJ shown.
        QVERIFY2(!tombol->hasFocus(), b);
        QCOMPARE(QApplication::focusWidget(), nis);
    }
    QCOMPARE(shown(), QStringList{u"FrameJ"_s});
    QTest::keyClicks(QApplication::focusWidget(), u"77"_s);
    QCOMPARE(qobject_cast<QLineEdit*>(nis)->text(), u"77"_s);
    klik(d, u"CmdA"_s);

    // Esc does not close it; Ctrl+Shift+K does nothing.
    tekan(Qt::Key_Escape, Qt::NoModifier);
    // Neither key closes the dialog.
    tekan(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(dialog());
}

void TestAaSiswa::tombolBagianDanKeyboard_data()
{
    QTest::addColumn<QString>("kotak");  // the field that has the keyboard
    QTest::addColumn<QString>("tombol"); // the section button clicked
    QTest::addColumn<QString>("hasil");  // the field that has it afterwards
    QTest::addColumn<QString>("sisa");   // what the keys typed after the click leave there
    // A hidden frame's field passes the keyboard to the first field of the frame shown.
    QTest::newRow("TINGGAL's phone, AYAH") << u"B_NomorTelepon"_s << u"CmdE"_s << u"E_Nama"_s << u"ab "_s;
    QTest::newRow("STATUS's box, TINGGAL's address") << u"Status"_s << u"CmdB"_s << u"B_Alamat"_s << u"ab \n"_s;
    QTest::newRow("AYAH's phone, LANJUTAN") << u"E_NomorTelepon"_s << u"CmdJ"_s << u"J_MelanjutkanDi"_s << u"ab "_s;
    // The button of the frame already shown: the keyboard stays where it is, in
    // whichever of the frame's fields, and does not go to the frame's first field.
    QTest::newRow("TINGGAL's phone, TINGGAL") << u"B_NomorTelepon"_s << u"CmdB"_s << u"B_NomorTelepon"_s << u"12ab "_s;
    QTest::newRow("TINGGAL's third field, TINGGAL") << u"B_TinggalDi"_s << u"CmdB"_s << u"B_TinggalDi"_s << u"12ab "_s;
    QTest::newRow("AYAH's third field, AYAH") << u"E_Agama"_s << u"CmdE"_s << u"E_Agama"_s << u"12ab "_s;
    // The left half stays shown: its field keeps it.
    QTest::newRow("name, AYAH") << u"A_NamaLengkap"_s << u"CmdE"_s << u"A_NamaLengkap"_s << u"12ab "_s;
}

// What is typed after a section button goes into a field, and Enter or Space saves nothing.
void TestAaSiswa::tombolBagianDanKeyboard()
{
    QFETCH(QString, kotak);
    QFETCH(QString, tombol);
    QFETCH(QString, hasil);
    QFETCH(QString, sisa);
    buka();
    klik(m_page, u"CmdTambah"_s);
    AaSiswaInput* d = dialog();
    QVERIFY(d);
    QVERIFY(aktifkan(d));
    // The field's own section button, if it has one, is clicked first so the field is visible.
    const QString bagian = students::areaDari(students::kolomSiswa(kotak)->area).tombol;
    if (!bagian.isEmpty())
        klik(d, bagian);
    QWidget* awal = d->kontrol(kotak);
    awal->setFocus();
    QCOMPARE(QApplication::focusWidget(), awal);
    const QString awalIsi = isi(awal);
    // "12" goes into the start field before the click, so a field that keeps the keyboard ends
    // with "12" plus what follows.
    QTest::keyClicks(awal, u"12"_s);

    // A real mouse click, so any focus change a click causes happens as it would for a user.
    QTest::mouseClick(d->findChild<QAbstractButton*>(tombol), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), d->kontrol(hasil));
    QTest::keyClicks(QApplication::focusWidget(), u"ab"_s);
    tekan(Qt::Key_Space, Qt::NoModifier);
    // Space and Return go to whichever field has the keyboard. A plain text edit takes Return as a
    // newline, which gives "ab \n" in B_Alamat; neither key saves.
    tekan(Qt::Key_Return, Qt::NoModifier);

    QCOMPARE(dialog(), d);
    QVERIFY(m_boxes->shown.isEmpty());
    QCOMPARE(jumlah(), 0);
    // Example: B_NomorTelepon then CmdE moves the keyboard to E_Nama, which holds "ab ", while the
    // phone keeps its old text plus "12". B_NomorTelepon then CmdB keeps it there, ending "12ab ".
    QCOMPARE(isi(d->kontrol(hasil)), hasil == kotak ? awalIsi + sisa : sisa);
    if (hasil != kotak)
        QCOMPARE(isi(awal), awalIsi + u"12"_s);
}

void TestAaSiswa::keteranganTerbaca()
{
    // No caption is drawn more than one point under the design's size, and each fits its place.
    buka();
    klik(m_page, u"CmdTambah"_s);
    AaSiswaInput* d = dialog();
    QVERIFY(d);
    // The text must fit the place, wrapped and centred, within half a pixel in each direction.
    auto fits = [](QWidget* w, const QString& text, const QRect& place) {
        const QRectF need =
            QFontMetricsF(w->font()).boundingRect(QRectF(place), Qt::AlignCenter | Qt::TextWordWrap, text);
        return need.width() <= place.width() + 0.5 && need.height() <= place.height() + 0.5;
    };
    for (const char* b : {"CmdA", "CmdB", "CmdC", "CmdD", "CmdE", "CmdF", "CmdG", "CmdH", "CmdI", "CmdJ"}) {
        auto* tombol = d->findChild<platform::CandyButton*>(QString::fromLatin1(b));
        // At least 8 points, one under the design's 9, with 4 pixels kept clear at each side.
        QVERIFY2(tombol->font().pointSizeF() >= 9.0 - 1.0, b);
        QVERIFY2(fits(tombol, tombol->text(), tombol->rect().adjusted(4, 0, -4, 0)), b);
    }
    int labels = 0;
    for (QLabel* l : d->findChildren<QLabel*>()) {
        if (l->alignment() != (Qt::AlignRight | Qt::AlignVCenter))
            continue; // field labels only
        ++labels;
        // At least 8.75 points, one under the design's 9.75.
        QVERIFY2(l->font().pointSizeF() >= 9.75 - 1.0, qPrintable(l->text()));
        QVERIFY2(fits(l, l->text(), l->contentsRect()), qPrintable(l->text()));
    }
    // Exactly 77 right-aligned field labels.
    QCOMPARE(labels, 77);
    klik(d, u"CmdI"_s);
    testing::saveWindowPicture(d, u"AaSiswaInput-FrameI"_s);
}

void TestAaSiswa::tutupDialog_data()
{
    QTest::addColumn<QString>("cara");
    QTest::newRow("Keluar") << u"CmdKeluar"_s;
    QTest::newRow("Ctrl+K") << u"ctrl"_s;
    QTest::newRow("Alt+K") << u"alt"_s;
    QTest::newRow("close box") << u"close"_s;
}

// The edit dialog is closed four ways after a name change. None saves, none asks, and the main
// window is enabled again.
void TestAaSiswa::tutupDialog()
{
    QFETCH(QString, cara);
    tambahBaris(u"01"_s, u"AKTIF"_s, u"X1"_s, u"Ani"_s);
    buka();
    pilihBaris(0);
    klik(m_page, u"CmdRubah"_s);
    AaSiswaInput* d = dialog();
    QVERIFY(d);
    QVERIFY(aktifkan(d));
    ketik(d, u"A_NamaLengkap"_s, u"Berubah"_s);
    QVERIFY(!FrmUtama::instance()->isEnabled());
    // Ctrl+K and Alt+K go to the focused control, as a user's keys would.
    if (cara == u"ctrl")
        tekan(Qt::Key_K, Qt::ControlModifier);
    else if (cara == u"alt")
        tekan(Qt::Key_K, Qt::AltModifier);
    else if (cara == u"close")
        d->close();
    else
        klik(d, cara);
    QTRY_VERIFY(!dialog());
    QVERIFY(FrmUtama::instance()->isEnabled());
    QCOMPARE(tersimpan(u"01"_s, u"A_NamaLengkap"_s), u"Ani"_s);
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestAaSiswa::tambahTigaSiswa()
{
    buka();
    // Added out of order, so the list must show them sorted by NIS.
    const QStringList nis{u"2024003"_s, u"2024001"_s, u"2024002"_s};
    for (int i = 0; i < nis.size(); ++i) {
        klik(m_page, u"CmdTambah"_s);
        AaSiswaInput* d = dialog();
        QVERIFY(d);
        QVERIFY(aktifkan(d));
        // NIS has the focus when the dialog opens, so typing goes there. The spaces around the
        // number are gone once saved.
        QTest::keyClicks(QApplication::focusWidget(), u" "_s + nis.at(i) + u" "_s);
        ketik(d, u"NISN"_s, u"00"_s + QString::number(i));
        ketik(d, u"A_NamaLengkap"_s, u"Siswa %1"_s.arg(i));
        ketik(d, u"B_Alamat"_s, u"Jl. Melati\t%1\n"_s.arg(i));
        ketik(d, u"X"_s, i == 2 ? u"X2"_s : u"X1"_s);
        // Saved three ways: CmdSimpan, then Ctrl+S, then Alt+S.
        if (i == 0)
            klik(d, u"CmdSimpan"_s);
        else
            tekan(Qt::Key_S, i == 1 ? Qt::ControlModifier : Qt::AltModifier);
        QTRY_VERIFY(!dialog());
        QVERIFY(FrmUtama::instance()->isEnabled());
        auto* info = m_page->findChild<QLabel*>(u"TxtInformasi"_s);
        QVERIFY(info->isVisible());
        // The information text ends in two spaces.
        QCOMPARE(info->text(), u"Data Siswa berhasil disimpan  "_s);
    }
    QCOMPARE(daftarNis(), (QStringList{u"2024001"_s, u"2024002"_s, u"2024003"_s}));
    // Row 0 is 2024001, the second added (i = 1), so its NISN is "00" + "1".
    QCOMPARE(model()->subItem(0, ModelSiswa::NISN), u"001"_s);
    // The tab and the newline of the address are stored unchanged.
    QCOMPARE(tersimpan(u"2024002"_s, u"B_Alamat"_s), u"Jl. Melati\t2\n"_s);
    // The untouched picker's 05-12-2013 is stored as 12/5/2013. E_LahirTanggal, having no control,
    // stays NULL.
    QCOMPARE(tersimpan(u"2024002"_s, u"A_LahirTanggal"_s), u"12/5/2013"_s);
    QCOMPARE(tersimpan(u"2024002"_s, u"E_LahirTanggal"_s), u"<null>"_s);
    // The information text hides on its own within three seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->findChild<QLabel*>(u"TxtInformasi"_s)->isVisible(), 3000);

    // Opening the dialog hides an information text at once.
    klik(m_page, u"CmdRefresh"_s);
    // A shown information text must vanish as soon as the dialog opens.
    m_page->tampilkanInformasi(u"x"_s);
    klik(m_page, u"CmdTambah"_s);
    QVERIFY(aktifkan(dialog()));
    QVERIFY(!m_page->findChild<QLabel*>(u"TxtInformasi"_s)->isVisible());
}

void TestAaSiswa::nisGandaDitolak_data()
{
    QTest::addColumn<bool>("edit");
    QTest::newRow("new student") << false;
    QTest::newRow("edit") << true;
}

// A duplicate NIS is refused both for a new student and for an edit, each with its own message.
void TestAaSiswa::nisGandaDitolak()
{
    QFETCH(bool, edit);
    tambahBaris(u"01"_s, u"AKTIF"_s, u"X1"_s, u"Ani"_s);
    tambahBaris(u"02"_s, u"AKTIF"_s, u"X1"_s, u"Budi"_s);
    buka();
    if (edit) {
        // Row 1 is Budi, 02.
        pilihBaris(1);
        klik(m_page, u"CmdRubah"_s);
    } else {
        klik(m_page, u"CmdTambah"_s);
    }
    AaSiswaInput* d = dialog();
    QVERIFY(aktifkan(d));
    ketik(d, u"NIS"_s, u"01"_s);
    ketik(d, u"A_NamaLengkap"_s, u"Baru"_s);
    klik(d, u"CmdB"_s);
    ketik(d, u"B_Jarak"_s, u"5 km"_s);
    // Ctrl+S with NIS 01, which Ani already has.
    tekan(Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].text, edit ? students::pesanGagalSimpanEdit() : students::pesanGagalSimpanBaru());
    QCOMPARE(m_boxes->shown[0].title, QString());
    QCOMPARE(m_boxes->shown[0].icon, MessageBox::NoIcon);
    QCOMPARE(m_boxes->shown[0].buttons, MessageBox::Buttons(MessageBox::Ok));
    QCOMPARE(dialog(), d);
    QCOMPARE(QApplication::focusWidget(), d->kontrol(u"NIS"_s));
    // FrameB stays shown while the focus goes to NIS, so the refusal does not switch frames.
    QVERIFY(d->findChild<QWidget*>(u"FrameB"_s)->isVisible());
    QVERIFY(!FrmUtama::instance()->isEnabled());
    QCOMPARE(jumlah(), 2);
    QCOMPARE(tersimpan(u"01"_s, u"A_NamaLengkap"_s), u"Ani"_s);
    QCOMPARE(tersimpan(u"02"_s, u"A_NamaLengkap"_s), u"Budi"_s);

    // Corrected, the second click saves.
    ketik(d, u"NIS"_s, u"03"_s);
    klik(d, edit ? u"CmdSimpanEdit"_s : u"CmdSimpan"_s);
    QTRY_VERIFY(!dialog());
    QCOMPARE(tersimpan(u"03"_s, u"B_Jarak"_s), u"5 km"_s);
    // An edit turns 02 into 03, so the count stays 2; a new student makes 3.
    QCOMPARE(jumlah(), edit ? 2 : 3);
}

void TestAaSiswa::kunciDialogTidakMengetik_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("nis");     // in NIS when the key is pressed
    QTest::addColumn<QString>("kotak");   // the control that has the keyboard
    QTest::addColumn<QString>("ketikan"); // typed there first
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("pesan"); // the save's refusal; empty when the key is not the dialog's
    const Qt::KeyboardModifiers alt = Qt::AltModifier, ctrl = Qt::ControlModifier;
    QTest::newRow("new, no NIS, Alt+S") << false << QString() << u"NIS"_s << QString() << int(Qt::Key_S) << alt
                                        << students::pesanNisKosong();
    QTest::newRow("new, no NIS, Ctrl+S") << false << QString() << u"NIS"_s << QString() << int(Qt::Key_S) << ctrl
                                         << students::pesanNisKosong();
    // The refusal puts the keyboard in NIS: the name the key was pressed in is out of sight.
    QTest::newRow("new, NIS taken, Alt+S in the name") << false << u"01"_s << u"A_NamaLengkap"_s << u"Nama Uji"_s
                                                       << int(Qt::Key_S) << alt << students::pesanGagalSimpanBaru();
    QTest::newRow("new, NIS taken, Ctrl+S in the name") << false << u"01"_s << u"A_NamaLengkap"_s << u"Nama Uji"_s
                                                        << int(Qt::Key_S) << ctrl << students::pesanGagalSimpanBaru();
    QTest::newRow("edit, NIS taken, Alt+S in the name") << true << u"01"_s << u"A_NamaLengkap"_s << u"Nama Uji"_s
                                                        << int(Qt::Key_S) << alt << students::pesanGagalSimpanEdit();
    QTest::newRow("new, Alt+T in the name")
        << false << QString() << u"A_NamaLengkap"_s << u"Nama Uji"_s << int(Qt::Key_T) << alt << QString();
    QTest::newRow("new, Alt+Shift+S in NIS")
        << false << u"90"_s << u"NIS"_s << QString() << int(Qt::Key_S) << (alt | Qt::ShiftModifier) << QString();
    QTest::newRow("new, Alt+T in an address")
        << false << QString() << u"B_Alamat"_s << u"Jl. Melati"_s << int(Qt::Key_T) << alt << QString();
}

// The save's key, refused, leaves every field as it was; the student then stored has what was typed.
void TestAaSiswa::kunciDialogTidakMengetik()
{
    QFETCH(bool, edit);
    QFETCH(QString, nis);
    QFETCH(QString, kotak);
    QFETCH(QString, ketikan);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, pesan);
    tambahBaris(u"01"_s, u"AKTIF"_s, u"X1"_s, u"Ani"_s);
    tambahBaris(u"02"_s, u"AKTIF"_s, u"X1"_s, u"Budi"_s);
    buka();
    if (edit) {
        pilihBaris(1);
        klik(m_page, u"CmdRubah"_s);
    } else {
        klik(m_page, u"CmdTambah"_s);
    }
    AaSiswaInput* d = dialog();
    QVERIFY(aktifkan(d));
    // B_Alamat is in FrameB, which has to be shown before the field can take the focus.
    if (kotak != u"NIS"_s && kotak != u"A_NamaLengkap"_s)
        klik(d, u"CmdB"_s);
    // Both the field and NIS are set afresh, so in edit mode Budi's stored values do not mix in.
    ketik(d, kotak, QString());
    ketik(d, u"NIS"_s, nis);
    d->kontrol(kotak)->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), ketikan);
    // Reads a plain text edit or a line edit, the only kinds the rows use.
    auto teks = [d](const QString& kolom) {
        QWidget* w = d->kontrol(kolom);
        if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            return p->toPlainText();
        return qobject_cast<QLineEdit*>(w)->text();
    };
    const QString typed = teks(kotak);
    QCOMPARE(typed, kotak == u"NIS"_s ? nis + ketikan : ketikan);
    // Counts the key only if it gets past the dialog's controls to the dialog itself.
    KeyPastControls past(d, key);
    tekan(Qt::Key(key), modifiers);

    QCOMPARE(dialog(), d);
    QCOMPARE(m_boxes->shown.size(), pesan.isEmpty() ? 0 : 1);
    if (!pesan.isEmpty()) {
        QCOMPARE(m_boxes->shown[0].text, pesan);
        // A refusal moves the keyboard to NIS, even when the key was pressed in the name.
        QCOMPARE(QApplication::focusWidget(), d->kontrol(u"NIS"_s));
    }
    QCOMPARE(teks(u"NIS"_s), kotak == u"NIS"_s ? typed : nis);
    QCOMPARE(teks(kotak), typed);
    // The save's key stops at the dialog; a key that is not the dialog's goes on as usual.
    QCOMPARE(past.presses, pesan.isEmpty() ? 1 : 0);

    // The user types the right number and saves: the student is stored as typed.
    QWidget* nisBox = d->kontrol(u"NIS"_s);
    // A free NIS, then Alt+S. In edit mode Budi's row becomes 9001; in new mode a third row is
    // added.
    nisBox->setFocus();
    qobject_cast<QLineEdit*>(nisBox)->clear();
    QTest::keyClicks(nisBox, u"9001"_s);
    tekan(Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(!dialog());
    QCOMPARE(tersimpan(u"9001"_s, u"NIS"_s), u"9001"_s);
    if (kotak != u"NIS"_s)
        QCOMPARE(tersimpan(u"9001"_s, kotak), typed);
    QCOMPARE(jumlah(), edit ? 2 : 3);
}

void TestAaSiswa::isianDitolakSebelumMenulis_data()
{
    QTest::addColumn<QString>("kolom");
    QTest::addColumn<QString>("nilai");
    QTest::addColumn<QString>("pesan");
    QTest::addColumn<QString>("frame"); // shown afterwards, with the focus in kolom
    QTest::newRow("NIS of spaces") << u"NIS"_s << u"   "_s << students::pesanNisKosong() << u"FrameA"_s;
    QTest::newRow("too long in a hidden frame")
        << u"J_Penghasilan"_s << QString(251, u'x') << core::pesanIsianTerlaluPanjang() << u"FrameJ"_s;
    QTest::newRow("too long address") << u"E_AlamatRumah"_s << QString(300, u'x') << core::pesanIsianTerlaluPanjang()
                                      << u"FrameE"_s;
}

// Each bad value stops the save before anything is written. The dialog shows the field's frame and
// puts the focus in it, even when that frame was hidden, as FrameJ for J_Penghasilan.
void TestAaSiswa::isianDitolakSebelumMenulis()
{
    QFETCH(QString, kolom);
    QFETCH(QString, nilai);
    QFETCH(QString, pesan);
    QFETCH(QString, frame);
    buka();
    klik(m_page, u"CmdTambah"_s);
    AaSiswaInput* d = dialog();
    QVERIFY(aktifkan(d));
    ketik(d, u"NIS"_s, u"05"_s);
    ketik(d, kolom, nilai);
    klik(d, u"CmdSimpan"_s);
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].text, pesan);
    QCOMPARE(dialog(), d);
    QVERIFY(d->findChild<QWidget*>(frame)->isVisible());
    QCOMPARE(QApplication::focusWidget(), d->kontrol(kolom));
    QCOMPARE(jumlah(), 0);
}

void TestAaSiswa::editDanTanggalLahir_data()
{
    QTest::addColumn<QString>("lahir"); // stored
    QTest::addColumn<QString>("tampil");
    QTest::addColumn<bool>("ubah");     // the user picks another date
    QTest::addColumn<QString>("hasil"); // stored after the edit save
    QTest::newRow("a short date") << u"1/31/2010"_s << u"31-01-2010"_s << false << u"1/31/2010"_s;
    // As earlier imports stored a date with a time: opened at its date, saved as the date.
    QTest::newRow("a date and midnight") << u"4/4/2009 12:00:00 AM"_s << u"04-04-2009"_s << false << u"4/4/2009"_s;
    // 7:30 PM on 4/4 opens as 04-04-2009; a day added gives 4/5/2009, stored without a time.
    QTest::newRow("a date and time, picked") << u"4/4/2009 7:30:00 PM"_s << u"04-04-2009"_s << true << u"4/5/2009"_s;
    // Text that is not a date leaves the picker at its start value and is saved unchanged unless a
    // date is picked.
    QTest::newRow("not a date, untouched") << u"31-01-2010"_s << u"05-12-2013"_s << false << u"31-01-2010"_s;
    QTest::newRow("no value, untouched") << QString() << u"05-12-2013"_s << false << u"<null>"_s;
    // Picking adds a day to the start value, 05-12-2013, so 12/6/2013 is stored.
    QTest::newRow("not a date, picked") << u"kemarin"_s << u"05-12-2013"_s << true << u"12/6/2013"_s;
}

void TestAaSiswa::editDanTanggalLahir()
{
    QFETCH(QString, lahir);
    QFETCH(QString, tampil);
    QFETCH(bool, ubah);
    QFETCH(QString, hasil);
    tambahBaris(u"01"_s, u"AKTIF"_s, u"X1"_s, u"  Ani  "_s, lahir);
    tambahBaris(u"02"_s, u"LULUS"_s, u"X1"_s, u"Budi"_s);
    // Row 02 gets values the dialog must leave alone: an F_LahirTanggal that is no date, and an
    // NISN padded with spaces.
    QVERIFY(m_db->execute(u"UPDATE MASTERSISWA SET F_LahirTanggal = 'impor', NISN = ' 77 ' WHERE NIS = '02'"_s).ok());
    buka();
    klik(m_page, u"Semua"_s);
    // With Semua, the rows are 01 then 02, so row 1 is Budi.
    pilihBaris(1);
    klik(m_page, u"CmdRubah"_s);
    AaSiswaInput* d = dialog();
    QVERIFY(aktifkan(d));
    QVERIFY(d->findChild<QWidget*>(u"CmdSimpan"_s)->isHidden());
    QVERIFY(!d->findChild<QWidget*>(u"CmdSimpanEdit"_s)->isHidden());
    // The record's own values, trimmed; the title's filter plays no part.
    QCOMPARE(qobject_cast<QComboBox*>(d->kontrol(u"Status"_s))->currentText(), u"LULUS"_s);
    // NISN " 77 " is shown trimmed.
    QCOMPARE(qobject_cast<QLineEdit*>(d->kontrol(u"NISN"_s))->text(), u"77"_s);
    QCOMPARE(qobject_cast<QComboBox*>(d->kontrol(u"A_Agama"_s))->currentText(), QString());
    d->close();
    QTRY_VERIFY(FrmUtama::instance()->isEnabled());

    pilihBaris(0);
    klik(m_page, u"CmdRubah"_s);
    d = dialog();
    QVERIFY(aktifkan(d));
    // Ani's padded name is shown trimmed.
    QCOMPARE(qobject_cast<QLineEdit*>(d->kontrol(u"A_NamaLengkap"_s))->text(), u"Ani"_s);
    auto* picker = qobject_cast<QDateEdit*>(d->kontrol(u"A_LahirTanggal"_s));
    QCOMPARE(picker->text(), tampil);
    if (ubah)
        picker->setDate(picker->date().addDays(1));
    // NIS " 09 " is stored as 09. The edit changes the row in place, so NIS 01 no longer exists.
    ketik(d, u"NIS"_s, u" 09 "_s);
    ketik(d, u"Status"_s, u"LULUS"_s);
    tekan(Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(!dialog());

    QCOMPARE(tersimpan(u"09"_s, u"A_LahirTanggal"_s), hasil);
    QCOMPARE(tersimpan(u"01"_s, u"NIS"_s), u"<none>"_s);
    QCOMPARE(tersimpan(u"09"_s, u"Status"_s), u"LULUS"_s);
    // The row is changed in place: new NIS and name, old status, same number.
    QCOMPARE(daftarNis(), (QStringList{u"09"_s, u"02"_s}));
    QCOMPARE(model()->subItem(0, ModelSiswa::NamaLengkap), u"Ani"_s);
    QCOMPARE(model()->subItem(0, ModelSiswa::Status), u"AKTIF"_s);
    QCOMPARE(m_page->findChild<QLabel*>(u"TxtInformasi"_s)->text(), u"Edit data Siswa berhasil disimpan  "_s);
    // Saving row 01 leaves row 02's imported text untouched.
    QCOMPARE(tersimpan(u"02"_s, u"F_LahirTanggal"_s), u"impor"_s);
}

void TestAaSiswa::tanggalSekaliKlik_data()
{
    QTest::addColumn<int>("mulai"); // where the part clicked starts in "dd-MM-yyyy"
    QTest::addColumn<int>("di");    // the place in it the click lands before
    QTest::addColumn<QString>("ketik");
    QTest::addColumn<QString>("tampil");
    // One click inside the day, the month or the year, or at a part's end, then digits.
    QTest::newRow("day") << 0 << 1 << u"17"_s << u"17-12-2013"_s;
    // In "dd-MM-yyyy" the day starts at 0, the month at 3 and the year at 6. For example, 3 + 1 =
    // 4 falls between the 1 and 2 of 12, and typing 03 gives 05-03-2013.
    QTest::newRow("month") << 3 << 1 << u"03"_s << u"05-03-2013"_s;
    // One digit is enough: "3" shows as 03.
    QTest::newRow("month-one-digit") << 3 << 1 << u"3"_s << u"05-03-2013"_s;
    QTest::newRow("year") << 6 << 2 << u"2009"_s << u"05-12-2009"_s;
    // 3 + 2 = 5, the month's end; "07" still replaces the month.
    QTest::newRow("month-end") << 3 << 2 << u"07"_s << u"05-07-2013"_s;
}

void TestAaSiswa::tanggalSekaliKlik()
{
    QFETCH(int, mulai);
    QFETCH(int, di);
    QFETCH(QString, ketik);
    QFETCH(QString, tampil);
    buka();
    klik(m_page, u"CmdTambah"_s);
    AaSiswaInput* d = dialog();
    QVERIFY(aktifkan(d));
    auto* picker = qobject_cast<QDateEdit*>(d->kontrol(u"A_LahirTanggal"_s));
    QVERIFY(picker);
    QCOMPARE(picker->text(), u"05-12-2013"_s);
    auto* edit = picker->findChild<QLineEdit*>();
    QVERIFY(edit);
    // The point of the text box where a click puts the cursor at that place.
    QPoint at;
    // Scans across the middle of the text box for the first x where a click would put the cursor
    // at mulai + di; the test fails if there is none.
    for (int x = 0; x < edit->width() && at.isNull(); ++x) {
        if (edit->cursorPositionAt(QPoint(x, edit->height() / 2)) == mulai + di)
            at = QPoint(x, edit->height() / 2);
    }
    QVERIFY(!at.isNull());
    QTest::mouseClick(edit, Qt::LeftButton, {}, at);
    QCOMPARE(QApplication::focusWidget(), picker);
    // Digits go in straight after the one click, with no second click or selection.
    QTest::keyClicks(QApplication::focusWidget(), ketik);
    QCOMPARE(picker->text(), tampil);
    testing::saveWindowPicture(d, u"AaSiswaInput-tanggal-"_s + QString::fromLatin1(QTest::currentDataTag()));
}

void TestAaSiswa::hapusMeninggalkanCelah()
{
    // Five students, NIS 1 to 5, listed as NO 1 to 5.
    for (const QString& nis : {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s})
        tambahBaris(nis, u"AKTIF"_s, u"X1"_s, u"Nama "_s + nis);
    buka();
    auto* lv = m_page->findChild<QTableView*>(u"LV1"_s);
    lv->clearSelection();
    // The trailing note: a delete shortcut with no row selected asks nothing.
    tekan(Qt::Key_H, Qt::ControlModifier); // nothing selected: nothing asked
    QVERIFY(m_boxes->shown.isEmpty());
    pilihBaris(2);
    // Two answers are queued; both boxes that ask get Yes, and the third box is the result.
    m_boxes->queueAnswer(MessageBox::Yes);
    m_boxes->queueAnswer(MessageBox::Yes);
    tekan(Qt::Key_H, Qt::AltModifier);
    QCOMPARE(m_boxes->shown.size(), 3);
    QCOMPARE(m_boxes->shown[2].text, u"3  Nama 3 \r\n\r\nTelah berhasil dihapus"_s);
    QStringList nomor;
    for (int r = 0; r < model()->rowCount(); ++r)
        nomor << model()->data(model()->index(r, ModelSiswa::NO)).toString();
    // Deleting the third row leaves 1, 2, 4, 5; the remaining rows are not renumbered.
    QCOMPARE(nomor, (QStringList{u"1"_s, u"2"_s, u"4"_s, u"5"_s}));
    QCOMPARE(jumlah(), 4);
}

void TestAaSiswa::eksporMembukaBuku()
{
    tambahBaris(u"01"_s, u"AKTIF"_s, u"X1"_s, u"Ani"_s);
    // The opener double records each path the program asks to open; setting opens to false below
    // makes opening fail.
    testing::RecordingDocumentOpener opener;
    buka();
    klik(m_page, u"CmdEksportFilter"_s);
    QCOMPARE(opener.opened.size(), 1);
    QVERIFY(QFile::exists(opener.opened.front()));
    QVERIFY(m_boxes->shown.isEmpty());

    // No program for workbooks on this desktop: the file is there, and the user is told where.
    opener.opens = false;
    // The second export writes a file again. Its path is recorded, it exists, and the message
    // gives it with native separators.
    klik(m_page, u"CmdEksportFilter"_s);
    QCOMPARE(opener.opened.size(), 2);
    const QString path = opener.opened.back();
    QVERIFY(QFile::exists(path));
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].text,
             u"Berkas tidak bisa dibuka di komputer ini. Berkas tersimpan di:\r\n"_s + QDir::toNativeSeparators(path));
    QCOMPARE(m_boxes->shown[0].title, QString());
    QCOMPARE(m_boxes->shown[0].icon, MessageBox::Information);
}

// The hidden "Cetak Barcode" puts the selected number into the label sheet,
// which the main window owns without being disabled.
void TestAaSiswa::labelBarcodeSiswaTerpilih()
{
    for (const QString& nis : {u"0101"_s, u"0102"_s})
        tambahBaris(nis, u"AKTIF"_s, u"X1"_s, u"Nama "_s + nis);
    buka();
    auto* tombol = m_page->findChild<QAbstractButton*>(u"CmdCetakBarcode2"_s);
    // The button exists but is hidden, and click() still acts on it.
    QVERIFY(tombol && tombol->isHidden());
    pilihBaris(1);
    tombol->click();
    auto* sheet = labels::ui::FrmBarcode2::instance();
    QVERIFY(sheet && sheet->isVisible());
    auto* kode = sheet->findChild<QComboBox*>(u"Text1"_s);
    QVERIFY(kode);
    // Row 1 is 0102.
    QCOMPARE(kode->currentText(), u"0102"_s);
    QVERIFY(FrmUtama::instance()->isEnabled());

    // No row selected: the box keeps its text and the same sheet comes forward.
    m_page->findChild<QTableView*>(u"LV1"_s)->clearSelection();
    // With no row selected, the box keeps its old text and the same sheet instance comes forward.
    tombol->click();
    QCOMPARE(labels::ui::FrmBarcode2::instance(), sheet);
    QCOMPARE(kode->currentText(), u"0102"_s);
}

QTEST_MAIN(TestAaSiswa)
#include "tst_aasiswa.moc"
