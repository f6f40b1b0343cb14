#pragma once

#include <QString>

namespace platform {

// Ending the program at once (no window's close handling runs) and starting a
// new instance of it.
class AppControl
{
public:
    class Service
    {
    public:
        virtual ~Service() = default;
        virtual void exitNow(int code) = 0;
        virtual bool startNewInstance() = 0;
    };

    static void exitNow(int code = 0) { service()->exitNow(code); }
    static bool startNewInstance() { return service()->startNewInstance(); }

    static void setService(Service* service); // nullptr restores the real one
    static Service* service();
};

} // namespace platform
