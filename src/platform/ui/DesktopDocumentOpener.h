#pragma once

#include "platform/DocumentOpener.h"

#include <QObject>
#include <QString>

class QProcess;

namespace platform {

// Opens a document with the desktop's default application for its type, through
// the desktop's opener (xdg-open). The opener's exit is awaited without blocking;
// when it reports failure, crashes or cannot start, the user is told where the
// file is.
class DesktopDocumentOpener : public QObject, public DocumentOpener::Service
{
    Q_OBJECT

public:
    // opener: an absolute path; by default xdg-open from the system's program folders.
    explicit DesktopDocumentOpener(const QString& opener = defaultOpener());
    // Openers still running are stopped without a word; what they started keeps running.
    ~DesktopDocumentOpener() override;

    bool open(const QString& path) override;

    static QString defaultOpener();

signals:
    // The opener for path has ended; opened is false when the user was told where the file is.
    void openerFinished(const QString& path, bool opened);

private:
    void finish(QProcess* process, const QString& path, bool opened);

    QString m_opener;
};

} // namespace platform
