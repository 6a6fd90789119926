#pragma once

class MainWindow;
class Window;

// What the windows ask of the application object: the two flags that steer
// start-up and shut-down, the data file's save and the placing of a window on
// the screens. The application object fills it.
class ApplicationServices {
public:
    virtual ~ApplicationServices() = default;

    // The launch was abandoned: nothing may be written.
    virtual bool Killed() const = 0;
    // The main window's next activation follows a window the program showed
    // itself.
    virtual bool IsInternalCall() const = 0;
    virtual void SetInternalCall(bool value) = 0;
    // Writes the launch password, as a digest, and the window's state record
    // (which must be set) to the data file; false when nothing was written,
    // after the message that says why.
    virtual bool SaveData(MainWindow &window) = 0;
    // Gives the window the wanted frame, corrected so that enough of it lies on
    // the screens.
    virtual void ValidateWindowPosition(Window &window, int left, int top, int width, int height) = 0;

    // The running application's services; nil when no application object of
    // the program exists.
    static ApplicationServices *Current();
    // As Current, but NilObjectException when there is none.
    static ApplicationServices &Get();
};
