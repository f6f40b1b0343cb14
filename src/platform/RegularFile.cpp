#include "platform/RegularFile.h"

#include "platform/workbook/LargePages.h"
#include "platform/workbook/Limits.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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
    QFile file;
    const FileCheck opened = openRegularFile(file, path, maxBytes);
    if (opened != FileCheck::Ok)
        return opened;
    return readOpenFile(file.handle(), maxBytes, content);
}

FileCheck readOpenFile(int fd, qint64 maxBytes, QByteArray& content)
{
    content.clear();
    // Asked by the call that takes no path: the workbook's child may make no other.
    struct stat st;
    if (fd < 0 || ::syscall(SYS_fstat, fd, &st) != 0)
        return FileCheck::ReadError;
    // Read straight into the content, sized by the file: a large file is neither
    // copied through a buffer nor moved as the content grows. One byte more tells
    // a file that grew since; then the room doubles, up to one byte past the bound.
    const qint64 most = maxBytes < kNoByteBound ? maxBytes + 1 : maxBytes;
    const qint64 size = st.st_size;
    content.resize(qsizetype(std::min(size > 0 && size < most ? size + 1 : qint64(1) << 16, most)));
    workbook::preferLargePages(content.data(), std::size_t(content.size()));
    workbook::takePages(content.data(), std::size_t(content.size()));
    qint64 total = 0;
    for (;;) {
        if (total == content.size()) {
            if (total >= most)
                break;
            content.resize(qsizetype(std::min(total * 2, most)));
        }
        // From where it is, not from the descriptor's offset, which others may share.
        const ssize_t n = ::pread(fd, content.data() + total, std::size_t(content.size() - total), off_t(total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            content.clear();
            return FileCheck::ReadError;
        }
        if (n == 0)
            break;
        total += n;
    }
    // A file that grows while it is read ends at the bound all the same.
    if (total > maxBytes) {
        content.clear();
        return FileCheck::TooLarge;
    }
    content.truncate(qsizetype(total));
    return FileCheck::Ok;
}

} // namespace platform
