#include "backoffice/Wallpaper.h"

#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/RegularFile.h"

#include <QImage>

namespace backoffice {

bool gantiWallpaper(const QString& chosen)
{
    // Checked and written from the same bytes: the home page loads what was checked.
    QByteArray bytes;
    if (platform::readRegularFile(chosen, platform::maxFileBytes(platform::FileKind::Picture), bytes) !=
            platform::FileCheck::Ok ||
        QImage::fromData(bytes).isNull())
        return false;
    return platform::writeFileAtomically(platform::ProgramFolder::filePath(QStringLiteral("wallpaper.jpg")), bytes);
}

} // namespace backoffice
