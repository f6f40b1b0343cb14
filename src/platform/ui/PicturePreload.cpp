/*
 * preloadPicture starts reading a picture on its own thread, and takePreloadedPicture hands the
 * result out once; both work under one mutex. The file's time and size, recorded when the read
 * starts, decide whether the result still matches the file.
 */
#include "platform/ui/PicturePreload.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>

#include <future>
#include <mutex>

namespace platform {

namespace {

struct Preload
{
    QString path;
    QDateTime modified;
    qint64 size = -1;
    std::future<QImage> image;
};

std::mutex g_mutex;
Preload g_preload;

} // namespace

void preloadPicture(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return;
    std::lock_guard lock(g_mutex);
    // Waiting here, under the lock, keeps a second preload from replacing a future whose read is
    // still running.
    if (g_preload.image.valid())
        g_preload.image.wait(); // one at a time
    g_preload.path = path;
    g_preload.modified = info.lastModified();
    g_preload.size = info.size();
    g_preload.image = std::async(std::launch::async, [path] {
        QImageReader reader(path);
        return reader.read();
    });
}

QImage takePreloadedPicture(const QString& path)
{
    std::lock_guard lock(g_mutex);
    if (!g_preload.image.valid() || g_preload.path != path)
        return QImage();
    // get() leaves the future invalid, so a second take for the same path returns a null image.
    QImage image = g_preload.image.get();
    const QFileInfo info(path);
    if (!info.isFile() || info.lastModified() != g_preload.modified || info.size() != g_preload.size)
        return QImage(); // changed since: read again
    return image;
}

} // namespace platform
