/*
 * Forces the user's regional settings to English (United States) values unless the locale's
 * English country name is already United States. PaksaRegionalInggris either sends each value
 * through a supplied writer or hands the whole list to RegionalValues in one batch. TulisRegistry
 * and AmbilLocaleInfo map the numeric root and locale-type codes onto platform calls.
 */
#include "core/SetEnglishForce.h"

#include "platform/LocaleInfo.h"
#include "platform/RegionalValues.h"

namespace core {

bool TulisRegistry(quint32 root, const QString& subkey, const QString& name, const QString& data)
{
    if (root != kHkeyCurrentUser)
        return false;
    return platform::RegionalValues::write(QStringLiteral("HKEY_CURRENT_USER"), subkey, name, data);
}

QString AmbilLocaleInfo(quint32 lcType)
{
    if (lcType == kLocaleSEngCountry)
        return platform::LocaleInfo::englishCountryName();
    return QString();
}

bool PaksaRegionalInggris(const RegistryWriter& write)
{
    // The comparison is exact and case-sensitive; any other text for the country name, including
    // an empty one, goes on to write the values.
    if (AmbilLocaleInfo(kLocaleSEngCountry) == QLatin1String("United States"))
        return true;

    // Name and value pairs for the International subkey, written in this order; the Nation value
    // goes separately under the Geo subkey.
    static const char* const kInternational[][2] = {
        {"iCountry", "1"},
        {"iCurrDigits", "2"},
        {"iCurrency", "0"},
        {"iDate", "0"},
        {"iDigits", "2"},
        {"iLZero", "1"},
        {"iMeasure", "1"},
        {"iNegCurr", "0"},
        {"iTime", "0"},
        {"iTLZero", "0"},
        {"Locale", "00000409"},
        {"s1159", "AM"},
        {"s2359", "PM"},
        {"sCountry", "United States"},
        {"sCurrency", "$"},
        {"sDate", "/"},
        {"sDecimal", "."},
        {"sLanguage", "ENU"},
        {"sList", ","},
        {"sLongDate", "dddd, MMMM dd, yyyy"},
        {"sShortDate", "M/d/yyyy"},
        {"sThousand", ","},
        {"sTime", ":"},
        {"sTimeFormat", "h:mm:ss tt"},
        {"iTimePrefix", "0"},
        {"sMonDecimalSep", "."},
        {"sMonThousandSep", ","},
        {"iNegNumber", "1"},
        {"sNativeDigits", "0123456789"},
        {"NumShape", "1"},
        {"iCalendarType", "1"},
        {"iFirstDayOfWeek", "6"},
        {"iFirstWeekOfYear", "0"},
        {"sGrouping", "3;0"},
        {"sMonGrouping", "3;0"},
        {"sPositiveSign", ""},
        {"sNegativeSign", "-"},
    };
    const QString international = QStringLiteral("Control Panel\\International");
    const QString geo = QStringLiteral("Control Panel\\International\\Geo");
    // The writer returns nothing, so this branch returns true whatever was stored.
    if (write) {
        for (const auto& nilai : kInternational)
            write(kHkeyCurrentUser, international, QLatin1String(nilai[0]), QLatin1String(nilai[1]));
        write(kHkeyCurrentUser, geo, QStringLiteral("Nation"), QStringLiteral("244"));
        return true;
    }
    // Every window load runs this: the values go to the store in one write, and not at all once they are there.
    const QString root = QStringLiteral("HKEY_CURRENT_USER");
    std::vector<platform::RegionalValues::Value> semua;
    for (const auto& nilai : kInternational)
        semua.push_back({root, international, QLatin1String(nilai[0]), QLatin1String(nilai[1])});
    semua.push_back({root, geo, QStringLiteral("Nation"), QStringLiteral("244")});
    // One call carries all 38 values: the 37 from the table, then Nation.
    return platform::RegionalValues::write(semua);
}

} // namespace core
