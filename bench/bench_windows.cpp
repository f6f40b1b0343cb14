// The waits a user meets in the windows, each against a bare Qt counterpart on
// the same database in the same run: starting the program up to the login
// window and up to the main window, opening the student list of 20,000
// students, opening the input dialog, saving one student with the list's
// refill, and opening the settings page. On the embedded file, and on the test
// server as well when its address is set (REGISTER_TEST_MYSQL_HOST and the rest).
// A bare start does the database work the design makes every start do (see
// BareStart): those connections and checks are the design's cost, not ours.
// The same starts of ours are also held against a bare start that opens the
// register once: the floor a user compares against.
#include "BareMariaDb.h"
#include "RegisterContoh.h"

#include "core/Koneksi.h"
#include "core/Konstanta.h"
#include "core/ServerMySQL.h"
#include "platform/LocaleInfo.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/SecretProtector.h"
#include "platform/SettingsStore.h"
#include "platform/ui/Application.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/QtMessageBox.h"
#include "session/Sesi.h"
#include "settings/ui/FrmPengaturan.h"
#include "shell/ui/frmLogin.h"
#include "shell/ui/FrmUtama.h"
#include "shell/ui/Mulai.h"
#include "students/DaftarSiswa.h"
#include "students/ModelSiswa.h"
#include "students/ui/AaSiswa.h"
#include "students/ui/AaSiswaInput.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <mysql.h>
#include <openssl/evp.h>
#include <sqlcipher/sqlite3.h>

#include <cstring>
#include <memory>

namespace {

constexpr int kSiswa = 20000;
constexpr int kStarts = 30; // start-ups measured per side
// The default key of a name ending in mdb: the register opens as the program opens it.
const QString kKunci = QStringLiteral("tamu lembing");

enum EngineIndex { Embedded = 0, Server = 1 };

const char* engineName(int e)
{
    return e == Server ? "server" : "embedded";
}

long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---- the bare side: one handle opened once, plain statements, plain widgets ----

using Rows = std::vector<QStringList>;

class BareHandle
{
public:
    virtual ~BareHandle() = default;
    virtual Rows select(const QString& sql, const QStringList& params) = 0;
    virtual void execute(const QString& sql, const QStringList& params) = 0;
};

class BareFile : public BareHandle
{
public:
    explicit BareFile(const QString& path)
    {
        const QByteArray file = QFile::encodeName(path);
        sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        const QByteArray key = kKunci.toUtf8();
        sqlite3_key(m_db, key.constData(), int(key.size()));
        sqlite3_exec(m_db, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    ~BareFile() override
    {
        for (auto* s : std::as_const(m_statements))
            sqlite3_finalize(s);
        sqlite3_close_v2(m_db);
    }
    Rows select(const QString& sql, const QStringList& params) override
    {
        Rows rows;
        sqlite3_stmt* s = run(sql, params);
        const int columns = sqlite3_column_count(s);
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            QStringList row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                         sqlite3_column_bytes(s, c));
            rows.push_back(std::move(row));
        }
        done(rc);
        return rows;
    }
    void execute(const QString& sql, const QStringList& params) override
    {
        sqlite3_stmt* s = run(sql, params);
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        }
        done(rc);
    }

private:
    sqlite3_stmt* run(const QString& sql, const QStringList& params)
    {
        sqlite3_stmt*& s = m_statements[sql];
        if (!s) {
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &s, nullptr) != SQLITE_OK)
                throw pasangan::Gagal(std::string("bare prepare failed: ") + sqlite3_errmsg(m_db));
        }
        sqlite3_reset(s);
        m_bound.clear();
        for (const QString& p : params)
            m_bound.push_back(p.toUtf8());
        for (std::size_t i = 0; i < m_bound.size(); ++i)
            sqlite3_bind_text(s, int(i) + 1, m_bound[i].constData(), int(m_bound[i].size()), SQLITE_STATIC);
        return s;
    }

    void done(int rc) const
    {
        if (rc != SQLITE_DONE)
            throw pasangan::Gagal(std::string("bare statement failed: ") + sqlite3_errmsg(m_db));
    }

    sqlite3* m_db = nullptr;
    QHash<QString, sqlite3_stmt*> m_statements;
    std::vector<QByteArray> m_bound;
};

class BareServer : public BareHandle
{
public:
    explicit BareServer(const QString& database) : m_db(bare::connect(pasangan::alamatServerUji(database))) {}
    ~BareServer() override
    {
        for (auto* s : std::as_const(m_statements))
            mysql_stmt_close(s);
        if (m_db)
            mysql_close(m_db);
    }
    bool isOpen() const { return m_db != nullptr; }
    Rows select(const QString& sql, const QStringList& params) override
    {
        Rows rows;
        MYSQL_STMT* s = run(sql, params);
        bare::TextColumns row(mysql_stmt_field_count(s), 1024);
        row.bind(s);
        bare::fetchAll(s, row, [&] {
            QStringList texts;
            texts.reserve(int(row.count()));
            for (unsigned c = 0; c < row.count(); ++c)
                texts << row.text(c);
            rows.push_back(std::move(texts));
        });
        mysql_stmt_free_result(s);
        return rows;
    }
    void execute(const QString& sql, const QStringList& params) override { mysql_stmt_free_result(run(sql, params)); }

private:
    MYSQL_STMT* run(const QString& sql, const QStringList& params)
    {
        MYSQL_STMT*& s = m_statements[sql];
        if (!s)
            s = bare::prepare(m_db, sql);
        std::vector<QByteArray> values;
        for (const QString& p : params)
            values.push_back(p.toUtf8());
        // The values must live until the statement has run.
        bare::TextParams bound(std::move(values));
        bare::execute(s, bound);
        return s;
    }

    MYSQL* m_db = nullptr;
    QHash<QString, MYSQL_STMT*> m_statements;
};

// A plain table model over rows of texts.
class BareModel : public QAbstractTableModel
{
public:
    void reset(Rows rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 7; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return QVariant();
        if (index.column() == 0)
            return index.row() + 1;
        const QStringList& r = m_rows[std::size_t(index.row())];
        return index.column() - 1 < r.size() ? r.at(index.column() - 1) : QVariant();
    }

private:
    Rows m_rows;
};

// The bare list: a table view over the rows of the list's own statement.
struct BareList
{
    QWidget window;
    BareModel model;
    QTableView* view = nullptr;
    explicit BareList()
    {
        window.resize(1000, 600);
        view = new QTableView(&window);
        view->setModel(&model);
        view->resize(980, 560);
    }
    void fill(BareHandle& h, const students::Kueri& k)
    {
        QStringList params;
        for (const db::Value& v : k.params)
            params << v.text();
        model.reset(h.select(k.sql, params));
    }
};

// ---- the registers ----

struct Register
{
    QString name; // the file, or the server database
    std::unique_ptr<BareHandle> bare;
    bool ready = false;
    std::string sebab; // why it is not ready
};

QTemporaryDir* g_dir = nullptr;
Register g_register[2];

// Points the program at a register: the settings of its kind, the location or the server values.
void pakaiUntukProgram(int engine)
{
    core::KoneksiDatabase() = db::notOpenConnection();
    if (engine == Server) {
        const db::ServerAddress a = pasangan::alamatServerUji();
        core::konstanta().JenisDatabase = QStringLiteral("mysql");
        core::ServerMySQL() = a.host;
        core::PortMySQL() = a.port;
        core::UserMySQL() = a.user;
        core::PasswordMySQL() = a.password;
        core::NamaDatabaseMySQL() = g_register[Server].name;
    } else {
        core::konstanta().JenisDatabase = QStringLiteral("access");
        core::LokasiDatabase() = g_register[Embedded].name;
    }
}

bool pakai(benchmark::State& state, int engine, const std::string& nama)
{
    if (!g_register[engine].ready) {
        pasangan::tanpaRegister(state, nama, engineName(engine), g_register[engine].sebab);
        return false;
    }
    pakaiUntukProgram(engine);
    return true;
}

void tunggu()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

shell::ui::FrmUtama* utama()
{
    session::NamaUser().clear(); // no accounts: every command
    shell::ui::FrmUtama* u = shell::ui::FrmUtama::tampilkan();
    tunggu();
    return u;
}

void tutupSemua()
{
    session::CegahTutupUtama() = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    tunggu();
}

// ---- the windows ----

void BM_BukaDaftarSiswa(benchmark::State& state)
{
    const int engine = int(state.range(0));
    const std::string nama = "open the student list, 20,000";
    if (!pakai(state, engine, nama))
        return;
    shell::ui::FrmUtama* u = utama();
    BareHandle& h = *g_register[engine].bare;
    const students::Kueri k = students::kueriIsi(students::FilterSiswa());
    int rows = 0;
    pasangan::ukur(
        state, nama, engineName(engine), 0,
        [&] {
            auto* list = new BareList;
            list->fill(h, k);
            list->window.show();
            tunggu();
            delete list;
        },
        [&] {
            auto* page = u->tampilkanHalaman<students::ui::AaSiswa>();
            tunggu();
            rows = page->model()->rowCount();
        },
        [&] {
            // Before each side: the page not open.
            u->tutupHalaman(u->halaman(QStringLiteral("AaSiswa")));
            tunggu();
        });
    state.counters["rows"] = rows;
    tutupSemua();
}

// The input dialog's 78 controls, plain.
QWidget* bareInput()
{
    auto* w = new QWidget;
    w->resize(1009, 564);
    auto* grid = new QGridLayout(w);
    for (int i = 0; i < 60; ++i)
        grid->addWidget(new QLineEdit(w), i % 20, i / 20);
    for (int i = 0; i < 4; ++i)
        grid->addWidget(new QPlainTextEdit(w), 20 + i, 0);
    for (int i = 0; i < 13; ++i) {
        auto* c = new QComboBox(w);
        c->setEditable(true);
        c->addItems({QStringLiteral("AKTIF"), QStringLiteral("PINDAH"), QStringLiteral("KELUAR")});
        grid->addWidget(c, 20 + i % 4, 1 + i / 4);
    }
    grid->addWidget(new QDateEdit(w), 24, 0);
    for (int i = 0; i < 13; ++i)
        grid->addWidget(new QPushButton(QStringLiteral("TOMBOL"), w), 25, i % 4);
    return w;
}

students::ui::AaSiswaInput* dialogInput()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<students::ui::AaSiswaInput*>(w); d && d->isVisible())
            return d;
    }
    return nullptr;
}

// A dialog is shown with every input control, the save button of a new
// student among them; the bare one with its 78 controls.
void periksaDialog(QWidget* bareDialog, pasangan::Sisi sisi)
{
    if (sisi == pasangan::Sisi::Bare) {
        pasangan::harus(bareDialog && bareDialog->isVisible(), "the bare dialog is not shown");
        int shown = 0;
        for (QWidget* w : bareDialog->findChildren<QWidget*>()) {
            if (w->isVisible() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                                   qobject_cast<QComboBox*>(w) || qobject_cast<QDateEdit*>(w)))
                ++shown;
        }
        pasangan::harus(shown >= 78, "the bare dialog does not show its controls");
        return;
    }
    students::ui::AaSiswaInput* d = dialogInput();
    pasangan::harus(d != nullptr, "the input dialog is not shown");
    for (const students::KolomSiswa* k : students::kolomInput())
        pasangan::harus(d->kontrol(k->kolom) != nullptr, "the input dialog lacks a control");
    for (const char* shown : {"NIS", "A_NamaLengkap"})
        pasangan::harus(d->kontrol(QLatin1String(shown))->isVisible(), "the input dialog does not show its controls");
    auto* simpan = d->findChild<QAbstractButton*>(QStringLiteral("CmdSimpan"));
    pasangan::harus(simpan && simpan->isVisible(), "the input dialog shows no save button");
}

void BM_BukaDialogInput(benchmark::State& state)
{
    const int engine = int(state.range(0));
    const std::string nama = "open the input dialog";
    if (!pakai(state, engine, nama))
        return;
    shell::ui::FrmUtama* u = utama();
    auto* page = u->tampilkanHalaman<students::ui::AaSiswa>();
    tunggu();
    std::unique_ptr<QWidget> bareDialog;
    pasangan::ukur(
        state, nama, engineName(engine), 0,
        [&] {
            // The bare dialog opens on the handle it has; it reads nothing either.
            bareDialog.reset(bareInput());
            bareDialog->show();
            tunggu();
        },
        [&] {
            page->CmdTambah_Click();
            tunggu();
        },
        [&] {
            // Before each side: neither dialog open.
            bareDialog.reset();
            if (auto* d = dialogInput())
                d->close();
            tunggu();
        },
        [&](pasangan::Sisi sisi) { periksaDialog(bareDialog.get(), sisi); });
    bareDialog.reset();
    tutupSemua();
}

void BM_SimpanSiswa(benchmark::State& state)
{
    const int engine = int(state.range(0));
    const std::string nama = "save one student and refill, 20,000";
    if (!pakai(state, engine, nama))
        return;
    shell::ui::FrmUtama* u = utama();
    auto* page = u->tampilkanHalaman<students::ui::AaSiswa>();
    tunggu();
    BareHandle& h = *g_register[engine].bare;
    BareList list;
    list.window.show();
    const students::Kueri k = students::kueriIsi(students::FilterSiswa());
    if (!pasangan::persiapan(state, nama, engineName(engine), [&] { list.fill(h, k); }))
        return;

    QStringList kolom, tanda;
    for (const students::KolomSiswa* kk : students::kolomInput()) {
        kolom << kk->kolom;
        tanda << QStringLiteral("?");
    }
    const QString insert = QStringLiteral("INSERT INTO MASTERSISWA (%1) VALUES (%2)")
                               .arg(kolom.join(QLatin1String(", ")), tanda.join(QLatin1String(", ")));
    const QString begin = engine == Server ? QStringLiteral("START TRANSACTION") : QStringLiteral("BEGIN IMMEDIATE");
    auto nilai = [&](const QString& nis) {
        QStringList v;
        for (int i = 0; i < kolom.size(); ++i)
            v << (kolom.at(i) == QLatin1String("NIS") ? nis : bench::sampleValue(7, i < 78 ? i : 0));
        return v;
    };
    auto siapkanDialog = [&] {
        page->CmdTambah_Click();
        tunggu();
        students::ui::AaSiswaInput* d = dialogInput();
        qobject_cast<QLineEdit*>(d->kontrol(QStringLiteral("NIS")))->setText(QStringLiteral("BARU-OURS"));
        qobject_cast<QLineEdit*>(d->kontrol(QStringLiteral("A_NamaLengkap")))->setText(QStringLiteral("Siswa Baru"));
    };
    // The bare save is made from a plain dialog over the list, which is disabled
    // meanwhile: the dialog closes and gives the list back, as the program's does.
    std::unique_ptr<QWidget> bareDialog;
    bool pertama = true;
    pasangan::ukur(
        state, nama, engineName(engine), 1.5,
        [&] {
            h.execute(begin, {});
            h.execute(insert, nilai(QStringLiteral("BARU-BARE")));
            h.execute(QStringLiteral("COMMIT"), {});
            list.fill(h, k);
            bareDialog.reset();
            list.window.setEnabled(true);
            tunggu();
        },
        [&] {
            dialogInput()->findChild<QAbstractButton*>(QStringLiteral("CmdSimpan"))->click();
            tunggu();
        },
        [&] {
            // Before each side: the student the side before saved is there; then neither
            // student is, and the dialogs are open and filled.
            const Rows saved =
                h.select(QStringLiteral("SELECT NIS FROM MASTERSISWA WHERE NIS IN ('BARU-BARE', 'BARU-OURS')"), {});
            pasangan::harus(pertama || saved.size() == 1, "a side saved no student");
            pertama = false;
            h.execute(QStringLiteral("DELETE FROM MASTERSISWA WHERE NIS IN ('BARU-BARE', 'BARU-OURS')"), {});
            if (!dialogInput())
                siapkanDialog();
            if (!bareDialog) {
                bareDialog.reset(bareInput());
                bareDialog->show();
                list.window.setEnabled(false);
                tunggu();
            }
        });
    bareDialog.reset();
    tutupSemua();
}

void BM_BukaPengaturan(benchmark::State& state)
{
    const int engine = int(state.range(0));
    const std::string nama = "open the settings page";
    if (!pakai(state, engine, nama))
        return;
    shell::ui::FrmUtama* u = utama();
    BareHandle& h = *g_register[engine].bare;
    pasangan::ukur(
        state, nama, engineName(engine), 0,
        [&] {
            // The same reads (title bar, header lines, accounts) into plain widgets.
            auto* w = new QWidget;
            w->resize(1000, 600);
            auto* grid = new QGridLayout(w);
            const Rows judul = h.select(QStringLiteral("SELECT Nilai01 FROM Pengaturan WHERE Jenis = ?"),
                                        {QStringLiteral("TitleBar")});
            grid->addWidget(new QLineEdit(judul.empty() ? QString() : judul.front().value(0), w), 0, 0);
            const Rows header =
                h.select(QStringLiteral("SELECT Nilai01, Nilai02, Nilai03, Nilai04 FROM Pengaturan WHERE Jenis = ?"),
                         {QStringLiteral("Header")});
            for (int i = 0; i < 4; ++i)
                grid->addWidget(new QLineEdit(header.empty() ? QString() : header.front().value(i), w), 1 + i, 0);
            auto* users = new QTreeWidget(w);
            for (const QStringList& r : h.select(QStringLiteral("SELECT Nama FROM MASTERUSER"), {}))
                users->addTopLevelItem(new QTreeWidgetItem(r));
            grid->addWidget(users, 0, 1, 5, 1);
            for (int i = 0; i < 8; ++i)
                grid->addWidget(new QPushButton(QStringLiteral("Tombol"), w), 6, i);
            grid->addWidget(new QLabel(QStringLiteral("Versi"), w), 7, 0);
            w->show();
            tunggu();
            delete w;
        },
        [&] {
            u->tampilkanHalaman<settings::ui::FrmPengaturan>();
            tunggu();
        },
        [&] {
            u->tutupHalaman(u->halaman(QStringLiteral("FrmPengaturan")));
            tunggu();
        });
    tutupSemua();
}

// ---- the start, in processes of their own ----

// A program folder and settings for one kind of start: database.ini and a
// register with or without an account, or the server settings.
struct StartSetup
{
    QString programFolder;
    QString configHome;
    QString dataHome;
    QString databaseName; // the file, or "NamaDatabase" on the server
};

QProcessEnvironment environmentFor(const StartSetup& s)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), s.configHome);
    env.insert(QStringLiteral("XDG_DATA_HOME"), s.dataHome);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

StartSetup setupStart(int engine, bool withAccount)
{
    StartSetup s;
    const QString base =
        QDir(g_dir->path())
            .filePath(QStringLiteral("start-%1-%2").arg(QLatin1String(engineName(engine))).arg(withAccount ? 1 : 0));
    s.programFolder = base + QStringLiteral("/program");
    s.configHome = base + QStringLiteral("/config");
    s.dataHome = base + QStringLiteral("/data");
    for (const QString& f : {s.programFolder, s.configHome, s.dataHome})
        QDir().mkpath(f);

    // This process writes the child's settings into the child's folders.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(s.configHome));
    qputenv("XDG_DATA_HOME", QFile::encodeName(s.dataHome));
    using platform::SettingsStore;
    db::ConnectionPtr c;
    if (engine == Server) {
        const db::ServerAddress a = pasangan::alamatServerUji();
        SettingsStore::setValue(platform::settings::jenisDatabase(), QStringLiteral("mysql"));
        SettingsStore::setValue(platform::settings::mySqlServer(), a.host);
        SettingsStore::setValue(platform::settings::mySqlPort(), a.port);
        SettingsStore::setValue(platform::settings::mySqlUser(), a.user);
        platform::SecretProtector::setValue(platform::settings::mySqlPassword(), a.password);
        // The start path always uses the program's own database name.
        s.databaseName = QStringLiteral("NamaDatabase");
        if (db::ConnectionPtr admin = db::openServer(pasangan::alamatServerUji())) {
            admin->execute(QStringLiteral("DROP DATABASE IF EXISTS NamaDatabase"));
            admin->execute(QStringLiteral("CREATE DATABASE NamaDatabase"));
        }
        c = db::openServer(pasangan::alamatServerUji(s.databaseName));
        if (c)
            core::kirimPerintah(c, core::perintahBuatTabel(c->engine()));
    } else {
        s.databaseName = s.programFolder + QStringLiteral("/DataSiswa.mdb");
        c = bench::makeEmbeddedRegister(s.databaseName, kKunci);
        const QString before = platform::ProgramFolder::path();
        platform::ProgramFolder::setOverride(s.programFolder);
        core::LokasiDatabase() = s.databaseName;
        core::SimpanLokasiDatabase();
        platform::ProgramFolder::setOverride(before);
    }
    if (c && withAccount)
        c->execute(QStringLiteral("INSERT INTO MASTERUSER (Nama, Password, Siswa, Pengaturan) VALUES ('Admin', '', "
                                  "'True', 'True')"));
    // This process's own settings again.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(g_dir->filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(g_dir->filePath(QStringLiteral("data"))));
    return s;
}

// The program's own start, as main() runs it, until its first window is on screen.
int startOurs(const QString& programFolder, char** argv, int argc)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    platform::setUpApplication();
    platform::QtMessageBox messageBox;
    platform::MessageBox::setService(&messageBox);
    platform::ProgramFolder::setOverride(programFolder);
    shell::ui::Main();
    QCoreApplication::processEvents();
    // The window on screen: a login window hidden for the main window does not count.
    QWidget* shown = nullptr;
    for (QWidget* w : {static_cast<QWidget*>(shell::ui::FrmUtama::instance()),
                       static_cast<QWidget*>(shell::ui::frmLogin::instance())}) {
        if (!shown && w && w->isVisible())
            shown = w;
    }
    std::printf("%lld %s\n", nowNs(), shown ? qPrintable(shown->objectName()) : "none");
    std::fflush(stdout);
    platform::MessageBox::setService(nullptr);
    return 0;
}

// ---- the bare start ----

// What the design makes every start do with the database, done plainly on one
// thread: a connection opened afresh for the start, for each window load (the
// login window, and the main window when there is no account) and for each
// schema routine, and on each the reads the step needs. On the server the start
// also opens a server-level connection that makes sure the database exists, and
// runs the table script and its column pass before the login window opens.
class BareStart
{
public:
    virtual ~BareStart() = default;
    virtual void open() = 0;                       // a new connection; the one before is closed
    virtual QStringList read(const char* sql) = 0; // the first column of every row
    virtual void columns(const char* table) = 0;   // the columns of a register table

    // The schema routines: one listing of the tables, and the columns of each register table.
    void tables() { read(m_tables); }
    void columnPass()
    {
        for (const char* t : {"MASTERUSER", "MASTERSISWA", "MASTERCATATAN", "Pengaturan"})
            columns(t);
    }
    // The start's own connections (on the server with its table script), the
    // login window's load with its schema routines, and the main window's when
    // there is no account.
    QStringList loginAndMain()
    {
        begin();
        open();
        const QStringList names = read("SELECT Nama FROM MASTERUSER");
        if (names.isEmpty()) {
            open();
            read("SELECT Nama FROM MASTERUSER"); // the rights
            read("SELECT Nilai01 FROM Pengaturan WHERE Jenis = 'TitleBar'");
        }
        open();
        tables();
        open();
        columnPass();
        return names;
    }
    // The floor a user compares against: the register opened once, and read
    // for what the first window shows.
    QStringList once()
    {
        open();
        const QStringList names = read("SELECT Nama FROM MASTERUSER");
        if (names.isEmpty())
            read("SELECT Nilai01 FROM Pengaturan WHERE Jenis = 'TitleBar'");
        return names;
    }

protected:
    explicit BareStart(const char* tablesSql) : m_tables(tablesSql) {}
    virtual void begin() { open(); }

private:
    const char* m_tables;
};

class BareStartFile : public BareStart
{
public:
    explicit BareStartFile(const QString& path)
        : BareStart("SELECT name FROM sqlite_master WHERE type = 'table'"), m_path(QFile::encodeName(path))
    {
        // The key derived once from the file's salt, as every later connection uses it.
        QFile f(path);
        const QByteArray salt = f.open(QIODevice::ReadOnly) ? f.read(16) : QByteArray();
        QByteArray key(32, '\0');
        const QByteArray passphrase = kKunci.toUtf8();
        if (salt.size() != 16 || PKCS5_PBKDF2_HMAC_SHA1(passphrase.constData(), int(passphrase.size()),
                                                        reinterpret_cast<const unsigned char*>(salt.constData()), 16,
                                                        64000, 32, reinterpret_cast<unsigned char*>(key.data())) != 1)
            throw pasangan::Gagal("the bare start cannot derive the key");
        m_key = "x'" + key.toHex() + salt.toHex() + "'";
    }
    ~BareStartFile() override { sqlite3_close_v2(m_db); }
    void open() override
    {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        if (sqlite3_open_v2(m_path.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_key(m_db, m_key.constData(), int(m_key.size())) != SQLITE_OK)
            throw pasangan::Gagal("the bare start cannot open the file");
        sqlite3_exec(m_db, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
        read("SELECT count(*) FROM sqlite_master");
    }
    QStringList read(const char* sql) override
    {
        QStringList out;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) != SQLITE_OK)
            throw pasangan::Gagal(std::string("bare statement failed: ") + sqlite3_errmsg(m_db));
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE)
            throw pasangan::Gagal(std::string("bare statement failed: ") + sqlite3_errmsg(m_db));
        return out;
    }
    void columns(const char* table) override { read((std::string("PRAGMA table_info(") + table + ")").c_str()); }

private:
    QByteArray m_path;
    QByteArray m_key;
    sqlite3* m_db = nullptr;
};

class BareStartServer : public BareStart
{
public:
    explicit BareStartServer(const QString& database) : BareStart("SHOW TABLES"), m_database(database) {}
    ~BareStartServer() override
    {
        if (m_db)
            mysql_close(m_db);
    }
    void open() override
    {
        if (m_db)
            mysql_close(m_db);
        m_db = bare::connect(pasangan::alamatServerUji(m_database));
        if (!m_db)
            throw pasangan::Gagal("the bare start cannot reach the database");
    }
    QStringList read(const char* sql) override
    {
        QStringList out;
        bare::check(mysql_query(m_db, sql) == 0, m_db, "statement");
        MYSQL_RES* res = mysql_store_result(m_db);
        bare::check(res != nullptr, m_db, "read");
        while (MYSQL_ROW row = mysql_fetch_row(res))
            out << QString::fromUtf8(row[0]);
        mysql_free_result(res);
        return out;
    }
    void columns(const char* table) override
    {
        const std::string sql = std::string("SELECT * FROM ") + table + " LIMIT 0";
        bare::check(mysql_query(m_db, sql.c_str()) == 0, m_db, "statement");
        MYSQL_RES* res = mysql_store_result(m_db);
        bare::check(res != nullptr && mysql_num_fields(res) > 0, m_db, "columns");
        mysql_free_result(res);
    }

protected:
    void begin() override
    {
        MYSQL* server = bare::connect(pasangan::alamatServerUji());
        if (!server)
            throw pasangan::Gagal("the bare start cannot reach the server");
        const QByteArray create = "CREATE DATABASE IF NOT EXISTS " + m_database.toUtf8();
        const bool made = mysql_query(server, create.constData()) == 0;
        mysql_close(server);
        if (!made)
            throw pasangan::Gagal("the bare start cannot make the database");
        open();
        tables(); // the table script
        open();
        columnPass();
    }

private:
    QString m_database;
    MYSQL* m_db = nullptr;
};

// A bare Qt program: does the start's database work, or opens the register
// once, and shows one window.
int startBare(int engine, const QString& database, bool once, char** argv, int argc)
{
    QApplication app(argc, argv);
    QStringList names;
    try {
        std::unique_ptr<BareStart> start;
        if (engine == Server)
            start = std::make_unique<BareStartServer>(database);
        else
            start = std::make_unique<BareStartFile>(database);
        names = once ? start->once() : start->loginAndMain();
    } catch (const pasangan::Gagal& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // One window of the login window's kinds of controls, placed plainly, in the
    // login window's fonts on the theme's skin picture: the same window, made plainly.
    platform::installFontSubstitutes();
    QWidget window;
    window.resize(458, 179);
    QPalette skin = window.palette();
    skin.setBrush(QPalette::Window, QBrush(platform::skinPicture(1)));
    window.setPalette(skin);
    window.setAutoFillBackground(true);
    for (const auto& [text, y] : {std::pair{"User Name", 40}, std::pair{"Password", 72}}) {
        auto* label = new QLabel(QString::fromLatin1(text), &window);
        label->setFont(platform::designFont("MS Sans Serif", 9.75, true));
        label->setGeometry(32, y, 89, 25);
    }
    auto* name = new QComboBox(&window);
    name->setEditable(true);
    name->setFont(platform::designFont("MS Sans Serif", 12, true));
    name->addItems(names);
    name->setGeometry(128, 32, 185, 28);
    auto* password = new QLineEdit(&window);
    password->setEchoMode(QLineEdit::Password);
    password->setFont(platform::designFont("MS Sans Serif", 13.5));
    password->setGeometry(128, 72, 185, 27);
    for (const auto& [text, x] : {std::pair{"Login", 128}, std::pair{"Batal", 224}}) {
        auto* button = new QPushButton(QString::fromLatin1(text), &window);
        button->setFont(platform::designFont("MS Sans Serif", 9.75));
        button->setGeometry(x, 120, 81, 25);
    }
    // As large as the program's first window: without accounts that is the main
    // window, maximised, with its command buttons in their pictures and the home
    // page's title and clock in their fonts.
    if (names.isEmpty()) {
        int x = 8;
        for (const auto& [caption, picture] :
             {std::pair{"DATA SISWA", 33}, std::pair{"KATALOG SISWA", 34}, std::pair{"KALKULATOR", 18},
              std::pair{"PASSWORD", 19}, std::pair{"PENGATURAN", 25}}) {
            auto* button = new QToolButton(&window);
            button->setIcon(platform::mainImage(picture));
            button->setIconSize(QSize(32, 32));
            button->setText(QString::fromLatin1(caption));
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            button->setGeometry(x, 190, 96, 64);
            x += 100;
        }
        auto* title = new QLabel(QStringLiteral("TAMRIVO (QUENDAL-1A)"), &window);
        title->setFont(platform::designFont("Arial", 14.25, true));
        title->adjustSize();
        title->move(200, 300);
        auto* clock = new QLabel(QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy  hh:mm")), &window);
        clock->setFont(platform::designFont("MS Sans Serif", 13.5));
        clock->adjustSize();
        clock->move(600, 16);
        window.showMaximized();
    } else {
        window.show();
    }
    QCoreApplication::processEvents();
    std::printf("%lld bare\n", nowNs());
    std::fflush(stdout);
    return 0;
}

// One start in a child process: milliseconds from the start of the process to
// its first window, which must be the window named. A child that fails, prints
// nothing or shows another window (or none) fails the pair.
double timeStart(const QStringList& arguments, const StartSetup& s, const QString& expected)
{
    QProcess child;
    child.setProcessEnvironment(environmentFor(s));
    const long long t0 = nowNs();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        throw pasangan::Gagal("the start did not end within 60 s");
    }
    const QString errors = QString::fromUtf8(child.readAllStandardError()).trimmed().right(300);
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw pasangan::Gagal(
            QStringLiteral("the start ended with code %1: %2").arg(child.exitCode()).arg(errors).toStdString());
    const QStringList out = QString::fromUtf8(child.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
    bool ok = false;
    const long long shownAt = out.size() == 2 ? out.at(0).toLongLong(&ok) : 0;
    if (!ok)
        throw pasangan::Gagal("the start printed no time of a window. " + errors.toStdString());
    if (out.at(1) != expected)
        throw pasangan::Gagal(
            QStringLiteral("the start showed %1 instead of %2. %3")
                .arg(out.at(1) == QLatin1String("none") ? QStringLiteral("no window") : out.at(1), expected, errors)
                .toStdString());
    return double(shownAt - t0) / 1e6;
}

void BM_Mulai(benchmark::State& state)
{
    const int engine = int(state.range(0));
    const bool withAccount = state.range(1) != 0;
    const std::string name = withAccount ? "start to the login window" : "start to the main window (no accounts)";
    // The same starts of ours against a bare start that opens the register once.
    const std::string nameOnce = name + ", one opening";
    if (!g_register[engine].ready) {
        for (const std::string& n : {name, nameOnce})
            pasangan::tanpaRegister(state, n, engineName(engine), g_register[engine].sebab);
        return;
    }
    const StartSetup s = setupStart(engine, withAccount);
    const QStringList ours{QStringLiteral("--start-ours"), s.programFolder};
    const QString engineArg = QString::number(engine);
    const QStringList bare{QStringLiteral("--start-bare"), engineArg, s.databaseName, QStringLiteral("design")};
    const QStringList bareOnce{QStringLiteral("--start-bare"), engineArg, s.databaseName, QStringLiteral("once")};
    const QString window = withAccount ? QStringLiteral("frmLogin") : QStringLiteral("FrmUtama");
    try {
        // A first start stores the regional values; the ones measured are the starts after it.
        timeStart(ours, s, window);
        for (auto _ : state) {
            for (int i = 0; i < kStarts; ++i) {
                const double b = timeStart(bare, s, QStringLiteral("bare"));
                const double o = timeStart(ours, s, window);
                const double b1 = timeStart(bareOnce, s, QStringLiteral("bare"));
                pasangan::tambah(name, engineName(engine), 1.2, b, o);
                pasangan::tambah(nameOnce, engineName(engine), 1.3, b1, o);
            }
        }
    } catch (const pasangan::Gagal& e) {
        pasangan::gagal(state, name, engineName(engine), e.what());
        pasangan::gagal(nameOnce, engineName(engine), e.what());
    }
    if (engine == Server)
        bench::dropServerDatabase(QStringLiteral("NamaDatabase"));
}

void siapkan()
{
    g_dir = new QTemporaryDir;
    // This process's own settings and program folder, apart from the user's.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(g_dir->filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(g_dir->filePath(QStringLiteral("data"))));
    platform::ProgramFolder::setOverride(g_dir->filePath(QStringLiteral("program")));
    QDir().mkpath(g_dir->filePath(QStringLiteral("program")));
    platform::LocaleInfo::setCountryOverride(QStringLiteral("Indonesia"));
    shell::ui::IsiVariabelGlobal();

    Register& file = g_register[Embedded];
    file.name = QDir(g_dir->path()).filePath(QStringLiteral("windows.mdb"));
    std::fprintf(stderr, "Making a register of %d students on the embedded file...\n", kSiswa);
    {
        db::ConnectionPtr c = bench::makeEmbeddedRegister(file.name, kKunci);
        file.ready = c && bench::fillStudents(*c, 0, kSiswa);
    }
    if (file.ready)
        file.bare = std::make_unique<BareFile>(file.name);
    else
        file.sebab = "the register file could not be made";

    if (!pasangan::adaServerUji())
        return;
    Register& server = g_register[Server];
    server.name = bench::makeServerDatabase();
    if (server.name.isEmpty()) {
        server.sebab = "the test server refused a database";
        return;
    }
    std::fprintf(stderr, "Making a register of %d students on the test server...\n", kSiswa);
    {
        db::ConnectionPtr c = db::openServer(pasangan::alamatServerUji(server.name));
        if (!c || !bench::fillStudents(*c, 0, kSiswa)) {
            server.sebab = "the register could not be filled on the test server";
            return;
        }
    }
    auto bare = std::make_unique<BareServer>(server.name);
    if (!bare->isOpen()) {
        server.sebab = "no bare connection to the register on the test server";
        return;
    }
    server.bare = std::move(bare);
    server.ready = true;
}

void bereskan()
{
    tutupSemua();
    core::KoneksiDatabase() = db::notOpenConnection();
    core::KoneksiServer() = db::notOpenConnection();
    for (Register& r : g_register)
        r.bare.reset();
    bench::dropServerDatabase(g_register[Server].name);
    delete g_dir;
}

} // namespace

BENCHMARK(BM_Mulai)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Args({Embedded, 1})
    ->Args({Embedded, 0})
    ->Args({Server, 1})
    ->Args({Server, 0});
BENCHMARK(BM_BukaDaftarSiswa)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0)->Arg(Embedded)->Arg(Server);
BENCHMARK(BM_BukaDialogInput)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0)->Arg(Embedded)->Arg(Server);
BENCHMARK(BM_SimpanSiswa)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0)->Arg(Embedded)->Arg(Server);
BENCHMARK(BM_BukaPengaturan)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0)->Arg(Embedded)->Arg(Server);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::string(argv[1]) == "--start-ours")
        return startOurs(QString::fromLocal8Bit(argv[2]), argv, 1);
    if (argc == 5 && std::string(argv[1]) == "--start-bare")
        return startBare(std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]), std::string(argv[4]) == "once", argv, 1);

    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    platform::setUpApplication();
    benchmark::Initialize(&argc, argv);
    siapkan();
    benchmark::RunSpecifiedBenchmarks();
    const int code = pasangan::cetak();
    bereskan();
    benchmark::Shutdown();
    return code;
}
