/*
 * Starts programs only by absolute path. start() resolves a bare name in the program's folder,
 * startCalculator() searches the system folders, and startCommandLine() splits its line without a
 * shell before calling start(). Every path ends in the installed service, or in the QProcess one
 * when none is set.
 */
#include "platform/Launcher.h"

#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace platform {

namespace {

class ProcessLauncher : public Launcher::Service
{
public:
    bool startDetached(const QString& program, const QStringList& arguments, Launcher::Show) override
    {
        // A desktop has no general "start minimised" request; the program opens as it likes.
        return QProcess::startDetached(program, arguments);
    }
};

ProcessLauncher g_real;
Launcher::Service* g_service = nullptr;

bool isExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

QString Launcher::resolve(const QString& program)
{
    if (program.isEmpty())
        return QString();
    const QFileInfo info(program);
    // An absolute path counts only when it is an executable regular file; a folder or a
    // non-executable file gives empty.
    if (info.isAbsolute())
        return isExecutableFile(program) ? QFileInfo(program).absoluteFilePath() : QString();
    // A relative path such as bin/tool is refused, so only bare names are looked for in the
    // program's folder.
    if (program.contains(QLatin1Char('/')))
        return QString();
    const QString inFolder = ProgramFolder::filePath(program);
    return isExecutableFile(inFolder) ? inFolder : QString();
}

QString Launcher::findSystemProgram(const QString& name)
{
    // Only these three folders are searched, in this order, never the user's PATH.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return QString();
    return QStandardPaths::findExecutable(
        name, {QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
}

bool Launcher::start(const QString& program, const QStringList& arguments, Show show)
{
    const QString path = resolve(program);
    if (path.isEmpty())
        return false;
    return service()->startDetached(path, arguments, show);
}

bool Launcher::startCalculator()
{
    const QString setting = SettingsStore::value(settings::calculator());
    if (setting.isEmpty())
        return false;
    QString path;
    // Unlike start(), a relative setting is never looked for in the program's folder; it must be a
    // system program.
    if (QFileInfo(setting).isAbsolute()) {
        path = isExecutableFile(setting) ? setting : QString();
    } else {
        path = findSystemProgram(setting);
    }
    if (path.isEmpty())
        return false;
    return service()->startDetached(path, {}, Show::Normal);
}

bool Launcher::startCommandLine(const QString& commandLine, Show show)
{
    // For example, calc -x 2 gives the program calc and the arguments -x and 2; calc is then
    // resolved as a bare name.
    QStringList parts = QProcess::splitCommand(commandLine);
    if (parts.isEmpty())
        return false;
    const QString program = parts.takeFirst();
    return start(program, parts, show);
}

void Launcher::setService(Service* s)
{
    g_service = s;
}

Launcher::Service* Launcher::service()
{
    return g_service ? g_service : &g_real;
}

} // namespace platform
