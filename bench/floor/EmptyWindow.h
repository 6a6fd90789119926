#pragma once

// The launch benchmark's floor window: nothing in it but the first-paint probe.

#include "platform/ui/FirstPaintProbe.h"

#include <QApplication>
#include <QWidget>

namespace Bench {
// Shows an empty window of the given size (any size but 0 x 0) and runs the
// event loop; the probe ends the process at its first paint.
inline int ShowEmptyWindow(int argc, char **argv, int width, int height)
{
    class EmptyWindow : public QWidget {
    protected:
        void paintEvent(QPaintEvent *) override { FirstPaintProbe::Painted(); }
    };
    QApplication app(argc, argv);
    EmptyWindow window;
    if (width > 0 && height > 0)
        window.resize(width, height);
    window.show();
    return app.exec();
}
}
