// The picture behind every tab caption: a pale grey gradient, drawn here.
#pragma once

#include <QImage>

namespace tavik {

inline constexpr int kTabPictureWidth = 92;
inline constexpr int kTabPictureHeight = 26;

// 92 x 26 pixels, light at the top and a little darker towards the bottom;
// with ratio times the pixels each way, carrying that device pixel ratio,
// for a scaled screen.
QImage tabPicture(double ratio = 1);

}  // namespace tavik
