#include "windows/main/CommandScope.h"

#include "windows/main/MainWindow.h"

CommandScope::CommandScope(MainWindow &w) : mWindow(w)
{
    mWindow.Items().BeginCommand();
}

CommandScope::~CommandScope()
{
    if (mWindow.Items().EndCommand())
        mWindow.commandEnded();
}
