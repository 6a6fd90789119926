#pragma once

#include "platform/core/Object.h"

#include <QMargins>
#include <QRect>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class Application;
class Graphics;
class QObject;
class Picture;
class QEventLoop;
class RectControl;
class QWidget;
class WindowWidget;

// A top-level window of the program. The Qt widget behind it stays inside the
// platform layer; the program's windows derive from this class and receive the
// window's events through the Event_ functions.
//
// The frame (Left, Top, Width, Height) is the window's content area in global
// screen coordinates, without the title bar and borders the window manager adds.
//
// Windows are made with Window::Make, which raises Event_Open once the object is
// complete. A window is made hidden; Show puts it on screen. While it is open the
// application object keeps it alive and lists it (Application::WindowAt); after
// Close it is let go from the event loop.
//
// A window may carry the application's menu bar (ShowMenuBar); the frame stays
// the content area below it.
class Window : public Object {
public:
    enum class Kind {
        Document,   // an ordinary window of the program
        Floating,   // a palette that stays above its owner and is minimised with it
        Modal,      // a dialog that blocks the rest of the program (ShowModal)
        Sheet       // a dialog that blocks only its parent window, shown with Show
    };

    // A sheet is made over its parent: it takes no input away from the program's
    // other windows, shows at the top of its parent, centred across it, and stays
    // above it. Without a parent a sheet blocks the whole program, as a modal
    // dialog does. A palette's parent is its owner: the window manager keeps it
    // above the owner and minimises and restores it with the owner. Other kinds
    // take no parent.
    explicit Window(Kind kind = Kind::Document, const Window *parent = nullptr);
    ~Window() override;
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    template <class W, class... Args>
    static std::shared_ptr<W> Make(Args &&...args)
    {
        auto window = std::make_shared<W>(std::forward<Args>(args)...);
        window->opened(window);
        return window;
    }

    Kind WindowKind() const { return mKind; }

    QString Title() const;
    void SetTitle(const QString &title);

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    QRect Bounds() const;
    void SetBounds(const QRect &bounds);

    int MinWidth() const;
    int MinHeight() const;
    int MaxWidth() const;
    int MaxHeight() const;
    void SetMinWidth(int value);
    void SetMinHeight(int value);
    void SetMaxWidth(int value);
    void SetMaxHeight(int value);

    // Shows the window and brings it to the front.
    void Show();
    void Hide();
    bool Visible() const;
    // Whether the user can see the window: shown, not minimised, and some of
    // it on the screen outside the windows stacked above it (where the window
    // system tells the stacking; elsewhere a shown window counts as seen).
    bool SeenByUser() const;
    // For a modal window: shows it and returns when it has been hidden or closed.
    void ShowModal();

    // Closes the window: Event_CancelClose may veto; otherwise the window is hidden
    // and Event_Close follows. Does nothing for a window that is closing or closed.
    void Close();
    bool IsOpen() const { return mState == State::Open; }

    // The widget for the platform layer's own use (dialog parents, painting).
    QWidget *Widget() const;

    // A number that names this window among the open windows of the process.
    int ReferenceNumber() const { return mReferenceNumber; }

    // Menu commands: the handler bound to a menu item's name runs when the item
    // is chosen while this window is in front; true ends the search for a handler.
    void AddMenuHandler(const QString &itemName, std::function<bool()> handler);
    bool HandleMenuCommand(const QString &itemName);
    // Raised by the menu bar's enabling pass while this window is in front.
    void EnableMenuItems() { Event_EnableMenuItems(); }

    // Shows the application's menu bar at the top of the window (shown), or only
    // takes its keyboard shortcuts (not shown). The frame keeps its content area.
    void ShowMenuBar(bool shown);
    bool MenuBarShown() const;

    // The window system's handling of the window.
    void Minimize();
    bool Minimized() const;
    bool Minimizable() const;
    bool HasZoomButton() const { return mZoomButton; }
    void SetHasZoomButton(bool value) { mZoomButton = value; }
    // Puts the window above the program's other windows without activating it.
    void Raise();
    // Hands the move of the window to the window system for the press under
    // way (the pointer moves the window until the button is released); false
    // where the window system cannot (the program then moves it itself).
    bool StartSystemMove();
    // Redraws the content (its background and its controls) at the next turn.
    void InvalidateContent();
    // While off, the content is not redrawn; turning it on again redraws it.
    void SetContentUpdatesEnabled(bool enabled);
    // The height of the title bar that the window manager puts above the content.
    int TitleBarHeight() const;
    // What lies around the content area: the window manager's title bar and
    // borders, and the menu bar where the window shows one. The window
    // manager's part is the one it told for this window once it framed it;
    // before that, the one it told for another window of the program, else a
    // title bar of kGuessedTitleBar pixels without borders.
    QMargins FrameMargins() const;
    static constexpr int kGuessedTitleBar = 21;
    // Tests choose what the window manager last told (nullopt: nothing yet).
    static void SetToldFrameMarginsForTesting(std::optional<QMargins> margins);

    // The program's placing of the window at a remembered or chosen frame:
    // `fit` takes the wanted frame (the content area) to the one the window
    // gets, on the screens as they are. It is fitted now, and again when the
    // window manager first frames the window, if the frame it tells differs
    // from the one guessed and the window still stands where it was put.
    using Fit = std::function<QRect(const Window &window, const QRect &wanted)>;
    void Place(const QRect &wanted, Fit fit);
    // The frame to remember for the next launch: the wanted one while the
    // window stands where Place put it (a frame made smaller or moved for this
    // screen or scale is not what the user chose), else where it stands.
    // Where the window system tells no places (CanPlaceWindows), the place is
    // the one last wanted, with the size the window has.
    QRect RememberedBounds() const;
    // Whether the window system lets the program place its windows and tells
    // where they stand (Wayland does neither: positions are the compositor's,
    // and a window's place reads as the screen's corner). Where it does not, a
    // window's place is no place to remember. Tests choose the answer (1 yes,
    // 0 no, -1 the window system's).
    static bool CanPlaceWindows();
    static void SetCanPlaceWindowsForTesting(int answer);
    // A window without a close box cannot be closed from its title bar (where the
    // window manager honours that); it closes through its own controls. Documents
    // and palettes keep theirs.
    bool HasCloseButton() const { return mCloseButton; }
    void SetHasCloseButton(bool value);

    // Escape, pressed in the window and taken by none of its controls (a Cancel
    // button takes it first), closes the window as its close box would; so
    // does the desktop's Close key (Ctrl+W), in this window only, whatever
    // window the menu bar's commands go to. Off unless set: a document window
    // does not vanish on a stray key, and closes on Ctrl+W through its menu.
    void SetClosesOnEscape(bool value) { mClosesOnEscape = value; }

    // A window that paints its background itself (a picture, bands of a fixed
    // grey) keeps the program's own light colours for its controls, whatever
    // the desktop's palette: their text is then dark on the light background it
    // was drawn for. The other windows take the desktop's palette throughout.
    void SetOwnLook(bool value);

    // A window without title bar and borders, shaped by the picture's mask: only
    // its opaque pixels belong to the window, the desktop shows through the rest.
    void SetBorderless(bool value);
    void SetShape(const std::shared_ptr<Picture> &picture);

    // The controls of the window, those inside its container controls too, in
    // the order they were made; their bounds in content coordinates and whether
    // they are enabled. OutOfBoundsException for an index outside 0 to
    // ControlCount() - 1.
    int ControlCount() const;
    std::shared_ptr<RectControl> Control(int index) const;
    QRect ControlBounds(int index) const;
    bool ControlEnabled(int index) const;

    // While a press is delivered to Event_MouseDown: whether it asks for a
    // contextual menu (the right button, or the left with Control held).
    bool IsContextualClick() const { return mContextualClick; }

protected:
    // The window's events. Event_CancelClose returns true to keep the window open;
    // appQuitting tells that the close is part of quitting the application.
    virtual void Event_Open() {}
    virtual bool Event_CancelClose(bool appQuitting)
    {
        (void)appQuitting;
        return false;
    }
    virtual void Event_Close() {}
    virtual void Event_Activate() {}
    virtual void Event_Deactivate() {}
    virtual void Event_Moved() {}
    virtual void Event_Resized() {}
    virtual void Event_EnableMenuItems() {}
    // A press on the content that no control took; true asks for Event_MouseDrag
    // and Event_MouseUp until the button is released. Coordinates are the
    // content's.
    virtual bool Event_MouseDown(int x, int y)
    {
        (void)x, (void)y;
        return false;
    }
    virtual void Event_MouseDrag(int x, int y) { (void)x, (void)y; }
    virtual void Event_MouseUp(int x, int y) { (void)x, (void)y; }
    // Paints the content's background; controls draw over it.
    virtual void Event_Paint(Graphics &g) { (void)g; }

private:
    friend class Application;
    friend class WindowWidget;
    friend class WindowContentWidget;
    friend class RectControl;
    enum class State { Open, Closing, Closed };

    void opened(std::shared_ptr<Window> self);
    bool closeForQuit();
    void finishClose();
    void activationChanged(bool active);
    void moved();
    void resized();
    int menuBarHeight() const;
    void attachMenuBar();
    void addControl(const std::shared_ptr<RectControl> &control);
    std::vector<std::shared_ptr<RectControl>> liveControls() const;
    void placeAsSheet();
    void belongToOwner();
    void watchFrame();
    void frameTold();
    QMargins windowManagerMargins(bool *told = nullptr) const;

    Kind mKind;
    State mState = State::Open;
    Application *mApplication = nullptr;
    QEventLoop *mModalLoop = nullptr;
    std::unique_ptr<WindowWidget> mWidget;
    int mReferenceNumber;
    std::map<QString, std::function<bool()>> mMenuHandlers;
    std::vector<std::weak_ptr<RectControl>> mControls;
    bool mZoomButton;
    bool mCloseButton = true;
    bool mPlacedAsSheet = false;
    bool mContextualClick = false;
    bool mClosesOnEscape = false;
    // The program's last placing of the window (Place).
    struct Placement {
        QRect Wanted;
        QRect Placed;
        Fit Fitting;
        bool FrameGuessed = false;
    };
    std::optional<Placement> mPlacement;
    std::unique_ptr<QObject> mFrameWatch;
};
