#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

// Whether a write may put a new file in the place of what stands at path: a
// regular file (links followed) or nothing. A device, a pipe or a folder there is
// never replaced.
bool mayReplace(const QString& path);

// A whole-file write takes that look again just before its rename, since what
// stands at path may have changed meanwhile; right before it, it runs the call a
// test put here to change what stands there (an empty function removes it).
void setBeforeLastLook(std::function<void(const QString& path)> call);
void beforeLastLook(const QString& path);

// The file a whole-file write at path replaces: path itself, or the end of its
// chain of links, so that a link to a regular file stays a link and its target
// takes the new content. A chain that never ends is path itself.
QString replacedPath(const QString& path);

// Replaces a file whole: the new content goes to a temporary file beside it,
// which takes the file's place only when every byte was written. On failure the
// earlier content stays. Only what mayReplace allows is replaced; anything else
// is a failed write that changes nothing.
bool writeFileAtomically(const QString& path, const QByteArray& content);

} // namespace platform
