#pragma once

#include <memory>

class QApplication;

// The GUI run-time of the process: made first thing in main (and in the test
// programs), before any window or timer, and ended last. It sets up what the
// platform needs for the whole run: the program's name, that closing the last
// window does not end the program (quitting is the application object's), and
// an icon theme also where the desktop gives none (offscreen, bare X servers).
class Runtime {
public:
    Runtime(int &argc, char **argv);
    ~Runtime();
    Runtime(const Runtime &) = delete;
    Runtime &operator=(const Runtime &) = delete;

    // Adds the system's icon folders to the search path and, when no desktop
    // theme is in force, chooses Adwaita (hicolor when it is missing); hicolor is
    // always the fallback.
    static void ConfigureIconTheme();

private:
    std::unique_ptr<QApplication> mQt;
};
