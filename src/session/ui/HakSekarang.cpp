#include "session/ui/HakSekarang.h"

#include "core/Koneksi.h"
#include "core/Pesan.h"
#include "platform/MessageBox.h"
#include "session/Akun.h"
#include "session/HakAkses.h"
#include "session/Sesi.h"
#include "session/ui/Halaman.h"

#include <QApplication>
#include <QTimer>

#include <optional>

namespace session::ui {

namespace {

// The rights the windows show their commands by: the ribbon's buttons, and the
// student list's add, edit and delete (the import follows the add).
QStringList hakJendela()
{
    QStringList kolom;
    for (const TombolRibbon& t : tombolRibbonUtama())
        kolom << t.hak;
    kolom << QStringLiteral("SiswaA") << QStringLiteral("SiswaB") << QStringLiteral("SiswaC");
    return kolom;
}

bool g_akhirDijadwalkan = false;

// Ends the session whose account is gone, after the action that found it has
// returned: nothing of the session is closed under a window's own handler, nor
// the connection it works on replaced. The account is looked for once more
// then, so a session that has ended meanwhile, or a first run that began since,
// is left alone.
void jadwalkanAkhirSesi()
{
    if (g_akhirDijadwalkan)
        return;
    g_akhirDijadwalkan = true;
    QTimer::singleShot(0, qApp, [] {
        g_akhirDijadwalkan = false;
        JendelaUtama* utama = JendelaUtama::instance();
        if (!utama)
            return;
        const db::ConnectionPtr koneksi = core::KoneksiDatabase();
        if (!bacaHak(*koneksi, NamaUser(), {}).akunHilang)
            return;
        platform::MessageBox::show(NamaUser().isEmpty() ? pesanAkunPertamaDariLuar() : pesanAkunHilang(), QString(),
                                   platform::MessageBox::Information, platform::MessageBox::Ok,
                                   platform::MessageBox::Ok);
        if (JendelaUtama* masih = JendelaUtama::instance())
            masih->akhiriSesi(QString());
    });
}

} // namespace

HakSekarang::HakSekarang(const QStringList& kolom, Cara cara) : m_kolom(hakJendela())
{
    for (const QString& k : kolom) {
        if (!m_kolom.contains(k, Qt::CaseInsensitive))
            m_kolom << k;
    }
    const db::ConnectionPtr koneksi = core::KoneksiDatabase();
    std::optional<db::WithoutWaiting> tanpaMenunggu;
    if (cara == Cara::Diam)
        tanpaMenunggu.emplace(*koneksi);
    HakTerbaca hasil = bacaHak(*koneksi, NamaUser(), m_kolom);
    tanpaMenunggu.reset();
    m_diberikan = std::move(hasil.diberikan);
    m_galat = hasil.error;
    if (!terbaca())
        return;
    // Nothing is granted to an account that is gone, and the windows say so until its session ends.
    if (hasil.akunHilang && JendelaUtama::instance()) {
        m_sesiBerakhir = true;
        jadwalkanAkhirSesi();
    }
    emit PengamatHak::instance().dibaca(*this);
}

bool HakSekarang::punya(const QString& kolom) const
{
    for (int i = 0; i < m_kolom.size(); ++i) {
        if (m_kolom.at(i).compare(kolom, Qt::CaseInsensitive) == 0)
            return m_diberikan[std::size_t(i)];
    }
    return false;
}

bool HakSekarang::bolehkan(const QString& kolom) const
{
    if (m_sesiBerakhir)
        return false;
    if (!terbaca()) {
        core::tampilkanGagalBaca(m_galat);
        return false;
    }
    if (punya(kolom))
        return true;
    core::tampilkanTanpaHak();
    return false;
}

PengamatHak& PengamatHak::instance()
{
    static PengamatHak pengamat;
    return pengamat;
}

void PengamatHak::mintaBaca()
{
    if (!m_baca) {
        m_baca = new QTimer(qApp);
        m_baca->setSingleShot(true);
        m_baca->setInterval(0);
        connect(m_baca, &QTimer::timeout, this, [] {
            if (!JendelaUtama::instance() || QApplication::activeModalWidget())
                return;
            HakSekarang({}, HakSekarang::Cara::Diam);
        });
    }
    m_baca->start();
}

bool periksaHak(const QString& kolom)
{
    return HakSekarang({kolom}).bolehkan(kolom);
}

} // namespace session::ui
