#pragma once

#include "platform/core/Console.h"
#include "platform/graphics/Picture.h"

#include <QString>
#include <functional>

class MainWindow;
class Window;

// What the windows ask of the application object: the two flags that steer
// start-up and shut-down, the kept launch password, the data file's save, the
// placing of a window on the screens, the application's icon and its home page.
// The application object fills it and hands it to its windows through their
// AppLinks.
class ApplicationServices {
public:
    virtual ~ApplicationServices() = default;

    // The launch was abandoned: nothing may be written.
    virtual bool Killed() const = 0;
    // Abandons the launch: the main window is never shown and nothing is
    // written when the program quits.
    virtual void AbandonLaunch() = 0;
    // The main window's next activation follows a window the program showed
    // itself.
    virtual bool IsInternalCall() const = 0;
    virtual void SetInternalCall(bool value) = 0;
    // The launch password as PasswordDigest keeps it (a digest, or the text of
    // an older data file; never a password as typed); empty when none is set.
    virtual QString KeptPassword() const = 0;
    // Keeps a new password (a digest), or none (empty).
    virtual void KeepPassword(const QString &kept) = 0;
    // Writes the launch password, as a digest, and the window's state record
    // (which must be set) to the data file; false when nothing was written,
    // after the message that says why.
    virtual bool SaveData(MainWindow &window) = 0;
    // The same with the file written away from the GUI thread: `done` learns
    // on the GUI thread whether it was written, after the message that says
    // why not. Here: SaveData, then `done`.
    virtual void SaveDataInBackground(MainWindow &window, std::function<void(bool)> done) { done(SaveData(window)); }
    // A save that failed before the data file was touched, as when the
    // window's state record could not be made (a picture that could not be
    // encoded, a lack of memory): told as a failed write is, with its cause.
    // Here: the line on standard error alone.
    virtual void SaveFailed(const QString &cause)
    {
        Console::WriteLine(QStringLiteral("Shadebox: Can't save xml file (%1)").arg(cause));
    }
    // Gives the window the wanted frame, corrected so that enough of it lies on
    // the screens.
    virtual void ValidateWindowPosition(Window &window, int left, int top, int width, int height) = 0;
    // The screen the window stands on (its left edge, else the first it overlaps).
    virtual int CurrentScreen(const Window &window) = 0;
    // The application's icon with its mask; nil before start-up has made it.
    virtual PictureRef ApplicationIcon() const = 0;
    // Opens the maker's home page in the browser.
    virtual void GoHome(bool support) = 0;
};
