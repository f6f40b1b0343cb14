#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Starts other programs: detached, never through a shell, by absolute path.
class Launcher
{
public:
    enum class Show { Normal, Minimized };

    class Service
    {
    public:
        virtual ~Service() = default;
        // program is an absolute path here.
        virtual bool startDetached(const QString& program, const QStringList& arguments, Show show) = 0;
    };

    // A bare file name is looked for in the program's folder only; a relative
    // path with folders in it is refused. False when nothing was started.
    static bool start(const QString& program, const QStringList& arguments = {}, Show show = Show::Normal);
    // The calculator setting: an absolute path, or a name found in the system's program folders.
    static bool startCalculator();
    // A configured command line (program and arguments, split without a shell).
    static bool startCommandLine(const QString& commandLine, Show show = Show::Normal);

    // The absolute path start() would use, or empty when there is none.
    static QString resolve(const QString& program);
    // A program of the system (a bare name) found in the system's program folders, or empty.
    static QString findSystemProgram(const QString& name);

    static void setService(Service* service); // nullptr restores the real one
    static Service* service();
};

} // namespace platform
