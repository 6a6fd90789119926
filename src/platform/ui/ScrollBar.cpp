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

ScrollBar::ScrollBar(ControlHolder holder, bool vertical) : RectControl(holder, new ScrollBarWidget(this, vertical))
{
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
    mClosed = true;
    Guard::Run([this] { Close(); });
}

ScrollBarWidget &ScrollBar::bar() const
{
    return static_cast<ScrollBarWidget &>(Widget());
}

bool ScrollBar::Vertical() const { return bar().orientation() == Qt::Vertical; }
int ScrollBar::Value() const { return bar().value(); }
void ScrollBar::SetValue(int value) { bar().setValue(value); }
int ScrollBar::Minimum() const { return bar().minimum(); }
void ScrollBar::SetMinimum(int value) { bar().setMinimum(value); }
int ScrollBar::Maximum() const { return bar().maximum(); }
void ScrollBar::SetMaximum(int value) { bar().setMaximum(value); }
int ScrollBar::LineStep() const { return bar().singleStep(); }
void ScrollBar::SetLineStep(int value) { bar().setSingleStep(value); }
int ScrollBar::PageStep() const { return bar().pageStep(); }
void ScrollBar::SetPageStep(int value) { bar().setPageStep(value); }
bool ScrollBar::LiveScroll() const { return bar().hasTracking(); }
void ScrollBar::SetLiveScroll(bool value) { bar().setTracking(value); }
bool ScrollBar::AcceptFocus() const { return bar().focusPolicy() != Qt::NoFocus; }

void ScrollBar::SetAcceptFocus(bool value)
{
    bar().setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus);
}
