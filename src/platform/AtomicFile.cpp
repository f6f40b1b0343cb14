#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>

namespace platform {

namespace {

std::function<void(const QString&)> g_beforeLastLook;

} // namespace

bool mayReplace(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        return S_ISREG(st.st_mode);
    return errno == ENOENT;
}

void setBeforeLastLook(std::function<void(const QString& path)> call)
{
    g_beforeLastLook = std::move(call);
}

void beforeLastLook(const QString& path)
{
    if (g_beforeLastLook)
        g_beforeLastLook(path);
}

QString replacedPath(const QString& path)
{
    // As QSaveFile finds the file it replaces.
    QFileInfo at(path);
    if (!at.isSymLink())
        return path;
    for (int depth = 0; depth < 128 && at.isSymLink(); ++depth)
        at.setFile(at.symLinkTarget());
    return at.isSymLink() ? path : at.filePath();
}

bool writeFileAtomically(const QString& path, const QByteArray& content)
{
    if (!mayReplace(path))
        return false;
    QSaveFile file(path);
    // Unbuffered, so a short write (a full disk, a size limit) shows in the count
    // written; through the buffer it would be lost and the commit would succeed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    qint64 done = 0;
    while (done < content.size()) {
        const qint64 n = file.write(content.constData() + done, content.size() - done);
        if (n <= 0) {
            file.cancelWriting();
            return false;
        }
        done += n;
    }
    // Looked at again just before the rename: what stands there may have changed meanwhile.
    beforeLastLook(path);
    if (!mayReplace(path)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace platform
