#pragma once

#include "platform/Object.h"

#include <QRect>
#include <QString>
#include <memory>

class Application;
class QEventLoop;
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
class Window : public Object {
public:
    enum class Kind {
        Document,   // an ordinary window of the program
        Floating,   // a palette that stays above the program's document windows
        Modal       // a dialog that blocks the rest of the program (ShowModal)
    };

    explicit Window(Kind kind = Kind::Document);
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
    // For a modal window: shows it and returns when it has been hidden or closed.
    void ShowModal();

    // Closes the window: Event_CancelClose may veto; otherwise the window is hidden
    // and Event_Close follows. Does nothing for a window that is closing or closed.
    void Close();
    bool IsOpen() const { return mState == State::Open; }

    // The widget for the platform layer's own use (dialog parents, painting).
    QWidget *Widget() const;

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

private:
    friend class Application;
    friend class WindowWidget;
    enum class State { Open, Closing, Closed };

    void opened(std::shared_ptr<Window> self);
    bool closeForQuit();
    void finishClose();
    void activationChanged(bool active);
    void moved();
    void resized();

    Kind mKind;
    State mState = State::Open;
    Application *mApplication = nullptr;
    QEventLoop *mModalLoop = nullptr;
    std::unique_ptr<WindowWidget> mWidget;
};
