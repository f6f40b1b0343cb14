#include "session/ui/HakSekarang.h"

#include "core/Koneksi.h"
#include "core/Pesan.h"
#include "session/HakAkses.h"
#include "session/Sesi.h"
#include "session/ui/Halaman.h"

namespace session::ui {

HakSekarang::HakSekarang(const QStringList& kolom)
{
    // The ribbon's rights are read with the others, in the same statement.
    for (const TombolRibbon& t : tombolRibbonUtama())
        m_kolom << t.hak;
    for (const QString& k : kolom) {
        if (!m_kolom.contains(k, Qt::CaseInsensitive))
            m_kolom << k;
    }
    m_diberikan = hakUser(*core::KoneksiDatabase(), NamaUser(), m_kolom);
    if (JendelaUtama* utama = JendelaUtama::instance())
        utama->sembunyikanTombolTanpaHak(*this);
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
    if (punya(kolom))
        return true;
    core::tampilkanTanpaHak();
    return false;
}

bool periksaHak(const QString& kolom)
{
    return HakSekarang({kolom}).bolehkan(kolom);
}

} // namespace session::ui
