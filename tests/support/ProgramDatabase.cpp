/*
 * Makes one register database in a temporary folder and hands out copies of it; make() must
 * succeed before useCopyIn(), which copies the template, sets the locale override and points
 * LokasiDatabase at the copy.
 */
#include "support/ProgramDatabase.h"

#include "core/Koneksi.h"
#include "platform/LocaleInfo.h"
#include "platform/SettingsStore.h"
#include "support/Doubles.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>

namespace testing {

QString ProgramDatabase::key()
{
    return platform::SettingsStore::value(platform::settings::passwordDatabaseMdb());
}

bool ProgramDatabase::make()
{
    SandboxEnvironment env; // the default key
    return m_dir.isValid() && makeDatabase(m_dir.filePath(QStringLiteral("template.mdb")), key(), true) != nullptr;
}

QString ProgramDatabase::useCopyIn(const QString& folder, const QString& fileName)
{
    const QString path = QDir(folder).filePath(fileName);
    // QFile::copy fails if the file already exists; the empty result then leaves the locale and
    // the location as they were.
    if (!QFile::copy(m_dir.filePath(QStringLiteral("template.mdb")), path))
        return QString();
    platform::LocaleInfo::setCountryOverride(QStringLiteral("United States"));
    core::LokasiDatabase() = path;
    return path;
}

} // namespace testing
