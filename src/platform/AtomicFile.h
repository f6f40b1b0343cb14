#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Whether a write may put a new file in the place of what stands at path: a
// regular file (links followed) or nothing. A device, a pipe or a folder there is
// never replaced.
bool mayReplace(const QString& path);

// Replaces a file whole: the new content goes to a temporary file beside it,
// which takes the file's place only when every byte was written. On failure the
// earlier content stays. Only what mayReplace allows is replaced; anything else
// is a failed write that changes nothing.
bool writeFileAtomically(const QString& path, const QByteArray& content);

} // namespace platform
