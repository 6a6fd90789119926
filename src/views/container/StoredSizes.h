#pragma once

#include "platform/core/Variant.h"

#include <QString>

// The looks the views keep in their saved state, bounded as the view-options
// palette offers them: icons of 16 to 128 pixels, label and row texts of 10 to
// 16 points. The program never stores another value, but a copied, hand-made
// or damaged list may: such a value is only a look, so it is brought to the
// nearest one allowed (an unknown choice to its default), with one console
// line that names it, and the list is read as it is. A look stored as no
// number (a text where a size belongs) is as wrong as one out of range: it
// reads as the look the view has until then. A font size of 0 or less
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

// The stored value as a number; `fallback` when it is none (a text, a date,
// bytes), told on the console as the stored `what` ("icon size of the icon
// view").
int Number(const Variant &stored, int fallback, const QString &what);
// The stored value when it is a number from `least` to `most`; else the
// nearest of the two, or `fallback` when it is no number, told on the console.
int Within(const Variant &stored, int least, int most, int fallback, const QString &what);
inline int IconSize(const Variant &pixels, int fallback, const QString &what)
{
    return Within(pixels, kSmallestIcon, kLargestIcon, fallback, what);
}
inline int TextSize(const Variant &points, int fallback, const QString &what)
{
    return Within(points, kSmallestText, kLargestText, fallback, what);
}
// Whether a stored position lies within the canvas's reach.
constexpr bool Reaches(int pixels)
{
    return pixels >= -kFarthest && pixels <= kFarthest;
}
inline int Scroll(const Variant &pixels, const QString &what)
{
    return Within(pixels, 0, kFarthestScroll, 0, what);
}
// A stored choice among a few (a page, a sort key, a direction): the stored
// one when it is known, else `fallback`, told on the console.
int Choice(int stored, bool known, int fallback, const QString &what);
}
