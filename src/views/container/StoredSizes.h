#pragma once

// The sizes the views keep in their saved state, bounded as the view-options
// palette offers them: icons of 16 to 128 pixels, label and row texts of 10 to
// 16 points. The program never stores another value, so one outside its range
// marks a damaged record: the reader reports it as fatal (error -1), and the
// launch ends without writing anything. A font size of 0 or less would
// otherwise leave the grid without width and the free-cell search without end.
//
// An item's position is kept within kFarthest pixels of the origin either way:
// the canvas adds positions and sizes to find its extent, and an item placed
// farther is taken there, which leaves it reachable and listed.
namespace StoredSizes {
constexpr int kSmallestIcon = 16;
constexpr int kLargestIcon = 128;
constexpr int kSmallestText = 10;
constexpr int kLargestText = 16;
constexpr int kDamaged = -1;
constexpr int kFarthest = 1 << 20;

constexpr bool IconSizeFits(int pixels)
{
    return pixels >= kSmallestIcon && pixels <= kLargestIcon;
}
constexpr bool TextSizeFits(int points)
{
    return points >= kSmallestText && points <= kLargestText;
}
// The position taken for one stored, in pixels from the origin.
constexpr int Position(int pixels)
{
    return pixels < -kFarthest ? -kFarthest : pixels > kFarthest ? kFarthest : pixels;
}
}
