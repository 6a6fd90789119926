#pragma once

#include <QString>

// The looks the views keep in their saved state, bounded as the view-options
// palette offers them: icons of 16 to 128 pixels, label and row texts of 10 to
// 16 points. The program never stores another value, but a copied, hand-made
// or damaged list may: such a value is only a look, so it is brought to the
// nearest one allowed (an unknown choice to its default), with one console
// line that names it, and the list is read as it is. A font size of 0 or less
// would otherwise leave the grid without width and the free-cell search
// without end.
//
// An item's position is kept within kFarthest pixels of the origin: the
// canvas adds positions and sizes to find its extent. The canvas never
// places an item farther; an item stored farther is placed anew in a free
// cell, told once for the whole list. A scroll position is never negative
// and never beyond what such an extent can need.
namespace StoredSizes {
constexpr int kSmallestIcon = 16;
constexpr int kLargestIcon = 128;
constexpr int kSmallestText = 10;
constexpr int kLargestText = 16;
constexpr int kFarthest = 1 << 20;
constexpr int kFarthestScroll = 2 * kFarthest + 2 * kLargestIcon;

// The stored value when it lies from `least` to `most`; else the nearest of
// the two, told on the console as the stored `what` ("icon size of the icon
// view").
int Within(int stored, int least, int most, const QString &what);
inline int IconSize(int pixels, const QString &what)
{
    return Within(pixels, kSmallestIcon, kLargestIcon, what);
}
inline int TextSize(int points, const QString &what)
{
    return Within(points, kSmallestText, kLargestText, what);
}
inline int Position(int pixels, const QString &what)
{
    return Within(pixels, -kFarthest, kFarthest, what);
}
// Whether a stored position lies within the canvas's reach.
constexpr bool Reaches(int pixels)
{
    return pixels >= -kFarthest && pixels <= kFarthest;
}
inline int Scroll(int pixels, const QString &what)
{
    return Within(pixels, 0, kFarthestScroll, what);
}
// A stored choice among a few (a page, a sort key, a direction): the stored
// one when it is known, else `fallback`, told on the console.
int Choice(int stored, bool known, int fallback, const QString &what);
}
