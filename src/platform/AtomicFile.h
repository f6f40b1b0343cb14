#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Replaces a file whole: the new content goes to a temporary file beside it,
// which takes the file's place only when every byte was written. On failure the
// earlier content stays.
bool writeFileAtomically(const QString& path, const QByteArray& content);

} // namespace platform
