#pragma once

#include "platform/ui/Canvas.h"

#include <functional>
#include <memory>

class Picture;

// A canvas that paints the application's icon at its top-left corner, at the
// icon's own size, through the icon's mask.
class AppAlertIconClass : public Canvas {
public:
    using Canvas::Canvas;

    // Where every such canvas takes the icon from: the application gives its copy
    // of the icon while it runs. Without a source nothing is painted.
    static void SetIconSource(std::function<std::shared_ptr<Picture>()> source);

protected:
    void Paint(Graphics &g) override;
};
