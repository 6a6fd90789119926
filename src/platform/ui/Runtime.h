#pragma once

#include <QString>
#include <functional>
#include <memory>

class FontConfigAhead;
class QApplication;

// The GUI run-time of the process: made first thing in main (and in the test
// programs), before any window or timer, and ended last. It sets up what the
// platform needs for the whole run: the program's name, that closing the last
// window does not end the program (quitting is the application object's), and
// an icon theme also where the desktop gives none (offscreen, bare X servers).
// The font configuration is loaded beside the platform's start, on a thread of
// its own, until the first window measures text.
//
// When the platform cannot start (no display to be reached), `cannotStart`
// is told why, in Qt's words, instead of Qt ending the process with its own
// complaint; it must not return. Qt's messages during the start are held back
// until it is known to have started.
class Runtime {
public:
    Runtime(int &argc, char **argv, std::function<void(const QString &reason)> cannotStart = {});
    ~Runtime();
    Runtime(const Runtime &) = delete;
    Runtime &operator=(const Runtime &) = delete;

    // Adds the system's icon folders to the search path and, when no desktop
    // theme is in force, chooses Adwaita (hicolor when it is missing); hicolor is
    // always the fallback.
    static void ConfigureIconTheme();

    // Returns once the system's font configuration is loaded; called before the
    // first text is measured. Without a run-time, at once.
    static void AwaitFontConfig();

private:
    std::unique_ptr<QApplication> mQt;
    // Last: the load ends before the platform does.
    std::unique_ptr<FontConfigAhead> mFontConfig;
};
