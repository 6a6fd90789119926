/*
 * Keeps one plain pointer to the current window, null until set, never deleted here.
 */
#include "folders/MainWindowServices.h"

namespace {
MainWindowServices *gCurrent = nullptr;
}

MainWindowServices *MainWindowServices::Current()
{
    return gCurrent;
}

void MainWindowServices::SetCurrent(MainWindowServices *window)
{
    gCurrent = window;
}
