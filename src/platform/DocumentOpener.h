#pragma once

#include <QString>

namespace platform {

// Hands a finished document to the user: the desktop opens it with its default
// application. The windows library installs the real service; tests install a recorder.
class DocumentOpener
{
public:
    class Service
    {
    public:
        virtual ~Service() = default;
        virtual bool open(const QString& path) = 0;
    };

    // False when nothing was opened; the user is then told where the file is.
    static bool open(const QString& path);
    static QString notOpenedMessage(const QString& path);

    // nullptr restores the fallback, which only writes the path to the log.
    static void setService(Service* service);
    static Service* service();
};

} // namespace platform
