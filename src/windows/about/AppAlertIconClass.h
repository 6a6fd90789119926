#pragma once

#include "platform/ui/Canvas.h"

// A canvas that paints the application's icon at its top-left corner, at the
// icon's own size, through the icon's mask.
class AppAlertIconClass : public Canvas {
public:
    using Canvas::Canvas;

protected:
    void Paint(Graphics &g) override;
};
