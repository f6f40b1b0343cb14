/*
 * Gives the executable's folder, or a test's non-empty override. filePath joins a name onto it, so
 * an absolute name comes back unchanged.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {

namespace {
QString g_override;
}

QString ProgramFolder::path()
{
    if (!g_override.isEmpty())
        return g_override;
    return QCoreApplication::applicationDirPath();
}

QString ProgramFolder::filePath(const QString& fileName)
{
    return QDir(path()).filePath(fileName);
}

void ProgramFolder::setOverride(const QString& folder)
{
    g_override = folder;
}

} // namespace platform
