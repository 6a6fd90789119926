#include "platform/ui/RectControl.h"

#include "platform/ui/ContainerControl.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Window.h"

#include <QMainWindow>
#include <QWidget>

namespace {
const char *const kCompositeProperty = "shadeboxComposite";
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

int RectControl::Left() const { return Widget().x(); }
int RectControl::Top() const { return Widget().y(); }
int RectControl::Width() const { return Widget().width(); }
int RectControl::Height() const { return Widget().height(); }
void RectControl::SetLeft(int left) { Widget().move(left, Top()); }
void RectControl::SetTop(int top) { Widget().move(Left(), top); }
void RectControl::SetWidth(int width) { Widget().resize(std::max(0, width), Height()); }
void RectControl::SetHeight(int height) { Widget().resize(Width(), std::max(0, height)); }

void RectControl::SetBounds(int left, int top, int width, int height)
{
    Widget().setGeometry(left, top, std::max(0, width), std::max(0, height));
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
