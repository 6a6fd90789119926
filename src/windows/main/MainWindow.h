#pragma once

#include "platform/Window.h"

// The one document window of the program, which holds the managed items. For now
// it is the bare window: its title, its designed size and place.
class MainWindow : public Window {
public:
    static constexpr int kDesignedWidth = 515;
    static constexpr int kDesignedHeight = 400;
    static constexpr int kMinimumHeight = 250;
    static constexpr int kMaximumSize = 32000;

    MainWindow();
};
