#include "platform/ui/RectControl.h"

#include "platform/ui/ContainerControl.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Guard.h"
#include "platform/ui/Window.h"

#include <QLayout>
#include <QMainWindow>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <utility>

namespace {
const char *const kCompositeProperty = "shadeboxComposite";
const char *const kLocksProperty = "shadeboxLocks";
const char *const kPlacedProperty = "shadeboxPlaced";

void syncLocks(QWidget &holder);

// Watches a holder that has controls with locks and moves or sizes them by as
// much as the holder's size changed since it last looked.
class LockKeeper : public QObject {
public:
    explicit LockKeeper(QWidget &holder) : QObject(&holder), mHolder(holder), mSize(holder.size())
    {
        setObjectName(QStringLiteral("shadeboxLockKeeper"));
        holder.installEventFilter(this);
        // A hidden window lays out its content only when asked: start from the
        // size the content has in the window's present frame.
        if (QWidget *top = holder.window(); top && top->layout()) {
            top->layout()->activate();
            mSize = holder.size();
        }
    }

    void Sync()
    {
        const QSize size = mHolder.size();
        const int dw = size.width() - mSize.width();
        const int dh = size.height() - mSize.height();
        mSize = size;
        if (dw == 0 && dh == 0)
            return;
        for (QObject *child : mHolder.children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (!widget || widget->isWindow())
                continue;
            const int locks = widget->property(kLocksProperty).toInt();
            if (locks)
                follow(*widget, locks, dw, dh);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &mHolder && event->type() == QEvent::Resize)
            Sync();
        return false;
    }

private:
    static void follow(QWidget &widget, int locks, int dw, int dh)
    {
        QRect r = widget.geometry();
        if ((locks & 1) && (locks & 4))
            r.setWidth(std::max(0, r.width() + dw));
        else if (locks & 4)
            r.moveLeft(r.left() + dw);
        if ((locks & 2) && (locks & 8))
            r.setHeight(std::max(0, r.height() + dh));
        else if (locks & 8)
            r.moveTop(r.top() + dh);
        widget.setGeometry(r);
        // A hidden holder gets its resize event only when shown: pass it on now.
        syncLocks(widget);
    }

    QWidget &mHolder;
    QSize mSize;
};

// Tells the control when its font changes (the desktop's, or its own), so that
// it grows to show its text whole.
class FontFollower : public QObject {
public:
    FontFollower(QWidget &widget, std::function<void()> changed) : QObject(&widget), mChanged(std::move(changed))
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FontChange)
            Guard::Run(mChanged);
        return false;
    }

private:
    std::function<void()> mChanged;
};

LockKeeper *keeperOf(QWidget &holder)
{
    return holder.findChild<LockKeeper *>(QStringLiteral("shadeboxLockKeeper"), Qt::FindDirectChildrenOnly);
}

void syncLocks(QWidget &holder)
{
    if (LockKeeper *keeper = keeperOf(holder))
        keeper->Sync();
}
}

QWidget &WindowContent(const ::Window &window)
{
    QWidget *top = window.Widget();
    if (!top)
        throw NilObjectException(QStringLiteral("The window has no widget"));
    if (auto *main = qobject_cast<QMainWindow *>(top); main && main->centralWidget())
        return *main->centralWidget();
    return *top;
}

namespace {
constexpr int kLockRightBit = 4;

// Widens what holds controls by `more`: a window's content through the
// window, whose least width grows as much (narrower, the controls would meet
// again).
void widen(::Window *window, QWidget &holder, int more)
{
    if (window && &holder == &WindowContent(*window)) {
        window->SetMaxWidth(std::max(window->MaxWidth(), window->Width() + more));
        window->SetWidth(window->Width() + more);
        window->SetMinWidth(window->MinWidth() + more);
        return;
    }
    holder.resize(holder.width() + more, holder.height());
}

// A control grown leftward over a neighbour on its row (a placed one that lay
// wholly left of it and stays where it is as the holder widens) widens its holder
// instead, which takes it rightward, until it keeps the gap it had from each.
void keepClearLeftward(::Window *window, QWidget &grown, int leftBefore)
{
    QWidget *holder = grown.parentWidget();
    if (!holder || grown.isWindow())
        return;
    const QRect r = grown.geometry();
    int more = 0;
    for (QObject *child : holder->children()) {
        auto *neighbour = qobject_cast<QWidget *>(child);
        if (!neighbour || neighbour == &grown || neighbour->isWindow() || neighbour->isHidden()
            || !neighbour->property(kPlacedProperty).toBool()
            || (neighbour->property(kLocksProperty).toInt() & kLockRightBit))
            continue;
        const QRect n = neighbour->geometry();
        if (n.right() >= leftBefore || n.bottom() < r.top() || n.top() > r.bottom())
            continue;
        const int gap = leftBefore - (n.right() + 1);
        more = std::max(more, n.right() + 1 + gap - r.left());
    }
    if (more > 0)
        widen(window, *holder, more);
}

}

int WindowContentLeft(const ::Window &window)
{
    return WindowContent(window).mapToGlobal(QPoint(0, 0)).x();
}

int WindowContentTop(const ::Window &window)
{
    return WindowContent(window).mapToGlobal(QPoint(0, 0)).y();
}

bool WindowComposites(const ::Window *window)
{
    if (!window || !window->Widget())
        throw NilObjectException(QStringLiteral("The control is not placed on a window"));
    const QVariant value = window->Widget()->property(kCompositeProperty);
    return !value.isValid() || value.toBool();
}

void SetWindowComposites(::Window &window, bool value)
{
    window.Widget()->setProperty(kCompositeProperty, value);
}

RectControl::RectControl(ControlHolder holder, QWidget *widget) : mHolder(holder)
{
    std::unique_ptr<QWidget> owned(widget);
    if (mHolder.container)
        widget->setParent(&mHolder.container->Widget());
    else if (mHolder.window)
        widget->setParent(&WindowContent(*mHolder.window));
    // A child widget shows with its parent; a top-level one waits to be shown.
    if (widget->parentWidget())
        widget->show();
    mWidget = owned.release();
    new FontFollower(*widget, [this] { FitText(); });
}

RectControl::~RectControl()
{
    delete mWidget.data();
}

void RectControl::opened()
{
    if (mOpened)
        return;
    mOpened = true;
    if (::Window *window = OwnerWindow())
        window->addControl(std::static_pointer_cast<RectControl>(shared_from_this()));
    Open();
}

::Window *RectControl::OwnerWindow() const
{
    if (mHolder.window)
        return mHolder.window;
    return mHolder.container ? mHolder.container->OwnerWindow() : nullptr;
}

QWidget *RectControl::WidgetIfAlive() const
{
    return static_cast<QWidget *>(mWidget.data());
}

QWidget &RectControl::Widget() const
{
    QWidget *widget = WidgetIfAlive();
    if (!widget)
        throw NilObjectException(QStringLiteral("The control's window is gone"));
    return *widget;
}

int RectControl::Left() const
{
    return Widget().x();
}
int RectControl::Top() const
{
    return Widget().y();
}
int RectControl::Width() const
{
    return Widget().width();
}
int RectControl::Height() const
{
    return Widget().height();
}
void RectControl::SetLeft(int left)
{
    Widget().move(left, Top());
}
void RectControl::SetTop(int top)
{
    Widget().move(Left(), top);
}

void RectControl::SetWidth(int width)
{
    Widget().setProperty(kPlacedProperty, true);
    Widget().resize(std::max(0, width), Height());
    resized();
}

void RectControl::SetHeight(int height)
{
    Widget().resize(Width(), std::max(0, height));
    resized();
}

void RectControl::SetBounds(int left, int top, int width, int height)
{
    Widget().setProperty(kPlacedProperty, true);
    Widget().setGeometry(left, top, std::max(0, width), std::max(0, height));
    resized();
}

void RectControl::resized()
{
    FitText();
    syncLocks(Widget());
}

void RectControl::FitText()
{
    QWidget &widget = Widget();
    const int wanted = TextWidthNeeded();
    if (wanted <= widget.width())
        return;
    QRect r = widget.geometry();
    // Locked to the right edge alone it keeps that edge and grows leftward.
    if (LockRight() && !LockLeft()) {
        const int leftBefore = r.left();
        r.setLeft(r.right() + 1 - wanted);
        widget.setGeometry(r);
        if (widget.property(kPlacedProperty).toBool())
            keepClearLeftward(OwnerWindow(), widget, leftBefore);
        return;
    }
    const int before = r.right() + 1;
    r.setWidth(wanted);
    widget.setGeometry(r);
    // Not before the program placed it: its first size is no design's.
    if (widget.property(kPlacedProperty).toBool())
        widenHolders(widget, before);
}

// A control grown past the right edge of what holds it widens its holders,
// up to the window, so that it keeps the margin it had at that edge (or the
// overhang: a container may lie past its holder's edge to hide its frame).
void RectControl::widenHolders(QWidget &grown, int rightBefore)
{
    QWidget *child = &grown;
    int before = rightBefore;
    for (QWidget *holder = grown.parentWidget(); holder && !child->isWindow(); holder = holder->parentWidget()) {
        const int margin = holder->width() - before;
        const int wanted = child->geometry().right() + 1 + margin;
        if (wanted <= holder->width())
            return;
        ::Window *window = OwnerWindow();
        if (window && holder == &WindowContent(*window)) {
            widen(window, *holder, wanted - holder->width());
            return;
        }
        before = holder->geometry().right() + 1;
        holder->resize(wanted, holder->height());
        child = holder;
    }
}

void RectControl::setLock(int lock, bool value)
{
    mLocks = value ? (mLocks | lock) : (mLocks & ~lock);
    QWidget &widget = Widget();
    widget.setProperty(kLocksProperty, mLocks);
    if (QWidget *holder = widget.parentWidget(); holder && !keeperOf(*holder))
        new LockKeeper(*holder);
}

void RectControl::SetEnabled(bool value)
{
    mEnabled = value;
    ApplyEnabled(value);
}

void RectControl::ApplyEnabled(bool value)
{
    Widget().setEnabled(value);
}

bool RectControl::Visible() const
{
    return !Widget().isHidden();
}

void RectControl::SetVisible(bool value)
{
    Widget().setVisible(value);
}

QString RectControl::HelpTag() const
{
    return Widget().toolTip();
}

void RectControl::SetHelpTag(const QString &text)
{
    Widget().setToolTip(text);
}

QString RectControl::AccessibleName() const
{
    return Widget().accessibleName();
}

void RectControl::SetAccessibleName(const QString &name)
{
    Widget().setAccessibleName(name);
}

QString RectControl::AccessibleDescription() const
{
    return Widget().accessibleDescription();
}

void RectControl::SetAccessibleDescription(const QString &text)
{
    Widget().setAccessibleDescription(text);
}

void RectControl::Invalidate(bool)
{
    Widget().update();
}

void RectControl::Refresh(bool)
{
    Widget().repaint();
}

bool RectControl::HolderComposites() const
{
    if (mHolder.container)
        return mHolder.container->Composite();
    // A top-level control is a window of its own, and windows composite.
    return mHolder.window ? WindowComposites(mHolder.window) : true;
}
