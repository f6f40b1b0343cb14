#include "platform/ui/DesktopDocumentOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

bool DesktopDocumentOpener::open(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace platform
