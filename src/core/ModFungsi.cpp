/*
 * Formats a date and time as an Indonesian day name followed by day-month-year and hour-minute. It
 * also checks at start-up whether dates written with English month names can be read. The check
 * uses dates::parseDate unless the caller passes its own reader. On the first month that fails, it
 * shows one message and opens the control panel.
 */
#include "core/ModFungsi.h"

#include "core/FormatTanggal.h"
#include "core/PerlihatkanControlPanel.h"
#include "platform/MessageBox.h"

#include <QLocale>

namespace core {

namespace {

QString namaHariIndonesia(const QString& namaHari)
{
    static const QLatin1String kHari[][2] = {
        {QLatin1String("Sunday"), QLatin1String("Minggu")},  {QLatin1String("Monday"), QLatin1String("Senin")},
        {QLatin1String("Tuesday"), QLatin1String("Selasa")}, {QLatin1String("Wednesday"), QLatin1String("Rabu")},
        {QLatin1String("Thursday"), QLatin1String("Kamis")}, {QLatin1String("Friday"), QLatin1String("Jumat")},
        {QLatin1String("Saturday"), QLatin1String("Sabtu")},
    };
    for (const auto& baris : kHari) {
        // Matches the exact English name; any other text, such as a name in another language,
        // comes back unchanged.
        if (namaHari == baris[0])
            return baris[1];
    }
    return namaHari;
}

} // namespace

QString FormatHariTanggalJam(const QDateTime& waktu)
{
    // Fixed US English formats, whatever the system locale says.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // The day name is taken in US English so it always matches the table's English keys.
    const QString hari = namaHariIndonesia(us.toString(waktu, QStringLiteral("dddd")));
    const QString tanggal = us.toString(waktu, QStringLiteral("dd-MM-yyyy"));
    const QString jam = us.toString(waktu, QStringLiteral("HH:mm"));
    // Two spaces separate the parts: the Indonesian day, then dd-MM-yyyy, then 24-hour HH:mm.
    return hari + QLatin1String("  ") + tanggal + QLatin1String("  ") + jam;
}

void CekRegionalSetting(const std::function<bool(const QString&)>& canRead)
{
    static const char* const kBulan[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    const std::function<bool(const QString&)> bisaDibaca =
        canRead ? canRead : [](const QString& teks) { return dates::parseDate(teks).isValid(); };
    for (const char* bulan : kBulan) {
        if (!bisaDibaca(QLatin1String("01 ") + QLatin1String(bulan) + QLatin1String(" 2010"))) {
            platform::MessageBox::show(
                QStringLiteral(
                    "Regional Setting Windows Anda terdeteksi bukan default bawaan Windows - English (United "
                    "States). Demi kelancaran, ubahlah settingan Regional Setting ke English (United States)"),
                QStringLiteral("Pengaturan Regional Setting"), platform::MessageBox::Information,
                platform::MessageBox::Ok);
            TampilkanControlPanel(16);
            // Returns after the first failure, so the message is shown at most once per call.
            return;
        }
    }
}

} // namespace core
