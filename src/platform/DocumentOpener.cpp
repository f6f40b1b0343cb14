#include "platform/DocumentOpener.h"

#include <QDebug>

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
    return service()->open(path);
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
