#pragma once

namespace platform {

// The windows name the fonts of the desktop they were designed on. Map each to
// the nearest installed font of like width, so captions fit where they were placed.
void installFontSubstitutes();

} // namespace platform
