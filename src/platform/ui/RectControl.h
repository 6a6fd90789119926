#pragma once

#include "platform/core/Object.h"

#include <QPointer>
#include <memory>
#include <utility>

class ContainerControl;
class QWidget;
class Window;

// What directly holds a control: a window, a container control, or nothing (the
// control is then a top-level widget of its own, as in tests and previews).
struct ControlHolder {
    ControlHolder(std::nullptr_t = nullptr) {}
    ControlHolder(::Window *holderWindow) : window(holderWindow) {}
    ControlHolder(ContainerControl *holderContainer) : container(holderContainer) {}

    ::Window *window = nullptr;
    ContainerControl *container = nullptr;
};

// A control that occupies a rectangle of its holder. Left and Top are relative to
// the content area of what holds it. Controls are made with RectControl::Make,
// which raises the Open event once the object is complete, so that subclasses
// see it. The Qt widget behind a control stays inside the platform layer.
class RectControl : public Object {
public:
    ~RectControl() override;
    RectControl(const RectControl &) = delete;
    RectControl &operator=(const RectControl &) = delete;

    template <class C, class... Args>
    static std::shared_ptr<C> Make(Args &&...args)
    {
        auto control = std::make_shared<C>(std::forward<Args>(args)...);
        control->opened();
        return control;
    }

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    void SetBounds(int left, int top, int width, int height);

    // Which edges of its holder the control keeps its distance to when the
    // holder is resized: locked left and right it grows with the holder's width,
    // locked right alone it moves with the right edge; likewise top and bottom.
    // Unlocked, it keeps its place at the top left.
    bool LockLeft() const { return mLocks & kLockLeft; }
    bool LockTop() const { return mLocks & kLockTop; }
    bool LockRight() const { return mLocks & kLockRight; }
    bool LockBottom() const { return mLocks & kLockBottom; }
    void SetLockLeft(bool value) { setLock(kLockLeft, value); }
    void SetLockTop(bool value) { setLock(kLockTop, value); }
    void SetLockRight(bool value) { setLock(kLockRight, value); }
    void SetLockBottom(bool value) { setLock(kLockBottom, value); }

    bool Enabled() const { return mEnabled; }
    void SetEnabled(bool value);
    bool Visible() const;
    void SetVisible(bool value);
    // The words shown when the pointer rests on the control (its tooltip); a
    // container's also stand for those of its controls that have none.
    QString HelpTag() const;
    void SetHelpTag(const QString &text);
    // What assistive technology (a screen reader) calls the control, and what
    // it adds to the name. A control with a caption is named by it; one without
    // (an edit field, a slider, a swatch, a picture) is named here.
    QString AccessibleName() const;
    void SetAccessibleName(const QString &name);
    QString AccessibleDescription() const;
    void SetAccessibleDescription(const QString &text);

    // Asks for a repaint with the holder's next update (Invalidate) or at once
    // (Refresh). Qt composes every widget over its holder's background, so the
    // background is always erased; the flag is kept for the callers' sake.
    void Invalidate(bool eraseBackground = true);
    void Refresh(bool eraseBackground = true);

    // The window when the control sits directly on one, and the container control
    // when it sits in one; nil for the other (and both for a top-level control).
    ::Window *Window() const { return mHolder.window; }
    ContainerControl *Container() const { return mHolder.container; }
    // The window the control is on, directly or inside containers; nil for a
    // top-level control.
    ::Window *OwnerWindow() const;
    // Whether what directly holds the control composites its drawing.
    bool HolderComposites() const;

    // For the platform layer; NilObjectException once the holder destroyed it.
    QWidget &Widget() const;
    // The widget, or nil once the holder destroyed it.
    QWidget *WidgetIfAlive() const;

protected:
    // Takes the widget, places it in the holder and keeps it.
    RectControl(ControlHolder holder, QWidget *widget);

    // The width the control needs to show its whole text in the font it draws
    // with; 0 for a control without text. The control is never narrower: set
    // narrower, or given a longer text or a wider font, it grows, away from the
    // edge of its holder it is locked to.
    virtual int TextWidthNeeded() const { return 0; }
    // Grows the control to TextWidthNeeded; a control calls it when its text
    // changes (its bounds and its font are followed here).
    void FitText();

    // The control's Open event: raised once, by Make, after construction.
    virtual void Open() {}
    // How a change of Enabled reaches the widget. A standard control refuses
    // input while disabled; a canvas receives its mouse events and decides itself.
    virtual void ApplyEnabled(bool value);

private:
    enum : int { kLockLeft = 1, kLockTop = 2, kLockRight = 4, kLockBottom = 8 };
    void opened();
    void widenHolders(QWidget &grown, int rightBefore);
    void setLock(int lock, bool value);
    void resized();

    ControlHolder mHolder;
    // Qt destroys the widget with its holder's; the pointer then clears.
    QPointer<QObject> mWidget;
    bool mEnabled = true;
    bool mOpened = false;
    int mLocks = 0;
};

// Whether a window composites its drawing: its controls then ask for repaints
// with Invalidate instead of drawing at once. Windows composite unless told
// otherwise. A nil window raises NilObjectException.
bool WindowComposites(const ::Window *window);
void SetWindowComposites(::Window &window, bool value);

// For the platform: the widget that holds the content of the window, and the
// screen position of its top-left corner.
QWidget &WindowContent(const ::Window &window);
int WindowContentLeft(const ::Window &window);
int WindowContentTop(const ::Window &window);
