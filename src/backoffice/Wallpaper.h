#pragma once

#include <QString>

namespace backoffice {

// Puts the chosen file in the place of wallpaper.jpg in the program's folder,
// byte for byte and whole, when it is a regular file of a picture's size that
// decodes as a picture, and wallpaper.jpg is a file or missing. Anything else
// leaves the wallpaper as it was. True when it was replaced.
bool gantiWallpaper(const QString& chosen);

} // namespace backoffice
