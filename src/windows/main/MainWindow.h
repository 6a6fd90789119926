#pragma once

#include "app/MenuWindow.h"

// The one document window of the program, which holds the managed items. For now
// it is the bare window: its title, its designed size and place, its place in the
// Window menu and File > Close.
class MainWindow : public MenuWindow {
public:
    static constexpr int kDesignedWidth = 515;
    static constexpr int kDesignedHeight = 400;
    static constexpr int kMinimumHeight = 250;
    static constexpr int kMaximumSize = 32000;

    MainWindow();

protected:
    // Closing the main window quits the application.
    void Event_MenuWindowClose() override;

private:
    void AddMenuHandlers();
};
