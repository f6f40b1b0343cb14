#pragma once

#include <QString>

namespace backoffice {

// Puts the chosen file in the place of wallpaper.jpg in the program's folder,
// byte for byte and whole, when it decodes as a picture. Anything else leaves
// the wallpaper as it was. True when it was replaced.
bool gantiWallpaper(const QString& chosen);

} // namespace backoffice
