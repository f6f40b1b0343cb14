// A save in the student dialog or the account editor that does not reach the
// register for a cause the program knows: its connection ended while it waited
// for another workstation's row (server only), the register gone as the save
// began, or (an account) another workstation holding it through the wait. The
// user is told that cause, not that the key is taken; the window stays open
// with what was typed, nothing is written, and the next save goes through once.
#include "core/Koneksi.h"
#include "core/Pesan.h"
#include "platform/LocaleInfo.h"
#include "platform/ui/Ribbon.h"
#include "session/Sesi.h"
#include "session/ui/FrmOperator.h"
#include "settings/ui/FrmPengaturan.h"
#include "shell/ui/FrmUtama.h"
#include "shell/ui/Mulai.h"
#include "students/ui/AaSiswa.h"
#include "students/ui/AaSiswaInput.h"
#include "support/ConnectionOnBusy.h"
#include "support/Doubles.h"
#include "support/GuiDoubles.h"
#include "support/KillWhileWaiting.h"
#include "support/RegisterDatabase.h"
#include "support/WindowSession.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using shell::ui::FrmUtama;

namespace {

// The register stops answering as a save begins: reads still go to the real
// connection (the rights, the columns), every transaction is refused as by a
// server that has gone down.
class GoneAtBegin : public db::Connection
{
public:
    // Keeps the program's own connection so that every read and every protected helper below can
    // be passed on to it unchanged.
    explicit GoneAtBegin(db::ConnectionPtr inner) : m_inner(std::move(inner)) {}

    db::Engine engine() const override { return m_inner->engine(); }
    bool isOpen() const override { return m_inner->isOpen(); }
    // Reads are passed through because the dialog still has to load the user's rights and the
    // column list before the save starts; only transactions fail.
    db::Error forEach(const QString& sql, const db::Params& params,
                      const std::function<bool(const db::RowCursor&)>& fn) override
    {
        return m_inner->forEach(sql, params, fn);
    }
    // Every transaction call returns the same NotOpen error, so a save fails at its first begin
    // and nothing can reach the register through this wrapper.
    db::Error begin() override { return gone(); }
    db::Error commit() override { return gone(); }
    db::Error rollback() override { return gone(); }

protected:
    // These members are protected on the wrapped object, so each one is reached through a member
    // pointer from testing::ProtectedMembers and called on *m_inner.
    QStringList lastColumns() const override { return (*m_inner.*testing::ProtectedMembers::lastColumnsOf())(); }
    qint64 lastAffected() const override { return (*m_inner.*testing::ProtectedMembers::lastAffectedOf())(); }
    QString columnListStatement(const QString& table) const override
    {
        return (*m_inner.*testing::ProtectedMembers::columnListStatementOf())(table);
    }
    int columnNameIndex() const override { return (*m_inner.*testing::ProtectedMembers::columnNameIndexOf())(); }

private:
    static db::Error gone() { return db::Error{db::ErrorKind::NotOpen, u"Can't connect to server"_s}; }

    db::ConnectionPtr m_inner;
};

} // namespace

class TestSimpanTerputus : public QObject
{
    Q_OBJECT

private slots:
    // Each global data row added here runs the whole test once, so every case below runs against
    // every engine row.
    void initTestCase_data() { testing::addEngineRows(); }
    void init();
    void cleanup();

    void simpanTidakSampai_data();
    void simpanTidakSampai();

private:
    // Looks a child up by object name and returns null when the parent is null, so a chain of
    // lookups can start from a window that may already be gone.
    template <typename T = QWidget> static T* anak(QWidget* w, const QString& name)
    {
        return w ? w->findChild<T*>(name) : nullptr;
    }
    // A missing button fails the test with its object name, and the message shows which control
    // could not be found.
    static void klik(QWidget* w, const QString& name)
    {
        auto* b = anak<QAbstractButton>(w, name);
        QVERIFY2(b, qPrintable(name));
        b->click();
    }
    QString nilai(const QString& sql) const
    {
        const db::Result r = m_lain->query(sql);
        return r.ok() && !r.rows.empty() ? r.rows.front().front().text() : u"<none>"_s;
    }
    // Collects the text of every recorded message box in the order they were shown, so a
    // comparison with one expected text also checks that exactly one box appeared.
    QStringList teksPesan() const
    {
        QStringList texts;
        for (const auto& r : m_boxes->shown)
            texts << r.text;
        return texts;
    }

    std::unique_ptr<testing::SandboxEnvironment> m_env;
    std::unique_ptr<testing::RegisterDatabase> m_register;
    std::unique_ptr<testing::RecordingMessageBox> m_boxes;
    // The test's own session on the register, kept apart from core::KoneksiDatabase(), which the
    // checks below swap out.
    db::ConnectionPtr m_lain;
};

// Each case starts from a fresh sandbox with two accounts and one student: Admin with the student
// and settings rights, Lain with only a password, and the active student 07 Ani.
void TestSimpanTerputus::init()
{
    m_env = std::make_unique<testing::SandboxEnvironment>();
    m_boxes = std::make_unique<testing::RecordingMessageBox>();
    platform::LocaleInfo::setCountryOverride(u"United States"_s);
    shell::ui::IsiVariabelGlobal();
    m_register = testing::RegisterDatabase::forCurrentEngine(m_env->path(QString()));
    SKIP_UNLESS_READY(*m_register);
    m_register->useForProgram();
    m_lain = m_register->open();
    QVERIFY(m_lain);
    QVERIFY(m_lain
                ->execute(u"INSERT INTO MASTERUSER (Nama, Siswa, SiswaA, SiswaB, Pengaturan) "
                          u"VALUES ('Admin', 'True', 'True', 'True', 'True')"_s)
                .ok());
    QVERIFY(m_lain->execute(u"INSERT INTO MASTERUSER (Nama, Password) VALUES ('Lain', 'lama')"_s).ok());
    QVERIFY(m_lain
                ->execute(u"INSERT INTO MASTERSISWA (NIS, A_NamaLengkap, Status, X) "
                          u"VALUES ('07', 'Ani', 'AKTIF', 'X1')"_s)
                .ok());
    // Admin must be logged in before the main window is shown, because its rights are what expose
    // the student page and the settings page used below.
    session::NamaUser() = u"Admin"_s;
    QVERIFY(FrmUtama::tampilkan());
}

// The program's connection is reset to a not-open one, so a wrapper or waiting connection swapped
// in by a case does not carry over into the next case.
void TestSimpanTerputus::cleanup()
{
    session::CegahTutupUtama() = 0;
    testing::closeAllWindows();
    core::KoneksiDatabase() = db::notOpenConnection();
    session::NamaUser().clear();
    m_lain.reset();
    m_register.reset();
    m_boxes.reset();
    m_env.reset();
}

// The loops add eight rows, one for each window, mode and state; the two busy rows add ten in all,
// and only the account editor has a busy case.
void TestSimpanTerputus::simpanTidakSampai_data()
{
    QTest::addColumn<QString>("jendela"); // "student" or "account"
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("keadaan");
    QTest::addColumn<QString>("pesan");
    for (const char* jendela : {"student", "account"}) {
        for (const bool edit : {false, true}) {
            const char* jenis = edit ? "edit" : "new";
            QTest::addRow("%s, %s, killed while waiting", jendela, jenis)
                << QString::fromLatin1(jendela) << edit << u"killed"_s << core::pesanKoneksiTerputus();
            QTest::addRow("%s, %s, register gone", jendela, jenis)
                << QString::fromLatin1(jendela) << edit << u"gone"_s << core::pesanKoneksiTerputus();
        }
    }
    QTest::newRow("account, new, held through the wait")
        << u"account"_s << false << u"busy"_s << core::pesanDatabaseSibuk();
    QTest::newRow("account, edit, held through the wait")
        << u"account"_s << true << u"busy"_s << core::pesanDatabaseSibuk();
}

void TestSimpanTerputus::simpanTidakSampai()
{
    QFETCH(QString, jendela);
    QFETCH(bool, edit);
    QFETCH(QString, keadaan);
    QFETCH(QString, pesan);
    // The killed state needs a server session to end, so an embedded register skips these rows.
    if (keadaan == u"killed"_s && m_register->engine() != db::Engine::Server)
        QSKIP("Only a server ends a connection");
    FrmUtama* utama = FrmUtama::instance();

    QPointer<QWidget> w;
    QString pegang;                     // what the other workstation holds
    std::function<bool()> isianUtuh;    // what was typed is still there
    std::function<QString()> tersimpan; // the saved values as the register holds them
    QString kosong;                     // tersimpan() before any save
    QString tabel;
    int jumlahAwal = 0;
    if (jendela == u"student"_s) {
        auto* daftar = utama->tampilkanHalaman<students::ui::AaSiswa>();
        QVERIFY(QTest::qWaitForWindowExposed(utama));
        // The load's second fill empties the list once more: the row is selected after it.
        QTRY_VERIFY(!anak<QTimer>(daftar, u"TimerIsiLV1Load"_s)->isActive());
        auto* lv = anak<QTableView>(daftar, u"LV1"_s);
        // init inserted only student 07, so the list must hold that single row before it is
        // selected for an edit.
        QCOMPARE(lv->model()->rowCount(), 1);
        lv->selectRow(0);
        klik(daftar, edit ? u"CmdRubah"_s : u"CmdTambah"_s);
        auto* input = testing::visibleDialog<students::ui::AaSiswaInput>();
        QVERIFY(input);
        w = input;
        // An edit works on the existing 07; a new save uses 08, which is not yet in the register.
        const QString nis = edit ? u"07"_s : u"08"_s;
        auto* txtNis = qobject_cast<QLineEdit*>(input->kontrol(u"NIS"_s));
        auto* txtNama = qobject_cast<QLineEdit*>(input->kontrol(u"A_NamaLengkap"_s));
        txtNis->setText(nis);
        txtNama->setText(u"Budi Baru"_s);
        // The other workstation's uncommitted write touches the same row or key that the save is
        // about to write, so the save has to wait on it.
        pegang = edit ? u"UPDATE MASTERSISWA SET A_NamaLengkap = 'dipegang' WHERE NIS = '07'"_s
                      : u"INSERT INTO MASTERSISWA (NIS, A_NamaLengkap) VALUES ('08', 'dipegang')"_s;
        isianUtuh = [=] { return txtNis->text() == nis && txtNama->text() == u"Budi Baru"_s; };
        // Gives the count and the name as one string, for example "0 " for 08 before any save and
        // "1 Ani" for 07, so a missing row and a changed row both show in one comparison.
        tersimpan = [this, nis] {
            return nilai(
                u"SELECT COUNT(*) || ' ' || COALESCE(MAX(A_NamaLengkap), '') FROM MASTERSISWA WHERE NIS = '%1'"_s.arg(
                    nis));
        };
        kosong = edit ? u"1 Ani"_s : u"0 "_s;
        tabel = u"MASTERSISWA"_s;
    } else {
        utama->ribbon()->buttonById(u"pengaturan"_s)->click();
        auto* page = qobject_cast<settings::ui::FrmPengaturan*>(utama->halaman(u"FrmPengaturan"_s));
        QVERIFY(page);
        auto* lv = anak<QTreeWidget>(page, u"LV1"_s);
        // Lain is found by the text in column 1; the edit button needs that row to be current, and
        // a new save ignores it.
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            if (lv->topLevelItem(i)->text(1) == u"Lain"_s)
                lv->setCurrentItem(lv->topLevelItem(i));
        klik(page, edit ? u"CmdEdit"_s : u"CmdBaru"_s);
        auto* editor = testing::visibleDialog<session::ui::FrmOperator>();
        QVERIFY(editor);
        w = editor;
        const QString nama = edit ? u"Lain"_s : u"Dodi"_s;
        auto* txtNama = anak<QLineEdit>(editor, u"TxtNama"_s);
        auto* siswa = anak<QCheckBox>(editor, u"Siswa"_s);
        // The editor comes up filled with Lain for an edit and empty for a new account, so a stale
        // form would fail here.
        QCOMPARE(txtNama->text(), edit ? nama : QString());
        txtNama->setText(nama);
        anak<QLineEdit>(editor, u"TxtPassword1"_s)->setText(u"x"_s);
        anak<QLineEdit>(editor, u"TxtPassword2"_s)->setText(u"x"_s);
        siswa->setChecked(true);
        pegang = edit ? u"UPDATE MASTERUSER SET Kalkulator = 'True' WHERE Nama = 'Lain'"_s
                      : u"INSERT INTO MASTERUSER (Nama) VALUES ('Dodi')"_s;
        isianUtuh = [=] { return txtNama->text() == nama && siswa->isChecked(); };
        tersimpan = [this, nama] {
            return nilai(
                u"SELECT COUNT(*) || ' ' || COALESCE(MAX(Siswa), '') FROM MASTERUSER WHERE Nama = '%1'"_s.arg(nama));
        };
        // Lain was inserted without a Siswa value, so MAX(Siswa) is null and COALESCE gives "1 "
        // before the save and "1 True" after it.
        kosong = edit ? u"1 "_s : u"0 "_s;
        tabel = u"MASTERUSER"_s;
    }
    // The table's row count is taken so that a stray row written under another key would still be
    // caught.
    jumlahAwal = nilai(u"SELECT COUNT(*) FROM %1"_s.arg(tabel)).toInt();
    QCOMPARE(tersimpan(), kosong);

    // The student dialog opened a connection of its own: the save's is the one it holds now.
    const db::ConnectionPtr program = core::KoneksiDatabase();
    // For busy, the save's connection is replaced with one that waits only briefly; for gone, the
    // current connection is wrapped so that reads still work and every transaction fails.
    if (keadaan == u"busy"_s)
        core::KoneksiDatabase() = m_register->openWaitingBriefly();
    else if (keadaan == u"gone"_s)
        core::KoneksiDatabase() = std::make_shared<GoneAtBegin>(program);
    // The gone case needs no holder, since its save fails at begin; every other case keeps a
    // transaction open across the save.
    db::ConnectionPtr pemegang;
    if (keadaan != u"gone"_s) {
        pemegang = m_register->open();
        QVERIFY(pemegang && pemegang->begin().ok());
        QVERIFY(pemegang->execute(pegang).ok());
    }

    const QString tombol = edit ? u"CmdSimpanEdit"_s : u"CmdSimpan"_s;
    {
        // The killer is scoped to this block, so it is destroyed before the checks below run and
        // cannot act on the save that follows.
        std::optional<testing::KillWhileWaiting> pembunuh;
        if (keadaan == u"killed"_s)
            pembunuh.emplace(*core::KoneksiDatabase());
        klik(w, tombol);
        if (pembunuh)
            QVERIFY(pembunuh->killed());
    }
    // Exactly one warning with no title and a single Ok button is allowed, and its text must be
    // the connection or busy message, not the duplicate-key one.
    QCOMPARE(teksPesan(), QStringList{pesan});
    QCOMPARE(m_boxes->shown.front().title, QString());
    QCOMPARE(m_boxes->shown.front().icon, platform::MessageBox::Warning);
    QCOMPARE(m_boxes->shown.front().buttons, platform::MessageBox::Buttons(platform::MessageBox::Ok));
    // Pending deleteLater calls are run first, so a window closed by the failed save would clear
    // the QPointer before the visibility check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w && w->isVisible());
    QVERIFY(isianUtuh());
    // The holder's write is rolled back before the check, so the count and name read next reflect
    // only what the save itself stored.
    if (pemegang)
        QVERIFY(pemegang->rollback().ok());
    QCOMPARE(tersimpan(), kosong);
    QCOMPARE(nilai(u"SELECT COUNT(*) FROM %1"_s.arg(tabel)).toInt(), jumlahAwal);

    // Saved again once the register answers: stored once, and the window closes.
    core::KoneksiDatabase() = program;
    // Messages from the failed attempt are cleared so they do not mix with any message from the
    // retry.
    m_boxes->shown.clear();
    klik(w, tombol);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After the retry the window is either deleted, which leaves w null, or hidden.
    QVERIFY(!w || !w->isVisible());
    QCOMPARE(tersimpan(), jendela == u"student"_s ? u"1 Budi Baru"_s : u"1 True"_s);
    // A new save adds exactly one row, and an edit keeps the table's row count unchanged.
    QCOMPARE(nilai(u"SELECT COUNT(*) FROM %1"_s.arg(tabel)).toInt(), jumlahAwal + (edit ? 0 : 1));
}

QTEST_MAIN(TestSimpanTerputus)
#include "tst_simpanterputus.moc"
