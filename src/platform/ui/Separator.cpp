/*
 * Draws a line as a Qt frame whose direction is chosen again at each resize, by the same test that
 * Horizontal answers with.
 */
#include "platform/ui/Separator.h"

#include <QFrame>
#include <QResizeEvent>

namespace {
// The desktop style's sunken line, turned to follow the control's shape.
class SeparatorWidget : public QFrame {
public:
    SeparatorWidget()
    {
        setFrameShadow(QFrame::Sunken);
        setFrameShape(QFrame::HLine);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // 200 by 2 gives a horizontal line, 2 by 200 a vertical one; a square counts as
        // horizontal.
        setFrameShape(width() >= height() ? QFrame::HLine : QFrame::VLine);
        QFrame::resizeEvent(event);
    }
};
}

Separator::Separator(ControlHolder holder) : RectControl(holder, new SeparatorWidget) {}

bool Separator::Horizontal() const
{
    return Width() >= Height();
}
