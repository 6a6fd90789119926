#pragma once

#include <QString>

// What the password windows ask of the application: the kept launch password
// and the two start-up flags. The application object provides it; the windows
// find it through the running application, and do nothing to it without one.
//
// The kept password is what PasswordDigest keeps: a digest, or the text of an
// older data file; it never holds a password as typed.
class PasswordServices {
public:
    virtual ~PasswordServices() = default;

    // The kept password; empty when none is set.
    virtual QString KeptPassword() const = 0;
    // Keeps a new password (a digest), or none (empty).
    virtual void KeepPassword(const QString &kept) = 0;
    // Abandons the launch: the main window is never shown and nothing is
    // written when the program quits.
    virtual void AbandonLaunch() = 0;
    // The main window's next activation follows a window the program opened
    // itself, and starts no watch pass.
    virtual void SetInternalCall() = 0;

    // The running application's services; nil when it provides none.
    static PasswordServices *Current();
};
