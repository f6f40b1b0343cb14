#include "backoffice/Wallpaper.h"

#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QImage>

namespace backoffice {

bool gantiWallpaper(const QString& chosen)
{
    QFile file(chosen);
    if (chosen.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    // Checked and written from the same bytes: the home page loads what was checked.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || QImage::fromData(bytes).isNull())
        return false;
    return platform::writeFileAtomically(platform::ProgramFolder::filePath(QStringLiteral("wallpaper.jpg")), bytes);
}

} // namespace backoffice
