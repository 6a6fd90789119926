#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/core/Exceptions.h"
#include "platform/graphics/Graphics.h"
#include "platform/core/Guard.h"
#include "platform/core/QuitRequest.h"
#include "platform/ui/FocusRing.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/ReadableColors.h"
#include "platform/ui/RectControl.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/StackingOrder.h"
#include "platform/graphics/Picture.h"

#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QShortcut>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {
int gNextReferenceNumber = 1;
int gCanPlaceWindowsForTesting = -1;
// The window manager's frame around a window of the program, as it last told it.
std::optional<QMargins> gToldMargins;
}

// Tells the window when the window system has first put it on screen, framed
// by the window manager.
class FrameWatch : public QObject {
public:
    explicit FrameWatch(std::function<void()> told) : mTold(std::move(told)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed())
            Guard::Run(mTold);
        return false;
    }

private:
    std::function<void()> mTold;
};

// The desktop's Close key (Ctrl+W) closes the active window where that
// window closes from the keyboard, before any control or shortcut sees it:
// the menu bar's File > Close, which a palette takes too, would close the
// window in front instead, and a control that searches typed letters would
// take the key for itself.
class CloseKeyFilter : public QObject {
public:
    static void Install()
    {
        static CloseKeyFilter *installed = nullptr;
        if (!installed && qApp) {
            installed = new CloseKeyFilter;
            qApp->installEventFilter(installed);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool closeKey =
            (key->key() == Qt::Key_W && key->modifiers() == Qt::ControlModifier) || key->matches(QKeySequence::Close);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!closeKey || !widget)
            return false;
        Window *owner = ownerOf(*widget);
        if (!owner)
            return false;
        event->accept();
        if (type == QEvent::KeyPress)
            Guard::Run([owner] { owner->Close(); });
        return true;
    }

private:
    static Window *ownerOf(QWidget &widget);
};

// The content area: it paints the window's background through the window.
class WindowContentWidget : public QWidget {
public:
    WindowContentWidget(Window *owner, QWidget *parent) : QWidget(parent), mOwner(owner) {}
    void Detach() { mOwner = nullptr; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!mOwner)
            return;
        Guard::Run([this] {
            Graphics g(*this);
            mOwner->Event_Paint(g);
        });
    }

private:
    Window *mOwner;
};

// The Qt side of a window: it turns Qt's events into the window's events, each
// through the guard, and never lets Qt close the window behind the program's back.
class WindowWidget : public QMainWindow {
public:
    WindowWidget(Window *owner, QWidget *parent, Qt::WindowFlags flags) : QMainWindow(parent, flags), mOwner(owner)
    {
        mContent = new WindowContentWidget(owner, this);
        setCentralWidget(mContent);
    }
    void Detach()
    {
        mOwner = nullptr;
        mContent->Detach();
    }
    Window *Owner() const { return mOwner; }
    bool ClosesFromKeyboard() const { return mOwner && mOwner->mClosesOnEscape && mOwner->IsOpen(); }
    QPoint ContentPoint(const QPointF &position) const { return mContent->mapFrom(this, position.toPoint()); }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (!mOwner || mTracking)
            return;
        const QPoint p = ContentPoint(event->position());
        const bool contextual = event->button() == Qt::RightButton
            || (event->button() == Qt::LeftButton && (event->modifiers() & Qt::MetaModifier));
        bool track = false;
        Guard::Run([&] {
            mOwner->mContextualClick = contextual;
            track = mOwner->Event_MouseDown(p.x(), p.y());
        });
        if (mOwner)
            mOwner->mContextualClick = false;
        mTracking = track;
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!mOwner || !mTracking)
            return;
        const QPoint p = ContentPoint(event->position());
        Guard::Run([&] { mOwner->Event_MouseDrag(p.x(), p.y()); });
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!mOwner || !mTracking)
            return;
        mTracking = false;
        const QPoint p = ContentPoint(event->position());
        Guard::Run([&] { mOwner->Event_MouseUp(p.x(), p.y()); });
    }

    // Reached by the keys that the focused control and the window's shortcuts
    // left alone.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (mOwner && mOwner->mClosesOnEscape && event->key() == Qt::Key_Escape
            && event->modifiers() == Qt::NoModifier) {
            event->accept();
            Guard::Run([this] { mOwner->Close(); });
            return;
        }
        QMainWindow::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        if (mOwner)
            Guard::Run([this] { mOwner->Close(); });
    }
    void changeEvent(QEvent *event) override
    {
        QMainWindow::changeEvent(event);
        if (mOwner && event->type() == QEvent::ActivationChange) {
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
    WindowContentWidget *mContent;
    bool mTracking = false;
};

Window *CloseKeyFilter::ownerOf(QWidget &widget)
{
    auto *top = dynamic_cast<WindowWidget *>(widget.window());
    return top && top->ClosesFromKeyboard() ? top->Owner() : nullptr;
}

namespace {
Qt::WindowFlags flagsFor(Window::Kind kind)
{
    switch (kind) {
    case Window::Kind::Floating: return Qt::Tool;
    case Window::Kind::Modal:
    case Window::Kind::Sheet: return Qt::Dialog;
    case Window::Kind::Document: break;
    }
    return Qt::Window;
}
}

Window::Window(Kind kind, const Window *parent)
    : mKind(kind), mWidget(std::make_unique<WindowWidget>(
                       this, (kind == Kind::Sheet || kind == Kind::Floating) && parent ? parent->Widget() : nullptr,
                       flagsFor(kind))),
      mReferenceNumber(gNextReferenceNumber++), mZoomButton(kind == Kind::Document)
{
    // The first window measures the first text (its menu bar's height).
    Runtime::AwaitFontConfig();
    CloseKeyFilter::Install();
    FocusRing::Follow();
    if (kind == Kind::Modal || (kind == Kind::Sheet && !parent))
        mWidget->setWindowModality(Qt::ApplicationModal);
    else if (kind == Kind::Sheet)
        mWidget->setWindowModality(Qt::WindowModal);
    mApplication = Application::Current();
    if (mApplication)
        mApplication->registerWindow(this);
    // Palettes take the menu bar's shortcuts, so the commands work while one is
    // active; a modal dialog takes none. A palette belongs to its owner from
    // the start, also one made before its owner is shown.
    if (kind == Kind::Floating) {
        ShowMenuBar(false);
        belongToOwner();
    }
}

Window::~Window()
{
    mWidget->Detach();
    // Qt deletes child windows (sheets, alerts) with their parent; they belong to
    // their own owners, so they are let go first.
    for (QWidget *child : mWidget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            child->setParent(nullptr, child->windowFlags());
    }
    if (mModalLoop)
        mModalLoop->exit();
    if (mApplication)
        mApplication->unregisterWindow(this);
}

void Window::opened(std::shared_ptr<Window> self)
{
    if (mApplication)
        mApplication->keepOpen(std::move(self));
    Event_Open();
}

QString Window::Title() const
{
    return mWidget->windowTitle();
}
void Window::SetTitle(const QString &title)
{
    mWidget->setWindowTitle(title);
}

int Window::Left() const
{
    return Bounds().x();
}
int Window::Top() const
{
    return Bounds().y();
}
int Window::Width() const
{
    return Bounds().width();
}
int Window::Height() const
{
    return Bounds().height();
}

QRect Window::Bounds() const
{
    return mWidget->geometry().adjusted(0, menuBarHeight(), 0, 0);
}

void Window::SetBounds(const QRect &bounds)
{
    // Qt keeps the size within the minimum and maximum by itself.
    mWidget->setGeometry(bounds.adjusted(0, -menuBarHeight(), 0, 0));
}

int Window::menuBarHeight() const
{
    QMenuBar *bar = mWidget->menuWidget() ? qobject_cast<QMenuBar *>(mWidget->menuWidget()) : nullptr;
    if (!bar || bar->isHidden())
        return 0;
    // As the window's layout measures it: the bar wraps on a narrow window.
    const int height = bar->heightForWidth(mWidget->width());
    return height > 0 ? height : bar->sizeHint().height();
}

void Window::SetLeft(int left)
{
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

int Window::MinWidth() const
{
    return mWidget->minimumWidth();
}
int Window::MinHeight() const
{
    return std::max(0, mWidget->minimumHeight() - menuBarHeight());
}
int Window::MaxWidth() const
{
    return mWidget->maximumWidth();
}
int Window::MaxHeight() const
{
    const int outer = mWidget->maximumHeight();
    return outer >= QWIDGETSIZE_MAX ? outer : outer - menuBarHeight();
}
void Window::SetMinWidth(int value)
{
    mWidget->setMinimumWidth(value);
}
void Window::SetMinHeight(int value)
{
    mWidget->setMinimumHeight(value + menuBarHeight());
}
void Window::SetMaxWidth(int value)
{
    mWidget->setMaximumWidth(value);
}
void Window::SetMaxHeight(int value)
{
    mWidget->setMaximumHeight(value >= QWIDGETSIZE_MAX - menuBarHeight() ? QWIDGETSIZE_MAX : value + menuBarHeight());
}

void Window::Show()
{
    if (mState != State::Open)
        return;
    if (mKind == Kind::Sheet && !mPlacedAsSheet)
        placeAsSheet();
    // A window brought forward comes out of the dock too: a minimised one would
    // stay out of sight however it is raised.
    if (mWidget->isMinimized())
        mWidget->setWindowState(mWidget->windowState() & ~Qt::WindowMinimized);
    if (mKind == Kind::Floating)
        belongToOwner();
    mWidget->show();
    watchFrame();
    // The offscreen platform (tests) has no stacking order and warns when asked.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        mWidget->raise();
    mWidget->activateWindow();
}

// The window system learns whose palette this is as the palette is made, and
// again as it is shown: the owner is made in the window system first when it
// is not shown yet.
void Window::belongToOwner()
{
    QWidget *owner = mWidget->parentWidget();
    if (!owner)
        return;
    owner->winId();
    mWidget->winId();
    mWidget->windowHandle()->setTransientParent(owner->windowHandle());
}

bool Window::SeenByUser() const
{
    if (!mWidget->isVisible() || mWidget->isMinimized())
        return false;
    const QWindow *handle = mWidget->windowHandle();
    return handle && !StackingOrder::Covered(*handle).value_or(false);
}

void Window::watchFrame()
{
    QWindow *handle = mWidget->windowHandle();
    if (mFrameWatch || !handle)
        return;
    mFrameWatch = std::make_unique<FrameWatch>([this] { frameTold(); });
    handle->installEventFilter(mFrameWatch.get());
}

QMargins Window::windowManagerMargins(bool *told) const
{
    if (told)
        *told = true;
    if (mWidget->windowFlags() & Qt::FramelessWindowHint)
        return {};
    // The offscreen platform (tests) makes up a frame of its own: no window
    // manager told it.
    const QWindow *handle = mWidget->windowHandle();
    if (handle && mWidget->isVisible() && QGuiApplication::platformName() != QStringLiteral("offscreen")) {
        const QMargins margins = handle->frameMargins();
        if (!margins.isNull()) {
            gToldMargins = margins;
            return margins;
        }
    }
    if (told)
        *told = false;
    return gToldMargins.value_or(QMargins(0, kGuessedTitleBar, 0, 0));
}

void Window::SetToldFrameMarginsForTesting(std::optional<QMargins> margins)
{
    gToldMargins = margins;
}

QMargins Window::FrameMargins() const
{
    return windowManagerMargins() + QMargins(0, menuBarHeight(), 0, 0);
}

namespace {
// Whether the window stands where it was put: at a fractional scale (1.5 for
// 144 dpi) the window system gives a frame back rounded by a pixel.
bool standsAt(const QRect &now, const QRect &placed)
{
    return std::abs(now.left() - placed.left()) <= 1 && std::abs(now.top() - placed.top()) <= 1
        && std::abs(now.width() - placed.width()) <= 1 && std::abs(now.height() - placed.height()) <= 1;
}
}

void Window::Place(const QRect &wanted, Fit fit)
{
    bool told = false;
    windowManagerMargins(&told);
    SetBounds(fit(*this, wanted));
    mPlacement = Placement{wanted, Bounds(), std::move(fit), !told};
}

// The first sight of the frame: a window placed with a guessed frame is
// fitted again with the one the window manager gave it.
void Window::frameTold()
{
    if (!mPlacement || !mPlacement->FrameGuessed)
        return;
    bool told = false;
    windowManagerMargins(&told);
    mPlacement->FrameGuessed = false;
    if (!told || !standsAt(Bounds(), mPlacement->Placed))
        return;
    SetBounds(mPlacement->Fitting(*this, mPlacement->Wanted));
    mPlacement->Placed = Bounds();
}

QRect Window::RememberedBounds() const
{
    const QRect now = Bounds();
    if (!CanPlaceWindows()) {
        // The window system tells no place: the last one the program put the
        // window at stands, with the size the window has.
        if (!mPlacement)
            return now;
        const bool asPlaced = standsAt(QRect(mPlacement->Placed.topLeft(), now.size()), mPlacement->Placed);
        return QRect(mPlacement->Wanted.topLeft(), asPlaced ? mPlacement->Wanted.size() : now.size());
    }
    return mPlacement && standsAt(now, mPlacement->Placed) ? mPlacement->Wanted : now;
}

void Window::placeAsSheet()
{
    mPlacedAsSheet = true;
    auto *parent = dynamic_cast<WindowWidget *>(mWidget->parentWidget());
    if (!parent || !parent->Owner() || !CanPlaceWindows())
        return;
    const QRect over = parent->Owner()->Bounds();
    SetBounds(QRect(over.left() + (over.width() - Width()) / 2, over.top(), Width(), Height()));
}

void Window::Hide()
{
    mWidget->hide();
    if (mModalLoop)
        mModalLoop->exit();
}

bool Window::Visible() const
{
    return mWidget->isVisible();
}

// A quit request (QuitRequest) ends the loop with the window still open, or
// has it not shown at all: the caller takes that as a cancel.
void Window::ShowModal()
{
    if (mState != State::Open || QuitRequest::Asked())
        return;
    QEventLoop loop;
    mModalLoop = &loop;
    Show();
    if (Visible()) {
        // Returns with the window still open, as a loop ended from outside
        // does: its caller takes that as a cancel.
        const QuitRequest::NestedLoop open([&loop] { loop.exit(); });
        loop.exec(QEventLoop::DialogExec);
    }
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
    if (mState != State::Open)
        return true;
    bool vetoed = false;
    Guard::Run([&] { vetoed = Event_CancelClose(true); });
    if (vetoed)
        return false;
    Guard::Run([this] { finishClose(); });
    return true;
}

void Window::finishClose()
{
    mState = State::Closing;
    // Whatever Event_Close does, the window ends closed and leaves the list.
    struct Finish {
        Window *w;
        ~Finish()
        {
            w->mState = State::Closed;
            if (w->mModalLoop)
                w->mModalLoop->exit();
            if (w->mApplication) {
                w->mApplication->unregisterWindow(w);
                w->mApplication->releaseSoon(w);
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
        if (mApplication)
            mApplication->bringToFront(this);
        Event_Activate();
    } else {
        Event_Deactivate();
    }
}

void Window::moved()
{
    Event_Moved();
}
void Window::resized()
{
    Event_Resized();
}

QWidget *Window::Widget() const
{
    return mWidget.get();
}

void Window::AddMenuHandler(const QString &itemName, std::function<bool()> handler)
{
    mMenuHandlers[itemName] = std::move(handler);
}

bool Window::HandleMenuCommand(const QString &itemName)
{
    auto it = mMenuHandlers.find(itemName);
    if (it == mMenuHandlers.end())
        return false;
    // The handler may close the window, which lets go of its handlers.
    const std::function<bool()> handler = it->second;
    return handler();
}

namespace {
// F10 opens the bar's first menu, as on the other desktops' programs, while
// the window is active; Qt's bar answers only to Alt and the mnemonics. The
// shortcut goes with the bar.
void openFirstMenuOnF10(QMenuBar &qtBar)
{
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), &qtBar);
    QObject::connect(f10, &QShortcut::activated, &qtBar, [&qtBar] {
        for (QAction *menu : qtBar.actions()) {
            if (menu->isVisible() && menu->isEnabled() && menu->menu()) {
                qtBar.setActiveAction(menu);
                return;
            }
        }
    });
}
}

void Window::ShowMenuBar(bool shown)
{
    ::MenuBar *bar = mApplication ? mApplication->MenuBar() : nullptr;
    if (!bar)
        return;
    // The content area keeps its place and size whether a bar is above it or not.
    const QRect content = Bounds();
    const int minHeight = MinHeight();
    const int maxHeight = MaxHeight();
    if (QWidget *old = mWidget->menuWidget()) {
        mWidget->setMenuWidget(nullptr);
        delete old;
    }
    for (QAction *action : mWidget->actions())
        mWidget->removeAction(action);
    if (shown) {
        auto *qtBar = new QMenuBar(mWidget.get());
        qtBar->setNativeMenuBar(false);
        bar->AddMenusTo(*qtBar);
        openFirstMenuOnF10(*qtBar);
        mWidget->setMenuBar(qtBar);
    } else {
        bar->AddShortcutsTo(*mWidget);
    }
    SetMinHeight(minHeight);
    SetMaxHeight(maxHeight);
    SetBounds(content);
}

bool Window::MenuBarShown() const
{
    return mWidget->menuWidget() != nullptr;
}

void Window::Minimize()
{
    mWidget->showMinimized();
}

bool Window::Minimized() const
{
    return mWidget->isMinimized();
}

bool Window::Minimizable() const
{
    // Dialogs and palettes have no minimise button; neither has a borderless window.
    return mKind == Kind::Document && !(mWidget->windowFlags() & Qt::FramelessWindowHint);
}

void Window::Raise()
{
    // The offscreen platform (tests) has no stacking order and warns when asked.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        mWidget->raise();
}

bool Window::StartSystemMove()
{
    QWindow *handle = mWidget->windowHandle();
    return handle && handle->startSystemMove();
}

void Window::InvalidateContent()
{
    WindowContent(*this).update();
}

void Window::SetContentUpdatesEnabled(bool enabled)
{
    mWidget->setUpdatesEnabled(enabled);
}

int Window::TitleBarHeight() const
{
    if (mWidget->windowFlags() & Qt::FramelessWindowHint)
        return 0;
    return std::max(0, mWidget->geometry().top() - mWidget->frameGeometry().top());
}

bool Window::CanPlaceWindows()
{
    if (gCanPlaceWindowsForTesting >= 0)
        return gCanPlaceWindowsForTesting != 0;
    return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

void Window::SetCanPlaceWindowsForTesting(int answer)
{
    gCanPlaceWindowsForTesting = answer;
}

void Window::SetHasCloseButton(bool value)
{
    if (mKind == Kind::Document || mKind == Kind::Floating || value == mCloseButton)
        return;
    mCloseButton = value;
    // Choosing the title bar's buttons one by one needs the customising hint;
    // changing flags hides a shown window, so it is shown again.
    const QRect content = Bounds();
    const bool shown = mWidget->isVisible();
    Qt::WindowFlags flags = mWidget->windowFlags();
    if (value)
        flags = (flags & ~Qt::CustomizeWindowHint) | Qt::WindowCloseButtonHint;
    else
        flags = (flags & ~Qt::WindowCloseButtonHint) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    mWidget->setWindowFlags(flags);
    SetBounds(content);
    if (shown)
        mWidget->show();
}

void Window::SetOwnLook(bool value)
{
    // On the content only: the menu bar and the window's frame stay the desktop's.
    QWidget &content = WindowContent(*this);
    content.setPalette(value ? ReadableColors::OwnLook() : QPalette());
    // Its own colour where nothing else paints.
    content.setAutoFillBackground(value);
}

void Window::SetBorderless(bool value)
{
    const QRect content = Bounds();
    mWidget->setWindowFlag(Qt::FramelessWindowHint, value);
    mWidget->setAttribute(Qt::WA_TranslucentBackground, value);
    SetBounds(content);
}

void Window::SetShape(const std::shared_ptr<Picture> &picture)
{
    if (!picture) {
        mWidget->clearMask();
        return;
    }
    // The shape holds every pixel that is at least half opaque; where the
    // desktop composes windows, the translucent background gives the soft edges.
    const QImage alpha = picture->ToQImage().convertToFormat(QImage::Format_ARGB32);
    const QBitmap shape = QBitmap::fromImage(alpha.createAlphaMask(Qt::ThresholdAlphaDither));
    mWidget->setMask(shape);
}

void Window::addControl(const std::shared_ptr<RectControl> &control)
{
    mControls.push_back(control);
}

std::vector<std::shared_ptr<RectControl>> Window::liveControls() const
{
    std::vector<std::shared_ptr<RectControl>> live;
    for (const std::weak_ptr<RectControl> &c : mControls)
        if (auto control = c.lock(); control && control->WidgetIfAlive())
            live.push_back(std::move(control));
    return live;
}

int Window::ControlCount() const
{
    return int(liveControls().size());
}

std::shared_ptr<RectControl> Window::Control(int index) const
{
    const auto live = liveControls();
    if (index < 0 || index >= int(live.size()))
        throw OutOfBoundsException();
    return live[std::size_t(index)];
}

QRect Window::ControlBounds(int index) const
{
    const QWidget &control = Control(index)->Widget();
    return QRect(control.mapTo(mWidget->centralWidget(), QPoint(0, 0)), control.size());
}

bool Window::ControlEnabled(int index) const
{
    return Control(index)->Enabled();
}
