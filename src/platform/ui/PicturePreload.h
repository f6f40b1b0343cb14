#pragma once

#include <QImage>
#include <QString>

namespace platform {

// Reads a picture on a helper thread while the start goes on (the database key
// is derived meanwhile), for the window that shows it later. The picture is
// handed over once, and only while the file is as it was when it was read.
void preloadPicture(const QString& path);
// The picture read ahead for that path, or a null image when there is none (the
// caller then reads the file itself).
QImage takePreloadedPicture(const QString& path);

} // namespace platform
