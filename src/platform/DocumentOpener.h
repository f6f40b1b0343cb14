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
        // False when the document could not be handed over. A failure found later
        // (the desktop has no program for it, or that program fails) is passed
        // to DocumentOpener::notOpened().
        virtual bool open(const QString& path) = 0;
    };

    // False when the document could not be handed over; the user is then told
    // where the file is, as when the desktop reports later that it was not opened.
    static bool open(const QString& path);
    // Tells the user where the file that was not opened lies.
    static void notOpened(const QString& path);
    static QString notOpenedMessage(const QString& path);

    // nullptr restores the fallback, which only writes the path to the log.
    static void setService(Service* service);
    static Service* service();
};

} // namespace platform
