#pragma once

#include <QString>

namespace platform {

// The folder of the executable: database.ini, wallpaper.jpg and the backup
// programs live there. Tests point it at a temporary folder.
class ProgramFolder
{
public:
    static QString path();
    static QString filePath(const QString& fileName);
    static void setOverride(const QString& folder); // empty clears it
};

} // namespace platform
