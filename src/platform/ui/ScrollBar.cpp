/*
 * Ties a Qt scroll bar to its control: the widget holds a plain pointer to the control and reports
 * value changes and its own destruction through it. When the holder destroys the widget first, the
 * widget's destructor leads to Close. When the control goes first, it clears that pointer before
 * the base class deletes the widget.
 */
#include "platform/ui/ScrollBar.h"

#include "platform/core/Guard.h"

#include <QScrollBar>

// The Qt side of a scroll bar: passes each change of the value on.
class ScrollBarWidget : public QScrollBar {
public:
    ScrollBarWidget(ScrollBar *owner, bool vertical)
        : QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal), mOwner(owner)
    {
        setFocusPolicy(Qt::NoFocus);
        connect(this, &QScrollBar::valueChanged, this, [this] {
            if (mOwner)
                Guard::Run([this] { mOwner->ValueChanged(); });
        });
    }
    ~ScrollBarWidget() override
    {
        if (mOwner)
            mOwner->closed();
    }
    void Detach() { mOwner = nullptr; }

private:
    ScrollBar *mOwner;
};

ScrollBar::ScrollBar(ControlHolder holder, bool vertical) : RangeControl(holder, new ScrollBarWidget(this, vertical))
{
    // Qt's own default is 0 to 99; here 0 is the sole value at first.
    bar().setRange(0, 0);
}

ScrollBar::~ScrollBar()
{
    // The object is going: its own Close can no longer be raised.
    if (QWidget *w = WidgetIfAlive())
        static_cast<ScrollBarWidget *>(w)->Detach();
}

void ScrollBar::closed()
{
    if (mClosed)
        return;
    // Set before Close runs, so that a nested call returns above.
    mClosed = true;
    Guard::Run([this] { Close(); });
}

ScrollBarWidget &ScrollBar::bar() const
{
    return static_cast<ScrollBarWidget &>(Widget());
}

bool ScrollBar::Vertical() const
{
    return bar().orientation() == Qt::Vertical;
}
bool ScrollBar::AcceptFocus() const
{
    return bar().focusPolicy() != Qt::NoFocus;
}

void ScrollBar::SetAcceptFocus(bool value)
{
    bar().setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus);
}
