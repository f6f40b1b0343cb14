#include "platform/ui/DesktopDocumentOpener.h"

#include "platform/Launcher.h"

#include <QProcess>

namespace platform {

DesktopDocumentOpener::DesktopDocumentOpener(const QString& opener) : m_opener(opener) {}

DesktopDocumentOpener::~DesktopDocumentOpener()
{
    // Only the opener is stopped: an application it started is a process of its own.
    const auto processes = findChildren<QProcess*>(Qt::FindDirectChildrenOnly);
    for (QProcess* process : processes) {
        process->disconnect(this);
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished();
        }
    }
}

QString DesktopDocumentOpener::defaultOpener()
{
    return Launcher::findSystemProgram(QStringLiteral("xdg-open"));
}

bool DesktopDocumentOpener::open(const QString& path)
{
    if (m_opener.isEmpty())
        return false;
    auto* process = new QProcess(this);
    process->setProgram(m_opener);
    process->setArguments({path});
    // The application the opener starts may outlive this program: it must not
    // write into a pipe that closes when this program ends.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    // The opener may wait for the application it started to end: its exit is
    // taken when it comes, and the windows stay usable meanwhile.
    connect(process, &QProcess::finished, this, [this, process, path](int code, QProcess::ExitStatus status) {
        finish(process, path, status == QProcess::NormalExit && code == 0);
    });
    connect(process, &QProcess::errorOccurred, this, [this, process, path](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(process, path, false);
    });
    process->start();
    return true;
}

void DesktopDocumentOpener::finish(QProcess* process, const QString& path, bool opened)
{
    process->disconnect(this);
    process->deleteLater();
    if (!opened)
        DocumentOpener::notOpened(path);
    emit openerFinished(path, opened);
}

} // namespace platform
