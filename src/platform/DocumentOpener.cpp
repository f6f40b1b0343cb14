#include "platform/DocumentOpener.h"

#include "platform/MessageBox.h"

#include <QDebug>
#include <QDir>

namespace platform {

namespace {

class LogOnlyOpener : public DocumentOpener::Service
{
public:
    bool open(const QString& path) override
    {
        qWarning().noquote() << "document not opened (no desktop service):" << path;
        return false;
    }
};

LogOnlyOpener g_fallback;
DocumentOpener::Service* g_service = nullptr;

} // namespace

bool DocumentOpener::open(const QString& path)
{
    if (service()->open(path))
        return true;
    notOpened(path);
    return false;
}

void DocumentOpener::notOpened(const QString& path)
{
    // A file the desktop cannot open lies under a name nobody chose in a hidden
    // folder: the user is told where it is.
    MessageBox::show(notOpenedMessage(path), QString(), MessageBox::Information, MessageBox::Ok);
}

QString DocumentOpener::notOpenedMessage(const QString& path)
{
    return QStringLiteral("Berkas tidak bisa dibuka di komputer ini. Berkas tersimpan di:\r\n") +
           QDir::toNativeSeparators(path);
}

void DocumentOpener::setService(Service* s)
{
    g_service = s;
}

DocumentOpener::Service* DocumentOpener::service()
{
    return g_service ? g_service : &g_fallback;
}

} // namespace platform
