#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

// Whether a write may put a new file in the place of what stands at path: a
// regular file (links followed) or nothing. A device, a pipe or a folder there is
// never replaced.
bool mayReplace(const QString& path);

// The same look taken again just before the rename that replaces the file: what
// stands at path may have changed since the new content began to be written.
bool mayStillReplace(const QString& path);

// Tests: a call run just before that last look, to change what stands at the
// destination meanwhile (an empty function removes it).
void setBeforeLastLook(std::function<void(const QString& path)> call);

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
