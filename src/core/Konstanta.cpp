#include "core/Konstanta.h"

#include "platform/SettingsStore.h"

namespace core {

Konstanta& konstanta()
{
    static Konstanta k;
    return k;
}

void isiKonstanta()
{
    Konstanta& k = konstanta();
    k.NamaAplikasi = QStringLiteral("QUENDAL-1A");
    k.KodeSoftware = QStringLiteral("QUENDAL-1A");
    k.JudulSoftware = QStringLiteral("TAMRIVO (QUENDAL-1A)");
    k.VersiSoftware = QStringLiteral("  Versi 25 Januari 2014");
    platform::SettingsStore::setApplicationName(k.NamaAplikasi);
    // A store left readable by others (an earlier version made it so) is closed at every start.
    platform::SettingsStore::makeFilePrivate();
    k.JenisDatabase = platform::SettingsStore::value(platform::settings::jenisDatabase());
    k.NamaPenjual = QStringLiteral("korvanta");
}

bool pakaiServer()
{
    return konstanta().JenisDatabase.toLower() == QLatin1String("mysql");
}

} // namespace core
