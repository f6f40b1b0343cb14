#include "shell/ui/FrmUtama.h"

#include "backoffice/ui/FrmBackOffice.h"
#include "backoffice/ui/FrmKatalog.h"
#include "catalogue/ui/CcKatalogSiswa.h"
#include "core/Koneksi.h"
#include "core/Konstanta.h"
#include "core/Pesan.h"
#include "core/SetEnglishForce.h"
#include "import/ui/FfImport1.h"
#include "labels/ui/FrmBarcode.h"
#include "labels/ui/FrmBarcode2.h"
#include "labels/ui/FrmKodeOtomatis.h"
#include "platform/Launcher.h"
#include "platform/ui/OwnedDialog.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/Twips.h"
#include "session/AaaaTheme.h"
#include "session/Sesi.h"
#include "session/ui/FrmPassword.h"
#include "session/ui/HakSekarang.h"
#include "settings/ui/FrmPengaturan.h"
#include "settings/ui/FrmPengaturanPoin.h"
#include "shell/ui/DialogLokasi.h"
#include "shell/ui/frmLogin.h"
#include "shell/ui/FrmLokasiDatabase.h"
#include "shell/ui/FrmMuka.h"
#include "shell/ui/FrmUKeluar.h"
#include "students/ui/AaSiswa.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace shell::ui {

FrmUtama::FrmUtama(QWidget* parent) : JendelaUtama(parent)
{
    setObjectName(QStringLiteral("FrmUtama"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("-"));
    setPalette(QPalette(Qt::white));
    setAutoFillBackground(true);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_ribbon = new platform::Ribbon(central);
    m_ribbon->setObjectName(QStringLiteral("ACPRibbon1"));
    m_ribbon->setFixedHeight(platform::tw(1455));
    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("MDIArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A page shown at its design size stays so when it comes in front of a maximised one.
    m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    layout->addWidget(m_ribbon);
    layout->addWidget(m_mdi, 1);
    setCentralWidget(central);
    resize(1024, 700);

    connect(m_ribbon, &platform::Ribbon::ButtonClick, this, &FrmUtama::ButtonClick);
    connect(&session::ui::PengamatHak::instance(), &session::ui::PengamatHak::dibaca, this,
            [this](const session::ui::HakSekarang& hak) {
                aturTombol([&hak](const QString& kolom) { return hak.punya(kolom); });
            });
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* sub) {
        if (sub)
            if (auto* page = qobject_cast<Halaman*>(sub->widget()))
                page->aktif();
        // A right given back on another workstation shows when its page comes to the front.
        session::ui::PengamatHak::instance().mintaBaca();
    });
    // ... and when the user comes back to the program, or to one of its windows:
    // a session left with nothing to click is never left to wait for a click.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [](QWindow* jendela) {
        if (jendela)
            session::ui::PengamatHak::instance().mintaBaca();
    });
}

FrmUtama::~FrmUtama()
{
    if (instance() == this)
        daftarkan(nullptr);
}

FrmUtama* FrmUtama::instance()
{
    return qobject_cast<FrmUtama*>(JendelaUtama::instance());
}

FrmUtama* FrmUtama::tampilkan()
{
    FrmUtama* utama = instance();
    if (!utama) {
        utama = new FrmUtama;
        daftarkan(utama);
        utama->muat();
    }
    utama->showMaximized();
    utama->raise();
    utama->activateWindow();
    return utama;
}

void FrmUtama::muat()
{
    core::Konstanta& k = core::konstanta();
    m_ribbon->setVisible(k.NamaPenjual.toLower() == QLatin1String("korvanta"));
    session::CegahTutupUtama() = 1;
    core::BukaKoneksi();
    if (!core::PaksaRegionalInggris())
        core::tampilkanPengaturanGagalDisimpan();

    k.NomorTema = qint16(session::aaaaTheme().ribbonTheme());
    m_ribbon->setTheme(k.NomorTema);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, m_ribbon->BackColor());
    setPalette(pal);
    m_mdi->setBackground(m_ribbon->BackColor());

    m_ribbon->setImageList(platform::mainImageList());
    m_ribbon->setButtonCenter(false);
    m_ribbon->AddTab(QStringLiteral("1"), QStringLiteral("TRANSAKSI"));
    m_ribbon->AddTab(QStringLiteral("2"), QStringLiteral("    >>    "));
    m_ribbon->AddCat(QStringLiteral("1"), QStringLiteral("1"), QString(), false);
    m_ribbon->AddCat(QStringLiteral("2"), QStringLiteral("2"), QString(), false);
    // A read that gives the rights lays the buttons out; one that fails hides none of them,
    // and each button reads the rights again when clicked.
    if (!session::ui::HakSekarang().terbaca())
        aturTombol([](const QString&) { return true; });
    m_ribbon->Refresh();

    if (frmLogin* login = frmLogin::instance())
        login->hide();
    tampilkanBeranda();
}

void FrmUtama::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // An activation still on its way once the session has closed this window is
    // not this window's: the login window opened for the next session stays.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible() && instance() == this) {
        if (frmLogin* login = frmLogin::instance())
            login->close();
        MenampilkanTitleBar();
    }
}

void FrmUtama::MenampilkanTitleBar()
{
    // Read at every activation: a register another workstation holds leaves the
    // caption as it is rather than hold the window.
    const db::ConnectionPtr koneksi = core::KoneksiDatabase();
    const db::WithoutWaiting tanpaMenunggu(*koneksi);
    setWindowTitle(session::terapkanTitleBar(*koneksi, windowTitle(), core::konstanta().JudulSoftware));
}

void FrmUtama::akhiriSesi(const QString& namaLogin)
{
    // This window goes with the others; it is deleted once the caller has returned.
    tutupJendelaSesi(nullptr);
    session::NamaUser().clear();
    frmLogin::tampilkanBaru(nullptr, namaLogin);
}

void FrmUtama::aturTombol(const std::function<bool(const QString&)>& ada)
{
    const std::vector<session::TombolRibbon> ingin = session::tombolDenganHak(ada);
    QStringList idIngin;
    for (const session::TombolRibbon& t : ingin)
        idIngin << t.id;
    if (m_ribbon->buttonIds() == idIngin)
        return;
    // Laid again from the start, so that a button given back takes its own place.
    for (const session::TombolRibbon& t : session::tombolRibbonUtama())
        m_ribbon->RemoveButton(t.id);
    for (const session::TombolRibbon& t : ingin)
        m_ribbon->AddButton(t.id, t.kategori, t.caption, t.gambar);
    m_ribbon->Refresh();
}

void FrmUtama::ButtonClick(const QString& id, const QString&)
{
    // A button stands for a right that may have been taken away since the login.
    for (const session::TombolRibbon& t : session::tombolRibbonUtama()) {
        if (id == t.id && !session::ui::periksaHak(t.hak))
            return;
    }
    // Ids are compared exactly; the ids of windows this program does not have do nothing.
    if (id == QLatin1String("kalkulator")) {
        platform::Launcher::startCalculator();
        return;
    }
    static const std::pair<const char*, const char*> jendelaTombol[] = {
        {"siswa", "AaSiswa"},
        {"katalogsiswa", "CcKatalogSiswa"},
        {"password", "FrmPassword"},
        {"pengaturan", "FrmPengaturan"},
        // No ribbon button carries these three ids.
        {"pengaturanpoin", "FrmPengaturanPoin"},
        {"backoffice", "FrmBackOffice"},
        {"katalog", "FrmKatalog"},
    };
    for (const auto& [tombol, jendela] : jendelaTombol) {
        if (id == QLatin1String(tombol)) {
            buka(QLatin1String(jendela));
            return;
        }
    }
}

void FrmUtama::Siswa()
{
    buka(QStringLiteral("AaSiswa"));
}

void FrmUtama::KatalogSiswa()
{
    // A window of its own beside the main window, not a page; a second click brings it forward.
    buka(QStringLiteral("CcKatalogSiswa"));
}

Halaman* FrmUtama::halaman(const QString& nama) const
{
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        if (sub->widget() && sub->widget()->objectName() == nama)
            return qobject_cast<Halaman*>(sub->widget());
    }
    return nullptr;
}

Halaman* FrmUtama::tampilkanHalaman(const QString& nama, const std::function<Halaman*()>& buat)
{
    Halaman* page = halaman(nama);
    QMdiSubWindow* sub = nullptr;
    if (page) {
        sub = qobject_cast<QMdiSubWindow*>(page->parentWidget());
    } else {
        page = buat();
        if (!page)
            return nullptr;
        page->setObjectName(nama);
        const QSize rancangan = page->size();
        sub = m_mdi->addSubWindow(page, Qt::FramelessWindowHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        if (!page->dimaksimalkan()) {
            // At its design size, in the work area's top left corner.
            sub->setGeometry(QRect(QPoint(0, 0), rancangan.grownBy(sub->contentsMargins())));
        }
        page->muat();
    }
    if (sub) {
        if (page->dimaksimalkan())
            sub->showMaximized();
        else
            sub->showNormal();
        m_mdi->setActiveSubWindow(sub);
    }
    return page;
}

QWidget* FrmUtama::buka(const QString& nama, const QString& argumen, QWidget* pemilik)
{
    // The pages, then the windows of their own.
    const std::pair<const char*, std::function<Halaman*()>> halamanDikenal[] = {
        {"AaSiswa", [] { return new students::ui::AaSiswa; }},
        {"FfImport1", [] { return new importer::ui::FfImport1; }},
        {"FrmBackOffice", [] { return new backoffice::ui::FrmBackOffice; }},
        {"FrmBarcode", [] { return new labels::ui::FrmBarcode; }},
        {"FrmKodeOtomatis", [] { return new labels::ui::FrmKodeOtomatis; }},
        {"FrmPassword", [] { return new session::ui::FrmPassword; }},
        {"FrmPengaturan", [] { return new settings::ui::FrmPengaturan; }},
        {"FrmPengaturanPoin", [] { return new settings::ui::FrmPengaturanPoin; }},
    };
    for (const auto& [namaHalaman, buat] : halamanDikenal) {
        if (nama == QLatin1String(namaHalaman))
            return tampilkanHalaman(nama, buat);
    }
    if (nama == QLatin1String("FrmBarcode2"))
        return labels::ui::FrmBarcode2::tampilkan(this, argumen);
    if (nama == QLatin1String("CcKatalogSiswa"))
        return catalogue::ui::CcKatalogSiswa::tampilkan();
    if (nama == QLatin1String("FrmKatalog"))
        return backoffice::ui::FrmKatalog::tampilkan();
    if (nama == QLatin1String("FrmLokasiDatabase"))
        return FrmLokasiDatabase::tampilkan(pemilik);
    if (nama == QLatin1String("DialogLokasi"))
        return tampilkanDialogLokasi();
    qWarning("The main window knows no window named %s", qPrintable(nama));
    return nullptr;
}

void FrmUtama::tampilkanBeranda()
{
    tampilkanHalaman<FrmMuka>();
}

void FrmUtama::segarkanBeranda()
{
    if (auto* muka = qobject_cast<FrmMuka*>(halaman(QStringLiteral("FrmMuka"))))
        muka->AturBackground();
}

void FrmUtama::tutupHalaman(Halaman* page)
{
    if (page)
        if (auto* sub = qobject_cast<QMdiSubWindow*>(page->parentWidget()))
            sub->close();
}

void FrmUtama::closeEvent(QCloseEvent* event)
{
    // The pages close first, then the main window's own close handling.
    m_mdi->closeAllSubWindows();
    if (session::CegahTutupUtama() == 1) {
        event->ignore();
        platform::showOwned(new FrmUKeluar, this);
        return;
    }
    event->accept();
    if (instance() == this)
        daftarkan(nullptr);
}

} // namespace shell::ui
