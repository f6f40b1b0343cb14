#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <limits>

class QFile;

namespace platform {

// Files that a user or another file names may be pipes, devices, folders or links
// to them, or far larger than anything of their kind. Such a file is opened
// without blocking, taken only when the opened file is a regular one (links
// followed), and read no further than the bound of its kind.
enum class FileKind {
    Picture,     // the wallpaper
    DatabaseIni, // database.ini: one line with a path
    Database,    // a database file or a backup of one, copied whole
    Workbook,    // a workbook to import
    Settings,    // the per-user settings file
};

qint64 maxFileBytes(FileKind kind);
// Tests lower a bound to show a file over it without writing that much; 0 restores it.
void setMaxFileBytes(FileKind kind, qint64 bytes);

constexpr qint64 kNoByteBound = std::numeric_limits<qint64>::max();

enum class FileCheck {
    Ok,
    CannotOpen, // missing, no permission
    NotRegular, // a pipe, a device, a folder, a socket
    TooLarge,   // over the bound, or grew past it while it was read
    ReadError,
    Stopped, // the reader's own consumer gave up
};

// Opens path for reading when it is a regular file of at most maxBytes; reads
// from file then block as usual. On anything else file stays closed.
FileCheck openRegularFile(QFile& file, const QString& path, qint64 maxBytes);

// Reads such a file to its end in pieces handed to consume; false from consume stops the reading.
FileCheck readRegularFile(const QString& path, qint64 maxBytes,
                          const std::function<bool(const char* data, qint64 size)>& consume);
// Reads such a file whole.
FileCheck readRegularFile(const QString& path, qint64 maxBytes, QByteArray& content);
// Reads a regular file opened already whole, from its start and within the
// bound, without moving the descriptor's offset: another process may share it.
FileCheck readOpenFile(int fd, qint64 maxBytes, QByteArray& content);

} // namespace platform
