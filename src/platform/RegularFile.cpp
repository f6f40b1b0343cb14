#include "platform/RegularFile.h"

#include "platform/workbook/Limits.h"

#include <QFile>

#include <array>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::size_t kKinds = 5;
std::array<qint64, kKinds> g_override{};

qint64 defaultBound(FileKind kind)
{
    switch (kind) {
    case FileKind::Picture:
        return 32LL * 1024 * 1024; // a photo; larger ones do not decode within Qt's image limit anyway
    case FileKind::DatabaseIni:
        return 64LL * 1024; // a path is at most a few kilobytes
    case FileKind::Database:
        return 16LL * 1024 * 1024 * 1024; // far beyond any register's size
    case FileKind::Workbook:
        return workbook::kMaxFileBytes;
    case FileKind::Settings:
        return 1024LL * 1024; // a few dozen keys and the regional values take a few kilobytes
    }
    return 0;
}

} // namespace

qint64 maxFileBytes(FileKind kind)
{
    const qint64 set = g_override[std::size_t(kind)];
    return set > 0 ? set : defaultBound(kind);
}

void setMaxFileBytes(FileKind kind, qint64 bytes)
{
    g_override[std::size_t(kind)] = bytes;
}

FileCheck openRegularFile(QFile& file, const QString& path, qint64 maxBytes)
{
    file.close();
    if (path.isEmpty())
        return FileCheck::CannotOpen;
    // A pipe without a writer would hold a blocking open for ever; the type is then
    // checked on what was opened, so a file swapped in after a look by name is no way round it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return FileCheck::CannotOpen;
    struct stat st;
    FileCheck check = FileCheck::Ok;
    if (::fstat(fd, &st) != 0)
        check = FileCheck::CannotOpen;
    else if (!S_ISREG(st.st_mode))
        check = FileCheck::NotRegular;
    else if (st.st_size > maxBytes)
        check = FileCheck::TooLarge;
    if (check == FileCheck::Ok) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
            check = FileCheck::CannotOpen;
    }
    if (check != FileCheck::Ok) {
        ::close(fd);
        return check;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileCheck::CannotOpen;
    }
    return FileCheck::Ok;
}

FileCheck readRegularFile(const QString& path, qint64 maxBytes,
                          const std::function<bool(const char* data, qint64 size)>& consume)
{
    QFile file;
    const FileCheck opened = openRegularFile(file, path, maxBytes);
    if (opened != FileCheck::Ok)
        return opened;
    constexpr qint64 kPiece = 1 << 20;
    QByteArray buffer(qsizetype(maxBytes < kPiece ? maxBytes + 1 : kPiece), Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 n = file.read(buffer.data(), buffer.size());
        if (n < 0)
            return FileCheck::ReadError;
        if (n == 0)
            return FileCheck::Ok;
        total += n;
        // A file that grows while it is read ends at the bound all the same.
        if (total > maxBytes)
            return FileCheck::TooLarge;
        if (!consume(buffer.constData(), n))
            return FileCheck::Stopped;
    }
}

FileCheck readRegularFile(const QString& path, qint64 maxBytes, QByteArray& content)
{
    content.clear();
    const FileCheck check = readRegularFile(path, maxBytes, [&content](const char* data, qint64 size) {
        content.append(data, size);
        return true;
    });
    if (check != FileCheck::Ok)
        content.clear();
    return check;
}

} // namespace platform
