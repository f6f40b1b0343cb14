#pragma once

#include <QRect>

namespace platform {

// Sizes in the windows' designs are in twips: 15 twips to the pixel.
constexpr int tw(int twips)
{
    return twips / 15;
}

inline QRect twRect(int left, int top, int width, int height)
{
    return QRect(tw(left), tw(top), tw(width), tw(height));
}

} // namespace platform
