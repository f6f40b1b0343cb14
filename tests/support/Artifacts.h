#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

namespace testing {

// Keeps a picture of a window in test-artifacts/ of the build folder, so a
// reviewer can look at every window the tests open. Returns the file written,
// or an empty text when it could not be written.
inline QString saveWindowPicture(QWidget* window, const QString& name)
{
    QString folder = qEnvironmentVariable("REGISTER_ARTIFACT_DIR");
    if (folder.isEmpty())
        folder = QDir::current().absoluteFilePath(QStringLiteral("test-artifacts"));
    if (!QDir().mkpath(folder))
        return QString();
    const QString file = QDir(folder).absoluteFilePath(name + QStringLiteral(".png"));
    return window->grab().save(file, "PNG") ? file : QString();
}

} // namespace testing
