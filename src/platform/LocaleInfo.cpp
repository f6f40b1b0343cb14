/*
 * Reports the system locale's country in English, or empty when it names none; a non-null
 * override, even an empty one, wins.
 */
#include "platform/LocaleInfo.h"

#include <QLocale>

namespace platform {

namespace {
QString g_override;
}

QString LocaleInfo::englishCountryName()
{
    if (!g_override.isNull())
        return g_override;
    const QLocale system = QLocale::system();
    if (system.territory() == QLocale::AnyTerritory)
        return QString();
    return QLocale::territoryToString(system.territory());
}

void LocaleInfo::setCountryOverride(const QString& name)
{
    g_override = name;
}

} // namespace platform
