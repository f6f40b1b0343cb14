/*
 * Pictures reach the clipboard through whichever service is installed; with none set, the desktop
 * one is used.
 */
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform {

namespace {

class DesktopClipboard : public Clipboard::Service
{
public:
    bool setImage(const QImage& image) override
    {
        // Without a running GUI application there is no clipboard to reach, and a null picture is
        // refused rather than only emptying the clipboard.
        if (!qGuiApp || image.isNull())
            return false;
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setImage(image);
        return true;
    }
};

DesktopClipboard g_desktop;
Clipboard::Service* g_service = nullptr;

} // namespace

bool Clipboard::setImage(const QImage& image)
{
    return (g_service ? g_service : &g_desktop)->setImage(image);
}

void Clipboard::setService(Service* service)
{
    g_service = service;
}

Clipboard::Service* Clipboard::service()
{
    return g_service ? g_service : &g_desktop;
}

} // namespace platform
