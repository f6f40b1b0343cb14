#include "platform/AppControl.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace platform {

namespace {

class RealAppControl : public AppControl::Service
{
public:
    void exitNow(int code) override
    {
        // exit() leaves the event loop without sending close events; quit() would ask every window first.
        QCoreApplication::exit(code);
    }

    bool startNewInstance() override
    {
        const QString self = QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath();
        return QProcess::startDetached(self, {});
    }
};

RealAppControl g_real;
AppControl::Service* g_service = nullptr;

} // namespace

void AppControl::setService(Service* s)
{
    g_service = s;
}

AppControl::Service* AppControl::service()
{
    return g_service ? g_service : &g_real;
}

} // namespace platform
