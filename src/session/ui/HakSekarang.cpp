#include "session/ui/HakSekarang.h"

#include "core/Koneksi.h"
#include "core/Pesan.h"
#include "session/HakAkses.h"
#include "session/Sesi.h"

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

} // namespace

HakSekarang::HakSekarang(const QStringList& kolom) : m_kolom(hakJendela())
{
    for (const QString& k : kolom) {
        if (!m_kolom.contains(k, Qt::CaseInsensitive))
            m_kolom << k;
    }
    HakTerbaca hasil = bacaHak(*core::KoneksiDatabase(), NamaUser(), m_kolom);
    m_diberikan = std::move(hasil.diberikan);
    m_galat = hasil.error;
    if (terbaca())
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

bool periksaHak(const QString& kolom)
{
    return HakSekarang({kolom}).bolehkan(kolom);
}

} // namespace session::ui
