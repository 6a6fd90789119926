/*
 * Wraps a Qt main window in a program window with its own life cycle: Open, Closing, Closed. Qt's
 * events reach WindowWidget, which passes them through the guard to the owning Window, and that
 * calls the matching Event_ method. Close and closeForQuit first ask Event_CancelClose and then
 * share finishClose, which hides the widget, runs Event_Close and takes the window off the
 * application's list. ShowModal blocks in a local event loop that hiding, closing or destroying
 * the window ends.
 */
#include "platform/Window.h"

#include "platform/Application.h"
#include "platform/Guard.h"

#include <QCloseEvent>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMainWindow>

// The Qt side of a window: it turns Qt's events into the window's events, each
// through the guard, and never lets Qt close the window behind the program's back.
class WindowWidget : public QMainWindow {
public:
    explicit WindowWidget(Window *owner, Qt::WindowFlags flags) : QMainWindow(nullptr, flags), mOwner(owner)
    {
        setCentralWidget(new QWidget(this));
    }
    void Detach() { mOwner = nullptr; }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Ignored first, because Close may still be refused by Event_CancelClose; when it goes on,
        // finishClose hides the widget itself.
        event->ignore();
        if (mOwner)
            Guard::Run([this] { mOwner->Close(); });
    }
    void changeEvent(QEvent *event) override
    {
        QMainWindow::changeEvent(event);
        if (mOwner && event->type() == QEvent::ActivationChange) {
            // Qt sends the same event for gaining and losing activation, so the present state
            // tells which one it was.
            const bool active = isActiveWindow();
            Guard::Run([this, active] { mOwner->activationChanged(active); });
        }
    }
    void moveEvent(QMoveEvent *event) override
    {
        QMainWindow::moveEvent(event);
        if (mOwner && isVisible())
            Guard::Run([this] { mOwner->moved(); });
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QMainWindow::resizeEvent(event);
        if (mOwner && isVisible())
            Guard::Run([this] { mOwner->resized(); });
    }

private:
    Window *mOwner;
};

namespace {
Qt::WindowFlags flagsFor(Window::Kind kind)
{
    switch (kind) {
    case Window::Kind::Floating: return Qt::Tool;
    case Window::Kind::Modal: return Qt::Dialog;
    case Window::Kind::Document: break;
    }
    return Qt::Window;
}
}

Window::Window(Kind kind) : mKind(kind), mWidget(std::make_unique<WindowWidget>(this, flagsFor(kind)))
{
    if (kind == Kind::Modal)
        mWidget->setWindowModality(Qt::ApplicationModal);
    mApplication = Application::Current();
    if (mApplication)
        mApplication->registerWindow(this);
}

Window::~Window()
{
    // The widget outlives this body; without its owner it can no longer call into a window that is
    // being destroyed.
    mWidget->Detach();
    if (mModalLoop)
        mModalLoop->exit();
    if (mApplication)
        mApplication->unregisterWindow(this);
}

void Window::opened(std::shared_ptr<Window> self)
{
    // The reference is handed over before Event_Open runs; without an application it lasts only
    // for this call.
    if (mApplication)
        mApplication->keepOpen(std::move(self));
    Event_Open();
}

QString Window::Title() const { return mWidget->windowTitle(); }
void Window::SetTitle(const QString &title) { mWidget->setWindowTitle(title); }

int Window::Left() const { return mWidget->geometry().x(); }
int Window::Top() const { return mWidget->geometry().y(); }
int Window::Width() const { return mWidget->geometry().width(); }
int Window::Height() const { return mWidget->geometry().height(); }
QRect Window::Bounds() const { return mWidget->geometry(); }

void Window::SetBounds(const QRect &bounds)
{
    // Qt keeps the size within the minimum and maximum by itself.
    mWidget->setGeometry(bounds);
}

void Window::SetLeft(int left)
{
    // moveLeft keeps the size. A window at 10 and 100 wide, moved to 30, stays 100 wide;
    // QRect::setLeft would leave it 80.
    QRect r = Bounds();
    r.moveLeft(left);
    SetBounds(r);
}

void Window::SetTop(int top)
{
    QRect r = Bounds();
    r.moveTop(top);
    SetBounds(r);
}

void Window::SetWidth(int width)
{
    QRect r = Bounds();
    r.setWidth(width);
    SetBounds(r);
}

void Window::SetHeight(int height)
{
    QRect r = Bounds();
    r.setHeight(height);
    SetBounds(r);
}

int Window::MinWidth() const { return mWidget->minimumWidth(); }
int Window::MinHeight() const { return mWidget->minimumHeight(); }
int Window::MaxWidth() const { return mWidget->maximumWidth(); }
int Window::MaxHeight() const { return mWidget->maximumHeight(); }
void Window::SetMinWidth(int value) { mWidget->setMinimumWidth(value); }
void Window::SetMinHeight(int value) { mWidget->setMinimumHeight(value); }
void Window::SetMaxWidth(int value) { mWidget->setMaximumWidth(value); }
void Window::SetMaxHeight(int value) { mWidget->setMaximumHeight(value); }

void Window::Show()
{
    if (mState != State::Open)
        return;
    mWidget->show();
    // The offscreen platform (tests) has no stacking order and warns when asked.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        mWidget->raise();
    mWidget->activateWindow();
}

void Window::Hide()
{
    // The state stays Open, so a hidden window can be shown again, unlike a closed one.
    mWidget->hide();
    if (mModalLoop)
        mModalLoop->exit();
}

bool Window::Visible() const { return mWidget->isVisible(); }

void Window::ShowModal()
{
    if (mState != State::Open)
        return;
    QEventLoop loop;
    // Set before Show, so that a Hide or Close made by an event during Show finds the loop.
    mModalLoop = &loop;
    Show();
    // An exit asked for before exec has no effect: a window already hidden again must not enter
    // the loop, or nothing might end it.
    if (Visible())
        loop.exec(QEventLoop::DialogExec);
    mModalLoop = nullptr;
}

void Window::Close()
{
    if (mState != State::Open)
        return;
    if (Event_CancelClose(false))
        return;
    finishClose();
}

bool Window::closeForQuit()
{
    // A window already closing or closed does not hold up the quit.
    if (mState != State::Open)
        return true;
    // Starts as false, so only an answer of true from Event_CancelClose keeps the window open.
    bool vetoed = false;
    Guard::Run([&] { vetoed = Event_CancelClose(true); });
    if (vetoed)
        return false;
    Guard::Run([this] { finishClose(); });
    return true;
}

void Window::finishClose()
{
    // Set before any event runs: a Close or Show called from Event_Close then returns at once.
    mState = State::Closing;
    // Whatever Event_Close does, the window ends closed and leaves the list.
    struct Finish {
        Window *w;
        // Runs as the function is left, also when Event_Close throws.
        ~Finish()
        {
            w->mState = State::Closed;
            if (w->mModalLoop)
                w->mModalLoop->exit();
            if (w->mApplication) {
                w->mApplication->unregisterWindow(w);
                w->mApplication->releaseSoon(w);
                // Keeps the destructor from unregistering the window a second time.
                w->mApplication = nullptr;
            }
        }
    } finish{this};
    mWidget->hide();
    Event_Close();
}

void Window::activationChanged(bool active)
{
    if (active) {
        // The order is updated first, so Event_Activate runs with this window already brought to
        // the front.
        if (mApplication)
            mApplication->bringToFront(this);
        Event_Activate();
    } else {
        Event_Deactivate();
    }
}

void Window::moved() { Event_Moved(); }
void Window::resized() { Event_Resized(); }

QWidget *Window::Widget() const { return mWidget.get(); }
