#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>

namespace platform {

// The main window's image list: picture n (1-based, as the ribbon counts) is
// entry n - 1. Pictures we have not drawn are null icons.
constexpr int mainImageCount = 34;
QList<QIcon> mainImageList();
QIcon mainImage(int index);

// The ribbon skin of a theme: 0 black, 1 blue, 2 silver, anything else black.
// A vertical gradient meant to be stretched; its bottom rows are the theme's back colour.
QPixmap skinPicture(int theme);

// The background of a whole window in a skin's colours: its top colour running
// evenly down into its bottom colour. The skin itself has a band across the
// ribbon's middle, which stretched over a window reads as the picture's end.
QPixmap windowBackground(const QPixmap& skin);

// The header strip of a link panel: light blue fading darker, a rule at its foot.
QPixmap headerPicture(const QSize& size);

} // namespace platform
