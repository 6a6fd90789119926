#pragma once

// The sizes the views keep in their saved state, bounded as the view-options
// palette offers them: icons of 16 to 128 pixels, label and row texts of 10 to
// 16 points. The program never stores another value, so one outside its range
// marks a damaged record: the reader reports it as fatal (error -1), and the
// launch ends without writing anything. A font size of 0 or less would
// otherwise leave the grid without width and the free-cell search without end.
namespace StoredSizes {
constexpr int kSmallestIcon = 16;
constexpr int kLargestIcon = 128;
constexpr int kSmallestText = 10;
constexpr int kLargestText = 16;
constexpr int kDamaged = -1;

constexpr bool IconSizeFits(int pixels)
{
    return pixels >= kSmallestIcon && pixels <= kLargestIcon;
}
constexpr bool TextSizeFits(int points)
{
    return points >= kSmallestText && points <= kLargestText;
}
}
