#pragma once

#include <QString>

class QWidget;

namespace platform {

// The common open/save file dialog. Tests install a service with scripted answers.
class FileDialog
{
public:
    struct Request
    {
        QString title;
        QString folder;
        QString filter;      // "Caption (*.a *.b)"
        QString initialName; // what the dialog held before
        bool save = false;
    };

    class Service
    {
    public:
        virtual ~Service() = default;
        // The chosen full path, or a null string when the user cancelled.
        virtual QString choose(QWidget* parent, const Request& request) = 0;
    };

    static QString choose(QWidget* parent, const Request& request);
    static void setService(Service* service); // nullptr restores the real one
    static Service* service();
};

} // namespace platform
