#pragma once

#include <QImage>

namespace platform {

// Pictures put on the clipboard. Tests install a recorder.
class Clipboard
{
public:
    class Service
    {
    public:
        virtual ~Service() = default;
        // Empties the clipboard and puts the picture on it; false when that failed.
        virtual bool setImage(const QImage& image) = 0;
    };

    static bool setImage(const QImage& image);
    // nullptr restores the desktop's clipboard.
    static void setService(Service* service);
    static Service* service();
};

} // namespace platform
