/*
 * Spreads vertical marks over the canvas, working out their places afresh at each paint.
 */
#include "windows/viewoptions/TicksCanvas.h"

#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelMath.h"

#include <algorithm>

std::vector<int> TicksCanvas::TickPositions(int width, int ticks)
{
    std::vector<int> positions;
    if (ticks <= 0)
        return positions;
    if (ticks == 1)
        return {0};
    // Width 101 with 5 ticks gives 25.25: marks at 0, 25, 50, 75 and 100, the last held back from
    // 101.
    const double spacing = double(width) / (ticks - 1);
    for (int i = 0; i < ticks; ++i)
        positions.push_back(Truncate(std::min(double(width - 1), i * spacing)));
    return positions;
}

void TicksCanvas::Paint(Graphics &g)
{
    for (const int x : TickPositions(Width(), Ticks))
        g.DrawLine(x, 0, x, Height());
}
